#pragma once
// What the cut of each piece count must honour: its grid, the order its table stores
// frames in, the packed texture size, the boxes (or single box sides) that the table
// must give exactly, and the size ranges every box must stay within.

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kPictureWidth = 768;
constexpr int kPictureHeight = 512;

enum class Side { Left, Top, Right, Bottom };

// One box side fixed to a picture coordinate: Left/Top are sourceX/sourceY,
// Right/Bottom are sourceX + width / sourceY + height.
struct SidePin {
  int piece;  // 1-based piece name
  Side side;
  int value;
};

// A frame whose place in the packed texture is fixed.
struct PackedAt {
  int piece;
  int x, y;
};

enum class FrameOrder { Numeric, Text };

struct Range {
  int min, max;
};

struct PieceLayout {
  int count;
  int cols, rows;
  FrameOrder order;
  int sheetContentWidth, sheetContentHeight;
  Range width, height;
  int rangeCheckedFrames;           // the ranges hold for pieces 1..this
  std::vector<SidePin> pins;        // sides the table must give exactly
  std::vector<PackedAt> packed;     // texture places; empty means "pack them"
  unsigned seed;                    // drives tab directions, depths and shapes
  double tabDepthMin, tabDepthMax;  // tab depth as a fraction of the cell across the cut
  double cornerJitter;              // corner jitter as a fraction of the cell
};

// The seven piece counts in ascending order: 6, 9, 12, 16, 30, 56, 72.
const std::vector<PieceLayout>& pieceLayouts();
const PieceLayout* findLayout(int count);

}  // namespace assetgen
