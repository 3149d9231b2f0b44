#include "engine/display/bitmap.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/alpha_map.hpp"
#include "engine/display/renderer.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;

BitmapPtr filled(int w, int h, std::uint32_t argb) {
  auto b = Bitmap::create(w, h);
  b->fill(argb);
  return b;
}

// A w by h bitmap whose pixel (x, y) is argb(x, y).
BitmapPtr painted(int w, int h, const std::function<std::uint32_t(int, int)>& argb) {
  auto b = Bitmap::create(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(b->surface()->pixels) + y * b->surface()->pitch);
    for (int x = 0; x < w; ++x) row[x] = argb(x, y);
  }
  return b;
}

// Some colour for (x, y, seed), the same every time.
std::uint32_t someRgb(int x, int y, int seed) {
  return (static_cast<std::uint32_t>(x) * 2654435761u + static_cast<std::uint32_t>(y) * 40503u +
          static_cast<std::uint32_t>(seed) * 97u) &
         0xffffffu;
}

// Straight-alpha "over", rounded as bitmaps are composed: lp (its alpha already
// multiplied to sa) weighs sa * 255 and what lies under it ta * (255 - sa); the new
// alpha is their sum / 255 and each channel their weighted mean, both rounded to
// nearest.
std::uint32_t straightOver(std::uint32_t lp, std::uint32_t sa, std::uint32_t tp) {
  if (sa == 0) return tp;
  const std::uint32_t ws = sa * 255, wd = (tp >> 24) * (255 - sa), sum = ws + wd;
  auto mix = [&](int shift) { return (((lp >> shift) & 255) * ws + ((tp >> shift) & 255) * wd + sum / 2) / sum; };
  return (sum + 127) / 255 << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

std::uint32_t timesOpacity(std::uint32_t alpha, std::uint32_t op) { return (alpha * op + 127) / 255; }

// The pixels of got that are not want(x, y), as "(x, y) got ... want ..." for the
// first few; empty when there are none.
std::string differences(const Bitmap& got, const std::function<std::uint32_t(int, int)>& want) {
  std::string out;
  int count = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if (got.pixel(x, y) != want(x, y) && count++ < 5) {
        char line[96];
        std::snprintf(line, sizeof line, "(%d, %d) got %08x want %08x; ", x, y, got.pixel(x, y), want(x, y));
        out += line;
      }
  if (count > 5) out += std::to_string(count) + " in all";
  return out;
}

// Layers and targets of every kind of run a row is composed in: rows left alone by
// the layer, opaque ones, rows over opaque, transparent and translucent pixels, and
// a width that leaves a few pixels after the last whole run.
constexpr int kOddWidth = 16 * 16 + 7;
std::uint32_t layerPixel(int x, int y) {
  const std::uint32_t a = y % 5 == 0 ? 0 : y % 5 == 1 ? 255 : static_cast<std::uint32_t>(x * 11 + y * 3) & 255;
  return a << 24 | someRgb(x, y, 1);
}
std::uint32_t targetPixel(int x, int y) {
  const std::uint32_t a = y % 3 == 0   ? 255
                          : y % 3 == 1 ? static_cast<std::uint32_t>(x * 7 + y) & 255
                          : x < 128    ? 0
                                       : 255;
  return a << 24 | someRgb(x, y, 2);
}

TEST(DrawOver, LaysALayerOverATargetAsDrawingItThereWould) {
  // Colours are ARGB with colour not multiplied by alpha. In the last case alpha is 128 + 128 *
  // 127/255, about 192 (c0); the blue layer supplies 128 of that, so blue is 255 * 128/192 = 170
  // (aa) and red gets the remaining third, 85 (55).
  struct Case {
    const char* what;
    std::uint32_t target, layer;
    double opacity;
    std::uint32_t want;
  } cases[] = {
      {"opaque layer replaces", 0xff0000ff, 0xffff0000, 1, 0xffff0000},
      {"transparent layer leaves", 0xff0000ff, 0x00ff0000, 1, 0xff0000ff},
      {"half layer mixes", 0xff0000ff, 0x80ff0000, 1, 0xff80007f},
      {"opacity scales the layer", 0xff0000ff, 0xffff0000, 0.5, 0xff80007f},
      {"a tenth of a picture over the backing", 0xffdcf5f7, 0xff000000, 0.1, 0xffc6dcde},
      {"opacity 0 leaves", 0xff0000ff, 0xffff0000, 0, 0xff0000ff},
      {"over nothing keeps the layer's alpha", 0x00000000, 0x80ff0000, 1, 0x80ff0000},
      {"two halves make three quarters", 0x80ff0000, 0x800000ff, 1, 0xc05500aa},
  };
  for (const auto& c : cases) {
    auto target = filled(3, 2, c.target);
    const auto version = target->version();
    drawOver(*target, *filled(3, 2, c.layer), c.opacity);
    // Two opposite corners, so a layer that covers only part of the target is noticed.
    EXPECT_TRUE(colorNear(*target, 0, 0, c.want, 1)) << c.what;
    EXPECT_TRUE(colorNear(*target, 2, 1, c.want, 1)) << c.what;
    // At opacity 0 the version may stay or rise. The fully transparent layer at opacity 1 must
    // still raise it, though no colour changes.
    if (c.opacity > 0) {
      EXPECT_GT(target->version(), version) << c.what << ": renderers must upload it again";
    }
  }
}

// Every way a row may be laid: each pixel exactly as straight-alpha over gives it.
TEST(DrawOver, EveryPixelIsTheRoundedStraightAlphaOver) {
  const int w = kOddWidth, h = 60;
  const auto layer = painted(w, h, layerPixel);
  for (double opacity : {1.0, 0.5, 0.1}) {
    SCOPED_TRACE("opacity " + std::to_string(opacity));
    const auto op = static_cast<std::uint32_t>(std::lround(opacity * 255));
    auto target = painted(w, h, targetPixel);
    drawOver(*target, *layer, opacity);
    EXPECT_EQ(differences(*target,
                          [&](int x, int y) {
                            const std::uint32_t lp = layerPixel(x, y);
                            return straightOver(lp, timesOpacity(lp >> 24, op), targetPixel(x, y));
                          }),
              "");
  }
}

TEST(DrawOver, ABitmapLaidOverItselfIsLaidFromItsPixelsBefore) {
  auto b = painted(kOddWidth, 6, targetPixel);
  drawOver(*b, *b, 0.5);
  EXPECT_EQ(differences(*b,
                        [](int x, int y) {
                          const std::uint32_t p = targetPixel(x, y);
                          return straightOver(p, timesOpacity(p >> 24, 128), p);
                        }),
            "");
}

TEST(DrawOver, ScalesALayerOfAnotherSizeToTheTarget) {
  // Left half red, right half transparent, laid over a 8 by 4 blue target.
  auto layer = Bitmap::create(4, 2);
  // Only the left half is filled; the right half relies on a new bitmap starting out transparent.
  SDL_Rect left{0, 0, 2, 2};
  SDL_FillRect(layer->surface(), &left, 0xffff0000);
  auto target = filled(8, 4, 0xff0000ff);
  drawOver(*target, *layer);
  // Scaled by two, the edge falls between x = 3 and x = 4. The samples at 0, 2, 6 and 7 keep clear
  // of those columns, where filtering may mix the halves.
  EXPECT_TRUE(colorNear(*target, 0, 0, 0xffff0000, 2));
  EXPECT_TRUE(colorNear(*target, 2, 3, 0xffff0000, 2));
  EXPECT_TRUE(colorNear(*target, 7, 0, 0xff0000ff, 2));
  EXPECT_TRUE(colorNear(*target, 6, 3, 0xff0000ff, 2));
}

TEST(DrawOver, MissingPixelsChangeNothing) {
  auto target = filled(2, 2, 0xff123456);
  // A bitmap without a surface must be accepted on either side of the call.
  Bitmap empty(nullptr);
  drawOver(*target, empty);
  drawOver(empty, *target);
  EXPECT_EQ(target->pixel(1, 1), 0xff123456u);
}

// Every alpha of a layer over every alpha of what lies under it, at a few opacities:
// one pass gives exactly what a fill and drawOver in turn give.
TEST(ComposeOver, EqualsAFillAndEachLayerDrawnOverInTurn) {
  auto layer = [](int seed) {
    auto b = Bitmap::create(256, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 256; ++x) {
        const std::uint32_t a = (x * 7 + y * 31 + seed * 13) & 255;
        const std::uint32_t rgb = (x * 2654435761u + y * 40503u + seed * 97u) & 0xffffffu;
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(b->surface()->pixels) +
                                         y * b->surface()->pitch)[x] = a << 24 | rgb;
      }
    return b;
  };
  auto pictureLike = layer(1), cutsLike = layer(2);
  auto small = Bitmap::create(64, 4);  // scaled to the target's size
  small->fill(0x80ff8040);
  struct Case {
    const char* what;
    std::uint32_t background;
    double a, b;
  } cases[] = {{"opaque backing, a tenth and whole", 0xffdcf5f7, 0.1, 1},
               {"opaque backing, whole and half", 0xff336699, 1, 0.5},
               {"translucent backing", 0x40336699, 0.7, 1},
               {"nothing under", 0x00000000, 1, 1},
               {"layers at 0", 0xff102030, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto want = filled(256, 16, c.background);
    drawOver(*want, *pictureLike, c.a);
    drawOver(*want, *cutsLike, c.b);
    drawOver(*want, *small, c.b);
    auto got = Bitmap::create(256, 16);
    const OverLayer layers[] = {{pictureLike.get(), c.a}, {cutsLike.get(), c.b}, {nullptr, 1}, {small.get(), c.b}};
    composeOver(*got, c.background, layers);
    int differ = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 256; ++x) differ += got->pixel(x, y) != want->pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A fill and layers laid in turn, over opaque and translucent backings, each pixel
// exactly as straight-alpha over gives it.
TEST(ComposeOver, EveryPixelIsTheFillWithEachLayerRoundedOverIt) {
  const int w = kOddWidth, h = 30;
  // Opaque layers, as a picture is, and translucent ones, as cut lines are.
  auto opaque = [](int x, int y) { return 0xff000000u | someRgb(x, y, 3); };
  const auto picture = painted(w, h, opaque), lines = painted(w, h, layerPixel);
  struct Case {
    const char* what;
    std::uint32_t background;
    double a, b;
  } cases[] = {{"a tenth of a picture and the lines over an opaque backing", 0xffdcf5f7, 0.1, 1},
               {"half of each over an opaque backing", 0xff336699, 0.5, 0.5},
               {"the lines alone over an opaque backing", 0xffdcf5f7, 0, 1},
               {"over a translucent backing", 0x40336699, 0.7, 1},
               {"over nothing", 0x00000000, 1, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto opA = static_cast<std::uint32_t>(std::lround(c.a * 255));
    const auto opB = static_cast<std::uint32_t>(std::lround(c.b * 255));
    auto got = Bitmap::createForOverwrite(w, h);
    const OverLayer layers[] = {{picture.get(), c.a}, {lines.get(), c.b}};
    composeOver(*got, c.background, layers);
    EXPECT_EQ(differences(*got,
                          [&](int x, int y) {
                            const std::uint32_t p = opaque(x, y), l = layerPixel(x, y);
                            const std::uint32_t under = straightOver(p, timesOpacity(255, opA), c.background);
                            return straightOver(l, timesOpacity(l >> 24, opB), under);
                          }),
              "");
  }
}

// A piece's two looks taken from the picture as it is: the plain look is the
// picture with its alpha times the mask's, the outlined one the outline rounded over
// it, for masks and outlines that are empty, full and partial along runs, over
// opaque and translucent pictures.
TEST(ComposeMaskedPair, EachLookIsThePictureMaskedWithTheOutlineRoundedOverIt) {
  const int w = 16 * 5 + 9, h = 40;
  auto fieldValue = [](int x, int y, int seed) -> std::uint8_t {
    const int band = (x / 16 + y + seed) % 4;
    return band == 0 ? 0 : band == 1 ? 255 : static_cast<std::uint8_t>((x * 13 + y * 7 + seed) & 255);
  };
  std::vector<std::uint8_t> mask(w * h), outline(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      mask[y * w + x] = fieldValue(x, y, 0);
      outline[y * w + x] = fieldValue(x, y, 1);
    }
  const AlphaView m{mask.data(), w, h, w}, o{outline.data(), w, h, w};
  const std::uint32_t rgb = 0x402010;
  // The picture's first rows are opaque, as photos are; the others are not.
  auto picturePixel = [](int x, int y) {
    const std::uint32_t a = y < 20 ? 255 : static_cast<std::uint32_t>(x * 5 + y * 9) & 255;
    return a << 24 | someRgb(x, y, 4);
  };
  const auto picture = painted(w + 10, h + 4, picturePixel);
  const PixelRect region{7, 3, w, h};
  auto plainPixel = [&](int x, int y) {
    const std::uint32_t p = picturePixel(x + region.x, y + region.y);
    return (p & 0xffffffu) | timesOpacity(p >> 24, mask[y * w + x]) << 24;
  };
  const auto looks = composeMaskedPair(*picture, region, m, o, rgb, w, h);
  ASSERT_TRUE(looks.plain && looks.outlined);
  EXPECT_EQ(differences(*looks.plain, plainPixel), "") << "without the outline";
  EXPECT_EQ(differences(*looks.outlined,
                        [&](int x, int y) {
                          const std::uint32_t a = outline[y * w + x];
                          return straightOver(rgb, a, plainPixel(x, y));
                        }),
            "")
      << "with the outline";
}

}  // namespace
}  // namespace engine
