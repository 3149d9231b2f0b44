#pragma once
// Turns a cut into pixels: one anti-aliased coverage mask per piece (its box's size,
// pixel (u, v) being picture pixel (left + u, top + v)), a soft stroke just inside
// each piece, and the cut lines over the whole picture.
//
// Neighbouring masks are complementary: at every picture pixel the coverages of all
// pieces add up to exactly 255.

#include <cstdint>
#include <vector>

#include "tools/assetgen/piece_cut.hpp"

namespace assetgen {

struct Gray {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

struct CutImages {
  std::vector<Gray> masks;     // per piece: coverage 0..255
  std::vector<Gray> outlines;  // per piece: stroke opacity 0..255
  Gray cutLines;               // 768 x 512: line opacity 0..255 on every inner cut
};

// Throws CutError when the pieces do not tile the picture.
CutImages renderCut(const Cut& cut);

}  // namespace assetgen
