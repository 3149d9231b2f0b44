/*
 * Copies each piece's mask and outline into one grey image at places packed beforehand, then
 * writes that image, the cut-line field and a JSON table for finding the fields again. Places,
 * masks and outlines are parallel vectors indexed from 0, while the table's keys start at 1. A
 * field that does not fit stops the work before any file is written.
 */
#include "tools/assetgen/piece_atlas.hpp"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace assetgen {
namespace {

// Copies row by row, as both images store their rows back to back without padding.
void blit(Gray& atlas, const Gray& field, int x, int y) {
  if (x < 0 || y < 0 || x + field.width > atlas.width || y + field.height > atlas.height)
    throw CutError("a piece does not fit its place in the atlas");
  for (int v = 0; v < field.height; ++v)
    std::copy_n(field.pixels.begin() + static_cast<std::ptrdiff_t>(v) * field.width, field.width,
                atlas.pixels.begin() + static_cast<std::ptrdiff_t>(y + v) * atlas.width + x);
}

}  // namespace

void writePieceAtlas(const std::filesystem::path& imagesDir, const Cut& cut, const std::vector<TexturePlace>& places,
                     const CutImages& images, Rgb outlineColour, Rgb cutLineColour) {
  const PieceLayout& layout = *cut.layout;
  const int half = layout.sheetContentHeight;
  Gray atlas;
  atlas.width = layout.sheetContentWidth;
  atlas.height = 2 * half;
  atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
  // The ordered type keeps insertion order, so "2" comes before "10".
  nlohmann::ordered_json pieces = nlohmann::ordered_json::object();
  for (int i = 0; i < layout.count; ++i) {
    const Gray& mask = images.masks[i];
    const Gray& outline = images.outlines[i];
    // The table holds one size per piece, so both fields must share it.
    if (mask.width != outline.width || mask.height != outline.height)
      throw CutError("a piece's mask and outline differ in size");
    const TexturePlace p = places[i];
    blit(atlas, mask, p.x, p.y);
    // With a half of 1000, a mask at (10, 20) has its outline at (10, 1020).
    blit(atlas, outline, p.x, p.y + half);
    pieces[std::to_string(i + 1)] = {
        {"mask", {p.x, p.y}}, {"outline", {p.x, p.y + half}}, {"size", {mask.width, mask.height}}};
  }
  const std::string n = std::to_string(layout.count);
  const auto dir = imagesDir / "PieceAtlas";
  writeGreyPngQuick(dir / (n + ".png"), atlas);
  writeGreyPngQuick(dir / (n + "_lines.png"), images.cutLines);
  nlohmann::ordered_json doc;
  doc["width"] = atlas.width;
  doc["height"] = atlas.height;
  doc["outlineColour"] = {outlineColour.r, outlineColour.g, outlineColour.b};
  doc["cutLineColour"] = {cutLineColour.r, cutLineColour.g, cutLineColour.b};
  doc["pieces"] = pieces;
  const auto file = dir / (n + ".json");
  auto temp = file;
  // Readers see the old table or the complete new one, as the rename comes last.
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump() << "\n";
    if (!out.flush()) throw CutError("cannot write " + file.string());
  }
  std::filesystem::rename(temp, file);
}

}  // namespace assetgen
