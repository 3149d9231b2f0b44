#pragma once
// The masks and outlines of one piece count as 8-bit fields, read from the count's
// piece atlas: one grey image holding every piece's mask and outline, and a table
// of where each lies (both written by the asset build, tools/assetgen). Decoding one
// image per count replaces two decodes per piece.
//
//   auto atlas = PieceAtlas::load(dirs, 72, &error);
//   engine::AlphaView mask = atlas->mask(5), outline = atlas->outline(5);
//
// A mask's value is the piece's coverage and its pixel (u, v) is picture pixel
// (sourceX + u, sourceY + v) of the piece's frame; an outline's value is the opacity
// of its stroke, drawn in outlineColour(). Views borrow the atlas's pixels and stay
// valid while the atlas lives. The count's cut lines come with it when the build
// wrote them as a field too: their opacity over the whole picture, drawn in
// cutLineColour(); an empty view otherwise. Read-only once loaded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/alpha_map.hpp"
#include "engine/files/paths.hpp"

namespace game {

class PieceAtlas {
 public:
  // Resource paths of a count's atlas image and its table.
  static std::string imagePath(int pieceCount);     // "Resource/Images/PieceAtlas/<N>.png"
  static std::string tablePath(int pieceCount);     // "Resource/Images/PieceAtlas/<N>.json"
  static std::string cutLinesPath(int pieceCount);  // "Resource/Images/PieceAtlas/<N>_lines.png"

  // The atlas of a piece count; nullopt (with the reason in *error) when the image or
  // the table is missing or malformed, or a piece's fields leave the image.
  static std::optional<PieceAtlas> load(const engine::BaseDirs& dirs, int pieceCount, std::string* error = nullptr);
  // The same fields from the per-piece mask and outline files (slower: two decodes a
  // piece); for a build whose atlas is missing.
  static std::optional<PieceAtlas> loadPieceFiles(const engine::BaseDirs& dirs, int pieceCount,
                                                  std::string* error = nullptr);

  int pieceCount() const { return static_cast<int>(pieces_.size()); }
  // Piece 1 to N; empty views outside.
  engine::AlphaView mask(int piece) const;
  engine::AlphaView outline(int piece) const;
  // 0xRRGGBB.
  std::uint32_t outlineColour() const { return outlineColour_; }
  engine::AlphaView cutLines() const { return cutLines_; }
  // 0xRRGGBB.
  std::uint32_t cutLineColour() const { return cutLineColour_; }

 private:
  struct Fields {
    engine::AlphaView mask, outline;
  };
  std::vector<engine::AlphaMapPtr> maps_;
  std::vector<Fields> pieces_;
  std::uint32_t outlineColour_ = 0;
  engine::AlphaView cutLines_;
  std::uint32_t cutLineColour_ = 0;
};

}  // namespace game
