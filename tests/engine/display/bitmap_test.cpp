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

}  // namespace
}  // namespace engine
