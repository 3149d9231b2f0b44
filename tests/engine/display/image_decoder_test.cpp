// The general decoders behind Bitmap::decode: every PNG layout read as its samples
// say, JPEGs read as before, and files cut or crafted to hang a decoder or make it
// allocate gigabytes refused at once.

#include "engine/display/image_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/jpeg_guard.hpp"
#include "tests/engine/display/crafted_images.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using namespace engine::testing;

// Where the last IDAT chunk (with its CRC) ends: the pixels are all in by then.
std::size_t endOfPixels(const std::string& png) {
  std::size_t at = 8, end = 0;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
                                 static_cast<unsigned char>(png[at + 3]);
    if (png.compare(at + 4, 4, "IDAT") == 0) end = at + 12 + length;
    at += 12 + length;
  }
  return end;
}

::testing::AssertionResult hasPixelsOf(const BitmapPtr& b, const PngLayout& l, int w, int h) {
  if (!b) return ::testing::AssertionFailure() << "not decoded";
  if (b->width() != w || b->height() != h)
    return ::testing::AssertionFailure() << "size " << b->width() << "x" << b->height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (b->pixel(x, y) != pngExpected(l, x, y)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "at (%d, %d): got %08x, want %08x", x, y, b->pixel(x, y), pngExpected(l, x, y));
        return ::testing::AssertionFailure() << buf;
      }
  return ::testing::AssertionSuccess();
}

const PngLayout kLayouts[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
    {"grey 4 interlaced", PNG_COLOR_TYPE_GRAY, 4, true},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
    {"grey 8 with a transparent grey", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
    {"grey and alpha 8", PNG_COLOR_TYPE_GA, 8},
    {"grey and alpha 16 interlaced", PNG_COLOR_TYPE_GA, 16, true},
    {"palette 1 with transparency", PNG_COLOR_TYPE_PALETTE, 1, false, true},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
    {"palette 4 with transparency", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette 8 interlaced with transparency", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
    {"rgb 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb 16 interlaced", PNG_COLOR_TYPE_RGB, 16, true},
    {"rgba 8", PNG_COLOR_TYPE_RGBA, 8},
    {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
    {"rgba 16", PNG_COLOR_TYPE_RGBA, 16},
};

TEST(PngDecoding, ReadsEveryLayoutAsItsSamplesSay) {
  for (const PngLayout& l : kLayouts) {
    SCOPED_TRACE(l.what);
    const std::string file = writePng(13, 7, l);
    ASSERT_FALSE(file.empty());
    std::string error;
    EXPECT_TRUE(hasPixelsOf(Bitmap::decode(file, ImageLimits::general(), &error), l, 13, 7)) << error;
  }
}

TEST(PngDecoding, ACutOrCraftedFileFailsAtOnce) {
  const std::string rgba = writePng(13, 7, {"rgba", PNG_COLOR_TYPE_RGBA, 8});
  const std::string afterHeader = pngSignature() + pngHeader(13, 7);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an sRGB chunk declaring 8 KiB, the file ending in it", pngCutInAChunk()},
      {"an unknown chunk claiming more than the file", afterHeader + be32(100000) + "prVt" + std::string(64, 'x')},
      {"no image data", afterHeader + pngChunk("IEND", "")},
      {"the image data cut off by the end", rgba.substr(0, endOfPixels(rgba) - 20)},
      {"the image data followed by another chunk",
       rgba.substr(0, endOfPixels(rgba) - 20) + pngChunk("tEXt", std::string("a\0b", 3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(Bitmap::decode(c.bytes, ImageLimits::general(), &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// A decoder reading on past the end of the data loops on some of these; every one
// must end, as a failure while pixels are missing, as the picture once they are in.
TEST(PngDecoding, EveryCutOfAFileEndsTheDecode) {
  const PngLayout layouts[] = {
      {"palette, interlaced, transparent", PNG_COLOR_TYPE_PALETTE, 4, true, true},
      {"plain rgba", PNG_COLOR_TYPE_RGBA, 8},
  };
  for (const PngLayout& l : layouts) {
    const std::string file = writePng(13, 7, l);
    const std::size_t pixelsIn = endOfPixels(file);
    ASSERT_GT(pixelsIn, 0u);
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
      SCOPED_TRACE(std::string(l.what) + " cut at " + std::to_string(cut) + " of " + std::to_string(file.size()));
      std::string error;
      auto b = Bitmap::decode(file.substr(0, cut), ImageLimits::general(), &error);
      if (cut < pixelsIn) {
        EXPECT_EQ(b, nullptr);
        EXPECT_FALSE(error.empty());
      } else {
        EXPECT_TRUE(hasPixelsOf(b, l, 13, 7)) << error;
      }
    }
  }
}

TEST(PngDecoding, AHeaderOverTheLimitsIsRefusedBeforeDecoding) {
  // Within the header check's side limit, over its pixels: the decoder holds to both.
  const std::string file = writePng(13, 7, {"palette", PNG_COLOR_TYPE_PALETTE, 8});
  std::string error;
  SDL_Surface* s = decodePngSurface(file, ImageLimits{13, 90}, &error);
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(error.empty());
  s = decodePngSurface(file, ImageLimits{12, 1000}, &error);
  EXPECT_EQ(s, nullptr);
  s = decodePngSurface(file, ImageLimits{13, 91}, &error);
  ASSERT_NE(s, nullptr) << error;
  SDL_FreeSurface(s);
}

// The peak of the process's resident memory so far, in bytes.
std::int64_t peakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// libpng allocates (and clears) what a chunk claims before reading it: the claim
// is not the decoder's to grant.
TEST(PngDecoding, AChunkClaimingGigabytesIsNotAllocated) {
  const std::string afterHeader = pngSignature() + pngHeader(13, 7);
  const std::string claims[] = {
      afterHeader + be32(0x7ffffff0) + "tEXtkey" + std::string(1, '\0') + "value",
      afterHeader + be32(0x7ffffff0) + "zTXtkey" + std::string(1, '\0') + "value",
      afterHeader + be32(0x7ffffff0) + "iCCPname" + std::string(1, '\0') + "value",
      afterHeader + be32(0x7ffffff0) + "prVt" + std::string(64, 'x'),
  };
  const std::int64_t before = peakResident();
  for (const std::string& c : claims) {
    SCOPED_TRACE(c.substr(37, 4));
    std::string error;
    EXPECT_EQ(Bitmap::decode(c, ImageLimits::general(), &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_LT(peakResident() - before, std::int64_t{256} << 20);
}

std::vector<std::uint32_t> pixelsOf(const Bitmap& b) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, y));
  return out;
}

TEST(JpegDecoding, ReadsOrdinaryFilesAsSdlImageDoes) {
  JpegOptions grey;
  grey.space = JCS_GRAYSCALE;
  JpegOptions progressive;
  progressive.progressive = true;
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"baseline colour", writeJpeg(37, 21)},
      {"progressive colour", writeJpeg(37, 21, progressive)},
      {"grey", writeJpeg(37, 21, grey)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto b = Bitmap::decode(c.file, ImageLimits::general(), &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(b->width(), 37);
    EXPECT_EQ(b->height(), 21);
    EXPECT_EQ(pixelsOf(*b), sdlImagePixels(c.file));
  }
}

TEST(JpegDecoding, ReadsCmykInksAsColours) {
  // Adobe's inverted inks (what libjpeg writes): magenta and yellow full, no cyan
  // or black, is red.
  JpegOptions cmyk;
  cmyk.space = JCS_CMYK;
  const unsigned char inks[4] = {255, 0, 0, 255};
  std::copy(inks, inks + 4, cmyk.fill);
  std::string error;
  auto b = Bitmap::decode(writeJpeg(16, 8, cmyk), ImageLimits::general(), &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_TRUE(colorNear(*b, 3, 3, 0xffff0000, 4));
}

// A progressive file is decoded through coefficient buffers of its full size, even
// when scaled by 1/8: a few hundred bytes claiming 14000 by 14000 would take 600 MB.
TEST(JpegDecoding, AProgressiveFileIsHeldToAMemoryBound) {
  JpegOptions progressive;
  progressive.progressive = true;
  const std::string claims = withJpegSize(writeJpeg(16, 16, progressive), 14000, 14000);
  ASSERT_LT(claims.size(), 1000u);
  std::string error;
  EXPECT_EQ(Bitmap::decodeFitting(claims, 768, 512, &error), nullptr);
  EXPECT_EQ(error, "needs more than " + std::to_string(JpegGuard::kMaxMemory >> 20) + " MiB to decode");
  // A baseline file of the same claim is decoded row by row, scaled as it goes.
  auto b = Bitmap::decodeFitting(withJpegSize(writeJpeg(16, 16), 14000, 14000), 768, 512, &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_EQ(b->width(), 1750);
  // And an ordinary progressive photo is well within the bound.
  b = Bitmap::decodeFitting(writeJpeg(2400, 1800, progressive), 768, 512, &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_EQ(b->width(), 1200);
}

// Each scan of a progressive file passes over the whole picture: a small file of
// thousands of them would keep a decode running for minutes.
TEST(JpegDecoding, AFileOfEndlessScansIsRefused) {
  JpegOptions progressive;
  progressive.progressive = true;
  const std::string file = writeJpeg(64, 48, progressive);
  struct Case {
    int scans;
    bool decodes;
  } cases[] = {{10, true}, {JpegGuard::kMaxScans, true}, {JpegGuard::kMaxScans + 1, false}, {5000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scans) + " scans");
    std::string error;
    auto b = Bitmap::decode(withScans(file, c.scans), ImageLimits::general(), &error);
    EXPECT_EQ(b != nullptr, c.decodes) << error;
    if (!c.decodes) {
      EXPECT_EQ(error, "more than " + std::to_string(JpegGuard::kMaxScans) + " scans");
    }
  }
}

}  // namespace
}  // namespace engine
