#include "game/app/app.hpp"

#include <stdexcept>

#include "engine/effects/filter_effects.hpp"
#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/core/scene_params.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/menus/reload_scene.hpp"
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

namespace {

// The blur effects are defined once for the run, before the store is chosen.
bool defineFilterEffects(engine::FilterEffects& effects) {
  engine::defineBlurEffects(effects);
  return effects.has("blur");
}

}  // namespace

App::App(engine::Engine& engine, Settings settings, GameSceneLaunch launch, AppSeams seams)
    : engine_(engine),
      launch_(std::move(launch)),
      seams_(std::move(seams)),
      filterEffects_(defineFilterEffects(engine.effects())),
      core_(platformOf(engine), std::move(settings), coreHooks()),
      webAnalytics_(makeWebAnalytics()),
      appAnalytics_(core_.state().offlineMode ? nullptr : std::make_unique<NoAppAnalytics>()),
      ownPhotos_(engine.dirs(), core_.state().packagenameFree, &core_.logger(),
                 [&engine] { return engine.runtime().wallSeconds(); }),
      ownPhotoHandler_(OwnPhotoDeps{engine.runtime(), engine.stage(), engine.scenes(), engine.input(),
                                    engine.systemEvents(), engine.photos(), engine.alerts(), engine.dirs(),
                                    core_.state(), core_.logger(), core_.translation(), core_.userData(),
                                    core_.toasts(), core_.screen(), ownPhotos_}),
      rating_(ratingPopupServices()),
      menus_(core_, menuServices(std::move(seams_.menus))) {
  core_.attachInput(engine.input());
  if (appAnalytics_) appAnalytics_->init();
  registerScene(kMenuSceneName, [this] { return std::make_unique<MenuScene>(menus_); });
  registerScene(kLevelSceneName, [this] { return std::make_unique<LevelScene>(menus_); });
  registerScene(kSettingsSceneName, [this] { return std::make_unique<SettingsScene>(settingsSceneServices()); });
  registerScene(kGameSceneName, [this] {
    return std::make_unique<GameScene>(core_, engine_.input(), gameSceneServices());
  });
  registerScene(kReloadSceneName,
                [this] { return std::make_unique<ReloadScene>(ownPhotoHandler_, engine_.scenes()); });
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
  // The own photos' screens, unless a test put its own in their place.
  if (!screens.showCustomSelect)
    screens.showCustomSelect = [this](MenuItem& tile) { ownPhotoHandler_.showCustomSelect(tile); };
  if (!screens.deleteImage) screens.deleteImage = [this](int id) { ownPhotoHandler_.deleteImage(id); };
  if (!screens.toggleDelete) screens.toggleDelete = [this](bool active) { ownPhotoHandler_.toggleDelete(active); };
  if (!screens.userPuzzleDeleted) screens.userPuzzleDeleted = [this] { return ownPhotoHandler_.userPuzzleDeleted(); };
  if (!screens.createRatingPopup) {
    screens.createRatingPopup = [this](engine::Group& parent) -> std::shared_ptr<RatingView> {
      return rating_.create(parent);
    };
  }
  screens.adManager = [this] { return ads_.get(); };
  screens.promoLoader = [this] { return promo_.get(); };
  return screens;
}

GameSceneServices App::gameSceneServices() {
  GameSceneServices services;
  services.loadUserPuzzles = [this] { return ownPhotos_.load(); };
  services.userPuzzlesMainPackage = [this] { return menus_.userPuzzlesMainPackage(); };
  services.adManager = [this] { return ads_.get(); };
  services.webAnalytics = webAnalytics_.get();
  return services;
}

SettingsSceneServices App::settingsSceneServices() {
  const Platform& p = core_.platform();
  return SettingsSceneServices{p.tweens,         p.stage,           p.scenes,        p.audio,
                               engine_.input(),  p.native,          engine_.storeReview(), p.profile,
                               p.dirs,           core_.state(),     core_.logger(),  core_.translation(),
                               core_.userData(), core_.loghandler(), core_.screen(),  core_.gameFontPath(),
                               core_.settings().appStoreHost};
}

RatingPopupServices App::ratingPopupServices() {
  const Platform& p = core_.platform();
  return RatingPopupServices{p.runtime,      p.tweens,        p.audio, engine_.input(),      p.native,
                             engine_.alerts(), engine_.storeReview(), p.profile,     p.dirs,
                             core_.state(),  core_.logger(),  core_.translation(), core_.screen(),
                             core_.gameFontPath(), core_.sceneOptions().ratingPopup, nlohmann::json(),
                             webAnalytics_.get()};
}

std::unique_ptr<WebAnalytics> App::makeWebAnalytics() {
  const auto& id = core_.gameConfig().googleAnalyticsID;
  if (core_.state().offlineMode || !id) return nullptr;
  const Platform& p = core_.platform();
  auto ga = std::make_unique<WebAnalytics>(
      WebAnalyticsServices{p.runtime, p.http, p.events, p.profile, core_.logger(), core_.settings().analyticsHost});
  try {
    ga->init({{"isLive", true},
              {"clientID", core_.state().UUID},
              {"testTrackingID", core_.settings().googleAnalyticsTestID},
              {"productionTrackingID", *id},
              {"debug", false},
              {"appID", core_.state().packageName}});
  } catch (const std::runtime_error& e) {
    // A settings file without the test id: the program runs without analytics.
    core_.logger().error("Analytics", e.what());
    return nullptr;
  }
  return ga;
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
