#pragma once
// Puts the settings window, the rating prompt, the web-analytics client and the
// filter effects into the game's modules: the menus get the rating prompt, the
// settings window is registered next to them, start-up defines the blur effects
// and, when a production tracking id is configured, starts the analytics client.

#include "engine/app/engine.hpp"
#include "game/core/app.hpp"
#include "game/menus/menu_services.hpp"

namespace game {

// Registers the menus (with the rating prompt in `services`) and the settings window.
void registerMenusWithSettings(App& app, engine::Engine& engine, MenuServices services = {});

void addSettingsAndAnalytics(AppModules& modules, engine::Engine& engine);

}  // namespace game
