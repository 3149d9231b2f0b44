#pragma once
// A small PNG reader for the plain files the asset build writes: 8-bit samples,
// grey, grey with alpha, RGB or RGBA, not interlaced, no palette, no colour
// management chunks. Such files are inflated straight into their rows, without the
// detour through a general decoder and a 32-bit surface. Anything else (or a
// damaged file) is refused, and the caller reads it the general way.
//
//   if (auto png = readPlainPng(bytes)) use(png->width, png->height, png->channels, png->pixels);
//
// Bands: a file may carry a private chunk "glBD" (before its one IDAT) that cuts
// its rows into bands, each deflated after a full flush so it inflates on its own:
// a big-endian u32 count, then per band its first row and the offset in the zlib
// stream where its deflated rows begin (the first band: row 0, offset 2, after the
// stream header). Such a file is still an ordinary PNG to any other reader; this
// one inflates the bands side by side on their own threads and checks the
// stream's Adler-32 from theirs; when the table does not fit the file it inflates
// the whole stream in order, as for any other file.
//
// Pure function of its input; safe from any thread. It may start threads of its
// own, which have ended when it returns.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

struct PlainPng {
  int width = 0, height = 0;
  int channels = 0;                  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  std::vector<std::uint8_t> pixels;  // width * channels bytes a row, no padding
};

// The picture, or nullopt when the file is not a plain PNG (or is damaged).
// maxPixels bounds what the header may claim before anything is allocated.
std::optional<PlainPng> readPlainPng(std::string_view bytes, std::int64_t maxPixels = 64ll << 20);

}  // namespace engine
