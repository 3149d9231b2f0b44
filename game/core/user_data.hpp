#pragma once
// The player's state across runs: "data.json" in the documents directory, one JSON
// object of the PersistedData fields. init() sets every default and then
// overlays the file; save() rewrites the whole file from the fields through a
// temporary file and a rename. A file that exists but cannot be read or decoded is
// kept aside as "data.json.bad-<seconds>"; every value read is type-checked and
// falls back to its default.
//
// The persisted fields are one table (UserData::fields()): each field's key, its
// place in PersistedData, its type check, default and fallback. Defaults, load and
// save all walk it, so a field added there is read, written and tested alike.
//
//   UserData user(data, config, logger, documentsDir, gameConfig, wallSeconds);
//   user.init();   // defaults, then the file (written at once when missing)
//   data.gameMode = 30;
//   user.save();
//
// Event thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/file_writer.hpp"
#include "game/core/app_config.hpp"
#include "game/core/config.hpp"
#include "game/core/persisted_data.hpp"

namespace game {

class Logger;

// What a persisted field's default and stored form depend on.
struct FieldContext {
  const GameConfigRecord& gameConfig;
  const std::function<std::string()>& newUuid;
  std::int64_t secondsSinceStart = 0;  // what a save adds to the play-time sums
};

// One persisted field of data.json.
struct PersistedField {
  const char* key;  // its key in data.json
  // Puts the field's default in place, as a new file holds it.
  std::function<void(PersistedData&, const FieldContext&)> setDefault;
  // Sets the field from its stored value (null: the key is missing). A missing key,
  // or a value that fails the field's type check, gives the field's fallback.
  std::function<void(PersistedData&, const nlohmann::json* stored, const FieldContext&)> read;
  // The value to store; nothing when the field is unset (its key is left out).
  std::function<std::optional<nlohmann::json>(const PersistedData&, const FieldContext&)> write;
  // Whether two records hold the same value in the field.
  std::function<bool(const PersistedData&, const PersistedData&)> same;
  // A stored value, other than the default, that the type check keeps: the file
  // format by example.
  nlohmann::json example;
  // Rebuilt at every load whatever the file holds: written, never read back.
  bool rebuiltOnLoad = false;
};

// Logs the writes that failed behind the event thread since the last call (each
// as an error naming its file).
void logFailedWrites(engine::files::FileWriter& writer, Logger& logger);

class UserData {
 public:
  static constexpr const char* kFileName = "data.json";

  // The play-time sums count the run from config.sessionTimeStamp.
  UserData(PersistedData& data, const AppConfig& config, Logger& logger, std::filesystem::path documentsDir,
           const GameConfigRecord& gameConfig, std::function<std::int64_t()> wallSeconds);

  // Replaces the UUID generator (libuuid's random generator by default).
  void setUuidGenerator(std::function<std::string()> gen) { newUuid_ = std::move(gen); }

  void init();
  void load();
  // Without a writer: false (and logged) when the file could not be written; the
  // fields keep their values. With one (setWriter), the file is handed over to be
  // written behind and save() answers true; a failure is logged when it is known.
  bool save();
  // Saves go through `writer` (not owned; it must outlive this object).
  void setWriter(engine::files::FileWriter* writer) { writer_ = writer; }
  bool reset();

  std::filesystem::path file() const { return dir_ / kFileName; }
  // Where the last unreadable file was kept aside (empty when none was).
  const std::filesystem::path& keptAside() const { return keptAside_; }

  // The object save() would write now.
  nlohmann::json toJson() const;
  // Overlays a decoded object onto the fields (with defaults for missing or wrong keys).
  void fromJson(const nlohmann::json& j);
  void setDefaults();

  // The persisted fields, in the order they are read.
  static const std::vector<PersistedField>& fields();

  static std::string randomUuid();
  static bool isValidGameMode(long long n);
  // A package id from outside data: [A-Za-z0-9._-]+, no leading dot, no "..".
  static bool isSafePackageId(const std::string& id);
  // A plain file name: no separator, no "..", no leading dot, no control characters.
  static bool isSafeFileName(const std::string& name);

 private:
  void keepAside(const std::string& why);
  FieldContext context(std::int64_t secondsSinceStart = 0) const { return {gameConfig_, newUuid_, secondsSinceStart}; }

  PersistedData& g_;
  const AppConfig& config_;
  Logger& logger_;
  std::filesystem::path dir_;
  const GameConfigRecord& gameConfig_;
  std::function<std::int64_t()> wallSeconds_;
  std::function<std::string()> newUuid_;
  std::filesystem::path keptAside_;
  engine::files::FileWriter* writer_ = nullptr;
};

nlohmann::json levelToJson(const LevelEntry& e);
// nullopt when the entry is not an object with a whole id of at least 1 and safe names.
std::optional<LevelEntry> levelFromJson(const nlohmann::json& j);

}  // namespace game
