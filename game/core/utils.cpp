/*
 * Turns times, text, sizes and records into the forms other code needs, and checks for files. The
 * functions keep no state and need no order of calls; apart from the scaling, which changes the
 * object it is given, and the console and log output, they work only through their results.
 */
#include "game/core/utils.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/display/display_object.hpp"
#include "game/core/logger.hpp"

namespace game::Utils {

// Takes milliseconds and cuts instead of rounding, so 59999 gives "59.99". For 65230 the minutes
// are 1, the seconds 65 % 60 = 5 and the rest 230, shown as 23: "1:05.23".
std::string getTimerString(double timerVar, bool highPrecision) {
  const long long ms = static_cast<long long>(std::floor(timerVar));
  const long long minutes = static_cast<long long>(std::floor(timerVar / 60000.0));
  const long long seconds = static_cast<long long>(std::floor(timerVar / 1000.0)) % 60;
  std::string out;
  char buf[32];
  if (minutes != 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", minutes, seconds);
  } else {
    std::snprintf(buf, sizeof buf, "%2lld", seconds);
  }
  out += buf;
  out += ".";
  long long below = ms % 1000;
  // The remainder keeps the sign of its left side in C++; this brings it back into 0 to 999.
  if (below < 0) below += 1000;
  if (highPrecision) {
    std::snprintf(buf, sizeof buf, "%03lld", below);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld", below / 10);
  }
  out += buf;
  return out;
}

// The replacements come first so that their results are encoded too: a line feed ends as "%0D%0A"
// and a backslash as "%2D", since "-" is not among the kept characters.
std::string urlEncode(std::string_view str) {
  std::string step;
  step.reserve(str.size());
  for (char c : str) {
    if (c == '\n') {
      step += "\r\n";
    } else if (c == '\\') {
      step += '-';
    } else {
      step += c;
    }
  }
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(step.size() * 3);
  // Must be unsigned: a negative char would give an index outside the hex table.
  for (unsigned char c : step) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    if (c == ' ') {
      out += '+';
    } else if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> urlEncode(const std::optional<std::string>& str) {
  if (!str) return std::nullopt;
  return urlEncode(std::string_view(*str));
}

void scaleDisplayObject(engine::DisplayObject& target, double requiredWidth, double requiredHeight, bool override) {
  const double w = target.width();
  const double h = target.height();
  // Written as negated comparisons so that NaN is turned away as well.
  if (!(w > 0) || !(h > 0) || !(requiredWidth > 0) || !(requiredHeight > 0)) return;
  const double sx = requiredWidth / w;
  const double sy = requiredHeight / h;
  if (override) {
    target.xScale = sx;
    target.yScale = sy;
  } else {
    // The larger ratio covers the area, and the other side may stick out: 200 x 100 for 100 x 100
    // gives 0.5 and 1, so 1 is used and the width stays 200. The scale is set, not multiplied onto
    // the present one.
    const double s = std::max(sx, sy);
    target.xScale = s;
    target.yScale = s;
  }
}

// Each entry counts with its padding, the last one too: (460 - 20) / (100 + 10) gives 4. entrySize
// + padding must not be zero, as the quotient would not fit an int.
int howManyEntriesFit(double entrySize, double padding, double borderPadding, double totalSpace) {
  return static_cast<int>(std::floor((totalSpace - borderPadding) / (entrySize + padding)));
}

bool fileExists(std::string_view fileName, const std::filesystem::path& baseDir, Logger* logger) {
  if (fileName.empty()) {
    if (logger) logger->warning("Misc", "fileExists: fileName is missing");
    return false;
  }
  std::error_code ec;
  const auto path = baseDir / std::filesystem::path(fileName);
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  // Being a regular file says nothing about read permission; opening it does.
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

std::string print_r(const nlohmann::json& t) {
  std::string out;
  if (t.is_object() || t.is_array()) {
    out = Logger::identity(t) + " {\n" + Logger::dumpRecord(t, "  ") + "}";
  } else {
    out = t.dump();
  }
  // Written by length, so a "%" in the text is not taken as a format. The line feed after it is
  // not part of the answer.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  // An empty separator would be found at `start` each time without moving on, and the loop below
  // would never end.
  if (separator.empty()) {
    out.emplace_back(text);
    return out;
  }
  std::size_t start = 0;
  while (true) {
    auto pos = text.find(separator, start);
    if (pos == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      break;
    }
    // "a,,b," gives "a", "", "b" and "". An empty text gives one empty piece.
    out.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
  return out;
}

}  // namespace game::Utils
