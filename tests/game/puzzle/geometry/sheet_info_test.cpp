/*
 * Checks how a sheet table turns from JSON text into frames that are looked up by piece, first
 * from strings in memory and then through files. The well-formed cases mostly share one two-piece
 * table stored in reverse order, so a lookup by stored place gives visibly wrong numbers. Broken
 * tables run through one parameterized test that wants a refusal and an error text. The file tests
 * write tables into a temporary folder, load them by piece count, and compare shared pointers to
 * tell a kept table from one parsed anew.
 */
#include "game/puzzle/sheet_info.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using game::SheetInfo;

// Two pieces stored in reverse: piece 1's frame is the second one.
const char* kTwoPieces = R"({
  "sheet": {
    "frames": [
      {"x": 2, "y": 2, "width": 300, "height": 512, "sourceX": 468, "sourceY": 0, "sourceWidth": 768, "sourceHeight": 512},
      {"x": 304, "y": 2, "width": 470, "height": 512, "sourceX": 0, "sourceY": 0, "sourceWidth": 768, "sourceHeight": 512}
    ],
    "sheetContentWidth": 780, "sheetContentHeight": 516
  },
  "frameIndex": {"1": 2, "2": 1}
})";

// Positions in frameIndex count from 1. Piece 1 has position 2, which is frames[1] with sourceX 0
// and width 470; used as a zero-based index, 2 would lie past the end of the two frames.
TEST(SheetInfo, FindsFramesByNameNotByStoredPlace) {
  std::string error;
  auto info = SheetInfo::parse(kTwoPieces, &error);
  ASSERT_TRUE(info) << error;
  const auto& sheet = info->getSheet();
  ASSERT_EQ(sheet.frames.size(), 2u);
  EXPECT_EQ(sheet.sheetContentWidth, 780);
  EXPECT_EQ(sheet.sheetContentHeight, 516);
  EXPECT_EQ(info->getFrameIndex("1"), 2);
  EXPECT_EQ(info->getFrameIndex("2"), 1);
  ASSERT_NE(info->frameOf(1), nullptr);
  EXPECT_EQ(info->frameOf(1)->sourceX, 0);
  EXPECT_EQ(info->frameOf(1)->width, 470);
  EXPECT_EQ(info->frameOf(2)->sourceX, 468);
  EXPECT_EQ(info->frameOf(2)->x, 2);
  EXPECT_EQ(info->frameOf(2)->sourceHeight, 512);
}

TEST(SheetInfo, NamesOutsideTheTableFindNothing) {
  auto info = SheetInfo::parse(kTwoPieces);
  ASSERT_TRUE(info);
  // Names are matched as exact text. A lenient number parser would take "01", " 1" and "1.0" for
  // piece 1, while "0" and "3" are the nearest numbers outside a table of two.
  for (const char* name : {"0", "3", "", "01", " 1", "1.0", "-1", "one"})
    EXPECT_FALSE(info->getFrameIndex(name)) << '"' << name << '"';
  EXPECT_EQ(info->frameOf(0), nullptr);
  EXPECT_EQ(info->frameOf(3), nullptr);
}

TEST(SheetInfo, FieldsTheBoardDoesNotReadMayBeMissingOrOdd) {
  // A whole number written as 768.0 counts as an integer. The text in x, the null sourceWidth, the
  // absent y and the absent content size all read as 0 instead of failing the table.
  auto info = SheetInfo::parse(R"({"sheet": {"frames": [
      {"x": "left", "width": 768.0, "height": 512, "sourceX": 0, "sourceY": 0, "sourceWidth": null}]},
      "frameIndex": {"1": 1}})");
  ASSERT_TRUE(info);
  const auto* f = info->frameOf(1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 768);
  EXPECT_EQ(f->x, 0);
  EXPECT_EQ(f->y, 0);
  EXPECT_EQ(f->sourceWidth, 0);
  EXPECT_EQ(info->getSheet().sheetContentWidth, 0);
}

// The description also becomes the test's name, so it must stay unique once its spaces are
// replaced.
struct BadTable {
  const char* what;
  const char* text;
};

class SheetInfoRejects : public testing::TestWithParam<BadTable> {};

TEST_P(SheetInfoRejects, MalformedTable) {
  std::string error;
  EXPECT_FALSE(SheetInfo::parse(GetParam().text, &error));
  EXPECT_FALSE(error.empty());
}

// A macro and not a constant, because the neighbouring string literals are joined with it at
// compile time. It holds just the four fields a frame must have, so the cases using it fail over
// frameIndex and not over the frame.
#define FRAME R"({"width": 10, "height": 10, "sourceX": 0, "sourceY": 0})"
// Each table breaks one rule. The frameIndex cases together ask for a one-to-one match between
// pieces 1 to n and positions 1 to n: with two frames, position 3 is out of range, and {"1": 2,
// "2": 2} is refused although both positions exist, since frame 1 would belong to no piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetInfoRejects,
    testing::Values(
        BadTable{"not json", "{\"sheet\": "}, BadTable{"not an object", "[1, 2]"},
        BadTable{"no sheet", R"({"frameIndex": {"1": 1}})"},
        BadTable{"frames not a list", R"({"sheet": {"frames": {}}, "frameIndex": {}})"},
        BadTable{"no frames", R"({"sheet": {"frames": []}, "frameIndex": {}})"},
        BadTable{"frame not an object", R"({"sheet": {"frames": [7]}, "frameIndex": {"1": 1}})"},
        BadTable{"width missing",
                 R"({"sheet": {"frames": [{"height": 1, "sourceX": 0, "sourceY": 0}]}, "frameIndex": {"1": 1}})"},
        BadTable{
            "width as text",
            R"({"sheet": {"frames": [{"width": "10", "height": 1, "sourceX": 0, "sourceY": 0}]}, "frameIndex": {"1": 1}})"},
        BadTable{
            "width fractional",
            R"({"sheet": {"frames": [{"width": 10.5, "height": 1, "sourceX": 0, "sourceY": 0}]}, "frameIndex": {"1": 1}})"},
        BadTable{
            "height zero",
            R"({"sheet": {"frames": [{"width": 10, "height": 0, "sourceX": 0, "sourceY": 0}]}, "frameIndex": {"1": 1}})"},
        BadTable{
            "sourceX negative",
            R"({"sheet": {"frames": [{"width": 10, "height": 1, "sourceX": -2, "sourceY": 0}]}, "frameIndex": {"1": 1}})"},
        BadTable{
            "sourceY huge",
            R"({"sheet": {"frames": [{"width": 10, "height": 1, "sourceX": 0, "sourceY": 1e20}]}, "frameIndex": {"1": 1}})"},
        BadTable{"no frameIndex", R"({"sheet": {"frames": [)" FRAME R"(]}})"},
        BadTable{"frameIndex not an object", R"({"sheet": {"frames": [)" FRAME R"(]}, "frameIndex": [1]})"},
        BadTable{"a piece without a frame",
                 R"({"sheet": {"frames": [)" FRAME "," FRAME R"(]}, "frameIndex": {"1": 1}})"},
        BadTable{"a name beyond the count",
                 R"({"sheet": {"frames": [)" FRAME "," FRAME R"(]}, "frameIndex": {"1": 1, "3": 2}})"},
        BadTable{"position out of range",
                 R"({"sheet": {"frames": [)" FRAME "," FRAME R"(]}, "frameIndex": {"1": 1, "2": 3}})"},
        BadTable{"position zero", R"({"sheet": {"frames": [)" FRAME R"(]}, "frameIndex": {"1": 0}})"},
        BadTable{"two pieces on one frame",
                 R"({"sheet": {"frames": [)" FRAME "," FRAME R"(]}, "frameIndex": {"1": 2, "2": 2}})"},
        BadTable{"position as text", R"({"sheet": {"frames": [)" FRAME R"(]}, "frameIndex": {"1": "1"}})"}),
    [](const testing::TestParamInfo<BadTable>& p) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "width as text" becomes
      // "width_as_text". The cast is needed because isalnum is undefined for negative char values.
      for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });
#undef FRAME

class SheetInfoFiles : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("sheet_info_test_" + std::to_string(::getpid()));
    // All tests of one process use the same folder name, so each starts by clearing whatever is
    // there.
    fs::remove_all(root_);
    dirs_.resource = root_;
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the caller loads it.
    std::ofstream(file) << text;
  }
  fs::path root_;
  engine::BaseDirs dirs_;
};

TEST_F(SheetInfoFiles, LoadsTheTableOfACountFromTheResourceDirectory) {
  write("Resource/Images/Pieces/2/2_sheet.json", kTwoPieces);
  std::string error;
  auto info = SheetInfo::load(dirs_, 2, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->getFrameIndex("1"), 2);
}

TEST_F(SheetInfoFiles, MissingOrBrokenFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_FALSE(SheetInfo::load(dirs_, 6, &error));
  // A file that is absent and one that is cut short must both be named in the error.
  EXPECT_NE(error.find("6_sheet.json"), std::string::npos) << error;
  write("Resource/Images/Pieces/6/6_sheet.json", "{\"sheet\": {\"frames\": [");
  error.clear();
  EXPECT_FALSE(SheetInfo::load(dirs_, 6, &error));
  EXPECT_NE(error.find("6_sheet.json"), std::string::npos) << error;
}

TEST_F(SheetInfoFiles, AKeptTableIsParsedAgainOnlyWhenItsFileChanges) {
  const std::string file = "Resource/Images/Pieces/2/2_sheet.json";
  write(file, kTwoPieces);
  std::string error;
  const auto first = SheetInfo::loadKept(dirs_, 2, &error);
  ASSERT_TRUE(first) << error;
  // This compares pointers, not contents: equal means the very same table object was handed out
  // again.
  EXPECT_EQ(SheetInfo::loadKept(dirs_, 2), first) << "the next board of the count parsed its table again";

  // The same pieces stored the other way round, written with a later time.
  std::string swapped = kTwoPieces;
  // 16 is the length of the replaced text, and the new text is just as long. The file therefore
  // keeps its size, and a check of size alone would miss the change.
  swapped.replace(swapped.find(R"({"1": 2, "2": 1})"), 16, R"({"1": 1, "2": 2})");
  write(file, swapped);
  // Two writes in quick succession can get the same time on a coarse file clock, so the time is
  // moved on by hand.
  fs::last_write_time(root_ / file, fs::last_write_time(root_ / file) + std::chrono::seconds(2));
  const auto changed = SheetInfo::loadKept(dirs_, 2, &error);
  ASSERT_TRUE(changed) << error;
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->getFrameIndex("1"), 1) << "a changed table was not read again";
  EXPECT_EQ(first->getFrameIndex("1"), 2) << "a table handed out changed under its holder";

  // A broken table is an error, and nothing of it is kept.
  write(file, "{\"sheet\": ");
  // The write has set the time back to the present. Adding two seconds again could hit the time of
  // the previous table, so this adds four.
  fs::last_write_time(root_ / file, fs::last_write_time(root_ / file) + std::chrono::seconds(4));
  error.clear();
  // The good table loaded before must not be handed out in place of the broken one.
  EXPECT_FALSE(SheetInfo::loadKept(dirs_, 2, &error));
  EXPECT_NE(error.find("2_sheet.json"), std::string::npos) << error;
}

TEST_F(SheetInfoFiles, TheKeptTablesAreBounded) {
  // Two tables more than the limit are loaded, so the earliest must go. With a limit of 8, for
  // example, the counts would run from 101 to 110.
  const int counts = static_cast<int>(SheetInfo::kKeptTables) + 2;
  std::vector<std::shared_ptr<const SheetInfo>> first;
  for (int n = 101; n < 101 + counts; ++n) {
    const std::string dir = std::to_string(n);
    // The two-piece table loads under any of these counts: the count picks the file and is not
    // compared with the number of frames.
    write("Resource/Images/Pieces/" + dir + "/" + dir + "_sheet.json", kTwoPieces);
    first.push_back(SheetInfo::loadKept(dirs_, n));
    ASSERT_TRUE(first.back());
  }
  // The most recent ones are still kept; the first ones asked for were let go.
  EXPECT_EQ(SheetInfo::loadKept(dirs_, 100 + counts), first.back());
  // The vector still holds the old table, so a new one cannot land at its address and different
  // pointers do prove a second parse. This comes after the check of the newest table because
  // loading 101 again may push another one out.
  EXPECT_NE(SheetInfo::loadKept(dirs_, 101), first.front());
}

TEST(SheetInfoPaths, AssetsOfAPiece) {
  EXPECT_EQ(SheetInfo::tablePath(30), "Resource/Images/Pieces/30/30_sheet.json");
  EXPECT_EQ(SheetInfo::maskPath(6, 1), "Resource/Images/Masks/6/1.png");
  // Piece outlines and the cut lines of a whole count lie in different folders, PieceOutlines and
  // Outlines.
  EXPECT_EQ(SheetInfo::outlinePath(72, 72), "Resource/Images/PieceOutlines/72/72.png");
  EXPECT_EQ(SheetInfo::cutLinesPath(12), "Resource/Images/Outlines/12.png");
}

}  // namespace
