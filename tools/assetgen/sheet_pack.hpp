#pragma once
// Places the piece frames in the packed texture of a table and writes the table.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/piece_cut.hpp"

namespace assetgen {

struct TexturePlace {
  int x, y;
};

// Texture places per piece (index 0 is piece 1): the layout's fixed places, or a
// packing with 2 pixel gaps into the layout's texture size. A tight texture is
// searched by a few threads; the places depend only on the cut. Throws CutError
// when the frames do not fit.
std::vector<TexturePlace> packFrames(const Cut& cut);

// The frame order of the table: piece names in numeric or text order.
std::vector<int> storedOrder(const PieceLayout& layout);

// The table as JSON text: {"sheet": {"frames": [...], "sheetContentWidth",
// "sheetContentHeight"}, "frameIndex": {"1": position, ...}}.
std::string sheetJson(const Cut& cut, const std::vector<TexturePlace>& places);

}  // namespace assetgen
