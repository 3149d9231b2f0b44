#include "game/menus/own_photo_test_picture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "game/menus/own_photo_editor.hpp"

namespace game {

OwnPhotoTestPicture makeOwnPhotoTestPicture(std::mt19937& random, double pixelScale) {
  constexpr int kAcross = 15, kDown = 10;
  constexpr double kWidth = OwnPhotoEditor::kFrameWidth, kHeight = OwnPhotoEditor::kFrameHeight;
  const double cellW = kWidth / kAcross, cellH = kHeight / kDown;

  // The grey board with the crimson squares on it: squares that meet at
  // fractional pixels show no seam of the background between them.
  engine::Group picture;
  auto board = engine::make<engine::Rect>(&picture, kWidth, kHeight);
  board->anchorX = board->anchorY = 0;
  board->setFillColor(engine::Color::rgb(0.2f, 0.2f, 0.2f));
  for (int row = 0; row < kDown; ++row) {
    for (int col = row % 2; col < kAcross; col += 2) {
      auto cell = engine::make<engine::Rect>(&picture, cellW, cellH);
      cell->anchorX = cell->anchorY = 0;
      cell->x = col * cellW;
      cell->y = row * cellH;
      cell->setFillColor(engine::Color::rgb(0.8f, 0, 0.2f));
    }
  }
  OwnPhotoTestPicture out;
  std::uniform_int_distribution<int> digit(1, 9);
  for (int i = 0; i < 5; ++i) out.number += static_cast<char>('0' + digit(random));
  for (int copy = 0; copy < 2; ++copy) {
    auto text = engine::make<engine::Text>(&picture, out.number, engine::kSystemFontBold, 40.0);
    text->x = kWidth / 2 + (copy == 0 ? 1 : 0);
    text->y = kHeight / 2 + (copy == 0 ? 1 : 0);
    text->setFillColor(copy == 0 ? engine::Color::rgb(0, 0, 0) : engine::Color::rgb(1, 1, 1));
  }
  // Pixels in the frame's own 3 by 2 proportion, so that the editor's cover
  // scale makes it the frame's size again.
  const int thirds = static_cast<int>(std::ceil(kWidth * std::max(pixelScale, 1.0) / 3));
  engine::SnapshotOptions shot;
  shot.pixelWidth = 3 * thirds;
  shot.pixelHeight = 2 * thirds;
  out.bitmap = engine::snapshot(picture, shot);
  return out;
}

}  // namespace game
