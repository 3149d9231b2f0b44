#pragma once
// Writes the piece atlas of a cut: every piece's mask and outline in one 8-bit grey
// image, so the game decodes one file per piece count instead of two per piece.
//
//   Resource/Images/PieceAtlas/<N>.png   masks in the top half, each at its texture
//                                        place; outlines in the bottom half, at the
//                                        same places moved down by the half's height
//   Resource/Images/PieceAtlas/<N>.json  where each piece's two fields lie and the
//                                        outlines' colour:
//     {"width": W, "height": H, "outlineColour": [r, g, b],
//      "cutLineColour": [r, g, b],
//      "pieces": {"1": {"mask": [x, y], "outline": [x, y], "size": [w, h]}, ...}}
//   Resource/Images/PieceAtlas/<N>_lines.png  the cut lines' opacity over the whole
//                                        picture, 8-bit grey: the tinted cut-line
//                                        picture without its three constant channels
//
// The grey level is the coverage (masks) or the stroke opacity (outlines), the same
// values the per-piece files carry in their alpha.

#include <filesystem>
#include <vector>

#include "tools/assetgen/png_out.hpp"
#include "tools/assetgen/sheet_pack.hpp"

namespace assetgen {

// Throws CutError when a field does not fit its place or a file cannot be written.
void writePieceAtlas(const std::filesystem::path& imagesDir, const Cut& cut, const std::vector<TexturePlace>& places,
                     const CutImages& images, Rgb outlineColour, Rgb cutLineColour);

}  // namespace assetgen
