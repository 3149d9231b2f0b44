/*
 * Feeds an InputManager hand-made touches and key presses and checks who hears them, in what order
 * and with what data. The fixture owns a runtime, a root group and the manager, which asks for the
 * root through a callback. Touch tests insert Box objects, send a touch as began, moved and ended
 * under one id, and read what the boxes recorded. Key tests register listeners and captures whose
 * answers are local flags, and read a shared log that shows the path of a key from the captures to
 * the listeners to the default handler.
 */
#include "engine/input/input_manager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// A 100 by 100 box centred at (x, y) that records the touches it is given.
struct Box : DisplayObject {
  std::vector<std::string> seen;
  bool answer = true;
  Box(double cx, double cy, bool consume = true) : answer(consume) {
    x = cx;
    y = cy;
    width_ = height_ = 100;
    // The listener holds this, so a Box must stay at its address; the tests make each one with
    // make_shared and pass the pointer around.
    onTouch = [this](TouchEvent& e) {
      // The x is cut to an integer, so a touch that begins at 50 is recorded as "began@50".
      seen.push_back(std::string(e.phaseName()) + "@" + std::to_string(static_cast<int>(e.x)));
      return answer;
    };
  }
};

class InputTest : public ::testing::Test {
 protected:
  Runtime rt{Runtime::Options{true, 60, 0}};
  GroupPtr root = std::make_shared<Group>();
  // Declared last, so it is destroyed first, while the runtime it refers to and the root its
  // callback reads are still there.
  InputManager input{rt, [this] { return root.get(); }};

  // Without a parent the box goes into the root. A box made later lies above the ones made before
  // it in the same group, which the tests use to stack them.
  std::shared_ptr<Box> box(double cx, double cy, bool consume = true, Group* parent = nullptr) {
    auto b = std::make_shared<Box>(cx, cy, consume);
    (parent ? parent : root.get())->insert(b);
    return b;
  }
};

TEST_F(InputTest, TouchesGoTopDownUntilOneAnswersTrue) {
  auto group = std::make_shared<Group>();
  root->insert(group);
  std::vector<std::string> order;
  // The group has no area of its own here: it hears a touch only when one of its children is hit,
  // and after those children.
  group->onTouch = [&](TouchEvent&) {
    order.push_back("group");
    return false;
  };
  auto below = box(50, 50, false, group.get());
  auto above = box(60, 60, false, group.get());
  auto top = box(55, 55, true);  // above the group, consumes
  below->onTouch = [&](TouchEvent&) {
    order.push_back("below");
    return false;
  };
  above->onTouch = [&](TouchEvent&) {
    order.push_back("above");
    return false;
  };
  top->answer = false;
  // The copy keeps the box's own listener, which reads answer at each call, so changing
  // top->answer later still decides whether the touch is consumed.
  auto topFn = top->onTouch;
  top->onTouch = [&, topFn](TouchEvent& e) {
    order.push_back("top");
    return topFn(e);
  };

  // The point (55, 55) lies in all three boxes: below covers 0 to 100, above 10 to 110 and top 5
  // to 105 on both axes. As each answers false, the touch runs through the whole stack.
  input.touchBegan(1, 55, 55);
  EXPECT_EQ(order, (std::vector<std::string>{"top", "above", "below", "group"}));

  order.clear();
  top->answer = true;
  input.touchMoved(1, 56, 56);
  EXPECT_EQ(order, (std::vector<std::string>{"top"}));

  // Outside every child: the group is not hit either.
  order.clear();
  input.touchEnded(1, 400, 400);
  EXPECT_TRUE(order.empty());
}

TEST_F(InputTest, HiddenAndTransparentObjectsTakeNoTouchesUnlessHitTestable) {
  struct Case {
    const char* what;
    bool objVisible;
    double objAlpha;
    bool groupVisible;
    double groupAlpha;
    bool objHitTestable;
    bool expectTouched;
  } cases[] = {
      {"plain", true, 1, true, 1, false, true},
      {"hidden", false, 1, true, 1, false, false},
      {"alpha 0", true, 0, true, 1, false, false},
      {"nearly transparent", true, 0.01, true, 1, false, true},
      {"group hidden", true, 1, false, 1, false, false},
      {"group alpha 0", true, 1, true, 0, false, false},
      {"hidden but hit-testable", false, 1, true, 1, true, true},
      {"alpha 0 but hit-testable", true, 0, true, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root->removeAll();
    auto group = std::make_shared<Group>();
    group->isVisible = c.groupVisible;
    group->alpha = c.groupAlpha;
    root->insert(group);
    auto under = box(50, 50, true);  // below the group: gets what the box lets through
    // box() has already put it above the group; inserting it again at index 0 moves it to the
    // bottom.
    root->insert(0, under);
    auto b = box(50, 50, true, group.get());
    b->isVisible = c.objVisible;
    b->alpha = c.objAlpha;
    b->isHitTestable = c.objHitTestable;
    input.touchBegan(1, 50, 50);
    // The touch is ended so that the next case can begin id 1 anew on a fresh tree.
    input.touchEnded(1, 50, 50);
    // Both boxes consume what they get, so exactly one of them hears the touch: the upper box when
    // it can be hit, otherwise the one under the group.
    EXPECT_EQ(!b->seen.empty(), c.expectTouched);
    EXPECT_EQ(under->seen.empty(), c.expectTouched);
  }
}

TEST_F(InputTest, FocusKeepsATouchOnItsObjectUntilItEnds) {
  auto a = box(50, 50);
  auto b = box(250, 50);
  a->onTouch = [&](TouchEvent& e) {
    // The focus is set while the begin is being handled, so that event itself is not marked as
    // focused; only the later ones carry the star.
    if (e.began()) input.setFocus(e.target, e.id);
    a->seen.push_back(std::string(e.phaseName()) + (e.isFocused ? "*" : ""));
    return true;
  };
  input.touchBegan(3, 50, 50);
  input.touchMoved(3, 250, 50);  // over b, but a holds the focus
  input.touchEnded(3, 250, 50);
  EXPECT_EQ(a->seen, (std::vector<std::string>{"began", "moved*", "ended*"}));
  EXPECT_TRUE(b->seen.empty());
  EXPECT_EQ(input.focusOf(3), nullptr);  // the end releases it

  // The next touch is hit-tested afresh.
  input.touchBegan(3, 250, 50);
  EXPECT_EQ(b->seen.size(), 1u);
}

TEST_F(InputTest, RemovingAnObjectReleasesItsFocus) {
  auto a = box(50, 50);
  auto b = box(50, 50);  // on top of a
  input.touchBegan(1, 50, 50);
  // Both boxes cover the same area and b is on top, so without the focus on b, and once b is gone,
  // a move at 60 is hit-tested and falls to a.
  input.setFocus(b.get(), 1);
  EXPECT_EQ(input.focusOf(1), b.get());
  b->removeSelf();
  EXPECT_EQ(input.focusOf(1), nullptr);
  input.touchMoved(1, 60, 60);
  EXPECT_EQ(b->seen, (std::vector<std::string>{"began@50"}));
  EXPECT_EQ(a->seen, (std::vector<std::string>{"moved@60"}));

  // A destroyed object too.
  {
    auto temp = std::make_shared<Box>(300, 300);
    root->insert(temp);
    input.setFocus(temp.get(), 2);
    // This drops the tree's reference; temp holds the last one until the block closes, so the
    // check after it asks about an object that no longer exists.
    root->remove(temp.get());
  }
  EXPECT_EQ(input.focusOf(2), nullptr);
}

TEST_F(InputTest, AListenerMayRemoveItselfWhileHandlingATouch) {
  auto below = box(50, 50, true);
  auto self = box(50, 50, false);
  self->onTouch = [&](TouchEvent& e) {
    // The running listener is stored in the object it removes. Once the tree and self have both
    // let go, only a reference held by the dispatch can keep the object alive until the listener
    // returns, and the touch must still go on to the box below.
    e.target->removeSelf();
    self.reset();  // the last outside reference goes too
    return false;
  };
  input.touchBegan(1, 50, 50);
  EXPECT_EQ(below->seen.size(), 1u);
}

TEST_F(InputTest, MultitouchOffFollowsOneFingerOnly) {
  auto a = box(50, 50);
  auto b = box(250, 50);
  input.touchBegan(1, 50, 50);
  input.touchBegan(2, 250, 50);
  input.touchMoved(2, 251, 50);
  input.touchEnded(2, 251, 50);
  input.touchEnded(1, 50, 50);
  // Only finger 1 counts: its begin and its end make two. Finger 2 came down while finger 1 was
  // held, so its whole touch is dropped, even though it lies over b.
  EXPECT_EQ(a->seen.size(), 2u);
  EXPECT_TRUE(b->seen.empty());

  input.setMultitouch(true);
  input.touchBegan(1, 50, 50);
  input.touchBegan(2, 250, 50);
  input.touchMoved(1, 52, 50);
  input.touchEnded(2, 250, 50);
  input.touchEnded(1, 52, 50);
  // Two from before plus begin, move and end of finger 1. The fingers now run side by side, each
  // reaching the box under it.
  EXPECT_EQ(a->seen.size(), 5u);
  EXPECT_EQ(b->seen, (std::vector<std::string>{"began@250", "ended@250"}));
}

TEST_F(InputTest, HandOverGivesTheTouchToAnotherObjectAsANewBegin) {
  auto scroller = box(200, 160);
  scroller->setWidth(400);
  scroller->setHeight(400);
  auto tile = box(100, 100);
  std::vector<std::string> scrolled;
  scroller->onTouch = [&](TouchEvent& e) {
    scrolled.push_back(std::string(e.phaseName()) + " start " + std::to_string(static_cast<int>(e.xStart)));
    return true;
  };
  tile->onTouch = [&](TouchEvent& e) {
    tile->seen.push_back(std::string(e.phaseName()));
    if (e.began()) input.setFocus(e.target, e.id);
    // The touch starts at 100: at 104 the distance is 4 and the tile keeps it, at 108 it is 8 and
    // the tile gives it away.
    if (e.moved() && std::abs(e.x - e.xStart) > 5) {
      input.releaseFocus(e.id);
      input.handOver(e, scroller.get());
    }
    return true;
  };
  int taps = 0;
  tile->onTap = [&](TapEvent&) { return ++taps > 0; };
  input.touchBegan(1, 100, 100);
  input.touchMoved(1, 104, 100);
  input.touchMoved(1, 108, 100);  // past the threshold: handed over here
  input.touchMoved(1, 140, 100);
  input.touchEnded(1, 104, 100);
  EXPECT_EQ(tile->seen, (std::vector<std::string>{"began", "moved", "moved"}));
  // The start is 108, the place of the hand-over, and not 100, so the scroller sees a whole touch
  // of its own and does not jump by the distance already moved.
  EXPECT_EQ(scrolled, (std::vector<std::string>{"began start 108", "moved start 108", "ended start 108"}));
  EXPECT_EQ(taps, 0);  // a handed-over touch is no tap
}

TEST_F(InputTest, TapsCountUpAndNeedAStillFinger) {
  auto b = box(50, 50);
  std::vector<int> taps;
  b->onTap = [&](TapEvent& e) {
    taps.push_back(e.numTaps);
    return true;
  };
  // A frame passes between down and up, so the tap takes some time on the virtual clock.
  auto tap = [&](double px, double py) {
    input.touchBegan(1, px, py);
    rt.step();
    input.touchEnded(1, px, py);
  };
  tap(50, 50);
  rt.advance(100);
  tap(52, 50);
  rt.advance(1000);
  tap(50, 50);
  // The second tap comes 100 after the first and 2 units beside it, so it counts as number two;
  // after a pause of 1000 the count starts again at one.
  EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));

  taps.clear();
  rt.advance(1000);
  input.touchBegan(1, 50, 50);
  input.touchMoved(1, 80, 50);  // a drag that comes back is no tap
  input.touchEnded(1, 50, 50);
  EXPECT_TRUE(taps.empty());
  // A touch consumed by onTouch still taps: the two are separate events.
  EXPECT_FALSE(b->seen.empty());
}

TEST_F(InputTest, CancelledTouchesAndListenerErrors) {
  std::vector<std::string> errors;
  rt.setUnhandledErrorHandler([&](const UnhandledError& e) {
    errors.push_back(e.message);
    return true;
  });
  auto below = box(50, 50, true);
  auto thrower = box(50, 50);
  // The error goes to the runtime's handler and the touch goes on to the next box as if the answer
  // had been false.
  thrower->onTouch = [](TouchEvent&) -> bool { throw std::runtime_error("bad touch"); };
  input.touchBegan(1, 50, 50);
  ASSERT_EQ(errors, (std::vector<std::string>{"bad touch"}));
  EXPECT_EQ(below->seen.size(), 1u);  // a throwing listener answered "not handled"

  thrower->removeSelf();
  // Each finger still down gets a "cancelled" at its last place, here 50, and is then forgotten.
  input.cancelAllTouches();
  EXPECT_EQ(below->seen.back(), "cancelled@50");
  EXPECT_EQ(input.touchesDown(), 0u);
}

TEST_F(InputTest, EveryKeyListenerHearsAndTheDefaultRunsForAnUnhandledPress) {
  std::vector<std::string> log;
  int defaults = 0;
  input.setDefaultKeyHandler([&](const KeyEvent& e) {
    log.push_back("default " + e.keyName);
    ++defaults;
  });
  bool firstAnswer = false, secondAnswer = false;
  // Dropping a Handle ends its registration, so release() is called to let this listener stay
  // after the statement.
  input
      .addKeyListener([&](const KeyEvent& e) {
        log.push_back("first " + e.keyName + " " + std::string(e.phaseName()));
        return firstAnswer;
      })
      .release();
  Handle second = input.addKeyListener([&](const KeyEvent& e) {
    log.push_back("second " + e.keyName + " " + std::string(e.phaseName()));
    return secondAnswer;
  });

  EXPECT_FALSE(input.keyDown("back"));
  EXPECT_FALSE(input.keyUp("back"));
  // The default runs after the release has gone round, not at the press, because a listener may
  // still claim the key on its way up.
  EXPECT_EQ(log, (std::vector<std::string>{"first back down", "second back down", "first back up", "second back up",
                                           "default back"}));

  struct Case {
    bool downHandled, upHandled;
    int defaults;
  } cases[] = {{true, false, 0}, {false, true, 0}, {true, true, 0}, {false, false, 1}};
  // The first listener answers for the press and the second for the release, so a claim by either
  // one, in either phase, is enough to hold back the default.
  for (const auto& c : cases) {
    defaults = 0;
    firstAnswer = c.downHandled;
    EXPECT_EQ(input.keyDown("back"), c.downHandled);
    firstAnswer = false;
    secondAnswer = c.upHandled;
    EXPECT_EQ(input.keyUp("back"), c.upHandled);
    secondAnswer = false;
    EXPECT_EQ(defaults, c.defaults) << c.downHandled << c.upHandled;
  }

  // A listener that removes another during a dispatch: the other is not called again.
  log.clear();
  input
      .addKeyListener([&](const KeyEvent&) {
        second.cancel();
        return true;
      })
      .release();
  // The second listener was registered before the one that cancels it, so it hears the first press
  // and is gone by the second: one entry in the log.
  input.keyDown("deleteBack");
  input.keyDown("deleteBack");
  EXPECT_EQ(std::count(log.begin(), log.end(), "second deleteBack down"), 1);
  EXPECT_EQ(input.keyListenerCount(), 2u);
}

TEST_F(InputTest, AKeyACaptureHandlesReachesNothingBelowIt) {
  std::vector<std::string> log;
  int defaults = 0;
  input.setDefaultKeyHandler([&](const KeyEvent&) { ++defaults; });
  input
      .addKeyListener([&](const KeyEvent& e) {
        log.push_back("scene " + std::string(e.phaseName()));
        return false;
      })
      .release();
  bool outerTakes = true, innerTakes = true;
  Handle outer = input.captureKeys([&](const KeyEvent& e) {
    log.push_back("outer " + std::string(e.phaseName()));
    return outerTakes;
  });
  Handle inner = input.captureKeys([&](const KeyEvent& e) {
    log.push_back("inner " + std::string(e.phaseName()));
    return innerTakes;
  });

  // The newest capture answers first and keeps the key to itself.
  EXPECT_TRUE(input.keyDown("back"));
  EXPECT_TRUE(input.keyUp("back"));
  EXPECT_EQ(log, (std::vector<std::string>{"inner down", "inner up"}));
  EXPECT_EQ(defaults, 0);

  // A capture that lets the key pass hands it to the next, then to the scene.
  log.clear();
  innerTakes = outerTakes = false;
  EXPECT_FALSE(input.keyDown("back"));
  EXPECT_FALSE(input.keyUp("back"));
  EXPECT_EQ(log,
            (std::vector<std::string>{"inner down", "outer down", "scene down", "inner up", "outer up", "scene up"}));
  // Captures that let both phases pass do not count as handling the key, so the default runs as it
  // would without them.
  EXPECT_EQ(defaults, 1);

  // Once the captures are gone the scene hears keys again.
  inner.cancel();
  // Assigning an empty Handle ends the capture just as cancel() does.
  outer = {};
  log.clear();
  input.keyDown("back");
  EXPECT_EQ(log, (std::vector<std::string>{"scene down"}));
}

}  // namespace
}  // namespace engine
