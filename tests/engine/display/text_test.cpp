#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/files/scratch_dir.hpp"

namespace engine {
namespace {

constexpr const char* kQuicksand = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

TEST(Text, IsMeasuredWithoutARenderer) {
  Text one("Puzzle", kSystemFont, 20);
  Text two("Puzzle Puzzle", kSystemFont, 20);
  EXPECT_GT(one.width(), 40);
  EXPECT_GT(two.width(), one.width() * 1.8);
  EXPECT_NEAR(one.height(), 20 * 1.17, 5);  // about the font's line height
  Text big("Puzzle", kSystemFont, 40);
  EXPECT_NEAR(big.width(), one.width() * 2, one.width() * 0.15);

  Text empty("", kSystemFont, 20);
  EXPECT_EQ(empty.width(), 0);
  EXPECT_DOUBLE_EQ(empty.height(), one.height());  // an empty label keeps its line

  Text bold("Puzzle", kSystemFontBold, 20);
  EXPECT_GT(bold.width(), one.width());
  EXPECT_EQ(bold.chosenFont(), fonts::systemFontFile(true));
}

TEST(Text, WrapsToTheWidthAndKeepsTheBox) {
  TextOptions o;
  o.text = "one two three four five six seven eight nine ten";
  o.fontSize = 16;
  o.width = 100;
  o.align = TextAlign::Center;
  Text t(o);
  ASSERT_GE(t.lines().size(), 3u);
  EXPECT_EQ(t.width(), 100);  // the box, not the widest line
  EXPECT_LE(t.textWidth(), 100);
  Text line("one", kSystemFont, 16);
  double lineHeight = line.height();
  EXPECT_GT(t.height(), lineHeight * (t.lines().size() - 0.5));
  for (const auto& l : t.lines()) {
    EXPECT_FALSE(l.empty());
    EXPECT_NE(l.back(), ' ');
  }
  // Joining the lines gives back the words in order.
  std::string joined;
  for (const auto& l : t.lines()) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, o.text);

  // A word longer than the width is broken between characters.
  Text longWord(TextOptions{"Donaudampfschifffahrtsgesellschaft", kSystemFont, 16, 60, 0, TextAlign::Left});
  EXPECT_GE(longWord.lines().size(), 3u);
  EXPECT_LE(longWord.textWidth(), 60);

  // Also after other words, and the words after it keep their spaces.
  Text mixed(
      TextOptions{"go Donaudampfschifffahrtsgesellschaft now and then", kSystemFont, 16, 60, 0, TextAlign::Left});
  EXPECT_LE(mixed.textWidth(), 60);
  std::string all;
  for (const auto& l : mixed.lines()) all += l + "|";
  EXPECT_NE(all.find("now"), std::string::npos) << all;
  EXPECT_EQ(all.find("gesellschaftnow"), std::string::npos) << all;
  EXPECT_EQ(all.find("ftnow"), std::string::npos) << all;

  // Explicit line breaks are kept without a width.
  Text lines("a\nbb\n\nc", kSystemFont, 12);
  EXPECT_EQ(lines.lines().size(), 4u);

  // Text without spaces in a script that breaks anywhere still wraps.
  Text cjk(TextOptions{"パズルをはじめましょうパズルをはじめましょう", kSystemFont, 16, 80, 0, TextAlign::Left});
  EXPECT_GE(cjk.lines().size(), 3u);
  EXPECT_LE(cjk.textWidth(), 80);
}

struct FontCase {
  const char* what;
  const char* text;
  const char* requested;  // a relative name is looked for in the test's own scratch folder
  const char* chosenContains;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.what; }

class FontFallback : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontFallback, PicksTheFirstFontWithEveryGlyph) {
  const FontCase& c = GetParam();
  testsupport::ScratchDir dir;
  const std::filesystem::path requested = c.requested;
  Text t(c.text, requested.is_absolute() ? requested.string() : (dir.path() / requested).string(), 16);
  SCOPED_TRACE(c.what);
  EXPECT_NE(t.chosenFont().find(c.chosenContains), std::string::npos) << t.chosenFont();
  EXPECT_GT(t.width(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontFallback,
                         ::testing::Values(FontCase{"latin in the game font", "Play again!", kQuicksand, "Quicksand"},
                                           FontCase{"turkish", "Yeniden oyna: ğışçöü", kSystemFont, "DejaVuSans.ttf"},
                                           FontCase{"czech", "Hrát znovu ěščřžýáíé", kSystemFont, "DejaVuSans.ttf"},
                                           FontCase{"polish", "Zagraj ponownie ąęłńśźż", kSystemFont, "DejaVuSans.ttf"},
                                           FontCase{"cyrillic", "Играть снова", kSystemFont, "DejaVuSans.ttf"},
                                           FontCase{"japanese", "もう一度遊ぶ", kSystemFont, "NotoSansCJK"},
                                           FontCase{"korean", "다시 하기", kSystemFont, "NotoSansCJK"},
                                           FontCase{"chinese", "再玩一次", kQuicksand, "NotoSansCJK"},
                                           FontCase{"missing font file", "Hello", "no-such-folder/font.ttf",
                                                    "DejaVuSans.ttf"}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(FontFallback, ArabicIsSetInAFontWithArabicGlyphs) {
  Text t("العب مرة أخرى", kQuicksand, 16);
  EXPECT_TRUE(fonts::hasAllGlyphs(t.chosenFont(), t.text()));
  EXPECT_EQ(t.chosenFont().find("Quicksand"), std::string::npos);
  EXPECT_GT(t.width(), 20);
}

}  // namespace
}  // namespace engine
