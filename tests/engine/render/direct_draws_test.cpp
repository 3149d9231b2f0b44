// Upright bitmaps on an offscreen surface are drawn by the renderer itself, large
// scaled ones from copies scaled once; what lands on the surface must look as
// when SDL draws each one, and the copies must stay few.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/render/pixel_difference.hpp"

namespace engine {
namespace {

// A gradient with a soft round hole, so scaling, fading and blending all show.
BitmapPtr holedGradient(int w, int h, bool opaque) {
  auto b = Bitmap::create(w, h);
  SDL_Surface* s = b->surface();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
      const double cover = opaque ? 1 : std::clamp((d - h * 0.2) / 6.0, 0.0, 1.0);
      const auto r = static_cast<std::uint32_t>(255 * x / std::max(1, w - 1));
      const auto g = static_cast<std::uint32_t>(255 * y / std::max(1, h - 1));
      row[x] = static_cast<std::uint32_t>(std::lround(cover * 255)) << 24 | r << 16 | g << 8 | 0x60u;
    }
  }
  return b;
}

TEST(DirectDraws, LookAsSdlDrawsThem) {
  struct Case {
    const char* what;
    bool opaque;
    double scale, alpha;
    Color tint = Color{1, 1, 1, 1};
    double x = 240, y = 160;
    bool clipped = false;
  } cases[] = {
      {"opaque at its size", true, 1, 1},
      {"translucent at its size", false, 1, 1},
      {"opaque scaled up", true, 1.7, 1},
      {"translucent scaled down", false, 0.6, 1},
      {"faded at its size", false, 1, 0.35f},
      {"opaque, faded and scaled", true, 1.3, 0.5f},
      {"tinted", false, 1, 1, Color{1, 0.7f, 0.2f, 1}},
      {"tinted, faded and scaled", true, 0.8, 0.6f, Color{0.3f, 1, 0.5f, 1}},
      {"partly off the surface", false, 1.5, 1, Color{1, 1, 1, 1}, 20, 10},
      {"within a clip", false, 1.2, 0.8f, Color{1, 1, 1, 1}, 240, 160, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bitmap = holedGradient(200, 140, c.opaque);
    Stage stage;
    auto back = make<Rect>(stage.scenes().get(), 480, 320);
    back->anchorX = back->anchorY = 0;
    back->setFillColor(Color::rgb(0.1f, 0.3f, 0.6f));
    auto under = make<Rect>(stage.scenes().get(), 120, 120);
    under->x = 240;
    under->y = 160;
    under->setFillColor(Color{0.9f, 0.9f, 0.2f, 0.5f});
    Group* parent = stage.scenes().get();
    std::shared_ptr<Container> clip;
    double x = c.x, y = c.y;
    if (c.clipped) {
      // A box of 180 by 120 at the middle, with the image across its corner.
      clip = make<Container>(stage.scenes().get(), 180, 120);
      clip->x = 240;
      clip->y = 160;
      parent = clip.get();
      x = 70;
      y = 40;
    }
    auto img = make<Image>(parent, bitmap, 200, 140);
    img->x = x;
    img->y = y;
    img->xScale = img->yScale = c.scale;
    img->alpha = c.alpha;
    img->setFillColor(c.tint);
    auto direct = SdlRenderer::offscreen(480, 320);
    auto bySdl = SdlRenderer::offscreen(480, 320);
    ASSERT_TRUE(direct && bySdl);
    bySdl->setDirectDraws(false);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from the copies
      direct->renderFrame(stage, frame * 16.0);
      bySdl->renderFrame(stage, frame * 16.0);
      SCOPED_TRACE(frame);
      const auto [mean, farShare, most] = testing::pixelDifference(*direct->readPixels(), *bySdl->readPixels(), 4);
      EXPECT_LT(mean, 0.2);
      // Rounding only: SDL's plain blits round by shifts, its general one by division.
      EXPECT_LE(most, c.clipped ? 12 : 4) << "mean " << mean;
    }
    EXPECT_EQ(bySdl->cachedScaledCopies(), 0u);
    EXPECT_EQ(direct->cachedScaledCopies(), c.scale == 1 ? 0u : 1u);
  }
}

// Shapes are rasterised by the renderer on its own surface: the same pixels as
// SDL's, with no seam where the triangles of a translucent shape meet.
TEST(DirectDraws, ShapesLookAsSdlDrawsThem) {
  struct Case {
    const char* what;
    std::function<void(Group*)> build;
  } cases[] = {
      {"a translucent rectangle across the edge",
       [](Group* g) {
         auto r = make<Rect>(g, 300, 200);
         r->x = 100;
         r->y = 100;
         r->rotation = 0;
         r->setFillColor(Color{0.9f, 0.2f, 0.3f, 0.6f});
       }},
      {"a turned, translucent rounded rectangle",
       [](Group* g) {
         auto r = make<RoundedRect>(g, 220, 120, 24);
         r->x = 240;
         r->y = 160;
         r->rotation = 17;
         r->setFillColor(Color{0.2f, 0.9f, 0.3f, 0.45f});
       }},
      {"a stroked circle with a gradient",
       [](Group* g) {
         auto c = make<Circle>(g, 90);
         c->x = 250;
         c->y = 150;
         c->setFillGradient(Color{1, 1, 0, 0.8f}, Color{0, 0.4f, 1, 0.9f});
         c->strokeWidth = 6;
         c->setStrokeColor(Color{0.1f, 0.1f, 0.1f, 0.7f});
       }},
      {"a line with corners",
       [](Group* g) {
         auto l = make<Line>(g, 40, 40, 400, 90);
         l->append(420, 280);
         l->append(60, 300);
         l->strokeWidth = 5;
         l->setStrokeColor(Color{1, 1, 1, 0.5f});
       }},
      {"hard edges",
       [](Group* g) {
         auto r = make<RoundedRect>(g, 200, 150, 30);
         r->x = 240;
         r->y = 160;
         r->antialias = false;
         r->setFillColor(Color{0.5f, 0.2f, 0.9f, 0.7f});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    auto back = make<Rect>(stage.scenes().get(), 480, 320);
    back->anchorX = back->anchorY = 0;
    back->setFillGradient(Color::rgb(0.1f, 0.3f, 0.6f), Color::rgb(0.8f, 0.7f, 0.1f));
    c.build(stage.scenes().get());
    auto direct = SdlRenderer::offscreen(480, 320);
    auto bySdl = SdlRenderer::offscreen(480, 320);
    ASSERT_TRUE(direct && bySdl);
    bySdl->setDirectDraws(false);
    direct->renderFrame(stage, 0);
    bySdl->renderFrame(stage, 0);
    const auto [mean, farShare, most] = testing::pixelDifference(*direct->readPixels(), *bySdl->readPixels(), 4);
    // SDL blends a triangle's pixels with shifts by 8, here by 255: a unit apart
    // over a translucent area; a seam or a moved edge would be tens apart.
    EXPECT_LT(mean, 0.5);
    EXPECT_LE(most, 4) << "mean " << mean;
  }
}

TEST(DirectDraws, ASizeThatAnimatesMakesNoCopiesUntilItHolds) {
  auto bitmap = holedGradient(300, 200, false);
  Stage stage;
  auto img = make<Image>(stage.scenes().get(), bitmap, 300, 200);
  img->x = 240;
  img->y = 160;
  auto renderer = SdlRenderer::offscreen(480, 320);
  ASSERT_TRUE(renderer);
  img->xScale = img->yScale = 0.5;
  renderer->renderFrame(stage, 0);
  EXPECT_EQ(renderer->stats().scaledCopiesMade, 1u) << "the first sight makes a copy";
  for (int f = 1; f <= 30; ++f) {
    img->xScale = img->yScale = 0.5 + f * 0.02;
    renderer->renderFrame(stage, f * 16.0);
  }
  EXPECT_EQ(renderer->stats().scaledCopiesMade, 1u) << "no copy while the size changes";
  renderer->renderFrame(stage, 31 * 16.0);
  EXPECT_EQ(renderer->stats().scaledCopiesMade, 2u) << "a size that holds gets its copy";
  renderer->renderFrame(stage, 32 * 16.0);
  EXPECT_EQ(renderer->stats().scaledCopiesMade, 2u);
  EXPECT_EQ(renderer->cachedScaledCopies(), 2u);
  // A third size that holds replaces the copy drawn longest ago.
  img->xScale = img->yScale = 0.8;
  for (int f = 0; f < 3; ++f) renderer->renderFrame(stage, (33 + f) * 16.0);
  EXPECT_EQ(renderer->cachedScaledCopies(), 2u);
}

TEST(DirectDraws, CopiesFollowTheBitmapAndStayWithinTheirBytes) {
  Stage stage;
  auto renderer = SdlRenderer::offscreen(480, 320);
  ASSERT_TRUE(renderer);
  // A bitmap drawn again after its pixels changed shows the new pixels.
  auto bitmap = holedGradient(200, 200, true);
  auto img = make<Image>(stage.scenes().get(), bitmap, 200, 200);
  img->x = 240;
  img->y = 160;
  img->xScale = img->yScale = 1.5;
  renderer->renderFrame(stage, 0);
  SDL_FillRect(bitmap->surface(), nullptr, 0xffff0000u);
  bitmap->touch();
  renderer->renderFrame(stage, 16);
  auto px = renderer->readPixels();
  const auto* centre = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(px->surface()->pixels) +
                                                              160 * px->surface()->pitch) +
                       240;
  EXPECT_EQ(*centre, 0xffff0000u);
  img->removeSelf();

  // Many large bitmaps, each drawn scaled once, never hold more than the bound.
  std::vector<BitmapPtr> bitmaps;
  for (int i = 0; i < 40; ++i) {
    bitmaps.push_back(holedGradient(900, 600, true));
    auto big = make<Image>(stage.scenes().get(), bitmaps.back(), 900, 600);
    big->x = 240;
    big->y = 160;
    big->xScale = big->yScale = 1.05;
    renderer->renderFrame(stage, 32.0 + i * 16);
    big->removeSelf();
    EXPECT_LE(renderer->scaledCopyBytes(), SdlRenderer::kMaxScaledBytes);
  }
  EXPECT_GE(renderer->cachedScaledCopies(), 1u);
  // Copies of bitmaps nobody holds go with them.
  bitmaps.clear();
  for (int f = 0; f < 130; ++f) renderer->renderFrame(stage, 1000.0 + f * 16);
  EXPECT_EQ(renderer->cachedScaledCopies(), 0u);
  EXPECT_EQ(renderer->scaledCopyBytes(), 0u);
}

}  // namespace
}  // namespace engine
