/*
 * Keeps the two layers of the display tree and the mapping between window pixels and content
 * units, and decides whether a redraw is due. Construction and resize() both clamp the window to
 * at least 1 pixel and go through compute(), which the coordinate conversions rely on. The redraw
 * test compares a hash of the tree and window size with the one markDrawn() stored.
 */
#include "engine/display/stage.hpp"

#include <algorithm>

namespace engine {

Stage::Stage() : Stage(static_cast<int>(kContentWidth), static_cast<int>(kContentHeight)) {}

Stage::Stage(int windowWidth, int windowHeight, SafeAreaInsets insets) : insets_(insets) {
  name = "stage";
  scenes_ = std::make_shared<Group>();
  scenes_->name = "scenes";
  topLevel_ = std::make_shared<Group>();
  topLevel_->name = "topLevel";
  insert(scenes_);
  insert(topLevel_);
  windowW_ = std::max(1, windowWidth);
  windowH_ = std::max(1, windowHeight);
  compute();
  registry_ = std::make_shared<CallbackRegistry>(
      [this](int, std::uint64_t id) { std::erase_if(listeners_, [id](auto& p) { return p.first == id; }); },
      [this](int, std::uint64_t id) {
        return std::any_of(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; });
      });
}

Stage::~Stage() { registry_.reset(); }

// For a 960 by 720 window the scale is min(2, 2.25) = 2, and the origin is (0, (720 - 640) / 2) =
// (0, 40).
void Stage::compute() {
  scale_ = std::min(windowW_ / kContentWidth, windowH_ / kContentHeight);
  if (scale_ <= 0) scale_ = 1;
  originX_ = (windowW_ - kContentWidth * scale_) / 2;
  originY_ = (windowH_ - kContentHeight * scale_) / 2;
}

// Scale and origin do not depend on the insets, so nothing is recomputed and no listener runs.
void Stage::setSafeAreaInsets(const SafeAreaInsets& insets) { insets_ = insets; }

void Stage::resize(int windowWidth, int windowHeight) {
  windowW_ = std::max(1, windowWidth);
  windowH_ = std::max(1, windowHeight);
  compute();
  // Listeners may add or remove listeners while running.
  auto copy = listeners_;
  for (auto& [id, fn] : copy) {
    // A listener removed by an earlier one is skipped; one added during the run waits for the next
    // resize.
    bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; });
    if (stillThere && fn) fn(*this);
  }
}

Handle Stage::addResizeListener(ResizeListener fn) {
  std::uint64_t id = nextListener_++;
  listeners_.emplace_back(id, std::move(fn));
  return Handle(registry_, 0, id);
}

Point Stage::windowToContent(double px, double py) const {
  return {(px - originX_) / scale_, (py - originY_) / scale_};
}

Point Stage::contentToWindow(double cx, double cy) const { return {cx * scale_ + originX_, cy * scale_ + originY_}; }

namespace {

// Whether a shown object animates by itself as it is drawn; hidden groups hide it.
bool animatesShown(const DisplayObject& obj) {
  if (!obj.isVisible || obj.alpha <= 0) return false;
  if (obj.animatesWithClock()) return true;
  if (!obj.isGroup()) return false;
  for (const auto& c : static_cast<const Group&>(obj).children())
    if (animatesShown(*c)) return true;
  return false;
}

}  // namespace

std::uint64_t Stage::lookHash() const {
  std::uint64_t h = 1469598103934665603ull;
  // The window size shifts the letterbox even when the tree is unchanged, so it counts too.
  hashMix(h, static_cast<std::uint64_t>(windowW_));
  hashMix(h, static_cast<std::uint64_t>(windowH_));
  hashPlacedContent(h);
  return h;
}

bool Stage::changedSinceDraw() const { return invalidated_ || animatesShown(*this) || lookHash() != drawnHash_; }

void Stage::markDrawn() {
  drawnHash_ = lookHash();
  invalidated_ = false;
}

}  // namespace engine
