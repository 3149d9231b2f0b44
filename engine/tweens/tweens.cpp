/*
 * Moves display object properties over time, driven by an enter-frame listener that calls
 * update(). to() files a tween in an owning list and in two indexes, by id and by object; from()
 * sets the object back first and then uses to(). finish() takes a tween out of the indexes at
 * once, but the list entry stays, marked done, until update() sweeps it, so references survive
 * callbacks. Scans of the list must therefore skip done entries. Targets are held weakly, so a
 * tween does not keep its object alive.
 */
#include "engine/tweens/tweens.hpp"

#include <algorithm>

namespace engine {

// Serves cancellation through a Handle. That route is silent: it passes notify as false, so
// onCancel does not run, unlike Tweens::cancel().
class Tweens::Registry final : public HandleRegistry {
 public:
  explicit Registry(Tweens& tweens) : tweens_(tweens) {}
  void cancelHandle(int, std::uint64_t id) override {
    if (Tween* t = tweens_.find(id)) tweens_.cancelOne(*t, false);
  }
  // A paused or delayed tween is still active, since its id stays indexed until finish().
  bool isHandleActive(int, std::uint64_t id) const override { return tweens_.find(id) != nullptr; }

 private:
  Tweens& tweens_;
};

Tweens::Tweens(Runtime& runtime) : runtime_(runtime), registry_(std::make_shared<Registry>(*this)) {
  listener_ = runtime_.addEnterFrame([this](double) { update(); });
}

// Handles held by tween callbacks find the registry gone while the tweens are destroyed.
Tweens::~Tweens() {
  // The listener captures this, so it must be cancelled before the object goes away.
  listener_.cancel();
  registry_.reset();
}

Handle Tweens::to(const std::shared_ptr<DisplayObject>& obj, TweenParams params) {
  if (!obj) return {};
  auto t = std::make_unique<Tween>();
  t->id = next_++;
  t->target = obj;
  // The raw address is only the key into byObject_; finish() still needs it when the weak pointer
  // has expired.
  t->raw = obj.get();
  t->params = std::move(params);
  // Written as a negated comparison so that NaN becomes 0 along with negative values.
  if (!(t->params.time >= 0)) t->params.time = 0;
  if (!(t->params.delay >= 0)) t->params.delay = 0;
  t->created = runtime_.now();
  t->startAt = t->created + t->params.delay;
  // Taken now because t is moved into the list below. The indexes can keep bare pointers, as the
  // Tween itself does not move when the list grows.
  const std::uint64_t id = t->id;
  byId_.emplace(id, t.get());
  byObject_[t->raw].push_back(t.get());
  tweens_.push_back(std::move(t));
  return Handle(registry_, 0, id);
}

Handle Tweens::to(DisplayObject* obj, TweenParams params) {
  if (!obj) return {};
  // An object not owned by a shared_ptr cannot be tracked weakly and gets an empty handle.
  auto shared = obj->weak_from_this().lock();
  return shared ? to(shared, std::move(params)) : Handle{};
}

Handle Tweens::from(const std::shared_ptr<DisplayObject>& obj, TweenParams params) {
  if (!obj) return {};
  // Only properties that were given are exchanged. With x at 100 and a given x of 0, the object
  // jumps to 0 now, even if there is a delay, and the tween leads back to 100.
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
  // Writing starts only after all current values have been read, so no write can disturb a saved
  // one.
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

// Start values are read on the first frame after the delay, not in to(), so changes made to the
// object in between are respected.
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
  // Width and height have no member pointer here; the axis number 1 or 2 tells apply() which
  // setter to call.
  if (t.params.width) t.props.push_back({nullptr, 1, obj.width(), *t.params.width});
  if (t.params.height) t.props.push_back({nullptr, 2, obj.height(), *t.params.height});
}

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
  const std::size_t n = tweens_.size();  // tweens made during this pass wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];  // stays put while callbacks add tweens
    if (t.done || t.paused) continue;
    // The locked pointer keeps the object alive through the callbacks of this turn.
    auto obj = t.target.lock();
    if (!obj || obj->isRemoved()) {
      // A tween whose object is gone ends quietly, with neither onComplete nor onCancel.
      finish(t);
      continue;
    }
    if (now + 1e-6 < t.startAt) continue;
    if (!t.started) {
      begin(t, *obj);
      if (t.params.onStart) {
        auto fn = t.params.onStart;
        runtime_.guarded(fn, "tween onStart");
        // onStart may have cancelled this very tween; the object is then left untouched.
        if (t.done) continue;
      }
    }
    const double time = t.params.time;
    const double elapsed = now - t.startAt;
    // The test for a zero time also protects the division below. The tolerance absorbs rounding in
    // the clock, which could otherwise delay the end by a frame.
    const bool finished = time <= 0 || elapsed + 1e-6 >= time;
    double share = 1;
    if (!finished) share = t.params.easing(std::clamp(elapsed / time, 0.0, 1.0));
    apply(t, *obj, finished ? 1.0 : share);
    if (finished) {
      // Finishing comes before onComplete, so the callback already sees the tween as over and may
      // start another on the same object.
      finish(t);
      if (t.params.onComplete) {
        auto fn = std::move(t.params.onComplete);
        runtime_.guarded(fn, "tween onComplete");
      }
    }
  }
  // Erasing inside the loop would shift the indexes and destroy a tween still in use.
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->done; });
}

Tweens::Tween* Tweens::find(std::uint64_t id) {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

const Tweens::Tween* Tweens::find(std::uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

Tweens::Tween* Tweens::find(const Handle& handle) {
  // Ids are plain counters, so a handle from elsewhere could carry the same number; ownership is
  // checked first.
  return handle.belongsTo(registry_.get(), 0) ? find(handle.id()) : nullptr;
}

const Tweens::Tween* Tweens::find(const Handle& handle) const {
  return handle.belongsTo(registry_.get(), 0) ? find(handle.id()) : nullptr;
}

void Tweens::finish(Tween& t) {
  if (t.done) return;
  t.done = true;
  byId_.erase(t.id);
  if (auto it = byObject_.find(t.raw); it != byObject_.end()) {
    std::erase(it->second, &t);
    // Dropping empty lists keeps byObject_ limited to objects with unfinished tweens.
    if (it->second.empty()) byObject_.erase(it);
  }
}

// The object stays at the values it had reached; nothing is restored or completed.
void Tweens::cancelOne(Tween& t, bool notify) {
  finish(t);
  if (notify && t.params.onCancel) {
    auto fn = std::move(t.params.onCancel);
    runtime_.guarded(fn, "tween onCancel");
  }
}

bool Tweens::cancel(const Handle& handle) {
  Tween* t = find(handle);
  if (!t) return false;
  cancelOne(*t, true);
  return true;
}

// Cancelling calls onCancel, which may make or cancel tweens: the ids are
// collected first, and each is looked up again as its turn comes.
std::size_t Tweens::cancelIds(const std::vector<std::uint64_t>& ids) {
  std::size_t n = 0;
  for (std::uint64_t id : ids) {
    // If onCancel of the first id cancels the second, that one is no longer found and not counted
    // here.
    if (Tween* t = find(id)) {
      cancelOne(*t, true);
      ++n;
    }
  }
  return n;
}

std::size_t Tweens::cancelWhere(const std::function<bool(const Tween&)>& pred) {
  std::vector<std::uint64_t> ids;
  for (const auto& t : tweens_) {
    if (!t->done && pred(*t)) ids.push_back(t->id);
  }
  return cancelIds(ids);
}

std::size_t Tweens::cancel(const DisplayObject* obj) {
  auto it = byObject_.find(obj);
  if (it == byObject_.end()) return 0;
  // finish() removes entries from the very list being read, so the ids are copied out first.
  std::vector<std::uint64_t> ids;
  ids.reserve(it->second.size());
  for (const Tween* t : it->second) ids.push_back(t->id);
  return cancelIds(ids);
}

std::size_t Tweens::cancelTag(const std::string& tag) {
  return cancelWhere([&tag](const Tween& t) { return t.params.tag == tag; });
}

std::size_t Tweens::cancelAll() {
  return cancelWhere([](const Tween&) { return true; });
}

void Tweens::pauseOne(Tween& t) {
  // A second pause must not overwrite pausedAt, or the time already spent paused would count as
  // running.
  if (t.paused) return;
  t.paused = true;
  t.pausedAt = runtime_.now();
}

void Tweens::resumeOne(Tween& t) {
  if (!t.paused) return;
  t.paused = false;
  // Start 1000, paused at 1300, resumed at 1800: the start becomes 1500, and the elapsed time is
  // still 300. A pause during the delay extends the delay in the same way.
  t.startAt += runtime_.now() - t.pausedAt;  // the pause does not count
}

bool Tweens::pause(const Handle& handle) {
  Tween* t = find(handle);
  if (!t || t->paused) return false;
  pauseOne(*t);
  return true;
}

std::size_t Tweens::pauseTag(const std::string& tag) {
  std::size_t n = 0;
  for (auto& t : tweens_) {
    if (!t->done && !t->paused && t->params.tag == tag) {
      pauseOne(*t);
      ++n;
    }
  }
  return n;
}

void Tweens::pauseAll() {
  for (auto& t : tweens_) {
    if (!t->done) pauseOne(*t);
  }
}

bool Tweens::resume(const Handle& handle) {
  Tween* t = find(handle);
  if (!t || !t->paused) return false;
  resumeOne(*t);
  return true;
}

std::size_t Tweens::resumeTag(const std::string& tag) {
  std::size_t n = 0;
  for (auto& t : tweens_) {
    if (!t->done && t->paused && t->params.tag == tag) {
      resumeOne(*t);
      ++n;
    }
  }
  return n;
}

void Tweens::resumeAll() {
  for (auto& t : tweens_) {
    if (!t->done) resumeOne(*t);
  }
}

// Paused and delayed tweens count as running. One whose object was removed does not, even before
// update() has finished it.
bool Tweens::isRunning(const Handle& handle) const {
  const Tween* t = find(handle);
  if (!t) return false;
  auto obj = t->target.lock();
  return obj && !obj->isRemoved();
}

std::size_t Tweens::count() const {
  std::size_t n = 0;
  for (const auto& t : tweens_) {
    if (t->done) continue;
    auto obj = t->target.lock();
    if (obj && !obj->isRemoved()) ++n;
  }
  return n;
}

std::size_t Tweens::count(const DisplayObject* obj) const {
  auto it = byObject_.find(obj);
  if (it == byObject_.end()) return 0;
  std::size_t n = 0;
  // Entries remain until finish(), so those whose object is gone have to be filtered out.
  for (const Tween* t : it->second) {
    auto target = t->target.lock();
    if (target && !target->isRemoved()) ++n;
  }
  return n;
}

}  // namespace engine
