#pragma once
// Puts the promo loader and the ad manager into the app's start-up: the loader
// runs at the end of the intro, the ad manager 200 ms later with the "admob"
// network on the engine's ad SDK and the "house" network on its stage.

#include <memory>

#include "engine/app/engine.hpp"
#include "game/core/app.hpp"

namespace game {

class PromoLoader;
class PromoScreens;

// `promo` (may be null) shows the house network's grid.
void installPromoAndAds(AppModules& modules, engine::Engine& engine, std::shared_ptr<PromoScreens> promo = nullptr);

// The app's promo loader, when the start-up has made one (none in offline builds).
PromoLoader* promoLoaderOf(App& app);

}  // namespace game
