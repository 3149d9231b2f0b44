#pragma once
// The tap of a tile that sits in a scroll view: a press shows the tile's pressed
// look, a finger that moves on hands the touch to the scroll view so the list
// scrolls from anywhere, and lifting the finger acts.
//
//   auto tap = engine::TapInScroll::attach(*tile, env, {
//       .slop = {5, 50},
//       .scrollView = scrollView,  // weakly held
//       .onPress = [](engine::DisplayObject& touched, bool down) { touched.xScale = down ? 0.98 : 1; },
//       .onTap = [](engine::DisplayObject& touched) { open(); }});
//   tap->attach(*label);  // another part of the same tile shares the behaviour
//
// A touch that begins on an attached object takes its focus and calls
// onPress(touched, true). When the finger gets more than the slop away from
// where the touch began, in x or in y, the press ends (onPress(touched, false))
// and the scroll view takes the touch as one that begins at the finger
// (ScrollView::takeFocus); the tile sees no more of it. Without a scroll view (none
// given, or gone) the press goes on. Lifting a finger that is still held ends the
// press, releases the focus and then calls onTap, wherever the finger is. A
// cancelled touch only ends the press.
//
// One touch at a time: while one is held, the others are taken and ignored (a
// touch whose end was lost no longer counts as held). While isEnabled answers
// false, touches pass through to what lies below, and a press in progress ends
// without a tap.
//
// Contract: event thread. Every onPress(touched, true) is followed by exactly one
// onPress(touched, false) for the same object (unless it is destroyed first),
// before onTap when there is one.
// Each attached object's onTouch holds the behaviour; it holds the scroll view
// weakly and the objects not at all, so it ends with the last of them.

#include <functional>
#include <memory>

#include "engine/display/display_object.hpp"
#include "engine/input/input_events.hpp"
#include "engine/widgets/widget_env.hpp"

namespace engine {

class ScrollView;

// How far a finger may move, in content units, before the touch is a drag.
struct TapSlop {
  double x = 10, y = 10;
};

struct TapInScrollOptions {
  TapSlop slop{};
  std::weak_ptr<ScrollView> scrollView{};
  std::function<void(DisplayObject& touched, bool down)> onPress{};
  std::function<void(DisplayObject& touched)> onTap{};
  // Unset: always enabled.
  std::function<bool()> isEnabled{};
};

class TapInScroll : public std::enable_shared_from_this<TapInScroll> {
 public:
  // Makes the behaviour and sets it as obj's onTouch.
  static std::shared_ptr<TapInScroll> attach(DisplayObject& obj, WidgetEnv env, TapInScrollOptions options);

  // Held by a shared_ptr (attach needs one).
  TapInScroll(WidgetEnv env, TapInScrollOptions options);

  // Sets this behaviour as obj's onTouch too.
  void attach(DisplayObject& obj);
  // One touch event on an attached object (what its onTouch runs).
  bool handle(TouchEvent& e);

  bool isPressed() const { return holding_; }
  const TapInScrollOptions& options() const { return options_; }

 private:
  bool enabled() const { return !options_.isEnabled || options_.isEnabled(); }
  // Ends the press of the held touch (no tap); its focus is released when asked.
  void lift(bool releaseFocus);

  WidgetEnv env_;
  TapInScrollOptions options_;
  std::weak_ptr<DisplayObject> pressed_;
  bool holding_ = false;
  TouchId touchId_ = 0;
};

}  // namespace engine
