/*
 * Turns the touches of one finger into moves of a content group inside a clipped container. Three
 * things can move the content: a drag in handle(), momentum advanced once per frame, and a tween
 * started by scrollToPosition(). A new touch, a jump or a new scroll first ends the tween through
 * finishScroll() and clears momentum_, so they don't pull against each other. Positions are
 * content positions, 0 at the start and negative further on; place() and getContentPosition()
 * convert them to the group's x and y through originX() and originY().
 */
#include "engine/widgets/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"

namespace engine {

namespace {
constexpr double kSampleWindowMs = 100;  // velocity from the last 100 ms of the drag
constexpr double kStopSpeed = 0.02;      // units per ms
// Applied to each axis on its own, so a diagonal throw can reach about 8.5.
constexpr double kMaxSpeed = 6;          // units per ms
constexpr double kSettleMs = 300;
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Group* parent, WidgetEnv env, ScrollViewOptions options) {
  auto v = std::make_shared<ScrollView>(env, std::move(options));
  if (parent) parent->insert(v);
  return v;
}

// The base is built first and reads width and height before options is moved from; the body must
// therefore read options_, not options.
ScrollView::ScrollView(WidgetEnv env, ScrollViewOptions options)
    : Container(options.width, options.height), env_(env), options_(std::move(options)) {
  name = options_.id;
  listener = options_.listener;
  lockX_ = lockY_ = options_.isLocked;
  // The view is placed by its top-left corner.
  anchorX = 0;
  // Both anchors must be set before placeBackground() and place(), which work out the origin from
  // them.
  anchorY = 0;
  x = options_.left;
  y = options_.top;
  // A background that takes touches over the whole view, drawn or not.
  auto bg = std::make_shared<Rect>(options_.width, options_.height);
  bg->setFillColor(options_.backgroundColor);
  bg->name = "scrollViewBackground";
  if (options_.hideBackground) {
    bg->isVisible = false;
    bg->isHitTestable = true;
  }
  background_ = bg;
  placeBackground();
  // The base's insert is named in full because this class's own insert() puts objects into
  // content_, which is still null here.
  Container::insert(bg);
  content_ = std::make_shared<Group>();
  content_->name = "scrollViewContent";
  Container::insert(content_);
  place(0, 0);
  // Holds a plain this: a shared_ptr to the view stored in the view's own member would keep it
  // alive for ever.
  onTouch = [this](TouchEvent& e) { return handle(e); };
}

ScrollView::~ScrollView() = default;

void ScrollView::placeBackground() {
  background_->setWidth(options_.width);
  background_->setHeight(options_.height);
  // Taking the padding off the origin gives the view's left edge, and half the width leads to its
  // middle: with anchor 0 and width 480, x is 240.
  background_->x = originX() - options_.leftPadding + options_.width / 2;
  background_->y = originY() - options_.topPadding + options_.height / 2;
}

void ScrollView::setWidth(double w) {
  // Read before the resize, since the origin depends on the width whenever anchorX is not 0.
  // options_.width must then be set before minX() is asked. With an extent of 1000, going from 480
  // to 600 wide moves the limit from -520 to -400, so content at -520 is pulled to -400.
  const Point p = getContentPosition();
  Container::setWidth(w);
  options_.width = w;
  placeBackground();
  place(std::clamp(p.x, minX(), 0.0), p.y);
}

void ScrollView::setHeight(double h) {
  const Point p = getContentPosition();
  Container::setHeight(h);
  options_.height = h;
  placeBackground();
  place(p.x, std::clamp(p.y, minY(), 0.0));
}

// The content group's place for content position 0, 0: the view's top-left
// corner in the container's own coordinates, plus the padding.
double ScrollView::originX() const { return -anchorX * width() + options_.leftPadding; }
double ScrollView::originY() const { return -anchorY * height() + options_.topPadding; }

void ScrollView::insert(std::shared_ptr<DisplayObject> obj) { content_->insert(std::move(obj)); }

void ScrollView::remove(DisplayObject* obj) { content_->remove(obj); }

Point ScrollView::getContentPosition() const { return {content_->x - originX(), content_->y - originY()}; }

// Sets the position as given, with no limits; callers clamp first where they want that.
void ScrollView::place(double px, double py) {
  content_->x = originX() + px;
  content_->y = originY() + py;
}

// Worked example: content reaching to 900, paddings of 10 and 10 and a width of 480 give an extent
// of 920 and a limit of -440. Content that fits gives 0, so the result is never above 0 and stays
// valid as the lower bound for std::clamp.
double ScrollView::minX() const {
  Bounds b = content_->localBounds();
  double extent = std::max(options_.scrollWidth, b.xMax + options_.leftPadding + options_.rightPadding);
  return std::min(0.0, options_.width - extent);
}

double ScrollView::minY() const {
  Bounds b = content_->localBounds();
  double extent = std::max(options_.scrollHeight, b.yMax + options_.topPadding + options_.bottomPadding);
  return std::min(0.0, options_.height - extent);
}

// The onComplete of an interrupted scroll runs before the jump, so it still sees the old position.
// The listener is not told of a jump.
void ScrollView::setContentPosition(double px, double py, bool unclamped) {
  finishScroll(false);
  momentum_ = false;
  if (!unclamped) {
    px = std::clamp(px, minX(), 0.0);
    py = std::clamp(py, minY(), 0.0);
  }
  place(px, py);
}

// The one way a scroll ends, whether it was completed or interrupted. Does nothing when no scroll
// is pending.
void ScrollView::finishScroll(bool completed) {
  if (scrollTween_) {
    TweenHandle h = std::move(scrollTween_);
    if (!completed && env_.tweens) env_.tweens->cancel(h);
  }
  if (scrollDone_) {
    // Taken out and cleared before the call, so a callback that starts another scroll can store
    // its own onComplete without losing it, and none runs twice. The explicit null is needed
    // because a moved-from std::function may still hold something.
    auto fn = std::move(scrollDone_);
    scrollDone_ = nullptr;
    if (env_.runtime) {
      env_.runtime->guarded(fn, "scroll onComplete");
    } else {
      fn();
    }
  }
}

// An axis without a value stays where it is. The target is not clamped here; scrollTo() and
// settle() pass values already within the limits.
void ScrollView::scrollToPosition(ScrollToOptions o) {
  finishScroll(false);
  momentum_ = false;
  const Point cur = getContentPosition();
  const double tx = o.x.value_or(cur.x), ty = o.y.value_or(cur.y);
  // Stored only after finishScroll(false) above, which would otherwise run the new callback at
  // once.
  scrollDone_ = std::move(o.onComplete);
  // Without tweens, or with a time that is zero, negative or not a number, the scroll becomes a
  // jump that still reports its end.
  if (!env_.tweens || !(o.time > 0)) {
    place(tx, ty);
    finishScroll(true);
    emit("stopped");
    return;
  }
  scrollTween_ = env_.tweens->to(
      content_, {.time = o.time, .x = originX() + tx, .y = originY() + ty, .easing = "outQuad", .onComplete = [this] {
                   // Done before finishScroll(), so that it finds no tween left to deal with. As
                   // in the immediate case, onComplete runs before the listener hears "stopped".
                   scrollTween_.release();  // it has ended
                   finishScroll(true);
                   emit("stopped");
                 }});
}

// The limit is read now, so content added during the animation does not move the target. An
// unknown word sets neither axis: the content stays put, yet onComplete still runs.
void ScrollView::scrollTo(const std::string& where, double time, std::function<void()> onComplete) {
  ScrollToOptions o;
  o.time = time;
  o.onComplete = std::move(onComplete);
  if (where == "top") o.y = 0.0;
  if (where == "bottom") o.y = minY();
  if (where == "left") o.x = 0.0;
  if (where == "right") o.x = minX();
  scrollToPosition(std::move(o));
}

void ScrollView::setIsLocked(bool locked) { lockX_ = lockY_ = locked; }

void ScrollView::setIsLocked(bool locked, const std::string& axis) {
  if (axis == "horizontal") lockX_ = locked;
  if (axis == "vertical") lockY_ = locked;
}

// Every name other than "horizontal" answers for the vertical axis.
bool ScrollView::isLocked(const std::string& axis) const { return axis == "horizontal" ? lockX_ : lockY_; }

bool ScrollView::takeFocus(const TouchEvent& event) {
  if (!env_.input) return false;
  return env_.input->handOver(event, this);
}

// An interrupted scroll's onComplete runs, but no "stopped" is emitted, and a drag in progress
// goes on.
void ScrollView::stop() {
  finishScroll(false);
  momentum_ = false;
}

void ScrollView::emit(const char* phase) {
  if (!listener) return;
  Point p = getContentPosition();
  ScrollEvent e{phase, this, p.x, p.y};
  listener(e);
}

// True takes the touch; false, given only by a fully locked view as a touch begins, leaves it to
// others. Events of a finger that isn't the dragging one are taken without effect.
bool ScrollView::handle(TouchEvent& e) {
  const double now = env_.runtime ? env_.runtime->now() : e.time;
  // Finger movement in the view's own units (a scaled parent scales the drag too).
  const Point local = contentToLocal(e.x, e.y);
  switch (e.phase) {
    case TouchPhase::began: {
      if (dragging_ && e.id != touchId_) return true;  // one finger scrolls
      // A locked view takes no part: its running animation (an opening preview)
      // goes on and ends when it is due, not when a finger lands.
      if (isFullyLocked()) return false;
      finishScroll(false);  // a finger stops an animation (its onComplete still runs)
      momentum_ = false;
      dragging_ = true;
      touchId_ = e.id;
      if (env_.input) env_.input->setFocus(this, e.id);
      startX_ = local.x;
      startY_ = local.y;
      const Point p = getContentPosition();
      // Moves are measured from this start and not from the last event, so the halved distance
      // beyond an end is not halved again on each move.
      startPosX_ = p.x;
      startPosY_ = p.y;
      samples_.clear();
      samples_.push_back({now, p.x, p.y});
      emit("began");
      return true;
    }
    case TouchPhase::moved: {
      if (!dragging_ || e.id != touchId_) return true;
      // With bounce, a start of -10 and a delta of 50 give 40, shown as 20. At the other end, a
      // limit of -440 and a raw position of -480 give -460. Without bounce both stop at the limit.
      auto follow = [&](double start, double delta, double lo, bool can) {
        if (!can) return start;
        double v = start + delta;
        if (v > 0) v = options_.isBounceEnabled ? v / 2 : 0;
        if (v < lo) v = options_.isBounceEnabled ? lo + (v - lo) / 2 : lo;
        return v;
      };
      const Point cur = getContentPosition();
      const double px = canScrollX() ? follow(startPosX_, local.x - startX_, minX(), true) : cur.x;
      const double py = canScrollY() ? follow(startPosY_, local.y - startY_, minY(), true) : cur.y;
      place(px, py);
      // Samples older than the window are then dropped from the front, but two are kept so that a
      // speed can still be worked out.
      samples_.push_back({now, px, py});
      while (samples_.size() > 2 && now - samples_.front().t > kSampleWindowMs) samples_.erase(samples_.begin());
      emit("moved");
      return true;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
      if (!dragging_ || e.id != touchId_) return true;
      // Cleared before the emit, so a listener that asks isDragging() on "ended" gets false.
      dragging_ = false;
      if (env_.input) env_.input->releaseFocus(e.id);
      emit("ended");
      const Point p = getContentPosition();
      // Zero unless the test below passes, so a cancelled touch is never thrown, though it can
      // still spring back.
      vx_ = vy_ = 0;
      if (samples_.size() >= 2 && e.phase == TouchPhase::ended) {
        const Sample& first = samples_.front();
        const double dt = now - first.t;
        // A finger that rested for the whole window before lifting leaves no speed. Otherwise,
        // from -100 to -140 in 80 ms is -0.5 units per ms. The test on dt avoids a division by
        // zero.
        if (dt > 0 && now - samples_.back().t < kSampleWindowMs) {
          vx_ = std::clamp((p.x - first.x) / dt, -kMaxSpeed, kMaxSpeed);
          vy_ = std::clamp((p.y - first.y) / dt, -kMaxSpeed, kMaxSpeed);
        }
      }
      // Being outside on one axis is enough to spring back, and the speed is then not used on
      // either axis.
      const bool outside = p.x > 0 || p.x < minX() || p.y > 0 || p.y < minY();
      if (outside) {
        settle();
      } else if (std::hypot(vx_, vy_) > kStopSpeed) {
        startMomentum();
      }
      return true;
    }
  }
  return true;
}

void ScrollView::startMomentum() {
  if (!env_.runtime) return;
  // Set before the check for an existing listener: one left from an earlier throw that has not yet
  // run its last frame is simply used again.
  momentum_ = true;
  lastFrame_ = env_.runtime->now();
  if (frameListener_) return;
  frameListener_ = env_.runtime->addEnterFrame([this](double nowMs) {
    // Whoever stops momentum only clears the flag; the listener takes itself off on the next
    // frame.
    if (isRemoved() || !momentum_) {
      frameListener_.cancel();
      return;
    }
    momentumFrame(nowMs);
  });
}

void ScrollView::momentumFrame(double nowMs) {
  const double dt = std::max(0.0, nowMs - lastFrame_);
  lastFrame_ = nowMs;
  if (dt <= 0) return;
  Point p = getContentPosition();
  double nx = canScrollX() ? p.x + vx_ * dt : p.x;
  double ny = canScrollY() ? p.y + vy_ * dt : p.y;
  // The friction is scaled to the time passed, so the slowdown doesn't depend on the frame rate:
  // 0.972 over two sixtieths of a second is 0.972 squared, about 0.945.
  const double decay = std::pow(options_.friction, dt / (1000.0 / 60));
  vx_ *= decay;
  vy_ *= decay;
  // The ends stop the content there.
  if (nx > 0 || nx < minX()) {
    nx = std::clamp(nx, minX(), 0.0);
    // Only this axis stops; a diagonal throw goes on along the other.
    vx_ = 0;
  }
  if (ny > 0 || ny < minY()) {
    ny = std::clamp(ny, minY(), 0.0);
    vy_ = 0;
  }
  place(nx, ny);
  // With the default friction, a throw at 1 unit per ms that meets no end rests after about 138
  // sixtieths of a second, or 2.3 s.
  if (std::hypot(vx_, vy_) < kStopSpeed) {
    momentum_ = false;
    emit("stopped");
  }
}

// An axis already inside the limits gets its present position as target, so only the one outside
// moves. "stopped" comes from scrollToPosition().
void ScrollView::settle() {
  const Point p = getContentPosition();
  ScrollToOptions o;
  o.x = std::clamp(p.x, minX(), 0.0);
  o.y = std::clamp(p.y, minY(), 0.0);
  o.time = kSettleMs;
  scrollToPosition(std::move(o));
}

}  // namespace engine
