// Checks the generated piece assets: the geometry table of every piece count, and
// the masks, piece outlines and cut lines made from the same cut.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/puzzle/sheet_info.hpp"

namespace {

namespace fs = std::filesystem;
using game::PieceFrame;
using game::SheetInfo;

// Size of the picture in pixels. Each frame's source box is placed in it, and the cut line image
// has exactly this size.
constexpr int kW = 768, kH = 512;

// What one piece count must look like. Both parameterised suites take these rows, so a new row
// adds a run of every test in them and needs its table and images in the resources.
struct CountSpec {
  int count, cols, rows;
  // True when the frames are stored sorted as text: "1", "10", "11", "12", "2" and so on. The
  // counts below ten read the same in either order, and 72 is stored by number.
  bool textOrder;
  // Not just limits: SizesSpanTheirRanges wants some piece to reach each of the four values
  // exactly.
  int minWidth, maxWidth, minHeight, maxHeight;
  int rangedFrames;  // the ranges hold for pieces 1..this
  int sheetWidth, sheetHeight;
};

// Built at the first call, so the list is ready whenever the test registration asks for it,
// regardless of the order in which static objects are initialised.
const std::vector<CountSpec>& counts() {
  static const std::vector<CountSpec> v = {
      {6, 3, 2, false, 264, 336, 258, 336, 6, 1860, 340},  {9, 3, 3, false, 240, 394, 168, 314, 9, 1422, 498},
      {12, 4, 3, true, 176, 318, 164, 296, 12, 1428, 512}, {16, 4, 4, true, 188, 328, 116, 220, 16, 1994, 350},
      {30, 6, 5, true, 114, 226, 96, 186, 30, 1996, 352},  {56, 8, 7, true, 82, 170, 68, 134, 56, 1961, 366},
      {72, 9, 8, false, 78, 152, 64, 118, 18, 508, 1530},
  };
  return v;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CountSpec. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const CountSpec& c, std::ostream* os) { *os << c.count << " pieces"; }

engine::BaseDirs resourceDirs() {
  engine::BaseDirs d;
  d.resource = GLINTWOOD_RESOURCE_DIR;
  return d;
}

// Reports a failed load and returns an empty table. ADD_FAILURE is used since the ASSERT macros
// return without a value and so do not compile in a function that returns one.
SheetInfo loadTable(int n) {
  std::string error;
  auto info = SheetInfo::load(resourceDirs(), n, &error);
  if (!info) ADD_FAILURE() << error;
  return info.value_or(SheetInfo{});
}

// An image as RGBA bytes.
struct Rgba {
  int width = 0, height = 0;
  std::vector<std::array<unsigned char, 4>> px;
  // Pixels are stored row by row without padding: in an image 10 wide, (5, 2) is index 2 * 10 + 5
  // = 25. The index is not checked, so callers stay within width and height.
  const std::array<unsigned char, 4>& at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// A file that cannot be read is reported and gives a 0 by 0 image, which then fails the size
// checks of the tests that make them.
Rgba readPng(const std::string& relative) {
  Rgba out;
  fs::path file = fs::path(GLINTWOOD_RESOURCE_DIR) / relative;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(file.string().c_str()), SDL_FreeSurface);
  if (!raw) {
    ADD_FAILURE() << "cannot read " << file << ": " << IMG_GetError();
    return out;
  }
  // Converts whatever format the file was decoded to. RGBA32 means the bytes R, G, B, A in memory
  // on any byte order, which is what makes index 3 the alpha.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                         SDL_FreeSurface);
  out.width = s->w;
  out.height = s->h;
  out.px.resize(static_cast<std::size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    // Rows are found by pitch, not by 4 * w, because SDL may pad a row. The copy in out has no
    // such padding.
    const auto* row = static_cast<const unsigned char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      std::copy(row + 4 * x, row + 4 * x + 4, out.px[static_cast<std::size_t>(y) * s->w + x].begin());
  }
  return out;
}

// Gives test names such as "N12". GoogleTest requires these to be unique and made of letters,
// digits and underscores, so no count may appear twice in counts().
std::string nameOf(const testing::TestParamInfo<CountSpec>& info) { return "N" + std::to_string(info.param.count); }

// ---------------------------------------------------------------- the tables

class PieceTable : public testing::TestWithParam<CountSpec> {};

TEST_P(PieceTable, HoldsEveryPieceOfTheGridInItsStoredOrder) {
  const CountSpec& c = GetParam();
  SheetInfo t = loadTable(c.count);
  ASSERT_EQ(static_cast<int>(t.getSheet().frames.size()), c.count);
  // Checks the expectation row itself, so a mistyped grid fails here and not in a puzzling way
  // further down.
  ASSERT_EQ(c.cols * c.rows, c.count);
  std::vector<std::string> names;
  for (int i = 1; i <= c.count; ++i) names.push_back(std::to_string(i));
  // With 12 pieces the order becomes 1, 10, 11, 12, 2, 3 and so on, which puts piece 2 at position
  // 5.
  if (c.textOrder) std::sort(names.begin(), names.end());
  // Positions count from 1, while the vector of names counts from 0.
  for (int pos = 1; pos <= c.count; ++pos) EXPECT_EQ(t.getFrameIndex(names[pos - 1]), pos) << "name " << names[pos - 1];
  EXPECT_FALSE(t.getFrameIndex(std::to_string(c.count + 1)));
  EXPECT_EQ(t.getSheet().sheetContentWidth, c.sheetWidth);
  EXPECT_EQ(t.getSheet().sheetContentHeight, c.sheetHeight);
}

TEST_P(PieceTable, BoxesTouchThePictureBorderExactlyOnEdgePieces) {
  const CountSpec& c = GetParam();
  SheetInfo t = loadTable(c.count);
  for (int i = 1; i <= c.count; ++i) {
    const PieceFrame* f = t.frameOf(i);
    ASSERT_NE(f, nullptr);
    // Pieces are numbered row by row from the top left. With 4 columns, piece 10 gives 9 % 4 + 1 =
    // column 2 and 9 / 4 + 1 = row 3.
    int col = (i - 1) % c.cols + 1, row = (i - 1) / c.cols + 1;
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(f->sourceWidth, kW);
    EXPECT_EQ(f->sourceHeight, kH);
    EXPECT_LE(f->sourceX + f->width, kW);
    EXPECT_LE(f->sourceY + f->height, kH);
    // Comparing two truth values tests both directions: a piece in the first column must start at
    // 0, and a piece in any other column must not.
    EXPECT_EQ(f->sourceX == 0, col == 1);
    EXPECT_EQ(f->sourceX + f->width == kW, col == c.cols);
    EXPECT_EQ(f->sourceY == 0, row == 1);
    EXPECT_EQ(f->sourceY + f->height == kH, row == c.rows);
  }
}

TEST_P(PieceTable, SizesSpanTheirRanges) {
  const CountSpec& c = GetParam();
  SheetInfo t = loadTable(c.count);
  // Each minimum starts at the largest possible size and each maximum at 0, so the first frame
  // replaces them all.
  int minW = kW, maxW = 0, minH = kH, maxH = 0;
  // For 72 pieces the ranges cover pieces 1 to 18, the first two rows of nine; for the other
  // counts they cover the whole table.
  for (int i = 1; i <= c.rangedFrames; ++i) {
    const PieceFrame* f = t.frameOf(i);
    ASSERT_NE(f, nullptr);
    minW = std::min(minW, f->width), maxW = std::max(maxW, f->width);
    minH = std::min(minH, f->height), maxH = std::max(maxH, f->height);
  }
  EXPECT_EQ(minW, c.minWidth);
  EXPECT_EQ(maxW, c.maxWidth);
  EXPECT_EQ(minH, c.minHeight);
  EXPECT_EQ(maxH, c.maxHeight);
}

// Boxes overlap because a piece's outline reaches past its grid cell. With 6 pieces, piece 1 spans
// x from 0 to 332 and piece 2 starts at 245, so they share 87 columns.
TEST_P(PieceTable, NeighbouringBoxesOverlap) {
  const CountSpec& c = GetParam();
  SheetInfo t = loadTable(c.count);
  // The strict comparisons mean that boxes which merely touch along an edge do not count as
  // overlapping.
  auto overlap = [](const PieceFrame& a, const PieceFrame& b) {
    return a.sourceX < b.sourceX + b.width && b.sourceX < a.sourceX + a.width && a.sourceY < b.sourceY + b.height &&
           b.sourceY < a.sourceY + a.height;
  };
  for (int i = 1; i <= c.count; ++i) {
    int col = (i - 1) % c.cols + 1, row = (i - 1) / c.cols + 1;
    if (col < c.cols) {
      EXPECT_TRUE(overlap(*t.frameOf(i), *t.frameOf(i + 1))) << i << " and " << i + 1;
    }
    // The piece below is one full row further on. Looking only right and down visits each pair of
    // neighbours once.
    if (row < c.rows) {
      EXPECT_TRUE(overlap(*t.frameOf(i), *t.frameOf(i + c.cols))) << i << " and " << i + c.cols;
    }
  }
}

// Unlike their places in the picture, the places in the texture must not overlap, or one piece
// would show parts of another.
TEST_P(PieceTable, FramesLieApartInThePackedTexture) {
  const CountSpec& c = GetParam();
  SheetInfo t = loadTable(c.count);
  const auto& frames = t.getSheet().frames;
  for (std::size_t a = 0; a < frames.size(); ++a) {
    const PieceFrame& f = frames[a];
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    EXPECT_LE(f.x + f.width, c.sheetWidth);
    EXPECT_LE(f.y + f.height, c.sheetHeight);
    for (std::size_t b = a + 1; b < frames.size(); ++b) {
      const PieceFrame& g = frames[b];
      // One separating side is enough, and touching is allowed. With 6 pieces, piece 4 ends at x =
      // 2 + 264 = 266 and piece 6 begins at 268, so they are apart.
      bool apart = f.x + f.width <= g.x || g.x + g.width <= f.x || f.y + f.height <= g.y || g.y + g.height <= f.y;
      EXPECT_TRUE(apart) << "stored frames " << a + 1 << " and " << b + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PieceTable, testing::ValuesIn(counts()), nameOf);

// Rows the tables must give exactly: piece, sourceX, sourceY, width, height, stored
// position, and the texture place where it is fixed (-1 where it is not).
struct Row {
  int count, piece, sourceX, sourceY, width, height, position, x, y;
};

TEST(PieceTableRows, GivenRowsComeOutExactly) {
  const std::vector<Row> rows = {
      {6, 1, 0, 0, 332, 258, 1, 1526, 2},      {6, 2, 245, 0, 268, 326, 2, 582, 2},
      {6, 3, 434, 0, 334, 264, 3, 852, 2},     {6, 4, 0, 176, 264, 336, 4, 2, 2},
      {6, 5, 181, 252, 336, 260, 5, 1188, 2},  {6, 6, 456, 178, 312, 334, 6, 268, 2},
      {9, 1, 0, 0, 332, 172, 1, 352, 2},       {9, 2, 242, 0, 290, 236, 2, 594, 180},
      {9, 3, 448, 0, 320, 178, 3, 1082, 2},    {9, 4, 0, 105, 268, 314, 4, 1152, 182},
      {9, 5, 193, 169, 394, 176, 5, 686, 2},   {9, 6, 504, 120, 264, 284, 6, 886, 182},
      {9, 7, 0, 344, 348, 168, 7, 2, 2},       {9, 8, 266, 280, 240, 232, 8, 352, 176},
      {9, 9, 420, 336, 348, 176, 9, 2, 172},   {12, 1, 0, 0, 250, 178, 1, -1, -1},
      {12, 4, 564, 0, 204, 240, 7, -1, -1},    {12, 12, 592, 280, 176, 232, 4, -1, -1},
      {16, 1, 0, 0, 250, 116, 1, -1, -1},      {16, 4, 526, 0, 242, 168, 11, -1, -1},
      {16, 16, 502, 370, 266, 142, 8, -1, -1}, {30, 1, 0, 0, 132, 100, 1, -1, -1},
      {30, 6, 612, 0, 156, 100, 27, -1, -1},   {30, 30, 614, 402, 154, 110, 24, -1, -1},
      {56, 1, 0, 0, 100, 102, 1, -1, -1},      {56, 8, 646, 0, 122, 72, 55, -1, -1},
      {56, 56, 656, 436, 112, 76, 52, -1, -1}, {72, 1, 0, 0, 82, 94, 1, -1, -1},
      {72, 9, 688, 0, 80, 86, 9, -1, -1},      {72, 10, 0, 66, 104, 68, 10, -1, -1},
      {72, 18, 670, 60, 98, 74, 18, -1, -1},
  };
  // Holds each table once it is loaded, so the rows of one count share a single load.
  std::map<int, SheetInfo> tables;
  for (const Row& r : rows) {
    if (!tables.count(r.count)) tables.emplace(r.count, loadTable(r.count));
    const SheetInfo& t = tables.at(r.count);
    SCOPED_TRACE(std::to_string(r.count) + " pieces, piece " + std::to_string(r.piece));
    // Has to stop the test on a mismatch, since the position is used as an index next and would
    // pick another piece's frame.
    ASSERT_EQ(t.getFrameIndex(std::to_string(r.piece)), r.position);
    const PieceFrame& f = t.getSheet().frames[r.position - 1];
    EXPECT_EQ(f.sourceX, r.sourceX);
    EXPECT_EQ(f.sourceY, r.sourceY);
    EXPECT_EQ(f.width, r.width);
    EXPECT_EQ(f.height, r.height);
    // The texture place is given for 6 and 9 pieces; the other counts carry -1 and leave the
    // packing free.
    if (r.x >= 0) {
      EXPECT_EQ(f.x, r.x);
      EXPECT_EQ(f.y, r.y);
    }
  }
}

TEST(PieceTableRows, TwelvePiecesAreStoredInTextOrder) {
  SheetInfo t = loadTable(12);
  // Piece 2 is the fifth stored frame; the second stored frame is piece 10's.
  ASSERT_EQ(t.getFrameIndex("2"), 5);
  EXPECT_EQ(t.frameOf(2)->sourceX, 187);
  EXPECT_EQ(t.frameOf(2)->sourceY, 0);
  const PieceFrame& second = t.getSheet().frames[1];
  EXPECT_EQ(second.sourceX, 207);
  EXPECT_EQ(second.sourceY, 288);
  // Compares addresses: frameOf must return the stored frame itself, not an equal one elsewhere.
  EXPECT_EQ(t.frameOf(10), &second);
  EXPECT_EQ(t.getFrameIndex("10"), 2);
  EXPECT_EQ(t.getFrameIndex("12"), 4);
  EXPECT_EQ(t.getFrameIndex("9"), 12);
}

TEST(PieceTableRows, FiftySixPiecesAreStoredInTextOrder) {
  SheetInfo t = loadTable(56);
  // Each place follows from counting: "1" and "10" to "19" fill the first 11 positions, so "2" is
  // 12th; "20" to "29" follow it, so "3" is 23rd.
  const std::vector<std::pair<const char*, int>> places = {{"2", 12}, {"3", 23}, {"4", 34},
                                                           {"5", 45}, {"6", 53}, {"9", 56}};
  for (const auto& [name, pos] : places) EXPECT_EQ(t.getFrameIndex(name), pos) << name;
}

// The even grid line below the first row lies at 512 / 8 = 64. Boxes in the second row may start
// up to 30 pixels above it, where a piece reaches into the row over it, and at most 2 below.
TEST(PieceTableRows, SecondRowOfSeventyTwoStartsHigh) {
  SheetInfo t = loadTable(72);
  for (int i = 10; i <= 18; ++i) {
    EXPECT_GE(t.frameOf(i)->sourceY, 34) << i;
    EXPECT_LE(t.frameOf(i)->sourceY, 66) << i;
  }
}

// ------------------------------------------------- masks, outlines, cut lines

struct PieceImages {
  // The table is kept beside the images so that a test can place mask i - 1 in the picture by the
  // frame of piece i.
  SheetInfo table;
  std::vector<Rgba> masks, outlines;  // index 0 is piece 1
  Rgba cutLines;
};

// Each count's images are read once for the whole program.
const PieceImages& images(int n) {
  // Callers keep references into this map while others are added, which works because std::map
  // does not move its elements on insertion.
  static std::map<int, PieceImages> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  // Filled completely before it enters the cache. An image that failed to load is cached as empty
  // as well, so the read error is reported by the first test that asks for this count.
  PieceImages im;
  im.table = loadTable(n);
  for (int i = 1; i <= n; ++i) {
    im.masks.push_back(readPng(SheetInfo::maskPath(n, i)));
    im.outlines.push_back(readPng(SheetInfo::outlinePath(n, i)));
  }
  im.cutLines = readPng(SheetInfo::cutLinesPath(n));
  return cache.emplace(n, std::move(im)).first->second;
}

class PieceImagesTest : public testing::TestWithParam<CountSpec> {};

// Looks at the file system directly, without decoding, so each missing file is reported by its
// piece number.
TEST_P(PieceImagesTest, EveryNamedAssetExists) {
  const int n = GetParam().count;
  const fs::path root = GLINTWOOD_RESOURCE_DIR;
  EXPECT_TRUE(fs::is_regular_file(root / SheetInfo::tablePath(n)));
  EXPECT_TRUE(fs::is_regular_file(root / SheetInfo::cutLinesPath(n)));
  for (int i = 1; i <= n; ++i) {
    EXPECT_TRUE(fs::is_regular_file(root / SheetInfo::maskPath(n, i))) << i;
    EXPECT_TRUE(fs::is_regular_file(root / SheetInfo::outlinePath(n, i))) << i;
  }
}

TEST_P(PieceImagesTest, MasksAreTheirBoxesSizeAndReachEverySide) {
  const int n = GetParam().count;
  const PieceImages& im = images(n);
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const PieceFrame* f = im.table.frameOf(i);
    ASSERT_NE(f, nullptr);
    const Rgba& m = im.masks[i - 1];
    ASSERT_EQ(m.width, f->width);
    ASSERT_EQ(m.height, f->height);
    // The outermost covered column and row on each side lies within 1 pixel of the box.
    auto columnCovered = [&](int x) {
      for (int y = 0; y < m.height; ++y)
        if (m.alpha(x, y) > 0) return true;
      return false;
    };
    auto rowCovered = [&](int y) {
      for (int x = 0; x < m.width; ++x)
        if (m.alpha(x, y) > 0) return true;
      return false;
    };
    EXPECT_TRUE(columnCovered(0) || columnCovered(1));
    EXPECT_TRUE(columnCovered(m.width - 1) || columnCovered(m.width - 2));
    EXPECT_TRUE(rowCovered(0) || rowCovered(1));
    EXPECT_TRUE(rowCovered(m.height - 1) || rowCovered(m.height - 2));
    // Anti-aliased, and the colour channels agree with the alpha.
    bool partial = false, channelsAgree = true;
    // Mask pixels carry the same value in all four channels: a half covered one is, say, (128,
    // 128, 128, 128). One partly covered pixel is enough to show a soft edge.
    for (const auto& p : m.px) {
      partial = partial || (p[3] > 0 && p[3] < 255);
      channelsAgree = channelsAgree && p[0] == p[3] && p[1] == p[3] && p[2] == p[3];
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(channelsAgree);
  }
}

// Placed where their frames say, the masks cover every picture pixel exactly once.
TEST_P(PieceImagesTest, MasksTileThePictureWithoutSeamOrGap) {
  const int n = GetParam().count;
  const PieceImages& im = images(n);
  // Sums are kept as int so that doubly covered pixels show as 510 and do not wrap round in a
  // byte.
  std::vector<int> sum(static_cast<std::size_t>(kW) * kH, 0);
  for (int i = 1; i <= n; ++i) {
    const PieceFrame* f = im.table.frameOf(i);
    const Rgba& m = im.masks[i - 1];
    // A wrong width would make the index below run into neighbouring rows, so the test stops here.
    ASSERT_EQ(m.width, f->width);
    for (int v = 0; v < m.height; ++v)
      for (int u = 0; u < m.width; ++u)
        sum[static_cast<std::size_t>(f->sourceY + v) * kW + f->sourceX + u] += m.alpha(u, v);
  }
  // Two pieces meeting in a pixel must add up exactly, as 155 + 100 = 255. Less is a gap and more
  // is an overlap; the place of the first such pixel is kept for the message.
  int wrong = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (sum[static_cast<std::size_t>(y) * kW + x] != 255 && wrong++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
}

// Which piece covers most of a picture pixel, and how much of it.
struct Owner {
  // Piece 0 with value 0 means that no mask covers the pixel.
  int piece = 0, value = 0, second = 0;  // second: the next largest coverage
};

// Goes through the masks piece by piece and keeps the two largest coverages of each picture pixel,
// row by row in the result.
std::vector<Owner> owners(const PieceImages& im, int n) {
  std::vector<Owner> own(static_cast<std::size_t>(kW) * kH);
  for (int i = 1; i <= n; ++i) {
    const PieceFrame* f = im.table.frameOf(i);
    const Rgba& m = im.masks[i - 1];
    for (int v = 0; v < m.height; ++v)
      for (int u = 0; u < m.width; ++u) {
        int a = m.alpha(u, v);
        Owner& o = own[static_cast<std::size_t>(f->sourceY + v) * kW + f->sourceX + u];
        // The old largest value must move to second before it is overwritten. Coverage 100 by
        // piece 1 and then 155 by piece 2 ends as piece 2, value 155, second 100. On a tie the
        // lower piece number keeps the pixel.
        if (a > o.value) o.second = o.value, o.value = a, o.piece = i;
        else o.second = std::max(o.second, a);
      }
  }
  return own;
}

TEST_P(PieceImagesTest, OutlinesAreASoftStrokeJustInsideTheMask) {
  const int n = GetParam().count;
  const PieceImages& im = images(n);
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const Rgba& m = im.masks[i - 1];
    const Rgba& o = im.outlines[i - 1];
    ASSERT_EQ(o.width, m.width);
    ASSERT_EQ(o.height, m.height);
    int outside = 0, missingOnEdge = 0, deepInside = 0;
    bool faint = false, strong = false;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        int a = o.alpha(x, y), c = m.alpha(x, y);
        // Outside the mask the stroke must be absent, while every partly covered mask pixel must
        // carry some of it.
        if (c == 0 && a > 0) ++outside;
        if (c > 0 && c < 255 && a == 0) ++missingOnEdge;
        // Needs at least one weak and one strong pixel, so a hard line of a single opacity fails.
        faint = faint || (a > 0 && a < 100);
        strong = strong || a >= 150;
        // More than 3 pixels from anything not fully covered: no stroke.
        bool deep = c == 255;
        // All 81 pixels within 4 steps must be fully covered for a pixel to be deep. Leaving the
        // box counts as not covered, so a stroke is allowed along the picture's border: at x = 3
        // the step to -1 already rules deep out.
        for (int dy = -4; deep && dy <= 4; ++dy)
          for (int dx = -4; deep && dx <= 4; ++dx) {
            int xx = x + dx, yy = y + dy;
            deep = xx >= 0 && yy >= 0 && xx < m.width && yy < m.height && m.alpha(xx, yy) == 255;
          }
        if (deep && a > 0) ++deepInside;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(missingOnEdge, 0);
    EXPECT_EQ(deepInside, 0);
    EXPECT_TRUE(faint && strong);
  }
}

TEST_P(PieceImagesTest, CutLinesDrawEveryInnerCutAndNothingElse) {
  const int n = GetParam().count;
  const PieceImages& im = images(n);
  const Rgba& lines = im.cutLines;
  ASSERT_EQ(lines.width, kW);
  ASSERT_EQ(lines.height, kH);
  // The expected cuts are derived from the masks, so this test ties the line image to the same cut
  // as the pieces.
  auto own = owners(im, n);
  int undrawn = 0, stray = 0, drawn = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Pixels between the two rules below are left open: near a cut, or where the second piece
      // covers less than 64 of 255, a line may be drawn or not.
      const Owner& o = own[static_cast<std::size_t>(y) * kW + x];
      int a = lines.alpha(x, y);
      if (a > 0) ++drawn;
      // Two pieces share this pixel substantially: a cut runs through it.
      if (o.second >= 64 && a == 0) ++undrawn;
      // Only one piece for 3 pixels around: no cut here, the picture's border included.
      bool alone = true;
      for (int dy = -3; alone && dy <= 3; ++dy)
        for (int dx = -3; alone && dx <= 3; ++dx) {
          // Clamping repeats the border pixels outwards, so the picture's edge does not look like
          // a cut: at x = 1 the step of -3 reads column 0. The outline test treats its box edge
          // the opposite way.
          int xx = std::clamp(x + dx, 0, kW - 1), yy = std::clamp(y + dy, 0, kH - 1);
          const Owner& q = own[static_cast<std::size_t>(yy) * kW + xx];
          // Full coverage is required too, because a pixel shared by two pieces still has one
          // owner.
          alone = q.piece == o.piece && q.value == 255;
        }
      if (alone && a > 0) ++stray;
    }
  EXPECT_EQ(undrawn, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(drawn, 0);
}

// Uses the same rows and names as the table suite, so a filter on "N12" runs the table and image
// tests of that count together.
INSTANTIATE_TEST_SUITE_P(Counts, PieceImagesTest, testing::ValuesIn(counts()), nameOf);

}  // namespace
