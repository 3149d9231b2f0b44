#include "tools/assetgen/piece_atlas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace assetgen {
namespace {

void blit(Gray& atlas, const Gray& field, int x, int y) {
  if (x < 0 || y < 0 || x + field.width > atlas.width || y + field.height > atlas.height)
    throw CutError("a piece does not fit its place in the atlas");
  for (int v = 0; v < field.height; ++v)
    std::copy_n(field.pixels.begin() + static_cast<std::ptrdiff_t>(v) * field.width, field.width,
                atlas.pixels.begin() + static_cast<std::ptrdiff_t>(y + v) * atlas.width + x);
}

void writeGreyPng(const std::filesystem::path& file, const Gray& field) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, field.width, field.height, 8, SDL_PIXELFORMAT_INDEX8), SDL_FreeSurface);
  if (!surface) throw CutError(std::string("cannot make an image: ") + SDL_GetError());
  SDL_Color grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 255};
  SDL_SetPaletteColors(surface->format->palette, grey, 0, 256);
  for (int y = 0; y < field.height; ++y)
    std::copy_n(field.pixels.begin() + static_cast<std::ptrdiff_t>(y) * field.width, field.width,
                static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temp = file;
  temp += ".part";
  if (IMG_SavePNG(surface.get(), temp.string().c_str()) != 0)
    throw CutError("cannot write " + file.string() + ": " + IMG_GetError());
  std::filesystem::rename(temp, file);
}

}  // namespace

void writePieceAtlas(const std::filesystem::path& imagesDir, const Cut& cut, const std::vector<TexturePlace>& places,
                     const CutImages& images, Rgb outlineColour) {
  const PieceLayout& layout = *cut.layout;
  const int half = layout.sheetContentHeight;
  Gray atlas;
  atlas.width = layout.sheetContentWidth;
  atlas.height = 2 * half;
  atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
  nlohmann::ordered_json pieces = nlohmann::ordered_json::object();
  for (int i = 0; i < layout.count; ++i) {
    const Gray& mask = images.masks[i];
    const Gray& outline = images.outlines[i];
    if (mask.width != outline.width || mask.height != outline.height)
      throw CutError("a piece's mask and outline differ in size");
    const TexturePlace p = places[i];
    blit(atlas, mask, p.x, p.y);
    blit(atlas, outline, p.x, p.y + half);
    pieces[std::to_string(i + 1)] = {
        {"mask", {p.x, p.y}}, {"outline", {p.x, p.y + half}}, {"size", {mask.width, mask.height}}};
  }
  const std::string n = std::to_string(layout.count);
  const auto dir = imagesDir / "PieceAtlas";
  writeGreyPng(dir / (n + ".png"), atlas);
  nlohmann::ordered_json doc;
  doc["width"] = atlas.width;
  doc["height"] = atlas.height;
  doc["outlineColour"] = {outlineColour.r, outlineColour.g, outlineColour.b};
  doc["pieces"] = pieces;
  const auto file = dir / (n + ".json");
  auto temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump() << "\n";
    if (!out.flush()) throw CutError("cannot write " + file.string());
  }
  std::filesystem::rename(temp, file);
}

}  // namespace assetgen
