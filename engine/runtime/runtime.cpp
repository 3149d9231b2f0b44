/*
 * Runs the event thread frame by frame: step() moves the frame clock, and everything due in that
 * frame is then called through guarded(), so an exception from one callback does not keep the
 * others from running. Callbacks may register, cancel or post while a pass is under way. The
 * passes therefore call local copies, and cancelled listeners are blanked first and erased after
 * the pass. Handles reach cancel() and isActive() through the registry. Only the posted queue is
 * locked; clocks, timers and listeners have no lock and belong to the event thread.
 */
#include "engine/runtime/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>

namespace engine {

class Runtime::Registry final : public HandleRegistry {
 public:
  explicit Registry(Runtime& runtime) : runtime_(runtime) {}
  void cancelHandle(int kind, std::uint64_t id) override { runtime_.cancel(kind, id); }
  bool isHandleActive(int kind, std::uint64_t id) const override { return runtime_.isActive(kind, id); }

 private:
  Runtime& runtime_;
};

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options)
    : virtual_(options.virtualClock),
      fps_(options.framesPerSecond > 0 ? options.framesPerSecond : 60),
      registry_(std::make_shared<Registry>(*this)) {
  if (options.wallClockStart >= 0) {
    wallStart_ = options.wallClockStart;
  } else {
    using namespace std::chrono;
    wallStart_ = duration<double>(system_clock::now().time_since_epoch()).count();
  }
  defaultErrorHandler_ = [](const UnhandledError& e) {
    std::fprintf(stderr, "unhandled error: %s\n%s\n", e.message.c_str(), e.stackTrace.c_str());
  };
}

// The registry goes first, so handles held by pending callbacks (destroyed with
// the timers and listeners below) find the runtime gone and do nothing.
Runtime::~Runtime() { registry_.reset(); }

// Timers can be erased at once because runTimers() looks the map over again after each firing.
// Listeners are only blanked: their passes walk by index, and erasing here would shift the entries
// behind and make a pass skip one. An unknown id changes nothing.
void Runtime::cancel(int kind, std::uint64_t id) {
  switch (kind) {
    case kTimer: timers_.erase(id); break;
    case kEnterFrame:
      for (auto& [lid, fn] : enterFrame_) {
        if (lid == id) fn = nullptr;  // compacted after the frame's pass
      }
      break;
    case kFrameStart:
      for (auto& [lid, fn] : frameStart_) {
        if (lid == id) fn = nullptr;
      }
      break;
    default: break;
  }
}

bool Runtime::isActive(int kind, std::uint64_t id) const {
  // A blanked listener stays in its list until the pass ends, so the id alone is not enough: an
  // empty function already counts as ended.
  auto listed = [id](const auto& list) {
    return std::any_of(list.begin(), list.end(), [id](const auto& p) { return p.first == id && p.second; });
  };
  switch (kind) {
    case kTimer: return timers_.count(id) > 0;
    case kEnterFrame: return listed(enterFrame_);
    case kFrameStart: return listed(frameStart_);
    default: return false;
  }
}

double Runtime::wallClock() const {
  if (!virtual_) {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
  return wallStart_ + frameTimeMs_ / 1000.0;
}

std::int64_t Runtime::wallSeconds() const { return static_cast<std::int64_t>(std::floor(wallClock())); }

Handle Runtime::timer(double delayMs, std::function<void(int)> fn, int iterations) {
  // Ids start at 1, since a Handle takes id 0 to mean empty.
  TimerId id = nextTimer_++;
  // A negative, infinite or NaN delay becomes 0, which keeps the due times comparable.
  const double delay = std::isfinite(delayMs) ? std::max(0.0, delayMs) : 0.0;
  Timer t{id, frameTimeMs_ + delay, delay, iterations < 0 ? 0 : iterations};
  t.fn = std::move(fn);
  timers_.emplace(id, std::move(t));
  return handle(kTimer, id);
}

Handle Runtime::after(double delayMs, std::function<void()> fn) {
  return timer(
      delayMs, [f = std::move(fn)](int) { f(); }, 1);
}

bool Runtime::pauseTimer(const Handle& timer) {
  // Each runtime numbers its timers from 1, so the id alone could match a timer of another
  // runtime; owns() compares the registry as well.
  if (!owns(timer, kTimer)) return false;
  auto it = timers_.find(timer.id());
  if (it == timers_.end() || it->second.paused) return false;
  it->second.paused = true;
  // Keeps the time left, not the due time: a timer due at 500 and paused at 300 keeps 200, and
  // resumed at 1000 it is due at 1200. An overdue one keeps 0.
  it->second.remainingWhenPaused = std::max(0.0, it->second.due - frameTimeMs_);
  return true;
}

bool Runtime::resumeTimer(const Handle& timer) {
  if (!owns(timer, kTimer)) return false;
  auto it = timers_.find(timer.id());
  if (it == timers_.end() || !it->second.paused) return false;
  it->second.paused = false;
  it->second.due = frameTimeMs_ + it->second.remainingWhenPaused;
  return true;
}

bool Runtime::isTimerPending(const Handle& timer) const { return owns(timer, kTimer) && timers_.count(timer.id()) > 0; }

Handle Runtime::addEnterFrame(std::function<void(double)> fn) {
  ListenerId id = nextListener_++;
  enterFrame_.emplace_back(id, std::move(fn));
  return handle(kEnterFrame, id);
}

std::size_t Runtime::enterFrameCount() const {
  return static_cast<std::size_t>(
      std::count_if(enterFrame_.begin(), enterFrame_.end(), [](const auto& p) { return static_cast<bool>(p.second); }));
}

Handle Runtime::addFrameStartHook(std::function<void()> fn) {
  ListenerId id = nextListener_++;
  frameStart_.emplace_back(id, std::move(fn));
  return handle(kFrameStart, id);
}

void Runtime::post(std::function<void()> fn) {
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
  }
  postedCv_.notify_all();
}

bool Runtime::waitForPost(double maxRealMs) {
  std::unique_lock lock(postMutex_);
  // The condition is tested before waiting, so a task posted earlier returns at once, and a
  // spurious wake-up does not end the wait.
  postedCv_.wait_for(lock, std::chrono::duration<double, std::milli>(std::max(0.0, maxRealMs)),
                     [&] { return !posted_.empty(); });
  return !posted_.empty();
}

std::size_t Runtime::pendingPosts() const {
  std::lock_guard lock(postMutex_);
  return posted_.size();
}

void Runtime::runPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    // Taking the whole queue lets tasks run without the lock, so they may call post() themselves;
    // what they post waits for the next frame.
    batch.swap(posted_);
  }
  for (auto& fn : batch) guarded(fn, "posted task");
}

void Runtime::runTimers() {
  // Fire every timer due by now, earliest first (ties in order of creation). Each
  // fires at most once per frame; a timer created during this pass (even with
  // delay 0) first fires on the next frame, as on the platform.
  constexpr double kEpsilon = 1e-6;
  const std::uint64_t limit = nextTimer_;
  const std::uint64_t frame = frameCount_;
  for (;;) {
    Timer* next = nullptr;
    // Ids ascend in the map and the comparison below is strict, so of two timers due at the same
    // time the one created first is kept.
    for (auto& [id, t] : timers_) {
      if (t.paused || id >= limit || t.lastFrame == frame || t.due > frameTimeMs_ + kEpsilon) continue;
      if (!next || t.due < next->due) next = &t;
    }
    if (!next) break;
    TimerId id = next->id;
    int count = ++next->fired;
    next->lastFrame = frame;
    bool last = next->iterations != 0 && count >= next->iterations;
    auto fn = std::move(next->fn);  // the callback may cancel its own timer
    // The last firing removes the timer before its callback runs, so inside the callback its
    // handle is no longer active.
    if (last) {
      timers_.erase(id);
    } else {
      next->fn = fn;
      next->due += next->delay;
      // With delay 100, a timer due at 100 that fires at 250 moves to 200 and catches up next
      // frame. Firing at 350, it would still be a full delay behind (200 + 100 <= 350), so it is
      // set to 450 and the missed firings are dropped.
      if (next->due + next->delay <= frameTimeMs_) next->due = frameTimeMs_ + next->delay;
    }
    guarded([&] { fn(count); }, "timer");
  }
}

void Runtime::runEnterFrame() {
  // Listeners added during the pass lie beyond n and first run next frame.
  const std::size_t n = enterFrame_.size();
  for (std::size_t i = 0; i < n && i < enterFrame_.size(); ++i) {
    // A copy, because the listener may cancel itself or add another, which can reallocate the list
    // while it runs.
    auto fn = enterFrame_[i].second;
    if (fn) guarded([&] { fn(frameTimeMs_); }, "enterFrame");
  }
  std::erase_if(enterFrame_, [](const auto& p) { return !p.second; });
}

void Runtime::step(double dtMs) {
  // Whole default frames are counted rather than summed, so the clock reads exact
  // multiples of the frame length (150 frames are 2500 ms, not 2499.9999...).
  if (dtMs > 0) {
    // A given length starts a new base for the counted frames: after step(40) at 60 fps, the next
    // default frame reads 40 + 16.67.
    frameTimeMs_ += dtMs;
    baseMs_ = frameTimeMs_;
    defaultSteps_ = 0;
  } else {
    ++defaultSteps_;
    frameTimeMs_ = baseMs_ + static_cast<double>(defaultSteps_) * frameMs();
  }
  ++frameCount_;
  runPosted();
  // The size is read afresh each round, so a hook added by another hook still runs in this frame,
  // unlike an enterFrame listener.
  for (std::size_t i = 0; i < frameStart_.size(); ++i) {
    auto fn = frameStart_[i].second;
    if (fn) guarded(fn, "frame start");
  }
  std::erase_if(frameStart_, [](const auto& p) { return !p.second; });
  runTimers();
  runEnterFrame();
}

void Runtime::advance(double ms) {
  // The small allowance keeps rounding from costing an extra frame: at 60 fps, 100 ms takes 6
  // frames, while 20 ms takes 2 and ends at 33.3.
  const double end = frameTimeMs_ + ms - 1e-6;
  while (frameTimeMs_ < end) step();
}

bool Runtime::runUntil(const std::function<bool()>& pred, double limitMs) {
  const double end = frameTimeMs_ + limitMs;
  // Real time bound too, so a hung worker cannot stall a test forever.
  const double realMs = std::clamp(std::isfinite(limitMs) ? limitMs : 0.0, 0.0, 3.6e6) + 5000;
  const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(realMs));
  while (!pred()) {
    if (frameTimeMs_ >= end || std::chrono::steady_clock::now() > realEnd) return pred();
    if (pendingPosts() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    step();
  }
  return true;
}

void Runtime::setUnhandledErrorHandler(std::function<bool(const UnhandledError&)> fn) { errorHandler_ = std::move(fn); }

void Runtime::setDefaultErrorHandler(std::function<void(const UnhandledError&)> fn) {
  defaultErrorHandler_ = std::move(fn);
}

void Runtime::raiseError(const UnhandledError& err) {
  bool handled = false;
  if (errorHandler_) {
    try {
      handled = errorHandler_(err);
    } catch (...) {
      // A handler that throws counts as not having handled the error, so the default handler still
      // reports it.
      handled = false;
    }
  }
  if (!handled && defaultErrorHandler_) defaultErrorHandler_(err);
}

void Runtime::guarded(const std::function<void()>& fn, std::string_view context) {
  auto trace = [&] { return "stack traceback:\n\t[C++]: in " + std::string(context); };
  try {
    fn();
  } catch (const std::exception& e) {
    raiseError({e.what(), trace()});
  } catch (...) {
    raiseError({"unknown exception", trace()});
  }
}

}  // namespace engine
