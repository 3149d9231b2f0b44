/*
 * Checks the static helpers of Utils, mostly with tables of inputs and expected results whose
 * failure messages name the input. The tests share no state. Only the file check touches the disk,
 * in a temporary folder that it makes and removes itself.
 */
#include "game/core/utils.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/display/shapes.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

// Digits are cut off, not rounded: 9999 ms gives 9.99. Seconds below ten are padded with a space,
// or with a zero after minutes, and minutes run on past 59.
TEST(GetTimerString, Formats) {
  struct Case {
    double ms;
    bool high;
    const char* text;
  } cases[] = {
      {5030, false, " 5.03"},    {65230, false, "1:05.23"}, {3600000, false, "60:00.00"}, {5007, true, " 5.007"},
      {9999, false, " 9.99"},    {59990, false, "59.99"},   {0, false, " 0.00"},          {60000, false, "1:00.00"},
      {61005, true, "1:01.005"}, {10000, false, "10.00"},   {999, false, " 0.99"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::getTimerString(c.ms, c.high), c.text) << c.ms;
}

// A space becomes a plus, so a real plus has to become %2B. Bytes are escaped one by one: a
// two-byte UTF-8 letter gives two escapes.
TEST(UrlEncode, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a b", "a+b"},
      {"\n", "%0D%0A"},
      {"\\", "%2D"},
      {"1.5", "1.5"},
      {"a_b~c-d", "a%5Fb%7Ec%2Dd"},
      {"C:\\x y\\main.lua:12: boom", "C%3A%2Dx+y%2Dmain.lua%3A12%3A+boom"},
      {"\xc3\xa9", "%C3%A9"},
      {"a&b=c?d/e+f%", "a%26b%3Dc%3Fd%2Fe%2Bf%25"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::urlEncode(std::string_view(c.in)), c.out) << c.in;
  EXPECT_EQ(Utils::urlEncode(std::optional<std::string>{}), std::nullopt);
  EXPECT_EQ(Utils::urlEncode(std::optional<std::string>{"a b"}), std::optional<std::string>{"a+b"});
}

// The results agree with floor((fourth - third) / (first + second)): (480 - 20) / 110 gives 4. For
// -150 / 110 only the sign is checked, so callers must expect counts below zero.
TEST(HowManyEntriesFit, FloorsAndGoesNegativeWhenNothingFits) {
  EXPECT_EQ(Utils::howManyEntriesFit(100, 10, 20, 480), 4);
  EXPECT_EQ(Utils::howManyEntriesFit(100, 10, 20, 130), 1);
  EXPECT_EQ(Utils::howManyEntriesFit(100, 10, 20, 50), 0);
  EXPECT_LT(Utils::howManyEntriesFit(100, 10, 200, 50), 0);
}

TEST(FileExists, OnlyRegularReadableFiles) {
  // The process id keeps test processes that run at once out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("core_fileexists_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sub");
  std::ofstream(dir / "Sub" / "a.png") << "x";
  EXPECT_TRUE(Utils::fileExists("Sub/a.png", dir));
  EXPECT_FALSE(Utils::fileExists("Sub", dir)) << "a folder is not a file";
  EXPECT_FALSE(Utils::fileExists("Sub/missing.png", dir));
  EXPECT_FALSE(Utils::fileExists("", dir));
  // A missing name is a caller's mistake: false, and a line says so.
  Logger logger;
  std::vector<std::string> lines;
  logger.setConsole([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(Utils::fileExists("", dir, &logger));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("fileName is missing"), std::string::npos) << lines[0];
  std::filesystem::remove_all(dir);
}

// In the first row 480 / 100 is 4.8 and 320 / 50 is 6.4; both axes take 6.4, which keeps the
// proportions and overflows the width.
TEST(ScaleDisplayObject, CoversOrStretches) {
  struct Case {
    double w, h, reqW, reqH;
    bool override;
    double sx, sy;
  } cases[] = {
      {100, 50, 480, 320, false, 6.4, 6.4},   // the taller ratio wins: covers the area
      {960, 640, 480, 320, false, 0.5, 0.5},  // larger than the area: scaled down, still covering
      {100, 50, 480, 320, true, 4.8, 6.4},    // stretched to exactly the area
      {0, 50, 480, 320, false, 1, 1},         // no size: left as it is
      {100, 50, 0, 320, false, 1, 1},
  };
  for (const auto& c : cases) {
    engine::Rect r(c.w, c.h);
    Utils::scaleDisplayObject(r, c.reqW, c.reqH, c.override);
    EXPECT_DOUBLE_EQ(r.xScale, c.sx) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(r.yScale, c.sy) << c.w << "x" << c.h;
  }
}

TEST(Split, KeepsEmptyPieces) {
  EXPECT_EQ(Utils::split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Utils::split("abc", ","), (std::vector<std::string>{"abc"}));
}

}  // namespace
}  // namespace game
