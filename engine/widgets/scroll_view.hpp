#pragma once
// A scroll view: a clipped window of width by height onto a larger content group.
//
// Content coordinates start at the view's top-left corner (plus the left and top
// padding). Dragging moves the content with the finger on every axis that is not
// disabled or locked; beyond the ends it follows at half the distance (when bounce
// is on) and springs back on release. A release at speed carries on (momentum),
// slowing by `friction` per 1/60 s, and stops at the ends. The scrollable extent is
// the content's bounds plus the right and bottom padding (or scrollWidth /
// scrollHeight when larger). A view locked on every axis it could scroll ignores
// touches, so an animated scroll it runs (a preview) is never cut short by a finger.
//
// Hand-over: a child that decides a drag is a scroll calls takeFocus(event); the
// scroll view then owns the touch as one that begins at the event's point, and the
// child sees no more of it.
//
// Resizing the view (setWidth, setHeight) moves its clip, its touch area and its
// limits with it; a content position beyond the new limits is pulled back inside.
//
// scrollToPosition animates; its onComplete always runs once: at the end, or at
// once when a finger, a jump (setContentPosition) or another scroll interrupts it.
// It does not run when the scroll view has been removed from the tree.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/container.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"
#include "engine/widgets/widget_env.hpp"

namespace engine {

class ScrollView;

struct ScrollEvent {
  std::string phase;  // "began", "moved", "ended", "stopped" (momentum or animation at rest)
  ScrollView* target = nullptr;
  double x = 0, y = 0;  // content position
};

struct ScrollViewOptions {
  std::string id{};
  // Placement: the view's top-left corner in its parent (Corona's left/top).
  double left = 0, top = 0;
  double width = 480, height = 320;
  double scrollWidth = 0, scrollHeight = 0;  // 0: from the content
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  bool isLocked = false;
  bool hideBackground = false;
  Color backgroundColor{1, 1, 1, 1};
  double leftPadding = 0, rightPadding = 0, topPadding = 0, bottomPadding = 0;
  bool isBounceEnabled = true;
  double friction = 0.972;
  std::function<void(ScrollEvent&)> listener{};
};

struct ScrollToOptions {
  std::optional<double> x{}, y{};  // content position to reach (as getContentPosition reports)
  double time = 400;
  std::function<void()> onComplete{};
};

class ScrollView : public Container {
 public:
  static std::shared_ptr<ScrollView> create(Group* parent, WidgetEnv env, ScrollViewOptions options);
  ScrollView(WidgetEnv env, ScrollViewOptions options);
  ~ScrollView() override;

  const std::string& id() const { return options_.id; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  // Adds an object to the content (at its x, y in content coordinates).
  void insert(std::shared_ptr<DisplayObject> obj);
  void remove(DisplayObject* obj);
  const GroupPtr& content() const { return content_; }

  // Content position: 0, 0 at rest at the start; negative as the content moves left/up.
  Point getContentPosition() const;
  // Jumps (no animation), within the limits unless `unclamped`.
  void setContentPosition(double x, double y, bool unclamped = false);
  void scrollToPosition(ScrollToOptions options);
  void scrollTo(const std::string& where, double time = 400,
                std::function<void()> onComplete = {});  // "top", "bottom", "left", "right"

  void setIsLocked(bool locked);                           // both axes
  void setIsLocked(bool locked, const std::string& axis);  // "horizontal" or "vertical"
  bool isLocked(const std::string& axis) const;
  void setScrollWidth(double w) { options_.scrollWidth = w; }
  void setScrollHeight(double h) { options_.scrollHeight = h; }
  // Limits of the content position (min is <= 0, max is 0).
  double minX() const;
  double minY() const;

  // Takes over a touch a child started (see above).
  bool takeFocus(const TouchEvent& event);
  bool isDragging() const { return dragging_; }
  bool isMoving() const { return momentum_ || scrollTween_.active(); }
  // Stops momentum and any animation where the content is now.
  void stop();

  std::function<void(ScrollEvent&)> listener;

 private:
  bool handle(TouchEvent& e);
  bool canScrollX() const { return !options_.horizontalScrollDisabled && !lockX_; }
  bool canScrollY() const { return !options_.verticalScrollDisabled && !lockY_; }
  // Locked, and no axis left free to scroll: touches are ignored.
  bool isFullyLocked() const { return (lockX_ || lockY_) && !canScrollX() && !canScrollY(); }
  void place(double x, double y);  // content position -> content group
  void placeBackground();          // over the whole view
  void startMomentum();
  void momentumFrame(double nowMs);
  void settle();  // springs back inside the limits
  void emit(const char* phase);
  void finishScroll(bool completed);

  WidgetEnv env_;
  ScrollViewOptions options_;
  GroupPtr content_;
  std::shared_ptr<DisplayObject> background_;
  bool lockX_ = false, lockY_ = false;
  // Drag state
  bool dragging_ = false;
  TouchId touchId_ = 0;
  double startX_ = 0, startY_ = 0, startPosX_ = 0, startPosY_ = 0;
  struct Sample {
    double t, x, y;
  };
  std::vector<Sample> samples_;
  // Momentum
  bool momentum_ = false;
  double vx_ = 0, vy_ = 0, lastFrame_ = 0;
  Handle frameListener_;
  // Animation
  TweenHandle scrollTween_;
  std::function<void()> scrollDone_;
  double originX() const;
  double originY() const;
};

}  // namespace engine
