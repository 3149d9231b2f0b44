#pragma once
// The composition root: every module the program is made of, made in order with
// plain constructors and owned here, and every screen it registers. The members
// below are this list, in the order they are made:
//
//   - The blur filter effects, defined before anything else starts; the settings'
//      "device" section laid over the engine's stand-ins. Links that leave the app
//      show their card on the engine's presenter and are logged.
//   - Core: GlobalState, the logger, the configuration, the developer device, the
//      user data, translations, toasts, the log handler and the memory-warning
//      handler (see game/core/core.hpp for their start-up), with the parental
//      gate and the error relay, the two scenes of its own.
//   - Web analytics, only when a production tracking id is configured (not in
//      offline builds); then app analytics (not in offline builds).
//   - The one own-photo list, and the own photos' add menu, editor and delete mode.
//   - The rating prompt.
//   - The pack grid with the pack download and installation behind it.
//   - The menus module, then the scenes: main menu, level scene, settings window,
//      game scene, reload scene, more-games grid.
//   - Made when the intro reaches them (its hooks call startPromo and startAds):
//      at the notice (1300 ms) the promo loader, the store links and the inline
//      promo tiles (not in offline builds); 200 ms later the ad manager, with the
//      "admob" network on the engine's ad SDK and the "house" network showing the
//      more-games grid.
//   - The hand-over (2300 ms): the main menu, or with --level the game scene.
//
// The destructor goes the other way: the scenes it registered are destroyed and
// their factories unregistered before any module they refer to.
//
//   engine::Engine engine(options);
//   auto app = game::makeApp(engine, gameOptions, &error);
//   return engine.run();

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/command_line.hpp"
#include "engine/app/engine.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/ads/web_analytics.hpp"
#include "game/core/core.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/menu_services.hpp"
#include "game/menus/own_photo_handler.hpp"
#include "game/menus/own_photo_list.hpp"
#include "game/menus/rating_popup.hpp"
#include "game/menus/settings_scene.hpp"
#include "game/packs/pack_grid_module.hpp"
#include "game/promo/inline_ad.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_links.hpp"
#include "game/promo/promo_loader.hpp"
#include "game/puzzle/game_scene.hpp"

namespace game {

// Options of the game itself, registered on the engine's command line.
struct GameOptions {
  std::optional<std::filesystem::path> settingsFile;
  // --level N [--pack ID] [--pieces K]: start in the game scene on that picture.
  GameSceneLaunch launch;
};

void registerGameOptions(engine::CommandLine& cl, GameOptions& options);

// Where tests replace a part of the program.
struct AppSeams {
  // Where log lines go (stdout when unset).
  std::function<void(const std::string&)> console;
  // Makes the ad manager in place of the real one.
  std::function<std::unique_ptr<AdManagerApi>()> makeAdManager;
  // False: no promo loader (the menus then keep their own image record).
  bool promoLoader = true;
  // False: the main menu shows its play button instead of the pack grid.
  bool packGrid = true;
  // Screens the menus host (see MenuServices); the root's own entries (own photos,
  // ads, promo) are kept.
  MenuServices menus;
};

class App {
 public:
  App(engine::Engine& engine, Settings settings, GameSceneLaunch launch = {}, AppSeams seams = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Core& core() { return core_; }
  GlobalState& state() { return core_.state(); }
  Logger& logger() { return core_.logger(); }
  OwnPhotoList& ownPhotos() { return ownPhotos_; }
  UserPuzzleHandler& ownPhotoHandler() { return ownPhotoHandler_; }
  MenusModule& menus() { return menus_; }
  PackGridModule& packs() { return packs_; }
  // Made at the intro's notice and 200 ms later; none before (and no loader offline).
  PromoLoader* promoLoader() { return promo_.get(); }
  AdManagerApi* adManager() { return ads_.get(); }
  AppAnalyticsApi* appAnalytics() { return appAnalytics_.get(); }
  // Only with a production tracking id.
  WebAnalytics* webAnalytics() { return webAnalytics_.get(); }
  RatingPopup& ratingPopup() { return rating_; }
  // Made with the promo loader; none before (and none offline).
  PromoLinks* promoLinks() { return links_.get(); }
  // The inline promo tile for a screen's scrolling list (the pack grid's tile
  // passes its look); nothing before the promo loader exists.
  PromoTileFactory promoTileFactory();

 private:
  CoreHooks coreHooks();
  // What the intro's hooks make.
  void startPromo();
  void startAds();
  OwnPhotoDeps ownPhotoDeps();
  MenuServices menuServices(MenuServices screens);
  PackGridServices packGridServices();
  GameSceneServices gameSceneServices();
  SettingsSceneServices settingsSceneServices();
  RatingPopupServices ratingPopupServices();
  std::unique_ptr<WebAnalytics> makeWebAnalytics();
  std::unique_ptr<AdManagerApi> makeAdManager();
  // A more-games grid, or nothing before the promo loader exists.
  std::unique_ptr<engine::Scene> makeMoreGamesScene();
  void registerScene(const char* name, engine::SceneManager::Factory factory);

  engine::Engine& engine_;
  const GameSceneLaunch launch_;
  AppSeams seams_;
  const bool filterEffects_;
  // What was wrong with the settings' "device" section, laid over the engine's
  // stand-ins before the core starts (the start-up already asks them for things).
  const std::vector<std::string> deviceSettingsWarnings_;
  Core core_;
  std::unique_ptr<WebAnalytics> webAnalytics_;
  std::unique_ptr<AppAnalyticsApi> appAnalytics_;
  // Made by startPromo and startAds; empty until then.
  std::unique_ptr<PromoLoader> promo_;
  std::unique_ptr<PromoLinks> links_;
  std::unique_ptr<InlineAd> inlineAd_;
  std::unique_ptr<AdManagerApi> ads_;
  OwnPhotoList ownPhotos_;
  // The game screen's background, kept from one picture to the next.
  std::shared_ptr<KeptBackground> gameBackground_ = std::make_shared<KeptBackground>();
  UserPuzzleHandler ownPhotoHandler_;
  RatingPopup rating_;
  PackGridModule packs_;
  MenusModule menus_;
  std::vector<std::string> scenes_;  // registered here, in order
  engine::Handle linksOpened_;       // logs every link that leaves the app
};

// The platform services of an engine, as the game's modules take them.
Platform platformOf(engine::Engine& engine);

// Builds the app (running the start-up) on an engine. Answers nullptr with
// `error` set when the settings cannot be read.
std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error = nullptr,
                             AppSeams seams = {});

}  // namespace game
