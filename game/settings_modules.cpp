/*
 * Fills three hooks of the module table: one defines blur effects, one builds the analytics client
 * and one registers the scenes. The scene hook leads to registerMenusWithSettings, which adds a
 * rating popup when the caller gave none, then registers the menus and the settings window with
 * services drawn from the app and the engine. Two hooks capture the engine by reference, so it
 * must outlive the module table.
 */
#include "game/settings_modules.hpp"

#include <memory>
#include <stdexcept>

#include "engine/effects/filter_effects.hpp"
#include "game/ads/web_analytics.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/rating_popup.hpp"
#include "game/menus/settings_scene.hpp"

namespace game {

void registerMenusWithSettings(App& app, engine::Engine& engine, MenuServices services) {
  const auto& p = app.platform();
  // A factory supplied by the caller is kept; the popup below is built only for an empty slot.
  if (!services.createRatingPopup) {
    auto rating = std::make_shared<RatingPopup>(RatingPopupServices{
        p.runtime, p.tweens, p.audio, engine.input(), p.native, engine.alerts(), engine.storeReview(), p.profile,
        p.dirs, app.state(), app.logger(), app.translation(), app.screen(), app.gameFontPath(),
        app.sceneOptions().ratingPopup, nlohmann::json()});
    // The lambda shares ownership of the popup object, so it lives as long as any copy of this
    // factory, and each call goes to the same object.
    services.createRatingPopup = [rating](engine::Group& parent) -> std::shared_ptr<RatingView> {
      return rating->create(parent);
    };
  }
  registerMenuScenes(app, std::move(services));
  registerSettingsScene(p.scenes, SettingsSceneServices{p.tweens, p.stage, p.scenes, p.audio, engine.input(), p.native,
                                                        engine.storeReview(), p.profile, p.dirs, app.state(),
                                                        app.logger(), app.translation(), app.userData(),
                                                        app.loghandler(), app.screen(), app.gameFontPath(),
                                                        app.settings().appStoreHost});
}

void addSettingsAndAnalytics(AppModules& modules, engine::Engine& engine) {
  modules.loadFilterEffects = [&engine](App&) { engine::defineBlurEffects(engine.effects()); };
  modules.makeWebAnalytics = [](App& app) -> std::unique_ptr<WebAnalyticsApi> {
    const auto& p = app.platform();
    auto ga = std::make_unique<WebAnalytics>(
        WebAnalyticsServices{p.runtime, p.http, p.events, p.profile, app.logger(), app.settings().analyticsHost});
    // Only a std::runtime_error from init is turned into a null client; an exception of another
    // type leaves the hook.
    try {
      ga->init({{"isLive", true},
                {"clientID", app.state().UUID},
                {"testTrackingID", app.settings().googleAnalyticsTestID},
                {"productionTrackingID", app.gameConfig().googleAnalyticsID.value_or("")},
                {"debug", false},
                {"appID", app.state().packageName}});
    } catch (const std::runtime_error& e) {
      // A settings file without the ids: the app runs without analytics.
      app.logger().error("Analytics", e.what());
      return nullptr;
    }
    return ga;
  };
  modules.registerScenes = [&engine](App& app) { registerMenusWithSettings(app, engine); };
}

}  // namespace game
