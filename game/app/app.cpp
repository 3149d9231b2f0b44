#include "game/app/app.hpp"

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/core/scene_params.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/promo/promo_config.hpp"

namespace game {

void registerGameOptions(engine::CommandLine& cl, GameOptions& options) {
  cl.addOption("settings", "FILE", "read settings (server addresses, ids) over the shipped ones from FILE",
               [&options](const std::string& v) { options.settingsFile = std::filesystem::path(v); });
  registerGameSceneOptions(cl, options.launch);
}

Platform platformOf(engine::Engine& engine) {
  return Platform{engine.runtime(), engine.stage(),  engine.tweens(),       engine.scenes(), engine.audio(),
                  engine.http(),    engine.profile(), engine.systemEvents(), engine.native(), engine.dirs()};
}

App::App(engine::Engine& engine, Settings settings, GameSceneLaunch launch, AppSeams seams)
    : engine_(engine),
      launch_(std::move(launch)),
      seams_(std::move(seams)),
      core_(platformOf(engine), std::move(settings), coreHooks()),
      appAnalytics_(core_.state().offlineMode ? nullptr : std::make_unique<NoAppAnalytics>()),
      ownPhotos_(engine.dirs(), core_.state().packagenameFree, &core_.logger(),
                 [&engine] { return engine.runtime().wallSeconds(); }),
      menus_(core_, menuServices(std::move(seams_.menus))) {
  core_.attachInput(engine.input());
  if (appAnalytics_) appAnalytics_->init();
  registerScene(kMenuSceneName, [this] { return std::make_unique<MenuScene>(menus_); });
  registerScene(kLevelSceneName, [this] { return std::make_unique<LevelScene>(menus_); });
  registerScene(kGameSceneName, [this] {
    return std::make_unique<GameScene>(core_, engine_.input(), gameSceneServices());
  });
}

App::~App() {
  auto& scenes = engine_.scenes();
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    scenes.removeScene(*it);
    scenes.unregisterScene(*it);
  }
}

void App::registerScene(const char* name, engine::SceneManager::Factory factory) {
  engine_.scenes().registerScene(name, std::move(factory));
  scenes_.emplace_back(name);
}

CoreHooks App::coreHooks() {
  CoreHooks hooks;
  hooks.console = seams_.console;
  hooks.startPromo = [this] {
    if (!seams_.promoLoader) return;
    const Platform& p = core_.platform();
    promo_ = std::make_unique<PromoLoader>(PromoEnv{core_.state(), core_.logger(), p.runtime, p.http, p.dirs,
                                                    p.profile, core_.settings(), core_.random()});
    promo_->init();
  };
  hooks.startAds = [this] {
    ads_ = seams_.makeAdManager ? seams_.makeAdManager() : makeAdManager();
    if (!ads_) ads_ = std::make_unique<AdsOffManager>();
    ads_->init(true);
  };
  if (launch_.wanted()) hooks.handOver = [this] { openGameScene(core_, launch_); };
  return hooks;
}

MenuServices App::menuServices(MenuServices screens) {
  screens.ownPhotos = &ownPhotos_;
  screens.adManager = [this] { return ads_.get(); };
  screens.promoLoader = [this] { return promo_.get(); };
  return screens;
}

GameSceneServices App::gameSceneServices() {
  GameSceneServices services;
  services.loadUserPuzzles = [this] { return ownPhotos_.load(); };
  services.userPuzzlesMainPackage = [this] { return menus_.userPuzzlesMainPackage(); };
  services.adManager = [this] { return ads_.get(); };
  return services;
}

std::unique_ptr<AdManagerApi> App::makeAdManager() {
  const Platform& p = core_.platform();
  PromoLoader* loader = promo_.get();
  PromoInfo* info = loader ? &loader->info() : nullptr;
  AdsEnv env{core_.state(), core_.logger(), p.runtime, p.profile, p.native, core_.gameConfig(), core_.random(),
             info,          {},             {}};
  // The house network's apps: the promo list of the grid interstitial (else of
  // the more-games screen), with their cached or shipped icons.
  auto houseApps = [this, loader]() {
    std::vector<HouseAdApp> out;
    if (!loader) return out;
    PromoInfo& promo = loader->info();
    nlohmann::json ids = promo.getValue("gridinterstitial.apps");
    if (!ids.is_array()) ids = promo.getValue("moregames.apps");
    if (!ids.is_array()) return out;
    const engine::BaseDirs& dirs = core_.platform().dirs;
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
  env.makeAdapter = [this, info, houseApps](const std::string& network) -> std::unique_ptr<AdService> {
    if (network == AdMobAdManager::kNetwork)
      return std::make_unique<AdMobAdManager>(engine_.runtime(), engine_.ads(), core_.state(), core_.logger(),
                                              [this] { return core_.isDebugDevice(); }, webAnalytics_.get());
    if (network == HouseAdManager::kNetwork) {
      auto heading = [this, info] {
        if (info) {
          const nlohmann::json h = info->getValue("mainmenu.heading");
          if (h.is_string() && !h.get_ref<const std::string&>().empty()) return h.get<std::string>();
        }
        return core_.getString(40);
      };
      return std::make_unique<HouseAdManager>(engine_.stage(), engine_.tweens(), engine_.widgetEnv(),
                                              core_.gameFontPath(), heading, houseApps);
    }
    return nullptr;
  };
  env.toast = [this](const std::string& text) {
    if (auto toast = core_.toasts().createMessage(text)) toast->showDialogue();
  };
  return std::make_unique<AdManager>(std::move(env));
}

std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error,
                             AppSeams seams) {
  std::string settingsError;
  Settings settings = Core::loadSettings(engine.dirs().resource, options.settingsFile, &settingsError);
  if (!settingsError.empty()) {
    if (error) *error = settingsError;
    return nullptr;
  }
  return std::make_unique<App>(engine, std::move(settings), options.launch, std::move(seams));
}

}  // namespace game
