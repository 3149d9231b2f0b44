/*
 * Checks how a tappable tile shares a finger with the scroll view around it: the tile shows a
 * press on touch down, then either taps on release or gives the touch away once the finger passes
 * the slop. One TapInScroll serves two rectangles, so both compete for the same single press. A
 * table of touch sequences goes through play() and is compared with the logged callbacks; the
 * separate tests change something in mid-touch, such as the enabled flag or the tile's existence.
 */
#include "engine/widgets/tap_in_scroll.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/testing/harness.hpp"
#include "engine/widgets/scroll_view.hpp"

namespace engine {
namespace {

// One finger (or a second one) on the screen.
struct Touch {
  // A cancel has no position: play() passes on only its id, so x and y are fillers there.
  enum Kind { down, move, up, cancel } kind;
  TouchId id;
  double x, y;
};

// A 480 by 320 view that scrolls on both axes over a 2000 by 2000 content; a
// 100 by 100 tile spans 100..200 on both axes, a second part of the same tile
// 220..260. What the tile lets pass goes to the scroll view.
class TapInScrollTest : public ::testing::Test {
 protected:
  // Declared first, so it outlives the view, the tiles and the behaviour below, which are
  // destroyed before it.
  testing::Harness h;
  std::shared_ptr<ScrollView> view;
  std::shared_ptr<Rect> tile, part;
  std::shared_ptr<TapInScroll> tap;
  std::vector<std::string> log;
  // Read through isEnabled whenever the behaviour asks, so a test can flip it while a finger is
  // down.
  bool enabled = true;

  void SetUp() override {
    h.start();
    // One table row holds several fingers down at once.
    h.input().setMultitouch(true);
    ScrollViewOptions o;
    o.width = 480;
    o.height = 320;
    o.hideBackground = true;
    // The size is given outright because the two rectangles end at 260, inside the view, and would
    // leave nothing to scroll.
    o.scrollWidth = 2000;
    o.scrollHeight = 2000;
    view = ScrollView::create(h.stage().scenes().get(), h.engine().widgetEnv(), o);
    tile = std::make_shared<Rect>(100, 100);
    tile->name = "tile";
    tile->x = tile->y = 150;
    view->insert(tile);
    part = std::make_shared<Rect>(40, 40);
    part->name = "part";
    part->x = part->y = 240;
    view->insert(part);
  }

  // The static attach creates the behaviour on the tile; the member attach then adds the part to
  // that same behaviour. This sharing is what makes a finger on the part count as a second one
  // while the tile is held.
  void attach(TapSlop slop, bool withScrollView = true) {
    TapInScrollOptions o;
    o.slop = slop;
    if (withScrollView) o.scrollView = view;
    o.onPress = [this](DisplayObject& touched, bool down) {
      log.push_back((down ? "press " : "lift ") + touched.name);
      // The scale makes a lost lift visible: a tile that was never lifted stays at 0.98.
      touched.xScale = touched.yScale = down ? 0.98 : 1;
    };
    o.onTap = [this](DisplayObject& touched) { log.push_back("tap " + touched.name); };
    o.isEnabled = [this] { return enabled; };
    tap = TapInScroll::attach(*tile, h.engine().widgetEnv(), o);
    tap->attach(*part);
  }

  void play(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
      switch (t.kind) {
        case Touch::down: h.touchBegin(t.id, t.x, t.y); break;
        case Touch::move: h.touchMove(t.id, t.x, t.y); break;
        case Touch::up: h.touchEnd(t.id, t.x, t.y); break;
        case Touch::cancel: h.touchCancel(t.id); break;
      }
    }
  }

  // Any offset counts, in either direction. A drag to the right from position 0 pulls the content
  // past its start, which gives a positive x and not a negative one.
  bool scrolled() const {
    const Point p = view->getContentPosition();
    return p.x != 0 || p.y != 0;
  }
};

// No finite distance is greater than infinity, so an axis with this slop never gives the touch
// away.
constexpr double kNever = std::numeric_limits<double>::infinity();

struct TapCase {
  const char* what;
  TapSlop slop;
  bool withScrollView;
  std::vector<Touch> touches;
  std::vector<std::string> expected;
  bool scrolls;
};

TEST_F(TapInScrollTest, PressHandOverAndTap) {
  using T = Touch;
  // The slop itself still belongs to the tile: with 10, a move from 150 to 160 stays a tap, while
  // 161 is 11 away and hands over. The axes are judged separately, so 10 sideways and 10 up
  // together remain a tap although the straight distance is about 14. In the row with three
  // fingers, the third moves 50 on the part, and this neither logs anything nor scrolls the view.
  const std::vector<TapCase> cases = {
      {"a tap presses, lifts, then acts",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::up, 1, 150, 150}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"a wobble within the slop is still a tap",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 160, 140}, {T::up, 1, 158, 142}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"past the slop sideways the scroll view takes the touch",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 161, 150}, {T::move, 1, 220, 150}, {T::up, 1, 220, 150}},
       {"press tile", "lift tile"},
       true},
      {"past the slop upwards likewise",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 150, 139}, {T::move, 1, 150, 90}, {T::up, 1, 150, 90}},
       {"press tile", "lift tile"},
       true},
      {"each axis has its own slop: 6 sideways hands over",
       {5, 50},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 156, 150}, {T::move, 1, 200, 150}, {T::up, 1, 200, 150}},
       {"press tile", "lift tile"},
       true},
      {"each axis has its own slop: 40 down is a tap",
       {5, 50},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 150, 190}, {T::up, 1, 150, 190}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"an axis that never hands over",
       {kNever, 10},
       true,
       {{T::down, 1, 150, 150}, {T::move, 1, 300, 150}, {T::up, 1, 300, 150}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"released outside the tile while still held: acts",
       {10, 10},
       true,
       {{T::down, 1, 196, 150}, {T::move, 1, 204, 150}, {T::up, 1, 204, 150}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"begun beside the tile and released on it: the scroll view's",
       {10, 10},
       true,
       {{T::down, 1, 90, 150}, {T::move, 1, 95, 150}, {T::up, 1, 95, 150}},
       {},
       true},
      {"a second finger is ignored while the first is held",
       {10, 10},
       true,
       {{T::down, 1, 150, 150},
        {T::down, 2, 160, 160},
        {T::up, 2, 160, 160},
        {T::down, 3, 240, 240},
        {T::move, 3, 290, 240},
        {T::up, 3, 240, 240},
        {T::up, 1, 150, 150}},
       {"press tile", "lift tile", "tap tile"},
       false},
      {"after the first finger the next one is heard",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::up, 1, 150, 150}, {T::down, 2, 240, 240}, {T::up, 2, 240, 240}},
       {"press tile", "lift tile", "tap tile", "press part", "lift part", "tap part"},
       false},
      {"a cancelled touch only lifts",
       {10, 10},
       true,
       {{T::down, 1, 150, 150}, {T::cancel, 1, 0, 0}},
       {"press tile", "lift tile"},
       false},
      {"without a scroll view a drag stays a press",
       {10, 10},
       false,
       {{T::down, 1, 150, 150}, {T::move, 1, 190, 150}, {T::up, 1, 190, 150}},
       {"press tile", "lift tile", "tap tile"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Puts the tiles back where the rows expect them; an offset left by the previous row would
    // move them away from 150, 150.
    view->setContentPosition(0, 0);
    // The same rectangles serve all rows. If an earlier behaviour still listened, the exact
    // comparison of the log would show doubled entries.
    attach(c.slop, c.withScrollView);
    play(c.touches);
    h.advance(100);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(scrolled(), c.scrolls);
    EXPECT_FALSE(tap->isPressed());
    EXPECT_EQ(tile->xScale, 1);
    EXPECT_EQ(part->xScale, 1);
    // Whoever held finger 1 at the end, tile or scroll view, has let go of it.
    EXPECT_EQ(h.input().focusOf(1), nullptr);
    h.advance(2000);  // any momentum dies out
  }
}

TEST_F(TapInScrollTest, AHandedOverTouchScrollsWithTheFingerFromWhereItWasHanded) {
  attach({10, 10});
  h.touchBegin(1, 150, 150);
  h.touchMove(1, 150, 139);  // handed over here
  EXPECT_EQ(h.input().focusOf(1), view.get());
  h.touchMove(1, 150, 99);
  // Counted from the hand-over: 99 - 139 = -40. Counting from the first touch would give 99 - 150
  // = -51 and make the content jump by the slop.
  EXPECT_NEAR(view->getContentPosition().y, -40, 1e-6);
  h.touchEnd(1, 150, 99);
  EXPECT_EQ(log, (std::vector<std::string>{"press tile", "lift tile"}));
}

TEST_F(TapInScrollTest, WhileDisabledTouchesPassThroughAndAPressEndsWithoutATap) {
  attach({10, 10});
  enabled = false;
  h.touchBegin(1, 150, 150);
  h.touchMove(1, 150, 148);
  EXPECT_NEAR(view->getContentPosition().y, -2, 1e-6) << "the scroll view had the touch from its start";
  h.touchEnd(1, 150, 148);
  EXPECT_TRUE(log.empty());
  h.advance(2000);

  log.clear();
  enabled = true;
  h.touchBegin(1, 150, 150);
  enabled = false;  // a preview starts while the finger is down
  // The flag is consulted again at the release: the press is still lifted, so the tile does not
  // stay shrunk, but no tap follows.
  h.touchEnd(1, 150, 150);
  EXPECT_EQ(log, (std::vector<std::string>{"press tile", "lift tile"}));
  EXPECT_FALSE(tap->isPressed());
}

TEST_F(TapInScrollTest, ATouchWhoseEndWasLostDoesNotBlockTheNext) {
  attach({10, 10});
  h.touchBegin(1, 150, 150);
  // The tile leaves the tree with the finger down, so it never hears the end;
  // then it comes back as a new tile with the same behaviour.
  tile->removeSelf();
  h.touchEnd(1, 150, 150);
  auto again = std::make_shared<Rect>(100, 100);
  again->name = "again";
  again->x = again->y = 150;
  view->insert(again);
  tap->attach(*again);
  // A new finger is accepted although the first one's end never reached the tile. The old press is
  // lifted without a tap before the new one begins.
  h.touchBegin(2, 150, 150);
  h.touchEnd(2, 150, 150);
  EXPECT_EQ(log, (std::vector<std::string>{"press tile", "lift tile", "press again", "lift again", "tap again"}));
}

TEST_F(TapInScrollTest, ATapThatTakesTheTileAwayIsSafe) {
  TapInScrollOptions o;
  o.scrollView = view;
  // The handler keeps using its captured this after dropping the tiles and the behaviour, so the
  // behaviour must keep itself and this closure alive until the call returns. With no onPress set,
  // the log holds the tap alone.
  o.onTap = [this](DisplayObject&) {
    log.push_back("tap");
    tile->removeSelf();
    tile.reset();
    part->removeSelf();
    part.reset();
    tap.reset();  // the last holders of the behaviour go
  };
  tap = TapInScroll::attach(*tile, h.engine().widgetEnv(), o);
  tap->attach(*part);
  h.touchBegin(1, 150, 150);
  h.touchEnd(1, 150, 150);
  h.advance(100);
  EXPECT_EQ(log, std::vector<std::string>{"tap"});
}

}  // namespace
}  // namespace engine
