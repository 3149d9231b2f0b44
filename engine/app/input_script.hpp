#pragma once
// Timed input for scripted runs (--input-script). One action per line, times in
// milliseconds of the frame clock, coordinates in content units:
//
//   at 1200 tap 240 160
//   at 3000 drag 100 200 300 200 500      # from (100, 200) to (300, 200) in 500 ms
//   at 4000 key back                      # a press: down, and up on the next frame
//   at 5000 suspend
//   at 6000 resume
//   at 7000 memorywarning
//   at 8000 dropfile /home/me/Pictures/cat.jpg   # a file dropped onto the window
// The path of dropfile is the rest of the line (it may hold spaces, and a '#'
// within a name); in double quotes it may also hold " #":
//   at 8000 dropfile "/home/me/Pictures/Party #2/cat.jpg"
//
// Blank lines are ignored, and so is a comment: from a '#' that begins a word (at
// the start of the line or after a blank, outside double quotes) to the end of
// the line. Lines need not be in time order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptAction {
  enum class Kind { tap, drag, key, suspend, resume, memoryWarning, dropFile };
  Kind kind = Kind::tap;
  double atMs = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double durationMs = 0;
  std::string keyName;
  std::filesystem::path path;  // dropFile
  int line = 0;                // 1-based line in the script
};

struct InputScript {
  // The longest script file read: hours of scripted play, one action a line.
  static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

  std::vector<ScriptAction> actions;  // in time order (stable for equal times)

  // Throws std::invalid_argument naming the line and what is wrong.
  static InputScript parse(std::string_view text, std::string_view origin = "script");
  // Throws std::runtime_error when the file cannot be read or is longer than
  // kMaxFileBytes, std::invalid_argument when it is malformed.
  static InputScript load(const std::filesystem::path& file);
  // Frame-clock time of the last thing the script does (0 for an empty script).
  double endMs() const;
};

// A scripted drag as it runs. Its moves, one a frame, are made when they fall due,
// never listed in advance: a drag of 10^9 ms costs what a short one does.
//
//   DragMotion drag(action, frameMs);           // the touch begins at action.atMs
//   each frame: if (auto p = drag.moveDue(now)) touchMoved(p->x, p->y);
//               if (drag.finished(now)) touchEnded(action.x2, action.y2);
//
// The k-th of n moves (n = duration / frame, at least 1) comes at atMs + k frames
// and goes k/n of the way; the touch ends one frame after the last. A frame that
// passes over several moves gives only the latest.
class DragMotion {
 public:
  struct Point {
    double x, y;
  };
  DragMotion(const ScriptAction& drag, double frameMs);
  // The move due by nowMs that was not given yet; nullopt when there is none.
  std::optional<Point> moveDue(double nowMs);
  // True once every move was given and the touch is due to end.
  bool finished(double nowMs) const;
  // Frame-clock time the touch ends.
  double endMs() const;
  const ScriptAction& action() const { return drag_; }

 private:
  ScriptAction drag_;
  double frameMs_;
  std::int64_t moves_;
  std::int64_t given_ = 0;
};

}  // namespace engine
