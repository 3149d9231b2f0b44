#pragma once
// The three configuration modules. Each fills its AppConfig fields when loaded,
// in this order: loadCoreConfig, loadEngineConfig (changes bgImages.level and
// showDisableRewardsButton of the core configuration), loadGameConfig. The
// defaults of the persisted piece count and difficulty are the user data's.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/app_config.hpp"
#include "game/core/persisted_data.hpp"
#include "game/core/settings.hpp"

namespace game {

// Returned by loadEngineConfig; the level scene, the main menu and the rating
// prompt keep a reference to the one record App holds.
struct SceneOptions {
  bool runScrollPreview = true;
  bool scrollToLastLevel = false;
  bool showProgressIndicator = true;
  std::optional<std::string> ratingPopup = "levelScene";
  std::optional<int> iconsPerPage;  // absent: 6 per page
};

// Returned by loadGameConfig.
struct GameConfigRecord {
  bool enableDLC = true;
  std::string admobAppID;
  std::string admobInsterstitialID;
  std::string admobRewardedVideoID;
  bool disableChildFeatures = false;
  nlohmann::json adConfig;  // the fallback ad settings
  std::vector<LevelEntry> levels;
  int gameMode = 6;
  std::optional<bool> showSettingsButton;        // absent in this build
  std::optional<std::string> googleAnalyticsID;  // production tracking id; absent
};

// The core configuration also holds the web-analytics test id (a secret from the settings).
struct CoreConfigRecord {
  std::string googleAnalyticsTestID;
};

CoreConfigRecord loadCoreConfig(AppConfig& c, const Settings& settings, std::mt19937& random, long long wallSeconds);
SceneOptions loadEngineConfig(AppConfig& c);
// `platformName` is the platform's name ("Android" selects the Android ad ids).
GameConfigRecord loadGameConfig(AppConfig& c, const Settings& settings, const std::string& platformName);

// The piece-count table of the board engine.
std::map<std::string, PieceLayout> defaultPieceTable();
// n entries {id = i, winParticle = "random"}, i from 1.
std::vector<LevelEntry> randomLevelList(int count);

}  // namespace game
