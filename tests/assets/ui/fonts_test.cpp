// The game font ships in the resource directory under the name the settings
// give it, and the font chain covers every language the game speaks.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/assets/ui/asset_lists.hpp"

namespace {

// Turns sample texts into code points and asks the opened fonts whether they have a glyph for each
// one. The font's file name comes from the settings and is resolved against the resource
// directory, so the tests check the setting and the shipped file together. Fonts are opened after
// TTF_Init and closed before TTF_Quit, which the fixture calls once around all tests.
std::vector<char32_t> codepoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    // The lead byte gives the sequence length. The text must be well-formed UTF-8, since the bytes
    // that follow are read without a check.
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For "ñ",
    // C3 B1, that leaves 3, and (3 << 6) | 0x31 gives U+00F1.
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    // Spaces draw nothing, so a font need not provide them.
    if (cp != U' ') out.push_back(cp);
    i += len;
  }
  return out;
}

// One font must have every letter by itself; an empty text counts as covered.
bool covers(TTF_Font* font, const std::string& text) {
  for (char32_t cp : codepoints(text))
    if (!TTF_GlyphIsProvided32(font, cp)) return false;
  return true;
}

class UiFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
  static void TearDownTestSuite() { TTF_Quit(); }
  // Returns an empty string when the settings cannot be parsed or hold no font name as text.
  static std::string gameFontName() {
    std::ifstream in(assets::sourceDir() / "resources/tree/Configs/settings.json");
    auto j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("gameFont") && j["gameFont"].is_string() ? j["gameFont"].get<std::string>() : "";
  }
};

// A sample of the letters of each of the twenty languages.
struct Language {
  const char* code;
  const char* sample;
  bool latin;  // set in the rounded game font itself
};
const Language kLanguages[] = {
    {"en", "Well done! Puzzle", true},
    {"ja", "よくできました パズル", false},
    {"es", "¡Muy bien! Niño año", true},
    {"ko", "잘했어요 퍼즐", false},
    {"de", "Großartig! Rätsel Übung", true},
    {"ru", "Молодец! Пазл ёж", false},
    {"zh_tw", "做得好 拼圖遊戲", false},
    {"fr", "Très bien ! Œuf Ça", true},
    {"pt", "Muito bem! Ação ônibus", true},
    {"br", "Parabéns! Quebra-cabeça", true},
    {"ar", "أحسنت! لغز", false},
    {"it", "Ben fatto! Perché città", true},
    {"nl", "Goed gedaan! Puzzel één", true},
    {"tr", "Aferin! Yapboz ğüşıöçİ", true},
    {"da", "Godt klaret! Æble øre å", true},
    {"cs", "Výborně! Skládačka ěščřžýáíéůú", true},
    {"zh_cn", "做得好 拼图游戏", false},
    {"pl", "Brawo! Układanka ąćęłńóśźż", true},
    {"sv", "Bra gjort! Pussel åäö", true},
    {"id", "Bagus sekali! Teka-teki", true},
};

TEST_F(UiFonts, GameFontShipsUnderItsSettingsName) {
  std::string name = gameFontName();
  ASSERT_FALSE(name.empty());
  auto path = assets::resourceDir() / name;
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), 16);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  // Reads the family name from the font itself, so another font saved under the expected file name
  // fails.
  EXPECT_NE(std::string(TTF_FontFaceFamilyName(font)).find("Quicksand"), std::string::npos);
  TTF_CloseFont(font);
}

TEST_F(UiFonts, EveryLanguageIsCoveredByTheFontChain) {
  auto game = assets::resourceDir() / gameFontName();
  // The game font must stay first, because the Latin check below uses fonts[0]. The others are
  // system paths, and a machine without them fails the test.
  const std::vector<std::string> chain = {game.string(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  std::vector<TTF_Font*> fonts;
  for (const auto& f : chain) {
    TTF_Font* font = TTF_OpenFont(f.c_str(), 16);
    ASSERT_NE(font, nullptr) << f << ": " << TTF_GetError();
    fonts.push_back(font);
  }
  // Adding a language to the table means raising this number as well.
  ASSERT_EQ(std::size(kLanguages), 20u);
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.code);
    if (l.latin) {
      // Latin samples must pass on the game font alone, so a fallback font cannot hide a missing
      // accent.
      EXPECT_TRUE(covers(fonts[0], l.sample)) << "the game font lacks letters of " << l.sample;
    }
    bool any = false;
    for (TTF_Font* f : fonts) any = any || covers(f, l.sample);
    EXPECT_TRUE(any) << "no font of the chain has all of " << l.sample;
  }
  for (TTF_Font* f : fonts) TTF_CloseFont(f);
}

}  // namespace
