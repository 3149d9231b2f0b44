/*
 * Drives the frame loop by hand on a virtual clock and checks what timers, frame hooks,
 * enter-frame listeners and posted tasks do in each frame. A test builds its own runtime,
 * registers callbacks that write to local variables, moves time with advance, step or runUntil,
 * then compares those variables. Registering returns a Handle that owns the callback, so a test
 * keeps it, cancels it or releases it. The last tests cover that ownership: dropped, moved and
 * overwritten handles, handles outliving their runtime, and a Lifetime that ends a group of them
 * together.
 */
#include "engine/runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Time moves only as frames are run, so long spans cost no waiting and the results are repeatable.
// The wall clock starts at 1000 seconds, which makes expected values easy to read: one second
// later is 1001.
Runtime::Options virtualClock() {
  Runtime::Options o;
  o.virtualClock = true;
  o.wallClockStart = 1000;
  return o;
}

TEST(Runtime, AdvanceMovesBothClocksInWholeFrames) {
  Runtime rt(virtualClock());
  rt.advance(1000);
  EXPECT_NEAR(rt.now(), 1000, 1e-6);
  // 1000 ms at 60 frames a second is 60 frames of 16.67 ms.
  EXPECT_EQ(rt.frameCount(), 60u);
  EXPECT_EQ(rt.wallSeconds(), 1001);
  rt.advance(120000);  // two minutes take no real time
  EXPECT_EQ(rt.wallSeconds(), 1121);
}

TEST(Runtime, TimersFireInOrderOfDueTimeThenCreation) {
  Runtime rt(virtualClock());
  std::vector<std::string> log;
  // Without release() the temporary Handle would end the timer at the end of this statement,
  // before any frame ran.
  rt.after(50, [&] { log.push_back("b50"); }).release();
  rt.after(20, [&] { log.push_back("a20"); }).release();
  rt.after(50, [&] { log.push_back("c50"); }).release();
  rt.after(0, [&] { log.push_back("zero"); }).release();
  rt.advance(100);
  // Both 50 ms timers fall due in the same frame, so creation order decides between them: b50
  // comes before c50.
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "a20", "b50", "c50"}));
}

TEST(Runtime, OneShotFiresOnTheFirstFrameAtOrAfterItsDelay) {
  Runtime rt(virtualClock());
  double firedAt = -1;
  rt.after(100, [&] { firedAt = rt.now(); }).release();
  // A span that is no whole number of frames is rounded up, so the clock stands at 83.3 ms here,
  // still short of the 100 ms delay.
  rt.advance(80);  // five frames: 83.3 ms
  EXPECT_LT(firedAt, 0);
  rt.step();
  EXPECT_NEAR(firedAt, 100, 1e-6);  // 6 frames of 16.67 ms is exactly 100
}

TEST(Runtime, RepeatingTimersCountAndStop) {
  Runtime rt(virtualClock());
  std::vector<int> counts;
  rt.timer(
        100, [&](int n) { counts.push_back(n); }, 3)
      .release();
  rt.advance(1000);
  // Ten periods fit into the second, but the count of 3 ends the timer after its third call. The
  // callback's argument starts at 1.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));

  // A count of 0 repeats without end, so this timer stops only through its handle.
  int forever = 0;
  Handle id = rt.timer(
      100, [&](int) { ++forever; }, 0);
  rt.advance(1000);
  EXPECT_EQ(forever, 10);
  EXPECT_TRUE(id.active());
  id.cancel();
  EXPECT_FALSE(id.active());
  rt.advance(500);
  EXPECT_EQ(forever, 10);

  int negative = 0;
  Handle neg = rt.timer(
      100, [&](int) { ++negative; }, -1);  // negative repeats too
  rt.advance(300);
  EXPECT_EQ(negative, 3);
  neg.cancel();
}

TEST(Runtime, AShortRepeatingTimerFiresAtMostOncePerFrame) {
  Runtime rt(virtualClock());
  int n = 0;
  rt.timer(
        1, [&](int) { ++n; }, 0)
      .release();
  rt.advance(1000);
  // A thousand periods pass but only 60 frames run, and missed periods are not made up later.
  EXPECT_EQ(n, 60);
}

TEST(Runtime, TimerMadeInACallbackWaitsForTheNextFrame) {
  Runtime rt(virtualClock());
  std::vector<std::uint64_t> frames;
  rt.after(0, [&] {
      frames.push_back(rt.frameCount());
      rt.after(0, [&] { frames.push_back(rt.frameCount()); }).release();
    }).release();
  rt.advance(100);
  ASSERT_EQ(frames.size(), 2u);
  // If the inner timer ran in the frame that made it, a zero-delay timer that renews itself would
  // keep that frame from ever ending.
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(Runtime, CancelAndPauseFromInsideCallbacks) {
  Runtime rt(virtualClock());
  int a = 0, b = 0;
  Handle second;
  rt.after(10, [&] {
      ++a;
      second.cancel();  // due in the same frame, later in the order
    }).release();
  // Delays of 10 and 15 ms both fall into the first 16.67 ms frame, so the cancel has to take
  // effect on a timer that is already due.
  second = rt.after(15, [&] { ++b; });
  Handle self;
  self = rt.timer(
      10,
      [&](int n) {
        if (n == 2) self.cancel();
      },
      0);
  rt.advance(200);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(rt.isTimerPending(self));

  int p = 0;
  Handle paused = rt.after(100, [&] { ++p; });
  rt.advance(50);
  // Half of the 100 ms is used up here. The pause keeps the remaining 50 ms, however long it
  // lasts.
  rt.pauseTimer(paused);
  rt.advance(500);
  EXPECT_EQ(p, 0);
  rt.resumeTimer(paused);
  // Two frames, 33.3 ms, leave 16.7 ms to go; the next advance adds two more frames and passes the
  // end.
  rt.advance(30);
  EXPECT_EQ(p, 0);
  rt.advance(20);
  EXPECT_EQ(p, 1);
}

TEST(Runtime, FrameOrderIsPostsThenHooksThenTimersThenEnterFrame) {
  Runtime rt(virtualClock());
  std::vector<std::string> log;
  // Registered in the reverse of the expected order, so the log can't come out right merely by
  // following registration.
  rt.addEnterFrame([&](double) { log.push_back("enterFrame"); }).release();
  rt.addFrameStartHook([&] { log.push_back("input"); }).release();
  rt.after(0, [&] { log.push_back("timer"); }).release();
  rt.post([&] { log.push_back("posted"); });
  rt.step();
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "input", "timer", "enterFrame"}));
}

TEST(Runtime, EnterFrameListenersCanBeRemovedWhileRunning) {
  Runtime rt(virtualClock());
  int a = 0, b = 0;
  Handle second;
  rt.addEnterFrame([&](double) {
      ++a;
      second.cancel();
    }).release();
  second = rt.addEnterFrame([&](double) { ++b; });
  rt.advance(100);
  // 100 ms is six frames. The second listener was added later, so it is cancelled before its first
  // turn.
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 0);
}

TEST(Runtime, TasksPostedFromOtherThreadsRunOnTheEventThread) {
  Runtime rt(virtualClock());
  std::atomic<int> done{0};
  std::vector<int> order;
  const auto eventThread = std::this_thread::get_id();
  bool allOnEventThread = true;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 50; ++i) {
        rt.post([&, w] {
          allOnEventThread = allOnEventThread && std::this_thread::get_id() == eventThread;
          // The vector has no lock: it relies on the tasks running on one thread. The order
          // between workers is not fixed, so just the size is checked.
          order.push_back(w);
          ++done;
        });
      }
    });
  }
  for (auto& t : workers) t.join();
  EXPECT_TRUE(rt.runUntil([&] { return done == 200; }, 1000));
  EXPECT_TRUE(allOnEventThread);
  EXPECT_EQ(order.size(), 200u);
}

TEST(Runtime, RunUntilStopsAtItsLimit) {
  Runtime rt(virtualClock());
  EXPECT_FALSE(rt.runUntil([] { return false; }, 500));
  EXPECT_GE(rt.now(), 500);
  // The limit is tested between frames, so the clock may overshoot it by up to one frame.
  EXPECT_LT(rt.now(), 520);
  bool flag = false;
  rt.after(200, [&] { flag = true; }).release();
  const double start = rt.now();
  EXPECT_TRUE(rt.runUntil([&] { return flag; }, 1000));
  EXPECT_NEAR(rt.now() - start, 200, 17);
}

TEST(Runtime, AnExceptionInAnyCallbackBecomesTheUnhandledErrorEvent) {
  Runtime rt(virtualClock());
  std::vector<UnhandledError> errors;
  int defaults = 0;
  bool answer = true;
  rt.setUnhandledErrorHandler([&](const UnhandledError& e) {
    errors.push_back(e);
    // Captured by reference, so changing answer later switches this handler from handled to
    // unhandled.
    return answer;
  });
  rt.setDefaultErrorHandler([&](const UnhandledError&) { ++defaults; });
  int after = 0;
  rt.after(0, [] { throw std::runtime_error("timer broke"); }).release();
  rt.after(0, [&] { ++after; }).release();  // later callbacks still run
  rt.addEnterFrame([&](double) {
      if (rt.frameCount() == 2) throw std::logic_error("frame broke");
    }).release();
  // An int carries no message, hence the fixed text expected below.
  rt.post([] { throw 42; });
  rt.advance(50);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].message, "unknown exception");  // the posted task ran first
  EXPECT_EQ(errors[1].message, "timer broke");
  EXPECT_NE(errors[1].stackTrace.find("timer"), std::string::npos);
  EXPECT_EQ(errors[2].message, "frame broke");
  EXPECT_NE(errors[2].stackTrace.find("enterFrame"), std::string::npos);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(defaults, 0);  // the handler answered true

  answer = false;  // not handled: the platform's default follows
  rt.guarded([] { throw std::runtime_error("again"); });
  EXPECT_EQ(defaults, 1);
  // A handler that throws counts as not handled.
  rt.setUnhandledErrorHandler([](const UnhandledError&) -> bool { throw std::runtime_error("handler"); });
  rt.guarded([] { throw std::runtime_error("third"); });
  // The handler's own exception doesn't escape guarded, and the default handler still gets its
  // call.
  EXPECT_EQ(defaults, 2);
}

TEST(Runtime, ExitRequestIsRecorded) {
  Runtime rt(virtualClock());
  EXPECT_FALSE(rt.exitRequested());
  rt.requestExit();
  EXPECT_TRUE(rt.exitRequested());
}

// What a handle holds ends with it, whichever source it came from and whichever
// of the two goes first.
TEST(RuntimeHandles, DroppingAHandleEndsWhatItHolds) {
  Runtime rt(virtualClock());
  int timer = 0, frames = 0, hooks = 0;
  {
    Handle t = rt.timer(
        10, [&](int) { ++timer; }, 0);
    Handle f = rt.addEnterFrame([&](double) { ++frames; });
    Handle h = rt.addFrameStartHook([&] { ++hooks; });
    rt.advance(50);
    EXPECT_TRUE(t.active());
    EXPECT_TRUE(f.active());
    EXPECT_TRUE(h.active());
  }
  const int before[] = {timer, frames, hooks};
  rt.advance(100);
  EXPECT_EQ(timer, before[0]);
  EXPECT_EQ(frames, before[1]);
  EXPECT_EQ(hooks, before[2]);
  EXPECT_EQ(rt.timerCount(), 0u);
  EXPECT_EQ(rt.enterFrameCount(), 0u);

  // Moving keeps it running; overwriting ends the old one; a fired one-shot is no longer active.
  int a = 0, b = 0;
  Handle moved = rt.after(10, [&] { ++a; });
  Handle target = std::move(moved);
  EXPECT_FALSE(moved.active());
  // Assigning ends the first timer before it was due, so a stays 0.
  target = rt.after(10, [&] { ++b; });
  rt.advance(50);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(target.active());
  // A released one runs on unowned.
  int released = 0;
  rt.after(10, [&] { ++released; }).release();
  rt.advance(50);
  EXPECT_EQ(released, 1);
}

TEST(RuntimeHandles, AHandleOutlivingItsRuntimeDoesNothing) {
  Handle survivor;
  Handle heldByCallback;
  {
    Runtime rt(virtualClock());
    survivor = rt.after(1000, [] {});
    // A callback holding a handle of the same runtime is destroyed with it.
    auto inner = std::make_shared<Handle>(rt.after(1000, [] {}));
    rt.after(500, [inner] {}).release();
    EXPECT_TRUE(survivor.active());
  }
  EXPECT_FALSE(survivor.active());
  survivor.cancel();  // safe: the runtime is gone
  Handle other = std::move(survivor);
}

TEST(RuntimeHandles, PauseAndPendingAnswerOnlyForTheirOwnTimers) {
  Runtime rt(virtualClock()), other(virtualClock());
  Handle mine = rt.after(100, [] {});
  // Each is the first timer of its own runtime, so creation order alone could not tell them apart.
  Handle theirs = other.after(100, [] {});
  EXPECT_TRUE(rt.isTimerPending(mine));
  EXPECT_FALSE(rt.isTimerPending(theirs));
  EXPECT_FALSE(rt.pauseTimer(theirs));
  Handle listener = rt.addEnterFrame([](double) {});
  EXPECT_FALSE(rt.pauseTimer(listener));  // not a timer
}

TEST(Lifetime, EndsItsHandlesAndGuardedCallbacksAndStaysSmall) {
  Runtime rt(virtualClock());
  int fired = 0, guardedCalls = 0;
  std::function<int(int)> guarded;
  std::function<void()> guardedVoid;
  {
    Lifetime life;
    // One short timer per "touch": the bag drops those that ended as it grows.
    for (int i = 0; i < 200; ++i) {
      life += rt.after(0, [&] { ++fired; });
      // The step fires the zero-delay timer, so it has ended before the next one is added.
      rt.step();
    }
    EXPECT_EQ(fired, 200);
    EXPECT_EQ(life.size(), 0u);
    life += rt.after(1000, [&] { ++fired; });
    EXPECT_EQ(life.size(), 1u);
    guarded = life.guard([&](int x) { return ++guardedCalls + x; });
    guardedVoid = life.guard([&] { ++guardedCalls; });
    // The first call raises guardedCalls to 1 and adds 10, giving 11.
    EXPECT_EQ(guarded(10), 11);
    guardedVoid();
  }
  rt.advance(2000);
  // The 1000 ms timer ended with the Lifetime, so two more seconds leave the count at 200.
  EXPECT_EQ(fired, 200);
  EXPECT_EQ(guarded(10), 0);  // a default answer once the owner is gone
  guardedVoid();
  EXPECT_EQ(guardedCalls, 2);
}

}  // namespace
}  // namespace engine
