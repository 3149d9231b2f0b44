// The piece atlas of every count against the per-piece mask and outline files made
// from the same cut: the same fields, and pieces composed from it look exactly as
// pieces composed from the files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/display/alpha_map.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"
#include "game/puzzle/piece_atlas.hpp"
#include "game/puzzle/sheet_info.hpp"

namespace {

namespace fs = std::filesystem;
using game::PieceAtlas;
using game::SheetInfo;

engine::BaseDirs resources() {
  engine::BaseDirs d;
  d.resource = GLINTWOOD_RESOURCE_DIR;
  return d;
}

// The first pixel where two bitmaps differ, or "" when they are the same.
std::string firstDifference(const engine::Bitmap& a, const engine::Bitmap& b) {
  // The sizes must match before the loop, which reads both bitmaps within the bounds of a. It goes
  // row by row, so a difference at 5,0 is reported before one at 0,1.
  if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return "at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

// GetParam() is a piece count; each test below runs once for each count listed in the
// instantiation at the end.
class PieceAtlasTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Only the atlas table decides the skip. A count whose table exists but whose piece files are
    // missing is still run, and fails on the assertions that load those files.
    if (!fs::exists(dirs.pathFor(PieceAtlas::tablePath(GetParam())))) GTEST_SKIP() << "piece assets not built";
  }
  engine::BaseDirs dirs = resources();
};

TEST_P(PieceAtlasTest, HoldsTheFieldsOfThePieceFiles) {
  const int n = GetParam();
  std::string error;
  auto atlas = PieceAtlas::load(dirs, n, &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pieceCount(), n);
  auto files = PieceAtlas::loadPieceFiles(dirs, n, &error);
  ASSERT_TRUE(files) << error;
  EXPECT_EQ(atlas->outlineColour(), files->outlineColour());
  auto table = SheetInfo::load(dirs, n);
  ASSERT_TRUE(table);
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const auto* frame = table->frameOf(i);
    ASSERT_TRUE(frame);
    // Mask and outline go through the same checks. The size checks are ASSERTs because the pixel
    // loop reads the file's field within the atlas field's bounds.
    for (auto [a, f] : {std::pair{atlas->mask(i), files->mask(i)}, std::pair{atlas->outline(i), files->outline(i)}}) {
      ASSERT_TRUE(a);
      ASSERT_EQ(a.width, frame->width);
      ASSERT_EQ(a.height, frame->height);
      ASSERT_EQ(a.width, f.width);
      ASSERT_EQ(a.height, f.height);
      // Differences are counted and judged once, so a shifted field gives one failure and not one
      // for each pixel.
      int differ = 0;
      for (int v = 0; v < a.height; ++v)
        for (int u = 0; u < a.width; ++u) differ += a.at(u, v) != f.at(u, v);
      EXPECT_EQ(differ, 0);
    }
  }
  // Pieces are numbered from 1, so 0 and n + 1 are the nearest numbers outside the range. Both
  // must give an empty field, which tests as false.
  EXPECT_FALSE(atlas->mask(0));
  EXPECT_FALSE(atlas->outline(n + 1));
}

// The cut lines the atlas carries as a field, tinted with their colour, are the
// tinted cut-line picture pixel for pixel.
TEST_P(PieceAtlasTest, CutLinesAreThoseOfTheCutLinePicture) {
  const int n = GetParam();
  std::string error;
  auto atlas = PieceAtlas::load(dirs, n, &error);
  ASSERT_TRUE(atlas) << error;
  const auto lines = atlas->cutLines();
  ASSERT_TRUE(lines);
  auto picture = engine::Bitmap::load(dirs.pathFor(SheetInfo::cutLinesPath(n)));
  ASSERT_TRUE(picture);
  ASSERT_EQ(lines.width, picture->width());
  ASSERT_EQ(lines.height, picture->height());
  int differ = 0, drawn = 0;
  for (int y = 0; y < lines.height; ++y)
    for (int x = 0; x < lines.width; ++x) {
      // The field value becomes the top byte above the colour: 0x80 with colour 0x102030 gives
      // 0x80102030. The colour's own top byte must be zero, since the two are ORed. A field value
      // of 0 still has to match a picture pixel carrying the colour, here 0x00102030. The cast
      // keeps the shift unsigned for values of 128 and more.
      differ += picture->pixel(x, y) != (static_cast<std::uint32_t>(lines.at(x, y)) << 24 | atlas->cutLineColour());
      // Two blank images would also agree, so at least one pixel must be drawn.
      drawn += lines.at(x, y) != 0;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(drawn, 0);
}

// What the pieces were composed from before the atlas: the mask and outline files
// as bitmaps, the picture masked, and a copy with the outline laid over it.
TEST_P(PieceAtlasTest, PiecesLookAsWhenComposedFromTheirFiles) {
  const int n = GetParam();
  auto atlas = PieceAtlas::load(dirs, n);
  auto table = SheetInfo::load(dirs, n);
  auto picture = engine::Bitmap::load(dirs.pathFor("Resource/Levels/1.jpg"));
  if (!picture) GTEST_SKIP() << "pictures not built";
  ASSERT_TRUE(atlas && table);
  for (double scale : {1.0, 2.0 / 3.0, 0.5}) {
    // Counts above 12 are sampled at every fifth piece to keep the run short: for 30 these are 1,
    // 6, 11, 16, 21 and 26.
    for (int i = 1; i <= n; i += (n > 12 ? 5 : 1)) {
      SCOPED_TRACE("piece " + std::to_string(i) + " at scale " + std::to_string(scale));
      const auto* f = table->frameOf(i);
      const engine::PixelRect region{f->sourceX, f->sourceY, f->width, f->height};
      // Sizes go to the nearest whole pixel, halves upwards: a width of 470 gives 313 at two
      // thirds, and a width of 5 gives 3 at one half. The lower bound of 1 keeps the target from
      // being empty.
      const int w = std::max(1, static_cast<int>(std::lround(f->width * scale)));
      const int h = std::max(1, static_cast<int>(std::lround(f->height * scale)));
      auto mask = engine::Bitmap::load(dirs.pathFor(SheetInfo::maskPath(n, i)));
      auto outline = engine::Bitmap::load(dirs.pathFor(SheetInfo::outlinePath(n, i)));
      ASSERT_TRUE(mask && outline);
      auto plain = engine::composeMasked(*picture, &region, *mask, w, h, engine::MaskMode::Alpha);
      ASSERT_TRUE(plain);
      // The plain piece is already w by h, so this only copies it. The outline has to go onto the
      // copy because the plain piece is compared on its own below.
      auto outlined = engine::scaleBitmap(*plain, nullptr, w, h);
      engine::drawOver(*outlined, *outline);

      auto looks =
          engine::composeMaskedPair(*picture, region, atlas->mask(i), atlas->outline(i), atlas->outlineColour(), w, h);
      ASSERT_TRUE(looks.plain && looks.outlined);
      EXPECT_EQ(firstDifference(*looks.plain, *plain), "") << "without the outline";
      EXPECT_EQ(firstDifference(*looks.outlined, *outlined), "") << "with the outline";
    }
  }
}

TEST(PieceAtlas, MissingOrMalformedAtlasIsRefused) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const fs::path root = fs::temp_directory_path() / ("atlas_test_" + std::to_string(::getpid()));
  fs::create_directories(root / "Resource/Images/PieceAtlas");
  engine::BaseDirs d;
  d.resource = root;
  std::string error;
  // Only the empty folder exists so far, so this load has to stop at the unreadable file.
  EXPECT_FALSE(PieceAtlas::load(d, 6, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  auto write = [&](const std::string& text) {
    // Opening with "wb" empties the file, so each case replaces the table of the case before.
    std::FILE* f = std::fopen((root / PieceAtlas::tablePath(6)).c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  // A 4 by 4 grey image: every field must lie inside it.
  auto img = engine::Bitmap::create(4, 4);
  ASSERT_TRUE(img->savePng(root / PieceAtlas::imagePath(6)));
  // The reason is a part of the expected error text. In the third case only piece 1 of 6 is
  // listed. In the last, a mask at 3,3 of size 2 by 2 would reach 5 in an image 4 wide; the other
  // pieces are named there so that the table is not refused for lacking them.
  struct Case {
    const char* what;
    std::string table;
    const char* reason;
  } cases[] = {
      {"not JSON", "{", "malformed"},
      {"no pieces", R"({"width": 4})", "malformed"},
      {"a piece missing", R"({"pieces": {"1": {"mask": [0, 0], "outline": [0, 2], "size": [2, 2]}}})", "missing"},
      {"a field outside",
       R"({"pieces": {"1": {"mask": [3, 3], "outline": [0, 2], "size": [2, 2]}, "2": {}, "3": {}, "4": {}, "5": {}, "6": {}}})",
       "outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.table);
    // Two cases in a row expect the same reason, so a text left over from the first could pass for
    // the second.
    error.clear();
    EXPECT_FALSE(PieceAtlas::load(d, 6, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Counts, PieceAtlasTest, testing::ValuesIn(SheetInfo::pieceCounts()),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Pieces"; });

}  // namespace
