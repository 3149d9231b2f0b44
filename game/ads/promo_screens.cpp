/*
 * Hands out store links, grid scenes and inline tiles from one shared object. Requests first ask
 * loader(), so before attach(), or when the app has no promo loader, they come back empty. The
 * links and the tile maker are built once and kept, while the grid's services are gathered anew
 * for a scene. The two factories hold a shared pointer to this object, so a shared_ptr must
 * already own it when they are asked for.
 */
#include "game/ads/promo_screens.hpp"

#include "game/ads/ad_manager.hpp"
#include "game/ads/ads_modules.hpp"
#include "game/core/app.hpp"
#include "game/core/parent_lock.hpp"
#include "game/promo/promo_loader.hpp"

namespace game {

PromoLoader* PromoScreens::loader() const { return app_ ? promoLoaderOf(*app_) : nullptr; }

// The loader is checked before the kept object, so without a loader this gives null even if links_
// was made earlier. links_ receives the address of that loader's info once and is not rebuilt if
// the app later returns a different loader.
PromoLinks* PromoScreens::links() {
  PromoLoader* l = loader();
  if (!l) return nullptr;
  if (!links_) links_ = std::make_unique<PromoLinks>(app_->state(), app_->logger(), &l->info(), engine_.native(), app_->settings());
  return links_.get();
}

void PromoScreens::openLink(const std::string& overrideUrl, const std::string& target, const std::string& source) {
  if (PromoLinks* l = links()) l->openLink(overrideUrl, target, source);
}

// A non-null loader implies that app_ is set, which is why app_ can be dereferenced after the
// check. The callbacks capture the App by reference, so the App must outlive the scene that
// receives them.
std::optional<MoreGamesServices> PromoScreens::gridServices() {
  PromoLoader* l = loader();
  PromoLinks* pl = links();
  if (!l || !pl) return std::nullopt;
  App& app = *app_;
  return MoreGamesServices{app.state(),
                           app.logger(),
                           l->info(),
                           l->imageCache(),
                           *pl,
                           app.screen(),
                           engine_.stage(),
                           engine_.dirs(),
                           engine_.profile(),
                           engine_.native(),
                           engine_.tweens(),
                           engine_.widgetEnv(),
                           engine_.audio(),
                           [&app](int id) { return app.getString(id); },
                           [&app](std::function<void()> action) { ParentLock::open(app, std::move(action)); },
                           [&app](const std::string& key, const std::string& value) { app.loghandler().track(key, value); },
                           app.gameFontPath()};
}

engine::SceneManager::Factory PromoScreens::gridFactory() {
  // The services are looked up when a scene is asked for, not at registration, so the grid may be
  // registered before the promo loader exists.
  return [self = shared_from_this()]() -> std::unique_ptr<engine::Scene> {
    auto services = self->gridServices();
    if (!services) return nullptr;
    return std::make_unique<MoreGamesScene>(std::move(*services));
  };
}

void PromoScreens::registerScenes() { engine_.scenes().registerScene(MoreGamesScene::kSceneName, gridFactory()); }

engine::GroupPtr PromoScreens::newPromoTile(const nlohmann::json& config, engine::ScrollView* scrollView,
                                            const std::optional<InlineAdUi>& ui) {
  PromoLoader* l = loader();
  PromoLinks* pl = links();
  if (!l || !pl) return nullptr;
  // The three callbacks left empty in the list are filled in by name before the services are moved
  // into the tile maker.
  if (!inlineAd_) {
    App& app = *app_;
    InlineAdServices s{app.state(), app.logger(), l->info(), l->imageCache(), *pl, engine_.dirs(), engine_.widgetEnv(),
                       engine_.audio(), {}, {}, {}, app.gameFontPath()};
    s.getPromoAppInfo = [&app](const std::string& target, const std::string& sceneName,
                               const std::string& key) -> std::optional<nlohmann::json> {
      // The state holds the manager through an interface without this lookup; a null manager or
      // one of another type ends in nullopt.
      auto* manager = dynamic_cast<AdManager*>(app.state().adManager);
      if (!manager) return std::nullopt;
      auto choice = manager->getPromoAppInfo(target, sceneName, key);
      if (!choice) return std::nullopt;
      return choice->app;
    };
    s.checkAppForPromotion = [&app](const nlohmann::json& rec) {
      return app.state().adManager && app.state().adManager->checkAppForPromotion(rec);
    };
    s.openGate = [&app](std::function<void()> action) { ParentLock::open(app, std::move(action)); };
    inlineAd_ = std::make_unique<InlineAd>(std::move(s));
  }
  return inlineAd_->make(config, scrollView, ui);
}

PromoTileFactory PromoScreens::tileFactory() {
  return [self = shared_from_this()](const nlohmann::json& config, engine::ScrollView* scrollView,
                                     const std::optional<InlineAdUi>& ui) {
    return self->newPromoTile(config, scrollView, ui);
  };
}

}  // namespace game
