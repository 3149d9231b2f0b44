/*
 * Builds the running game: one object makes every module over an engine, ties them together with
 * callbacks, and registers the screens' factories under their names. The order of the members in
 * app.hpp is the order of construction, and the helpers called from the initializer list read
 * members made earlier. The promo objects and the ad manager come later, when the core's intro
 * calls its hooks, so the callbacks look up those pointers at the moment of use and give an empty
 * answer until then. Raw pointers and references run from later members to earlier ones, so
 * members end in a workable order, once the destructor has taken the scenes away.
 */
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

// The callbacks write into the caller's options while the command line is being parsed, so that
// object must stay in place until parsing is over. The settings file is only remembered here;
// makeApp reads it.
void registerGameOptions(engine::CommandLine& cl, GameOptions& options) {
  cl.addOption("settings", "FILE", "read settings (server addresses, ids) over the shipped ones from FILE",
               [&options](const std::string& v) { options.settingsFile = std::filesystem::path(v); });
  registerGameSceneOptions(cl, options.launch);
}

// The designated initializers must keep the order in which Platform declares its members, or this
// does not compile.
Platform platformOf(engine::Engine& engine) {
  return Platform{.runtime = engine.runtime(),
                  .stage = engine.stage(),
                  .tweens = engine.tweens(),
                  .scenes = engine.scenes(),
                  .audio = engine.audio(),
                  .http = engine.http(),
                  .profile = engine.profile(),
                  .events = engine.systemEvents(),
                  .native = engine.native(),
                  .dirs = engine.dirs()};
}

namespace {

// The blur effects are defined once for the run, before the store is chosen.
bool defineFilterEffects(engine::FilterEffects& effects) {
  engine::defineBlurEffects(effects);
  // The answer gives the constructor a value for a const member, which fixes the moment this runs:
  // after seams_ and before core_, whose construction runs the start-up.
  return effects.has("blur");
}

// The settings' "device" section over the stand-ins' settings as the engine was
// made with them (a test's or the command line's): what it does not name stays.
std::vector<std::string> applyDeviceSettings(engine::Engine& engine, const Settings& settings) {
  // Without a "device" section the engine's settings are not touched and there is nothing to warn
  // about.
  if (settings.device.is_null()) return {};
  // The present values are copied first and serve as the base for reading. With a section that
  // names only photo settings, the native and ad values come back as they went in and are written
  // back unchanged.
  engine::StandinSettings current;
  current.native = engine.native().settings();
  current.ads = engine.ads().settings();
  current.photos = engine.photos().settings();
  engine::StandinSettings read = engine::StandinSettings::fromJson(settings.device, std::move(current));
  engine.native().settings() = read.native;
  engine.ads().settings() = read.ads;
  engine.photos().settings() = read.photos;
  // The warnings are handed back because no logger exists yet; the constructor logs them once the
  // core is made.
  return read.warnings;
}

}  // namespace

// Members are made in the order app.hpp declares them, whatever the order written here. The device
// settings are read from `settings` before core_ moves it away, and coreHooks reads launch_ and
// seams_, which are already filled. webAnalytics_ comes before the rating prompt and the pack
// grid, which take its raw pointer, possibly null. menuServices moves only the `menus` part out of
// seams_, so its other fields can still be read during the intro.
App::App(engine::Engine& engine, Settings settings, GameSceneLaunch launch, AppSeams seams)
    : engine_(engine),
      launch_(std::move(launch)),
      seams_(std::move(seams)),
      filterEffects_(defineFilterEffects(engine.effects())),
      deviceSettingsWarnings_(applyDeviceSettings(engine, settings)),
      core_(platformOf(engine), std::move(settings), coreHooks()),
      webAnalytics_(makeWebAnalytics()),
      appAnalytics_(core_.config().offlineMode ? nullptr : std::make_unique<FirebaseAnalyticsWrapper>(core_.logger())),
      ownPhotos_(
          engine.dirs(), core_.config().packagenameFree, &core_.logger(),
          [&engine] { return engine.runtime().wallSeconds(); }, &core_.fileWriter()),
      ownPhotoHandler_(ownPhotoDeps()),
      rating_(ratingPopupServices()),
      packs_(core_, engine.alerts(), engine.input(), packGridServices(), webAnalytics_.get()),
      menus_(core_, menuServices(std::move(seams_.menus))) {
  // The core has cleared what cut-short writes left; a photo accepted or deleted
  // by a run cut short goes too, before any screen reads the list.
  ownPhotos_.removeUnlistedPhotos();
  // The core is built from the Platform services, which have no input manager, so it is attached
  // as soon as the core exists.
  core_.attachInput(engine.input());
  for (const auto& warning : deviceSettingsWarnings_) core_.logger().warning("System", "Settings: " + warning);
  // A link that leaves the app shows, in a window, what the phone would open, and
  // a scripted run finds it in the log.
  engine.native().setPresenter(engine.presenter());
  // The listener uses core_, and its handle is the last member declared, so it is the first to be
  // destroyed and no link is reported to a logger that has gone.
  linksOpened_ = engine.native().addOpenListener([this](const engine::LinkInfo& link) {
    core_.logger().log("System", "Opened outside the app: " + link.describe());
  });
  // Null in offline builds, where the initializer list made no wrapper.
  if (appAnalytics_) appAnalytics_->init();
  // The factories hold `this` and run when a scene is made, not here. Their service records are
  // therefore filled anew for each scene and pick up what the intro has made by then. The
  // destructor must unregister them, since the engine outlives this object.
  registerScene(kMenuSceneName, [this] { return std::make_unique<MenuScene>(menus_); });
  registerScene(kLevelSceneName, [this] { return std::make_unique<LevelScene>(menus_); });
  registerScene(kSettingsSceneName, [this] { return std::make_unique<SettingsScene>(settingsSceneServices()); });
  registerScene(kGameSceneName,
                [this] { return std::make_unique<GameScene>(core_, engine_.input(), gameSceneServices()); });
  registerScene(kReloadSceneName, [this] { return std::make_unique<ReloadScene>(ownPhotoHandler_, engine_.scenes()); });
  registerScene(MoreGamesScene::kSceneName, [this] { return makeMoreGamesScene(); });
}

// This body runs before any member is destroyed, so scenes that are still alive can use the
// modules while they end. Going backwards, the more-games grid registered last goes first and the
// main menu last. Each scene is removed before its factory is unregistered.
App::~App() {
  auto& scenes = engine_.scenes();
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    scenes.removeScene(*it);
    scenes.unregisterScene(*it);
  }
}

// Registers with the engine and notes the name; a scene registered past this method would be
// missed by the destructor and leave a factory pointing at a dead App.
void App::registerScene(const char* name, engine::SceneManager::Factory factory) {
  engine_.scenes().registerScene(name, std::move(factory));
  scenes_.emplace_back(name);
}

// The intro calls back into the root at its moments; what is made then is made here.
CoreHooks App::coreHooks() {
  // Called while core_ is still being constructed, so this may only read launch_ and seams_, and
  // the callbacks only store `this`. They reach packs_, promo_ and ads_ when the intro runs, which
  // is after the constructor has finished.
  CoreHooks hooks{
      .console = seams_.console, .startPromo = [this] { startPromo(); }, .startAds = [this] { startAds(); }};
  // With a level asked for on the command line, the hand-over opens the game scene, and the two
  // preloading hooks for the menu stay empty because no menu is shown then. Otherwise handOver
  // itself stays empty and the menu's images and thumbnails are offered.
  if (launch_.wanted()) hooks.handOver = [this] { openGameScene(core_, launch_); };
  else {
    hooks.handOverImages = [this] { return MenuScene::firstImages(core_); };
    // Icons are wanted only if the menu will show the grid: the seam must allow it and the
    // configuration must have downloadable packs enabled. In every other case the list is empty.
    hooks.handOverThumbnails = [this] {
      return seams_.packGrid && core_.gameConfig().enableDLC ? packs_.grid.firstIcons()
                                                             : std::vector<engine::ThumbnailCache::Want>{};
    };
  }
  return hooks;
}

// At the notice (not in offline builds): the promo loader reads the configuration,
// then the store links and the inline promo tiles that build on it.
void App::startPromo() {
  // A test without a loader leaves promo_, links_ and inlineAd_ all null, the same state as an
  // offline build, so the users of these pointers need just one null check.
  if (!seams_.promoLoader) return;
  const Platform& p = core_.platform();
  // The promo values of the run are taken into the configuration as the loader starts.
  promo_ = std::make_unique<PromoLoader>(PromoEnv{.g = core_.state(),
                                                  .config = core_.startUpConfig(),
                                                  .logger = core_.logger(),
                                                  .runtime = p.runtime,
                                                  .http = p.http,
                                                  .dirs = p.dirs,
                                                  .profile = p.profile,
                                                  .settings = core_.settings(),
                                                  .random = core_.random(),
                                                  .writer = &core_.fileWriter()});
  // init comes before the links and the inline tiles are made, as both are built on the loader's
  // info. links_ keeps to an address inside promo_, and the tiles are given *links_, so the three
  // must be made in this order; as members they are destroyed in the reverse one.
  promo_->init();
  links_ = std::make_unique<PromoLinks>(core_.config(), core_.logger(), &promo_->info(), p.native, core_.settings());
  inlineAd_ = std::make_unique<InlineAd>(InlineAdServices{
      .g = core_.state(),
      .config = core_.config(),
      .logger = core_.logger(),
      .info = promo_->info(),
      .images = promo_->imageCache(),
      .links = *links_,
      .dirs = p.dirs,
      .widgets = engine_.widgetEnv(),
      .audio = p.audio,
      .getPromoAppInfo = [this](const std::string& target, const std::string& sceneName,
                                const std::string& key) -> std::optional<nlohmann::json> {
        // The tiles exist before the ad manager does: promo_ is made at 1300 ms and ads_ at 1500
        // ms. A question asked in between gets no app here, and checkAppForPromotion below answers
        // false.
        if (!ads_) return std::nullopt;
        const auto answer = ads_->getPromoAppInfo(target, sceneName, key, menus_.showMoreGamesScene());
        return answer.choice ? std::optional<nlohmann::json>(answer.choice->app) : std::nullopt;
      },
      .checkAppForPromotion = [this](const nlohmann::json& app) { return ads_ && ads_->checkAppForPromotion(app); },
      .openGate =
          [this](std::function<void()> action) {
            // Unowned: the promotions' gated actions only open links through
            // services that outlive every scene.
            ParentLock::open(core_, std::move(action)).release();
          },
      .gameFont = core_.gameFontPath()});
}

// 200 ms after the notice, also offline: the ad manager, on the promo
// configuration the loader holds now.
void App::startAds() {
  // The seam, when set, replaces the real manager entirely. If it answers null, the next line puts
  // in a manager with ads off, so ads_ is never null once this method has run.
  ads_ = seams_.makeAdManager ? seams_.makeAdManager() : makeAdManager();
  if (!ads_) ads_ = std::make_unique<AdsOffManager>();
  ads_->init(true);
}

// Runs in the initializer list, so core_ and ownPhotos_ must be declared before ownPhotoHandler_.
// The handler gets the App's one photo list, the same one the menus, the pack grid and the game
// scene read, so they all see the same photos.
OwnPhotoDeps App::ownPhotoDeps() {
  engine::Engine& e = engine_;
  return OwnPhotoDeps{.runtime = e.runtime(),
                      .stage = e.stage(),
                      .scenes = e.scenes(),
                      .input = e.input(),
                      .events = e.systemEvents(),
                      .photos = e.photos(),
                      .alerts = e.alerts(),
                      .dirs = e.dirs(),
                      .state = core_.state(),
                      .logger = core_.logger(),
                      .translation = core_.translation(),
                      .userData = core_.userData(),
                      .toasts = core_.toasts(),
                      .screen = core_.screen(),
                      .list = ownPhotos_,
                      .writer = &core_.fileWriter(),
                      .profile = &e.profile(),
                      .random = &core_.random()};
}

// Takes the test's screens by value and fills in what they leave empty. Entries behind an `if
// (!...)` keep a test's own function; ownPhotos, adManager and promoLoader are overwritten
// regardless, and the pack grid's entries are too when the grid is on.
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
  if (!screens.prepareGameBackground) {
    // Works out the picture file and output size for the strip's app and prepares them in
    // gameBackground_ ahead of time. gameSceneServices passes the same shared object to the game
    // scene, so both sides must go on using backgroundFor to agree on file and size.
    screens.prepareGameBackground = [this](const LevelSceneArgs& strip) {
      const auto b = GameScene::backgroundFor(core_, strip.appID, strip.isBundled);
      return gameBackground_->prepare(engine_.runtime(), b.file, b.outW, b.outH);
    };
  }
  // A function and not a pointer: ads_ is still null when the menus are made, and a pointer taken
  // now would stay null after the intro has filled it. The same goes for promoLoader on the next
  // line.
  screens.adManager = [this] { return ads_.get(); };
  screens.promoLoader = [this] { return promo_.get(); };
  if (!screens.openLink) {
    screens.openLink = [this](const std::string& overrideUrl, const std::string& target, const std::string& source) {
      // Before the promo loader has started, and in offline builds, a link request is silently
      // dropped.
      if (links_) links_->openLink(overrideUrl, target, source);
    };
  }
  if (!screens.newPromoTile) {
    screens.newPromoTile = [this](const nlohmann::json& config, engine::ScrollView& scrollView) -> engine::DisplayPtr {
      return inlineAd_ ? inlineAd_->make(config, &scrollView) : nullptr;
    };
  }
  // With the seam off, both entries keep what the caller passed, normally nothing, and the menu
  // falls back to its play button.
  if (seams_.packGrid) {
    screens.createPackGrid = [this](engine::Group&) { return packs_.grid.create(); };
    screens.toggleGridAd = [this](double alpha) { packs_.grid.toggleAd(alpha); };
  }
  return screens;
}

PackGridServices App::packGridServices() {
  return PackGridServices{
      .newPromoTile = [make = promoTileFactory()](const nlohmann::json& config, engine::ScrollView& scrollView,
                                                  const PromoTileLook& look) -> engine::DisplayPtr {
        // The grid's tiles bring their own width, heading height and heading colour, while the
        // tile made in menuServices gives no look and takes the default one. The factory is made
        // once, when the grid's services are filled, but looks up inlineAd_ at each call.
        return make(config, &scrollView, InlineAdUi{look.width, look.headingHeight, look.headingFill});
      },
      .loadUserPuzzles = [this] { return ownPhotos_.load(); },
      .adManager = [this] { return ads_.get(); },
      .gotoLevelScene =
          [this](const LevelSceneArgs& args) {
            engine_.scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = args});
          }};
}

PromoTileFactory App::promoTileFactory() {
  // The returned function holds `this`, so it must not be called after the App has gone. It may be
  // handed out before the promo loader exists; until then it answers null and the caller has to do
  // without a tile.
  return [this](const nlohmann::json& config, engine::ScrollView* scrollView,
                const std::optional<InlineAdUi>& ui) -> engine::GroupPtr {
    return inlineAd_ ? inlineAd_->make(config, scrollView, ui) : nullptr;
  };
}

std::unique_ptr<engine::Scene> App::makeMoreGamesScene() {
  // The grid is built on the loader's info, image cache and links, so without them there is no
  // scene, and whoever asked must cope with null. Both the scene manager's factory and the "house"
  // ad network come through here.
  if (!promo_ || !links_) return nullptr;
  // The callbacks below capture `c`, which stands for the member core_, so they stay valid after
  // this method returns, for as long as the App lives.
  Core& c = core_;
  return std::make_unique<MoreGamesScene>(MoreGamesServices{
      .g = c.state(),
      .config = c.config(),
      .logger = c.logger(),
      .info = promo_->info(),
      .images = promo_->imageCache(),
      .links = *links_,
      .screen = c.screen(),
      .stage = engine_.stage(),
      .dirs = engine_.dirs(),
      .profile = engine_.profile(),
      .native = engine_.native(),
      .tweens = engine_.tweens(),
      .widgets = engine_.widgetEnv(),
      .audio = engine_.audio(),
      .getString = [&c](int id) { return c.getString(id); },
      .openGate =
          [&c](std::function<void()> action) {
            ParentLock::open(c, std::move(action)).release();  // unowned, as above
          },
      .track = [&c](const std::string& key, const std::string& value) { c.loghandler().track(key, value); },
      .gameFont = c.gameFontPath()});
}

// Filled each time a game scene is made. The web analytics pointer may be null, and the ad manager
// is asked for through a function because it can still be missing at this point.
GameSceneServices App::gameSceneServices() {
  return GameSceneServices{.loadUserPuzzles = [this] { return ownPhotos_.load(); },
                           .userPuzzlesMainPackage = [this] { return menus_.userPuzzlesMainPackage(); },
                           .adManager = [this] { return ads_.get(); },
                           .webAnalytics = webAnalytics_.get(),
                           .background = gameBackground_};
}

SettingsSceneServices App::settingsSceneServices() {
  const Platform& p = core_.platform();
  return SettingsSceneServices{.tweens = p.tweens,
                               .stage = p.stage,
                               .scenes = p.scenes,
                               .audio = p.audio,
                               .input = engine_.input(),
                               .native = p.native,
                               .storeReview = engine_.storeReview(),
                               .profile = p.profile,
                               .dirs = p.dirs,
                               .state = core_.state(),
                               .config = core_.config(),
                               .logger = core_.logger(),
                               .translation = core_.translation(),
                               .userData = core_.userData(),
                               .loghandler = core_.loghandler(),
                               .screen = core_.screen(),
                               .gameFont = core_.gameFontPath(),
                               .appStoreHost = core_.settings().appStoreHost};
}

// Called once from the initializer list, after webAnalytics_ is made; the analytics pointer handed
// over is null when no tracking id is configured. The avatar is left as a JSON null.
RatingPopupServices App::ratingPopupServices() {
  const Platform& p = core_.platform();
  return RatingPopupServices{.runtime = p.runtime,
                             .tweens = p.tweens,
                             .audio = p.audio,
                             .input = engine_.input(),
                             .native = p.native,
                             .alerts = engine_.alerts(),
                             .storeReview = engine_.storeReview(),
                             .profile = p.profile,
                             .dirs = p.dirs,
                             .state = core_.state(),
                             .config = core_.config(),
                             .logger = core_.logger(),
                             .translation = core_.translation(),
                             .screen = core_.screen(),
                             .gameFont = core_.gameFontPath(),
                             .ratingPopupScene = core_.sceneOptions().ratingPopup,
                             .ratingAvatar = nlohmann::json(),
                             .analytics = webAnalytics_.get()};
}

std::unique_ptr<WebAnalytics> App::makeWebAnalytics() {
  const auto& id = core_.gameConfig().googleAnalyticsID;
  // Either reason leaves webAnalytics_ null for the whole run, and the modules that receive its
  // pointer must accept that.
  if (core_.config().offlineMode || !id) return nullptr;
  const Platform& p = core_.platform();
  // maxWaiting is not named, so it keeps its default: at most 100 failed hits wait, and one more
  // pushes out the oldest.
  auto ga = std::make_unique<WebAnalytics>(WebAnalyticsServices{.runtime = p.runtime,
                                                                .http = p.http,
                                                                .events = p.events,
                                                                .profile = p.profile,
                                                                .logger = core_.logger(),
                                                                .host = core_.settings().analyticsHost});
  try {
    // The hits go to the production id, since isLive is true, yet init also insists on a test id
    // and throws std::runtime_error without one. Only that type is caught here; any other
    // exception would leave the App's constructor.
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
  // Read once, when the ad manager is made. The pointer to the info reaches into promo_, which is
  // declared before ads_ and so outlives it; it is null when no loader was started.
  PromoLoader* loader = promo_.get();
  return std::make_unique<AdManager>(
      AdsEnv{.g = core_.state(),
             .config = core_.config(),
             .logger = core_.logger(),
             .runtime = p.runtime,
             .profile = p.profile,
             .native = p.native,
             .gameConfig = core_.gameConfig(),
             .random = core_.random(),
             .promo = loader ? &loader->info() : nullptr,
             .makeAdapter = [this](const std::string& network) -> std::unique_ptr<AdService> {
               // Chooses the adapter by the network's name: "admob" gets the engine's ad SDK,
               // "house" shows the more-games grid, and any other name gets null, meaning no
               // adapter for that network.
               if (network == AdMobAdManager::kNetwork)
                 return std::make_unique<AdMobAdManager>(
                     engine_.runtime(), engine_.ads(), core_.state(), core_.config(), core_.logger(),
                     [this] { return core_.isDebugDevice(); }, webAnalytics_.get());
               if (network == HouseAdManager::kNetwork)
                 return std::make_unique<HouseAdManager>(engine_.scenes(), [this] { return makeMoreGamesScene(); });
               return nullptr;
             },
             .toast =
                 [this](const std::string& text) {
                   // createMessage can answer null, in which case the text is not shown.
                   if (auto toast = core_.toasts().createMessage(text)) toast->showDialogue();
                 },
             .currentSceneName = [this] { return engine_.scenes().currentSceneName(); }});
}

// A settings error is found before an App exists, so the engine keeps its settings and gets no
// scenes. The caller must test for null, and may pass no `error` if the reason does not matter to
// it. The engine must outlive the App, which keeps a reference to it.
std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error, AppSeams seams) {
  std::string settingsError;
  Settings settings = Core::loadSettings(engine.dirs().resource, options.settingsFile, &settingsError);
  if (!settingsError.empty()) {
    if (error) *error = settingsError;
    return nullptr;
  }
  return std::make_unique<App>(engine, std::move(settings), options.launch, std::move(seams));
}

}  // namespace game
