/*
 * Tells a tap on a tile from a drag of the list around it. handle() keeps one held touch in
 * holding_, touchId_ and pressed_, and every press ends through lift(), whether by a tap, a
 * hand-over to the scroll view, a cancel or being disabled.
 */
#include "engine/widgets/tap_in_scroll.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/input/input_manager.hpp"
#include "engine/widgets/scroll_view.hpp"

namespace engine {

std::shared_ptr<TapInScroll> TapInScroll::attach(DisplayObject& obj, WidgetEnv env, TapInScrollOptions options) {
  auto tap = std::make_shared<TapInScroll>(env, std::move(options));
  tap->attach(obj);
  return tap;
}

TapInScroll::TapInScroll(WidgetEnv env, TapInScrollOptions options) : env_(env), options_(std::move(options)) {}

void TapInScroll::attach(DisplayObject& obj) {
  // Fails for an object no shared_ptr owns. The lambda's strong copy is what keeps the behaviour
  // alive.
  std::shared_ptr<TapInScroll> self = weak_from_this().lock();
  if (!self) throw std::logic_error("TapInScroll must be held by a shared_ptr to be attached");
  obj.onTouch = [self](TouchEvent& e) { return self->handle(e); };
}

bool TapInScroll::handle(TouchEvent& e) {
  if (!enabled()) {
    if (holding_) lift(true);
    return false;
  }
  switch (e.phase) {
    case TouchPhase::began:
      if (holding_) {
        // Another finger while one is held is ignored, unless the held one has
        // ended without this tile hearing it.
        if (e.id != touchId_ && (!env_.input || env_.input->isTouchDown(touchId_))) return true;
        // The lost press gets its onPress(false) before the new touch overwrites pressed_.
        lift(false);
      }
      if (!e.target) return true;
      holding_ = true;
      touchId_ = e.id;
      pressed_ = e.target->weak_from_this();
      if (env_.input) env_.input->setFocus(e.target, e.id);
      if (options_.onPress) options_.onPress(*e.target, true);
      return true;
    case TouchPhase::moved:
      if (!holding_ || e.id != touchId_) return true;
      // Strictly more than the slop: with 10, a move of 10 is still a press.
      if (std::abs(e.x - e.xStart) > options_.slop.x || std::abs(e.y - e.yStart) > options_.slop.y) {
        if (auto scroll = options_.scrollView.lock()) {
          // The press ends before the scroll view begins its drag.
          lift(true);
          scroll->takeFocus(e);
        }
      }
      return true;
    case TouchPhase::ended: {
      if (!holding_ || e.id != touchId_) return true;
      // Locked before lift(), which empties pressed_.
      std::shared_ptr<DisplayObject> touched = pressed_.lock();
      lift(true);
      if (touched && options_.onTap) {
        // The tap may take the tile (and with it this behaviour's last holder) away.
        auto keep = shared_from_this();
        options_.onTap(*touched);
      }
      return true;
    }
    case TouchPhase::cancelled:
      if (holding_ && e.id == touchId_) lift(true);
      return true;
  }
  return true;
}

// State is cleared before the callback runs, so isPressed() is already false there. Focus that has
// since passed to another object is left alone.
void TapInScroll::lift(bool releaseFocus) {
  holding_ = false;
  std::shared_ptr<DisplayObject> touched = std::exchange(pressed_, {}).lock();
  if (releaseFocus && env_.input && touched && env_.input->focusOf(touchId_) == touched.get())
    env_.input->releaseFocus(touchId_);
  if (touched && options_.onPress) options_.onPress(*touched, false);
}

}  // namespace engine
