/*
 * Turns a window size into visible and safe areas in content units, in two steps. letterbox fits
 * the content area into the window and measures what shows around it; refresh then converts such
 * metrics into edges, sizes and centres. refresh overwrites every field, so one Screen can be
 * reused after each resize.
 */
#include "game/core/screen.hpp"

#include <algorithm>
#include <cmath>

namespace game {

DisplayMetrics DisplayMetrics::letterbox(double windowWidth, double windowHeight, double contentWidth,
                                         double contentHeight, double insetTop, double insetLeft, double insetBottom,
                                         double insetRight) {
  DisplayMetrics m;
  m.contentWidth = contentWidth;
  m.contentHeight = contentHeight;
  double scale = 1;
  // The smaller ratio keeps the whole content area visible. A 1280x640 window over 480x320 gives
  // scale 2, a visible width of 640 and screenOriginX -80.
  if (windowWidth > 0 && windowHeight > 0) scale = std::min(windowWidth / contentWidth, windowHeight / contentHeight);
  m.actualContentWidth = windowWidth > 0 ? windowWidth / scale : contentWidth;
  m.actualContentHeight = windowHeight > 0 ? windowHeight / scale : contentHeight;
  m.screenOriginX = (contentWidth - m.actualContentWidth) / 2;
  m.screenOriginY = (contentHeight - m.actualContentHeight) / 2;
  m.safeScreenOriginX = m.screenOriginX + insetLeft;
  m.safeScreenOriginY = m.screenOriginY + insetTop;
  // Insets wider than the visible area give a zero size, not a negative one.
  m.safeActualContentWidth = std::max(0.0, m.actualContentWidth - insetLeft - insetRight);
  m.safeActualContentHeight = std::max(0.0, m.actualContentHeight - insetTop - insetBottom);
  return m;
}

void Screen::refresh(const DisplayMetrics& m) {
  minX = m.screenOriginX;
  // The overhang is equal on both sides: with origin -80 and width 480, maxX is 560.
  maxX = m.contentWidth - m.screenOriginX;
  minY = m.screenOriginY;
  maxY = m.contentHeight - m.screenOriginY;
  width = m.actualContentWidth;
  height = m.actualContentHeight;
  centerX = m.contentWidth / 2;
  centerY = m.contentHeight / 2;
  diagonal = std::sqrt(width * width + height * height);
  safe.minX = m.safeScreenOriginX;
  safe.maxX = m.safeScreenOriginX + m.safeActualContentWidth;
  safe.minY = m.safeScreenOriginY;
  safe.maxY = m.safeScreenOriginY + m.safeActualContentHeight;
  safe.width = m.safeActualContentWidth;
  safe.height = m.safeActualContentHeight;
  safe.centerX = (safe.minX + safe.maxX) / 2;
  safe.centerY = (safe.minY + safe.maxY) / 2;
}

}  // namespace game
