// Small turned bitmaps on a software surface come from copies turned once per
// angle step; what lands on the surface must look as when SDL turns each draw.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/render/pixel_difference.hpp"

namespace engine {
namespace {

// A soft disc with a dark notch, so a turn shows.
BitmapPtr notchedDisc(int size) {
  auto b = Bitmap::create(size, size);
  SDL_Surface* s = b->surface();
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      const double cover = std::clamp(r - d, 0.0, 1.0);
      const bool notch = x > size * 0.6 && std::abs(y + 0.5 - r) < size * 0.12;
      row[x] = (static_cast<std::uint32_t>(cover * 255) << 24) | (notch ? 0x202020u : 0xff8040u);
    }
  }
  return b;
}

TEST(TurnedCopies, LookAsTurnedDrawsAndAreMadeOncePerStep) {
  auto bitmap = notchedDisc(64);
  struct Case {
    const char* what;
    double rotation, scale, alpha;
    Color tint = Color{1, 1, 1, 1};
  } cases[] = {
      {"a quarter turn at its size", 90, 1, 1},
      {"an odd angle scaled up", 37, 1.5, 1},
      {"an odd angle scaled down, half faded", 200, 0.5, 0.5},
      {"nearly upright", 1, 1, 1},
      {"tinted yellow", 37, 1, 1, Color{1, 0.8f, 0.2f, 1}},
      {"tinted, scaled up and faded", 120, 1.5, 0.6f, Color{0.3f, 1, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    auto back = make<Rect>(stage.scenes().get(), 480, 320);
    back->anchorX = back->anchorY = 0;
    back->setFillColor(Color::rgb(0.1f, 0.3f, 0.6f));
    for (int i = 0; i < 6; ++i) {
      auto img = make<Image>(stage.scenes().get(), bitmap, 32, 32);
      img->x = 60 + i * 70;
      img->y = 160;
      img->rotation = c.rotation + i * 0.3;  // all within one or two steps
      img->xScale = img->yScale = c.scale;
      img->alpha = c.alpha;
      img->setFillColor(c.tint);
    }
    auto turned = SdlRenderer::offscreen(960, 640);
    auto exact = SdlRenderer::offscreen(960, 640);
    ASSERT_TRUE(turned && exact);
    exact->setTurnedCopies(false);
    turned->renderFrame(stage, 0);
    exact->renderFrame(stage, 0);
    const auto s = testing::pixelDifference(*turned->readPixels(), *exact->readPixels(), 3);
    EXPECT_LT(s.mean, 0.5);  // the screen as a whole is the same
    // Only edges differ, where the angle step moves them by under a pixel.
    EXPECT_LT(s.farShare, 0.002) << "mean " << s.mean;
    EXPECT_LE(turned->cachedTurnedCopies(), 2u);
    EXPECT_EQ(exact->cachedTurnedCopies(), 0u);
  }
}

// A copy is made per tint; bursts of new tints must not fill the cache for good.
TEST(TurnedCopies, NewTintsKeepBeingTurnedWhenTheCopiesAreFull) {
  auto bitmap = notchedDisc(32);
  Stage stage;
  auto img = make<Image>(stage.scenes().get(), bitmap, 16, 16);
  img->x = 100;
  img->y = 100;
  auto renderer = SdlRenderer::offscreen(960, 640);
  ASSERT_TRUE(renderer);
  std::size_t most = 0;
  for (int i = 0; i < 5000; ++i) {
    img->rotation = i * 7.1;
    img->setFillColor(Color::rgb(static_cast<float>(i % 251) / 250, static_cast<float>(i % 13) / 12, 0.5f));
    renderer->renderFrame(stage, 0);
    most = std::max(most, renderer->cachedTurnedCopies());
  }
  EXPECT_LE(most, 4096u);
  EXPECT_GE(renderer->cachedTurnedCopies(), 1u) << "the newest tint is drawn from a copy again";
}

}  // namespace
}  // namespace engine
