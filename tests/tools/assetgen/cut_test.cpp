/*
 * Tests how a piece layout is turned into a jigsaw cut and what is made from that cut. Every test
 * starts from the same valid four-piece layout and, where needed, bends one aspect of it. The
 * layout then goes through makeCut, followed by renderCut where mask pixels matter and packFrames
 * where the sheet does. Layouts that cannot be met are expected to end in a CutError whose text
 * names the reason.
 */
#include "tools/assetgen/piece_cut.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/assetgen/piece_raster.hpp"
#include "tools/assetgen/sheet_pack.hpp"

namespace {

using namespace assetgen;

// Four pieces, 2 x 2 (cells 384 x 256): piece 1's tab reaches into piece 2 up to
// x = 450 and piece 3's into piece 1 up to y = 200.
PieceLayout fourPieces() {
  // The values are matched to the members of PieceLayout by position, so a member inserted or
  // moved there shifts what they mean here.
  PieceLayout l{4, 2, 2, FrameOrder::Numeric, 1200, 900, {200, 700}, {150, 500}, 4, {}, {}, 42u, 0.25, 0.3, 0.02};
  // Pins number pieces from 1 while cut.boxes counts from 0, so the pin on piece 3 is found in
  // boxes[2]. The first tab reaches 450 - 384 = 66 past the column line, the second 256 - 200 = 56
  // above the row line.
  l.pins = {{1, Side::Right, 450}, {3, Side::Top, 200}};
  return l;
}

TEST(Cut, FixedSidesAndTheBorderComeOutExactly) {
  PieceLayout l = fourPieces();
  Cut cut = makeCut(l);
  ASSERT_EQ(cut.boxes.size(), 4u);
  EXPECT_EQ(cut.boxes[0].right, 450);
  EXPECT_EQ(cut.boxes[2].top, 200);
  EXPECT_EQ(cut.boxes[0].left, 0);
  EXPECT_EQ(cut.boxes[0].top, 0);
  EXPECT_EQ(cut.boxes[3].right, kPictureWidth);
  EXPECT_EQ(cut.boxes[3].bottom, kPictureHeight);
  // Inner sides stay off the border.
  EXPECT_GT(cut.boxes[1].left, 0);
  EXPECT_LT(cut.boxes[2].right, kPictureWidth);
}

// Coordinates are compared exactly and in order, so the same outline begun at another corner
// counts as different. The size checks come first to keep the indexes into b in range.
bool samePolygons(const Cut& a, const Cut& b) {
  if (a.polygons.size() != b.polygons.size()) return false;
  for (std::size_t i = 0; i < a.polygons.size(); ++i) {
    if (a.polygons[i].size() != b.polygons[i].size()) return false;
    for (std::size_t k = 0; k < a.polygons[i].size(); ++k)
      if (a.polygons[i][k].x != b.polygons[i][k].x || a.polygons[i][k].y != b.polygons[i][k].y) return false;
  }
  return true;
}

TEST(Cut, SameLayoutGivesTheSameCut) {
  PieceLayout l = fourPieces();
  Cut a = makeCut(l), b = makeCut(l);
  EXPECT_TRUE(samePolygons(a, b));
  // The seed is the one value changed, so a different outline can come from nothing else.
  l.seed = 43;
  EXPECT_FALSE(samePolygons(a, makeCut(l)));
}

// Adds each mask into a picture-sized grid at its piece's place. A total of 255 at every pixel
// rules out both gaps and overlaps: where a seam pixel holds 100 in one mask, the neighbour has to
// supply 155.
TEST(Cut, MasksOfASmallCutAddUpEverywhere) {
  PieceLayout l = fourPieces();
  Cut cut = makeCut(l);
  CutImages im = renderCut(cut);
  std::vector<int> sum(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, 0);
  for (int i = 0; i < 4; ++i) {
    const PieceBox& b = cut.boxes[i];
    ASSERT_EQ(im.masks[i].width, b.width());
    ASSERT_EQ(im.masks[i].height, b.height());
    // u and v count from the corner of the box; adding left and top turns them into picture
    // coordinates.
    for (int v = 0; v < b.height(); ++v)
      for (int u = 0; u < b.width(); ++u)
        sum[static_cast<std::size_t>(b.top + v) * kPictureWidth + b.left + u] +=
            im.masks[i].pixels[static_cast<std::size_t>(v) * b.width() + u];
  }
  for (int s : sum) ASSERT_EQ(s, 255);
}

// One refusal case: change spoils a layout that is otherwise valid. The text in what also becomes
// the test's name, so it must be unique and made of letters, digits and underscores.
struct Broken {
  const char* what;
  std::function<void(PieceLayout&)> change;
  const char* message;  // part of the error
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Broken. Without it a failing case would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class CutRefuses : public testing::TestWithParam<Broken> {};

// Both calls stand inside the try because a CutError from either one satisfies the test; FAIL is
// reached when neither throws.
TEST_P(CutRefuses, LayoutItCannotHonour) {
  PieceLayout l = fourPieces();
  GetParam().change(l);
  try {
    Cut cut = makeCut(l);
    packFrames(cut);
    FAIL() << "no error";
  } catch (const CutError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutRefuses,
    testing::Values(Broken{"grid_not_the_count", [](PieceLayout& l) { l.cols = 3; }, "grid"},
                    Broken{"border_side_moved",
                           [](PieceLayout& l) {
                             // Piece 1 has its left side on the picture's border at 0, which a pin
                             // at 3 contradicts.
                             l.pins.push_back({1, Side::Left, 3});
                           },
                           "border"},
                    Broken{"one_side_twice",
                           [](PieceLayout& l) {
                             // The starting layout already pins this side at 450.
                             l.pins.push_back({1, Side::Right, 460});
                           },
                           "two values"},
                    Broken{"missing_piece",
                           [](PieceLayout& l) {
                             // Pieces run from 1 to 4, so 5 names none.
                             l.pins.push_back({5, Side::Top, 0});
                           },
                           "missing"},
                    // Shoulder sides 380 and 420 on the one column line leave its middle corner nowhere.
                    Broken{"corner_squeezed",
                           [](PieceLayout& l) {
                             l.pins = {{1, Side::Right, 380}, {3, Side::Right, 420}};
                           },
                           "no room"},
                    Broken{"outside_the_ranges",
                           [](PieceLayout& l) {
                             // Two pieces of at most 310 span 620 at best, short of the two
                             // 384-wide cells, 768, they have to cover.
                             l.width = {300, 310};
                           },
                           "size ranges"},
                    // Piece 1's head deep into piece 3 and piece 4's deep into piece 3 meet.
                    Broken{"tabs_cross",
                           [](PieceLayout& l) {
                             l.pins = {{1, Side::Bottom, 480}, {4, Side::Left, 40}};
                             // Opening both ranges to the whole picture keeps the size check from
                             // refusing first and hiding the crossing.
                             l.width = {1, kPictureWidth};
                             l.height = {1, kPictureHeight};
                           },
                           "cross"},
                    Broken{"texture_too_small",
                           [](PieceLayout& l) {
                             // Piece 1 alone is 450 wide, from the border to its pin, and the
                             // sheet now offers 300.
                             l.sheetContentWidth = 300;
                             l.sheetContentHeight = 300;
                           },
                           "do not fit"}),
    [](const testing::TestParamInfo<Broken>& p) { return std::string(p.param.what); });

TEST(Cut, TextOrderStoresNamesAsText) {
  PieceLayout l = fourPieces();
  // No cut is made from this layout, so the pins left over from the 2 x 2 grid do not matter.
  l.count = 12, l.cols = 4, l.rows = 3, l.order = FrameOrder::Text;
  // As text, "10", "11" and "12" come before "2" because their first character is smaller.
  EXPECT_EQ(storedOrder(l), (std::vector<int>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
  l.order = FrameOrder::Numeric;
  EXPECT_EQ(storedOrder(l), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
