#include "game/ads/ads_modules.hpp"

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_loader.hpp"

namespace game {

PromoLoader* promoLoaderOf(App& app) { return dynamic_cast<PromoLoader*>(app.promoLoader()); }

void installPromoAndAds(AppModules& modules, engine::Engine& engine) {
  modules.makePromoLoader = [](App& app) -> std::unique_ptr<PromoLoaderApi> {
    const Platform& p = app.platform();
    return std::make_unique<PromoLoader>(
        PromoEnv{app.state(), app.logger(), p.runtime, p.http, p.dirs, p.profile, app.settings(), app.random()});
  };
  modules.makeAdManager = [&engine](App& app) -> std::unique_ptr<AdManagerApi> {
    const Platform& p = app.platform();
    PromoLoader* loader = promoLoaderOf(app);
    PromoInfo* info = loader ? &loader->info() : nullptr;
    AdsEnv env{app.state(), app.logger(), p.runtime, p.profile, p.native, app.gameConfig(), app.random(), info, {}, {}};
    auto houseApps = [&app, loader]() {
      std::vector<HouseAdApp> out;
      if (!loader) return out;
      PromoInfo& promo = loader->info();
      nlohmann::json ids = promo.getValue("gridinterstitial.apps");
      if (!ids.is_array()) ids = promo.getValue("moregames.apps");
      if (!ids.is_array()) return out;
      const engine::BaseDirs& dirs = app.platform().dirs;
      const auto shipped = dirs.resource / PromoConfig::kImageDir;
      for (const auto& id : ids) {
        const nlohmann::json* record = promo.getAppInfo(id);
        if (!record) continue;
        const std::string icon = engine::jsonGet(*record, "icon", "");
        std::filesystem::path file = shipped / PromoConfig::kDefaultIcon;
        if (engine::isSafeName(icon)) {
          const auto where = loader->imageCache().getImagePath(icon);
          if (where == engine::BaseDir::Caches || (!where && engine::files::exists(dirs.caches / icon)))
            file = dirs.caches / icon;
          else if (where == engine::BaseDir::Resource || engine::files::exists(shipped / icon))
            file = shipped / icon;
        }
        out.push_back(HouseAdApp{engine::jsonGet(*record, "name", ""), file});
      }
      return out;
    };
    env.makeAdapter = [&engine, &app, info, houseApps](const std::string& network) -> std::unique_ptr<AdService> {
      if (network == AdMobAdManager::kNetwork)
        return std::make_unique<AdMobAdManager>(engine.runtime(), engine.ads(), app.state(), app.logger());
      if (network == HouseAdManager::kNetwork) {
        auto heading = [&app, info] {
          if (info) {
            const nlohmann::json h = info->getValue("mainmenu.heading");
            if (h.is_string() && !h.get_ref<const std::string&>().empty()) return h.get<std::string>();
          }
          return app.getString(40);
        };
        return std::make_unique<HouseAdManager>(engine.stage(), engine.tweens(), engine.widgetEnv(),
                                                app.gameFontPath(), heading, houseApps);
      }
      return nullptr;
    };
    env.toast = [&app](const std::string& text) {
      if (auto toast = app.toasts().createMessage(text)) toast->showDialogue();
    };
    return std::make_unique<AdManager>(std::move(env));
  };
}

}  // namespace game
