#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/files/scratch_dir.hpp"

namespace engine {
namespace {

// Must exist on the machine running the tests: the Latin case expects this very font to be chosen,
// while a missing file falls back to DejaVu Sans.
constexpr const char* kQuicksand = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

TEST(Text, IsMeasuredWithoutARenderer) {
  Text one("Puzzle", kSystemFont, 20);
  Text two("Puzzle Puzzle", kSystemFont, 20);
  EXPECT_GT(one.width(), 40);
  EXPECT_GT(two.width(), one.width() * 1.8);
  EXPECT_NEAR(one.height(), 20 * 1.17, 5);  // about the font's line height
  Text big("Puzzle", kSystemFont, 40);
  // Twice the font size gives roughly twice the width; the 15 percent leaves room for glyph
  // advances that do not scale exactly.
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
  // Every line must add its height: three lines, for example, have to come out taller than two and
  // a half single ones.
  EXPECT_GT(t.height(), lineHeight * (t.lines().size() - 0.5));
  for (const auto& l : t.lines()) {
    EXPECT_FALSE(l.empty());
    // The space at a line break belongs to neither line, which is why joining the lines with
    // single spaces restores the text below.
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
  // The bar marks each line end, so a word that moves to the next line reads "ft|now" and only a
  // lost space can produce "ftnow".
  for (const auto& l : mixed.lines()) all += l + "|";
  EXPECT_NE(all.find("now"), std::string::npos) << all;
  EXPECT_EQ(all.find("gesellschaftnow"), std::string::npos) << all;
  EXPECT_EQ(all.find("ftnow"), std::string::npos) << all;

  // Explicit line breaks are kept without a width.
  Text lines("a\nbb\n\nc", kSystemFont, 12);
  // The empty line between the two adjacent breaks counts: "a", "bb", "" and "c".
  EXPECT_EQ(lines.lines().size(), 4u);

  // Text without spaces in a script that breaks anywhere still wraps.
  Text cjk(TextOptions{"パズルをはじめましょうパズルをはじめましょう", kSystemFont, 16, 80, 0, TextAlign::Left});
  // There are 22 characters and no space; at about 16 units each they need some 350, far more than
  // three lines of 80 could hold.
  EXPECT_GE(cjk.lines().size(), 3u);
  EXPECT_LE(cjk.textWidth(), 80);
}

struct FontCase {
  const char* what;
  const char* text;
  const char* requested;  // a relative name is looked for in the test's own scratch folder
  // Part of the chosen file's path, so the directory is left open.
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
  // No font is named here; any will do that has all the glyphs, as long as it is not the requested
  // Quicksand.
  EXPECT_TRUE(fonts::hasAllGlyphs(t.chosenFont(), t.text()));
  EXPECT_EQ(t.chosenFont().find("Quicksand"), std::string::npos);
  EXPECT_GT(t.width(), 20);
}

// A label fitted into a room: one line at its size when it fits, else wrapped at
// word breaks, else smaller, never below the floor.
struct FitCase {
  const char* what;
  const char* text;
  double size;
  // The room as a multiple of the text's own one-line width at its size, and
  // of one line's height (0: no height limit).
  double widthRatio, heightLines;
  int maxLines;
  // What should come of it.
  bool keepsSize;
  std::size_t lines;  // 0: any
  bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class TextFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitting, WrapsBeforeItShrinksAndNeverGoesBelowTheFloor) {
  const FitCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Text own(c.text, kSystemFont, c.size);
  TextFit room;
  room.width = own.width() * c.widthRatio;
  room.height = c.heightLines > 0 ? own.height() * c.heightLines : 0;
  room.maxLines = c.maxLines;

  Text t(c.text, kSystemFont, c.size);
  t.setAlign(TextAlign::Center);
  const TextFitResult r = t.fitInto(room);
  EXPECT_EQ(r.fits, c.fits);
  EXPECT_DOUBLE_EQ(r.fontSize, t.options().fontSize);
  EXPECT_EQ(r.lines, t.lines().size());
  if (c.lines > 0) {
    EXPECT_EQ(t.lines().size(), c.lines);
  }
  EXPECT_GE(t.options().fontSize, std::min(c.size, Text::kMinLegibleSize));
  EXPECT_LE(t.options().fontSize, c.size);
  EXPECT_EQ(t.options().fontSize == c.size, c.keepsSize);
  // Whatever it took, the text is no wider than the room.
  EXPECT_LE(t.textWidth(), room.width + 1e-9);
  if (!r.fits) return;
  if (room.height > 0) {
    EXPECT_LE(t.height(), room.height + 1e-9);
  }
  EXPECT_LE(static_cast<int>(t.lines().size()), c.maxLines);
  // No word is broken: the lines give back the words in order (a script
  // without spaces breaks between any two characters).
  const std::string gap = std::string(c.text).find(' ') == std::string::npos ? "" : " ";
  std::string joined;
  for (const auto& l : t.lines()) joined += (joined.empty() ? "" : gap) + l;
  EXPECT_EQ(joined, c.text);
  // And it is the largest size that fits: one unit more does not, on one line
  // nor wrapped at word breaks.
  if (!c.keepsSize) {
    const double up = t.options().fontSize + 1;
    double widestWord = 0;
    std::string rest = c.text;
    for (std::size_t sp; !rest.empty(); rest = sp == std::string::npos ? "" : rest.substr(sp + 1)) {
      sp = rest.find(' ');
      widestWord = std::max(widestWord, Text(rest.substr(0, sp), kSystemFont, up).width());
    }
    Text wrapped(TextOptions{c.text, kSystemFont, up, room.width, 0, TextAlign::Center});
    const bool oneLineTooWide = Text(c.text, kSystemFont, up).width() > room.width;
    const bool tooMany = static_cast<int>(wrapped.lines().size()) > c.maxLines;
    const bool tooHigh = room.height > 0 && wrapped.height() > room.height;
    EXPECT_TRUE(oneLineTooWide && (widestWord > room.width || tooMany || tooHigh));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitting,
    ::testing::Values(
        FitCase{"fits as it is", "Music", 16, 1.5, 0, 2, true, 1, true},
        FitCase{"two words wrap at their size", "Privacy policy", 12, 0.75, 0, 2, true, 2, true},
        FitCase{"three words for two lines shrink", "one two three", 16, 0.45, 0, 2, false, 2, true},
        FitCase{"one long word shrinks whole", "Datenschutzbestimmungen", 12, 0.9, 0, 2, false, 1, true},
        FitCase{"two lines too high for the room shrink", "Privacy policy", 16, 0.75, 1.5, 2, false, 0, true},
        FitCase{"one line allowed: shrinks rather than wraps", "Privacy policy", 16, 0.8, 0, 1, false, 1, true},
        FitCase{"no room even at the floor: the floor, broken", "Datenschutzbestimmungen", 16, 0.3, 0, 2, false, 0,
                false},
        FitCase{"a text set below the floor is not grown", "tiny print", 6, 2, 0, 2, true, 1, true},
        FitCase{"a script without spaces wraps between characters", "パズルをはじめましょう", 16, 0.6, 0, 2, true, 2,
                true}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(TextFitting, AWrappedLabelTakesTheRoomsWidthAsItsBoxAndOneLineDropsIt) {
  Text t("Privacy policy", kSystemFont, 12);
  const double own = t.width();
  t.fitInto({.width = own * 0.75});
  EXPECT_DOUBLE_EQ(t.width(), own * 0.75);  // centred lines sit in the room
  // Fitted again into a wider room, it goes back to one line at its size.
  t.fitInto({.width = own * 2});
  EXPECT_EQ(t.lines().size(), 1u);
  EXPECT_DOUBLE_EQ(t.width(), t.textWidth());
}

}  // namespace
}  // namespace engine
