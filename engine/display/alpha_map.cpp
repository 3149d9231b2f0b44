/*
 * Turns an image file into one byte of opacity per pixel and lends out rectangles of it. Loading
 * tries the plain PNG reader first and falls back to SDL_image for the rest, such as JPEG; both
 * ways end in the constructor, which checks that the pixel count fits the size. A view then points
 * into those bytes without copying them.
 */
#include "engine/display/alpha_map.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/display/image_header.hpp"
#include "engine/display/plain_png.hpp"
#include "engine/display/renderer.hpp"
#include "engine/files/files.hpp"

namespace engine {

AlphaMap::AlphaMap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // A mismatch gives an empty 0 by 0 map rather than an error: 4 by 3 needs exactly 12 bytes. The
  // signs are tested first, as a negative width would turn into a huge size_t.
  if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<std::size_t>(width_) * height_) {
    width_ = height_ = 0;
    pixels_.clear();
  }
}

std::shared_ptr<AlphaMap> AlphaMap::load(const std::filesystem::path& file) {
  static const bool ready = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)ready;
  // The plain files of the asset build are inflated straight into the field.
  files::ReadFailure failure;
  auto bytes = files::readFile(file, ImageLimits::general().maxFileBytes, &failure);
  // Stops here because IMG_Load below opens the file by itself and is not given the byte limit.
  // Other read failures go on to it, and its error is the one printed.
  if (!bytes && failure.kind == files::ReadFailure::Kind::tooLarge) {
    std::fprintf(stderr, "image: cannot load %s: %s\n", file.string().c_str(), failure.text.c_str());
    return nullptr;
  }
  if (bytes)
    if (auto png = readPlainPng(*bytes)) {
      const int c = png->channels;
      if (c == 1) return std::make_shared<AlphaMap>(png->width, png->height, std::move(png->pixels));
      // Alpha is a pixel's last byte: with c = 4, pixel 2 takes byte 2 * 4 + 3 = 11; with c = 2,
      // byte 5.
      std::vector<std::uint8_t> out(static_cast<std::size_t>(png->width) * png->height);
      // Grey and RGB have no alpha: opaque, as the general path reads them.
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = c == 3 ? 255 : png->pixels[i * c + (c - 1)];
      return std::make_shared<AlphaMap>(png->width, png->height, std::move(out));
    }
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(IMG_Load(file.string().c_str()), SDL_FreeSurface);
  if (!s) {
    std::fprintf(stderr, "image: cannot load %s: %s\n", file.string().c_str(), IMG_GetError());
    return nullptr;
  }
  const int w = s->w, h = s->h;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
  if (SDL_MUSTLOCK(s.get())) SDL_LockSurface(s.get());
  const auto* base = static_cast<const std::uint8_t*>(s->pixels);
  const SDL_PixelFormat* f = s->format;
  if (f->BytesPerPixel == 1) {
    // Grey or palette: the palette's grey level of each index (identity for a grey image).
    std::uint8_t level[256];
    // Starts as the identity, so indices past the end of a short palette keep their own value.
    for (int i = 0; i < 256; ++i) level[i] = static_cast<std::uint8_t>(i);
    if (f->palette)
      for (int i = 0; i < f->palette->ncolors && i < 256; ++i) level[i] = f->palette->colors[i].r;
    bool identity = true;
    for (int i = 0; i < 256 && identity; ++i) identity = level[i] == i;
    for (int y = 0; y < h; ++y) {
      // The pitch may exceed w, so rows are taken one at a time and their padding is left behind.
      const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * s->pitch;
      std::uint8_t* o = out.data() + static_cast<std::size_t>(y) * w;
      if (identity) std::memcpy(o, row, static_cast<std::size_t>(w));
      else
        for (int x = 0; x < w; ++x) o[x] = level[row[x]];
    }
  } else {
    // Colour: the alpha channel (opaque when there is none).
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s.get()
                            : SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
      std::fprintf(stderr, "image: cannot read %s: %s\n", file.string().c_str(), SDL_GetError());
      return nullptr;
    }
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * argb->pitch);
      std::uint8_t* o = out.data() + static_cast<std::size_t>(y) * w;
      // The top byte of ARGB8888 is the alpha: 0x80ff0000 gives 128.
      for (int x = 0; x < w; ++x) o[x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    // argb may be s itself, which the unique_ptr frees; only a converted copy is freed here.
    if (argb != s.get()) SDL_FreeSurface(argb);
  }
  if (SDL_MUSTLOCK(s.get())) SDL_UnlockSurface(s.get());
  return std::make_shared<AlphaMap>(w, h, std::move(out));
}

AlphaView AlphaMap::view(const PixelRect& r) const {
  // Nothing is clipped: in a map 10 wide, x = 8 with w = 3 ends at 11 and gives an empty view.
  if (r.x < 0 || r.y < 0 || r.w < 1 || r.h < 1 || r.x + r.w > width_ || r.y + r.h > height_) return {};
  // The stride is the map's width, not r.w: at width 10, a rectangle at (2, 3) begins at byte 32
  // and its next row at 42.
  return AlphaView{pixels_.data() + static_cast<std::size_t>(r.y) * width_ + r.x, r.w, r.h, width_};
}

}  // namespace engine
