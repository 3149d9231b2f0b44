#pragma once
// Touches, taps and keys, delivered on the event thread.
//
// Touches: a touch without focus goes to the objects under its point, top-down
// (children last inserted first; a group after the children of it that were hit),
// to each one with an onTouch listener until one answers true. An object that is
// hidden, or at alpha 0 itself or through a group, takes no touches unless it is
// hit-testable (DisplayObject::canReceiveTouches); what lies outside a Container's
// box takes none (containers clip). An object can take the focus of
// a touch id: every later event of that touch goes to it alone. Focus is held
// weakly: a removed or destroyed object loses it and the touch goes back to hit
// testing. With multitouch off (the default) only one touch is followed at a
// time; other fingers are ignored until it ends. The mouse is touch id 0.
//
// Taps: a touch that ends within kTapSlop of where it began (never moving further
// away) raises a tap on the objects under its end point with an onTap listener,
// top-down until one answers true. Taps in quick succession at one place count up
// numTaps.
//
// Keys: capturing listeners (a modal window, the parental gate) hear a key first,
// the newest first; one that answers true ends the key there, so nothing below
// acts on it. Otherwise every ordinary key listener hears the event, in order of
// registration; the event is handled when any answers true. When neither the down nor the up of a press
// was handled, the default handler runs at the up (for "back": leave the app).
//
// Wheel: wheel listeners hear the wheel, the newest first, until one answers true;
// nothing else receives it.
//
// An exception escaping a listener is routed to the runtime's unhandled-error
// path and counts as "not handled".
//
// Key listeners are held by the Handle they return: destroying it removes the
// listener (safe during a dispatch, and after the manager is gone).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class InputManager {
 public:
  static constexpr double kTapSlop = 10;       // content units
  static constexpr double kMultiTapMs = 350;   // between the end of one tap and the next
  static constexpr double kMultiTapSlop = 30;  // content units between taps
  static constexpr TouchId kMouseId = 0;

  // root answers the top of the display tree (the stage root) when asked.
  InputManager(Runtime& runtime, std::function<DisplayObject*()> root);
  ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  // --- raw input (from the platform loop or a test) ---
  void touchBegan(TouchId id, double x, double y);
  void touchMoved(TouchId id, double x, double y);
  void touchEnded(TouchId id, double x, double y);
  void touchCancelled(TouchId id);
  // Cancels every touch that is down (e.g. on suspend).
  void cancelAllTouches();
  bool isTouchDown(TouchId id) const;
  std::size_t touchesDown() const;

  // --- focus ---
  // obj takes every later event of touch id; nullptr releases it.
  void setFocus(DisplayObject* obj, TouchId id);
  void releaseFocus(TouchId id) { setFocus(nullptr, id); }
  void releaseFocus(const DisplayObject* obj);  // every touch obj holds
  void releaseAllFocus();
  // The live object holding touch id, or nullptr.
  DisplayObject* focusOf(TouchId id) const;
  // Hands a touch over: `to` takes its focus and gets it as a touch that begins at
  // the event's current point (phase began, xStart/yStart = x/y). The object that
  // had it sees no more of it. Returns what `to`'s listener answered.
  bool handOver(const TouchEvent& event, DisplayObject* to);

  // --- multitouch ---
  void setMultitouch(bool on) { multitouch_ = on; }
  bool isMultitouch() const { return multitouch_; }

  // --- keys ---
  Handle addKeyListener(std::function<bool(const KeyEvent&)> fn);
  // A capturing listener: heard before every ordinary listener (newest capture
  // first); answering true stops the key. Ends with its handle.
  Handle captureKeys(std::function<bool(const KeyEvent&)> fn);
  std::size_t keyListenerCount() const;
  // Delivers the event to every listener; true when one handled it.
  bool key(const KeyEvent& event);
  bool keyDown(const std::string& name) { return key({name, KeyPhase::down}); }
  bool keyUp(const std::string& name) { return key({name, KeyPhase::up}); }
  // Runs for a press whose down and up both went unhandled.
  void setDefaultKeyHandler(std::function<void(const KeyEvent&)> fn) { defaultKey_ = std::move(fn); }

  // --- the mouse wheel ---
  // Held by the handle, as key listeners are.
  Handle addWheelListener(std::function<bool(const WheelEvent&)> fn);
  // True when a listener handled it.
  bool wheel(const WheelEvent& event);

  // --- hit testing ---
  // Objects under (x, y) that take touches (wantTap: those with onTap, else onTouch), top-down.
  std::vector<DisplayObject*> listenersAt(double x, double y, bool wantTap = false) const;
  // The topmost object under (x, y) that takes touches, listener or not.
  DisplayObject* topObjectAt(double x, double y) const;

  // When set, sees every raw touch before dispatch (debug overlays, recorders).
  std::function<void(const TouchEvent&)> onRawTouch;

 private:
  struct Active {
    double xStart = 0, yStart = 0, x = 0, y = 0;
    double maxDistance = 0;
    bool ignored = false;  // a second finger with multitouch off
  };
  void deliver(TouchEvent& ev);
  bool callTouch(DisplayObject* obj, TouchEvent& ev);
  bool collect(DisplayObject* obj, double x, double y, bool wantTap, std::vector<DisplayObject*>& out) const;
  void maybeTap(const Active& a, double x, double y);

  Runtime& runtime_;
  std::function<DisplayObject*()> root_;
  bool multitouch_ = false;
  std::map<TouchId, Active> active_;
  std::map<TouchId, std::weak_ptr<DisplayObject>> focus_;
  struct KeyListener {
    ListenerId id;
    std::function<bool(const KeyEvent&)> fn;
    bool capture = false;
  };
  std::vector<KeyListener> keyListeners_;
  ListenerId nextKey_ = 1;
  std::vector<std::pair<ListenerId, std::function<bool(const WheelEvent&)>>> wheelListeners_;
  ListenerId nextWheel_ = 1;
  static constexpr int kKey = 0, kWheel = 1;
  bool removeWheelListener(ListenerId id);
  std::set<std::string> downHandled_;    // keys whose down was handled
  std::set<std::string> downUnhandled_;  // keys down and not handled
  std::function<void(const KeyEvent&)> defaultKey_;
  struct LastTap {
    double time = -1e9, x = 0, y = 0;
    int count = 0;
  } lastTap_;
  // Last: handles reach the key listeners through it, and it goes first.
  std::shared_ptr<HandleRegistry> registry_;
};

}  // namespace engine
