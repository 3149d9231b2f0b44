#include "game/core/user_data.hpp"

#include <uuid/uuid.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

using nlohmann::json;

const json* member(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Whole numbers: integers, or floats holding a whole value.
std::optional<long long> wholeNumber(const json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_unsigned()) {
    auto u = v->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
    return static_cast<long long>(u);
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  return std::nullopt;
}

int intOr(const json& j, const char* key, int def, long long lo = INT32_MIN, long long hi = INT32_MAX) {
  auto n = wholeNumber(member(j, key));
  if (!n || *n < lo || *n > hi) return def;
  return static_cast<int>(*n);
}

// Counters and play-time sums only ever grow: a stored value beyond these is
// taken as the limit itself, so that adding to it never overflows.
constexpr long long kCounterMax = 1'000'000'000;
constexpr std::int64_t kSecondsMax = 1'000'000'000'000;  // some 30,000 years

// A non-negative whole number, clamped to `max`; `def` for anything else.
long long clampedCount(const json& j, const char* key, long long def, long long max) {
  const json* v = member(j, key);
  if (!v || !v->is_number()) return def;
  if (auto n = wholeNumber(v)) return *n < 0 ? def : std::min(*n, max);
  // Beyond what a whole number of 64 bits holds: a huge count is still a count.
  if (v->is_number_unsigned()) return max;
  const double d = v->get<double>();
  return std::isfinite(d) && d > 0 ? max : def;
}

int counterOr(const json& j, const char* key, int def) {
  return static_cast<int>(clampedCount(j, key, def, kCounterMax));
}

std::int64_t secondsOr(const json& j, const char* key) { return clampedCount(j, key, 0, kSecondsMax); }

double numberOr(const json& j, const char* key, double def) {
  const json* v = member(j, key);
  if (!v || !v->is_number()) return def;
  double d = v->get<double>();
  return std::isfinite(d) ? d : def;
}

bool boolOr(const json& j, const char* key, bool def) {
  const json* v = member(j, key);
  return (v && v->is_boolean()) ? v->get<bool>() : def;
}

// "true unless the stored value is false"
bool trueUnlessFalse(const json& j, const char* key) {
  const json* v = member(j, key);
  return !(v && v->is_boolean() && !v->get<bool>());
}

std::optional<std::string> textOr(const json& j, const char* key) {
  const json* v = member(j, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

json objectOr(const json& j, const char* key) {
  const json* v = member(j, key);
  return (v && v->is_object()) ? *v : json::object();
}

bool isDigits(const std::string& s) {
  return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pack id -> level id -> decimal text. Entries with unsafe ids or non-numeric values are dropped.
ProgressMap progressOr(const json& j, const char* key) {
  ProgressMap out;
  const json* v = member(j, key);
  if (!v || !v->is_object()) return out;
  for (auto pack = v->begin(); pack != v->end(); ++pack) {
    if (!UserData::isSafePackageId(pack.key()) || !pack->is_object()) continue;
    auto& levels = out[pack.key()];
    for (auto lvl = pack->begin(); lvl != pack->end(); ++lvl) {
      if (!isDigits(lvl.key())) continue;
      if (lvl->is_string()) {
        levels[lvl.key()] = lvl->get<std::string>();
      } else if (auto n = wholeNumber(&*lvl)) {
        levels[lvl.key()] = std::to_string(*n);
      }
    }
  }
  return out;
}

json progressToJson(const ProgressMap& m) {
  json out = json::object();
  for (const auto& [pack, levels] : m) {
    json l = json::object();
    for (const auto& [id, value] : levels) l[id] = value;
    out[pack] = std::move(l);
  }
  return out;
}

}  // namespace

json levelToJson(const LevelEntry& e) {
  json j = {{"id", e.id}, {"winParticle", e.winParticle}};
  if (e.image) j["image"] = *e.image;
  if (e.levelSelectedScene) j["levelSelectedScene"] = *e.levelSelectedScene;
  return j;
}

namespace {
json levelsToJson(const std::vector<LevelEntry>& list) {
  json out = json::array();
  for (const auto& e : list) out.push_back(levelToJson(e));
  return out;
}
}  // namespace

std::optional<LevelEntry> levelFromJson(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto id = wholeNumber(member(j, "id"));
  if (!id || *id < 1 || *id > 100000) return std::nullopt;
  LevelEntry e;
  e.id = static_cast<int>(*id);
  if (auto w = textOr(j, "winParticle"); w && !w->empty()) e.winParticle = *w;
  if (auto img = textOr(j, "image")) {
    if (!UserData::isSafeFileName(*img)) return std::nullopt;
    e.image = *img;
  }
  if (auto s = textOr(j, "levelSelectedScene")) e.levelSelectedScene = *s;
  return e;
}

UserData::UserData(GlobalState& state, Logger& logger, std::filesystem::path documentsDir,
                   const GameConfigRecord& gameConfig, std::function<std::int64_t()> wallSeconds)
    : g_(state),
      logger_(logger),
      dir_(std::move(documentsDir)),
      gameConfig_(gameConfig),
      wallSeconds_(std::move(wallSeconds)),
      newUuid_(&UserData::randomUuid) {}

std::string UserData::randomUuid() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

bool UserData::isValidGameMode(long long n) {
  static constexpr int kCounts[] = {6, 9, 12, 16, 30, 56, 72};
  return std::find(std::begin(kCounts), std::end(kCounts), n) != std::end(kCounts);
}

bool UserData::isSafePackageId(const std::string& id) {
  if (id.empty() || id.size() > 200 || id.front() == '.' || id.find("..") != std::string::npos) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

bool UserData::isSafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '.' || name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

void UserData::setDefaults() {
  g_.levels = gameConfig_.levels;
  g_.rateApp = false;
  g_.gameMode = isValidGameMode(gameConfig_.gameMode) ? gameConfig_.gameMode : 6;
  g_.difficulty = 1;
  g_.numberOfLaunches = 0;
  g_.sessions = 1;
  g_.cumulativeSecondsPlayed = 0;
  g_.noRatingSecondsPlayed = 0;
  g_.devDeviceType.reset();
  g_.rewardSetting = !gameConfig_.disableChildFeatures;
  g_.musicSetting = true;
  g_.soundSetting = true;
  g_.UUID = newUuid_();
  g_.didEnterGameScene = false;
  g_.completionPercentages.clear();
  g_.highestPieces.clear();
  g_.downloadedAppIDs.clear();
  g_.abExperiments.clear();
  g_.cviSetting = false;
  g_.speedSetting = 0;
  g_.sizeSetting = 0.4;
  g_.vibrateSetting = true;
  g_.cardFlipDelaySetting = 2;
  g_.levelToggle = 1;
  g_.audioLocale.reset();
  g_.puzzlesCompleted = 0;
  g_.userConsent = false;
  g_.fillData = json::object();
  g_.drawData = json::object();
  g_.dinosCollected = json::object();
  g_.cardsCollected = json::object();
  g_.dinoTrophies = json::object();
  g_.dropTrophies = json::object();
  g_.lastDino = 0;
  g_.lastDrop1 = 0;
  g_.lastDrop2 = 0;
  g_.playedLevels.assign(gameConfig_.levels.size(), 0);
  g_.scrollPositionX = 0;
  g_.scrollPositionY = 0;
}

void UserData::init() {
  setDefaults();
  load();
}

void UserData::keepAside(const std::string& why) {
  const auto src = file();
  std::error_code ec;
  std::filesystem::path dest = dir_ / ("data.json.bad-" + std::to_string(wallSeconds_()));
  for (int n = 1; std::filesystem::exists(dest, ec) && n < 1000; ++n) {
    dest = dir_ / ("data.json.bad-" + std::to_string(wallSeconds_()) + "-" + std::to_string(n));
  }
  std::filesystem::rename(src, dest, ec);
  if (ec) {
    logger_.error("System", "User data " + why + "; could not keep it aside:", ec.message());
    return;
  }
  keptAside_ = dest;
  logger_.warning("System", "User data " + why + "; kept aside as", dest.filename().string());
}

void UserData::load() {
  // Settings, counters and the progress of every picture of every pack fit in a
  // fraction of this; a longer file is not one the game wrote, and is kept aside
  // unread like any other it cannot use.
  constexpr std::uint64_t kMaxFileBytes = 8u << 20;
  const auto path = file();
  engine::files::ReadFailure failure;
  const auto content = engine::files::readFile(path, kMaxFileBytes, &failure);
  if (!content && failure.kind == engine::files::ReadFailure::Kind::missing) {
    save();
    return;
  }
  if (!content) {
    if (failure.kind == engine::files::ReadFailure::Kind::tooLarge) keepAside("is too large (" + failure.text + ")");
    else keepAside(failure.text == std::strerror(EISDIR) ? "is a directory" : "cannot be read (" + failure.text + ")");
    return;
  }
  // Refused when nested beyond the bound the JSON helpers keep, like any corrupt text.
  const auto j = engine::parseJsonObject(*content);
  if (!j) {
    keepAside(content->empty() ? "is empty" : "does not decode");
    return;
  }
  fromJson(*j);
}

void UserData::fromJson(const json& j) {
  // levels: the stored list, with malformed entries dropped.
  if (const json* lv = member(j, "levels"); lv && lv->is_array()) {
    std::vector<LevelEntry> levels;
    for (const auto& e : *lv) {
      if (auto entry = levelFromJson(e)) levels.push_back(std::move(*entry));
    }
    if (!levels.empty() || lv->empty()) g_.levels = std::move(levels);
    else g_.levels = gameConfig_.levels;
  } else {
    g_.levels = gameConfig_.levels;
  }
  g_.rateApp = boolOr(j, "rateApp", false);
  {
    auto n = wholeNumber(member(j, "gameMode"));
    g_.gameMode = (n && isValidGameMode(*n)) ? static_cast<int>(*n)
                                             : (isValidGameMode(gameConfig_.gameMode) ? gameConfig_.gameMode : 6);
  }
  g_.difficulty = intOr(j, "difficulty", 1, 1, 3);
  g_.numberOfLaunches = counterOr(j, "numberOfLaunches", 1);
  g_.sessions = counterOr(j, "sessions", 1);
  g_.cumulativeSecondsPlayed = secondsOr(j, "cumulativeSecondsPlayed");
  g_.noRatingSecondsPlayed = secondsOr(j, "noRatingSecondsPlayed");
  g_.devDeviceType = textOr(j, "devDeviceType");
  g_.rewardSetting = member(j, "rewardSetting") ? trueUnlessFalse(j, "rewardSetting") : !gameConfig_.disableChildFeatures;
  g_.musicSetting = trueUnlessFalse(j, "musicSetting");
  g_.soundSetting = trueUnlessFalse(j, "soundSetting");
  if (auto id = textOr(j, "uuid"); id && !id->empty()) g_.UUID = *id;
  else g_.UUID = newUuid_();
  g_.didEnterGameScene = boolOr(j, "didEnterGameScene", false);
  g_.completionPercentages = progressOr(j, "completionPercentages");
  g_.highestPieces = progressOr(j, "highestPieces");

  g_.downloadedAppIDs.clear();
  if (const json* packs = member(j, "downloadedAppIDs"); packs && packs->is_array()) {
    for (const auto& p : *packs) {
      if (!p.is_object()) continue;
      auto id = textOr(p, "id");
      if (!id || !isSafePackageId(*id)) continue;
      InstalledPack pack;
      pack.id = *id;
      pack.levelCount = intOr(p, "levelCount", 0, 0, 100000);
      if (const json* lv = member(p, "levels"); lv && lv->is_array()) {
        std::vector<LevelEntry> levels;
        for (const auto& e : *lv) {
          if (auto entry = levelFromJson(e)) levels.push_back(std::move(*entry));
        }
        pack.levels = std::move(levels);
      }
      g_.downloadedAppIDs.push_back(std::move(pack));
    }
  }

  g_.abExperiments.clear();
  if (const json* ab = member(j, "abExperiments"); ab && ab->is_object()) {
    for (auto it = ab->begin(); it != ab->end(); ++it) {
      if (!isSafePackageId(it.key()) || !it->is_object()) continue;
      auto name = textOr(*it, "experimentName");
      auto fileName = textOr(*it, "filename");
      if (!name || !fileName || !isSafeFileName(*fileName)) continue;
      g_.abExperiments[it.key()] = AbExperiment{*name, *fileName};
    }
  }

  g_.cviSetting = boolOr(j, "cviSetting", false);
  g_.speedSetting = numberOr(j, "speedSetting", 0);
  g_.sizeSetting = numberOr(j, "sizeSetting", 0.4);
  g_.vibrateSetting = trueUnlessFalse(j, "vibrateSetting");
  g_.cardFlipDelaySetting = numberOr(j, "cardFlipDelaySetting", 2);
  g_.levelToggle = intOr(j, "levelToggle", 1);
  g_.audioLocale = textOr(j, "audioLocale");
  g_.puzzlesCompleted = counterOr(j, "puzzlesCompleted", 0);
  g_.userConsent = boolOr(j, "userConsent", false);
  g_.fillData = objectOr(j, "fillData");
  g_.drawData = objectOr(j, "drawData");
  g_.dinosCollected = objectOr(j, "dinosCollected");
  g_.cardsCollected = objectOr(j, "cardsCollected");
  g_.dinoTrophies = objectOr(j, "dinoTrophies");
  g_.dropTrophies = objectOr(j, "dropTrophies");
  g_.lastDino = intOr(j, "lastDino", 0);
  g_.lastDrop1 = intOr(j, "lastDrop1", 0);
  g_.lastDrop2 = intOr(j, "lastDrop2", 0);
  g_.playedLevels.assign(gameConfig_.levels.size(), 0);
}

json UserData::toJson() const {
  const std::int64_t elapsed = std::max<std::int64_t>(0, wallSeconds_() - g_.sessionTimeStamp);
  json j = json::object();
  j["levels"] = levelsToJson(g_.levels);
  j["rateApp"] = g_.rateApp;
  j["gameMode"] = g_.gameMode;
  j["difficulty"] = g_.difficulty;
  j["numberOfLaunches"] = g_.numberOfLaunches;
  j["sessions"] = g_.sessions;
  j["cumulativeSecondsPlayed"] = std::max<std::int64_t>(0, g_.cumulativeSecondsPlayed) + elapsed;
  j["noRatingSecondsPlayed"] = std::max<std::int64_t>(0, g_.noRatingSecondsPlayed) + elapsed;
  if (g_.devDeviceType) j["devDeviceType"] = *g_.devDeviceType;
  j["rewardSetting"] = g_.rewardSetting;
  j["musicSetting"] = g_.musicSetting;
  j["soundSetting"] = g_.soundSetting;
  j["uuid"] = g_.UUID;
  j["didEnterGameScene"] = g_.didEnterGameScene;
  j["completionPercentages"] = progressToJson(g_.completionPercentages);
  j["highestPieces"] = progressToJson(g_.highestPieces);
  json packs = json::array();
  for (const auto& p : g_.downloadedAppIDs) {
    json pj = {{"id", p.id}, {"levelCount", p.levelCount}};
    if (p.levels) pj["levels"] = levelsToJson(*p.levels);
    packs.push_back(std::move(pj));
  }
  j["downloadedAppIDs"] = std::move(packs);
  json ab = json::object();
  for (const auto& [id, e] : g_.abExperiments) ab[id] = {{"experimentName", e.experimentName}, {"filename", e.filename}};
  j["abExperiments"] = std::move(ab);
  j["cviSetting"] = g_.cviSetting;
  j["speedSetting"] = g_.speedSetting;
  j["sizeSetting"] = g_.sizeSetting;
  j["vibrateSetting"] = g_.vibrateSetting;
  j["cardFlipDelaySetting"] = g_.cardFlipDelaySetting;
  j["levelToggle"] = g_.levelToggle;
  if (g_.audioLocale) j["audioLocale"] = *g_.audioLocale;
  j["puzzlesCompleted"] = g_.puzzlesCompleted;
  j["userConsent"] = g_.userConsent;
  j["fillData"] = g_.fillData;
  j["drawData"] = g_.drawData;
  j["dinosCollected"] = g_.dinosCollected;
  j["cardsCollected"] = g_.cardsCollected;
  j["dinoTrophies"] = g_.dinoTrophies;
  j["dropTrophies"] = g_.dropTrophies;
  j["lastDino"] = g_.lastDino;
  j["lastDrop1"] = g_.lastDrop1;
  j["lastDrop2"] = g_.lastDrop2;
  j["playedLevels"] = g_.playedLevels;
  return j;
}

void logFailedWrites(engine::files::FileWriter& writer, Logger& logger) {
  for (const auto& f : writer.takeFailures())
    logger.error("System", "Saving " + f.path.filename().string() + " failed:", f.error);
}

bool UserData::save() {
  logger_.dump("System", "Saving userdata");
  // Text that is not valid UTF-8 is replaced rather than thrown on: a save always writes.
  const std::string text = toJson().dump(-1, ' ', false, json::error_handler_t::replace);
  engine::files::makeDirectories(dir_);
  if (writer_) {
    // Behind the event thread; the newest content is the one that reaches the disk.
    logFailedWrites(*writer_, logger_);
    writer_->write(file(), text);
    return true;
  }
  // Through a temporary file and a rename: a failed write leaves the old file.
  const auto result = engine::files::writeFileAtomic(file(), text);
  if (!result) {
    logger_.error("System", "Saving userdata failed:", result.error);
    return false;
  }
  return true;
}

bool UserData::reset() {
  std::error_code ec;
  if (std::filesystem::remove(file(), ec) && !ec) {
    logger_.warning("Misc", "User data reset");
    return true;
  }
  return false;
}

}  // namespace game
