// Opaque bitmaps are copied, translucent ones (or any at reduced alpha) blended:
// either way what lands on the surface is what blending would give.

#include <gtest/gtest.h>

#include "engine/display/image.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;

TEST(BitmapBlending, OpaqueCopiesAndTranslucentBlendsLookTheSame) {
  auto renderer = SdlRenderer::offscreen(960, 640);
  ASSERT_TRUE(renderer);
  Stage stage;
  auto scene = make<Group>(stage.scenes().get());
  auto blue = Bitmap::create(8, 8);
  blue->fill(0xff0000ff);
  auto back = make<Image>(scene.get(), blue, 480, 320);
  back->anchorX = back->anchorY = 0;

  auto red = Bitmap::create(20, 20);
  red->fill(0xffff0000);
  struct Case {
    const char* what;
    double alpha, rotation, scale;
    std::uint32_t fill;            // of the red bitmap
    std::uint32_t centre, corner;  // on screen: the image's centre, just inside its box corner
  } cases[] = {
      {"opaque at its size", 1, 0, 1, 0xffff0000, 0xffff0000, 0xffff0000},
      {"opaque scaled up", 1, 0, 3, 0xffff0000, 0xffff0000, 0xffff0000},
      {"opaque at half alpha", 0.5, 0, 1, 0xffff0000, 0xff80007f, 0xff80007f},
      {"translucent", 1, 0, 1, 0x80ff0000, 0xff80007f, 0xff80007f},
      {"opaque turned keeps what lies beside it", 1, 45, 1, 0xffff0000, 0xffff0000, 0xff0000ff},
  };
  for (const auto& c : cases) {
    red->fill(c.fill);
    auto img = make<Image>(scene.get(), red, 20, 20);
    img->x = 240;
    img->y = 160;
    img->alpha = c.alpha;
    img->rotation = c.rotation;
    img->xScale = img->yScale = c.scale;
    renderer->renderFrame(stage, 0);
    auto shot = renderer->readPixels();
    // 2 pixels per unit: the box spans 10 x scale units around (240, 160).
    const int half = static_cast<int>(10 * c.scale * 2);
    EXPECT_TRUE(colorNear(*shot, 480, 320, c.centre, 2)) << c.what;
    EXPECT_TRUE(colorNear(*shot, 480 - half + 2, 320 - half + 2, c.corner, 2)) << c.what;
    const int reach = c.rotation != 0 ? 30 : half;  // a turned box reaches out to its half diagonal
    EXPECT_TRUE(colorNear(*shot, 480 - reach - 4, 320, 0xff0000ff, 2)) << c.what << ": outside untouched";
    img->removeSelf();
  }
}

}  // namespace
}  // namespace engine
