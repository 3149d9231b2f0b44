#include "game/app/app.hpp"

#include <stdexcept>

#include "engine/effects/filter_effects.hpp"
#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/firebase_analytics_wrapper.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/core/parent_lock.hpp"
#include "game/core/scene_args.hpp"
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
      appAnalytics_(core_.config().offlineMode ? nullptr : std::make_unique<FirebaseAnalyticsWrapper>(core_.logger())),
      ownPhotos_(engine.dirs(), core_.config().packagenameFree, &core_.logger(),
                 [&engine] { return engine.runtime().wallSeconds(); }),
      ownPhotoHandler_(OwnPhotoDeps{engine.runtime(), engine.stage(), engine.scenes(), engine.input(),
                                    engine.systemEvents(), engine.photos(), engine.alerts(), engine.dirs(),
                                    core_.state(), core_.logger(), core_.translation(), core_.userData(),
                                    core_.toasts(), core_.screen(), ownPhotos_, &core_.fileWriter()}),
      rating_(ratingPopupServices()),
      packs_(core_, engine.alerts(), engine.input(), packGridServices(), webAnalytics_.get()),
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
  registerScene(MoreGamesScene::kSceneName, [this] { return makeMoreGamesScene(); });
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
    // The promo values of the run are taken into the configuration as the loader starts.
    promo_ = std::make_unique<PromoLoader>(PromoEnv{core_.state(), core_.startUpConfig(), core_.logger(), p.runtime,
                                                    p.http, p.dirs, p.profile, core_.settings(), core_.random()});
    promo_->init();
    links_ = std::make_unique<PromoLinks>(core_.config(), core_.logger(), &promo_->info(), p.native, core_.settings());
    InlineAdServices tile{core_.state(), core_.config(), core_.logger(), promo_->info(), promo_->imageCache(), *links_,
                          p.dirs,        engine_.widgetEnv(), p.audio, {}, {}, {}, core_.gameFontPath()};
    tile.getPromoAppInfo = [this](const std::string& target, const std::string& sceneName,
                                  const std::string& key) -> std::optional<nlohmann::json> {
      auto* manager = dynamic_cast<AdManager*>(ads_.get());
      if (!manager) return std::nullopt;
      const auto answer = manager->getPromoAppInfo(target, sceneName, key, menus_.showMoreGamesScene());
      return answer.choice ? std::optional<nlohmann::json>(answer.choice->app) : std::nullopt;
    };
    tile.checkAppForPromotion = [this](const nlohmann::json& app) { return ads_ && ads_->checkAppForPromotion(app); };
    tile.openGate = [this](std::function<void()> action) { ParentLock::open(core_, std::move(action)); };
    inlineAd_ = std::make_unique<InlineAd>(std::move(tile));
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
  if (!screens.puzzleDeleteMode) screens.puzzleDeleteMode = [this] { return ownPhotoHandler_.puzzleDeleteMode(); };
  if (!screens.userPuzzleDeleted) screens.userPuzzleDeleted = [this] { return ownPhotoHandler_.userPuzzleDeleted(); };
  if (!screens.createRatingPopup) {
    screens.createRatingPopup = [this](engine::Group& parent) -> std::shared_ptr<RatingView> {
      return rating_.create(parent);
    };
  }
  screens.adManager = [this] { return ads_.get(); };
  screens.promoLoader = [this] { return promo_.get(); };
  if (!screens.openLink) {
    screens.openLink = [this](const std::string& overrideUrl, const std::string& target, const std::string& source) {
      if (links_) links_->openLink(overrideUrl, target, source);
    };
  }
  if (!screens.newPromoTile) {
    screens.newPromoTile = [this](const nlohmann::json& config, engine::ScrollView& scrollView) -> engine::DisplayPtr {
      return inlineAd_ ? inlineAd_->make(config, &scrollView) : nullptr;
    };
  }
  if (seams_.packGrid) {
    screens.createPackGrid = [this](engine::Group&) { return packs_.grid.create(); };
    screens.toggleGridAd = [this](double alpha) { packs_.grid.toggleAd(alpha); };
  }
  return screens;
}

PackGridServices App::packGridServices() {
  PackGridServices services;
  services.loadUserPuzzles = [this] { return ownPhotos_.load(); };
  services.adManager = [this] { return ads_.get(); };
  services.newPromoTile = [make = promoTileFactory()](const nlohmann::json& config, engine::ScrollView& scrollView,
                                                      const PromoTileLook& look) -> engine::DisplayPtr {
    return make(config, &scrollView, InlineAdUi{look.width, look.headingHeight, look.headingFill});
  };
  services.gotoLevelScene = [this](const LevelSceneArgs& args) {
    engine_.scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = args});
  };
  return services;
}

PromoTileFactory App::promoTileFactory() {
  return [this](const nlohmann::json& config, engine::ScrollView* scrollView,
                const std::optional<InlineAdUi>& ui) -> engine::GroupPtr {
    return inlineAd_ ? inlineAd_->make(config, scrollView, ui) : nullptr;
  };
}

std::unique_ptr<engine::Scene> App::makeMoreGamesScene() {
  if (!promo_ || !links_) return nullptr;
  Core& c = core_;
  return std::make_unique<MoreGamesScene>(MoreGamesServices{
      c.state(), c.config(), c.logger(), promo_->info(), promo_->imageCache(), *links_, c.screen(), engine_.stage(),
      engine_.dirs(), engine_.profile(), engine_.native(), engine_.tweens(), engine_.widgetEnv(), engine_.audio(),
      [&c](int id) { return c.getString(id); },
      [&c](std::function<void()> action) { ParentLock::open(c, std::move(action)); },
      [&c](const std::string& key, const std::string& value) { c.loghandler().track(key, value); }, c.gameFontPath()});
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
                               p.dirs,           core_.state(),     core_.config(),  core_.logger(),
                               core_.translation(),
                               core_.userData(), core_.loghandler(), core_.screen(),  core_.gameFontPath(),
                               core_.settings().appStoreHost};
}

RatingPopupServices App::ratingPopupServices() {
  const Platform& p = core_.platform();
  return RatingPopupServices{p.runtime,      p.tweens,        p.audio, engine_.input(),      p.native,
                             engine_.alerts(), engine_.storeReview(), p.profile,     p.dirs,
                             core_.state(),  core_.config(),  core_.logger(),  core_.translation(),
                             core_.screen(),
                             core_.gameFontPath(), core_.sceneOptions().ratingPopup, nlohmann::json(),
                             webAnalytics_.get()};
}

std::unique_ptr<WebAnalytics> App::makeWebAnalytics() {
  const auto& id = core_.gameConfig().googleAnalyticsID;
  if (core_.config().offlineMode || !id) return nullptr;
  const Platform& p = core_.platform();
  auto ga = std::make_unique<WebAnalytics>(
      WebAnalyticsServices{p.runtime, p.http, p.events, p.profile, core_.logger(), core_.settings().analyticsHost});
  try {
    ga->init({{"isLive", true},
              {"clientID", core_.state().UUID},
              {"testTrackingID", core_.settings().googleAnalyticsTestID},
              {"productionTrackingID", *id},
              {"debug", false},
              {"appID", core_.config().packageName}});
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
  AdsEnv env{core_.state(), core_.config(), core_.logger(), p.runtime, p.profile, p.native, core_.gameConfig(),
             core_.random(), info,          {},             {}};
  env.makeAdapter = [this](const std::string& network) -> std::unique_ptr<AdService> {
    if (network == AdMobAdManager::kNetwork)
      return std::make_unique<AdMobAdManager>(engine_.runtime(), engine_.ads(), core_.state(), core_.config(),
                                              core_.logger(),
                                              [this] { return core_.isDebugDevice(); }, webAnalytics_.get());
    if (network == HouseAdManager::kNetwork)
      return std::make_unique<HouseAdManager>(engine_.scenes(), [this] { return makeMoreGamesScene(); });
    return nullptr;
  };
  env.currentSceneName = [this] { return engine_.scenes().currentSceneName(); };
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
