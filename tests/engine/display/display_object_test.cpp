/*
 * Checks how display objects are placed, measured, owned and touched, through rects, circles,
 * lines, groups and the stage. Each test builds a small tree of its own, sets plain fields such as
 * position, anchor or alpha, and then asks for derived values, so nothing carries over from one
 * test to the next. A point or box travels from an object's local space up through its parent
 * groups to content space, and the stage relates content space to window pixels. Rules with many
 * combinations are tables of cases run through one parameterised body; sequences such as
 * insertion, removal and resizing are written out step by step.
 */
#include "engine/display/display_object.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"

namespace engine {
namespace {

// The tolerance absorbs the rounding that rotation and scaling leave behind. The checks are
// non-fatal, so one wrong box reports all its wrong edges, but at lines in this helper: callers
// that loop over cases need a trace to say which case failed.
void expectBounds(const Bounds& b, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-9);
  EXPECT_NEAR(b.yMin, y0, 1e-9);
  EXPECT_NEAR(b.xMax, x1, 1e-9);
  EXPECT_NEAR(b.yMax, y1, 1e-9);
}

// Cases fill this by position, so reordering the fields would silently change what the numbers
// mean.
struct BoundsCase {
  const char* what;
  double anchorX, anchorY, xScale, yScale, rotation;
  Bounds expected;  // of a 40 by 20 rect at (100, 50)
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; otherwise a failing parameter is printed as raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.what; }

class RectBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(RectBounds, FollowAnchorScaleAndRotation) {
  const BoundsCase& c = GetParam();
  Rect r(40, 20);
  r.x = 100;
  r.y = 50;
  r.anchorX = c.anchorX;
  r.anchorY = c.anchorY;
  r.xScale = c.xScale;
  r.yScale = c.yScale;
  r.rotation = c.rotation;
  SCOPED_TRACE(c.what);
  expectBounds(r.contentBounds(), c.expected.xMin, c.expected.yMin, c.expected.xMax, c.expected.yMax);
}

// Two cases traced: a quarter turn about the centre makes the 40 by 20 rect 20 wide and 40 high
// around (100, 50), hence 90..110 by 30..70. Mirroring from the left edge sends 0..40 to -40..0,
// so x runs 60..100 and the minimum must still be the smaller value. Tests are named by index
// because GoogleTest names can't hold the spaces in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectBounds,
    ::testing::Values(BoundsCase{"centre anchor", 0.5, 0.5, 1, 1, 0, {80, 40, 120, 60}},
                      BoundsCase{"top-left anchor", 0, 0, 1, 1, 0, {100, 50, 140, 70}},
                      BoundsCase{"bottom-right anchor", 1, 1, 1, 1, 0, {60, 30, 100, 50}},
                      BoundsCase{"scaled about the anchor", 0, 0, 2, 0.5, 0, {100, 50, 180, 60}},
                      BoundsCase{"quarter turn about the centre", 0.5, 0.5, 1, 1, 90, {90, 30, 110, 70}},
                      // Clockwise: the far top-right corner (40, 0) from a top-left anchor swings down.
                      BoundsCase{"quarter turn about the top-left", 0, 0, 1, 1, 90, {80, 50, 100, 90}},
                      BoundsCase{"mirrored", 0, 0, -1, 1, 0, {60, 50, 100, 70}}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(DisplayObject, RotationIsClockwiseAndRoundTrips) {
  Group g;
  g.x = 10;
  g.y = 20;
  g.rotation = 90;
  g.xScale = 2;
  auto r = make<Rect>(&g, 10, 10);
  r->x = 5;
  Point p = r->localToContent(1, 0);  // one unit right of the rect's centre
  // Through the group: (6, 0) scaled by 2 -> (12, 0), turned clockwise -> (0, 12), moved.
  EXPECT_NEAR(p.x, 10, 1e-9);
  // Scaling has to come before the turn: turning (6, 0) first gives (0, 6), which an x scale
  // leaves alone, and y would end at 26.
  EXPECT_NEAR(p.y, 32, 1e-9);
  // The way back undoes the steps in reverse: (10, 32) less the group's position is (0, 12),
  // turned back (12, 0), halved (6, 0), less the rect's x of 5 is (1, 0).
  Point back = r->contentToLocal(p.x, p.y);
  EXPECT_NEAR(back.x, 1, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Group, BoundsAreTheChildrenUnionAndAnchorChildrenMovesThem) {
  Group outer;
  auto g = make<Group>(&outer);
  g->x = 100;
  g->y = 100;
  auto a = make<Rect>(g.get(), 20, 20);  // -10..10
  auto b = make<Rect>(g.get(), 20, 20);
  b->x = 50;
  b->y = 30;             // 40..60, 20..40
  make<Group>(g.get());  // empty groups add nothing
  // In the group's own space, so its position of (100, 100) is not in these numbers; contentBounds
  // below adds it.
  expectBounds(g->localBounds(), -10, -10, 60, 40);
  EXPECT_DOUBLE_EQ(g->width(), 70);
  EXPECT_DOUBLE_EQ(g->height(), 50);
  expectBounds(g->contentBounds(), 90, 90, 160, 140);

  g->anchorChildren = true;
  g->anchorX = 0;
  g->anchorY = 0;
  // The top-left of the children's box now sits at the group's x, y.
  expectBounds(g->contentBounds(), 100, 100, 170, 150);
  // The box is 70 by 50, so centring it on (100, 100) leaves 35 on either side and 25 above and
  // below.
  g->anchorX = 0.5;
  g->anchorY = 0.5;
  expectBounds(g->contentBounds(), 65, 75, 135, 125);
  // Hit testing must follow the same shift as the bounds: this rect fills the box's top-left
  // corner, now 65..85 by 75..95, so x = 66 is in and 64 is out.
  EXPECT_TRUE(a->hitTest(66, 76));
  EXPECT_FALSE(a->hitTest(64, 76));
}

TEST(Group, InsertMovesBetweenParentsAndOrderChanges) {
  Group g1, g2;
  auto a = make<Rect>(&g1, 1, 1);
  auto b = make<Rect>(&g1, 1, 1);
  auto c = make<Rect>(&g1, 1, 1);
  // The order goes from a, b, c to b, c, a here, then to c, b, a after toBack; index 0 is the
  // back.
  a->toFront();
  EXPECT_EQ(g1.indexOf(a.get()), 2u);
  c->toBack();
  EXPECT_EQ(g1.indexOf(c.get()), 0u);
  g1.insert(0, b);  // re-inserting moves within the group
  EXPECT_EQ(g1.child(0), b);
  EXPECT_EQ(g1.numChildren(), 3u);

  g2.insert(a);
  EXPECT_EQ(g1.numChildren(), 2u);
  EXPECT_EQ(a->parent(), &g2);
  EXPECT_FALSE(a->isRemoved());  // moving is not removal

  // A group cannot be put inside its own descendant.
  auto outer = std::make_shared<Group>();
  auto inner = make<Group>(outer.get());
  // Refused quietly, with no exception, unlike the insertion of a removed object. Groups share
  // ownership of their children, so accepting this would make a cycle that keeps both groups alive
  // for good.
  inner->insert(outer);
  EXPECT_EQ(inner->numChildren(), 0u);
}

TEST(DisplayObject, RemovalMarksTheWholeSubtreeOnceAndRunsHooks) {
  Group root;
  auto g = make<Group>(&root);
  auto child = make<Rect>(g.get(), 1, 1);
  std::weak_ptr<DisplayObject> weakChild = child;
  int groupHooks = 0, childHooks = 0;
  g->onRemoved = [&] { ++groupHooks; };
  child->onRemoved = [&] { ++childHooks; };
  // Gives up the test's own reference, so the weak pointer shows whether the group alone keeps the
  // child alive.
  child.reset();

  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_EQ(g->parent(), nullptr);
  EXPECT_EQ(root.numChildren(), 0u);
  ASSERT_FALSE(weakChild.expired());  // still held by g
  EXPECT_TRUE(weakChild.lock()->isRemoved());
  // A second removal has to do nothing: the counts below stay at one for the group and for its
  // child.
  g->removeSelf();
  EXPECT_EQ(groupHooks, 1);
  EXPECT_EQ(childHooks, 1);

  // An object that removes its own parent's other children from its hook is safe.
  Group host;
  auto x = make<Rect>(&host, 1, 1);
  auto y = make<Rect>(&host, 1, 1);
  // This hook changes the host's child list while removeAll is still working through it, so
  // removeAll can't rely on the list staying as it was when it started.
  x->onRemoved = [&] { y->removeSelf(); };
  host.removeAll();
  EXPECT_TRUE(x->isRemoved());
  EXPECT_TRUE(y->isRemoved());
}

// Removal is for good: an object taken back into the tree after it (by removeSelf,
// by its group's removeAll, or with a removed group) would be drawn while its
// tweens, focus and removal hooks are gone, so insert refuses it out loud.
TEST(DisplayObject, ARemovedObjectIsRefusedWhenInsertedAgain) {
  // Each removeOne puts a new object under the host, has it removed in one particular way and
  // hands back a shared pointer, which keeps the object alive for the attempts to insert it again.
  struct Case {
    const char* how;
    std::function<std::shared_ptr<DisplayObject>(Group& host)> removeOne;
  };
  const std::vector<Case> cases = {
      {"removeSelf",
       [](Group& host) {
         auto r = make<Rect>(&host, 1, 1);
         r->removeSelf();
         return r;
       }},
      {"the parent's remove",
       [](Group& host) {
         auto r = make<Rect>(&host, 1, 1);
         host.remove(r.get());
         return r;
       }},
      {"the parent's removeAll",
       [](Group& host) {
         auto r = make<Rect>(&host, 1, 1);
         host.removeAll();
         return r;
       }},
      {"a child of a removed group",
       [](Group& host) {
         // The child is never removed directly; it gets its mark through its group. The local
         // handle to the group ends with this lambda, yet the child must report a null parent
         // afterwards.
         auto g = make<Group>(&host);
         auto r = make<Rect>(g.get(), 1, 1);
         g->removeSelf();
         return std::static_pointer_cast<DisplayObject>(r);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Group host, other;
    auto removed = c.removeOne(host);
    removed->name = "gone";
    // Fatal, because the refusals below mean nothing for an object that was never marked as
    // removed.
    ASSERT_TRUE(removed->isRemoved());
    EXPECT_THROW(other.insert(removed), std::logic_error);
    EXPECT_THROW(host.insert(0, removed), std::logic_error);
    EXPECT_EQ(other.numChildren(), 0u);
    // indexOf answers with the number of children when the object is not among them. Together with
    // the checks around it, this shows that the refused insert changed nothing.
    EXPECT_EQ(host.indexOf(removed.get()), host.numChildren());
    EXPECT_EQ(removed->parent(), nullptr);
  }
  // A fresh object in its place is welcome.
  Group host;
  EXPECT_NO_THROW(make<Rect>(&host, 1, 1));
  EXPECT_EQ(host.numChildren(), 1u);
}

struct TouchCase {
  const char* what;
  bool groupVisible;
  double groupAlpha;
  bool groupHitTestable;
  bool objVisible;
  double objAlpha;
  bool objHitTestable;
  bool expected;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.what; }

class TouchRules : public ::testing::TestWithParam<TouchCase> {};

// A touch needs the rect and its group both to pass: each must be visible, and an alpha of 0 is
// excused by the flag on the level that has it. In the last case the group is at 0 and carries the
// flag, so the rect takes touches without a flag of its own.
TEST_P(TouchRules, HiddenOrTransparentTakesNoTouchesUnlessHitTestable) {
  const TouchCase& c = GetParam();
  Group g;
  g.isVisible = c.groupVisible;
  g.alpha = c.groupAlpha;
  g.isHitTestable = c.groupHitTestable;
  auto r = make<Rect>(&g, 10, 10);
  r->isVisible = c.objVisible;
  r->alpha = c.objAlpha;
  r->isHitTestable = c.objHitTestable;
  SCOPED_TRACE(c.what);
  EXPECT_EQ(r->canReceiveTouches(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchRules,
                         ::testing::Values(TouchCase{"plain", true, 1, false, true, 1, false, true},
                                           TouchCase{"faint but not zero", true, 0.01, false, true, 0.5, false, true},
                                           TouchCase{"hidden", true, 1, false, false, 1, false, false},
                                           TouchCase{"alpha 0", true, 1, false, true, 0, false, false},
                                           TouchCase{"alpha 0, hit-testable", true, 1, false, true, 0, true, true},
                                           TouchCase{"hidden group", false, 1, false, true, 1, false, false},
                                           TouchCase{"group at alpha 0", true, 0, false, true, 1, false, false},
                                           TouchCase{"group at alpha 0, hit-testable", true, 0, true, true, 1, false,
                                                     true}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(DisplayObject, EffectiveAlphaMultipliesThroughGroups) {
  Group g;
  g.alpha = 0.5;
  auto inner = make<Group>(&g);
  inner->alpha = 0.5;
  auto r = make<Rect>(inner.get(), 1, 1);
  r->alpha = 0.8;
  // 0.5 * 0.5 * 0.8 = 0.2. Once a group on the way up is hidden the result is exactly 0, which is
  // why the next check needs no tolerance.
  EXPECT_NEAR(r->effectiveAlpha(), 0.2, 1e-9);
  inner->isVisible = false;
  EXPECT_EQ(r->effectiveAlpha(), 0);
  EXPECT_FALSE(r->effectivelyVisible());
}

TEST(Circle, HitsInsideTheRoundOnly) {
  Circle c(10);
  c.x = 50;
  c.y = 50;
  // (57, 57) is 7 off the centre on both axes, a distance of about 9.9 against the radius of 10;
  // (59, 59) is about 12.7 away.
  EXPECT_TRUE(c.hitTest(57, 57));
  EXPECT_FALSE(c.hitTest(59, 59));  // inside the box, outside the circle
  EXPECT_DOUBLE_EQ(c.width(), 20);
}

TEST(Line, BoundsCoverItsPointsAndWidth) {
  Line l(10, 10, 30, 10);
  l.append(30, 40);
  l.strokeWidth = 2;
  // The points span 10..30 by 10..40, and half the stroke width, 1, is added on every side. The
  // width is set after the points, so the bounds must use its current value.
  expectBounds(l.contentBounds(), 9, 9, 31, 41);
}

// The letterbox origin is in window pixels, while the screen origin and actual sizes are in
// content units; dividing by the scale leads from one to the other.
struct StageCase {
  int w, h;
  double scale, originX, originY, screenOriginX, screenOriginY, actualW, actualH;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class StageMetrics : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageMetrics, LetterboxesTheContentArea) {
  const StageCase& c = GetParam();
  Stage s(c.w, c.h, SafeAreaInsets{5, 10, 0, 20});
  EXPECT_NEAR(s.letterboxScale(), c.scale, 1e-9);
  EXPECT_NEAR(s.letterboxOriginX(), c.originX, 1e-9);
  EXPECT_NEAR(s.letterboxOriginY(), c.originY, 1e-9);
  EXPECT_NEAR(s.screenOriginX(), c.screenOriginX, 1e-9);
  EXPECT_NEAR(s.screenOriginY(), c.screenOriginY, 1e-9);
  EXPECT_NEAR(s.actualContentWidth(), c.actualW, 1e-9);
  EXPECT_NEAR(s.actualContentHeight(), c.actualH, 1e-9);
  EXPECT_NEAR(s.viewableContentWidth(), 480, 1e-9);
  EXPECT_NEAR(s.viewableContentHeight(), 320, 1e-9);
  // The insets count in content units: the same 10 on the left, and 10 + 20 = 30 across, are
  // expected at every scale.
  EXPECT_NEAR(s.safeScreenOriginX(), c.screenOriginX + 10, 1e-9);
  EXPECT_NEAR(s.safeActualContentWidth(), c.actualW - 30, 1e-9);
  Point p = s.windowToContent(0, 0);
  EXPECT_NEAR(p.x, c.screenOriginX, 1e-9);
  EXPECT_NEAR(p.y, c.screenOriginY, 1e-9);
}

// The scale is the smaller of w / 480 and h / 320, so the whole content area fits. For 2400 by
// 1080 that is min(5, 3.375): the content takes 1620 pixels across, leaving (2400 - 1620) / 2 =
// 390 on each side. Tests are named by window size, so no two cases may share one.
INSTANTIATE_TEST_SUITE_P(Cases, StageMetrics,
                         ::testing::Values(StageCase{480, 320, 1, 0, 0, 0, 0, 480, 320},
                                           StageCase{960, 640, 2, 0, 0, 0, 0, 480, 320},
                                           // wider than 3:2: bars left and right
                                           StageCase{2400, 1080, 3.375, 390, 0, -390 / 3.375, 0, 2400 / 3.375, 320},
                                           // 4:3 tablet: bars top and bottom
                                           StageCase{1024, 768, 1024 / 480.0, 0, (768 - 320 * 1024 / 480.0) / 2, 0,
                                                     -(768 - 320 * 1024 / 480.0) / 2 / (1024 / 480.0), 480,
                                                     768 / (1024 / 480.0)}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

TEST(Stage, TopLevelStaysAboveScenesAndResizeNotifies) {
  Stage s;
  ASSERT_EQ(s.numChildren(), 2u);
  EXPECT_EQ(s.child(0), s.scenes());
  EXPECT_EQ(s.child(1), s.topLevel());
  auto scene = make<Group>(s.scenes().get());
  // toFront reorders a scene among its siblings inside the scenes group, so it can't climb over
  // the top level.
  scene->toFront();
  EXPECT_EQ(s.child(1), s.topLevel());

  std::vector<double> seen;
  auto id = s.addResizeListener([&](Stage& st) { seen.push_back(st.contentScale()); });
  // 1440 / 480 = 3, and the listener must already see that value, so the metrics have to be
  // updated before listeners are called.
  s.resize(1440, 960);
  // Cancelling through the returned handle must stop further calls: the next resize adds no second
  // entry.
  id.cancel();
  s.resize(480, 320);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0], 3);
}

}  // namespace
}  // namespace engine
