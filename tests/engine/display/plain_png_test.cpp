// The plain PNG reader against the general decoder: every row filter, every
// channel layout it takes, files it must leave to the general decoder, and damaged
// files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/plain_png.hpp"
#include "tests/engine/display/crafted_images.hpp"

namespace {

using engine::readPlainPng;
using Bytes = std::vector<unsigned char>;

void put32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Options {
  int colourType = 0;  // PNG colour type
  int depth = 8;
  int interlace = 0;
  const char* extraChunk = nullptr;  // inserted before IDAT, with 3 bytes of data
  int idatParts = 1;                 // the deflated rows split over this many IDAT chunks
  int bands = 0;                     // rows deflated in this many bands, told by a "glBD" chunk
  // Changes the band table (count, then first row and stream offset per band) before it is written.
  std::function<void(std::vector<std::uint32_t>&)> tamper{};
};

// A PNG of the pixels, row y filtered with filter (y + shift) % 5 so every filter
// meets every kind of row above it.
std::string encode(int w, int h, int channels, const Bytes& pixels, int shift, const Options& o) {
  const std::size_t rb = static_cast<std::size_t>(w) * channels;
  Bytes raw;
  for (int y = 0; y < h; ++y) {
    const int f = (y + shift) % 5;
    raw.push_back(static_cast<unsigned char>(f));
    const unsigned char* row = pixels.data() + y * rb;
    const unsigned char* up = y > 0 ? row - rb : nullptr;
    for (std::size_t i = 0; i < rb; ++i) {
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0, b = up ? up[i] : 0,
                c = up && i >= static_cast<std::size_t>(channels) ? up[i - channels] : 0;
      const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) >> 1 : paeth(a, b, c);
      raw.push_back(static_cast<unsigned char>(row[i] - pred));
    }
  }
  Bytes packed(compressBound(static_cast<uLong>(raw.size())) + 64 * (o.bands + 1));
  std::vector<std::uint32_t> table;
  z_stream z{};
  deflateInit(&z, 6);
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const int bands = std::max(1, o.bands);
  if (o.bands > 0) table.push_back(static_cast<std::uint32_t>(bands));
  for (int k = 0; k < bands; ++k) {
    const std::size_t first = static_cast<std::size_t>(h) * k / bands,
                      end = static_cast<std::size_t>(h) * (k + 1) / bands;
    if (o.bands > 0)
      table.insert(table.end(),
                   {static_cast<std::uint32_t>(first), k == 0 ? 2u : static_cast<std::uint32_t>(z.total_out)});
    z.next_in = raw.data() + first * (rb + 1);
    z.avail_in = static_cast<uInt>((end - first) * (rb + 1));
    deflate(&z, k + 1 == bands ? Z_FINISH : Z_FULL_FLUSH);
  }
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (o.tamper) o.tamper(table);
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, static_cast<std::uint32_t>(w));
  put32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {static_cast<unsigned char>(o.depth), static_cast<unsigned char>(o.colourType), 0, 0,
                               static_cast<unsigned char>(o.interlace)});
  chunk(png, "IHDR", header);
  if (o.extraChunk) chunk(png, o.extraChunk, Bytes{0, 0, 0});
  if (!table.empty()) {
    Bytes data;
    for (std::uint32_t v : table) put32(data, v);
    chunk(png, "glBD", data);
  }
  const std::size_t part = (packed.size() + o.idatParts - 1) / o.idatParts;
  for (std::size_t at = 0; at < packed.size(); at += part)
    chunk(png, "IDAT", Bytes(packed.begin() + at, packed.begin() + std::min(packed.size(), at + part)));
  chunk(png, "IEND", {});
  return std::string(png.begin(), png.end());
}

Bytes pattern(int w, int h, int channels) {
  Bytes p(static_cast<std::size_t>(w) * h * channels);
  std::uint32_t s = 12345;
  for (std::size_t i = 0; i < p.size(); ++i) {
    s = s * 1103515245u + 12345u;
    // Smooth runs with noise, so the predictors both hit and wrap around.
    p[i] = static_cast<unsigned char>((i / channels) % w * 3 + (s >> 28));
  }
  return p;
}

TEST(PlainPng, ReadsEveryFilterAndLayoutAsTheGeneralDecoder) {
  IMG_Init(IMG_INIT_PNG);
  struct Case {
    int colourType, channels, w, h, parts;
    int bands = 0;
  } cases[] = {{0, 1, 37, 11, 1},
               {4, 2, 13, 10, 3},
               {2, 3, 20, 7, 1},
               {6, 4, 31, 12, 4},
               {0, 1, 1, 1, 1},
               {0, 1, 37, 40, 1, 4},
               {6, 4, 31, 48, 1, 3},
               {2, 3, 9, 5, 1, 5},
               // Banded, but over several IDAT chunks: read in order.
               {0, 1, 20, 30, 3, 4}};
  for (const auto& c : cases)
    for (int shift = 0; shift < 5; ++shift) {
      SCOPED_TRACE("colour type " + std::to_string(c.colourType) + ", shift " + std::to_string(shift) + ", " +
                   std::to_string(c.bands) + " bands");
      const Bytes pixels = pattern(c.w, c.h, c.channels);
      const std::string file = encode(c.w, c.h, c.channels, pixels, shift,
                                      {.colourType = c.colourType, .idatParts = c.parts, .bands = c.bands});
      auto png = readPlainPng(file);
      ASSERT_TRUE(png);
      EXPECT_EQ(png->width, c.w);
      EXPECT_EQ(png->height, c.h);
      EXPECT_EQ(png->channels, c.channels);
      EXPECT_EQ(png->pixels, pixels);
      // The same samples the general decoder finds.
      const auto general = engine::testing::sdlImagePixels(file);
      ASSERT_EQ(general.size(), static_cast<std::size_t>(c.w) * c.h);
      int differ = 0;
      for (std::size_t i = 0; i < general.size(); ++i) {
        const unsigned char* p = pixels.data() + i * c.channels;
        const std::uint32_t g = general[i];
        const unsigned r = g >> 16 & 255, gr = g >> 8 & 255, b = g & 255, a = g >> 24;
        if (c.channels <= 2) differ += r != p[0] || gr != p[0] || b != p[0] || a != (c.channels == 2 ? p[1] : 255u);
        else differ += r != p[0] || gr != p[1] || b != p[2] || a != (c.channels == 4 ? p[3] : 255u);
      }
      EXPECT_EQ(differ, 0);
    }
}

TEST(PlainPng, LeavesOtherFilesToTheGeneralDecoder) {
  const Bytes grey = pattern(8, 8, 1);
  struct Case {
    const char* what;
    Options options;
  } cases[] = {
      {"a palette", {.colourType = 3}},      {"16-bit samples", {.depth = 16}},
      {"interlaced rows", {.interlace = 1}}, {"a transparent colour", {.extraChunk = "tRNS"}},
      {"a gamma", {.extraChunk = "gAMA"}},   {"an unknown critical chunk", {.extraChunk = "QQQQ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(readPlainPng(encode(8, 8, 1, grey, 0, c.options)));
  }
  // An ancillary chunk it has no use for does not matter.
  EXPECT_TRUE(readPlainPng(encode(8, 8, 1, grey, 0, {.extraChunk = "tEXt"})));
}

// A band table that does not fit its file must not change what is read: the file
// is then inflated in order.
TEST(PlainPng, BandTablesThatDoNotFitTheFileAreReadInOrder) {
  const Bytes pixels = pattern(40, 64, 1);
  using Table = std::vector<std::uint32_t>;
  const struct {
    const char* what;
    std::function<void(Table&)> tamper;
  } cases[] = {
      {"as written", [](Table&) {}},
      {"an offset one byte late", [](Table& t) { t[4] += 1; }},
      {"an offset one byte early", [](Table& t) { t[6] -= 1; }},
      {"a band's first row moved", [](Table& t) { t[5] += 1; }},
      {"bands out of order", [](Table& t) { std::swap(t[3], t[5]); }},
      {"the first band not at the stream's start", [](Table& t) { t[2] = 3; }},
      {"a band beyond the last row", [](Table& t) { t[7] = 64; }},
      {"more bands than listed", [](Table& t) { t[0] = 5; }},
      {"no bands", [](Table& t) { t = {0}; }},
      {"a band past the stream's end", [](Table& t) { t[8] = 1u << 30; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto png = readPlainPng(encode(40, 64, 1, pixels, 0, {.bands = 4, .tamper = c.tamper}));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels, pixels);
  }
}

// Damage inside one band is found by the stream's check, as in a file read in order.
TEST(PlainPng, DamageInsideABandIsRefused) {
  const std::string good = encode(64, 64, 1, pattern(64, 64, 1), 0, {.bands = 4});
  ASSERT_TRUE(readPlainPng(good));
  const std::size_t idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const std::size_t data = idat + 4;
  std::size_t length = 0;
  for (std::size_t k = idat - 4; k < idat; ++k) length = length << 8 | static_cast<unsigned char>(good[k]);
  for (const std::size_t at : {data + length / 2, data + length - 6, data + length - 2}) {
    SCOPED_TRACE("byte " + std::to_string(at - data) + " of the stream");
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x21);
    EXPECT_FALSE(readPlainPng(bad));
  }
}

TEST(PlainPng, RefusesDamagedFiles) {
  const std::string good = encode(16, 16, 1, pattern(16, 16, 1), 2, {});
  ASSERT_TRUE(readPlainPng(good));
  std::string cut = good.substr(0, good.size() - 30);
  std::string noise = good;
  for (std::size_t i = 45; i < noise.size() - 20; i += 7) noise[i] = static_cast<char>(noise[i] ^ 0x5a);
  std::string huge = good;
  huge[16] = 0x7f;  // a width the header check refuses before allocating
  for (const auto& [what, bytes] : {std::pair{"truncated", cut}, std::pair{"scrambled", noise},
                                    std::pair{"oversized", huge}, std::pair{"empty", std::string()},
                                    std::pair{"not a PNG", std::string("GIF89a and more bytes than a header")}}) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(readPlainPng(bytes));
  }
  // Rows larger than the header declares.
  std::string tooShort = good;
  tooShort[23] = 8;  // height 16 -> 8
  EXPECT_FALSE(readPlainPng(tooShort));
}

}  // namespace
