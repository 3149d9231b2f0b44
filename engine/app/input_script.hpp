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
// The path of dropfile is the rest of the line (it may hold spaces).
//
// Blank lines and text after '#' are ignored. Lines need not be in time order.

#include <filesystem>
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
  int line = 0;  // 1-based line in the script
};

struct InputScript {
  std::vector<ScriptAction> actions;  // in time order (stable for equal times)

  // Throws std::invalid_argument naming the line and what is wrong.
  static InputScript parse(std::string_view text, std::string_view origin = "script");
  // Throws std::runtime_error when the file cannot be read, std::invalid_argument when it is malformed.
  static InputScript load(const std::filesystem::path& file);
  // Frame-clock time of the last thing the script does (0 for an empty script).
  double endMs() const;
};

}  // namespace engine
