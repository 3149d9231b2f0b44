/*
 * Builds the table of cut layouts on first use and hands out views into it. Each record starts
 * from a positional initialiser, then gets its side pins appended, and for the two smallest counts
 * its texture places as well; the other records leave those places empty, which makes packFrames
 * search for a packing. Lookups by count go through the same table, so the pointers and references
 * they return stay valid until the program's static data is destroyed.
 */
#include "tools/assetgen/piece_layouts.hpp"

namespace assetgen {
namespace {

// All four sides of a box given as sourceX, sourceY, width, height.
void pinBox(std::vector<SidePin>& pins, int piece, int sx, int sy, int w, int h) {
  // Right and bottom are stored as exclusive coordinates, not sizes: piece 2 of the 6-piece cut,
  // at 245 with width 268, gets its right side pinned at 513.
  pins.push_back({piece, Side::Left, sx});
  pins.push_back({piece, Side::Top, sy});
  pins.push_back({piece, Side::Right, sx + w});
  pins.push_back({piece, Side::Bottom, sy + h});
}

// Some sides of a box.
void pinSides(std::vector<SidePin>& pins, int piece, std::optional<int> left, std::optional<int> top,
              std::optional<int> right, std::optional<int> bottom) {
  // These are absolute coordinates, unlike pinBox's width and height. The tests ask whether a
  // value is present, so 0 is a real pin on the picture's edge while std::nullopt leaves that side
  // free.
  if (left) pins.push_back({piece, Side::Left, *left});
  if (top) pins.push_back({piece, Side::Top, *top});
  if (right) pins.push_back({piece, Side::Right, *right});
  if (bottom) pins.push_back({piece, Side::Bottom, *bottom});
}

std::vector<PieceLayout> buildLayouts() {
  std::vector<PieceLayout> out;

  {  // 6 pieces: every box and texture place is fixed.
    // The values follow PieceLayout's member order, so a field inserted in the middle of the
    // struct shifts everything after it. The two empty braces are pins and packed, filled just
    // below.
    PieceLayout l{6, 3, 2, FrameOrder::Numeric, 1860, 340, {264, 336}, {258, 336}, 6, {}, {}, 6u, 0.28, 0.32, 0.02};
    pinBox(l.pins, 1, 0, 0, 332, 258);
    pinBox(l.pins, 2, 245, 0, 268, 326);
    pinBox(l.pins, 3, 434, 0, 334, 264);
    pinBox(l.pins, 4, 0, 176, 264, 336);
    pinBox(l.pins, 5, 181, 252, 336, 260);
    pinBox(l.pins, 6, 456, 178, 312, 334);
    // The frames stand in one row with 2 pixels between them: piece 4 covers x 2 to 266, piece 6
    // starts at 268, and piece 1 ends at 1526 + 332 = 1858, 2 short of the sheet width.
    l.packed = {{1, 1526, 2}, {2, 582, 2}, {3, 852, 2}, {4, 2, 2}, {5, 1188, 2}, {6, 268, 2}};
    out.push_back(l);
  }
  {  // 9 pieces: every box and texture place is fixed.
    PieceLayout l{9, 3, 3, FrameOrder::Numeric, 1422, 498, {240, 394}, {168, 314}, 9, {}, {}, 9u, 0.28, 0.32, 0.02};
    pinBox(l.pins, 1, 0, 0, 332, 172);
    pinBox(l.pins, 2, 242, 0, 290, 236);
    pinBox(l.pins, 3, 448, 0, 320, 178);
    pinBox(l.pins, 4, 0, 105, 268, 314);
    pinBox(l.pins, 5, 193, 169, 394, 176);
    pinBox(l.pins, 6, 504, 120, 264, 284);
    pinBox(l.pins, 7, 0, 344, 348, 168);
    pinBox(l.pins, 8, 266, 280, 240, 232);
    pinBox(l.pins, 9, 420, 336, 348, 176);
    l.packed = {{1, 352, 2},   {2, 594, 180}, {3, 1082, 2},  {4, 1152, 182}, {5, 686, 2},
                {6, 886, 182}, {7, 2, 2},     {8, 352, 176}, {9, 2, 172}};
    out.push_back(l);
  }
  {  // 12 pieces, 4 x 3.
    PieceLayout l{12, 4, 3, FrameOrder::Text, 1428, 512, {176, 318}, {164, 296}, 12, {}, {}, 1209u, 0.22, 0.29, 0.03};
    pinBox(l.pins, 1, 0, 0, 250, 178);
    pinBox(l.pins, 4, 564, 0, 204, 240);
    pinBox(l.pins, 12, 592, 280, 176, 232);
    l.pins.push_back({2, Side::Left, 187});
    l.pins.push_back({2, Side::Top, 0});
    l.pins.push_back({10, Side::Left, 207});
    l.pins.push_back({10, Side::Top, 288});
    // The widest, the tallest and the shortest pieces of the ranges.
    pinSides(l.pins, 6, 129, std::nullopt, 447, std::nullopt);
    // 404 - 108 = 296, the upper end of the height range; moving one of these two pins without the
    // other changes the height.
    pinSides(l.pins, 7, std::nullopt, 108, std::nullopt, 404);
    pinSides(l.pins, 3, std::nullopt, std::nullopt, std::nullopt, 164);
    out.push_back(l);
  }
  {  // 16 pieces, 4 x 4.
    PieceLayout l{16, 4, 4, FrameOrder::Text, 1994, 350, {188, 328}, {116, 220}, 16, {}, {}, 1616u, 0.22, 0.30, 0.03};
    pinBox(l.pins, 1, 0, 0, 250, 116);
    pinBox(l.pins, 4, 526, 0, 242, 168);
    pinBox(l.pins, 16, 502, 370, 266, 142);
    // The pins of pieces 6, 7 and 10 reach range ends: widths 328 and 188, and height 220.
    pinSides(l.pins, 6, 124, std::nullopt, 452, std::nullopt);
    pinSides(l.pins, 7, 386, std::nullopt, 574, std::nullopt);
    pinSides(l.pins, 10, std::nullopt, 210, std::nullopt, 430);
    out.push_back(l);
  }
  {  // 30 pieces, 6 x 5.
    PieceLayout l{30, 6, 5, FrameOrder::Text, 1996, 352, {114, 226}, {96, 186}, 30, {}, {}, 3004u, 0.21, 0.28, 0.03};
    pinBox(l.pins, 1, 0, 0, 132, 100);
    pinBox(l.pins, 6, 612, 0, 156, 100);
    pinBox(l.pins, 30, 614, 402, 154, 110);
    // The paired pins below give the range ends in turn: width 226, height 186, width 114 and
    // height 96.
    pinSides(l.pins, 14, 79, std::nullopt, 305, std::nullopt);
    pinSides(l.pins, 17, std::nullopt, 163, std::nullopt, 349);
    pinSides(l.pins, 21, 262, std::nullopt, 376, std::nullopt);
    pinSides(l.pins, 9, std::nullopt, 106, std::nullopt, 202);
    out.push_back(l);
  }
  {  // 56 pieces, 8 x 7.
    PieceLayout l{56, 8, 7, FrameOrder::Text, 1961, 366, {82, 170}, {68, 134}, 56, {}, {}, 5656u, 0.20, 0.26, 0.03};
    pinBox(l.pins, 1, 0, 0, 100, 102);
    pinBox(l.pins, 8, 646, 0, 122, 72);
    pinBox(l.pins, 56, 656, 436, 112, 76);
    pinSides(l.pins, 20, 251, std::nullopt, 421, std::nullopt);
    pinSides(l.pins, 30, std::nullopt, 189, std::nullopt, 323);
    pinSides(l.pins, 43, 199, std::nullopt, 281, std::nullopt);
    pinSides(l.pins, 12, std::nullopt, 76, std::nullopt, 144);
    out.push_back(l);
  }
  {  // 72 pieces, 9 x 8; the ranges are those of the first two rows.
    // The size ranges hold for the first 18 pieces, two rows of 9, while the grid itself has 8
    // rows.
    PieceLayout l{72, 9, 8, FrameOrder::Numeric, 508, 1530, {78, 152}, {64, 118}, 18, {}, {}, 7272u, 0.22, 0.30, 0.03};
    pinBox(l.pins, 1, 0, 0, 82, 94);
    l.pins.push_back({9, Side::Left, 688});
    l.pins.push_back({9, Side::Top, 0});
    l.pins.push_back({9, Side::Right, 768});
    l.pins.push_back({9, Side::Bottom, 86});
    pinBox(l.pins, 10, 0, 66, 104, 68);
    pinBox(l.pins, 18, 670, 60, 98, 74);
    pinSides(l.pins, 14, 308, std::nullopt, 460, std::nullopt);
    pinSides(l.pins, 12, std::nullopt, 34, std::nullopt, 152);
    pinSides(l.pins, 4, 260, std::nullopt, 338, std::nullopt);
    pinSides(l.pins, 6, std::nullopt, std::nullopt, std::nullopt, 64);
    out.push_back(l);
  }
  return out;
}

}  // namespace

const std::vector<PieceLayout>& pieceLayouts() {
  static const std::vector<PieceLayout> layouts = buildLayouts();
  return layouts;
}

// Returns null for a count without a layout, such as 20, so the result needs a test before use.
const PieceLayout* findLayout(int count) {
  for (const auto& l : pieceLayouts())
    if (l.count == count) return &l;
  return nullptr;
}

}  // namespace assetgen
