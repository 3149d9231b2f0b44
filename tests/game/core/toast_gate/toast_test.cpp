// Toast messages: the slide-in, rest and slide-out on the virtual clock, overlapping
// toasts, clean-up at every stage, and toasts whose display or tweens are taken away.

#include <cmath>

#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "tests/game/core/app_fixture.hpp"

namespace game {
namespace {

using namespace coretest;

// Drives toasts through the messaging service on a virtual clock and compares positions, list
// membership and callback counts with the planned times. Making a toast already puts its group on
// the stage's top level; showDialogue then lists it as running and starts the slide-in to 500 ms,
// the rest to 2000 and the slide-out to 2500. Besides the toast's own tweens, the service runs a
// repeating sweep that finishes stuck toasts and stops once it finds the list empty, so tests pass
// a sweep tick before they expect sweepPending to be false.
struct ToastTest : AppFixture {
  void SetUp() override {
    AppFixture::SetUp();
    build(profile());
    h->step();
  }
  ToastMessagingService& toasts() { return core->toasts(); }
  double top() const { return core->screen().minY; }
  // Where the band's top edge is, in content units.
  static double bandTop(const Toast& t) { return t.messageGroup()->y - t.bandHeight(); }
  // A toast that is gone answers a null group, so the pointer is tested before the group is looked
  // up.
  bool onStage(const Toast& t) {
    auto g = t.messageGroup();
    return g && !g->isRemoved() && isOnTopLevel(g.get());
  }
  // Relies on indexOf answering a value not below numChildren for an object that is no direct
  // child of the top level.
  bool isOnTopLevel(const engine::DisplayObject* obj) {
    auto& level = *h->stage().topLevel();
    return level.indexOf(obj) < level.numChildren();
  }
  // Steps frame by frame until pred holds; answers the frame time then (or -1).
  double stepUntil(const std::function<bool()>& pred, double limit) {
    const double end = h->now() + limit;
    // The condition is tested before the first step, so one that already holds returns the current
    // time without moving the clock.
    while (h->now() <= end) {
      if (pred()) return h->now();
      h->step();
    }
    return -1;
  }
  // About 17.67 ms. An event due between two frames is only seen at the later one, so measured
  // times may be off by that much.
  static constexpr double kFrame = 1000.0 / 60 + 1;  // one frame of slack
};

TEST_F(ToastTest, LeftAloneItSlidesInForHalfASecondRestsAndIsGoneAfterTwoAndAHalf) {
  int calls = 0;
  double calledAt = -1;
  auto toast = toasts().createMessage("Press back again to leave", [&] {
    ++calls;
    calledAt = h->now();
  });
  // The group's y is the band's bottom edge: here the band lies wholly above the screen, and at
  // rest y is top() plus the band height.
  EXPECT_DOUBLE_EQ(toast->messageGroup()->y, top()) << "waits with its bottom edge on the top edge";
  EXPECT_TRUE(onStage(*toast));
  EXPECT_EQ(toasts().runningCount(), 0u) << "not listed before the show";

  const double t0 = h->now();
  toast->showDialogue();
  EXPECT_EQ(toasts().runningCount(), 1u);
  EXPECT_DOUBLE_EQ(*toast->startTime, t0);

  // The slide-in has ended when the band's top edge meets the screen's. The 1e-9 absorbs rounding
  // in y minus the band height.
  const double inAt = stepUntil([&] { return std::abs(bandTop(*toast) - top()) < 1e-9; }, 1000);
  ASSERT_GE(inAt, 0);
  EXPECT_GE(inAt - t0, 500 - kFrame);
  EXPECT_LE(inAt - t0, 500 + kFrame);

  // Stops at the first frame that moves the band up again. The toast still has its group then,
  // which bandTop dereferences without a check.
  const double outAt = stepUntil([&] { return bandTop(*toast) < top() - 1e-9; }, 3000);
  ASSERT_GE(outAt, 0);
  // No slack on this side: the slide-out may be noticed a frame late but must not start early.
  EXPECT_GE(outAt - t0, 2000);
  EXPECT_LE(outAt - t0, 2000 + kFrame);
  EXPECT_TRUE(toast->isHiding());
  EXPECT_EQ(calls, 0);

  ASSERT_GE(stepUntil([&] { return calls > 0; }, 1000), 0);
  EXPECT_GE(calledAt - t0, 2500 - kFrame);
  // Two frames of slack, because the rest ends on one frame and the slide-out that starts there
  // ends on another, and both delays add up.
  EXPECT_LE(calledAt - t0, 2500 + 2 * kFrame);
  EXPECT_TRUE(toast->isGone());
  EXPECT_EQ(toast->messageGroup(), nullptr);
  EXPECT_EQ(toasts().runningCount(), 0u);
  EXPECT_EQ(h->findText("Press back again"), nullptr);

  EXPECT_TRUE(toasts().sweepPending());
  // Moves to one frame past 2600 after the show, where the first sweep tick falls. With 2517 ms
  // gone, that is 2600 - 2517 + 17.67, about 101 ms more.
  h->advance(2600 - (h->now() - t0) + kFrame);
  EXPECT_FALSE(toasts().sweepPending()) << "the first sweep finds the list empty and stops";
  // Long enough for a whole second run of the toast, so a repeated callback would show up in the
  // count.
  h->advance(6000);
  EXPECT_EQ(calls, 1);
}

// The band is as wide as the screen when the toast is made and as high as its text
// with 10 units above and below; a later resize leaves a made toast alone.
TEST_F(ToastTest, TheBandSpansTheScreenAtCreationAndFitsItsText) {
  auto before = toasts().createMessage("Tap again to start over");
  // Kept from before the resize, so that the old toast is compared with its width at creation.
  const double w = before->bg()->width();
  EXPECT_DOUBLE_EQ(w, core->screen().width);
  EXPECT_DOUBLE_EQ(before->bandHeight(), before->messageText()->height() + 20);
  h->stage().resize(1600, 640);
  auto after = toasts().createMessage("b");
  EXPECT_DOUBLE_EQ(before->bg()->width(), w);
  EXPECT_GT(after->bg()->width(), w);
  EXPECT_DOUBLE_EQ(after->bg()->width(), core->screen().width);
  // Neither toast was shown, so neither is in the running list; they are taken down by hand.
  before->cleanUp();
  after->cleanUp();
}

TEST_F(ToastTest, TwoToastsShareThePlaceNewestOnTopAndEachKeepsItsOwnClock) {
  // Holds the order and the time of the callbacks, both measured from the show of the first toast.
  std::vector<std::pair<char, double>> done;
  const double t0 = h->now();
  auto a = toasts().createMessage("first", [&] { done.push_back({'a', h->now() - t0}); });
  a->showDialogue();
  h->advance(1000);
  auto b = toasts().createMessage("second", [&] { done.push_back({'b', h->now() - t0}); });
  b->showDialogue();
  h->advance(600);  // 1600: both rest
  EXPECT_DOUBLE_EQ(bandTop(*a), top());
  EXPECT_DOUBLE_EQ(bandTop(*b), top());
  EXPECT_DOUBLE_EQ(a->messageGroup()->x, b->messageGroup()->x);
  auto& level = *h->stage().topLevel();
  // The larger child index is what puts the newer toast in front of the older one.
  EXPECT_LT(level.indexOf(a->messageGroup().get()), level.indexOf(b->messageGroup().get()));
  ASSERT_EQ(toasts().runningToasts().size(), 2u);
  EXPECT_EQ(toasts().runningToasts()[0], a) << "in the order shown";

  // At 3100 the first toast ended 600 ms ago, while the second is 2100 ms into its own run:
  // sliding out, but still listed.
  h->advance(1500);  // 3100
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first, 'a');
  EXPECT_NEAR(done[0].second, 2500, 2 * kFrame);
  EXPECT_EQ(toasts().runningCount(), 1u);
  h->advance(1000);  // 4100
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[1].first, 'b');
  // The second toast was shown at 1000, so its end is due at 1000 + 2500.
  EXPECT_NEAR(done[1].second, 3500, 2 * kFrame);
  EXPECT_EQ(toasts().runningCount(), 0u);
  // The sweep ticks at 2600 (b still listed) and at 5200, which finds nothing.
  EXPECT_TRUE(toasts().sweepPending());
  // The remaining time is read from the clock: from 4100 it is 1100 ms plus one frame.
  h->advance(5200 - (h->now() - t0) + kFrame);
  EXPECT_FALSE(toasts().sweepPending());
}

TEST_F(ToastTest, ShowingAgainChangesNothing) {
  int calls = 0;
  auto toast = toasts().createMessage("once", [&] { ++calls; });
  toast->showDialogue();
  h->advance(300);
  // This second show falls in the middle of the slide-in and must not list the toast twice.
  toast->showDialogue();
  EXPECT_EQ(toasts().runningCount(), 1u);
  h->advance(3000);
  EXPECT_EQ(calls, 1);
  // By now 3300 ms have passed and the toast is gone, so neither a show nor a hide may bring it
  // back.
  toast->showDialogue();
  toast->hideDialogue();
  h->advance(3000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(toasts().runningCount(), 0u);
}

TEST_F(ToastTest, CleanUpAtAnyStageRemovesAtOnceAndTheCallbackNeverRuns) {
  struct Case {
    const char* name;
    double shownFor;  // < 0: never shown
  } cases[] = {
      {"before the show", -1}, {"sliding in", 200}, {"resting", 1000}, {"sliding out", 2200}, {"at the hide", 2000},
  };
  // The cases share one app, so each must leave the list empty and the sweep stopped for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    // The case name doubles as the message, so that findText looks for this very toast.
    auto toast = toasts().createMessage(c.name, [&] { ++calls; });
    // Taken while the toast still hands out its group; the shared pointer lets the test inspect
    // the group after the clean-up.
    auto group = toast->messageGroup();
    if (c.shownFor >= 0) {
      toast->showDialogue();
      h->advance(c.shownFor);
    }
    toast->cleanUp();
    EXPECT_TRUE(group->isRemoved());
    EXPECT_FALSE(isOnTopLevel(group.get()));
    EXPECT_EQ(h->findText(c.name), nullptr);
    EXPECT_EQ(toasts().runningCount(), 0u) << "a cleaned-up toast leaves the list";
    // Read after the clean-up: a tween left running would move the group away from this value
    // during the next advance.
    const double y = group->y;
    h->advance(ToastMessagingService::interval + kFrame);
    EXPECT_FALSE(toasts().sweepPending()) << "nothing keeps the sweep alive";
    EXPECT_DOUBLE_EQ(group->y, y) << "no slide follows";
    // Calls on a toast that was already cleaned up must do nothing, and showDialogue must not list
    // it again.
    toast->cleanUp();
    toast->showDialogue();
    toast->hideDialogue();
    h->advance(6000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(toasts().runningCount(), 0u);
    EXPECT_FALSE(isOnTopLevel(group.get()));
  }
}

TEST_F(ToastTest, CleaningUpOneOfTwoLeavesTheOtherAlone) {
  int aCalls = 0, bCalls = 0;
  auto a = toasts().createMessage("a", [&] { ++aCalls; });
  auto b = toasts().createMessage("b", [&] { ++bCalls; });
  a->showDialogue();
  b->showDialogue();
  h->advance(1000);
  b->cleanUp();
  ASSERT_EQ(toasts().runningCount(), 1u);
  EXPECT_EQ(toasts().runningToasts()[0], a);
  // Reaches 3000, past the 2500 at which the toast left alone calls back.
  h->advance(2000);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 0);
}

// A slide-out can be stopped from outside: a scene cancels every tween, or some
// code removes the toast's group. The sweep then finishes the toast: it leaves the
// list, its display goes and its callback runs once, and the sweep stops.
TEST_F(ToastTest, SweepFinishesAToastWhoseSlideCannotEnd) {
  struct Case {
    const char* name;
    double at;
    std::function<void(ToastTest&, Toast&)> interfere;
  } cases[] = {
      {"every tween cancelled while sliding out", 2200, [](ToastTest& f, Toast&) { f.h->tweens().cancelAll(); }},
      {"every tween cancelled while sliding in", 200, [](ToastTest& f, Toast&) { f.h->tweens().cancelAll(); }},
      {"group removed while resting", 1000, [](ToastTest&, Toast& t) { t.messageGroup()->removeSelf(); }},
      {"group removed while sliding out", 2200, [](ToastTest&, Toast& t) { t.messageGroup()->removeSelf(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The app is built anew for each case, so that the list and sweep of the case before do not
    // carry over.
    build(profile());
    h->step();
    int calls = 0;
    auto toast = toasts().createMessage("stuck", [&] { ++calls; });
    auto group = toast->messageGroup();
    toast->showDialogue();
    h->advance(c.at);
    c.interfere(*this, *toast);
    // Two whole intervals bring at least two sweep ticks after the interference, wherever in an
    // interval it fell.
    h->advance(2 * ToastMessagingService::interval + kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(toast->isGone());
    EXPECT_EQ(toasts().runningCount(), 0u);
    EXPECT_FALSE(isOnTopLevel(group.get()));
    // The tick that finishes the toast need not be the one that finds the list empty, so the sweep
    // gets one more interval to stop.
    h->advance(ToastMessagingService::interval + kFrame);
    EXPECT_FALSE(toasts().sweepPending());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(ToastTest, ACallbackThatTouchesItsToastOrShowsANewOneRunsOnce) {
  int calls = 0;
  std::shared_ptr<Toast> next;
  std::shared_ptr<Toast> toast;
  // The callback captures by reference: toast is assigned by the time it runs, and the callback
  // does not keep its own toast alive.
  toast = toasts().createMessage("first", [&] {
    ++calls;
    // The toast is finishing while its callback runs, so these calls must not finish it a second
    // time.
    toast->cleanUp();
    toast->hideDialogue();
    // Adds to the running list from inside the callback, while the service is still dealing with
    // the old toast.
    next = toasts().createMessage("next");
    next->showDialogue();
  });
  toast->showDialogue();
  h->advance(2600);
  EXPECT_EQ(calls, 1);
  ASSERT_NE(next, nullptr);
  // Only the new toast counts here. The old one ended near 2500, so at 2600 its follower is still
  // sliding in.
  EXPECT_EQ(toasts().runningCount(), 1u);
  EXPECT_TRUE(onStage(*next));
  h->advance(6000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(toasts().runningCount(), 0u);
  EXPECT_FALSE(toasts().sweepPending());
}

TEST_F(ToastTest, AToastKeptAfterTheAppHasGoneDoesNothing) {
  int calls = 0;
  auto shown = toasts().createMessage("shown", [&] { ++calls; });
  auto waiting = toasts().createMessage("waiting", [&] { ++calls; });
  shown->showDialogue();
  h->advance(1000);
  auto group = shown->messageGroup();
  // Destroys the service while the test still holds both toasts; the harness and its stage live on
  // for the checks below.
  core.reset();
  EXPECT_TRUE(group->isRemoved());
  EXPECT_EQ(h->findText("waiting"), nullptr) << "toasts never shown go too";
  // These calls reach toasts whose service no longer exists, so they must return without using it.
  for (auto* t : {shown.get(), waiting.get()}) {
    t->showDialogue();
    t->hideDialogue();
    t->cleanUp();
  }
  h->advance(6000);
  EXPECT_EQ(calls, 0);
}

// Every toast the game shows, in every language, keeps to one line on the
// narrowest screen (480 wide): a band of two lines would cover the top of the
// board. The pack-error toasts carry a reason or a "?" after their text.
TEST_F(ToastTest, EveryToastTextFitsOnOneLineInEveryLanguage) {
  const struct {
    int id;
    const char* suffix;
  } texts[] = {
      {19, ": unknown error"}, {23, ""}, {27, ""}, {29, "?"}, {33, "?"}, {34, ""}, {98, ""}, {120, ""}, {121, ""}};
  // The limits below are meant for this width, so a different default screen stops the test
  // instead of weakening it.
  ASSERT_DOUBLE_EQ(core->screen().width, 480);
  for (const auto& language : Translation::supportedLocales()) {
    for (const auto& t : texts) {
      const std::string text = core->translation().getString(t.id, language) + t.suffix;
      SCOPED_TRACE(language + " " + std::to_string(t.id) + ": " + text);
      // The text is laid out at creation, so the toast need not be shown to be measured.
      auto toast = toasts().createMessage(text);
      const auto shown = toast->messageText();
      // No taller than the same text set on one line at the normal size.
      engine::Text oneLine(engine::TextOptions{.text = text, .fontSize = ToastMessagingService::kFontSize});
      EXPECT_LE(toast->bandHeight(), oneLine.height() + 20 + 0.5);
      // A long text may be set smaller to stay on one line, but not below this size.
      EXPECT_GE(shown->options().fontSize, ToastMessagingService::kMinFontSize);
      // On the 480 wide screen the text gets 420 units; the half unit allows for rounding.
      EXPECT_LE(toast->messageText()->width(), core->screen().width - 60 + 0.5);
      // Taken down at once, or the toasts of all languages would pile up on the stage.
      toast->cleanUp();
    }
  }
}

}  // namespace
}  // namespace game
