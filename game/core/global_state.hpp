#pragma once
// The app-wide state every module shares: persisted data (data.json), the
// configuration loaded at start-up and the few values screens hand on to each
// other. It holds no services and no callbacks: those travel through the modules'
// constructors. One instance lives in the game's core; modules get a reference to
// it. Fields keep the names the rest of the game uses; a field that may be unset
// is std::optional, and readers treat an unset switch as off.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One entry of a level list: the app's own pictures, a pack's pictures, own photos.
struct LevelEntry {
  int id = 0;                                    // 1-based place; names "<id>.png" / "<id>.jpg"
  std::string winParticle = "random";            // win-effect name or "random"
  std::optional<std::string> image;              // own photos: file name or "empty"
  std::optional<std::string> levelSelectedScene;  // scene opened instead of the game
  bool operator==(const LevelEntry&) const = default;
};

// A pack recorded as installed (in install order in downloadedAppIDs).
struct InstalledPack {
  std::string id;
  int levelCount = 0;
  std::optional<std::vector<LevelEntry>> levels;  // written by earlier versions only
  // Picture count: the length of `levels` when present, else levelCount.
  int pictureCount() const { return levels ? static_cast<int>(levels->size()) : levelCount; }
  bool operator==(const InstalledPack&) const = default;
};

struct AbExperiment {
  std::string experimentName;
  std::string filename;
  bool operator==(const AbExperiment&) const = default;
};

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

struct RestoreArea {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Progress maps: pack id -> level id (decimal text) -> value (decimal text).
using ProgressMap = std::map<std::string, std::map<std::string, std::string>>;

struct GlobalState {
  // --- start-up ---
  std::string logMessage;               // cut message of the last unhandled error handled
  std::string Market;                   // "google", "amazon", "samsung", "apple"
  std::int64_t sessionTimeStamp = 0;    // wall-clock seconds at process start
  std::int64_t ratingTimeStamp = 0;
  int LOG_LEVEL = 2;
  std::optional<bool> _disableVibrate;
  int DlcPacksLoaded = 0;
  bool shouldPromptForIosReview = false;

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
  int gameMode = 6;
  int difficulty = 1;
  int hintDelay = 5000;
  int hintPiecesLeft = 3;
  std::map<std::string, PieceLayout> pieces;  // keyed by piece count as text

  // --- GameConfig ---
  std::optional<Rgb> gameSceneBgColor;
  std::string packagenameFree;
  std::string appleID;
  std::string packageName;

  // --- language ---
  std::string currentLocaleShort;

  // --- persisted (data.json) ---
  std::vector<LevelEntry> levels;
  bool rateApp = false;
  int numberOfLaunches = 0;
  int sessions = 1;
  std::int64_t cumulativeSecondsPlayed = 0;
  std::int64_t noRatingSecondsPlayed = 0;
  std::optional<std::string> devDeviceType;  // "debug" or "noErrorReporting"
  bool rewardSetting = true;
  bool musicSetting = true;
  bool soundSetting = true;
  std::string UUID;
  bool didEnterGameScene = false;
  ProgressMap completionPercentages;
  ProgressMap highestPieces;
  std::vector<InstalledPack> downloadedAppIDs;
  std::map<std::string, AbExperiment> abExperiments;
  // kept for older files; no screen of this app uses them
  bool cviSetting = false;
  double speedSetting = 0;
  double sizeSetting = 0.4;
  bool vibrateSetting = true;
  double cardFlipDelaySetting = 2;
  int levelToggle = 1;
  std::optional<std::string> audioLocale;
  int puzzlesCompleted = 0;
  bool userConsent = false;
  nlohmann::json fillData = nlohmann::json::object();
  nlohmann::json drawData = nlohmann::json::object();
  nlohmann::json dinosCollected = nlohmann::json::object();
  nlohmann::json cardsCollected = nlohmann::json::object();
  nlohmann::json dinoTrophies = nlohmann::json::object();
  nlohmann::json dropTrophies = nlohmann::json::object();
  int lastDino = 0;
  int lastDrop1 = 0;
  int lastDrop2 = 0;
  std::vector<int> playedLevels;
  // not persisted
  double scrollPositionX = 0;
  double scrollPositionY = 0;

  // --- developer device ---
  bool developerEnableAds = false;

  // --- ads and promo ---
  bool suspendedByAd = false;
  bool showMoreGamesScene = false;
  bool showThankYouScene = false;
  std::string urlBase;
  std::string dlcUrlBase;
  std::string configName;
  std::string iconsFolder;
  std::string backgroundsFolder;
  std::optional<double> promoFrequency;
  std::optional<int> promoLastGame;
  std::optional<int> promoLastLaunch;
  // promo configuration defaults (filled by the promo configuration module)
  nlohmann::json promoDefaults = nlohmann::json::object();

  // --- puzzle ---
  std::optional<RestoreArea> pieceRestoreArea;
  std::optional<double> puzzleTimePlayed;  // ms of the frame clock

  // --- menus ---
  std::optional<int> levelId;
  bool userInteraction = false;
  bool navigationChangedPuzzle = false;
  bool puzzleDeleteMode = false;
  bool reduceSize = false;
  bool dontShowRateForSession = false;

  // --- packs ---
  std::optional<std::int64_t> lastDownloadTime;
  std::optional<std::vector<LevelEntry>> winParticles;
};

}  // namespace game
