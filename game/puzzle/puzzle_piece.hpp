#pragma once
// One masked, draggable piece on screen. Its view is a group anchored at its
// top-left corner holding the piece's image: its frame of the picture composed
// once with its mask, with its outline laid over it. The piece keeps the image
// without the outline too (both made in one pass), so hiding and showing the
// outline swaps the two and a piece is always one image to draw. The board (Manager) owns the pieces, keeps
// their model (board_model.hpp, which also knows which touch holds which piece)
// and handles their touches; a piece keeps only what belongs to its display: its
// drop-in tween and its hint pulse.

#include <functional>
#include <memory>
#include <random>

#include "engine/display/alpha_map.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/image.hpp"
#include "engine/input/input_events.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/puzzle/board_model.hpp"

namespace game {

class Manager;

class PuzzlePiece {
 public:
  // What a piece is made of: the picture (its pixels), the piece's rectangle in
  // them, its mask's coverage and its outline's opacity (borrowed for the
  // constructor only) and the outline's colour.
  struct Art {
    const engine::Bitmap* picture = nullptr;
    engine::PixelRect region;
    engine::AlphaView mask;
    engine::AlphaView outline;
    std::uint32_t outlineRgb = 0;  // 0xRRGGBB
    double pixelScale = 1;         // device pixels per unscaled unit of the piece
    // The two looks already composed (composeLooks), or empty to compose them here.
    engine::MaskedPair composed;
  };
  // The piece's two looks from its art, as the constructor would compose them. Only
  // reads the art: the pieces of a board may be composed on several threads at once.
  static engine::MaskedPair composeLooks(const PieceDescriptor& desc, const Art& art);

  PuzzlePiece(Manager& board, int index, engine::Group& parent, const PieceDescriptor& desc, const Art& art);
  ~PuzzlePiece();
  PuzzlePiece(const PuzzlePiece&) = delete;
  PuzzlePiece& operator=(const PuzzlePiece&) = delete;

  int index() const { return index_; }
  const std::shared_ptr<engine::Group>& view() const { return view_; }
  // The piece's one image (the outline laid over it while shown).
  const std::shared_ptr<engine::Image>& image() const { return image_; }
  // The two composed variants; either may be null when an asset is missing.
  const engine::BitmapPtr& withOutline() const { return withOutline_; }
  const engine::BitmapPtr& withoutOutline() const { return withoutOutline_; }
  bool outlineShown() const { return outlineShown_; }

  // The touch listener: the board decides (Manager::touch).
  bool touch(engine::TouchEvent& event);

  // --- drop-in ---
  // With skipTransition y becomes placeY at once and nothing is called; otherwise a
  // 250 ms linear tween after delay ms, then callback.
  void moveToPlaceWithDelay(engine::Tweens& tweens, double delay, bool skipTransition, double placeY,
                            std::function<void()> callback);
  void cancelTransition(engine::Tweens& tweens);
  bool hasTransition() const { return transitionId.active(); }
  engine::TweenHandle transitionId;

  // --- hint pulse ---
  // A wobble: 250 ms to a small tilt and 0.1 larger, 250 ms back to nominal.
  void pulse(engine::Tweens& tweens, std::mt19937& rng, double nominalScale);
  // Stops a running pulse and leaves the piece at its nominal scale, upright.
  void pulseStop(engine::Tweens& tweens, double nominalScale);
  bool isPulsing = false;

  void hideOutline();
  void showOutline();
  // Shows the model's place, scale and alpha at once.
  void show(const PieceModel& model);
  void setPosition(double x, double y);
  // Removes the piece from the display.
  void cleanup(engine::Tweens& tweens);

 private:
  Manager& board_;
  int index_;
  std::shared_ptr<engine::Group> view_;
  std::shared_ptr<engine::Image> image_;
  engine::BitmapPtr withOutline_, withoutOutline_;
  bool outlineShown_ = true;
  engine::TweenHandle pulseTween_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
