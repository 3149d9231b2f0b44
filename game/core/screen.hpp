#pragma once
// The visible area and the safe area in content units. App holds one Screen and
// refreshes it in place on every resize, so references kept by screens stay current.

namespace game {

// What the display reports (content units).
struct DisplayMetrics {
  double contentWidth = 480, contentHeight = 320;
  double actualContentWidth = 480, actualContentHeight = 320;
  double screenOriginX = 0, screenOriginY = 0;
  double safeScreenOriginX = 0, safeScreenOriginY = 0;
  double safeActualContentWidth = 480, safeActualContentHeight = 320;

  // Letterboxing of a contentWidth x contentHeight area in a window of the given
  // pixel size, with safe-area insets in content units.
  static DisplayMetrics letterbox(double windowWidth, double windowHeight, double contentWidth = 480,
                                  double contentHeight = 320, double insetTop = 0, double insetLeft = 0,
                                  double insetBottom = 0, double insetRight = 0);
};

struct SafeArea {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double width = 0, height = 0;
  double centerX = 0, centerY = 0;
};

struct Screen {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double width = 0, height = 0;
  double centerX = 0, centerY = 0;
  double diagonal = 0;
  SafeArea safe;

  void refresh(const DisplayMetrics& m);
};

}  // namespace game
