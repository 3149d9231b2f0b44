#pragma once
// Puts the game together on the platform: the settings, the modules of every
// subsystem and the start-up. main() and the end-to-end tests share it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/command_line.hpp"
#include "engine/app/engine.hpp"
#include "game/core/app.hpp"
#include "game/puzzle/game_scene.hpp"

namespace game {

// Options of the game itself, registered on the engine's command line.
struct GameOptions {
  std::optional<std::filesystem::path> settingsFile;
  // --level N [--pack ID] [--pieces K]: start in the game scene on that picture.
  GameSceneLaunch launch;
};

void registerGameOptions(engine::CommandLine& cl, GameOptions& options);

// The platform services of an engine, as the game's modules take them.
Platform platformOf(engine::Engine& engine);

// The real modules of every subsystem, on the engine they run on.
AppModules gameModules(engine::Engine& engine);

// Builds the app (running the start-up) on an engine. Answers nullptr with
// `error` set when the settings cannot be read.
std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error = nullptr);

}  // namespace game
