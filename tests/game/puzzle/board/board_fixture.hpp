#pragma once
// Small boards for the model tests: a plain grid cut (boxes are the grid cells, no
// tabs) so that right places and neighbours are easy to reason about.

#include <string>

#include <nlohmann/json.hpp>

#include "game/core/screen.hpp"
#include "game/puzzle/board_model.hpp"
#include "game/puzzle/sheet_info.hpp"

namespace game::testing {

// The table of a cols x rows grid over the 768 by 512 picture.
inline SheetInfo gridSheet(int cols, int rows) {
  nlohmann::json frames = nlohmann::json::array();
  nlohmann::json index = nlohmann::json::object();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int x0 = 768 * c / cols, x1 = 768 * (c + 1) / cols;
      const int y0 = 512 * r / rows, y1 = 512 * (r + 1) / rows;
      frames.push_back({{"x", 0},
                        {"y", 0},
                        {"width", x1 - x0},
                        {"height", y1 - y0},
                        {"sourceX", x0},
                        {"sourceY", y0},
                        {"sourceWidth", 768},
                        {"sourceHeight", 512}});
      const int i = r * cols + c + 1;
      index[std::to_string(i)] = i;
    }
  nlohmann::json doc = {{"sheet", {{"frames", frames}, {"sheetContentWidth", 768}, {"sheetContentHeight", 512}}},
                        {"frameIndex", index}};
  std::string error;
  auto sheet = SheetInfo::parse(doc.dump(), &error);
  if (!sheet) throw std::runtime_error("grid sheet: " + error);
  return *sheet;
}

// A visible area of width by 320 units centred on the 480 by 320 content area.
inline Screen screenOf(double width = 480, double height = 320) {
  Screen s;
  s.minX = (480 - width) / 2;
  s.maxX = s.minX + width;
  s.minY = (320 - height) / 2;
  s.maxY = s.minY + height;
  s.width = width;
  s.height = height;
  s.centerX = 240;
  s.centerY = 160;
  s.safe = {s.minX, s.maxX, s.minY, s.maxY, width, height, 240, 160};
  return s;
}

inline double trayScaleEntry(int n) { return n >= 56 ? 0.6 : 0.5; }

// A board of a grid cut centred as the game centres it on the given screen.
inline BoardModel gridBoard(int cols, int rows, const Screen& screen = screenOf()) {
  const int n = cols * rows;
  PieceLayout layout{cols, rows, trayScaleEntry(n)};
  const double left = screen.centerX - 192;
  const double top = screen.minY + 0.58 * screen.height - 128;
  return BoardModel(BoardModel::descriptors(gridSheet(cols, rows), n, layout, left, top));
}

// Puts a piece on the table at board scale with the given offset from its right place.
inline void lay(BoardModel& b, int index, double dx, double dy) {
  auto& p = b.piece(index);
  p.scale = BoardModel::kBoardScale;
  p.x = p.rightPlace.x + dx;
  p.y = p.rightPlace.y + dy;
  p.isDropped = true;
  p.isTouched = true;
  p.rightPlace.state = false;
}

}  // namespace game::testing
