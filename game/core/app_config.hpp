#pragma once
// The configuration of the run: what the start-up fixes before the first screen
// shows and no screen changes afterwards. Filled in the start-up's order: the
// store and the time stamps, the three configuration modules (loadCoreConfig,
// loadEngineConfig, loadGameConfig), the translations' language, the developer
// device check, the device facts of the layout, and at the intro's notice the
// promo values taken at start (a promo configuration fetched later in the run
// gives its values at the next start).
//
//   const AppConfig& config = core.config();
//   if (config.offlineMode) ...
//
// Core owns the one instance and hands every module a const reference; only the
// start-up's own steps (and the promo loader when it starts) write it. Event
// thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// RGB, channels 0..1.
struct Rgb {
  double r = 1, g = 1, b = 1;
  bool operator==(const Rgb&) const = default;
};

struct PieceLayout {
  int cols = 0;
  int rows = 0;
  std::optional<double> scale;  // tray scale; the board takes 0.3 when unset
};

struct ImageSize {
  double width = 0;
  double height = 0;
};

struct ColorImage {
  std::string name;
  double width = 0;
  double height = 0;
};

struct MarketNames {
  std::string google = "google";
  std::string amazon = "amazon";
  std::string samsung = "samsung";
  std::string apple = "apple";
};

struct BackgroundImages {
  std::string menu;
  std::string level;
  std::string game;
  std::string settings;
  std::string overlay;
};

struct AppConfig {
  // --- start-up ---
  std::string Market;                 // "google", "amazon", "samsung", "apple"
  std::int64_t sessionTimeStamp = 0;  // wall-clock seconds at process start
  std::int64_t ratingTimeStamp = 0;   // where the rating prompt counts this run's seconds from
  std::optional<bool> _disableVibrate;

  // --- CoreConfig ---
  MarketNames MarketSet;  // the store names Market is compared with
  bool underageAudience = true;
  std::string urlAppAmazon;
  ImageSize iconImage{162, 108};
  std::string gameFont;
  BackgroundImages bgImages;
  bool showSettingsButton = true;
  bool showCVISettingsButton = false;
  bool showDisableRewardsButton = false;
  int timeToUnlockLevelScreen = 500;
  bool offlineMode = false;
  std::vector<std::string> fonts;

  // --- EngineConfig ---
  ColorImage colorImage;
  bool immersive = true;
  std::string engine;
  int hintDelay = 5000;
  int hintPiecesLeft = 3;
  std::map<std::string, PieceLayout> pieces;  // keyed by piece count as text

  // --- GameConfig ---
  // The board's backing square where no pack's settings are in force.
  std::optional<Rgb> gameSceneBgColor;
  std::string packagenameFree;
  std::string appleID;
  std::string packageName;

  // --- language ---
  std::string currentLocaleShort;

  // --- developer device ---
  bool developerEnableAds = false;

  // --- the layout of this device ---
  // The main menu and the level scene draw some controls smaller: a display
  // reported more than 4 inches high on Android, an iPad elsewhere.
  bool reduceSize = false;

  // --- promo values taken at start ---
  // The promo button's mode at start: true leads to the more-games grid, false
  // to the focus app (the main menu keeps the mode of the run from there).
  bool showMoreGamesScene = false;
  bool showThankYouScene = false;
  std::string urlBase;
  std::string dlcUrlBase;
  std::string configName;
  std::string iconsFolder;
  std::string backgroundsFolder;
  // promo configuration defaults (filled by the promo configuration module)
  nlohmann::json promoDefaults = nlohmann::json::object();
};

}  // namespace game
