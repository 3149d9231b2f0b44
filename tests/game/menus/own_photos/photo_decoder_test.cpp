// Decoding photos from outside: sizes read before decoding, big JPEGs scaled
// down while decoding, everything else that is not a whole picture refused.

#include "engine/device/photo_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes real JPEG files into a temporary folder and hands them, whole or damaged, to decodePhoto.
// A file that is accepted gives a bitmap; a refused one gives null and, where the caller passes a
// string, a reason in it. The tests start from writeJpeg, which leaves a finished file on disk and
// returns its path. The folder carries the process id, so test processes running side by side do
// not share it, and it is removed after each test.
struct PhotoDecoderTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("photo-decoder-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // A grey JPEG of any size, written row by row (a big one never sits in memory).
  fs::path writeJpeg(const std::string& name, int w, int h) {
    const auto file = dir / name;
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    EXPECT_NE(out, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 30, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One row serves the whole picture: 12000 pixels take 36,000 bytes, where 9000 such rows would
    // take 324 MB.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3, 128);
    // jpeg_write_scanlines moves next_scanline on, which is what ends this loop.
    while (c.next_scanline < c.image_height) {
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    // Writes out what the library still buffers, so it comes before the destroy and the fclose.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return file;
  }
};

TEST_F(PhotoDecoderTest, AnOrdinaryJpegDecodesAtItsSize) {
  std::string why;
  auto b = decodePhoto(writeJpeg("a.jpg", 640, 480), &why);
  ASSERT_NE(b, nullptr) << why;
  EXPECT_EQ(b->width(), 640);
  EXPECT_EQ(b->height(), 480);
  // JPEG carries no alpha, so the decoder has to fill the top byte as opaque.
  EXPECT_EQ((b->pixel(10, 10) >> 24) & 0xFF, 0xFFu);
}

TEST_F(PhotoDecoderTest, AHugeJpegIsScaledDownWhileDecoding) {
  std::string why;
  auto b = decodePhoto(writeJpeg("huge.jpg", 12000, 9000), &why);
  ASSERT_NE(b, nullptr) << why;
  // A quarter of each side: 12000 / 4 = 3000 and 9000 / 4 = 2250, so the proportions hold.
  EXPECT_EQ(b->width(), 3000);
  EXPECT_EQ(b->height(), 2250);
  EXPECT_LE(b->width(), kMaxPhotoSide);
}

TEST_F(PhotoDecoderTest, WhatIsNotAWholePictureIsRefused) {
  const auto good = writeJpeg("good.jpg", 400, 300);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  struct Case {
    const char* name;
    std::string content;
  };
  // The array contains zero bytes, so its case passes pointer and size; read as a C string it
  // would end at the first zero.
  const unsigned char pngHead[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                   'R',  0,   0,   0x2E, 0xE0, 0,    0,    0x23, 0x28, 8, 6, 0,  0,   0};
  const std::vector<Case> cases = {
      {"empty.jpg", ""},
      {"text.jpg", "just some words, long enough to have a header"},
      {"cut.jpg", bytes.substr(0, bytes.size() / 2)},
      {"header-only.jpg", bytes.substr(0, 20)},
      {"huge.png", std::string(reinterpret_cast<const char*>(pngHead), sizeof pngHead)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is decoded.
    std::ofstream(dir / c.name, std::ios::binary) << c.content;
    // Fresh for each case, or a reason left by the case before would satisfy the check.
    std::string why;
    EXPECT_EQ(decodePhoto(dir / c.name, &why), nullptr);
    EXPECT_FALSE(why.empty());
  }
  EXPECT_EQ(decodePhoto(dir / "missing.jpg"), nullptr);
}

}  // namespace
}  // namespace engine
