/*
 * Fills two factory slots in the app's modules; the objects are made when the app calls them. The
 * ad manager borrows its promo information from the loader, so the loader has to be made first and
 * outlive it. The lambdas hold the engine and app by reference, and share ownership of the promo
 * screens.
 */
#include "game/ads/ads_modules.hpp"

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/ads/promo_screens.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_loader.hpp"

namespace game {

// The cast gives null both when there is no loader and when it is of another type.
PromoLoader* promoLoaderOf(App& app) { return dynamic_cast<PromoLoader*>(app.promoLoader()); }

void installPromoAndAds(AppModules& modules, engine::Engine& engine, std::shared_ptr<PromoScreens> promo) {
  modules.makePromoLoader = [](App& app) -> std::unique_ptr<PromoLoaderApi> {
    const Platform& p = app.platform();
    return std::make_unique<PromoLoader>(
        PromoEnv{app.state(), app.logger(), p.runtime, p.http, p.dirs, p.profile, app.settings(), app.random()});
  };
  modules.makeAdManager = [&engine, promo](App& app) -> std::unique_ptr<AdManagerApi> {
    const Platform& p = app.platform();
    PromoLoader* loader = promoLoaderOf(app);
    PromoInfo* info = loader ? &loader->info() : nullptr;
    // Values are matched to AdsEnv by position, so a changed field order there must be followed
    // here. The two empty functions are filled in below.
    AdsEnv env{app.state(), app.logger(), p.runtime, p.profile, p.native, app.gameConfig(), app.random(), info, {}, {}};
    env.makeAdapter = [&engine, &app, promo](const std::string& network) -> std::unique_ptr<AdService> {
      if (network == AdMobAdManager::kNetwork)
        return std::make_unique<AdMobAdManager>(engine.runtime(), engine.ads(), app.state(), app.logger());
      if (network == HouseAdManager::kNetwork)
        return std::make_unique<HouseAdManager>(engine.scenes(), promo ? promo->gridFactory() : nullptr);
      return nullptr;
    };
    env.currentSceneName = [&app] { return app.platform().scenes.currentSceneName(); };
    env.toast = [&app](const std::string& text) {
      if (auto toast = app.toasts().createMessage(text)) toast->showDialogue();
    };
    return std::make_unique<AdManager>(std::move(env));
  };
}

}  // namespace game
