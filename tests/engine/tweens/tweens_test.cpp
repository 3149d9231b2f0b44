/*
 * Runs tweens on display objects against a runtime whose clock moves only when a test advances it,
 * then compares positions, sizes and alpha with values worked out by hand. A tween is tied to the
 * handle it returns: dropping the handle stops the tween, so tests either keep the handle or call
 * release() to let the tween run on its own. The rest covers how tweens end, whether by finishing,
 * by being cancelled or by losing their object, and which callbacks each ending triggers.
 */
#include "engine/tweens/tweens.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

class TweensTest : public ::testing::Test {
 protected:
  Runtime rt{Runtime::Options{true, 60, 0}};
  // Must be declared after the runtime it is built on; members are destroyed in reverse order, so
  // the tweens also go first.
  Tweens tweens{rt};
  GroupPtr root = std::make_shared<Group>();
  DisplayPtr obj = make<DisplayObject>(root.get());
};

TEST_F(TweensTest, LinearByDefaultAndExactAtTheEnd) {
  obj->x = 0;
  obj->alpha = 1;
  int completed = 0;
  // Without release() the temporary handle would die at the end of this statement and take the
  // tween with it.
  tweens.to(obj, {.time = 100, .x = 90.0, .alpha = 0.0, .onComplete = [&] { ++completed; }}).release();
  rt.advance(50);
  EXPECT_NEAR(obj->x, 45, 1e-6);
  EXPECT_NEAR(obj->alpha, 0.5, 1e-6);
  rt.advance(50);
  EXPECT_EQ(obj->x, 90);  // exactly, not nearly
  EXPECT_EQ(obj->alpha, 0);
  EXPECT_EQ(completed, 1);
  // More time must not fire onComplete again, and the finished tween no longer counts.
  rt.advance(100);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, NamedEasingShapesTheWay) {
  tweens.to(obj, {.time = 100, .y = 100.0, .easing = "outQuad"}).release();
  rt.advance(50);
  // Halfway through, outQuad has covered 1 - 0.5 * 0.5 = 0.75 of the distance.
  EXPECT_NEAR(obj->y, 75, 1e-6);
}

TEST_F(TweensTest, StartValuesAreTakenWhenTheDelayEnds) {
  obj->x = 0;
  tweens.to(obj, {.time = 100, .delay = 100, .x = 100.0}).release();
  rt.advance(50);
  obj->x = 50;  // moved by something else while the tween waits
  rt.advance(50);
  EXPECT_NEAR(obj->x, 50, 1e-6);
  rt.advance(50);
  // The start was read as 50 when the delay ended, so halfway to 100 is 75. A start read at
  // creation would give 50 here.
  EXPECT_NEAR(obj->x, 75, 1e-6);
}

TEST_F(TweensTest, TimersRunBeforeTweensAndTweensInCreationOrder) {
  std::vector<std::string> log;
  auto other = make<DisplayObject>(root.get());
  tweens.to(obj, {.time = 100, .x = 1.0, .onComplete = [&] { log.push_back("tween1"); }}).release();
  tweens.to(other, {.time = 100, .x = 1.0, .onComplete = [&] { log.push_back("tween2"); }}).release();
  // Registered after both tweens, yet due to run before them in the same frame.
  rt.after(100, [&] { log.push_back("timer"); }).release();
  rt.addEnterFrame([&](double) {
      // The listener runs in every frame. It stays quiet until something else has logged and never
      // logs twice in a row, so the earlier frames leave no trace.
      if (!log.empty() && log.back() != "enterFrame") log.push_back("enterFrame");
    }).release();
  rt.advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "tween1", "tween2", "enterFrame"}));
}

TEST_F(TweensTest, ChainedTweenStartsFromWhereTheFirstEnded) {
  std::vector<double> frames;
  // The end value is already set when onComplete runs, so the second tween reads 100 as its start.
  tweens.to(obj, {.time = 100, .x = 100.0, .onComplete = [&] { tweens.to(obj, {.time = 100, .x = 0.0}).release(); }})
      .release();
  rt.advance(100);
  EXPECT_EQ(obj->x, 100);  // the second one has not moved yet in this frame
  rt.advance(50);
  EXPECT_NEAR(obj->x, 50, 1e-6);
  rt.advance(50);
  EXPECT_EQ(obj->x, 0);
}

TEST_F(TweensTest, CancelByHandleObjectTagAndAll) {
  auto a = make<DisplayObject>(root.get());
  auto b = make<DisplayObject>(root.get());
  int completes = 0, cancels = 0;
  // Builds fresh parameters for each tween, all counting into the same two totals.
  auto params = [&](const char* tag) {
    return TweenParams{
        .time = 100, .x = 10.0, .onComplete = [&] { ++completes; }, .tag = tag, .onCancel = [&] { ++cancels; }};
  };
  TweenHandle h1 = tweens.to(a, params("menu"));
  tweens.to(a, params("menu")).release();
  tweens.to(b, params("menu")).release();
  tweens.to(b, params("game")).release();
  tweens.to(obj, params("")).release();
  EXPECT_EQ(tweens.count(), 5u);

  EXPECT_TRUE(tweens.cancel(h1));
  EXPECT_FALSE(tweens.cancel(h1));
  EXPECT_FALSE(tweens.isRunning(h1));
  // Of the two tweens on this object, one was already cancelled through its handle.
  EXPECT_EQ(tweens.cancel(a.get()), 1u);
  EXPECT_EQ(tweens.cancelTag("menu"), 1u);
  EXPECT_EQ(tweens.count(b.get()), 1u);
  // What remains is the "game" tween and the one on the fixture's object. With the three cancelled
  // above, that makes the five onCancel calls expected next.
  EXPECT_EQ(tweens.cancelAll(), 2u);
  EXPECT_EQ(cancels, 5);
  rt.advance(200);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(a->x, 0);
}

// onCancel runs while the object's tweens are being cancelled: a tween it starts on
// the same object survives, and one it cancels is not cancelled twice.
TEST_F(TweensTest, CancellingAnObjectsTweensToleratesCallbacksThatChangeThem) {
  auto a = make<DisplayObject>(root.get());
  int cancels = 0, completes = 0;
  // Declared ahead of the first tween because that tween's onCancel refers to it; it is filled in
  // once the second tween exists.
  TweenHandle second;
  TweenHandle replacement;
  tweens
      .to(a, {.time = 100,
              .x = 10.0,
              .onCancel =
                  [&] {
                    ++cancels;
                    // Fires the second tween's onCancel from inside the first one's, while the
                    // outer cancel is still going through the object's tweens.
                    tweens.cancel(second);
                    // The handle lives in the test's scope; a local one would stop the new tween
                    // as soon as the callback returned.
                    replacement = tweens.to(a, {.time = 50, .y = 5.0, .onComplete = [&] { ++completes; }});
                  }})
      .release();
  second = tweens.to(a, {.time = 100, .alpha = 0.0, .onCancel = [&] { ++cancels; }});
  // Only the first tween counts here. The nested call already took the second, and the replacement
  // is left running.
  EXPECT_EQ(tweens.cancel(a.get()), 1u);
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(tweens.count(a.get()), 1u);
  rt.advance(100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(a->y, 5);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->alpha, 1);
  EXPECT_EQ(tweens.count(a.get()), 0u);
}

TEST_F(TweensTest, RemovedOrDestroyedObjectsEndTheirTweensSilently) {
  int completes = 0;
  auto removed = make<DisplayObject>(root.get());
  tweens.to(removed, {.time = 100, .x = 10.0, .onComplete = [&] { ++completes; }}).release();
  auto inGroup = std::make_shared<Group>();
  root->insert(inGroup);
  auto child = make<DisplayObject>(inGroup.get());
  tweens.to(child, {.time = 100, .x = 10.0, .onComplete = [&] { ++completes; }}).release();
  {
    // The tween does not keep its object alive, so the end of this block destroys it.
    auto temp = std::make_shared<DisplayObject>();
    tweens.to(temp, {.time = 100, .x = 10.0, .onComplete = [&] { ++completes; }}).release();
  }  // destroyed
  // Lets the tweens get about a fifth of the way, so that the removals interrupt them in
  // mid-course.
  rt.advance(20);
  removed->removeSelf();
  inGroup->removeSelf();  // the child goes with its group
  rt.advance(200);
  EXPECT_EQ(completes, 0);
  EXPECT_LT(removed->x, 10);
  EXPECT_LT(child->x, 10);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, AnObjectRemovedInAnotherTweensOnCompleteStopsAtOnce) {
  auto a = make<DisplayObject>(root.get());
  auto b = make<DisplayObject>(root.get());
  int bCompletes = 0;
  tweens.to(a, {.time = 100, .x = 1.0, .onComplete = [&] { b->removeSelf(); }}).release();
  tweens.to(b, {.time = 100, .x = 1.0, .onComplete = [&] { ++bCompletes; }}).release();
  // Both tweens are due in this same frame. The one on `a` was created first, so its callback
  // removes `b` before the other gets to complete.
  rt.advance(100);
  EXPECT_EQ(bCompletes, 0);
}

TEST_F(TweensTest, SizesTweenThroughTheObjectsSetters) {
  // Counts calls to the virtual setter, to tell a tween that goes through it from one that writes
  // the width directly.
  struct Sized : DisplayObject {
    int sets = 0;
    void setWidth(double w) override {
      ++sets;
      DisplayObject::setWidth(w);
    }
  };
  auto s = std::make_shared<Sized>();
  root->insert(s);
  // The qualified call bypasses the override, so the count still starts at zero.
  s->DisplayObject::setWidth(10);
  s->setHeight(10);
  tweens.to(s, {.time = 100, .width = 110.0, .height = 20.0}).release();
  rt.advance(50);
  EXPECT_NEAR(s->width(), 60, 1e-6);
  EXPECT_NEAR(s->height(), 15, 1e-6);
  rt.advance(50);
  EXPECT_EQ(s->width(), 110);
  EXPECT_GT(s->sets, 1);
}

TEST_F(TweensTest, PausedTimeDoesNotCount) {
  TweenHandle h = tweens.to(obj, {.time = 100, .x = 100.0, .tag = "t"});
  rt.advance(50);
  EXPECT_TRUE(tweens.pause(h));
  rt.advance(1000);
  EXPECT_NEAR(obj->x, 50, 1e-6);
  EXPECT_TRUE(tweens.resume(h));
  rt.step();
  // One step is a sixtieth of a second, or 100/6 of the tween's 100, and the distance is also 100.
  EXPECT_NEAR(obj->x, 50 + 100.0 / 6, 1e-6);
  tweens.pauseAll();
  rt.advance(500);
  EXPECT_EQ(tweens.resumeTag("t"), 1u);
  rt.advance(30);
  // Three steps since x was 50: one from step() and two from advance(30), which is expected to run
  // two whole frames.
  EXPECT_NEAR(obj->x, 50 + 300.0 / 6, 1e-6);
  rt.advance(10);
  EXPECT_EQ(obj->x, 100);
}

TEST_F(TweensTest, ObjectsKnownByPointer) {
  DisplayObject* raw = obj.get();
  TweenHandle followed = tweens.to(raw, {.time = 100, .x = 10.0});
  EXPECT_TRUE(followed.active());
  DisplayObject loose;  // not held by a shared_ptr: cannot be followed safely
  // The refusal shows up as an inactive handle, not as an exception.
  EXPECT_FALSE(tweens.to(&loose, {.time = 100, .x = 10.0}).active());
  // Cancelling through the shared pointer finds the tween that was started through the raw one.
  EXPECT_EQ(tweens.cancel(obj), 1u);
}

TEST_F(TweensTest, FromJumpsAndComesBack) {
  obj->alpha = 1;
  obj->xScale = 1;
  tweens.from(obj, {.time = 100, .alpha = 0.0, .xScale = 0.5}).release();
  // The jump happens inside the call, before any frame has run; the values held until then become
  // the target.
  EXPECT_EQ(obj->alpha, 0);
  EXPECT_EQ(obj->xScale, 0.5);
  rt.advance(100);
  EXPECT_EQ(obj->alpha, 1);
  EXPECT_EQ(obj->xScale, 1);
}

TEST_F(TweensTest, ZeroTimeAndThrowingCallbacks) {
  std::vector<std::string> errors;
  rt.setUnhandledErrorHandler([&](const UnhandledError& e) {
    errors.push_back(e.message);
    return true;
  });
  tweens.to(obj, {.time = 0, .x = 7.0, .onComplete = [] { throw std::runtime_error("boom"); }}).release();
  auto other = make<DisplayObject>(root.get());
  int done = 0;
  tweens.to(other, {.time = 0, .x = 3.0, .onComplete = [&] { ++done; }}).release();
  // One step finishes both. The exception from the first callback must not keep the second tween
  // from completing.
  rt.step();
  EXPECT_EQ(obj->x, 7);
  EXPECT_EQ(other->x, 3);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "boom");
}

// Dropping a handle stops its tween where it stands, silently; cancel() by
// handle tells onCancel. A handle may outlive the tween set.
TEST_F(TweensTest, DroppingTheHandleStopsTheTweenSilently) {
  int completed = 0, cancelled = 0;
  auto params = [&] {
    return TweenParams{.time = 100, .x = 100.0, .onComplete = [&] { ++completed; }, .onCancel = [&] { ++cancelled; }};
  };
  obj->x = 0;
  {
    // Deliberately not released: leaving this block destroys the handle halfway through the tween.
    TweenHandle h = tweens.to(obj, params());
    rt.advance(50);
    EXPECT_TRUE(tweens.isRunning(h));
  }
  const double stoppedAt = obj->x;
  rt.advance(200);
  EXPECT_EQ(obj->x, stoppedAt);
  EXPECT_EQ(tweens.count(), 0u);

  TweenHandle h = tweens.to(obj, params());
  EXPECT_TRUE(tweens.cancel(h));
  EXPECT_FALSE(h.active());
  TweenHandle finished = tweens.to(obj, params());
  rt.advance(200);
  EXPECT_FALSE(finished.active());
  EXPECT_EQ(completed, 1);
  // The single call comes from the explicit cancel; the dropped handle added none.
  EXPECT_EQ(cancelled, 1);

  // A tween whose own onComplete replaces its handle (a chain) keeps going.
  TweenHandle chain;
  int links = 0;
  std::function<void()> next = [&] {
    // Assigning to `chain` drops the handle of the tween whose onComplete is running. The first
    // two completions start another tween and the third does not, so three links run in all.
    if (++links < 3) chain = tweens.to(obj, {.time = 10, .x = obj->x + 1, .onComplete = next});
  };
  chain = tweens.to(obj, {.time = 10, .x = obj->x + 1, .onComplete = next});
  rt.advance(200);
  EXPECT_EQ(links, 3);
}

TEST(TweensLifetime, AHandleOutlivingItsTweensDoesNothing) {
  Runtime rt{Runtime::Options{true, 60, 0}};
  auto obj = std::make_shared<DisplayObject>();
  TweenHandle h;
  {
    // The inner scope destroys the tween set while both the runtime and the handle live on.
    Tweens tweens(rt);
    h = tweens.to(obj, {.time = 100, .x = 10.0});
    EXPECT_TRUE(h.active());
  }
  EXPECT_FALSE(h.active());
  h.cancel();
  rt.advance(200);
  // No time passed while the tweens existed, so the object never left its start.
  EXPECT_EQ(obj->x, 0);
}

}  // namespace
}  // namespace engine
