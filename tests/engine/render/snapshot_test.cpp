/*
 * Renders display objects straight to bitmaps and JPEG files with snapshot and saveSnapshotJpg,
 * then checks sizes and single pixels through colorNear. Two of the tests share Framed, whose red
 * corner and blue photo tell by colour which part of the frame a pixel came from.
 */
#include <gtest/gtest.h>

#include "engine/display/container.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;
using engine::testing::TempDir;

// A 307.2 by 204.8 clipping frame holding a photo that is larger than the frame.
struct Framed {
  Stage stage;
  std::shared_ptr<Container> frame;
  Framed() {
    frame = make<Container>(stage.scenes().get(), 307.2, 204.8);
    frame->x = 240;
    frame->y = 160;
    auto photo = make<Rect>(frame.get(), 400, 300);
    photo->setFillColor(Color::rgb(0, 0, 1));
    auto corner = make<Rect>(frame.get(), 50, 50);  // top-left quarter of the frame's box
    corner->anchorX = corner->anchorY = 0;
    corner->x = -153.6;
    corner->y = -102.4;
    corner->setFillColor(Color::rgb(1, 0, 0));
  }
};

TEST(Snapshot, CapturesTheBoxAtAnExactSizeEvenOffScreen) {
  Framed f;
  f.frame->x = -2000;  // far outside the screen
  // 2 / 0.8 is 2.5, so the frame measures 307.2 * 2.5 = 768 by 204.8 * 2.5 = 512, the size asked
  // for. The red corner then spans 125 pixels each way, which puts (10, 10) inside it and the
  // centre outside.
  f.frame->xScale = f.frame->yScale = 2 / 0.8;
  auto b = snapshot(*f.frame, SnapshotOptions{768, 512, 1, Color::rgb(1, 1, 1), 0});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width(), 768);
  EXPECT_EQ(b->height(), 512);
  EXPECT_TRUE(colorNear(*b, 10, 10, 0xffff0000));
  EXPECT_TRUE(colorNear(*b, 384, 256, 0xff0000ff));
  // The photo's overhang beyond the frame is not in the picture: the edges are the frame.
  EXPECT_TRUE(colorNear(*b, 767, 511, 0xff0000ff));
}

TEST(Snapshot, BackgroundShowsThroughAndSizeDefaultsToTheBounds) {
  Stage stage;
  auto g = make<Group>(stage.scenes().get());
  auto half = make<Rect>(g.get(), 20, 10);
  half->setFillColor(Color::rgb(0, 0, 0, 0.5));
  // Zero width and height take the size from the bounds times the 3: 20 by 10 becomes 60 by 30.
  auto b = snapshot(*g, SnapshotOptions{0, 0, 3, Color::rgb(1, 1, 0), 0});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width(), 60);
  EXPECT_EQ(b->height(), 30);
  // Half-transparent black over yellow halves red and green to about 128 and leaves blue at 0.
  EXPECT_TRUE(colorNear(*b, 30, 15, 0xff808000, 3));
  Group empty;
  EXPECT_FALSE(snapshot(empty));
}

TEST(Snapshot, SavesAJpegOrReportsFailure) {
  TempDir dir;
  Framed f;
  auto file = dir.path() / "1700000000.jpg";
  ASSERT_TRUE(saveSnapshotJpg(*f.frame, file, 1, SnapshotOptions{768, 512, 1, Color::rgb(1, 1, 1), 0}));
  auto back = Bitmap::load(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 768);
  EXPECT_EQ(back->height(), 512);
  // JPEG is lossy, so the colours get a wider tolerance here.
  EXPECT_TRUE(colorNear(*back, 20, 20, 0xffff0000, 12));
  EXPECT_TRUE(colorNear(*back, 600, 400, 0xff0000ff, 12));

  // A lower quality gives a smaller file.
  auto low = dir.path() / "low.jpg";
  ASSERT_TRUE(saveSnapshotJpg(*f.frame, low, 0.1, SnapshotOptions{768, 512, 1, Color::rgb(1, 1, 1), 0}));
  EXPECT_LT(std::filesystem::file_size(low), std::filesystem::file_size(file));

  // A missing folder makes the save fail; it is not created on the way.
  auto nowhere = dir.path() / "missing-dir" / "x.jpg";
  EXPECT_FALSE(saveSnapshotJpg(*f.frame, nowhere, 1));
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

}  // namespace
}  // namespace engine
