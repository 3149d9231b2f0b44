#include "engine/display/bitmap.hpp"

#include <gtest/gtest.h>

#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;

BitmapPtr filled(int w, int h, std::uint32_t argb) {
  auto b = Bitmap::create(w, h);
  b->fill(argb);
  return b;
}

TEST(DrawOver, LaysALayerOverATargetAsDrawingItThereWould) {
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
    EXPECT_TRUE(colorNear(*target, 0, 0, c.want, 1)) << c.what;
    EXPECT_TRUE(colorNear(*target, 2, 1, c.want, 1)) << c.what;
    if (c.opacity > 0) {
      EXPECT_GT(target->version(), version) << c.what << ": renderers must upload it again";
    }
  }
}

TEST(DrawOver, ScalesALayerOfAnotherSizeToTheTarget) {
  // Left half red, right half transparent, laid over a 8 by 4 blue target.
  auto layer = Bitmap::create(4, 2);
  SDL_Rect left{0, 0, 2, 2};
  SDL_FillRect(layer->surface(), &left, 0xffff0000);
  auto target = filled(8, 4, 0xff0000ff);
  drawOver(*target, *layer);
  EXPECT_TRUE(colorNear(*target, 0, 0, 0xffff0000, 2));
  EXPECT_TRUE(colorNear(*target, 2, 3, 0xffff0000, 2));
  EXPECT_TRUE(colorNear(*target, 7, 0, 0xff0000ff, 2));
  EXPECT_TRUE(colorNear(*target, 6, 3, 0xff0000ff, 2));
}

TEST(DrawOver, MissingPixelsChangeNothing) {
  auto target = filled(2, 2, 0xff123456);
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

}  // namespace
}  // namespace engine
