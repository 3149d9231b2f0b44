/*
 * Writes opacity fields to PNG files by two routes that differ in who encodes them. The plain
 * route fills an SDL surface pixel by pixel and lets SDL_image compress it; the quick route
 * assembles the PNG bytes here, with zlib called directly so the deflate stream can be cut into
 * bands. In both, a small callback supplies the pixel layout, and the result goes to a ".part"
 * file that is renamed at the end. Failures to encode or write are thrown as CutError before that
 * rename.
 */
#include "tools/assetgen/png_out.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include <zlib.h>

#include "tools/assetgen/piece_cut.hpp"

namespace assetgen {
namespace {

// Fill receives a pointer to four bytes in R, G, B, A order, which SDL_PIXELFORMAT_RGBA32
// guarantees on either endianness, and the field's value. Rows are found through the surface's
// pitch because it may exceed width * 4.
template <class Fill>
void writePng(const std::filesystem::path& file, const Gray& field, Fill fill) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, field.width, field.height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) throw CutError(std::string("cannot make an image: ") + SDL_GetError());
  for (int y = 0; y < field.height; ++y) {
    auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
    for (int x = 0; x < field.width; ++x)
      fill(row + 4 * x, field.pixels[static_cast<std::size_t>(y) * field.width + x]);
  }
  std::filesystem::create_directories(file.parent_path());
  // Writing beside the target and renaming keeps a failed write from leaving a half-finished file
  // under the final name.
  std::filesystem::path temp = file;
  temp += ".part";
  if (IMG_SavePNG(surface.get(), temp.string().c_str()) != 0)
    throw CutError("cannot write " + file.string() + ": " + IMG_GetError());
  std::filesystem::rename(temp, file);
}

void putBig32(std::vector<unsigned char>& out, std::uint32_t v) {
  // Most significant byte first, as PNG requires: 258 becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
  putBig32(out, static_cast<std::uint32_t>(size));
  // The CRC covers type and data but not the length, so the start is noted after the length has
  // been written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  putBig32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG of width by height pixels of channels bytes each (1: grey, 4: RGBA), rows
// given by pixelsOf(y), every row with filter "none", so that no row needs
// unfiltering. The rows are deflated in kBands bands, each after a full flush, and
// a "glBD" chunk says where each begins: the game inflates them side by side (see
// engine/display/plain_png.hpp); to any other reader the file is a plain PNG.
constexpr int kBands = 4;

template <class Row>
void writeQuickPng(const std::filesystem::path& file, int width, int height, int channels, Row pixelsOf) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::vector<unsigned char> raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    // The leading 0 is the row's filter byte, which makes the stride rowBytes + 1 in the band
    // arithmetic below.
    raw.push_back(0);
    const std::size_t at = raw.size();
    raw.resize(at + rowBytes);
    pixelsOf(y, raw.data() + at);
  }
  // One band per 16 full rows, held between 1 and kBands: height 40 gives 2, height 10 gives 1.
  const int bands = std::clamp(height / 16, 1, kBands);
  // compressBound does not count the extra flushes, hence the added room per band. The output
  // buffer is set once and never refilled, so running out ends in the error below.
  std::vector<unsigned char> packed(compressBound(static_cast<uLong>(raw.size())) + 64 * bands);
  std::vector<unsigned char> table;
  putBig32(table, static_cast<std::uint32_t>(bands));
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw CutError("cannot compress " + file.string());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  bool ok = true;
  for (int k = 0; k < bands && ok; ++k) {
    // Each end equals the next first, so no row is lost to rounding: 50 rows in 3 bands split at
    // 16 and 33.
    const std::size_t first = static_cast<std::size_t>(height) * k / bands,
                      end = static_cast<std::size_t>(height) * (k + 1) / bands;
    // The zlib header is written with the first output: the first band begins after it.
    putBig32(table, static_cast<std::uint32_t>(first));
    // Offsets count from the start of the compressed data, and the 2 skips the zlib header.
    putBig32(table, static_cast<std::uint32_t>(k == 0 ? 2 : z.total_out));
    z.next_in = raw.data() + first * (rowBytes + 1);
    z.avail_in = static_cast<uInt>((end - first) * (rowBytes + 1));
    // A full flush ends on a byte boundary and resets the dictionary, so the next band never
    // refers back. Z_FINISH closes the stream with its checksum.
    const int r = deflate(&z, k + 1 == bands ? Z_FINISH : Z_FULL_FLUSH);
    ok = k + 1 == bands ? r == Z_STREAM_END : r == Z_OK && z.avail_in == 0;
  }
  const std::size_t packedSize = z.total_out;
  // The stream is released before the failure test, so a throw does not leak it.
  deflateEnd(&z);
  if (!ok) throw CutError("cannot compress " + file.string());
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> header;
  putBig32(header, static_cast<std::uint32_t>(width));
  putBig32(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, colour type 0 for grey or 6 for RGBA, then default compression, filter method and
  // no interlacing.
  header.insert(header.end(), {8, static_cast<unsigned char>(channels == 1 ? 0 : 6), 0, 0, 0});
  putChunk(png, "IHDR", header.data(), header.size());
  // The lowercase first letter marks the chunk as ancillary, so readers that do not know it may
  // skip it.
  putChunk(png, "glBD", table.data(), table.size());
  putChunk(png, "IDAT", packed.data(), packedSize);
  putChunk(png, "IEND", nullptr, 0);
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temp = file;
  temp += ".part";
  {
    // The inner scope closes the file before the rename, which Windows would refuse on an open
    // file. A failed open or write also makes the flush test fail.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) throw CutError("cannot write " + file.string());
  }
  std::filesystem::rename(temp, file);
}

}  // namespace

// Colour is stored unmultiplied, even where alpha is 0.
void writeTintedPngQuick(const std::filesystem::path& file, const Gray& alpha, Rgb colour) {
  writeQuickPng(file, alpha.width, alpha.height, 4, [&](int y, unsigned char* row) {
    const unsigned char* a = alpha.pixels.data() + static_cast<std::size_t>(y) * alpha.width;
    for (int x = 0; x < alpha.width; ++x) {
      row[4 * x] = colour.r, row[4 * x + 1] = colour.g, row[4 * x + 2] = colour.b, row[4 * x + 3] = a[x];
    }
  });
}

void writeGreyPngQuick(const std::filesystem::path& file, const Gray& field) {
  writeQuickPng(file, field.width, field.height, 1, [&](int y, unsigned char* row) {
    std::copy_n(field.pixels.data() + static_cast<std::size_t>(y) * field.width, field.width, row);
  });
}

void writeTintedPng(const std::filesystem::path& file, const Gray& alpha, Rgb colour) {
  writePng(file, alpha, [&](unsigned char* px, unsigned char a) {
    px[0] = colour.r, px[1] = colour.g, px[2] = colour.b, px[3] = a;
  });
}

void writeMaskPng(const std::filesystem::path& file, const Gray& coverage) {
  writePng(file, coverage, [](unsigned char* px, unsigned char c) { px[0] = px[1] = px[2] = px[3] = c; });
}

}  // namespace assetgen
