#include "tools/assetgen/png_out.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "tools/assetgen/piece_cut.hpp"

namespace assetgen {
namespace {

template <class Fill>
void writePng(const std::filesystem::path& file, const Gray& field, Fill fill) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, field.width, field.height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) throw CutError(std::string("cannot make an image: ") + SDL_GetError());
  for (int y = 0; y < field.height; ++y) {
    auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
    for (int x = 0; x < field.width; ++x) fill(row + 4 * x, field.pixels[static_cast<std::size_t>(y) * field.width + x]);
  }
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temp = file;
  temp += ".part";
  if (IMG_SavePNG(surface.get(), temp.string().c_str()) != 0)
    throw CutError("cannot write " + file.string() + ": " + IMG_GetError());
  std::filesystem::rename(temp, file);
}

}  // namespace

void writeTintedPng(const std::filesystem::path& file, const Gray& alpha, Rgb colour) {
  writePng(file, alpha, [&](unsigned char* px, unsigned char a) {
    px[0] = colour.r, px[1] = colour.g, px[2] = colour.b, px[3] = a;
  });
}

void writeMaskPng(const std::filesystem::path& file, const Gray& coverage) {
  writePng(file, coverage, [](unsigned char* px, unsigned char c) { px[0] = px[1] = px[2] = px[3] = c; });
}

}  // namespace assetgen
