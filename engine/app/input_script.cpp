/*
 * Turns the text of an input script into actions in time order, and works out the moves of a drag
 * while it runs. load reads the file and hands its text to parse, which cuts the comment from each
 * line, splits the rest into words and checks them by verb; the first bad line throws, so no
 * partial script comes back. DragMotion takes one drag action and is asked frame by frame: moveDue
 * gives the latest point not given yet, and finished holds only once the last one was given.
 */
#include "engine/app/input_script.hpp"

#include "engine/files/files.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// The words are views into line, not copies: parse works out where a dropfile path starts from the
// address of the third word.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line without its comment. A comment begins at a '#' that starts a word, so
// a '#' inside a word ("photo#2.jpg") or inside double quotes stays.
std::string_view withoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == '#' && !quoted && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

bool toNumber(std::string_view w, double& out) {
  const char* end = w.data() + w.size();
  auto [ptr, ec] = std::from_chars(w.data(), end, out);
  // The whole word must be a number: "12ms" stops short of end, and "inf" is read but is not
  // finite.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string_view origin) {
  InputScript script;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // One past the end is what stops the loop. Text that ends in a newline gives one last empty
    // line, which is skipped like a blank one.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    line = withoutComment(line);
    auto w = words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      throw std::invalid_argument(std::string(origin) + ":" + std::to_string(lineNo) + ": " + why);
    };
    auto number = [&](std::size_t i, const char* what) {
      double v = 0;
      if (i >= w.size() || !toNumber(w[i], v)) fail(std::string("expected a number for ") + what);
      return v;
    };
    if (w[0] != "at") fail("a line starts with 'at MS'");
    ScriptAction a;
    a.line = lineNo;
    a.atMs = number(1, "the time");
    if (a.atMs < 0) fail("the time must not be negative");
    if (w.size() < 3) fail("missing action after the time");
    const std::string_view verb = w[2];
    // How many words the action takes, with "at", the time and the verb. "at 5 tap 1 2 3" has six
    // where five are expected, so the error names "3".
    std::size_t expected = 3;
    if (verb == "tap") {
      a.kind = ScriptAction::Kind::tap;
      a.x1 = a.x2 = number(3, "x");
      a.y1 = a.y2 = number(4, "y");
      expected = 5;
    } else if (verb == "drag") {
      a.kind = ScriptAction::Kind::drag;
      a.x1 = number(3, "x1");
      a.y1 = number(4, "y1");
      a.x2 = number(5, "x2");
      a.y2 = number(6, "y2");
      a.durationMs = number(7, "the duration");
      if (a.durationMs < 0) fail("the duration must not be negative");
      expected = 8;
    } else if (verb == "key") {
      a.kind = ScriptAction::Kind::key;
      if (w.size() < 4) fail("missing key name");
      a.keyName = std::string(w[3]);
      expected = 4;
    } else if (verb == "suspend") {
      a.kind = ScriptAction::Kind::suspend;
    } else if (verb == "resume") {
      a.kind = ScriptAction::Kind::resume;
    } else if (verb == "memorywarning") {
      a.kind = ScriptAction::Kind::memoryWarning;
    } else if (verb == "dropfile") {
      a.kind = ScriptAction::Kind::dropFile;
      // The rest of the line, spaces and all, trimmed at both ends; in double
      // quotes when it holds a " #" that would otherwise begin a comment.
      std::string_view rest = line.substr(static_cast<std::size_t>(w[2].data() + w[2].size() - line.data()));
      while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
      if (!rest.empty() && rest.front() == '"') {
        const bool onePair = rest.size() >= 2 && rest.back() == '"' &&
                             rest.substr(1, rest.size() - 2).find('"') == std::string_view::npos;
        // Refuses an open quote, text after the closing quote and a second quoted part.
        if (!onePair) fail("a quoted file path must be the rest of the line, in one pair of double quotes");
        rest = rest.substr(1, rest.size() - 2);
      }
      if (rest.empty()) fail("missing file path");
      a.path = std::filesystem::u8path(rest);
      expected = w.size();
    } else {
      fail("unknown action '" + std::string(verb) + "' (tap, drag, key, suspend, resume, memorywarning, dropfile)");
    }
    if (w.size() > expected) fail("unexpected '" + std::string(w[expected]) + "'");
    script.actions.push_back(std::move(a));
  }
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& l, const ScriptAction& r) { return l.atMs < r.atMs; });
  return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
  std::string error;
  auto text = files::readFile(file, kMaxFileBytes, &error);
  if (!text) throw std::runtime_error("cannot read input script " + file.string() + ": " + error);
  return parse(*text, file.string());
}

double InputScript::endMs() const {
  double end = 0;
  // The last action need not end last: a drag at 1000 for 5000 ms outlasts a tap at 2000, giving
  // 6000.
  for (const auto& a : actions) end = std::max(end, a.atMs + a.durationMs);
  return end;
}

DragMotion::DragMotion(const ScriptAction& drag, double frameMs) : drag_(drag), frameMs_(frameMs > 0 ? frameMs : 1) {
  // Counted in 64 bits and clamped: 10^10 ms is 6*10^8 frames, beyond that the
  // count only has to stay finite.
  const double n = std::ceil(std::max(0.0, drag.durationMs) / frameMs_);
  // At least one move, so a drag of no duration still reaches its end point and moveDue never
  // divides by zero.
  moves_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(n, 1e15)));
}

std::optional<DragMotion::Point> DragMotion::moveDue(double nowMs) {
  // Whole frames since the touch began, with a little tolerance for rounding. For a 500 ms drag at
  // 3000 with 20 ms frames, moves_ is 25; at 3060 three frames have passed, so the point is 3/25
  // of the way: x = 124 between 100 and 300.
  const double frames = std::floor((nowMs - drag_.atMs) / frameMs_ + 1e-6);
  if (!(frames >= 1)) return std::nullopt;
  // Compared as doubles before the cast, so a time far past the end cannot overflow the integer.
  const std::int64_t due = frames >= static_cast<double>(moves_) ? moves_ : static_cast<std::int64_t>(frames);
  if (due <= given_) return std::nullopt;
  given_ = due;
  const double share = static_cast<double>(due) / static_cast<double>(moves_);
  return Point{drag_.x1 + (drag_.x2 - drag_.x1) * share, drag_.y1 + (drag_.y2 - drag_.y1) * share};
}

// Call moveDue first in each frame: without its last move given this stays false, however late it
// is.
bool DragMotion::finished(double nowMs) const { return given_ >= moves_ && nowMs + 1e-6 >= endMs(); }

double DragMotion::endMs() const { return drag_.atMs + static_cast<double>(moves_ + 1) * frameMs_; }

}  // namespace engine
