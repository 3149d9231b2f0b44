#include "engine/widgets/scroll_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// A strip of 10 tiles 100 wide at x = 50, 160, ... 1040 in a 480 by 320 view: the
// content ends at 1140, so it scrolls from 0 to 480 - 1140 - 100 (padding) = -760.
class ScrollViewTest : public ::testing::Test {
 protected:
  testing::Harness h;
  std::shared_ptr<ScrollView> view;
  std::vector<std::shared_ptr<Rect>> tiles;
  std::vector<std::string> log;

  void SetUp() override {
    h.start();
    ScrollViewOptions o;
    o.width = 480;
    o.height = 320;
    o.hideBackground = true;
    o.verticalScrollDisabled = true;
    o.rightPadding = 100;
    view = ScrollView::create(h.stage().scenes().get(), h.engine().widgetEnv(), o);
    for (int i = 0; i < 10; ++i) {
      auto t = std::make_shared<Rect>(100, 100);
      t->anchorX = 0;
      t->x = 50 + 110 * i;
      t->y = 160;
      t->name = "tile" + std::to_string(i + 1);
      view->insert(t);
      tiles.push_back(t);
    }
  }

  // A tile that hands a drag over when the finger moves more than `limit` sideways.
  void makeHandingTiles(double limit) {
    for (auto& t : tiles) {
      std::weak_ptr<ScrollView> sv = view;
      DisplayObject* tile = t.get();
      t->onTouch = [this, sv, tile, limit](TouchEvent& e) {
        if (e.began()) {
          h.input().setFocus(tile, e.id);
          log.push_back(tile->name + " began");
        } else if (e.moved()) {
          if (std::abs(e.x - e.xStart) > limit) {
            h.input().releaseFocus(e.id);
            log.push_back(tile->name + " handed over");
            if (auto s = sv.lock()) s->takeFocus(e);
          }
        } else if (e.phase == TouchPhase::ended) {
          h.input().releaseFocus(e.id);
          log.push_back(tile->name + " tapped");
        }
        return true;
      };
    }
  }
};

TEST_F(ScrollViewTest, TheLimitsComeFromTheContentAndPadding) {
  EXPECT_DOUBLE_EQ(view->minX(), -760);
  EXPECT_DOUBLE_EQ(view->minY(), 0);
  view->setContentPosition(-5000, 40);
  EXPECT_DOUBLE_EQ(view->getContentPosition().x, -760);
  EXPECT_DOUBLE_EQ(view->getContentPosition().y, 0);
  view->setContentPosition(-200, 0);
  // Tile 1 stands at 50 in content coordinates: on screen at 50 - 200.
  EXPECT_NEAR(tiles[0]->contentBounds().xMin, -150, 1e-9);
}

TEST_F(ScrollViewTest, DraggingFollowsTheFingerOnFreeAxesOnly) {
  h.touchBegin(1, 400, 160);
  h.touchMove(1, 350, 130);
  h.touchMove(1, 300, 100);
  EXPECT_NEAR(view->getContentPosition().x, -100, 1e-6);
  EXPECT_EQ(view->getContentPosition().y, 0);  // vertical scrolling is off
  h.touchEnd(1, 300, 100);
  h.advance(2000);  // the momentum dies out within the limits
  EXPECT_LT(view->getContentPosition().x, -100);
  EXPECT_GE(view->getContentPosition().x, -760);

  view->setIsLocked(true, "horizontal");
  const double before = view->getContentPosition().x;
  h.drag(400, 160, 200, 160, 200);
  EXPECT_EQ(view->getContentPosition().x, before);
  view->setIsLocked(false, "horizontal");
  EXPECT_FALSE(view->isLocked("horizontal"));
}

TEST_F(ScrollViewTest, AScaledViewScrollsByTheFingersDistanceInItsOwnUnits) {
  view->xScale = view->yScale = 2;  // 100 screen units are 50 of the view's
  h.touchBegin(1, 400, 160);
  h.touchMove(1, 350, 160);
  h.touchMove(1, 300, 160);
  EXPECT_NEAR(view->getContentPosition().x, -50, 1e-6);
  h.touchEnd(1, 300, 160);
}

TEST_F(ScrollViewTest, AResizedViewScrollsToItsNewEndsAndTakesDragsAllOverIt) {
  view->setContentPosition(-700, 0);
  view->setWidth(960);
  // 960 - 1140 - 100: the content now ends at the wider view's right edge.
  EXPECT_DOUBLE_EQ(view->minX(), -280);
  EXPECT_DOUBLE_EQ(view->getContentPosition().x, -280);  // kept within the new limits
  // A drag where only the wider view lies (below the tiles) scrolls it.
  h.touchBegin(1, 800, 290);
  h.touchMove(1, 850, 290);
  h.touchMove(1, 900, 290);
  EXPECT_NEAR(view->getContentPosition().x, -180, 1e-6);
  h.touchEnd(1, 900, 290);
  view->setHeight(400);
  EXPECT_DOUBLE_EQ(view->height(), 400);
  EXPECT_TRUE(view->hitTest(100, 390));
}

TEST_F(ScrollViewTest, PastTheEndItStretchesAndSpringsBack) {
  h.touchBegin(1, 100, 160);
  h.touchMove(1, 200, 160);  // 100 past the start: follows at half
  EXPECT_NEAR(view->getContentPosition().x, 50, 1e-6);
  h.touchEnd(1, 200, 160);
  h.advance(500);
  EXPECT_EQ(view->getContentPosition().x, 0);
}

TEST_F(ScrollViewTest, AFlingCarriesOnAndStopsAtTheEnd) {
  // 300 units in 100 ms: fast.
  h.touchBegin(1, 450, 160);
  for (int i = 1; i <= 6; ++i) h.touchMove(1, 450 - 50 * i, 160);
  const double atRelease = view->getContentPosition().x;
  EXPECT_NEAR(atRelease, -300, 1e-6);
  h.touchEnd(1, 150, 160);
  EXPECT_TRUE(view->isMoving());
  h.advance(100);
  EXPECT_LT(view->getContentPosition().x, atRelease - 50);
  h.advance(5000);
  EXPECT_FALSE(view->isMoving());
  EXPECT_DOUBLE_EQ(view->getContentPosition().x, -760);

  // A slow release does not carry on.
  view->setContentPosition(-300, 0);
  h.touchBegin(1, 300, 160);
  h.touchMove(1, 299, 160);
  h.advance(500);
  h.touchEnd(1, 299, 160);
  h.advance(1000);
  EXPECT_NEAR(view->getContentPosition().x, -301, 1e-6);
}

TEST_F(ScrollViewTest, ATileHandsADragOverAtItsThreshold) {
  makeHandingTiles(5);
  // Five units sideways stay with the tile: a tap.
  h.touchBegin(1, 100, 160);
  h.touchMove(1, 105, 160);
  h.touchEnd(1, 105, 160);
  EXPECT_EQ(log, (std::vector<std::string>{"tile1 began", "tile1 tapped"}));
  EXPECT_EQ(view->getContentPosition().x, 0);

  // Six units: the scroll view takes the touch from there on.
  log.clear();
  h.touchBegin(1, 300, 160);
  h.touchMove(1, 294, 160);
  EXPECT_EQ(log, (std::vector<std::string>{"tile3 began", "tile3 handed over"}));
  EXPECT_TRUE(view->isDragging());
  EXPECT_EQ(view->getContentPosition().x, 0);  // it begins at the hand-over point
  h.touchMove(1, 200, 160);
  EXPECT_NEAR(view->getContentPosition().x, -94, 1e-6);
  h.touchEnd(1, 200, 160);
  EXPECT_EQ(log.size(), 2u);  // the tile saw no more of it: no tap
  EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ScrollToAlwaysCallsItsOnCompleteOnce) {
  int done = 0;
  view->scrollToPosition({.x = -400.0, .time = 1000, .onComplete = [&] { ++done; }});
  h.advance(500);
  EXPECT_LT(view->getContentPosition().x, -100);
  EXPECT_EQ(done, 0);
  h.advance(600);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(view->getContentPosition().x, -400);

  struct Case {
    const char* interruption;
    std::function<void()> act;
  } cases[] = {
      {"a finger",
       [&] {
         h.touchBegin(7, 240, 160);
         h.touchEnd(7, 240, 160);
       }},
      {"a jump", [&] { view->setContentPosition(0, 0); }},
      {"another scroll", [&] { view->scrollToPosition({.x = -10.0, .time = 100}); }},
      {"no time", [] {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.interruption);
    done = 0;
    const bool instant = std::string(c.interruption) == "no time";
    view->scrollToPosition({.x = -600.0, .time = instant ? 0.0 : 1000.0, .onComplete = [&] { ++done; }});
    h.advance(100);
    c.act();
    EXPECT_EQ(done, 1);
    h.advance(1500);
    EXPECT_EQ(done, 1);
  }

  // A removed view: nothing runs for it any more.
  done = 0;
  view->scrollToPosition({.x = -300.0, .time = 500, .onComplete = [&] { ++done; }});
  view->removeSelf();
  h.advance(1000);
  EXPECT_EQ(done, 0);
}

TEST_F(ScrollViewTest, ALockedViewIgnoresTouchesAndItsAnimationRunsOn) {
  int done = 0;
  view->setIsLocked(true);
  view->scrollToPosition({.x = -400.0, .time = 1000, .onComplete = [&] { ++done; }});
  h.advance(300);
  const double partway = view->getContentPosition().x;
  h.touchBegin(7, 240, 160);
  h.touchMove(7, 100, 160);
  h.touchEnd(7, 100, 160);
  EXPECT_EQ(done, 0) << "the touch must not end the animation";
  h.advance(100);
  EXPECT_LT(view->getContentPosition().x, partway) << "the band moves on";
  h.advance(700);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(view->getContentPosition().x, -400);

  // Unlocked again, a finger stops an animation as before.
  view->setIsLocked(false, "horizontal");
  done = 0;
  view->scrollToPosition({.x = 0.0, .time = 1000, .onComplete = [&] { ++done; }});
  h.advance(100);
  h.touchBegin(8, 240, 160);
  EXPECT_EQ(done, 1);
  h.touchEnd(8, 240, 160);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewTakesNoTouches) {
  int outside = 0;
  tiles[9]->onTouch = [&](TouchEvent&) { return ++outside > 0; };  // at 1040: off the view
  tiles[9]->x = 500;                                               // just right of the 480 wide view
  h.tap(520, 160);
  EXPECT_EQ(outside, 0);
  view->setContentPosition(-100, 0);
  h.tap(420, 160);
  EXPECT_EQ(outside, 2);  // began and ended
}

}  // namespace
}  // namespace engine
