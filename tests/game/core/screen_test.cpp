/*
 * Checks the screen edges and the safe area that Screen derives from letterboxed display metrics.
 * Each test feeds refresh() one window size and compares the results in content units.
 */
#include "game/core/screen.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(Screen, WideWindowAddsRoomAtTheSides) {
  Screen s;
  // 16:9 window: 480x320 content is letterboxed to 568.9 x 320.
  s.refresh(DisplayMetrics::letterbox(1280, 720));
  // The scale is 720 / 320 = 2.25, so 1280 pixels give about 568.9 units. The surplus 88.9 is
  // split evenly: minX is about -44.4 and maxX about 524.4.
  EXPECT_NEAR(s.width, 1280.0 / (720.0 / 320.0), 1e-9);
  EXPECT_DOUBLE_EQ(s.height, 320);
  EXPECT_NEAR(s.minX, (480 - s.width) / 2, 1e-9);
  EXPECT_LT(s.minX, 0);
  EXPECT_NEAR(s.maxX, 480 - s.minX, 1e-9);
  EXPECT_DOUBLE_EQ(s.minY, 0);
  EXPECT_DOUBLE_EQ(s.maxY, 320);
  EXPECT_DOUBLE_EQ(s.centerX, 240);
  EXPECT_DOUBLE_EQ(s.centerY, 160);
  EXPECT_NEAR(s.diagonal, std::sqrt(s.width * s.width + 320.0 * 320.0), 1e-9);
}

TEST(Screen, SafeAreaFromInsets) {
  Screen s;
  // The window is exactly twice the content, so the insets alone shape the area: 480 - 30 - 20 =
  // 430 wide and 320 - 10 - 5 = 305 high.
  s.refresh(DisplayMetrics::letterbox(960, 640, 480, 320, /*top*/ 10, /*left*/ 30, /*bottom*/ 5, /*right*/ 20));
  EXPECT_DOUBLE_EQ(s.safe.minX, 30);
  EXPECT_DOUBLE_EQ(s.safe.maxX, 30 + 430);
  EXPECT_DOUBLE_EQ(s.safe.minY, 10);
  EXPECT_DOUBLE_EQ(s.safe.maxY, 10 + 305);
  EXPECT_DOUBLE_EQ(s.safe.width, 430);
  EXPECT_DOUBLE_EQ(s.safe.height, 305);
  EXPECT_DOUBLE_EQ(s.safe.centerX, (30 + 460) / 2.0);
  EXPECT_DOUBLE_EQ(s.safe.centerY, (10 + 315) / 2.0);
}

}  // namespace
}  // namespace game
