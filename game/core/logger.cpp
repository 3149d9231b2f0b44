/*
 * Turns a log call into one text line, filters it by level, prints it and, outside the simulator,
 * keeps it in a bounded device log. The variadic calls funnel into write(), which builds the
 * caller suffix, settles the tag, asks wouldPrint(), formats the values and then stores the line.
 * Levels live in one global value plus a map of per-tag values that take precedence over it. The
 * device log is a deque with the newest line in front, and its byte count must change with every
 * line added or dropped.
 */
#include "game/core/logger.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#ifndef GLINTWOOD_SOURCE_ROOT
// With an empty root, relativeSource() skips the prefix test and goes by the shape of the path
// alone.
#define GLINTWOOD_SOURCE_ROOT ""
#endif

namespace game {
namespace {

// Keeps a string inside a record dump on one line: quotes and backslashes gain a backslash, and a
// line break becomes the two characters \n. Text passed directly to a log call does not come
// through here.
std::string escapeText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

const char* typeName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "number";
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array: return "table";
    default: return "nil";
  }
}

std::string scalarText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return LogValue::numberText(v.get<double>());
  return "nil";
}

// Keeps the plain name of the calling function ("start" for game::App::start).
std::string functionName(const char* pretty) {
  // For "void game::App::start(int)" the cut at "(" comes first, so that spaces and "::" in the
  // parameter list cannot mislead the two backward searches. What remains is "void
  // game::App::start", then "game::App::start", then "start".
  std::string s = pretty ? pretty : "";
  if (s.empty()) return "?";
  auto paren = s.find('(');
  if (paren != std::string::npos) s = s.substr(0, paren);
  auto space = s.rfind(' ');
  if (space != std::string::npos) s = s.substr(space + 1);
  auto scope = s.rfind("::");
  if (scope != std::string::npos) s = s.substr(scope + 2);
  return s.empty() ? "?" : s;
}

// Bounds the recursion of dumpRecord(): contents at depths 0 to 32 are written out, and anything
// deeper becomes a single "*" line.
constexpr int kMaxDumpDepth = 32;

}  // namespace

// Scalars are turned into text at once, but an object or array is kept as a pointer to the
// caller's value. A LogValue holding a record must therefore not outlive that value.
LogValue::LogValue(const nlohmann::json& j) {
  if (j.is_object() || j.is_array()) {
    kind_ = Kind::Record;
    record_ = &j;
  } else if (j.is_null() || j.is_discarded()) {
    kind_ = Kind::Absent;
  } else if (j.is_string()) {
    kind_ = Kind::Text;
    text_ = j.get<std::string>();
  } else if (j.is_boolean()) {
    kind_ = Kind::Boolean;
    text_ = j.get<bool>() ? "true" : "false";
  } else {
    kind_ = Kind::Number;
    text_ = numberText(j.get<double>());
  }
}

std::string LogValue::numberText(double n) {
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  // Whole numbers print without a decimal part, so 3.0 gives "3" while 0.5 falls through to
  // "%.14g". The 1e15 bound also keeps the cast to long long in range; 1e15 itself prints as
  // "1e+15".
  if (n == std::floor(n) && std::fabs(n) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    return buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", n);
  return buf;
}

Logger::Logger() {
  // The explicit length lets text with embedded zero bytes through whole, and the flush gets each
  // line out even if the process ends abruptly afterwards.
  console_ = [](const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

void Logger::setDeviceLogLimit(std::size_t bytes) {
  deviceLogLimit_ = bytes;
  // Each line counts one byte more than its length, for the line break getLogString() adds. A
  // limit of 0 empties the log, whereas write() always leaves the newest line in place.
  while (!deviceLog_.empty() && deviceLogBytes_ > deviceLogLimit_) {
    deviceLogBytes_ -= deviceLog_.back().size() + 1;
    deviceLog_.pop_back();
  }
}

const char* Logger::prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "!ERR : ";
    case LogLevel::Warning: return "!WARN: ";
    case LogLevel::Log: return "LOG  : ";
    case LogLevel::Debug: return "DEBUG: ";
    case LogLevel::Dump: return "DUMP : ";
  }
  return "";
}

const char* Logger::levelText(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Log: return "log";
    case LogLevel::Debug: return "debug";
    case LogLevel::Dump: return "dump";
  }
  return "";
}

std::string Logger::relativeSource(std::string_view file) {
  std::string_view root = GLINTWOOD_SOURCE_ROOT;
  if (!root.empty() && file.substr(0, root.size()) == root) {
    file.remove_prefix(root.size());
    while (!file.empty() && file.front() == '/') file.remove_prefix(1);
    return std::string(file);
  }
  // The colon test keeps Windows drive paths such as "C:/x/a.cpp" out of this branch; they end up
  // as the bare file name below.
  if (!file.empty() && file.front() != '/' && file.find(':') == std::string_view::npos) {
    // Compiled with paths relative to a build folder inside the tree ("../../game/x.cpp").
    while (file.starts_with("../") || file.starts_with("./"))
      file.remove_prefix(file.front() == '.' && file[1] == '/' ? 2 : 3);
    return std::string(file);
  }
  // An absolute path outside the tree: keep only the file name.
  auto slash = file.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

std::string Logger::shortenPath(const std::string& path, const std::string& platformFolder) {
  const std::string builds = "\\builds\\";
  auto pos = path.find(builds);
  if (pos != std::string::npos) {
    // "C:\builds\app\game\a.cpp" becomes "game\a.cpp": the folder right below "builds" goes too.
    // When no backslash follows that folder, the platform folder gets its turn.
    auto below = path.find('\\', pos + builds.size());
    if (below != std::string::npos) return path.substr(below + 1);
  }
  if (!platformFolder.empty()) {
    const std::string folder = "\\" + platformFolder + "\\";
    pos = path.find(folder);
    if (pos != std::string::npos) return path.substr(pos + folder.size());
  }
  return path;
}

std::string Logger::callerSuffix(const std::source_location& loc) const {
  std::string path = relativeSource(loc.file_name());
  // isDebugDevice is asked on every call (before the level test), as the device
  // module expects; before that module is there the answer is "no".
  bool debug = isDebugDevice_ ? isDebugDevice_() : false;
  if (simulator_ || debug) path = shortenPath(path, platformFolder_);
  return "[" + path + ":" + functionName(loc.function_name()) + ":" + std::to_string(loc.line()) + "]";
}

// The text is the address of the JSON value, so it tells two records apart only while both exist
// and stay where they are.
std::string Logger::identity(const nlohmann::json& record) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(&record));
  return buf;
}

std::string Logger::dumpRecord(const nlohmann::json& record, const std::string& indent, int depth) {
  std::string out;
  if (depth > kMaxDumpDepth) return indent + "*\n";
  auto one = [&](const std::string& key, const nlohmann::json& v) {
    if (v.is_object() || v.is_array()) {
      out += indent + "[" + key + "] => " + identity(v) + " {\n";
      // Nested entries move right by the key's length plus 4, the width of "[key] " and a little
      // more: under the key "pos" they start 7 columns further in.
      out += dumpRecord(v, indent + std::string(key.size() + 4, ' '), depth + 1);
      out += indent + "}\n";
    } else {
      out += indent + "[" + key + "] => (" + typeName(v) + ") ";
      out += v.is_string() ? escapeText(v.get<std::string>()) : scalarText(v);
      out += "\n";
    }
  };
  if (record.is_array()) {
    // Array entries are numbered from 1, so record[0] appears as "[1]".
    for (std::size_t i = 0; i < record.size(); ++i) one(std::to_string(i + 1), record[i]);
  } else if (record.is_object()) {
    for (auto it = record.begin(); it != record.end(); ++it) one(it.key(), it.value());
  }
  return out;
}

std::optional<LogLevel> Logger::tagLevel(const std::string& tag) const {
  auto it = tagLevels_.find(tag);
  if (it == tagLevels_.end()) return std::nullopt;
  return it->second;
}

// Higher numbers mean more detail: with Log (2) in force a Warning (1) passes and a Debug (3) does
// not. A tag's own level replaces the global one in both directions, so it can silence a tag or
// open it up. "_global" never consults the map.
bool Logger::wouldPrint(LogLevel level, const std::string& tag) const {
  LogLevel inForce = global_;
  if (tag != "_global") {
    if (auto own = tagLevel(tag)) inForce = *own;
  }
  return static_cast<int>(level) <= static_cast<int>(inForce);
}

void Logger::toConsole(const std::string& s) {
  if (console_) console_(s);
}

void Logger::write(LogLevel level, const LogTag& tag, std::vector<LogValue> values) {
  std::string suffix = callerSuffix(tag.loc);

  std::string tagText;
  // In logger.error("just a message") the text arrives as the tag and there are no values, so it
  // moves into the value list here. A null tag with no values leaves nothing to print and throws,
  // even if the level would have been filtered out.
  if (values.empty()) {
    // One argument: it is the message, under "_global".
    if (tag.absent) throw std::invalid_argument("Invalid arguments provided");
    values.emplace_back(tag.text);
    tagText = "_global";
  } else {
    tagText = tag.absent ? "_global" : tag.text;
  }

  if (!wouldPrint(level, tagText)) return;

  std::string line = prefix(level);
  line += "[" + tagText + "] ";
  for (const LogValue& v : values) {
    // The first absent value ends the line: log("Ads", 1, nullptr, 2) prints only the 1.
    if (v.kind() == LogValue::Kind::Absent) break;
    if (v.kind() == LogValue::Kind::Record) {
      line += " " + identity(*v.record()) + " {\n" + dumpRecord(*v.record(), "    ") + "}\n";
    } else {
      line += v.text() + " ";
    }
  }

  // Reached only by lines that pass the level test, so a filtered call leaves LASTLOG() unchanged.
  lastLog_ = line + suffix;
  toConsole(lastLog_);

  if (!simulator_) {
    // The size is added before the move below, which leaves the line's contents unspecified.
    deviceLogBytes_ += line.size() + 1;
    deviceLog_.push_front(std::move(line));
    // Stopping at one line means a message longer than the whole limit is still kept until the
    // next one arrives.
    while (deviceLog_.size() > 1 && deviceLogBytes_ > deviceLogLimit_) {
      deviceLogBytes_ -= deviceLog_.back().size() + 1;
      deviceLog_.pop_back();
    }
  }
}

void Logger::setLogLevel(int level, LevelTarget variant) {
  // The range is checked before anything changes, so a throw leaves all levels as they were.
  if (level < 0 || level > 4) throw std::invalid_argument("Invalid log level");
  auto l = static_cast<LogLevel>(level);
  if (auto* tag = std::get_if<std::string>(&variant)) {
    // A tag enters the order list only the first time, so setting it again changes its level
    // without listing it twice. printLogLevels() relies on every name in tagOrder_ being in
    // tagLevels_, so the two must be filled and cleared together.
    if (!tagLevels_.count(*tag)) tagOrder_.push_back(*tag);
    tagLevels_[*tag] = l;
    return;
  }
  global_ = l;
  // A false flag acts like no variant at all: the global level changes and the tags keep their
  // own.
  if (auto* force = std::get_if<bool>(&variant); force && *force) {
    tagLevels_.clear();
    tagOrder_.clear();
  }
}

void Logger::printLogLevels() {
  toConsole("Current LOG LEVELS:");
  toConsole(std::string("\tcategory: _global level: ") + levelText(global_));
  for (const auto& tag : tagOrder_) {
    toConsole("\tcategory: user_" + tag + " level: " + levelText(tagLevels_.at(tag)));
  }
}

std::string Logger::getLogString() const {
  std::string out;
  // The stored byte count already includes the line breaks; the extra 40 bytes make room for the
  // 35-character opening line.
  out.reserve(deviceLogBytes_ + 40);
  for (const auto& line : deviceLog_) {
    out += line;
    out += '\n';
  }
  out += kDeviceLogHeader;
  return out;
}

}  // namespace game
