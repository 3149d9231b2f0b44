// Sizes read from headers before decoding, and decodes refused or scaled by them.

#include "engine/display/image_header.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <string>

#include "engine/display/bitmap.hpp"
#include "engine/files/files.hpp"

namespace engine {
namespace {

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string pngChunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
}

// A complete, valid one-bit grey PNG of w by h pixels, all black: a few kilobytes
// that decode to w * h * 4 bytes.
std::string blackPng(std::uint32_t w, std::uint32_t h) {
  std::string ihdr = be32(w) + be32(h) + std::string("\x01\x00\x00\x00\x00", 5);
  const std::size_t row = 1 + (w + 7) / 8;
  std::string raw(row * h, '\0');
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", packed) + pngChunk("IEND", "");
}

// A JPEG header start: SOI, an APP0 segment, then a baseline frame header.
std::string jpegHead(unsigned w, unsigned h) {
  std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) + char(w) + "\x03";
  return std::string("\xFF\xD8", 2) + app0 + sof + std::string(9, '\x11');
}

TEST(ImageHeader, SizesPngAndJpegFromTheirFirstBytesOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    bool sized;
    int w, h;
  } cases[] = {
      {"png", blackPng(300, 200).substr(0, 24), true, 300, 200},
      {"png bomb", blackPng(16000, 16000).substr(0, 24), true, 16000, 16000},
      {"jpeg", jpegHead(12000, 9000), true, 12000, 9000},
      {"jpeg cut in its frame header", jpegHead(640, 480).substr(0, 24), false, 0, 0},
      {"png cut", blackPng(300, 200).substr(0, 20), false, 0, 0},
      {"png of width 0", blackPng(0, 5).substr(0, 24), false, 0, 0},
      {"jpeg of width 0", jpegHead(0, 9), false, 0, 0},
      {"empty", "", false, 0, 0},
      {"text", "GIF89a and more text", false, 0, 0},
      {"jpeg of fill bytes", std::string("\xFF\xD8") + std::string(1000, '\xFF'), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = readImageHeader(c.bytes);
    ASSERT_EQ(h.has_value(), c.sized);
    if (!h) continue;
    EXPECT_EQ(h->width, c.w);
    EXPECT_EQ(h->height, c.h);
  }
}

TEST(ImageHeader, ADecompressionBombIsRefusedBeforeItIsDecoded) {
  const std::string bomb = blackPng(16000, 16000);
  ASSERT_LT(bomb.size(), 300u * 1024);  // small on the wire, 1 GB once decoded
  std::string error;
  EXPECT_EQ(Bitmap::decode(bomb, ImageLimits::promo(), &error), nullptr);
  EXPECT_EQ(error, "16000x16000 is over the limit of 4096 a side and 4194304 pixels");
  EXPECT_EQ(Bitmap::decode(bomb, ImageLimits::general(), &error), nullptr);
  // Bitmap::load holds every file to the general limit.
  const auto file = std::filesystem::temp_directory_path() / ("glintwood-bomb-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(files::writeFile(file, bomb));
  EXPECT_EQ(Bitmap::load(file), nullptr);
  std::filesystem::remove(file);
  // Within the limit, the same kind of file decodes.
  auto small = Bitmap::decode(blackPng(300, 200), ImageLimits::promo(), &error);
  ASSERT_NE(small, nullptr) << error;
  EXPECT_EQ(small->width(), 300);
  EXPECT_EQ(small->pixel(5, 5), 0xff000000u);
  EXPECT_EQ(Bitmap::decode("not an image", ImageLimits::general(), &error), nullptr);
  EXPECT_EQ(error, "not a PNG or JPEG image");
}

TEST(ImageHeader, ALargePhotoIsScaledDownWhileItIsDecoded) {
  const auto dir = std::filesystem::temp_directory_path() / ("glintwood-photo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto big = Bitmap::create(4800, 3600);
  big->fill(0xff3080c0);
  ASSERT_TRUE(big->saveJpg(dir / "big.jpg", 80));
  big.reset();
  const std::string bytes =
      files::readFile(dir / "big.jpg", engine::ImageLimits::photoSource().maxFileBytes).value_or("");
  std::filesystem::remove_all(dir);
  struct Case {
    int fitW, fitH, w, h;
  } cases[] = {
      {768, 512, 1200, 900},                           // 1/4: the most that still covers 768 by 512
      {1200, 900, 1200, 900},                          // exactly a quarter
      {1201, 900, 2400, 1800},  {100, 100, 600, 450},  // never below 1/8
      {4800, 3600, 2400, 1800},                        // held to the general limit even when asked for all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fitW) + "x" + std::to_string(c.fitH));
    std::string error;
    auto b = Bitmap::decodeFitting(bytes, c.fitW, c.fitH, &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(b->width(), c.w);
    EXPECT_EQ(b->height(), c.h);
    EXPECT_NEAR(static_cast<int>(b->pixel(b->width() / 2, b->height() / 2) & 0xff), 0xc0, 6);
  }
  // A photo header of 12000 by 9000 is within what a photo source may be, and the
  // scaled size chosen for it is within the general limit.
  ASSERT_TRUE(ImageLimits::photoSource().admits({ImageHeader::Format::jpeg, 12000, 9000}));
  EXPECT_FALSE(ImageLimits::general().admits({ImageHeader::Format::jpeg, 12000, 9000}));
}

}  // namespace
}  // namespace engine
