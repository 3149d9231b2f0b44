#pragma once
// One jigsaw cut of the 768 by 512 picture for a piece count: a corner lattice near
// the even grid, one classic tab (cubic Bezier curves) on every inner grid edge, the
// outline polygon of every piece and its bounding box in whole pixels.
//
// The cut is built to the layout's fixed box sides: each edge's curve is scaled so its
// furthest point on each side lands exactly on the box side it bounds, so every box is
// tight around its piece. Everything is reproducible from the layout's seed.

#include <stdexcept>
#include <vector>

#include "tools/assetgen/piece_layouts.hpp"

namespace assetgen {

struct Point {
  double x, y;
};

struct PieceBox {
  int left, top, right, bottom;  // right and bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct CutEdge {
  bool inner;                 // false on the picture border
  std::vector<Point> points;  // polyline from one corner to the next
};

struct Cut {
  const PieceLayout* layout = nullptr;
  std::vector<CutEdge> edges;
  std::vector<std::vector<Point>> polygons;  // per piece (index 0 is piece 1), clockwise, not closed
  std::vector<PieceBox> boxes;               // per piece
  double cellWidth = 0, cellHeight = 0;
};

struct CutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds and checks the cut; throws CutError when the layout cannot be honoured.
Cut makeCut(const PieceLayout& layout);

}  // namespace assetgen
