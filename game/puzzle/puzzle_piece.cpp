/*
 * Builds the display of one puzzle piece and animates it. The constructor takes or composes two
 * bitmaps, with and without the outline, and puts one image inside a group; hiding or showing the
 * outline then swaps that image's bitmap. Touches on the group go straight to the board with the
 * piece's index. Drop-in and pulse both tween the group, and isPulsing decides whether show() may
 * set scale and rotation. cleanup() detaches the piece from touches, tweens and its parent.
 */
#include "game/puzzle/puzzle_piece.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/puzzle/board.hpp"

namespace game {

namespace {
// An image whose bitmap can be swapped for another of the same content size.
class PieceImage : public engine::Image {
 public:
  PieceImage(engine::BitmapPtr bitmap, double w, double h) : engine::Image(std::move(bitmap), w, h) {}
  void show(const engine::BitmapPtr& bitmap) {
    // The source rectangle is reset to the whole new bitmap, or to an empty one for null; the
    // content size given at construction is not touched.
    bitmap_ = bitmap;
    src_ = bitmap_ ? engine::PixelRect{0, 0, bitmap_->width(), bitmap_->height()} : engine::PixelRect{};
  }
};
}  // namespace

namespace {
// The piece's size in device pixels (at least one).
int pixelsOf(double units, double pixelScale) { return std::max(1, static_cast<int>(std::lround(units * pixelScale))); }
}  // namespace

// Returns an empty pair without a picture or a mask, so callers test plain before using the
// result.
engine::MaskedPair PuzzlePiece::composeLooks(const PieceDescriptor& desc, const Art& art) {
  if (!art.picture || !art.mask) return {};
  return engine::composeMaskedPair(*art.picture, art.region, art.mask, art.outline, art.outlineRgb,
                                   pixelsOf(desc.frameWidth, art.pixelScale),
                                   pixelsOf(desc.frameHeight, art.pixelScale));
}

PuzzlePiece::PuzzlePiece(Manager& board, int index, engine::Group& parent, const PieceDescriptor& desc, const Art& art)
    : board_(board), index_(index) {
  view_ = std::make_shared<engine::Group>();
  view_->name = "piece" + std::to_string(desc.frameNum);
  view_->anchorX = 0;
  view_->anchorY = 0;
  const double w = desc.frameWidth, h = desc.frameHeight;
  const int pw = pixelsOf(w, art.pixelScale), ph = pixelsOf(h, art.pixelScale);
  if (art.picture && art.mask) {
    // A null plain look means nothing was composed ahead, so the work is done here.
    auto looks = art.composed.plain ? art.composed : composeLooks(desc, art);
    if (!looks.plain) std::fprintf(stderr, "piece: cannot compose piece %d\n", desc.frameNum);
    withoutOutline_ = std::move(looks.plain);
    // Without an outlined look both members share the plain bitmap, and swapping them changes
    // nothing on screen. This relies on withoutOutline_ being set just before.
    withOutline_ = looks.outlined ? std::move(looks.outlined) : withoutOutline_;
  } else if (art.outline) {
    // The outline alone, without a picture.
    withOutline_ = engine::Bitmap::create(pw, ph);
    if (auto outline = engine::bitmapOfField(art.outline, art.outlineRgb); withOutline_ && outline)
      engine::drawOver(*withOutline_, *outline);
  }
  image_ = std::make_shared<PieceImage>(withOutline_, w, h);
  image_->anchorX = 0;
  image_->anchorY = 0;
  view_->insert(image_);
  view_->onTouch = lifetime_.guard([this](engine::TouchEvent& event) { return touch(event); });
  parent.insert(view_);
}

PuzzlePiece::~PuzzlePiece() {
  // The view is shared and may outlive the piece in its parent, so its listener must not keep
  // pointing here.
  if (view_) view_->onTouch = nullptr;
}

bool PuzzlePiece::touch(engine::TouchEvent& event) { return board_.touch(index_, event); }

void PuzzlePiece::moveToPlaceWithDelay(engine::Tweens& tweens, double delay, bool skipTransition, double placeY,
                                       std::function<void()> callback) {
  // An earlier drop-in would otherwise go on moving y against the new one.
  cancelTransition(tweens);
  if (skipTransition) {
    view_->y = placeY;
    return;
  }
  transitionId = tweens.to(view_, {.time = 250, .delay = delay, .y = placeY, .onComplete = [cb = std::move(callback)] {
                                     if (cb) cb();
                                   }});
}

void PuzzlePiece::cancelTransition(engine::Tweens& tweens) { transitionId.cancel(); }

void PuzzlePiece::pulse(engine::Tweens& tweens, std::mt19937& rng, double nominalScale) {
  if (isPulsing) return;
  std::uniform_real_distribution<double> coin(0, 1);
  std::uniform_int_distribution<int> left(-6, -3), right(3, 6);
  // The two ranges leave out -2 to 2, so the tilt is always noticeable: -6 to -3 or 3 to 6.
  const double r = coin(rng) > 0.5 ? left(rng) : right(rng);
  isPulsing = true;
  // The first leg's completion uses this reference to start the second, so the Tweens object must
  // still exist then.
  auto& tw = tweens;
  pulseTween_ = tweens.to(view_, {.time = 250,
                                  .xScale = nominalScale + 0.1,
                                  .yScale = nominalScale + 0.1,
                                  .rotation = r,
                                  .easing = engine::Easing("inOutQuad"),
                                  .onComplete = [this, &tw, nominalScale] {
                                    // Overwrites the first leg's handle, so that pulseStop()
                                    // cancels whichever leg is running. With a nominal scale of
                                    // 0.5 the piece grows to 0.6 and returns to 0.5.
                                    pulseTween_ = tw.to(view_, {.time = 250,
                                                                .xScale = nominalScale,
                                                                .yScale = nominalScale,
                                                                .rotation = 0,
                                                                .easing = engine::Easing("inOutQuad"),
                                                                .onComplete = [this] { isPulsing = false; }});
                                  }});
}

void PuzzlePiece::pulseStop(engine::Tweens& tweens, double nominalScale) {
  if (!isPulsing) return;
  pulseTween_.cancel();
  // Cleared by hand, since otherwise the end of the second leg is what clears it.
  isPulsing = false;
  view_->rotation = 0;
  view_->xScale = view_->yScale = nominalScale;
}

void PuzzlePiece::hideOutline() {
  outlineShown_ = false;
  // The cast holds because the constructor always makes image_ a PieceImage.
  static_cast<PieceImage&>(*image_).show(withoutOutline_);
}

void PuzzlePiece::showOutline() {
  outlineShown_ = true;
  static_cast<PieceImage&>(*image_).show(withOutline_);
}

void PuzzlePiece::show(const PieceModel& model) {
  view_->x = model.x;
  view_->y = model.y;
  // During a pulse the tween drives scale and rotation; place and alpha still follow the model.
  if (!isPulsing) {
    view_->xScale = view_->yScale = model.scale;
    view_->rotation = 0;
  }
  view_->alpha = model.alpha;
}

void PuzzlePiece::setPosition(double x, double y) {
  view_->x = x;
  view_->y = y;
}

void PuzzlePiece::cleanup(engine::Tweens& tweens) {
  lifetime_.clear();
  view_->onTouch = nullptr;
  // Goes by the view, the target of both the drop-in and the pulse.
  tweens.cancel(view_.get());
  view_->removeSelf();
}

}  // namespace game
