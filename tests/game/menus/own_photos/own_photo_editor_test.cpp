// The editor's gestures: a pinch that turns, a pan after it, the wheel, and
// fingers that come and go.

#include "game/menus/own_photo_editor.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/testing/harness.hpp"

namespace game {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct EditorTest : ::testing::Test {
  // Declared before the editor so that it is destroyed after it: the editor is built on the
  // harness's input.
  engine::testing::Harness h;
  EditorArea area{0, 0, 480, 320};
  std::unique_ptr<OwnPhotoEditor> editor;

  void SetUp() override {
    // 600 by 400: covers the frame at 0.512, 308 by 205 units.
    editor = std::make_unique<OwnPhotoEditor>(h.input(), h.dirs(), area, engine::Bitmap::create(600, 400));
    h.stage().topLevel()->insert(editor->group());
  }
  engine::Image& photo() { return editor->photo(); }
  // Two fingers about (cx, cy): from distance d0 at angle a0 to d1 at a1
  // (degrees, clockwise on the screen), moved alternately in small steps.
  void pinch(double cx, double cy, double d0, double a0, double d1, double a1, int steps = 60) {
    // Places a finger at progress t from 0 to 1. Finger 2 sits half a turn from finger 1, each at
    // d / 2 from the centre, so the midpoint stays on (cx, cy).
    auto at = [&](int finger, double t) {
      const double d = d0 + (d1 - d0) * t, a = (a0 + (a1 - a0) * t) * kPi / 180 + (finger == 2 ? kPi : 0);
      return engine::Point{cx + d / 2 * std::cos(a), cy + d / 2 * std::sin(a)};
    };
    auto p1 = at(1, 0), p2 = at(2, 0);
    h.touchBegin(11, p1.x, p1.y);
    h.touchBegin(12, p2.x, p2.y);
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      p1 = at(1, t);
      p2 = at(2, t);
      // The harness moves one finger at a time, so between these two calls the pair is briefly
      // uneven; small steps keep that difference small.
      h.touchMove(11, p1.x, p1.y);
      h.touchMove(12, p2.x, p2.y);
    }
    h.touchEnd(11, p1.x, p1.y);
    h.touchEnd(12, p2.x, p2.y);
  }
};

TEST_F(EditorTest, ThePhotoCoversTheFrameCentred) {
  // 600 * 0.512 = 307.2 and 400 * 0.512 = 204.8: both sides come out rounded up, so no gap shows
  // at the frame's edge.
  EXPECT_DOUBLE_EQ(photo().width(), 308);
  EXPECT_DOUBLE_EQ(photo().height(), 205);
  EXPECT_DOUBLE_EQ(editor->frame().x, 240);
  EXPECT_DOUBLE_EQ(editor->frame().y, 160);
  EXPECT_DOUBLE_EQ(editor->frame().width(), OwnPhotoEditor::kFrameWidth);
  EXPECT_TRUE(h.input().isMultitouch());
}

TEST_F(EditorTest, APinchToTwiceTheDistanceWithAQuarterTurnDoublesAndTurnsThePhoto) {
  photo().x = 20;  // off centre: a pinch puts it back
  pinch(250, 150, 60, 0, 120, 90);
  EXPECT_NEAR(photo().xScale, 2, 0.03);
  EXPECT_NEAR(photo().yScale, 2, 0.03);
  EXPECT_NEAR(photo().rotation, 90, 1.5);
  EXPECT_DOUBLE_EQ(photo().x, 0);
  EXPECT_DOUBLE_EQ(photo().y, 0);
  EXPECT_EQ(editor->dotCount(), 0u);
}

TEST_F(EditorTest, OneFingerAfterAPinchPansFromTheCentre) {
  // Half the distance, turning back across the fingers' zero angle.
  pinch(240, 160, 80, 30, 40, -15);
  // 40 / 80 gives the scale, and -15 - 30 gives the turn of -45. On the way finger 2 passes 180
  // degrees, where an atan2 angle jumps by a full turn; a missed jump would show here as a
  // rotation far from -45.
  EXPECT_NEAR(photo().xScale, 0.5, 0.01);
  EXPECT_NEAR(photo().rotation, -45, 1);
  const double scale = photo().xScale, rotation = photo().rotation;
  ASSERT_TRUE(h.drag(photo(), 30, -12, 200, 5));
  // The drag's distance is the whole offset, since the pinch left the photo at 0, 0. It is also
  // not turned by the photo's -45 degrees or shrunk by its 0.5.
  EXPECT_NEAR(photo().x, 30, 1e-6);
  EXPECT_NEAR(photo().y, -12, 1e-6);
  EXPECT_DOUBLE_EQ(photo().xScale, scale);
  EXPECT_DOUBLE_EQ(photo().rotation, rotation);
}

TEST_F(EditorTest, TheWheelZoomsAndShiftWheelTurnsAsAPinchWould) {
  photo().x = 15;
  EXPECT_TRUE(h.input().wheel({240, 160, 0, 2, false}));
  // A delta of 2 compounds: 1.1 * 1.1 = 1.21, where adding would give 1.2.
  EXPECT_NEAR(photo().xScale, 1.21, 1e-9);
  EXPECT_DOUBLE_EQ(photo().x, 0);
  EXPECT_TRUE(h.input().wheel({240, 160, 0, -1, true}));
  EXPECT_NEAR(photo().rotation, -OwnPhotoEditor::kWheelTurn, 1e-9);
  EXPECT_NEAR(photo().xScale, 1.21, 1e-9);
  // Closing has to undo what the editor set up in the shared input: its wheel handling and the
  // multitouch mode.
  editor->close();
  EXPECT_FALSE(h.input().wheel({240, 160, 0, 1, false}));
  EXPECT_FALSE(h.input().isMultitouch());
  EXPECT_TRUE(editor->group()->isRemoved() || editor->group()->parent() == nullptr);
}

// The starting distance is 0, so a plain ratio of new to old distance would divide by zero once
// the fingers part.
TEST_F(EditorTest, TwoFingersOnOneSpotDoNotBlowUpTheScale) {
  h.touchBegin(11, 240, 160);
  h.touchBegin(12, 240, 160);
  h.touchMove(11, 260, 160);
  h.touchMove(12, 220, 160);
  EXPECT_TRUE(std::isfinite(photo().xScale));
  EXPECT_LT(photo().xScale, 10);
  h.touchEnd(11, 260, 160);
  h.touchEnd(12, 220, 160);
  EXPECT_EQ(editor->dotCount(), 0u);
}

TEST_F(EditorTest, AFingerLiftedLeavesTheOtherPanning) {
  h.touchBegin(11, 200, 160);
  h.touchBegin(12, 280, 160);
  h.touchEnd(12, 280, 160);
  EXPECT_EQ(editor->dotCount(), 1u);
  // The remaining finger moves from (200, 160) to (210, 165), and the photo moves by just that 10
  // and 5, with no jump from the lost midpoint.
  h.touchMove(11, 210, 165);
  EXPECT_NEAR(photo().x, 10, 1e-9);
  EXPECT_NEAR(photo().y, 5, 1e-9);
  EXPECT_DOUBLE_EQ(photo().xScale, 1);
  h.touchEnd(11, 210, 165);
}

}  // namespace
}  // namespace game
