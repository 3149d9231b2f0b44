#pragma once
// The events that input delivers to display objects and key listeners.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DisplayObject;

using TouchId = std::int64_t;

enum class TouchPhase { began, moved, ended, cancelled };
std::string_view touchPhaseName(TouchPhase phase);  // "began", "moved", "ended", "cancelled"

struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  TouchId id = 0;
  double x = 0, y = 0;              // content coordinates
  double xStart = 0, yStart = 0;    // where this touch began (or was handed over)
  double time = 0;                  // frame clock, ms
  DisplayObject* target = nullptr;  // the object whose listener is running
  bool isFocused = false;           // delivered to target because it holds the focus

  std::string_view phaseName() const { return touchPhaseName(phase); }
  bool began() const { return phase == TouchPhase::began; }
  bool moved() const { return phase == TouchPhase::moved; }
  bool endedOrCancelled() const { return phase == TouchPhase::ended || phase == TouchPhase::cancelled; }
};

struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;  // 2 for a double tap, ...
  double time = 0;
  DisplayObject* target = nullptr;
};

// The mouse wheel (or a touchpad's scroll) over the window.
struct WheelEvent {
  double x = 0, y = 0;    // the pointer, content coordinates
  double dx = 0, dy = 0;  // notches; dy > 0 when turned away from the user
  bool shift = false;     // a shift key held
};

enum class KeyPhase { down, up };

struct KeyEvent {
  std::string keyName;  // "back" (Escape, the Android back key), "deleteBack" (Backspace), ...
  KeyPhase phase = KeyPhase::down;
  std::string_view phaseName() const { return phase == KeyPhase::down ? "down" : "up"; }
  bool isBackOrDelete() const { return keyName == "back" || keyName == "deleteBack"; }
};

}  // namespace engine
