// The parental gate through the headless runtime: answers by touch, back key and
// time-out; the gate going away by other paths; the back key kept from the scene below.

#include <set>

#include "engine/display/bitmap.hpp"
#include "engine/input/input_manager.hpp"
#include "game/core/parent_lock.hpp"
#include "tests/game/core/app_fixture.hpp"

namespace game {
namespace {

using namespace coretest;

struct ParentLockTest : AppFixture {
  int ran = 0;
  double openedAt = 0;
  // A back-key listener of the scene below, as the screens have: it leaves the key
  // to the gate while the gate holds it.
  int belowActed = 0;
  engine::Handle belowListener;
  engine::Handle action;  // holds the gate's action, as its owner would

  void SetUp() override {
    AppFixture::SetUp();
    fs::create_directories(resources / "Resource/Images/Buttons");
    auto close = engine::Bitmap::create(40, 40);
    ASSERT_TRUE(close->savePng(resources / "Resource/Images/Buttons/close.png"));
    std::ofstream(resources / "Resource/Sounds/navigationBlocked.mp3") << "x";
  }

  void startApp(engine::DeviceProfile p) {
    ran = 0;
    belowActed = 0;
    belowListener.reset();
    build(p);
    start();
    h->advance(2700);  // the gate opens from the screens, after the intro
    core->attachInput(h->input());
    h->scenes().registerScene("OtherScene", [] { return std::make_unique<engine::FunctionScene>(); });
  }
  void startApp() { startApp(profile()); }
  void listenBelow() {
    belowListener = h->input().addKeyListener([this](const engine::KeyEvent& k) {
      if (!k.isBackOrDelete() || k.phase != engine::KeyPhase::down) return false;
      if (ParentLock::holdsBackKey(h->scenes())) return false;
      ++belowActed;
      return true;
    });
  }
  // Opens the gate; with fadeIn, waits until it has faded in.
  void open(bool fadeIn = true) {
    openedAt = h->now();
    action = ParentLock::open(*core, [this] { ++ran; });
    if (fadeIn) h->advance(ParentLock::kFadeMs + 20);
  }
  ParentLock* gate() { return h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName); }
  bool gateListed() {
    auto names = h->scenes().overlayNames();
    return std::find(names.begin(), names.end(), ParentLock::kSceneName) != names.end();
  }
  void tapKey(int digit) { ASSERT_TRUE(h->tap("gateKey" + std::to_string(digit))) << digit; }
  int wrongDigit() { return gate()->res == 9 ? 8 : gate()->res + 1; }
};

// Every way of answering, and what follows: only the right digit runs the action,
// and only after the 400 ms fade-out; the gate is gone in every case.
TEST_F(ParentLockTest, OnlyTheRightDigitRunsTheActionAfterTheFadeOut) {
  struct Case {
    const char* name;
    std::function<void(ParentLockTest&)> answer;
    int expectRan;
  } cases[] = {
      {"right digit", [](ParentLockTest& f) { f.tapKey(f.gate()->res); }, 1},
      {"wrong digit", [](ParentLockTest& f) { f.tapKey(f.wrongDigit()); }, 0},
      {"digit 1 (the sum is at least 2)", [](ParentLockTest& f) { f.tapKey(1); }, 0},
      {"close button", [](ParentLockTest& f) { ASSERT_TRUE(f.h->tap("gateClose")); }, 0},
      {"back key", [](ParentLockTest& f) { EXPECT_TRUE(f.h->pressKey("back")); }, 0},
      {"delete key", [](ParentLockTest& f) { EXPECT_TRUE(f.h->pressKey("deleteBack")); }, 0},
      {"time-out", [](ParentLockTest& f) { f.h->advance(ParentLock::kTimeoutMs); }, 0},
      {"wrong digit, then the right one during the fade-out",
       [](ParentLockTest& f) {
         f.tapKey(f.wrongDigit());
         f.h->advance(100);
         f.gate()->answer(f.gate()->res);
         f.h->tap("gateKey" + std::to_string(f.gate()->res));
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startApp();
    const auto listeners = h->input().keyListenerCount();
    open();
    ASSERT_NE(gate(), nullptr);
    EXPECT_NE(h->findText(gate()->question()), nullptr);
    c.answer(*this);
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(gate()->block);
    EXPECT_EQ(gate()->success, c.expectRan == 1);
    EXPECT_FALSE(gateListed()) << "closing at once";
    EXPECT_EQ(ran, 0) << "nothing runs before the fade-out has ended";
    h->advance(ParentLock::kFadeMs - 60);
    EXPECT_EQ(ran, 0);
    h->advance(100);
    EXPECT_EQ(ran, c.expectRan);
    EXPECT_EQ(gate(), nullptr) << "the gate has gone";
    EXPECT_EQ(h->input().keyListenerCount(), listeners) << "its key listener went with it";
    EXPECT_FALSE(h->runtime().exitRequested());
    h->advance(ParentLock::kTimeoutMs + 1000);
    EXPECT_EQ(ran, c.expectRan) << "nothing late";
    EXPECT_TRUE(static_cast<bool>(core->parentLockCallback())) << "the slot keeps its action";
  }
}

// The action lives as long as the handle of whoever opened the gate: dropped
// before a right answer, nothing runs and the slot is empty; a newer opening's
// action stays when an older handle goes.
TEST_F(ParentLockTest, TheActionEndsWithTheHandleOfWhoOpenedTheGate) {
  struct Case {
    const char* name;
    std::function<void(ParentLockTest&)> beforeAnswer;
    int expectRan;
    bool expectSlot;
  } cases[] = {
      {"kept", [](ParentLockTest&) {}, 1, true},
      {"dropped", [](ParentLockTest& f) { f.action = {}; }, 0, false},
      {"an older handle dropped after a newer opening",
       [](ParentLockTest& f) {
         engine::Handle older = std::move(f.action);
         f.action = f.core->setParentLockCallback([&f] { f.ran += 10; });
       },
       10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startApp();
    open();
    ASSERT_NE(gate(), nullptr);
    c.beforeAnswer(*this);
    tapKey(gate()->res);
    h->advance(ParentLock::kFadeMs + 100);
    EXPECT_EQ(ran, c.expectRan);
    EXPECT_EQ(static_cast<bool>(core->parentLockCallback()), c.expectSlot);
    action = {};
    EXPECT_FALSE(static_cast<bool>(core->parentLockCallback())) << "the slot empties with its handle";
  }
}

// The question adds a number from 1 to 5 and one from 1 to 4, is shown as
// "a + b = ?", and is drawn anew each time the gate opens.
TEST_F(ParentLockTest, TheQuestionAddsTwoSmallNumbersAndChangesEachTime) {
  startApp();
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    open();
    ASSERT_NE(gate(), nullptr);
    ASSERT_GE(gate()->val1, 1);
    ASSERT_LE(gate()->val1, 5);
    ASSERT_GE(gate()->val2, 1);
    ASSERT_LE(gate()->val2, 4);
    EXPECT_EQ(gate()->res, gate()->val1 + gate()->val2);
    EXPECT_EQ(gate()->question(), std::to_string(gate()->val1) + " + " + std::to_string(gate()->val2) + " = ?");
    seen.insert({gate()->val1, gate()->val2});
    ASSERT_TRUE(h->tap("gateClose"));
    h->advance(ParentLock::kFadeMs + 100);
  }
  EXPECT_GT(seen.size(), 3u);
}

// On a test device (the companion app installed) the gate always asks 1 + 1.
TEST_F(ParentLockTest, ATestDeviceAlwaysAsksOnePlusOne) {
  auto p = profile();
  p.companionAppPresent = true;
  startApp(p);
  h->tap(5, 5);  // the test-device notice lies above everything: dismiss it first
  h->advance(500);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    open();
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(gate()->question(), "1 + 1 = ?");
    tapKey(2);
    h->advance(ParentLock::kFadeMs + 100);
  }
  EXPECT_EQ(ran, 3);
}

TEST_F(ParentLockTest, OpeningPlaysTheBlockedSoundOnAFreeChannelFromTwo) {
  startApp();
  open();
  int plays = 0;
  for (const auto& c : audioCalls()) {
    if (c.op == "play" && c.sound != 0) {
      ++plays;
      EXPECT_GE(c.channel, 2);
    }
  }
  EXPECT_GE(plays, 1);
}

TEST_F(ParentLockTest, WithoutAnAnswerItClosesSevenSecondsAfterTheFadeIn) {
  startApp();
  open(false);
  double closedAt = -1, goneAt = -1;
  while (h->now() - openedAt < 9000 && goneAt < 0) {
    h->step();
    if (closedAt < 0 && gate() && gate()->block) closedAt = h->now() - openedAt;
    if (goneAt < 0 && !gate()) goneAt = h->now() - openedAt;
  }
  // 400 ms fade-in, 7000 ms of waiting, 400 ms fade-out (a frame of slack each).
  EXPECT_GE(closedAt, 7400);
  EXPECT_LE(closedAt, 7400 + 40);
  EXPECT_GE(goneAt, 7800);
  EXPECT_LE(goneAt, 7800 + 60);
  EXPECT_EQ(ran, 0);
}

// The gate taken away by someone else: its time-out must not fire later, where it
// would close the next gate early, and its key listener must go.
TEST_F(ParentLockTest, GoingAwayByAnyPathCancelsTheTimeOut) {
  struct Case {
    const char* name;
    std::function<void(ParentLockTest&)> takeAway;
  } cases[] = {
      {"hidden by name", [](ParentLockTest& f) { f.h->scenes().hideOverlay(ParentLock::kSceneName, "none", 0); }},
      {"hidden with a fade", [](ParentLockTest& f) { f.h->scenes().hideOverlay(ParentLock::kSceneName, "fade", 400); }},
      {"top overlay hidden", [](ParentLockTest& f) { f.h->scenes().hideOverlay(); }},
      {"scene change", [](ParentLockTest& f) { f.h->scenes().gotoScene("OtherScene"); }},
      {"scene removed", [](ParentLockTest& f) { f.h->scenes().removeScene(ParentLock::kSceneName); }},
      {"hidden scenes removed after a hide",
       [](ParentLockTest& f) {
         f.h->scenes().hideOverlay(ParentLock::kSceneName, "none", 0, true);
         f.h->scenes().removeHidden();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startApp();
    const auto listeners = h->input().keyListenerCount();
    open();
    h->advance(3000);
    c.takeAway(*this);
    h->advance(ParentLock::kFadeMs + 100);
    EXPECT_FALSE(gateListed());
    EXPECT_EQ(h->input().keyListenerCount(), listeners);
    EXPECT_FALSE(ParentLock::holdsBackKey(h->scenes()));

    open();  // a second gate, 3.9 s into its 7 s
    ASSERT_TRUE(gateListed());
    h->advance(4500);  // past the first gate's time-out
    ASSERT_NE(gate(), nullptr);
    EXPECT_FALSE(gate()->block) << "the first gate's time-out closed the second";
    EXPECT_TRUE(gateListed());
    tapKey(gate()->res);
    h->advance(ParentLock::kFadeMs + 50);
    EXPECT_EQ(ran, 1);
  }
}

// The back key belongs to the gate from its show until it has faded out: the
// scene below does not act on it and the app is not left; only a press after the
// fade-in closes the gate.
TEST_F(ParentLockTest, TheBackKeyStaysWithTheGateUntilItHasGone) {
  struct Case {
    const char* name;
    double pressAt;  // ms after the opening
    bool closes;
  } cases[] = {
      {"during the fade-in", 150, false},
      {"while waiting", 1000, true},
      {"during the fade-out after an answer", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startApp();
    listenBelow();
    open(false);
    if (c.pressAt >= 0) {
      h->advance(c.pressAt);
    } else {
      h->advance(600);
      ASSERT_TRUE(h->tap("gateClose"));
    }
    const bool wasBlocked = gate()->block;
    EXPECT_TRUE(ParentLock::holdsBackKey(h->scenes()));
    EXPECT_TRUE(h->pressKey("back")) << "the gate handles the key";
    EXPECT_EQ(belowActed, 0) << "the scene below left it alone";
    EXPECT_FALSE(h->runtime().exitRequested());
    EXPECT_EQ(gate()->block && !wasBlocked, c.closes);
    h->advance(1000);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(ParentLock::holdsBackKey(h->scenes()) && !gateListed());
  }
  // Once the gate has gone the key is the scene's again.
  startApp();
  listenBelow();
  open();
  ASSERT_TRUE(h->pressKey("back"));
  h->advance(ParentLock::kFadeMs + 50);
  EXPECT_FALSE(ParentLock::holdsBackKey(h->scenes()));
  EXPECT_TRUE(h->pressKey("back"));
  EXPECT_EQ(belowActed, 1);
}

TEST_F(ParentLockTest, AwayFromAndroidTheGateDoesNotListenToKeys) {
  auto p = profile();
  p.platform = "ios";
  startApp(p);
  const auto listeners = h->input().keyListenerCount();
  open();
  EXPECT_EQ(h->input().keyListenerCount(), listeners);
  tapKey(gate()->res);
  h->advance(ParentLock::kFadeMs + 50);
  EXPECT_EQ(ran, 1);
}

// The engine outlives the app: a gate still on screen is destroyed later, by the
// scene manager, and must not reach back into the app then.
TEST_F(ParentLockTest, AnOpenGateGoesWithTheCoreAndTouchesNothingOfItAfter) {
  startApp();
  const auto listeners = h->input().keyListenerCount();
  open();
  core.reset();
  EXPECT_EQ(h->scenes().getScene(ParentLock::kSceneName), nullptr) << "the core removes the gate it registered";
  EXPECT_FALSE(h->scenes().hasScene(ParentLock::kSceneName));
  h->step(2);
  EXPECT_EQ(h->input().keyListenerCount(), listeners);
  EXPECT_FALSE(h->pressKey("deleteBack"));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace game
