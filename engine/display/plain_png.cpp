#include "engine/display/plain_png.hpp"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

std::uint32_t big32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter in place; prev is the row above, already unfiltered (or null).
bool unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev)
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const bool hasLeft = i >= static_cast<std::size_t>(bpp);
        const int left = hasLeft ? row[i - bpp] : 0, up = prev ? prev[i] : 0,
                  upLeft = hasLeft && prev ? prev[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, upLeft));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<PlainPng> readPlainPng(std::string_view bytes, std::int64_t maxPixels) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 8 + 25 || std::memcmp(p, kSignature, 8) != 0) return std::nullopt;
  std::size_t at = 8;
  PlainPng png;
  std::size_t rowBytes = 0;
  std::vector<std::uint8_t> raw;  // the filtered rows, each led by its filter byte
  z_stream z{};
  bool started = false, ended = false, headerSeen = false;
  struct Closer {
    z_stream* z;
    bool* on;
    ~Closer() {
      if (*on) inflateEnd(z);
    }
  } closer{&z, &started};
  while (at + 12 <= size) {
    const std::uint32_t length = big32(p + at);
    const unsigned char* type = p + at + 4;
    if (length > size - at - 12) return std::nullopt;
    const unsigned char* data = p + at + 8;
    at += 12 + static_cast<std::size_t>(length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (headerSeen || length != 13) return std::nullopt;
      headerSeen = true;
      const std::uint32_t w = big32(data), h = big32(data + 4);
      const int depth = data[8], colour = data[9];
      // compression 0, filter method 0, no interlacing
      if (depth != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
      switch (colour) {
        case 0: png.channels = 1; break;
        case 4: png.channels = 2; break;
        case 2: png.channels = 3; break;
        case 6: png.channels = 4; break;
        default: return std::nullopt;
      }
      if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16 ||
          static_cast<std::int64_t>(w) * static_cast<std::int64_t>(h) > maxPixels)
        return std::nullopt;
      png.width = static_cast<int>(w);
      png.height = static_cast<int>(h);
      rowBytes = static_cast<std::size_t>(w) * png.channels;
      raw.resize((rowBytes + 1) * h);
      if (inflateInit(&z) != Z_OK) return std::nullopt;
      started = true;
      z.next_out = raw.data();
      z.avail_out = static_cast<uInt>(raw.size());
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!headerSeen || ended) return std::nullopt;
      z.next_in = const_cast<unsigned char*>(data);
      z.avail_in = length;
      while (z.avail_in > 0) {
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
          ended = true;
          break;
        }
        if (r != Z_OK) return std::nullopt;
        if (z.avail_out == 0) return std::nullopt;  // more data than the rows hold
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    } else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "gAMA", 4) == 0 ||
               std::memcmp(type, "sRGB", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0 ||
               std::memcmp(type, "cHRM", 4) == 0 || std::memcmp(type, "sBIT", 4) == 0) {
      // A critical chunk we do not know (a palette among them), or one that may
      // change how the samples read: left to the general decoder.
      return std::nullopt;
    }
  }
  if (!ended || z.avail_out != 0) return std::nullopt;
  // Unfiltered in place, then each row moved down over the filter bytes before it.
  const std::uint8_t* prev = nullptr;
  for (int y = 0; y < png.height; ++y) {
    std::uint8_t* src = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    if (!unfilter(src[0], src + 1, prev, rowBytes, png.channels)) return std::nullopt;
    prev = src + 1;
  }
  for (int y = 0; y < png.height; ++y)
    std::memmove(raw.data() + static_cast<std::size_t>(y) * rowBytes,
                 raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1) + 1, rowBytes);
  raw.resize(rowBytes * png.height);
  png.pixels = std::move(raw);
  return png;
}

}  // namespace engine
