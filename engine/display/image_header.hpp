#pragma once
// The size of a PNG or JPEG read from its header alone, before anything is
// decoded: a small file can claim a picture of gigabytes (a decompression bomb),
// so whatever decodes outside images checks the size first.
//
//   auto header = engine::readImageHeader(bytes);   // nullopt: not a PNG or JPEG we can size
//   if (!header || !engine::ImageLimits::promo().admits(*header)) refuse();
//
// Pure functions of the bytes given; safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ImageHeader {
  enum class Format { png, jpeg };
  Format format = Format::png;
  int width = 0;
  int height = 0;
};

// nullopt when the bytes are not a PNG or a baseline/progressive JPEG whose size
// can be read, or when a side is 0.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);

// The largest picture a use admits, as its header says, and the largest file it
// reads to find out (a file is read within this size, never by its stated one).
struct ImageLimits {
  int maxSide = 8192;
  std::int64_t maxPixels = 4096LL * 4096;
  // Room for the largest picture admitted stored without any compression.
  std::uint64_t maxFileBytes = 80ull << 20;

  bool admits(const ImageHeader& h) const {
    return h.width <= maxSide && h.height <= maxSide && static_cast<std::int64_t>(h.width) * h.height <= maxPixels;
  }
  // Anything the program draws: backgrounds and pictures at four times the screen.
  static ImageLimits general() { return {}; }
  // Icons and backgrounds from the promo server.
  static ImageLimits promo() { return {4096, 2048LL * 2048, 20ull << 20}; }
  // A photo decoded scaled down: the source may be large, its decode is not.
  static ImageLimits photoSource() { return {32768, 200LL * 1000 * 1000, 256ull << 20}; }
};

// "12000x9000 is over the limit of ..." for a refused header.
std::string describeRefusal(const ImageHeader& h, const ImageLimits& limits);

}  // namespace engine
