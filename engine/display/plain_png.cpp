/*
 * Decodes a PNG of 8-bit grey or colour samples, with or without alpha, into packed rows, and
 * returns nullopt for a file it cannot read this way. readPlainPng walks the chunks, gathering the
 * size, the IDAT spans and an optional band table. With a usable table the bands are inflated side
 * by side; without one, or when that fails, the IDAT data is inflated in order into the same
 * buffer. The rows are then unfiltered from the top and closed up over their filter bytes.
 */
#include "engine/display/plain_png.hpp"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/runtime/parallel_for.hpp"

namespace engine {
namespace {

std::uint32_t big32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Picks whichever of a, b and c lies nearest to a + b - c, ties going to a, then b. With 10, 20
// and 12 the estimate is 18 and the distances are 8, 2 and 6, so the result is 20.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter in place; prev is the row above, already unfiltered (or null).
bool unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
  switch (type) {
    case 0: return true;
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev)
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        // A neighbour outside the picture counts as 0. The sum is an int, so 200 and 101 average
        // to 150 without wrapping at 256.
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
    default: return false;
  }
}

struct Band {
  std::uint32_t firstRow = 0;
  std::uint32_t offset = 0;  // in the zlib stream
};

// The band table of a "glBD" chunk, or empty when it is malformed.
std::vector<Band> readBands(const unsigned char* data, std::uint32_t length) {
  if (length < 4) return {};
  const std::uint32_t n = big32(data);
  // The length must match the count exactly, so two bands need 20 bytes; 8ull keeps the product in
  // 64 bits.
  if (n == 0 || n > 256 || length != 4 + 8ull * n) return {};
  std::vector<Band> bands(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    bands[k] = {big32(data + 4 + 8 * k), big32(data + 8 + 8 * k)};
    // Strictly rising rows and offsets give each band before the last at least one row and one
    // input byte, and keep the subtractions in inflateBands from wrapping.
    if (k > 0 && (bands[k].firstRow <= bands[k - 1].firstRow || bands[k].offset <= bands[k - 1].offset)) return {};
  }
  // Offset 2 is just past the zlib header, which raw inflation must not be given.
  if (bands[0].firstRow != 0 || bands[0].offset != 2) return {};
  return bands;
}

// Inflates one band's raw deflate data into exactly its rows; its Adler-32 in *adler.
bool inflateBand(const unsigned char* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize, bool last,
                 uLong* adler) {
  z_stream z{};
  // Negative window bits mean raw deflate, without zlib header or trailer. The window starts
  // empty, so a band that refers back to an earlier band's output fails here.
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = const_cast<unsigned char*>(in);
  z.avail_in = static_cast<uInt>(inSize);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outSize);
  int r = Z_OK;
  while (r == Z_OK && (z.avail_in > 0 || z.avail_out > 0)) {
    r = inflate(&z, Z_SYNC_FLUSH);
    if (r == Z_BUF_ERROR) break;
  }
  // Input and output must both be used up exactly. Only the last band holds the end of the deflate
  // stream; an earlier one just runs out of input, which can show as Z_OK or Z_BUF_ERROR.
  const bool ok = z.avail_in == 0 && z.avail_out == 0 && (last ? r == Z_STREAM_END : r == Z_OK || r == Z_BUF_ERROR);
  inflateEnd(&z);
  if (ok) *adler = adler32(adler32(0, nullptr, 0), out, static_cast<uInt>(outSize));
  return ok;
}

// The filtered rows of a banded stream, inflated band by band side by side.
bool inflateBands(const std::vector<Band>& bands, const unsigned char* stream, std::size_t streamSize,
                  std::vector<std::uint8_t>& raw, std::size_t rowSize, std::uint32_t height) {
  const std::size_t n = bands.size();
  if (streamSize < 2 + 4 || bands.back().firstRow >= height || bands.back().offset >= streamSize - 4) return false;
  // The stream's header: deflate, no preset dictionary.
  if ((stream[0] & 0x0f) != 8 || (stream[1] & 0x20) || (stream[0] * 256u + stream[1]) % 31 != 0) return false;
  std::vector<uLong> adlers(n, 0);
  // A plain bool array, because std::vector<bool> packs flags into shared bytes that bands on
  // different threads would race to write.
  std::unique_ptr<bool[]> ok(new bool[n]());
  auto run = [&](std::size_t k) {
    // The last band stops short of the four-byte checksum that ends the stream. In a picture of
    // 100 rows with bands at rows 0 and 60, one writes rows 0 to 59 and the other 60 to 99, so
    // their output never overlaps.
    const std::size_t inEnd = k + 1 < n ? bands[k + 1].offset : streamSize - 4;
    const std::uint32_t rowEnd = k + 1 < n ? bands[k + 1].firstRow : height;
    ok[k] = inflateBand(stream + bands[k].offset, inEnd - bands[k].offset, raw.data() + bands[k].firstRow * rowSize,
                        (rowEnd - bands[k].firstRow) * rowSize, k + 1 == n, &adlers[k]);
  };
  parallelFor(n, run, static_cast<unsigned>(n));
  uLong adler = adler32(0, nullptr, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (!ok[k]) return false;
    const std::uint32_t rowEnd = k + 1 < n ? bands[k + 1].firstRow : height;
    adler = adler32_combine(adler, adlers[k], static_cast<z_off_t>((rowEnd - bands[k].firstRow) * rowSize));
  }
  return adler == big32(stream + streamSize - 4);
}

// The filtered rows of the stream, inflated in order over its IDAT chunks.
bool inflateInOrder(const std::vector<std::pair<const unsigned char*, std::uint32_t>>& idats,
                    std::vector<std::uint8_t>& raw) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  struct Closer {
    z_stream* z;
    ~Closer() { inflateEnd(z); }
  } closer{&z};
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  bool ended = false;
  for (const auto& [data, length] : idats) {
    // Another IDAT after the end of the stream, even an empty one, is refused.
    if (ended) return false;
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = length;
    while (z.avail_in > 0) {
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (r != Z_OK) return false;
      if (z.avail_out == 0) return false;  // more data than the rows hold
    }
  }
  return ended && z.avail_out == 0;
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
  bool headerSeen = false;
  std::vector<Band> bands;
  std::vector<std::pair<const unsigned char*, std::uint32_t>> idats;
  while (at + 12 <= size) {
    const std::uint32_t length = big32(p + at);
    const unsigned char* type = p + at + 4;
    // Subtracting cannot wrap, since the loop condition keeps at + 12 within size; adding length
    // to at could where size_t has 32 bits.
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
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!headerSeen) return std::nullopt;
      idats.emplace_back(data, length);
    } else if (std::memcmp(type, "glBD", 4) == 0) {
      // A table after the first IDAT is ignored. A malformed one leaves bands empty, so the
      // picture is still read in order.
      if (idats.empty()) bands = readBands(data, length);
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
  if (!headerSeen || idats.empty()) return std::nullopt;
  // The filtered rows, each led by its filter byte.
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(png.height));
  // Band offsets count through one unbroken stream, so several IDAT chunks go the sequential way.
  // A failed banded attempt may leave raw partly written; inflateInOrder starts again at its first
  // byte and must fill it all.
  const bool banded =
      !bands.empty() && idats.size() == 1 &&
      inflateBands(bands, idats[0].first, idats[0].second, raw, rowBytes + 1, static_cast<std::uint32_t>(png.height));
  if (!banded && !inflateInOrder(idats, raw)) return std::nullopt;
  // Unfiltered in place, then each row moved down over the filter bytes before it.
  const std::uint8_t* prev = nullptr;
  for (int y = 0; y < png.height; ++y) {
    std::uint8_t* src = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    if (!unfilter(src[0], src + 1, prev, rowBytes, png.channels)) return std::nullopt;
    prev = src + 1;
  }
  // Row y moves down y + 1 bytes: with 30 bytes a row, row 2 goes from offset 63 to 60 and
  // overlaps itself, hence memmove. Starting from row 0, no move overwrites a row still to be
  // copied.
  for (int y = 0; y < png.height; ++y)
    std::memmove(raw.data() + static_cast<std::size_t>(y) * rowBytes,
                 raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1) + 1, rowBytes);
  raw.resize(rowBytes * png.height);
  png.pixels = std::move(raw);
  return png;
}

}  // namespace engine
