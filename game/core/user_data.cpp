/*
 * Moves the player's settings, counters and progress between memory and a JSON file, driven by one
 * table of fields. Each table entry bundles a key with its default, its check on reading, its form
 * on writing and a comparison, so defaults, loading and saving are plain walks over the same
 * table. init() applies the defaults and then loads; a missing file is created from those
 * defaults, and an unusable one is renamed aside while the defaults stay in memory. Saving builds
 * the whole document anew and either queues it on a writer or writes it directly.
 */
#include "game/core/user_data.hpp"

#include <uuid/uuid.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

using nlohmann::json;

// The pointer refers into `j` and is valid only while `j` is alive and unchanged. A missing key
// gives nullptr, which wholeNumber and the field readers accept as "not stored".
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
    // Below 9e15 a double still holds every whole number exactly, so the cast loses nothing: 3.0
    // gives 3, while 3.5 gives no number.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  return std::nullopt;
}

// A value outside [lo, hi] gives `def` and is not clamped. With limits inside the int range, the
// test also makes the narrowing cast lossless.
int intOr(const json& j, const char* key, int def, long long lo = INT32_MIN, long long hi = INT32_MAX) {
  auto n = wholeNumber(member(j, key));
  if (!n || *n < lo || *n > hi) return def;
  return static_cast<int>(*n);
}

std::optional<std::string> textOr(const json& j, const char* key) {
  const json* v = member(j, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

// At most nine digits pass, so the largest accepted key, "999999999", still fits a 32-bit int.
bool isDigits(const std::string& s) {
  return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Unset optional members leave their keys out, and levelFromJson reads a missing key back as
// unset, so the two functions mirror each other.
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

// A bad id or an unsafe image name rejects the whole entry, whereas an image that is not text
// merely counts as absent. The callers here drop a rejected entry and go on with the rest of the
// list.
std::optional<LevelEntry> levelFromJson(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto id = wholeNumber(member(j, "id"));
  if (!id || *id < 1 || *id > 100000) return std::nullopt;
  LevelEntry e;
  e.id = static_cast<int>(*id);
  // A missing or empty text keeps the value LevelEntry starts with.
  if (auto w = textOr(j, "winParticle"); w && !w->empty()) e.winParticle = *w;
  if (auto img = textOr(j, "image")) {
    if (!UserData::isSafeFileName(*img)) return std::nullopt;
    e.image = *img;
  }
  if (auto s = textOr(j, "levelSelectedScene")) e.levelSelectedScene = *s;
  return e;
}

// ------------------------------------------------------------------ the fields

namespace {

// A function and not a plain value, because the table is built once while some defaults depend on
// the game configuration or need a new id at each call.
template <class T>
using ValueOf = std::function<T(const FieldContext&)>;

// A field's type: the check a stored value must pass (nullopt: it fails) and the
// value it is stored as (nullopt: the key is left out).
template <class T>
struct Codec {
  std::function<std::optional<T>(const json&)> read;
  // Serves types that json can hold directly, such as bool, int and std::string. Types with their
  // own layout, or whose stored value differs from the one in memory, replace it.
  std::function<std::optional<json>(const T&, const FieldContext&)> write = [](const T& v, const FieldContext&) {
    return std::optional<json>(json(v));
  };
};

template <class T>
ValueOf<T> always(T v) {
  return [v](const FieldContext&) { return v; };
}

// A field of the table. `fallback` (the default when not given) is what a missing
// key or a value failing the check gives.
template <class T>
PersistedField field(const char* key, T PersistedData::*place, std::type_identity_t<Codec<T>> codec,
                     std::type_identity_t<ValueOf<T>> byDefault, json example,
                     std::type_identity_t<ValueOf<T>> fallback = nullptr) {
  // Most fields use one value for both cases. numberOfLaunches does not: a fresh start gives 0,
  // but a file lacking the key gives 1.
  if (!fallback) fallback = byDefault;
  PersistedField f;
  f.key = key;
  f.setDefault = [place, byDefault](PersistedData& g, const FieldContext& c) { g.*place = byDefault(c); };
  // Reading always assigns the member, so nothing set earlier survives it. A null `stored` means
  // the key is missing and goes straight to the fallback without calling the check.
  f.read = [place, check = std::move(codec.read), fallback](PersistedData& g, const json* stored,
                                                            const FieldContext& c) {
    std::optional<T> v = stored ? check(*stored) : std::nullopt;
    g.*place = v ? std::move(*v) : fallback(c);
  };
  f.write = [place, store = std::move(codec.write)](const PersistedData& g, const FieldContext& c) {
    return store(g.*place, c);
  };
  f.same = [place](const PersistedData& a, const PersistedData& b) { return a.*place == b.*place; };
  f.example = std::move(example);
  return f;
}

// --- the types ---

Codec<bool> flag() {
  // Only a JSON boolean passes; 1 or "true" counts as a failed check and takes the field's
  // fallback.
  return {[](const json& v) { return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt; }};
}

// A switch that only a stored false turns off.
Codec<bool> onUnlessFalse() {
  // This check never fails, so the field's fallback applies only to a missing key. For
  // rewardSetting, a stored 0 gives true, while a missing key gives what the game configuration
  // says.
  return {[](const json& v) { return std::optional<bool>(!(v.is_boolean() && !v.get<bool>())); }};
}

// A whole number within [lo, hi].
Codec<int> whole(long long lo = INT32_MIN, long long hi = INT32_MAX) {
  // Out of range means refused, not clamped: a stored difficulty of 4 becomes the default 1, not
  // 3.
  return {[lo, hi](const json& v) -> std::optional<int> {
    auto n = wholeNumber(&v);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return static_cast<int>(*n);
  }};
}

// A stored count that is not one of the offered sizes, such as 20, falls back to the configured
// game mode.
Codec<int> pieceCount() {
  return {[](const json& v) -> std::optional<int> {
    auto n = wholeNumber(&v);
    if (!n || !UserData::isValidGameMode(*n)) return std::nullopt;
    return static_cast<int>(*n);
  }};
}

// Counters and play-time sums only ever grow: a stored value beyond these is
// taken as the limit itself, so that adding to it never overflows.
constexpr long long kCounterMax = 1'000'000'000;
constexpr std::int64_t kSecondsMax = 1'000'000'000'000;  // some 30,000 years

// A non-negative whole number, clamped to `max`.
std::optional<long long> clampedCount(const json& v, long long max) {
  if (!v.is_number()) return std::nullopt;
  // A negative count is refused and not raised to 0, so the field's fallback decides. With a limit
  // of 1,000,000,000, a stored 2,000,000,000 becomes the limit.
  if (auto n = wholeNumber(&v)) return *n < 0 ? std::nullopt : std::optional<long long>(std::min(*n, max));
  // Beyond what a whole number of 64 bits holds: a huge count is still a count.
  if (v.is_number_unsigned()) return max;
  // Reached by floats such as 12.7, which counts as 12. The limit is applied while the value is
  // still a double, because casting something like 1e300 to an integer would be undefined.
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  // A count stored with a fraction counts its whole part; only a count too large
  // to hold is taken as the limit.
  return static_cast<long long>(std::min(std::floor(d), static_cast<double>(max)));
}

// The limit lies below the largest 32-bit int, 2,147,483,647, so the cast is lossless and more
// than a billion increments still fit.
Codec<int> counter() {
  return {[](const json& v) -> std::optional<int> {
    auto n = clampedCount(v, kCounterMax);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
  }};
}

// Whole seconds: what was loaded plus the run so far, never below zero.
Codec<std::int64_t> playTime() {
  return {[](const json& v) -> std::optional<std::int64_t> { return clampedCount(v, kSecondsMax); },
          [](const std::int64_t& loaded, const FieldContext& c) {
            // The sum goes only into the JSON; the member keeps the loaded value. Saving
            // repeatedly in one run therefore does not count time twice: with 100 loaded, saves
            // after 40 and 90 seconds store 140 and 190. Adding the run's seconds to the member as
            // well would break this.
            return std::optional<json>(std::max<std::int64_t>(0, loaded) + c.secondsSinceStart);
          }};
}

Codec<double> number() {
  return {[](const json& v) -> std::optional<double> {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }};
}

// Text that may be unset; an unset one is not stored.
Codec<std::optional<std::string>> optionalText() {
  // The outer optional tells whether the check passed, the inner one whether a text is set. Stored
  // text fills both; anything else empties the outer one and leads to the fallback.
  return {[](const json& v) -> std::optional<std::optional<std::string>> {
            if (!v.is_string()) return std::nullopt;
            return std::optional<std::string>(v.get<std::string>());
          },
          [](const std::optional<std::string>& t, const FieldContext&) {
            return t ? std::optional<json>(*t) : std::nullopt;
          }};
}

// An empty text is refused like a missing one. For the uuid field this means a new id is generated
// during loading.
Codec<std::string> identifier() {
  return {[](const json& v) -> std::optional<std::string> {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
    return v.get<std::string>();
  }};
}

// Only the outer shape is checked. The contents are kept as they are and written back unchanged,
// so code that reads these records must check the values itself.
Codec<json> record() {
  return {[](const json& v) { return v.is_object() ? std::optional<json>(v) : std::nullopt; }};
}

// Malformed entries are dropped; a list with none left that was not empty falls back.
Codec<std::vector<LevelEntry>> levelList() {
  return {
      [](const json& v) -> std::optional<std::vector<LevelEntry>> {
        if (!v.is_array()) return std::nullopt;
        std::vector<LevelEntry> levels;
        for (const auto& e : v)
          if (auto entry = levelFromJson(e)) levels.push_back(std::move(*entry));
        // A stored [] stays an empty list, but [{"id":0}] loses its only entry and gives the
        // configured levels instead.
        if (levels.empty() && !v.empty()) return std::nullopt;
        return levels;
      },
      [](const std::vector<LevelEntry>& list, const FieldContext&) { return std::optional<json>(levelsToJson(list)); }};
}

// Pack id -> level id -> decimal text. Entries with unsafe ids or non-numeric values are dropped.
Codec<ProgressMap> progress() {
  return {[](const json& v) -> std::optional<ProgressMap> {
            if (!v.is_object()) return std::nullopt;
            ProgressMap out;
            for (auto pack = v.begin(); pack != v.end(); ++pack) {
              if (!UserData::isSafePackageId(pack.key()) || !pack->is_object()) continue;
              // Creates the pack's entry before its levels are examined, so a pack with no usable
              // level stays in the map with an empty inner map.
              auto& levels = out[pack.key()];
              for (auto lvl = pack->begin(); lvl != pack->end(); ++lvl) {
                if (!isDigits(lvl.key())) continue;
                if (lvl->is_string()) {
                  levels[lvl.key()] = lvl->get<std::string>();
                } else if (auto n = wholeNumber(&*lvl)) {
                  // Older or foreign number values are turned into the text form the map uses: 40
                  // and 40.0 both become "40", while 40.5 is skipped.
                  levels[lvl.key()] = std::to_string(*n);
                }
              }
            }
            return out;
          },
          [](const ProgressMap& m, const FieldContext&) {
            // Starting from an object makes an empty map come out as {}; a default-constructed
            // json would be null.
            json out = json::object();
            for (const auto& [pack, levels] : m) {
              json l = json::object();
              for (const auto& [id, value] : levels) l[id] = value;
              out[pack] = std::move(l);
            }
            return std::optional<json>(std::move(out));
          }};
}

// Entries without a safe pack id are dropped.
Codec<std::vector<InstalledPack>> installedPacks() {
  return {[](const json& v) -> std::optional<std::vector<InstalledPack>> {
            if (!v.is_array()) return std::nullopt;
            std::vector<InstalledPack> out;
            for (const auto& p : v) {
              if (!p.is_object()) continue;
              auto id = textOr(p, "id");
              if (!id || !UserData::isSafePackageId(*id)) continue;
              InstalledPack pack;
              pack.id = *id;
              // A missing or unusable count becomes 0 and does not cost the pack its place in the
              // list.
              pack.levelCount = intOr(p, "levelCount", 0, 0, 100000);
              // Absent levels stay unset, but a stored array always sets them, even when every
              // entry in it is dropped. Writing keeps the distinction by leaving out the key only
              // for an unset list.
              if (const json* lv = member(p, "levels"); lv && lv->is_array()) {
                std::vector<LevelEntry> levels;
                for (const auto& e : *lv)
                  if (auto entry = levelFromJson(e)) levels.push_back(std::move(*entry));
                pack.levels = std::move(levels);
              }
              out.push_back(std::move(pack));
            }
            return out;
          },
          [](const std::vector<InstalledPack>& list, const FieldContext&) {
            json packs = json::array();
            for (const auto& p : list) {
              json pj = {{"id", p.id}, {"levelCount", p.levelCount}};
              if (p.levels) pj["levels"] = levelsToJson(*p.levels);
              packs.push_back(std::move(pj));
            }
            return std::optional<json>(std::move(packs));
          }};
}

// Entries without a safe pack id or a safe file name are dropped.
Codec<std::map<std::string, AbExperiment>> experiments() {
  return {[](const json& v) -> std::optional<std::map<std::string, AbExperiment>> {
            if (!v.is_object()) return std::nullopt;
            std::map<std::string, AbExperiment> out;
            for (auto it = v.begin(); it != v.end(); ++it) {
              if (!UserData::isSafePackageId(it.key()) || !it->is_object()) continue;
              auto name = textOr(*it, "experimentName");
              auto fileName = textOr(*it, "filename");
              // Both texts must be present and the file name must pass the check; the experiment
              // name itself may be empty.
              if (!name || !fileName || !UserData::isSafeFileName(*fileName)) continue;
              out[it.key()] = AbExperiment{*name, *fileName};
            }
            return out;
          },
          [](const std::map<std::string, AbExperiment>& m, const FieldContext&) {
            json ab = json::object();
            for (const auto& [id, e] : m) ab[id] = {{"experimentName", e.experimentName}, {"filename", e.filename}};
            return std::optional<json>(std::move(ab));
          }};
}

// Whatever the file holds, one 0 per level of the game configuration.
Codec<std::vector<int>> zerosPerLevel() {
  // The check refuses everything on purpose: each read then goes to the fallback, noLevelPlayed,
  // which sizes the list from the current configuration. The list is still written on saving,
  // since only reading is replaced.
  return {[](const json&) -> std::optional<std::vector<int>> { return std::nullopt; }};
}

// --- the defaults that depend on the game configuration ---

std::vector<LevelEntry> configLevels(const FieldContext& c) { return c.gameConfig.levels; }
// The configured value is checked too, so an unsupported count there gives 6 and cannot enter the
// data as a default.
int configGameMode(const FieldContext& c) {
  return UserData::isValidGameMode(c.gameConfig.gameMode) ? c.gameConfig.gameMode : 6;
}
bool rewardByDefault(const FieldContext& c) { return !c.gameConfig.disableChildFeatures; }
// Runs once when defaults are set and again if loading finds no usable id. An id generated for the
// defaults is replaced when the file holds a valid one.
std::string freshUuid(const FieldContext& c) { return c.newUuid(); }
std::vector<int> noLevelPlayed(const FieldContext& c) { return std::vector<int>(c.gameConfig.levels.size(), 0); }

// Each row ties a key to a member, a codec and a default. Renaming a key makes existing files look
// as if the value were missing, so the player gets the fallback and the next save drops the old
// key.
std::vector<PersistedField> makeFields() {
  using G = PersistedData;
  const auto noRecord = always(json::object());
  std::vector<PersistedField> f = {
      field("levels", &G::levels, levelList(), configLevels,
            json::parse(R"([{"id":1,"winParticle":"fireworks"},{"id":2,"winParticle":"random","image":"1700.jpg"}])")),
      field("rateApp", &G::rateApp, flag(), always(false), true),
      field("gameMode", &G::gameMode, pieceCount(), configGameMode, 56),
      field("difficulty", &G::difficulty, whole(1, 3), always(1), 3),
      // A file from before the counter was kept has seen at least this launch.
      field("numberOfLaunches", &G::numberOfLaunches, counter(), always(0), 4, always(1)),
      field("sessions", &G::sessions, counter(), always(1), 5),
      field("cumulativeSecondsPlayed", &G::cumulativeSecondsPlayed, playTime(), always<std::int64_t>(0), 100),
      field("noRatingSecondsPlayed", &G::noRatingSecondsPlayed, playTime(), always<std::int64_t>(0), 40),
      field("devDeviceType", &G::devDeviceType, optionalText(), always<std::optional<std::string>>(std::nullopt),
            "debug"),
      field("rewardSetting", &G::rewardSetting, onUnlessFalse(), rewardByDefault, false),
      field("musicSetting", &G::musicSetting, onUnlessFalse(), always(true), false),
      field("soundSetting", &G::soundSetting, onUnlessFalse(), always(true), false),
      field("uuid", &G::UUID, identifier(), freshUuid, "6f1c2a9e-3b7d-4e0a-9c55-2d8e1f4b7a60"),
      field("didEnterGameScene", &G::didEnterGameScene, flag(), always(false), true),
      field("completionPercentages", &G::completionPercentages, progress(), always(ProgressMap{}),
            json::parse(R"({"pack.a":{"3":"40","4":"100"}})")),
      field("highestPieces", &G::highestPieces, progress(), always(ProgressMap{}),
            json::parse(R"({"userPuzzles":{"1":"72"}})")),
      field("downloadedAppIDs", &G::downloadedAppIDs, installedPacks(), always(std::vector<InstalledPack>{}),
            json::parse(R"([{"id":"se.velmora.puzzle.stompadon.free","levelCount":24},
                            {"id":"pack.old","levelCount":2,"levels":[{"id":1,"winParticle":"random"}]}])")),
      field("abExperiments", &G::abExperiments, experiments(), always(std::map<std::string, AbExperiment>{}),
            json::parse(R"({"pack.a":{"experimentName":"exp1","filename":"icon_b.png"}})")),
      // Kept for the other kinds of app that share the file; no screen here uses them.
      field("cviSetting", &G::cviSetting, flag(), always(false), true),
      field("speedSetting", &G::speedSetting, number(), always(0.0), 1.5),
      field("sizeSetting", &G::sizeSetting, number(), always(0.4), 0.7),
      field("vibrateSetting", &G::vibrateSetting, onUnlessFalse(), always(true), false),
      field("cardFlipDelaySetting", &G::cardFlipDelaySetting, number(), always(2.0), 3.5),
      field("levelToggle", &G::levelToggle, whole(), always(1), 2),
      field("audioLocale", &G::audioLocale, optionalText(), always<std::optional<std::string>>(std::nullopt), "de"),
      field("puzzlesCompleted", &G::puzzlesCompleted, counter(), always(0), 12),
      field("userConsent", &G::userConsent, flag(), always(false), true),
      field("fillData", &G::fillData, record(), noRecord, json::parse(R"({"1":[1,2]})")),
      field("drawData", &G::drawData, record(), noRecord, json::parse(R"({"a":"b"})")),
      field("dinosCollected", &G::dinosCollected, record(), noRecord, json::parse(R"({"t-rex":true})")),
      field("cardsCollected", &G::cardsCollected, record(), noRecord, json::parse(R"({"7":3})")),
      field("dinoTrophies", &G::dinoTrophies, record(), noRecord, json::parse(R"({"gold":1})")),
      field("dropTrophies", &G::dropTrophies, record(), noRecord, json::parse(R"({"x":{"y":2}})")),
      field("lastDino", &G::lastDino, whole(), always(0), 3),
      field("lastDrop1", &G::lastDrop1, whole(), always(0), 4),
      field("lastDrop2", &G::lastDrop2, whole(), always(0), 5),
      field("playedLevels", &G::playedLevels, zerosPerLevel(), noLevelPlayed, json::array({1, 0, 1})),
  };
  // Relies on playedLevels being the last row; a row added after it would receive the mark
  // instead.
  f.back().rebuiltOnLoad = true;
  return f;
}

}  // namespace

// Built on the first call and shared from then on, so the returned reference stays valid for the
// rest of the run.
const std::vector<PersistedField>& UserData::fields() {
  static const std::vector<PersistedField> table = makeFields();
  return table;
}

// Touches no file and sets no player data; init() does both. The id generator starts as
// randomUuid.
UserData::UserData(PersistedData& data, const AppConfig& config, Logger& logger, std::filesystem::path documentsDir,
                   const GameConfigRecord& gameConfig, std::function<std::int64_t()> wallSeconds)
    : g_(data),
      config_(config),
      logger_(logger),
      dir_(std::move(documentsDir)),
      gameConfig_(gameConfig),
      wallSeconds_(std::move(wallSeconds)),
      newUuid_(&UserData::randomUuid) {}

std::string UserData::randomUuid() {
  uuid_t id;
  uuid_generate_random(id);
  // The text form of a UUID has 36 characters, and uuid_unparse_lower adds a terminating zero.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

// Takes long long so that a stored number is compared before it is narrowed; a huge value cannot
// wrap round into a valid count.
bool UserData::isValidGameMode(long long n) {
  static constexpr int kCounts[] = {6, 9, 12, 16, 30, 56, 72};
  return std::find(std::begin(kCounts), std::end(kCounts), n) != std::end(kCounts);
}

// The narrow character set keeps separators out, and the tests for a leading dot and for ".." rule
// out hidden names and parent references. "pack.a" passes; ".a", "a..b" and "a/b" do not.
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
    // Without the cast, a byte of a UTF-8 letter could be negative as plain char and pass for a
    // control character: 0xC3 would compare as -61. Spaces and non-ASCII names are allowed.
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

void UserData::setDefaults() {
  const FieldContext c = context();
  for (const auto& f : fields()) f.setDefault(g_, c);
}

// The defaults must come first, because load() returns early for a missing or unusable file and
// leaves the members as they are.
void UserData::init() {
  setDefaults();
  load();
}

void UserData::keepAside(const std::string& why) {
  const auto src = file();
  std::error_code ec;
  std::filesystem::path dest = dir_ / ("data.json.bad-" + std::to_string(wallSeconds_()));
  // Two files set aside within the same second would share a name, so a counter is appended: if
  // "data.json.bad-50" exists, "data.json.bad-50-1" is tried next.
  for (int n = 1; std::filesystem::exists(dest, ec) && n < 1000; ++n) {
    dest = dir_ / ("data.json.bad-" + std::to_string(wallSeconds_()) + "-" + std::to_string(n));
  }
  std::filesystem::rename(src, dest, ec);
  if (ec) {
    logger_.error("System", "User data " + why + "; could not keep it aside:", ec.message());
    return;
  }
  // Set only after the rename has succeeded; on failure the file stays where it was and the error
  // is logged.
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
    // Writes the defaults at once, so that the id just generated is found again at the next start.
    save();
    return;
  }
  if (!content) {
    // A directory is recognised by comparing the failure text with the system's message for
    // EISDIR. The comparison only affects the wording; both cases are kept aside.
    if (failure.kind == engine::files::ReadFailure::Kind::tooLarge) keepAside("is too large (" + failure.text + ")");
    else keepAside(failure.text == std::strerror(EISDIR) ? "is a directory" : "cannot be read (" + failure.text + ")");
    // No save happens here: the defaults live in memory until something else calls save().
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

// Every field is assigned, whether or not its key is present. Keys the table does not know are
// ignored, and since toJson starts from an empty object, they vanish at the next save.
void UserData::fromJson(const json& j) {
  const FieldContext c = context();
  for (const auto& f : fields()) f.read(g_, member(j, f.key), c);
}

json UserData::toJson() const {
  // If the clock has been set back since the session began, the difference is negative and counts
  // as 0, so stored play time never shrinks: a start at 1000 and a clock now at 940 add nothing.
  const FieldContext c = context(std::max<std::int64_t>(0, wallSeconds_() - config_.sessionTimeStamp));
  json j = json::object();
  for (const auto& f : fields())
    if (auto v = f.write(g_, c)) j[f.key] = std::move(*v);
  return j;
}

void logFailedWrites(engine::files::FileWriter& writer, Logger& logger) {
  for (const auto& f : writer.takeFailures())
    logger.error("System", "Saving " + f.path.filename().string() + " failed:", f.error);
}

// With a writer, true means the text was handed over, not that it is on disk. Without one, the
// result tells whether the write itself succeeded.
bool UserData::save() {
  logger_.dump("System", "Saving userdata");
  // Text that is not valid UTF-8 is replaced rather than thrown on: a save always writes.
  const std::string text = toJson().dump(-1, ' ', false, json::error_handler_t::replace);
  // Must precede both ways of writing, since the directory may not exist at the first start.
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

// Deletes only the file. The data in memory stays, so a later save() writes it out again. False
// covers both a failed removal and a file that was not there.
bool UserData::reset() {
  std::error_code ec;
  if (std::filesystem::remove(file(), ec) && !ec) {
    logger_.warning("Misc", "User data reset");
    return true;
  }
  return false;
}

}  // namespace game
