// Whether the stage changed since it was last drawn: a window draws only then, so
// a change that shows and does not mark the stage would leave the old picture on
// the screen, and a still stage that counts as changed would cost a core.

#include "engine/display/stage.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/display/bitmap.hpp"
#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

namespace engine {
namespace {

// A stage with a bit of everything on it, drawn once.
struct StillStage {
  Stage stage{960, 640};
  GroupPtr scene = make<Group>(stage.scenes().get());
  std::shared_ptr<Rect> rect = make<Rect>(scene.get(), 40, 20);
  std::shared_ptr<RoundedRect> rounded = make<RoundedRect>(scene.get(), 60, 30, 8);
  std::shared_ptr<Text> text = make<Text>(scene.get(), "Puzzle", kSystemFont, 20);
  BitmapPtr pixels = Bitmap::create(8, 8);
  std::shared_ptr<Image> image = make<Image>(scene.get(), pixels, 16, 16);
  std::shared_ptr<Container> box = make<Container>(scene.get(), 100, 50);
  std::shared_ptr<Rect> inBox = make<Rect>(box.get(), 10, 10);
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Group> masked = make<Group>(scene.get());

  StillStage() {
    rect->x = 100;
    rect->y = 80;
    auto sheet =
        std::make_shared<ImageSheet>(Bitmap::create(20, 10), std::vector<SheetFrame>{{0, 0, 10, 10}, {10, 0, 10, 10}});
    SpriteSequence seq;
    seq.name = "blink";
    seq.count = 2;
    seq.time = 200;
    sprite = make<Sprite>(scene.get(), sheet, std::vector<SpriteSequence>{seq});
    sprite->setSequence("blink");
    make<Rect>(masked.get(), 30, 30);
    masked->mask = MaskRef::fromBitmap(Bitmap::create(16, 16));
    stage.markDrawn();
  }
};

TEST(StageChanges, NothingIsDrawnYetSoTheFirstCheckAnswersChanged) {
  Stage stage(960, 640);
  EXPECT_TRUE(stage.changedSinceDraw());
  stage.markDrawn();
  EXPECT_FALSE(stage.changedSinceDraw());
}

TEST(StageChanges, AStillStageStaysCleanAcrossFrames) {
  StillStage s;
  for (int frame = 0; frame < 120; ++frame) {
    // What frames do to a still screen: read it, measure it, draw nothing new.
    (void)s.text->width();
    (void)s.scene->contentBounds();
    (void)s.stage.windowToContent(10, 10);
    s.sprite->update(frame * 1000.0 / 60);  // a paused sprite does not move
    ASSERT_FALSE(s.stage.changedSinceDraw()) << "frame " << frame;
  }
}

TEST(StageChanges, EveryChangeThatShowsMarksTheStage) {
  const struct {
    const char* what;
    std::function<void(StillStage&)> change;
  } cases[] = {
      {"x", [](StillStage& s) { s.rect->x += 1; }},
      {"y", [](StillStage& s) { s.rect->y -= 0.5; }},
      {"scale", [](StillStage& s) { s.rect->xScale = 1.05; }},
      {"rotation", [](StillStage& s) { s.rect->rotation = 3; }},
      {"alpha", [](StillStage& s) { s.rect->alpha = 0.9; }},
      {"hidden", [](StillStage& s) { s.rect->isVisible = false; }},
      {"anchor", [](StillStage& s) { s.rect->anchorX = 0; }},
      {"size", [](StillStage& s) { s.rect->setWidth(41); }},
      {"fill colour", [](StillStage& s) { s.rect->setFillColor(Color::rgb(1, 0, 0)); }},
      {"stroke", [](StillStage& s) { s.rect->strokeWidth = 2; }},
      {"corner radius", [](StillStage& s) { s.rounded->cornerRadius = 4; }},
      {"a group moved", [](StillStage& s) { s.scene->x = 5; }},
      {"a group faded (a scene transition)", [](StillStage& s) { s.scene->alpha = 0.5; }},
      {"a child inserted", [](StillStage& s) { make<Rect>(s.scene.get(), 5, 5); }},
      {"a child removed", [](StillStage& s) { s.rect->removeSelf(); }},
      {"children reordered", [](StillStage& s) { s.rect->toFront(); }},
      {"an overlay on the top level", [](StillStage& s) { make<Rect>(s.stage.topLevel().get(), 480, 320); }},
      {"a text changed", [](StillStage& s) { s.text->setText("Puzzles"); }},
      {"a text's colour", [](StillStage& s) { s.text->setFillColor(Color::rgb(0, 0, 1)); }},
      {"an image's tint", [](StillStage& s) { s.image->tint = Color::rgb(0.5f, 0.5f, 0.5f); }},
      {"a bitmap's pixels",
       [](StillStage& s) {
         s.pixels->fill(0xffff0000);
         s.pixels->touch();
       }},
      {"a container's box", [](StillStage& s) { s.box->setWidth(90); }},
      {"inside a container", [](StillStage& s) { s.inBox->y = 4; }},
      {"a sprite's frame", [](StillStage& s) { s.sprite->setFrame(2); }},
      {"a mask moved", [](StillStage& s) { s.masked->mask->x = 3; }},
      {"a mask's scale", [](StillStage& s) { s.masked->mask->xScale = 2; }},
      {"a mask taken off", [](StillStage& s) { s.masked->mask = nullptr; }},
      {"a new window size", [](StillStage& s) { s.stage.resize(1280, 600); }},
      {"told from outside (pixels lost)", [](StillStage& s) { s.stage.invalidate(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StillStage s;
    ASSERT_FALSE(s.stage.changedSinceDraw());
    c.change(s);
    EXPECT_TRUE(s.stage.changedSinceDraw());
    // Once drawn as it is now, it is clean again.
    s.stage.markDrawn();
    EXPECT_FALSE(s.stage.changedSinceDraw());
  }
}

TEST(StageChanges, APlayingSpriteNeedsEveryFrameUntilItStops) {
  StillStage s;
  s.sprite->play();
  // It moves on by itself while drawn: changed whatever the tree's fields say.
  for (int frame = 0; frame < 3; ++frame) {
    s.stage.markDrawn();
    EXPECT_TRUE(s.stage.changedSinceDraw()) << "frame " << frame;
  }
  // Out of sight it needs nothing.
  s.scene->isVisible = false;
  s.stage.markDrawn();
  EXPECT_FALSE(s.stage.changedSinceDraw());
  s.scene->isVisible = true;
  s.sprite->pause();
  s.stage.markDrawn();
  EXPECT_FALSE(s.stage.changedSinceDraw());
}

TEST(StageChanges, AChangeUndoneBeforeTheNextDrawingShowsNothingNew) {
  StillStage s;
  s.rect->x += 10;
  EXPECT_TRUE(s.stage.changedSinceDraw());
  s.rect->x -= 10;
  EXPECT_FALSE(s.stage.changedSinceDraw());
}

}  // namespace
}  // namespace engine
