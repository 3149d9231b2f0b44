#pragma once
// The root of the display tree: a scenes layer and, above it, the top level for
// toasts and overlays that survive scene changes. The stage also holds the screen
// metrics: a 480 by 320 content area (landscape), scaled to fit the window and
// centred (letterboxed); what lies beyond the content area on a wider or taller
// window is still visible, outside the content's own coordinates.
//
// Resize listeners are held by the Handle addResizeListener returns; destroying
// it removes the listener (also while the listeners run, and after the stage is gone).
//
// What was drawn: a window draws the stage only when it may look different from
// its last drawing (changedSinceDraw, then markDrawn after the drawing). Any
// change that shows counts: a property of an object (place, scale, turn, anchor,
// alpha, visibility, size, colour, tint, mask), a child inserted, removed or
// reordered, a text, a bitmap's pixels (its version), particles, a sprite playing,
// a new window size, and so tweens, scene transitions and overlays too. It is
// worked out from the content hash of the tree (hashPlacedContent), so the plain
// fields of display objects need no setters; what the tree cannot see (the
// window's pixels were lost) is told with invalidate(). Screenshots draw whatever
// is asked and leave this alone.

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/display/safe_area.hpp"
#include "engine/runtime/handle.hpp"

namespace engine {

class Stage : public Group {
 public:
  static constexpr double kContentWidth = 480;
  static constexpr double kContentHeight = 320;

  // The stage starts with a window of exactly the content size.
  Stage();
  Stage(int windowWidth, int windowHeight, SafeAreaInsets insets = {});
  ~Stage() override;

  // Scenes go in here (the scene manager owns what is inside).
  const GroupPtr& scenes() const { return scenes_; }
  // Above every scene: toasts and overlays.
  const GroupPtr& topLevel() const { return topLevel_; }

  // --- content metrics (content units unless noted) ---
  double contentWidth() const { return kContentWidth; }
  double contentHeight() const { return kContentHeight; }
  double contentCenterX() const { return kContentWidth / 2; }
  double contentCenterY() const { return kContentHeight / 2; }
  int windowWidth() const { return windowW_; }   // pixels
  int windowHeight() const { return windowH_; }  // pixels
  // Pixels per content unit, and where the content area's top-left lies in the window.
  double letterboxScale() const { return scale_; }
  double letterboxOriginX() const { return originX_; }  // pixels
  double letterboxOriginY() const { return originY_; }  // pixels
  // The window's top-left corner in content coordinates (0 or negative).
  double screenOriginX() const { return -originX_ / scale_; }
  double screenOriginY() const { return -originY_ / scale_; }
  // The whole window in content units.
  double actualContentWidth() const { return windowW_ / scale_; }
  double actualContentHeight() const { return windowH_ / scale_; }
  // The part of the content area that is visible (all of it when letterboxed).
  double viewableContentWidth() const { return std::min(kContentWidth, actualContentWidth()); }
  double viewableContentHeight() const { return std::min(kContentHeight, actualContentHeight()); }
  // Safe area: the insets from the device profile, in content units, measured
  // from the window's edges.
  const SafeAreaInsets& safeAreaInsets() const { return insets_; }
  void setSafeAreaInsets(const SafeAreaInsets& insets);
  double safeScreenOriginX() const { return screenOriginX() + insets_.left; }
  double safeScreenOriginY() const { return screenOriginY() + insets_.top; }
  double safeActualContentWidth() const { return actualContentWidth() - insets_.left - insets_.right; }
  double safeActualContentHeight() const { return actualContentHeight() - insets_.top - insets_.bottom; }
  // The scale that picks "@2x" (from 1.5) and "@4x" (from 3) image variants.
  double contentScale() const { return scale_; }

  // A new window size: the metrics change and every resize listener runs, in order.
  void resize(int windowWidth, int windowHeight);
  using ResizeListener = std::function<void(Stage&)>;
  Handle addResizeListener(ResizeListener fn);
  std::size_t resizeListenerCount() const { return listeners_.size(); }

  // Window pixels -> content coordinates (touch input) and back.
  Point windowToContent(double px, double py) const;
  Point contentToWindow(double cx, double cy) const;

  // --- what was drawn (see above) ---
  // True when the stage may look different from its last drawing (always before
  // the first). Walks the tree: call it once a frame, not per object.
  bool changedSinceDraw() const;
  // The stage as it is now has been drawn.
  void markDrawn();
  // The next changedSinceDraw() answers true.
  void invalidate() { invalidated_ = true; }

 private:
  void compute();
  std::uint64_t lookHash() const;
  GroupPtr scenes_;
  GroupPtr topLevel_;
  int windowW_ = 480, windowH_ = 320;
  double scale_ = 1, originX_ = 0, originY_ = 0;
  SafeAreaInsets insets_;
  std::uint64_t nextListener_ = 1;
  std::vector<std::pair<std::uint64_t, ResizeListener>> listeners_;
  std::uint64_t drawnHash_ = 0;
  bool invalidated_ = true;  // nothing drawn yet
  // Last: handles reach the listeners through it, and it goes first.
  std::shared_ptr<HandleRegistry> registry_;
};

}  // namespace engine
