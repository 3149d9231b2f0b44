#pragma once
// The player's state that outlives a run: the fields "data.json" holds, under
// their own names (uuid excepted), and the records they are made of. UserData
// reads and writes them from one table of fields (UserData::fields()); nothing
// else of the file's format is written down anywhere.
//
//   core.state().gameMode = 30;   // GlobalState holds the persisted data
//   core.userData().save();
//
// Event thread only. A field that may be unset is std::optional; it is left out of
// the file while unset.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One entry of a level list: the app's own pictures, a pack's pictures, own photos.
struct LevelEntry {
  int id = 0;                                     // 1-based place; names "<id>.png" / "<id>.jpg"
  std::string winParticle = "random";             // win-effect name or "random"
  std::optional<std::string> image;               // own photos: file name or "empty"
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

// Progress maps: pack id -> level id (decimal text) -> value (decimal text).
using ProgressMap = std::map<std::string, std::map<std::string, std::string>>;

struct PersistedData {
  // The level list last put in place: the app's own pictures at first, then the
  // list of the shipped pack last opened from the pack grid.
  std::vector<LevelEntry> levels;
  bool rateApp = false;
  int gameMode = 6;    // the piece count of a new board
  int difficulty = 1;  // the board guide step, 1 to 3
  int numberOfLaunches = 0;
  int sessions = 1;
  std::int64_t cumulativeSecondsPlayed = 0;  // as loaded; a save adds the run so far
  std::int64_t noRatingSecondsPlayed = 0;    // as loaded; a save adds the run so far
  std::optional<std::string> devDeviceType;  // "debug" or "noErrorReporting"
  bool rewardSetting = true;
  bool musicSetting = true;
  bool soundSetting = true;
  std::string UUID;  // stored as "uuid"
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
  std::vector<int> playedLevels;  // rebuilt as zeros at every load
};

}  // namespace game
