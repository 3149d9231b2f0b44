/*
 * Exercises picture loading, sprite sheets, mask composition and sprite playback on small PNGs
 * that each test draws into its own temporary directory. Several tests cut from the same picture
 * of four coloured quadrants, so a wrong offset shows as a wrong colour or coordinate. File
 * variants and mask modes are tables of cases run through one test body each. The sprite test has
 * no real clock: it passes times to update() by hand, and its steps build on each other, so their
 * order matters.
 */
#include "engine/display/image.hpp"

#include <gtest/gtest.h>

#include "engine/display/mask.hpp"
#include "tests/engine/display/fixtures.hpp"

namespace engine {
namespace {

using engine::testing::colorNear;
using engine::testing::TempDir;

// Packed as 0xAARRGGBB, fully opaque; the tests shift pixel() values right by 24 to get the alpha
// back.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kYellow = 0xffffff00;

// A 20 by 20 picture in four coloured quadrants.
std::filesystem::path quadrants(const TempDir& dir) {
  return dir.png("picture.png", 20, 20,
                 {{0, 0, 10, 10, kRed}, {10, 0, 10, 10, kGreen}, {0, 10, 10, 10, kBlue}, {10, 10, 10, 10, kYellow}});
}

TEST(Image, MissingFileGivesAnEmptyObject) {
  TempDir dir;
  Group parent;
  auto img = Image::create(&parent, dir.path() / "nope.png");
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->isLoaded());
  EXPECT_EQ(img->width(), 0);
  // A failed load still joins its parent, so the child count does not depend on the file being
  // there.
  EXPECT_EQ(parent.numChildren(), 1u);
  // The requested 50 by 40 is not kept either: without pixels the rect reports a size of zero.
  auto rect = Image::createRect(&parent, dir.path() / "nope.png", 50, 40, 2);
  EXPECT_EQ(rect->width(), 0);
  EXPECT_EQ(rect->height(), 0);
}

TEST(Image, NaturalSizeAndBaseDirectories) {
  TempDir dir;
  dir.png("Images/a.png", 12, 7, {{0, 0, 12, 7, kRed}});
  BaseDirs dirs;
  dirs.resource = dir.path();
  dirs.documents = dir.path() / "docs";
  auto img = Image::create(nullptr, dirs, "Images/a.png", BaseDir::Resource);
  EXPECT_EQ(img->width(), 12);
  EXPECT_EQ(img->height(), 7);
  // Nothing was drawn under docs, so the same relative name fails there; this shows that the base
  // directory decides where the lookup starts.
  EXPECT_FALSE(Image::create(nullptr, dirs, "Images/a.png", BaseDir::Documents)->isLoaded());
  // Two images of one file share the decoded pixels.
  auto again = Image::create(nullptr, dirs, "Images/a.png");
  // The second call also leaves out the base directory and still finds the file, so the default
  // must be the resource directory.
  EXPECT_EQ(again->bitmap(), img->bitmap());
}

struct VariantCase {
  double scale;
  bool has2x, has4x;
  int expectedPixelWidth;  // base 10, @2x 20, @4x 40
};
void PrintTo(const VariantCase& c, std::ostream* os) {
  *os << "scale " << c.scale << (c.has2x ? " @2x" : "") << (c.has4x ? " @4x" : "");
}

class ImageVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ImageVariants, PickTheFileForTheContentScale) {
  const VariantCase& c = GetParam();
  TempDir dir;
  // Only this base path is handed to createRect; the variants are found from it by the @2x or @4x
  // before the extension.
  auto base = dir.png("b.png", 10, 10, {});
  if (c.has2x) dir.png("b@2x.png", 20, 20, {});
  if (c.has4x) dir.png("b@4x.png", 40, 40, {});
  auto img = Image::createRect(nullptr, base, 30, 30, c.scale);
  ASSERT_TRUE(img->isLoaded());
  EXPECT_EQ(img->bitmap()->width(), c.expectedPixelWidth);
  EXPECT_EQ(img->width(), 30);  // the rect's size, whatever the file
}

// With every variant present the choice moves to @2x at scale 1.5 and to @4x at 3, so 1.49 still
// gives 10 pixels and 2.9 gives 20. At scale 3 without an @4x file the @2x one serves. At scale 2
// with only @4x present the base file is used, not the larger one.
INSTANTIATE_TEST_SUITE_P(Cases, ImageVariants,
                         ::testing::Values(VariantCase{1, true, true, 10}, VariantCase{1.49, true, true, 10},
                                           VariantCase{1.5, true, true, 20}, VariantCase{2.9, true, true, 20},
                                           VariantCase{3, true, true, 40}, VariantCase{3, true, false, 20},
                                           VariantCase{3, false, false, 10}, VariantCase{2, false, true, 10}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(ImageSheet, FramesInPixelsOrInContentUnits) {
  TempDir dir;
  auto file = quadrants(dir);
  auto sheet = ImageSheet::load(file, {{0, 0, 10, 10}, {10, 10, 10, 10}});
  // Frame numbers count from 1, so 2 is the rect that starts at 10,10 and 3 is already past the
  // end.
  Image second(sheet, 2);
  EXPECT_EQ(second.width(), 10);
  EXPECT_EQ(second.source().x, 10);
  EXPECT_EQ(second.source().y, 10);
  Image outside(sheet, 3);
  EXPECT_EQ(outside.width(), 0);

  // A sheet measured in a content size of half the pixels: frames map to twice the pixels.
  auto half = ImageSheet::load(file, {{5, 0, 5, 5}}, 10, 10);
  Image f(half, 1);
  // The picture is 20 pixels wide but declared as 10 units, a factor of 2: the frame {5, 0, 5, 5}
  // keeps its width of 5 and reads pixels from x 10, 10 wide.
  EXPECT_EQ(f.width(), 5);
  EXPECT_EQ(f.source().x, 10);
  EXPECT_EQ(f.source().w, 10);

  auto grid = ImageSheet::grid(file, 10, 10);
  EXPECT_EQ(grid->frameCount(), 4);
  // Grid cells are numbered row by row from 1, two to a row here, so frame 3 opens the second row.
  EXPECT_EQ(grid->pixelRect(3).y, 10);
}

struct MaskCase {
  const char* what;
  std::uint32_t maskOn, maskOff;  // colours of the mask's left and right halves
  MaskMode mode;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.what; }

class ComposeMasked : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ComposeMasked, MultipliesThePictureRegionByTheMask) {
  const MaskCase& c = GetParam();
  TempDir dir;
  auto picture = Bitmap::load(quadrants(dir));
  // The mask is smaller than the output: it is scaled to it.
  auto mask = Bitmap::load(dir.png("mask.png", 5, 5, {{0, 0, 2, 5, c.maskOn}, {2, 0, 3, 5, c.maskOff}}));
  ASSERT_TRUE(picture && mask);
  PixelRect region{10, 0, 10, 20};  // the green-over-yellow right half
  // The 10 by 20 region doubles to 20 by 40, so output row 5 falls in the green half and row 35 in
  // the yellow. The mask's edge after 2 of 5 columns lands at x 8; sampling at 2 and 17 stays
  // clear of any blending around it.
  auto out = composeMasked(*picture, &region, *mask, 20, 40, c.mode);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->width(), 20);
  ASSERT_EQ(out->height(), 40);
  SCOPED_TRACE(c.what);
  EXPECT_TRUE(colorNear(*out, 2, 5, kGreen));                  // covered, top
  EXPECT_TRUE(colorNear(*out, 2, 35, kYellow));                // covered, bottom
  EXPECT_EQ(out->pixel(17, 5) >> 24, 0u);                      // uncovered
  EXPECT_EQ(out->pixel(17, 5) & 0xffffff, kGreen & 0xffffff);  // colour kept under alpha 0
}

// In the coloured alpha mask both halves are black, so Auto passes only by reading alpha; in the
// luminance mask both are opaque, so it must read brightness. The forced alpha case has black as
// covered and clear white as uncovered, which reading brightness would turn round.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeMasked,
                         ::testing::Values(MaskCase{"alpha mask", 0xffffffff, 0x00ffffff, MaskMode::Auto},
                                           MaskCase{"coloured alpha mask", 0xff000000, 0x00000000, MaskMode::Auto},
                                           MaskCase{"luminance mask", 0xffffffff, 0xff000000, MaskMode::Auto},
                                           MaskCase{"forced luminance", 0xffffffff, 0xff000000, MaskMode::Luminance},
                                           MaskCase{"forced alpha", 0xff000000, 0x00ffffff, MaskMode::Alpha}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(ComposeMasked, GreyMaskGivesPartialCoverageAndBadInputsGiveNothing) {
  TempDir dir;
  auto picture = Bitmap::load(quadrants(dir));
  auto grey = Bitmap::load(dir.png("grey.png", 20, 20, {{0, 0, 20, 20, 0xff808080}}));
  auto out = composeMasked(*picture, nullptr, *grey, 20, 20);
  ASSERT_TRUE(out);
  // Opaque grey 0x80 is 128 of 255 in brightness, and the picture is opaque, so about 128 is left
  // as alpha.
  EXPECT_NEAR(static_cast<int>(out->pixel(3, 3) >> 24), 128, 2);
  EXPECT_FALSE(composeMasked(*picture, nullptr, *grey, 0, 20));
  Bitmap empty(nullptr);
  EXPECT_FALSE(composeMasked(*picture, nullptr, empty, 20, 20));
}

TEST(MaskedImage, IsComposedAtItsPixelScale) {
  TempDir dir;
  auto picture = Bitmap::load(quadrants(dir));
  auto mask = Bitmap::load(dir.png("m.png", 10, 10, {{0, 0, 10, 10, 0xffffffff}}));
  PixelRect region{0, 0, 10, 10};
  MaskedImage piece(*picture, &region, *mask, 50, 40, 2);
  EXPECT_EQ(piece.width(), 50);
  EXPECT_EQ(piece.height(), 40);
  ASSERT_TRUE(piece.bitmap());
  // The size stays 50 by 40 in content units, while the bitmap is composed at scale 2, giving 100
  // by 80 pixels.
  EXPECT_EQ(piece.bitmap()->width(), 100);
  EXPECT_EQ(piece.bitmap()->height(), 80);
  EXPECT_TRUE(colorNear(*piece.bitmap(), 50, 40, kRed));
}

TEST(Sprite, FramesFollowTheFrameClock) {
  TempDir dir;
  auto sheet = ImageSheet::grid(quadrants(dir), 10, 10);
  SpriteSequence twice;
  twice.name = "twice";
  twice.start = 1;
  twice.count = 4;
  // The time covers one whole pass: 400 ms over 4 frames is 100 ms each, and two loops end at 800
  // ms.
  twice.time = 400;
  twice.loopCount = 2;
  SpriteSequence picked;
  picked.name = "picked";
  // An explicit list of sheet frames, shown in this order for 50 ms each.
  picked.frames = {4, 2};
  picked.time = 100;
  Sprite s(sheet, {twice, picked});
  std::vector<std::string> phases;
  s.onSprite = [&](const std::string& ph) { phases.push_back(ph); };

  struct Step {
    double now;
    int frame;
    bool playing;
  };
  s.play();
  // The first update after play() sets the start, so 1000 counts as 0 ms. Then 1350 is 350 ms in,
  // on frame 4, and 1400 starts the second pass. At 1800 both passes are over and the last frame
  // stays.
  for (Step st : {Step{1000, 1, true}, Step{1099, 1, true}, Step{1100, 2, true}, Step{1350, 4, true},
                  Step{1400, 1, true}, Step{1799, 4, true}, Step{1800, 4, false}, Step{5000, 4, false}}) {
    s.update(st.now);
    EXPECT_EQ(s.frame(), st.frame) << "at " << st.now;
    EXPECT_EQ(s.isPlaying(), st.playing) << "at " << st.now;
  }
  EXPECT_EQ(phases.front(), "began");
  // The update at 5000 must not report the end again, and two passes have a single boundary
  // between them, hence one "loop".
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "ended"), 1);
  EXPECT_EQ(phases.back(), "ended");
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "loop"), 1);

  // Pausing keeps the place in the sequence.
  s.setSequence("picked");
  // Choosing a sequence shows its first frame at once, before play().
  EXPECT_EQ(s.sheetFrame(), 4);
  s.play();
  s.update(0);
  s.update(60);
  s.pause();
  s.update(500);
  EXPECT_EQ(s.sheetFrame(), 2);
  s.play();
  // The first update after resuming ties the new clock to the saved 60 ms, so the time spent
  // paused is not counted.
  s.update(1000);
  s.update(1045);  // 60 + 45 ms in: the second pass has begun
  EXPECT_EQ(s.sheetFrame(), 4);
  // A clock from before the start (a snapshot drawn at time 0) leaves it as it is:
  // no frame change and no second "loop" for the same pass.
  std::size_t seen = phases.size();
  s.update(0);
  s.update(1050);
  EXPECT_EQ(s.sheetFrame(), 4);
  EXPECT_EQ(phases.size(), seen);
  s.update(1095);  // 155 ms in: the second frame of the second pass
  EXPECT_EQ(s.sheetFrame(), 2);
  EXPECT_EQ(phases.back(), "next");
}

}  // namespace
}  // namespace engine
