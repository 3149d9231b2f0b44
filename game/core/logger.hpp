#pragma once
// Tagged, levelled logging. A line is printed when its level is at most the level
// in force for its tag (the tag's own level, else the global one, LOG at start).
//
//   logger.log("Ads", "loaded", 3, true);   // LOG  : [Ads] loaded 3 true [game/x.cpp:f:12]
//   logger.error("just a message");          // !ERR : [_global] just a message [...]
//
// The caller suffix comes from std::source_location; paths are relative to the
// source tree, never the build machine's. Outside the simulator every printed
// line (without its suffix) also goes to the device log, newest first, bounded in size.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

enum class LogLevel { Error = 0, Warning = 1, Log = 2, Debug = 3, Dump = 4 };

// One value of a log call. An absent value (nullptr, std::nullopt, JSON null) ends the list.
class LogValue {
 public:
  enum class Kind { Absent, Text, Number, Boolean, Record };

  LogValue(std::nullptr_t) {}
  LogValue(std::nullopt_t) {}
  LogValue(const char* s) : kind_(s ? Kind::Text : Kind::Absent), text_(s ? s : "") {}
  LogValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  LogValue(std::string_view s) : kind_(Kind::Text), text_(s) {}
  LogValue(bool b) : kind_(Kind::Boolean), text_(b ? "true" : "false") {}
  template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
  LogValue(T n) : kind_(Kind::Number), text_(numberText(static_cast<double>(n))) {}
  LogValue(const nlohmann::json& j);
  template <class T>
  LogValue(const std::optional<T>& o) : LogValue(o ? LogValue(*o) : LogValue(nullptr)) {}

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  const nlohmann::json* record() const { return record_; }

  static std::string numberText(double n);

 private:
  Kind kind_ = Kind::Absent;
  std::string text_;
  const nlohmann::json* record_ = nullptr;  // valid for the duration of the call
};

// The tag of a call, carrying where the call was made. nullptr stands for "no tag".
struct LogTag {
  LogTag(const char* t, std::source_location l = std::source_location::current())
      : text(t ? t : ""), absent(t == nullptr), loc(l) {}
  LogTag(const std::string& t, std::source_location l = std::source_location::current()) : text(t), loc(l) {}
  LogTag(std::string_view t, std::source_location l = std::source_location::current()) : text(t), loc(l) {}
  LogTag(std::nullptr_t, std::source_location l = std::source_location::current()) : absent(true), loc(l) {}
  std::string text;
  bool absent = false;
  std::source_location loc;
};

class Logger {
 public:
  static constexpr const char* kDeviceLogHeader = "Begin device log (not in simulator)";
  static constexpr std::size_t kDefaultDeviceLogLimit = 256 * 1024;  // bytes

  Logger();

  // Console output (stdout by default); tests capture it.
  void setConsole(std::function<void(const std::string&)> sink) { console_ = std::move(sink); }
  // The simulator keeps no device log. Safe to change at any time.
  void setSimulator(bool simulator) { simulator_ = simulator; }
  // Debug mode shortens the caller path; unset means "not a debug device".
  void setDebugDeviceQuery(std::function<bool()> q) { isDebugDevice_ = std::move(q); }
  // Bound of the device log in bytes; the oldest lines go first.
  void setDeviceLogLimit(std::size_t bytes);

  template <class... V>
  void error(LogTag tag, const V&... values) {
    write(LogLevel::Error, tag, {LogValue(values)...});
  }
  template <class... V>
  void warning(LogTag tag, const V&... values) {
    write(LogLevel::Warning, tag, {LogValue(values)...});
  }
  template <class... V>
  void log(LogTag tag, const V&... values) {
    write(LogLevel::Log, tag, {LogValue(values)...});
  }
  template <class... V>
  void debug(LogTag tag, const V&... values) {
    write(LogLevel::Debug, tag, {LogValue(values)...});
  }
  template <class... V>
  void dump(LogTag tag, const V&... values) {
    write(LogLevel::Dump, tag, {LogValue(values)...});
  }

  // The variant: none (global level), a tag, or the force-global flag (true drops
  // every tag's own level). Throws std::invalid_argument("Invalid log level").
  using LevelTarget = std::variant<std::monostate, std::string, bool>;
  void setLogLevel(int level, LevelTarget variant = {});
  void setLogLevel(LogLevel level, LevelTarget variant = {}) {
    setLogLevel(static_cast<int>(level), std::move(variant));
  }
  void printLogLevels();

  LogLevel globalLevel() const { return global_; }
  std::optional<LogLevel> tagLevel(const std::string& tag) const;
  bool wouldPrint(LogLevel level, const std::string& tag) const;

  // The device log, newest line first, ending with the opening line.
  std::string getLogString() const;
  // The last printed line, caller suffix included.
  const std::string& LASTLOG() const { return lastLog_; }

  static const char* prefix(LogLevel level);
  static const char* levelText(LogLevel level);
  // "[path:function:line]" for a call site.
  std::string callerSuffix(const std::source_location& loc) const;
  // The source path relative to the source tree (no build-machine directories).
  static std::string relativeSource(std::string_view file);
  // Shortening used in debug mode: the part after a "builds" folder and the folder
  // below it, else after a folder named after the platform; else the path as it is.
  static std::string shortenPath(const std::string& path, const std::string& platformFolder);
  void setPlatformFolder(std::string name) { platformFolder_ = std::move(name); }

  // Record dump, as used for record values.
  static std::string dumpRecord(const nlohmann::json& record, const std::string& indent, int depth = 0);
  static std::string identity(const nlohmann::json& record);

 private:
  void write(LogLevel level, const LogTag& tag, std::vector<LogValue> values);
  void toConsole(const std::string& s);

  LogLevel global_ = LogLevel::Log;
  std::map<std::string, LogLevel> tagLevels_;
  std::vector<std::string> tagOrder_;
  std::string lastLog_;
  std::deque<std::string> deviceLog_;  // newest at front
  std::size_t deviceLogBytes_ = 0;
  std::size_t deviceLogLimit_ = kDefaultDeviceLogLimit;
  bool simulator_ = false;
  std::function<bool()> isDebugDevice_;
  std::function<void(const std::string&)> console_;
  std::string platformFolder_ = "android";
};

}  // namespace game
