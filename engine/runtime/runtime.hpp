#pragma once
// The event thread's clock and dispatcher: frame clock (ms), wall clock (s),
// one-shot and repeating timers, enterFrame listeners and a thread-safe queue of
// tasks posted from worker threads. Headless, both clocks are virtual and move
// only through advance(); in a window the frame loop feeds real time in.
//
// Order within one frame (step):
//   1. posted tasks (FIFO)
//   2. frame-start hooks (input and system events are delivered here by the app loop)
//   3. due timers, in order of due time, then of creation
//   4. enterFrame listeners (tweens run as the first enterFrame listener), in order of registration
// An exception escaping any callback is caught and handed to the unhandled-error
// handler; when that answers false the default handler runs (it logs to stderr).
//
// Timers, enterFrame listeners and frame-start hooks are held by the Handle they
// return (engine/runtime/handle.hpp): destroying the handle ends them, and a handle
// may outlive the runtime. Keep the handle as a member of the object the callback
// captures, or in its Lifetime; release() it only when the callback captures
// nothing that can die first.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/handle.hpp"

namespace engine {

using TimerId = std::uint64_t;
using ListenerId = std::uint64_t;

struct UnhandledError {
  std::string message;
  std::string stackTrace;
};

class Runtime {
 public:
  struct Options {
    bool virtualClock = true;  // headless: clocks move only through advance()
    int framesPerSecond = 60;
    double wallClockStart = -1;  // seconds; < 0 takes the real wall clock at construction
  };

  Runtime();
  explicit Runtime(Options options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- clocks ---
  // Frame clock in milliseconds since the runtime started (system.getTimer()).
  double now() const { return frameTimeMs_; }
  // Wall clock in seconds (os.time()); whole seconds via wallSeconds(). Virtual:
  // the start plus the frame clock. Real: the system clock (a stalled or clamped
  // frame does not make it fall behind).
  double wallClock() const;
  std::int64_t wallSeconds() const;
  int framesPerSecond() const { return fps_; }
  double frameMs() const { return 1000.0 / fps_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool isVirtual() const { return virtual_; }

  // --- timers ---
  // iterations: 1 = one-shot, 0 (or less) = forever, n = n times. The callback
  // gets the 1-based count of the firing. A timer fires at most once per frame;
  // one that falls behind (a long frame) catches up one firing per frame and is
  // rebased when it lags by more than its delay.
  // The timer runs until its last firing or until the handle ends it.
  Handle timer(double delayMs, std::function<void(int count)> fn, int iterations = 1);
  Handle after(double delayMs, std::function<void()> fn);
  // By handle; false for a handle that is not a pending timer of this runtime.
  bool pauseTimer(const Handle& timer);
  bool resumeTimer(const Handle& timer);
  bool isTimerPending(const Handle& timer) const;
  std::size_t timerCount() const { return timers_.size(); }

  // --- enterFrame ---
  Handle addEnterFrame(std::function<void(double nowMs)> fn);
  std::size_t enterFrameCount() const;

  // Hooks run at the start of each frame after posted tasks (input delivery).
  Handle addFrameStartHook(std::function<void()> fn);

  // --- posted tasks (thread safe) ---
  void post(std::function<void()> fn);
  std::size_t pendingPosts() const;

  // --- work running on other threads ---
  // A source that hands work to a thread of its own (an archive being unpacked,
  // an image decoded) counts it here from its start until its result is taken on
  // the event thread, or the work is cancelled. A headless run does not let the
  // virtual clock move on while such work is in flight and nothing is posted: the
  // work takes the same frames on a busy machine as on an idle one. Post the
  // result first and count the work ended when it is taken. Network answers are
  // not counted here (the clock moves on while a server is slow). Event thread only.
  void workStarted() { ++workInFlight_; }
  void workEnded() {
    if (workInFlight_ > 0) --workInFlight_;
  }
  int workInFlight() const { return workInFlight_; }
  // Blocks the calling (event) thread until something is posted or maxRealMs of
  // real time has passed; true when something is waiting to run.
  bool waitForPost(double maxRealMs);

  // --- stepping ---
  // Runs one frame of frameMs() (or dtMs when given) and moves both clocks.
  void step(double dtMs = -1);
  // Steps whole frames until at least ms have passed.
  void advance(double ms);
  // Steps frames until pred() is true or limitMs of frame time has passed.
  // Between frames it yields briefly to worker threads when nothing is posted,
  // so that real I/O can complete. Returns pred()'s final value.
  bool runUntil(const std::function<bool()>& pred, double limitMs = 10000);

  // --- errors ---
  // The handler answers true when it handled the error; false lets the default run.
  void setUnhandledErrorHandler(std::function<bool(const UnhandledError&)> fn);
  void setDefaultErrorHandler(std::function<void(const UnhandledError&)> fn);
  // Runs fn, routing an escaping exception to the unhandled-error path. The
  // context names the dispatch ("timer", "enterFrame", "touch", ...) and becomes
  // the first line of the stack-trace text.
  void guarded(const std::function<void()>& fn, std::string_view context = "listener");
  void raiseError(const UnhandledError& err);

  // Exit requests (native.requestExit): recorded; the app loop carries it out
  // after the current handler returns.
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

 private:
  struct Timer {
    TimerId id;
    double due;
    double delay;
    int iterations;
    int fired = 0;
    std::uint64_t lastFrame = ~std::uint64_t{0};
    bool paused = false;
    double remainingWhenPaused = 0;
    std::function<void(int)> fn{};
  };
  enum Kind { kTimer = 1, kEnterFrame, kFrameStart };
  class Registry;
  void cancel(int kind, std::uint64_t id);
  bool isActive(int kind, std::uint64_t id) const;
  Handle handle(int kind, std::uint64_t id) { return Handle(registry_, kind, id); }
  bool owns(const Handle& h, int kind) const { return h.belongsTo(registry_.get(), kind); }
  void runPosted();
  void runTimers();
  void runEnterFrame();

  bool virtual_;
  int fps_;
  double frameTimeMs_ = 0;
  double baseMs_ = 0;
  std::uint64_t defaultSteps_ = 0;
  double wallStart_ = 0;
  std::uint64_t frameCount_ = 0;
  TimerId nextTimer_ = 1;
  ListenerId nextListener_ = 1;
  std::map<TimerId, Timer> timers_;
  std::vector<std::pair<ListenerId, std::function<void(double)>>> enterFrame_;
  std::vector<std::pair<ListenerId, std::function<void()>>> frameStart_;
  mutable std::mutex postMutex_;
  std::condition_variable postedCv_;
  std::vector<std::function<void()>> posted_;
  std::function<bool(const UnhandledError&)> errorHandler_;
  std::function<void(const UnhandledError&)> defaultErrorHandler_;
  int workInFlight_ = 0;
  bool exitRequested_ = false;
  // Last: handles reach the runtime through it, and it goes first.
  std::shared_ptr<HandleRegistry> registry_;
};

}  // namespace engine
