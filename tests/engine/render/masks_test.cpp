#include <gtest/gtest.h>

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;
using engine::testing::TempDir;

class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::offscreen(480, 320);  // 1 pixel per content unit
    ASSERT_TRUE(renderer);
    scene = make<Group>(stage.scenes().get());
    // 40 by 40: the left half shows, the right half is hidden.
    mask = MaskRef::fromFile(dir.png("mask.png", 40, 40, {{0, 0, 20, 40, 0xffffffff}}));
    ASSERT_TRUE(mask);
  }
  BitmapPtr frame() {
    renderer->renderFrame(stage, 0);
    return renderer->readPixels();
  }
  // A group of a 40 by 40 red square with a blue 10 by 10 square over its centre, at (100, 100).
  GroupPtr piece() {
    auto g = make<Group>(scene.get());
    g->x = 100;
    g->y = 100;
    make<Rect>(g.get(), 40, 40)->setFillColor(Color::rgb(1, 0, 0));
    make<Rect>(g.get(), 10, 10)->setFillColor(Color::rgb(0, 0, 1));
    g->mask = mask;
    return g;
  }
  TempDir dir;
  Stage stage;
  std::unique_ptr<SdlRenderer> renderer;
  GroupPtr scene;
  std::shared_ptr<MaskRef> mask;
};

TEST_F(MaskTest, GroupMaskHidesWhatItDoesNotCover) {
  auto g = piece();
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 85, 100, 0xffff0000));   // left half, red
  EXPECT_TRUE(colorNear(*px, 98, 100, 0xff0000ff));   // the blue square's covered half
  EXPECT_TRUE(colorNear(*px, 102, 100, 0xff000000));  // its uncovered half
  EXPECT_TRUE(colorNear(*px, 115, 100, 0xff000000));
  // The mask does not limit touches.
  EXPECT_TRUE(g->child(0)->hitTest(115, 100));
}

TEST_F(MaskTest, GroupMaskScalesAndTurnsWithTheGroup) {
  auto g = piece();
  g->xScale = g->yScale = 2;  // covers 60..140; the visible half is 60..100
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 65, 70, 0xffff0000));
  EXPECT_TRUE(colorNear(*px, 105, 70, 0xff000000));
  g->xScale = g->yScale = 1;
  g->rotation = 90;  // the shown half is now the top half
  px = frame();
  EXPECT_TRUE(colorNear(*px, 100, 85, 0xffff0000));
  EXPECT_TRUE(colorNear(*px, 100, 115, 0xff000000));
  // The mask can be moved against the group.
  g->rotation = 0;
  mask->x = 20;  // the shown half moves onto the right half of the group
  px = frame();
  EXPECT_TRUE(colorNear(*px, 85, 100, 0xff000000));
  EXPECT_TRUE(colorNear(*px, 105, 100, 0xffff0000));
}

TEST_F(MaskTest, ComposedOnceAndAgainOnlyWhenTheContentChanges) {
  auto g = piece();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(mask->compositions(), 1u);
  g->x = 300;  // moving the group reuses the composition
  g->alpha = 0.5;
  frame();
  EXPECT_EQ(mask->compositions(), 1u);
  EXPECT_TRUE(colorNear(*frame(), 290, 90, 0xff800000, 3));

  auto blue = std::static_pointer_cast<Rect>(g->child(1));
  blue->x = -10;  // a child moved: compose again
  frame();
  EXPECT_EQ(mask->compositions(), 2u);
  blue->setFillColor(Color::rgb(0, 1, 0));
  auto px = frame();
  EXPECT_EQ(mask->compositions(), 3u);
  EXPECT_TRUE(colorNear(*px, 290, 100, 0xff008000, 3));
  frame();
  EXPECT_EQ(mask->compositions(), 3u);
}

TEST_F(MaskTest, OneMaskSharedByManyObjectsComposesEachOnce) {
  auto a = piece();
  auto b = piece();
  b->x = 300;
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(mask->compositions(), 2u);
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 85, 100, 0xffff0000));
  EXPECT_TRUE(colorNear(*px, 285, 100, 0xffff0000));
  EXPECT_TRUE(colorNear(*px, 315, 100, 0xff000000));
}

TEST_F(MaskTest, LuminanceMasksAndMaskedImagesDrawTheirCoverage) {
  // An opaque black-and-white mask: white shows, black hides.
  auto lum = MaskRef::fromFile(dir.png("lum.png", 40, 40, {{0, 0, 40, 40, 0xff000000}, {0, 20, 40, 20, 0xffffffff}}));
  auto g = piece();
  g->mask = lum;
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 100, 85, 0xff000000));
  EXPECT_TRUE(colorNear(*px, 100, 115, 0xffff0000));

  scene->removeAll();
  auto picture = Bitmap::load(dir.png("pic.png", 40, 40, {{0, 0, 40, 40, 0xff00ff00}}));
  auto m = Bitmap::load(dir.path() / "mask.png");
  auto img = make<MaskedImage>(scene.get(), *picture, nullptr, *m, 80, 80);
  img->x = 240;
  img->y = 160;
  px = frame();
  EXPECT_TRUE(colorNear(*px, 210, 160, 0xff00ff00));
  EXPECT_TRUE(colorNear(*px, 270, 160, 0xff000000));
  EXPECT_EQ(renderer->stats().offscreenDraws, 1u);  // only the group above went off screen
}

}  // namespace
}  // namespace engine
