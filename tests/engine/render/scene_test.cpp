/*
 * Draws small scenes with the real renderer and checks single pixels of the image read back. Each
 * fixture test starts with its own stage, offscreen renderer and empty group; objects are created
 * under that group, a frame is rendered, and colours are probed as 0xAARRGGBB with an optional
 * tolerance. Objects are placed in content units but probed in device pixels, hence the factor of
 * 2 in nearly every probe. Where speed matters, the tests read counters of rasters and textures
 * instead, and these add up over a test, so the order of frames and changes is part of what is
 * checked. The last test repeats the basics on a hidden window.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;
using engine::testing::TempDir;

// A small scene on a 960 by 640 surface (2 device pixels per content unit).
class SceneTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use the renderer without
  // checking it again.
  void SetUp() override {
    renderer = SdlRenderer::offscreen(960, 640);
    ASSERT_TRUE(renderer);
    scene = make<Group>(stage.scenes().get());
  }
  // Renders the whole stage, not just the scene group, and reads the result back. The time drives
  // animation and is in the unit of a sprite sequence's time; calls that leave it out all draw at
  // time 0.
  BitmapPtr frame(double now = 0) {
    renderer->renderFrame(stage, now);
    return renderer->readPixels();
  }
  Stage stage;
  std::unique_ptr<SdlRenderer> renderer;
  GroupPtr scene;
};

TEST_F(SceneTest, ShapesLandWhereTheirTransformsPutThem) {
  auto bg = make<Rect>(scene.get(), 480, 320);
  // Anchors of 0 put the top left corner, not the centre, at x and y, so this rect fills the
  // content area. Its white also tells a black shape from a place where nothing was drawn.
  bg->anchorX = bg->anchorY = 0;
  bg->setFillColor(Color::rgb(1, 1, 1));

  auto red = make<Rect>(scene.get(), 40, 20);  // centred at (100, 50): 80..120, 40..60
  red->x = 100;
  red->y = 50;
  red->setFillColor(Color::rgb(1, 0, 0));

  auto grad = make<Rect>(scene.get(), 40, 100);  // 300..340, 100..200
  grad->anchorX = grad->anchorY = 0;
  grad->x = 300;
  grad->y = 100;
  // Runs from the first colour at the top to the second at the bottom. The probe at y 101 is a
  // hundredth of the way down, about 2.5 of 255 away from pure blue, which the tolerance of 8
  // allows for; y 150 is half of each.
  grad->setFillGradient(Color::rgb(0, 0, 1), Color::rgb(0, 1, 0));

  auto ring = make<Circle>(scene.get(), 30);
  ring->x = 200;
  ring->y = 250;
  // A fill of alpha 0 lets the white background show inside the ring. The stroke straddles the
  // radius, covering 27 to 33 units from the centre: the probe at 30 hits it and the one at 36 is
  // past it.
  ring->setFillColor(Color::rgb(0, 0, 0, 0));
  ring->strokeWidth = 6;
  ring->setStrokeColor(Color::rgb(1, 0, 1));

  auto turned = make<Rect>(scene.get(), 60, 10);
  turned->x = 420;
  turned->y = 60;
  // Turning about the centre (420, 60) makes the rect cover 415..425 by 30..90. So (420, 85) is
  // newly covered, and (445, 60), inside the old 390..450, is free again.
  turned->rotation = 90;  // now 10 wide, 60 tall
  turned->setFillColor(Color::rgb(0, 0, 0));

  auto faded = make<Rect>(scene.get(), 20, 20);
  faded->x = 40;
  faded->y = 280;
  faded->alpha = 0.5;
  faded->setFillColor(Color::rgb(0, 0, 0));

  auto hidden = make<Rect>(scene.get(), 20, 20);
  hidden->x = 40;
  hidden->y = 200;
  hidden->isVisible = false;
  hidden->setFillColor(Color::rgb(0, 0, 0));

  auto px = frame();
  struct Probe {
    const char* what;
    double cx, cy;
    std::uint32_t argb;
    int tol;
  } probes[] = {
      {"inside the red rect", 100, 50, 0xffff0000, 2},
      {"just outside its right edge", 121, 50, 0xffffffff, 2},
      {"gradient top", 320, 101, 0xff0000ff, 8},
      {"gradient middle", 320, 150, 0xff008080, 8},
      {"gradient bottom", 320, 199, 0xff00ff00, 8},
      {"on the stroke", 230, 250, 0xffff00ff, 10},
      {"inside the ring", 200, 250, 0xffffffff, 2},
      {"outside the ring", 236, 250, 0xffffffff, 2},
      {"turned rect, far below its old extent", 420, 85, 0xff000000, 2},
      {"turned rect, where it lay before turning", 445, 60, 0xffffffff, 2},
      {"half alpha over white", 40, 280, 0xff808080, 3},
      {"hidden", 40, 200, 0xffffffff, 2},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(colorNear(*px, static_cast<int>(p.cx * 2), static_cast<int>(p.cy * 2), p.argb, p.tol)) << p.what;
  }
}

TEST_F(SceneTest, ShapeEdgesAreSoftUnlessAntialiasIsOff) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Shape>(Group*)> make;
    double strokeWidth;
  } cases[] = {
      {"circle", [](Group* g) { return make<Circle>(g, 40.3); }, 0},
      {"stroked circle", [](Group* g) { return make<Circle>(g, 40.3); }, 3},
      {"rounded rect", [](Group* g) { return make<RoundedRect>(g, 80.3, 80.3, 12); }, 0},
      {"stroked rounded rect", [](Group* g) { return make<RoundedRect>(g, 80.3, 80.3, 12); }, 5},
      {"stroked rect", [](Group* g) { return make<Rect>(g, 80.3, 80.3); }, 2},
  };
  for (const Case& c : cases) {
    for (bool aa : {true, false}) {
      // Each case needs an empty scene, or the shape before it would still lie under the row that
      // is scanned.
      scene->removeAll();
      auto shape = c.make(scene.get());
      shape->x = 240;
      shape->y = 160;
      shape->rotation = 10;  // no edge falls on whole pixels
      shape->setFillColor(Color::rgb(1, 1, 1));
      shape->strokeWidth = c.strokeWidth;
      shape->setStrokeColor(Color::rgb(1, 0, 0));
      shape->antialias = aa;
      auto px = frame();
      // Along the row through the centre, from the centre out to the background.
      int between = 0;
      bool reachedBackground = false;
      // Column 480 is the shape's centre, and the edge is about 80 pixels further out, near 560,
      // so 700 leaves ample room to meet the background. The scan stops at the first black pixel.
      for (int xp = 480; xp < 700; ++xp) {
        std::uint32_t p = px->pixel(xp, 330);
        if ((p & 0xffffff) == 0) {
          reachedBackground = true;
          break;
        }
        int g = static_cast<int>((p >> 8) & 255), r = static_cast<int>((p >> 16) & 255);
        // White fill and red stroke both have full red, with green at 255 or 0. A blend of fill
        // and stroke shows as a green in between, a blend into the black background as red below
        // 255, so both kinds of edge are counted.
        bool pure = (r == 255 && (g == 255 || g == 0));
        between += pure ? 0 : 1;
      }
      SCOPED_TRACE(std::string(c.what) + (aa ? ", antialiased" : ", hard"));
      EXPECT_TRUE(reachedBackground);
      if (aa) {
        // A stroked shape has two edges on this row, fill to stroke and stroke to background; an
        // unstroked one has only the outer edge.
        EXPECT_GE(between, c.strokeWidth > 0 ? 2 : 1);  // every edge is softened
      } else {
        EXPECT_EQ(between, 0);
      }
    }
  }
}

TEST_F(SceneTest, LinesAreSoftUnlessAntialiasIsOff) {
  for (bool aa : {true, false}) {
    scene->removeAll();
    auto line = make<Line>(scene.get(), 100, 100, 380, 180);
    line->strokeWidth = 3;
    line->setStrokeColor(Color::rgb(1, 1, 1));
    line->antialias = aa;
    auto px = frame();
    int between = 0, lit = 0;
    // Column 480 is x 240, the middle of the line, which it crosses at y 140 or row 280. The slope
    // of 80 in 280 makes the 6 pixel stroke about 6.2 pixels tall here, so 4 fully lit rows leave
    // room for a soft one on each side.
    for (int yp = 200; yp < 400; ++yp) {
      std::uint32_t g = (px->pixel(480, yp) >> 8) & 255;
      between += (g != 0 && g != 255) ? 1 : 0;
      lit += g == 255 ? 1 : 0;
    }
    SCOPED_TRACE(aa ? "antialiased" : "hard");
    EXPECT_GE(lit, 4);  // about 3 units wide at 2 pixels per unit
    if (aa) {
      EXPECT_GE(between, 2);
    } else {
      EXPECT_EQ(between, 0);
    }
  }
}

// The scale is the smaller of 1200 / 480 = 2.5 and 640 / 320 = 2. At 2 the content takes 960
// pixels, and the other 240 make two bars of 120 pixels, or 60 units, which is why the screen
// starts at x -60.
TEST_F(SceneTest, LetterboxBarsAreBlackAndTheTopLevelIsOnTop) {
  auto r = SdlRenderer::offscreen(1200, 640);  // wider than 3:2: 1200 = 60 + 960 + 60... at scale 2
  ASSERT_TRUE(r);
  auto bg = make<Rect>(scene.get(), 480, 320);
  bg->anchorX = bg->anchorY = 0;
  bg->setFillColor(Color::rgb(0, 0, 1));
  auto toast = make<Rect>(stage.topLevel().get(), 40, 40);
  toast->x = 240;
  toast->y = 160;
  toast->setFillColor(Color::rgb(0, 1, 0));
  make<Rect>(scene.get(), 40, 40)->setFillColor(Color::rgb(1, 0, 0));  // drawn later in the scene, still below

  // The stage learns the surface size from this call, so its window width, scale and origin can be
  // checked only afterwards.
  r->renderFrame(stage, 0);
  EXPECT_EQ(stage.windowWidth(), 1200);
  EXPECT_DOUBLE_EQ(stage.letterboxScale(), 2);
  EXPECT_DOUBLE_EQ(stage.screenOriginX(), -60);
  auto px = r->readPixels();
  EXPECT_TRUE(colorNear(*px, 10, 320, 0xff000000));         // left bar
  EXPECT_TRUE(colorNear(*px, 1190, 320, 0xff000000));       // right bar
  EXPECT_TRUE(colorNear(*px, 130, 320, 0xff0000ff));        // content
  EXPECT_TRUE(colorNear(*px, 120 + 480, 320, 0xff00ff00));  // the toast

  // Content drawn past the content area shows in the bars.
  bg->x = -60;
  // 480 * 1.25 = 600 units, so from -60 the rect reaches 540 and covers all 1200 pixels, bars
  // included.
  bg->xScale = 1.25;
  r->renderFrame(stage, 0);
  EXPECT_TRUE(colorNear(*r->readPixels(), 10, 320, 0xff0000ff));
}

TEST_F(SceneTest, ContainersClipAndRoundedRectsKeepTheirCorners) {
  auto box = make<Container>(scene.get(), 100, 60);  // around (240, 160): 190..290, 130..190
  box->x = 240;
  box->y = 160;
  // Centred in the box and far larger than it: unclipped it would cover 90..390 across, so the
  // probes one unit outside the box would turn red.
  auto inside = make<Rect>(box.get(), 300, 300);
  inside->setFillColor(Color::rgb(1, 0, 0));
  // A container reports its own size, not that of the larger child inside it.
  EXPECT_DOUBLE_EQ(box->contentBounds().width(), 100);

  auto card = make<RoundedRect>(scene.get(), 100, 60, 20);  // 20..120, 240..300
  card->anchorX = card->anchorY = 0;
  card->x = 20;
  card->y = 240;
  card->setFillColor(Color::rgb(0, 1, 0));
  card->strokeWidth = 2;
  card->setStrokeColor(Color::rgb(0, 0, 1));

  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 480, 320, 0xffff0000));
  EXPECT_TRUE(colorNear(*px, 2 * 189, 320, 0xff000000));  // left of the box
  EXPECT_TRUE(colorNear(*px, 480, 2 * 129, 0xff000000));  // above it
  EXPECT_TRUE(colorNear(*px, 2 * 70, 2 * 270, 0xff00ff00));
  // The corner's arc has its centre at (40, 260). This point is 18 units from it both ways, about
  // 25.5 in all, beyond the radius of 20 and the outer half of the stroke.
  EXPECT_TRUE(colorNear(*px, 2 * 22, 2 * 242, 0xff000000));      // cut-off corner
  EXPECT_TRUE(colorNear(*px, 2 * 70, 2 * 240, 0xff0000ff, 20));  // top stroke

  // Nested clips intersect; leaving a container restores the outer clip.
  auto inner = make<Container>(box.get(), 20, 20);
  inner->x = 45;  // reaches 10 units past the outer box's right edge
  // The inner box covers 275..295 and the outer one ends at 290, so blue may show only in
  // 275..290: the probe at 284 is inside both clips, the one at 292 only inside the inner.
  auto blue = make<Rect>(inner.get(), 100, 100);
  blue->setFillColor(Color::rgb(0, 0, 1));
  // Drawn after the box and far outside it, so it would vanish if either clip were still in force.
  auto after = make<Rect>(scene.get(), 10, 10);
  after->x = 10;
  after->y = 10;
  after->setFillColor(Color::rgb(1, 1, 0));
  px = frame();
  EXPECT_TRUE(colorNear(*px, 2 * 284, 320, 0xff0000ff));
  EXPECT_TRUE(colorNear(*px, 2 * 292, 320, 0xff000000));
  EXPECT_TRUE(colorNear(*px, 20, 20, 0xffffff00));
}

TEST_F(SceneTest, ImagesDrawScaledTurnedAndMirrored) {
  TempDir dir;
  // 20 by 10: left half red, right half blue.
  auto file = dir.png("pic.png", 20, 10, {{0, 0, 10, 10, 0xffff0000}, {10, 0, 10, 10, 0xff0000ff}});
  // Each probe is 20 units from the centre, the middle of the red half, carried through the case's
  // transform: at 45 degrees (-20, 0) becomes about (-14, -14). The opposite point must be blue,
  // which catches a picture drawn in one colour or the wrong way round.
  struct Case {
    const char* what;
    double xScale, rotation;
    double probeX, probeY;  // content point expected to be red, relative to the image's centre
  } cases[] = {
      {"plain", 1, 0, -20, 0},
      {"mirrored", -1, 0, 20, 0},
      {"turned a quarter clockwise", 1, 90, 0, -20},
      {"turned 45 degrees", 1, 45, -14, -14},
  };
  for (const Case& c : cases) {
    scene->removeAll();
    auto img = Image::createRect(scene.get(), file, 80, 40);
    img->x = 240;
    img->y = 160;
    img->xScale = c.xScale;
    img->rotation = c.rotation;
    auto px = frame();
    EXPECT_TRUE(
        colorNear(*px, static_cast<int>((240 + c.probeX) * 2), static_cast<int>((160 + c.probeY) * 2), 0xffff0000, 40))
        << c.what;
    EXPECT_TRUE(
        colorNear(*px, static_cast<int>((240 - c.probeX) * 2), static_cast<int>((160 - c.probeY) * 2), 0xff0000ff, 40))
        << c.what;
  }
  // A skewing transform (a turned child in a stretched group) still draws.
  scene->removeAll();
  // The stretch doubles the child's x as well, so 120 lands at 240, pixel 480. Stretching after
  // the 30 degree turn gives a slanted shape that no single rotation and scale describes.
  scene->xScale = 2;
  auto img = Image::createRect(scene.get(), file, 20, 20);
  img->x = 120;
  img->y = 160;
  img->rotation = 30;
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 480 - 14, 320, 0xffff0000, 40));
}

TEST_F(SceneTest, TexturesAreMadeOnceAndTextOncePerChange) {
  // A window draws every bitmap from a texture; the offscreen surface draws
  // upright ones itself unless told not to.
  renderer->setDirectDraws(false);
  TempDir dir;
  auto file = dir.png("pic.png", 8, 8, {{0, 0, 8, 8, 0xff00ff00}});
  // Ten images of one file are expected to share a single texture; the label adds the second.
  for (int i = 0; i < 10; ++i) {
    auto img = Image::createRect(scene.get(), file, 30, 30);
    img->x = 20 + 40 * i;
    img->y = 40;
  }
  auto label = make<Text>(scene.get(), "Ready", kSystemFontBold, 24);
  label->x = 240;
  label->y = 200;
  label->setFillColor(Color::rgb(1, 1, 0));
  for (int f = 0; f < 5; ++f) frame(f * 16.0);
  EXPECT_EQ(renderer->stats().texturesCreated, 2u);  // one shared picture, one text
  EXPECT_EQ(label->rasterCount(), 1);

  label->setFillColor(Color::rgb(1, 0, 0));  // a tint: nothing to redo
  frame();
  EXPECT_EQ(label->rasterCount(), 1);
  // The new text is rasterised when it is next drawn. The second frame shows that an unchanged
  // text is not rasterised again.
  label->setText("Go!");
  frame();
  frame();
  EXPECT_EQ(label->rasterCount(), 2);

  // A clock that changes every frame reuses one texture while its size stays.
  auto clock = make<Text>(scene.get(), "0:00", kSystemFont, 16);
  clock->x = 240;
  clock->y = 280;
  frame();
  // Read after the clock's first frame, so that its own first texture is not counted against the
  // updates.
  auto before = renderer->stats().texturesCreated;
  for (int sec = 1; sec <= 9; ++sec) {
    clock->setText("0:0" + std::to_string(sec));
    frame();
  }
  // One raster for "0:00" and one for each of the nine changes.
  EXPECT_EQ(clock->rasterCount(), 10);
  EXPECT_EQ(renderer->stats().texturesCreated, before);
  // Leaving the scene is not enough: the local pointer would keep the clock alive, and with it the
  // texture that must be gone at the end.
  clock->removeSelf();
  clock.reset();

  // Text shows in its colour where it was measured.
  scene->removeAll();
  auto big = make<Text>(scene.get(), "\u2588\u2588", kSystemFont, 40);  // full blocks
  big->x = 240;
  big->y = 160;
  big->setFillColor(Color::rgb(1, 0, 0));
  auto px = frame();
  EXPECT_TRUE(colorNear(*px, 480, 320, 0xffff0000, 10));
  Bounds b = big->contentBounds();
  EXPECT_TRUE(colorNear(*px, static_cast<int>(b.xMax * 2) + 4, 320, 0xff000000));

  // Released bitmaps give their textures back.
  scene->removeAll();
  label.reset();
  big.reset();
  // The scene is empty and the last local references are dropped, but textures need not go at
  // once: the renderer gets 130 frames to let go of them.
  for (int f = 0; f < 130; ++f) frame();
  EXPECT_EQ(renderer->cachedTextures(), 0u);
}

TEST_F(SceneTest, TextBoxesAlignAndClipTheirText) {
  struct Case {
    TextAlign align;
    double expectLeftOfCentre;  // where the block glyph sits in a 200-wide box: -1 left, 0 centre, 1 right
  } cases[] = {{TextAlign::Left, -1}, {TextAlign::Center, 0}, {TextAlign::Right, 1}};
  for (const Case& c : cases) {
    scene->removeAll();
    TextOptions o;
    o.text = "\u2588";
    o.fontSize = 20;
    o.width = 200;
    o.align = c.align;
    auto t = make<Text>(scene.get(), o);
    t->x = 240;
    t->y = 160;
    t->setFillColor(Color::rgb(1, 1, 1));
    auto px = frame();
    // The box spans 140..340, so 92 units from its centre is 8 units inside an edge, at 148 or
    // 332, where the aligned glyph lies.
    int probe = static_cast<int>((240 + c.expectLeftOfCentre * 92) * 2);
    EXPECT_TRUE(colorNear(*px, probe, 320, 0xffffffff, 10)) << static_cast<int>(c.align);
    // A place in the box that must stay empty: the opposite end for left and right, and 60 units
    // left of the middle for centred text, since negating 0 would probe the glyph itself.
    int other = static_cast<int>((240 - (c.expectLeftOfCentre == 0 ? 60 : c.expectLeftOfCentre * 92)) * 2);
    EXPECT_TRUE(colorNear(*px, other, 320, 0xff000000)) << static_cast<int>(c.align);
  }
  // A box lower than the text shows only its top lines.
  scene->removeAll();
  TextOptions o;
  o.text = "\u2588\n\u2588\n\u2588";
  o.fontSize = 20;
  // Used only to measure three lines, so that a third of its height is one line. It leaves the
  // scene before the frame, or its own lines would show as well.
  auto full = make<Text>(scene.get(), o);
  o.height = full->height() / 3;
  full->removeSelf();
  auto t = make<Text>(scene.get(), o);
  t->anchorY = 0;
  t->x = 240;
  t->y = 100;
  EXPECT_NEAR(t->height(), o.height, 1e-9);
  auto px = frame();
  // Half a box height down is the first line; one and a half is where the second would be if the
  // box did not clip. No fill colour is set, so the text is expected in white by default.
  EXPECT_TRUE(colorNear(*px, 480, static_cast<int>((100 + o.height / 2) * 2), 0xffffffff, 10));
  EXPECT_TRUE(colorNear(*px, 480, static_cast<int>((100 + o.height * 1.5) * 2), 0xff000000));
}

TEST_F(SceneTest, ScaledTextIsRasterisedInStepsNotPerFrame) {
  auto label = make<Text>(scene.get(), "Pieces", kSystemFont, 16);
  label->x = 240;
  label->y = 160;
  // Makes the raster for scale 1 that the later counts start from.
  frame();
  EXPECT_EQ(label->rasterCount(), 1);
  // A pulse between 0.98 and 1.02 keeps the raster made for scale 1.
  for (double sc : {0.98, 1.0, 1.02, 0.99}) {
    label->xScale = label->yScale = sc;
    frame();
  }
  EXPECT_EQ(label->rasterCount(), 1);
  // Growing to 1.4 rasterises once for the larger size, however many frames it takes.
  for (double sc = 1.05; sc <= 1.4; sc += 0.05) {
    label->xScale = label->yScale = sc;
    frame();
  }
  EXPECT_EQ(label->rasterCount(), 2);
}

// Finds the fill by scanning for blue rather than computing its edges, then checks the pixel next
// to it on each side. The wide tolerances allow for blending there.
TEST_F(SceneTest, EmbossedTextDrawsHighlightAndShadowAroundTheFill) {
  TextOptions o;
  o.text = "\u2588";
  o.fontSize = 40;
  auto t = make<EmbossedText>(scene.get(), o);
  t->x = 240;
  t->y = 160;
  t->setFillColor(Color::rgb(0, 0, 1));
  t->setEmbossColor(Color::rgb(1, 1, 1), Color::rgb(1, 0, 0));
  auto px = frame();
  Bounds b = t->contentBounds();
  // The centre is half the sum in content units, and 2 pixels per unit cancel the half.
  int midY = static_cast<int>((b.yMin + b.yMax));  // pixel row of the centre
  // Scan along the middle row: the shadow (red) shows just left of the fill, the highlight (white) just right.
  int firstBlue = -1, lastBlue = -1;
  for (int xp = 0; xp < 960; ++xp) {
    if (colorNear(*px, xp, midY, 0xff0000ff, 30)) {
      if (firstBlue < 0) firstBlue = xp;
      lastBlue = xp;
    }
  }
  // The scan leaves -1 when no blue is found, and a fill starting at column 0 would have no pixel
  // to its left, so the probes below need a value above 0.
  ASSERT_GT(firstBlue, 0);
  EXPECT_TRUE(colorNear(*px, firstBlue - 1, midY, 0xffff0000, 60));
  EXPECT_TRUE(colorNear(*px, lastBlue + 1, midY, 0xffffffff, 60));
}

TEST_F(SceneTest, SpritesAnimateByTheFrameTime) {
  TempDir dir;
  auto file = dir.png("sheet.png", 20, 10, {{0, 0, 10, 10, 0xffff0000}, {10, 0, 10, 10, 0xff00ff00}});
  SpriteSequence seq;
  seq.name = "blink";
  seq.count = 2;
  // The time covers the whole sequence, so each of the two frames shows for 100. Drawing at 1000,
  // 1100 and 1200 gives the first, the second and the first again, as the sequence loops unless
  // told otherwise.
  seq.time = 200;
  auto s = make<Sprite>(scene.get(), ImageSheet::grid(file, 10, 10), std::vector<SpriteSequence>{seq});
  s->x = 240;
  s->y = 160;
  s->play();
  EXPECT_TRUE(colorNear(*frame(1000), 480, 320, 0xffff0000));
  EXPECT_TRUE(colorNear(*frame(1100), 480, 320, 0xff00ff00));
  EXPECT_TRUE(colorNear(*frame(1200), 480, 320, 0xffff0000));
}

TEST_F(SceneTest, ASpriteMayRemoveItselfWhileDrawing) {
  TempDir dir;
  auto file = dir.png("sheet.png", 20, 10, {{0, 0, 10, 10, 0xffff0000}, {10, 0, 10, 10, 0xff00ff00}});
  SpriteSequence once;
  once.name = "once";
  once.count = 2;
  once.time = 100;
  once.loopCount = 1;
  auto s = make<Sprite>(scene.get(), ImageSheet::grid(file, 10, 10), std::vector<SpriteSequence>{once});
  auto after = make<Rect>(scene.get(), 10, 10);
  after->setFillColor(Color::rgb(0, 0, 1));
  Sprite* raw = s.get();
  // Captures a plain pointer: a shared one stored in the sprite's own callback would keep the
  // sprite alive for good, and the test could not show what happens when the scene drops the last
  // reference.
  raw->onSprite = [raw](const std::string& phase) {
    if (phase == "ended") raw->removeSelf();
  };
  s.reset();  // only the scene holds it now
  raw->play();
  frame(0);
  frame(50);
  // One loop lasts 100, so 200 is past its end. The callback then takes the sprite out of the
  // child list being drawn, and raw must not be used after this.
  frame(200);  // ends and removes itself mid-draw
  EXPECT_EQ(scene->numChildren(), 1u);
  // The rect after the sprite must survive the removal and move up to index 0.
  EXPECT_EQ(scene->child(0), after);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WindowRenderer, DrawsTheStageIntoAWindowAndSavesWhatIsShown) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 720, 480, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    // The inner block makes the renderer go before the window it draws into is destroyed.
    auto r = SdlRenderer::forWindow(window, false);
    ASSERT_TRUE(r);
    Stage stage;
    auto dot = make<Rect>(stage.scenes().get(), 20, 20);
    dot->x = 240;
    dot->y = 160;
    dot->setFillColor(Color::rgb(0, 1, 0));
    // Supplies the black expected at (10, 10), since the stage itself holds only the dot.
    r->clear(Color{0, 0, 0, 1});
    r->setPixelScale(1.5);
    // Unlike renderFrame, this takes its transform from the caller, here 720 / 480 = 1.5 to match
    // the pixel scale set above. The dot at (240, 160) therefore lands on pixel (360, 240).
    r->drawObject(stage, Affine{1.5, 0, 0, 1.5, 0, 0}, Affine{});
    auto px = r->readPixels();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->width(), 720);
    EXPECT_TRUE(testing::colorNear(*px, 360, 240, 0xff00ff00));
    EXPECT_TRUE(testing::colorNear(*px, 10, 10, 0xff000000));
    testing::TempDir dir;
    EXPECT_TRUE(r->savePng(dir.path() / "screen.png"));
    // Works out the same scale of 1.5 from the window's size and records it in the stage, which
    // the direct draw above is not relied on to do.
    r->renderFrame(stage, 0);
    EXPECT_EQ(stage.windowWidth(), 720);
    EXPECT_DOUBLE_EQ(stage.letterboxScale(), 1.5);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
