/*
 * Keeps a list of running animations and moves each one forward once per frame from an enterFrame
 * listener. to() only appends a record; update() later reads the start values with begin(), writes
 * the blended values with apply() and runs the callbacks. Finishing and cancelling just set done,
 * and compact() erases such records when no update pass is running, so indexes hold while
 * callbacks add or cancel tweens. A pause is taken out by moving the start time on resume.
 */
#include "engine/runtime/tweens.hpp"

#include <algorithm>

namespace engine {

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {
  listener_ = runtime_.addEnterFrame([this](double) { update(); });
}

Tweens::~Tweens() { runtime_.removeEnterFrame(listener_); }

TweenHandle Tweens::to(const std::shared_ptr<DisplayObject>& obj, TweenParams params) {
  if (!obj) return 0;
  Tween t;
  t.handle = next_++;
  t.target = obj;
  t.raw = obj.get();
  t.params = std::move(params);
  // The negated test also catches NaN, which fails every comparison; NaN and negative values both
  // become 0.
  if (!(t.params.time >= 0)) t.params.time = 0;
  if (!(t.params.delay >= 0)) t.params.delay = 0;
  t.created = runtime_.now();
  t.startAt = t.created + t.params.delay;
  tweens_.push_back(std::move(t));
  return tweens_.back().handle;
}

TweenHandle Tweens::to(DisplayObject* obj, TweenParams params) {
  if (!obj) return 0;
  auto shared = obj->weak_from_this().lock();
  return shared ? to(shared, std::move(params)) : 0;
}

TweenHandle Tweens::from(const std::shared_ptr<DisplayObject>& obj, TweenParams params) {
  if (!obj) return 0;
  TweenParams back = params;
  auto swap = [](std::optional<double>& target, double current) {
    if (target) target = current;
  };
  DisplayObject& o = *obj;
  // The target values of `back` are the current ones; the object jumps to the given ones.
  swap(back.x, o.x);
  swap(back.y, o.y);
  swap(back.alpha, o.alpha);
  swap(back.xScale, o.xScale);
  swap(back.yScale, o.yScale);
  swap(back.rotation, o.rotation);
  swap(back.width, o.width());
  swap(back.height, o.height());
  // The jump happens now, even with a delay. With obj at x = 100 and x = 0 given, x becomes 0 at
  // once and the tween runs from 0 to 100.
  if (params.x) o.x = *params.x;
  if (params.y) o.y = *params.y;
  if (params.alpha) o.alpha = *params.alpha;
  if (params.xScale) o.xScale = *params.xScale;
  if (params.yScale) o.yScale = *params.yScale;
  if (params.rotation) o.rotation = *params.rotation;
  if (params.width) o.setWidth(*params.width);
  if (params.height) o.setHeight(*params.height);
  return to(obj, std::move(back));
}

// Runs once per tween, from update(), when the delay has passed. Reading the values this late lets
// a tween that waits behind another start where that one left the object.
void Tweens::begin(Tween& t, DisplayObject& obj) {
  t.started = true;
  auto add = [&](const std::optional<double>& v, double DisplayObject::*field) {
    if (v) t.props.push_back({field, 0, obj.*field, *v});
  };
  add(t.params.x, &DisplayObject::x);
  add(t.params.y, &DisplayObject::y);
  add(t.params.alpha, &DisplayObject::alpha);
  add(t.params.xScale, &DisplayObject::xScale);
  add(t.params.yScale, &DisplayObject::yScale);
  add(t.params.rotation, &DisplayObject::rotation);
  if (t.params.width) t.props.push_back({nullptr, 1, obj.width(), *t.params.width});
  if (t.params.height) t.props.push_back({nullptr, 2, obj.height(), *t.params.height});
}

// A share of 0.25 between 100 and 200 writes 125. A null field means a size, which goes through
// the setter that sizeAxis picks.
void Tweens::apply(Tween& t, DisplayObject& obj, double share) {
  for (const Prop& p : t.props) {
    const double v = share >= 1 ? p.to : p.from + (p.to - p.from) * share;
    if (p.field) {
      obj.*(p.field) = v;
    } else if (p.sizeAxis == 1) {
      obj.setWidth(v);
    } else {
      obj.setHeight(v);
    }
  }
}

void Tweens::update() {
  const double now = runtime_.now();
  // Holds back compact() while callbacks run: erasing a record would shift the others under index
  // i.
  ++updating_;
  const std::size_t n = tweens_.size();  // tweens made during this pass wait a frame
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    if (tweens_[i].done || tweens_[i].paused) continue;
    auto obj = tweens_[i].target.lock();
    if (!obj || obj->isRemoved()) {
      tweens_[i].done = true;
      continue;
    }
    if (now + 1e-6 < tweens_[i].startAt) continue;
    if (!tweens_[i].started) {
      begin(tweens_[i], *obj);
      if (tweens_[i].params.onStart) {
        // A copy, because onStart may create tweens and make the vector move its records, this
        // function included.
        auto fn = tweens_[i].params.onStart;
        runtime_.guarded(fn, "tween onStart");
        if (i >= tweens_.size() || tweens_[i].done) continue;
      }
    }
    const double time = tweens_[i].params.time;
    const double elapsed = now - tweens_[i].startAt;
    // A time of 0 finishes on the first step, which also avoids the division below. With time 300
    // and startAt 1000, a frame at 1150 gives the easing 150 / 300 = 0.5.
    const bool finished = time <= 0 || elapsed + 1e-6 >= time;
    double share = 1;
    if (!finished) share = tweens_[i].params.easing(std::clamp(elapsed / time, 0.0, 1.0));
    apply(tweens_[i], *obj, finished ? 1.0 : share);
    if (finished) {
      // Set before onComplete, so the callback finds this tween no longer running and cannot
      // cancel it.
      tweens_[i].done = true;
      if (tweens_[i].params.onComplete) {
        auto fn = std::move(tweens_[i].params.onComplete);
        runtime_.guarded(fn, "tween onComplete");
      }
    }
  }
  --updating_;
  compact();
}

void Tweens::compact() {
  if (updating_ > 0) return;
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

// Finished and cancelled tweens still in the list count as not found. The pointer is valid only
// until tweens_ grows or is compacted.
Tweens::Tween* Tweens::find(TweenHandle handle) {
  for (auto& t : tweens_) {
    if (t.handle == handle && !t.done) return &t;
  }
  return nullptr;
}

const Tweens::Tween* Tweens::find(TweenHandle handle) const {
  for (const auto& t : tweens_) {
    if (t.handle == handle && !t.done) return &t;
  }
  return nullptr;
}

void Tweens::cancelOne(Tween& t, bool notify) {
  // Marked first, so a cancel of the same handle from within onCancel finds nothing and does not
  // recurse.
  t.done = true;
  if (notify && t.params.onCancel) {
    auto fn = std::move(t.params.onCancel);
    runtime_.guarded(fn, "tween onCancel");
  }
}

bool Tweens::cancel(TweenHandle handle) {
  Tween* t = find(handle);
  if (!t) return false;
  cancelOne(*t, true);
  compact();
  return true;
}

// Cancelling calls onCancel, which may make or cancel tweens: collect handles first.
template <class Pred>
static std::vector<TweenHandle> collect(const auto& tweens, Pred pred) {
  std::vector<TweenHandle> out;
  for (const auto& t : tweens) {
    if (!t.done && pred(t)) out.push_back(t.handle);
  }
  return out;
}

// Each handle is looked up again, so a tween that an earlier onCancel already ended is not
// counted. Tweens made by those callbacks are not in the collected list and go on.
std::size_t Tweens::cancel(const DisplayObject* obj) {
  std::size_t n = 0;
  for (TweenHandle h : collect(tweens_, [&](const Tween& t) { return t.raw == obj; })) n += cancel(h) ? 1 : 0;
  return n;
}

std::size_t Tweens::cancelTag(const std::string& tag) {
  std::size_t n = 0;
  for (TweenHandle h : collect(tweens_, [&](const Tween& t) { return t.params.tag == tag; })) n += cancel(h) ? 1 : 0;
  return n;
}

std::size_t Tweens::cancelAll() {
  std::size_t n = 0;
  for (TweenHandle h : collect(tweens_, [](const Tween&) { return true; })) n += cancel(h) ? 1 : 0;
  return n;
}

void Tweens::pauseOne(Tween& t) {
  // A second pause must keep the first pausedAt, or resuming would count part of the pause as
  // played time.
  if (t.paused) return;
  t.paused = true;
  t.pausedAt = runtime_.now();
}

void Tweens::resumeOne(Tween& t) {
  if (!t.paused) return;
  t.paused = false;
  // With startAt 1000, a pause at 1100 and a resume at 1600, startAt becomes 1500, so 100 ms still
  // count as played.
  t.startAt += runtime_.now() - t.pausedAt;  // the pause does not count
}

bool Tweens::pause(TweenHandle handle) {
  Tween* t = find(handle);
  if (!t || t->paused) return false;
  pauseOne(*t);
  return true;
}

std::size_t Tweens::pauseTag(const std::string& tag) {
  std::size_t n = 0;
  for (auto& t : tweens_) {
    if (!t.done && !t.paused && t.params.tag == tag) {
      pauseOne(t);
      ++n;
    }
  }
  return n;
}

void Tweens::pauseAll() {
  for (auto& t : tweens_) {
    if (!t.done) pauseOne(t);
  }
}

bool Tweens::resume(TweenHandle handle) {
  Tween* t = find(handle);
  if (!t || !t->paused) return false;
  resumeOne(*t);
  return true;
}

std::size_t Tweens::resumeTag(const std::string& tag) {
  std::size_t n = 0;
  for (auto& t : tweens_) {
    if (!t.done && t.paused && t.params.tag == tag) {
      resumeOne(t);
      ++n;
    }
  }
  return n;
}

void Tweens::resumeAll() {
  for (auto& t : tweens_) {
    if (!t.done) resumeOne(t);
  }
}

// The object may have been removed since the last pass, before update() could mark the tween done,
// so the target is checked here too.
bool Tweens::isRunning(TweenHandle handle) const {
  const Tween* t = find(handle);
  if (!t) return false;
  auto obj = t->target.lock();
  return obj && !obj->isRemoved();
}

std::size_t Tweens::count() const {
  std::size_t n = 0;
  for (const auto& t : tweens_) {
    if (t.done) continue;
    auto obj = t.target.lock();
    if (obj && !obj->isRemoved()) ++n;
  }
  return n;
}

std::size_t Tweens::count(const DisplayObject* obj) const {
  std::size_t n = 0;
  for (const auto& t : tweens_) {
    if (t.done || t.raw != obj) continue;
    auto alive = t.target.lock();
    if (alive && !alive->isRemoved()) ++n;
  }
  return n;
}

}  // namespace engine
