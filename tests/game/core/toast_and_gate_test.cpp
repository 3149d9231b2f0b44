// Toasts and the parental gate on the virtual clock.

#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"
#include "game/core/parent_lock.hpp"
#include "tests/game/core/app_fixture.hpp"

namespace game {
namespace {

using namespace coretest;

// The app is built once the base fixture is set up, so every toast test starts with a running
// service.
struct ToastFixture : AppFixture {
  void SetUp() override {
    AppFixture::SetUp();
    build(profile());
  }
  ToastMessagingService& toasts() { return core->toasts(); }
  // The band's top edge in content coordinates.
  static double bandTop(const Toast& t) { return t.messageGroup()->y - t.bandHeight(); }
};

TEST_F(ToastFixture, SingleToastSlidesInRestsAndSlidesOut) {
  int called = 0;
  // Stays negative if the callback never runs, which the time check would then catch.
  double calledAt = -1;
  auto toast = toasts().createMessage("Tap again to start over", [&] {
    ++called;
    calledAt = h->now();
  });
  const double top = core->screen().minY;
  EXPECT_DOUBLE_EQ(toast->messageGroup()->y, top) << "waits with its bottom edge at the top of the screen";
  EXPECT_DOUBLE_EQ(toast->bg()->width(), core->screen().width);
  EXPECT_DOUBLE_EQ(toast->bandHeight(), toast->messageText()->height() + 20);

  const double t0 = h->now();
  toast->showDialogue();
  EXPECT_EQ(toasts().runningCount(), 1u);
  // The 20 ms beyond the slide leave room for the frame that finishes it.
  h->advance(520);
  EXPECT_DOUBLE_EQ(bandTop(*toast), top) << "fully in after 500 ms";
  // Brings the clock to 1980 ms, just before the slide out. The next step ends at 2080 ms, when
  // the band must have started to move.
  h->advance(2000 - 520 - 20);
  EXPECT_DOUBLE_EQ(bandTop(*toast), top) << "rests until 2000 ms";
  h->advance(100);
  EXPECT_LT(bandTop(*toast), top);
  ASSERT_TRUE(h->runUntil([&] { return called > 0; }, 1000));
  EXPECT_EQ(called, 1);
  // Resting ends at 2000 ms and sliding out takes another 500. The tolerance allows for whole
  // frames.
  EXPECT_NEAR(calledAt - t0, 2500, 40);
  EXPECT_EQ(toasts().runningCount(), 0u);
  EXPECT_TRUE(toast->isGone());
  // The toast has left the running list, but the sweep ends only when it next runs and finds the
  // list empty.
  EXPECT_TRUE(toasts().sweepPending());
  h->advance(200);
  EXPECT_FALSE(toasts().sweepPending()) << "the first sweep finds nothing and stops";
  h->advance(5000);
  EXPECT_EQ(called, 1);
}

TEST_F(ToastFixture, TwoToastsOverlapNewestOnTop) {
  auto a = toasts().createMessage("first");
  a->showDialogue();
  h->advance(1000);
  auto b = toasts().createMessage("second");
  b->showDialogue();
  // The clock is at 1600 ms: the first toast is still resting and the second, 600 ms old, is fully
  // in.
  h->advance(600);
  auto& top = *h->stage().topLevel();
  EXPECT_LT(top.indexOf(a->messageGroup().get()), top.indexOf(b->messageGroup().get()));
  EXPECT_DOUBLE_EQ(bandTop(*a), core->screen().minY);
  EXPECT_DOUBLE_EQ(bandTop(*b), core->screen().minY);
  h->advance(1000);  // 2600: a has gone, b rests
  EXPECT_TRUE(a->isGone());
  EXPECT_FALSE(b->isGone());
  EXPECT_EQ(toasts().runningCount(), 1u);
  h->advance(1000);  // 3600: b gone too
  EXPECT_TRUE(b->isGone());
  EXPECT_EQ(toasts().runningCount(), 0u);
  h->advance(3000);
  EXPECT_FALSE(toasts().sweepPending());
}

TEST_F(ToastFixture, CleanUpRemovesAtOnceWithoutCallbackAndLeavesTheList) {
  int called = 0;
  auto toast = toasts().createMessage("gone", [&] { ++called; });
  toast->showDialogue();
  h->advance(1000);
  // Called while the toast rests. The group goes at once, and the callback must not run later,
  // even when the normal end would be due.
  toast->cleanUp();
  EXPECT_EQ(toast->messageGroup(), nullptr);
  EXPECT_EQ(toasts().runningCount(), 0u);
  h->advance(5000);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(toasts().sweepPending());
  toast->cleanUp();  // twice is harmless
}

TEST_F(ToastFixture, SizeFollowsTheScreenAtCreation) {
  auto before = toasts().createMessage("a");
  const double w = before->bg()->width();
  h->stage().resize(1600, 640);
  auto after = toasts().createMessage("b");
  EXPECT_DOUBLE_EQ(before->bg()->width(), w);
  EXPECT_GT(after->bg()->width(), w);
  // Neither toast was ever shown, so no animation will end them.
  before->cleanUp();
  after->cleanUp();
}

struct GateFixture : AppFixture {
  int ran = 0;
  bool started = false;
  // Hides the base version so that a rebuilt app counts as not started, and the next open() takes
  // it through the intro again. The count of actions is not reset here.
  void build(engine::DeviceProfile p) {
    AppFixture::build(p);
    started = false;
  }
  void open() {
    if (!started) {
      // The gate opens from the screens, after the intro.
      start();
      h->advance(2700);
      started = true;
    }
    core->attachInput(h->input());
    // The action only raises the counter, so ran tells how many gates were passed.
    ParentLock::open(*core, [this] { ++ran; });
    // Lets the fade-in finish, so times measured after open() count from a fully shown gate.
    h->advance(450);  // faded in
  }
  ParentLock* gate() { return h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName); }
  bool gateShown() { return h->scenes().topOverlayName() == ParentLock::kSceneName; }
  void tapKey(int digit) { ASSERT_TRUE(h->tap("gateKey" + std::to_string(digit))) << digit; }
};

TEST_F(GateFixture, RightDigitRunsTheActionAfterTheFadeOut) {
  build(profile());
  open();
  ASSERT_NE(gate(), nullptr);
  const int res = gate()->res;
  // The sum runs from 1 + 1 = 2 to 5 + 4 = 9, so one digit key can always answer it.
  EXPECT_GE(res, 2);
  EXPECT_LE(res, 9);
  EXPECT_NE(h->findText(gate()->question()), nullptr);
  EXPECT_EQ(gate()->question(), std::to_string(gate()->val1) + " + " + std::to_string(gate()->val2) + " = ?");
  tapKey(res);
  EXPECT_EQ(ran, 0) << "the action waits for the fade-out";
  h->advance(450);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(gateShown());
  EXPECT_TRUE(static_cast<bool>(core->parentLockCallback())) << "the slot keeps its action";
}

TEST_F(GateFixture, WrongDigitCloseButtonAndBackKeyDoNothing) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument because the right digit is known only once a gate is open.
    // The wrong digit is one higher than the answer, or 8 when the answer is 9, to stay on the
    // keypad. Digit 1 is below the smallest sum.
    std::function<void(GateFixture&)> act;
  } cases[] = {
      {"wrong digit", [](GateFixture& f) { f.tapKey(f.gate()->res == 9 ? 8 : f.gate()->res + 1); }},
      {"digit 1", [](GateFixture& f) { f.tapKey(1); }},
      {"close button", [](GateFixture& f) { ASSERT_TRUE(f.h->tap("gateClose")); }},
      {"back key", [](GateFixture& f) { EXPECT_TRUE(f.h->pressKey("back")) << "the gate handles the key"; }},
  };
  for (const auto& c : cases) {
    ran = 0;
    build(profile());
    open();
    c.act(*this);
    // The gate is blocked as soon as it is answered or dismissed, before the fade-out has run.
    EXPECT_TRUE(gate()->block) << c.name;
    EXPECT_FALSE(gate()->success) << c.name;
    h->advance(500);
    EXPECT_FALSE(gateShown()) << c.name;
    EXPECT_EQ(ran, 0) << c.name;
  }
}

TEST_F(GateFixture, OnlyTheFirstAnswerCounts) {
  build(profile());
  open();
  const int res = gate()->res;
  tapKey(res == 9 ? 8 : res + 1);  // wrong
  h->advance(100);
  // Calls the gate directly instead of tapping, so the gate itself must refuse the answer and
  // cannot rely on the keys being out of reach.
  gate()->answer(res);             // a second answer during the fade-out
  h->advance(8000);                // the time-out was cancelled
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(gateShown());
}

TEST_F(GateFixture, TimesOutSevenSecondsAfterTheFadeIn) {
  build(profile());
  open();
  // Still short of the 7 s limit. The next step brings the total to 7100 ms, just past it, and the
  // fade-out follows.
  h->advance(6900);
  EXPECT_TRUE(gateShown());
  EXPECT_FALSE(gate()->block);
  h->advance(200);
  EXPECT_TRUE(gate()->block);
  h->advance(500);
  EXPECT_FALSE(gateShown());
  EXPECT_EQ(ran, 0);
}

TEST_F(GateFixture, DebugDeviceAlwaysAsksOnePlusOne) {
  auto p = profile();
  p.companionAppPresent = true;
  build(p);
  open();
  h->tap(5, 5);  // the test-device overlay lies above everything: dismiss it first
  h->advance(500);
  for (int i = 0; i < 3; ++i) {
    open();
    EXPECT_EQ(gate()->question(), "1 + 1 = ?");
    tapKey(2);
    h->advance(500);
  }
  // One for each pass of the loop. The gate opened before it was never answered and adds nothing.
  EXPECT_EQ(ran, 3);
}

TEST_F(GateFixture, QuestionRangesAndANewQuestionEachTime) {
  build(profile());
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 30; ++i) {
    open();
    ASSERT_GE(gate()->val1, 1);
    ASSERT_LE(gate()->val1, 5);
    ASSERT_GE(gate()->val2, 1);
    ASSERT_LE(gate()->val2, 4);
    seen.insert({gate()->val1, gate()->val2});
    ASSERT_TRUE(h->tap("gateClose"));
    h->advance(500);
  }
  // There are 5 * 4 = 20 possible questions and 30 draws. Asking for more than three different
  // ones shows that they vary, with hardly a chance of failing by bad luck.
  EXPECT_GT(seen.size(), 3u);
}

}  // namespace
}  // namespace game
