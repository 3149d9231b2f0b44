/*
 * Checks how a device locale becomes a language code, how texts and pack names are looked up and
 * fall back, and that the shipped texts are complete. The lookup tests build a Translation from a
 * small JSON table in memory or from a file in a scratch folder, then compare the answers and the
 * lines caught from the logger. The last test reads the real texts file from the source tree, and
 * looks at the pack names in the raw JSON because the lookups would hide a gap behind their
 * fallbacks.
 */
#include "game/core/translation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/core/logger.hpp"
#include "tests/engine/files/hostile_files.hpp"
#include "tests/engine/files/scratch_dir.hpp"

namespace game {
namespace {

// Pairs a locale identifier as a device reports it with the language code expected for it.
struct LocaleCase {
  const char* identifier;
  const char* code;
};

// GoogleTest finds this overload by the argument's namespace and uses it to name the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.identifier << "\" -> " << c.code; }

class LocaleTable : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTable, ChoosesTheLanguageCode) {
  EXPECT_EQ(Translation::chooseLanguage(GetParam().identifier), GetParam().code) << GetParam().identifier;
}

// Portuguese and Chinese depend on the region: pt_BR gives br and pt_PT gives pt, while zh_HK,
// which is neither TW nor CN, ends at English. The old code in for Indonesian maps to id. An
// encoding suffix is ignored, so pt_BR.UTF-8 still gives br. Identifiers that are empty, a single
// letter or of a language without texts, such as nb_NO, give en.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTable,
    ::testing::Values(LocaleCase{"pt_BR", "br"}, LocaleCase{"pt_PT", "pt"}, LocaleCase{"zh_TW", "zh_tw"},
                      LocaleCase{"zh_CN", "zh_cn"}, LocaleCase{"zh_HK", "en"}, LocaleCase{"zh-Hant_TW", "en"},
                      LocaleCase{"in_ID", "id"}, LocaleCase{"id_ID", "id"}, LocaleCase{"nb_NO", "en"},
                      LocaleCase{"en_GB", "en"}, LocaleCase{"de_AT", "de"}, LocaleCase{"fr_CA", "fr"},
                      LocaleCase{"ja_JP", "ja"}, LocaleCase{"ar_EG", "ar"}, LocaleCase{"", "en"}, LocaleCase{"d", "en"},
                      LocaleCase{"sv_SE.UTF-8", "sv"}, LocaleCase{"pt_BR.UTF-8", "br"}));

struct TranslationFixture : ::testing::Test {
  Logger logger;
  std::vector<std::string> console;
  // The gaps are deliberate: the gate title exists only in English and pack.b only in German, so
  // the tests can reach each fallback. Id 1 reads the rating title and id 30 the gate title.
  nlohmann::json texts = nlohmann::json::parse(R"({
    "groups": {
      "rating": {"title": {"en": "Hello", "pt": "Olá", "br": "Oi", "de": "Hallo"}},
      "gate": {"title": {"en": "Grown-ups"}}
    },
    "packs": {
      "pack.a": {"en": "Animals", "br": "Bichos"},
      "pack.b": {"de": "Nur Deutsch"}
    }
  })");
  void SetUp() override {
    // Set before a test builds its Translation, because the constructor already logs the chosen
    // language or a read error.
    logger.setConsole([this](const std::string& s) { console.push_back(s); });
    logger.setLogLevel(LogLevel::Dump);
  }
};

TEST_F(TranslationFixture, BrazilianReadsPortugueseTextsButBrazilianPackNames) {
  Translation t(logger, texts, "pt_BR");
  EXPECT_EQ(t.currentLocaleShort(), "br");
  // The table has a br text for this id too, so the answer shows that the pt text is preferred and
  // not merely used as a fallback.
  EXPECT_EQ(t.getString(1), "Olá");
  EXPECT_EQ(t.getStringFromPackage("pack.a"), "Bichos");
  EXPECT_EQ(t.getString(1, std::string("br")), "Oi") << "an explicit code is used as given";
}

TEST_F(TranslationFixture, MissingTextsFallBackToEnglish) {
  Translation t(logger, texts, "de_DE");
  EXPECT_EQ(t.getString(1), "Hallo");
  // Emptied so that the last line checked below comes from the lookup that follows.
  console.clear();
  EXPECT_EQ(t.getString(30), "Grown-ups");
  ASSERT_FALSE(console.empty());
  EXPECT_THAT(console.back(), ::testing::HasSubstr("[Localization] Warning: Translation not found at index: 30"));
  EXPECT_EQ(t.getStringFromPackage("pack.a"), "Animals");
  // The German name exists, so the missing English one does not matter.
  EXPECT_EQ(t.getStringFromPackage("pack.b"), "Nur Deutsch");
}

TEST_F(TranslationFixture, PackNameFallbacks) {
  Translation t(logger, texts, "fr_FR");
  // A pack that is listed but has no usable name answers its id, while a pack that is not listed
  // answers question marks and logs a warning.
  EXPECT_EQ(t.getStringFromPackage("pack.b"), "pack.b") << "no French and no English name: the id itself";
  console.clear();
  EXPECT_EQ(t.getStringFromPackage("unknown"), "???");
  ASSERT_FALSE(console.empty());
  EXPECT_THAT(console.back(), ::testing::StartsWith("!WARN: [Localization] Package name not found! "));
}

TEST_F(TranslationFixture, UnknownIdGivesEmptyText) {
  Translation t(logger, texts, "en_US");
  // An unknown text id gives an empty string, unlike an unknown pack, which gives a visible
  // placeholder.
  EXPECT_EQ(t.getString(9999), "");
}

TEST_F(TranslationFixture, LanguageChoiceIsLogged) {
  Translation t(logger, texts, "zh_TW");
  EXPECT_THAT(console, ::testing::Contains(::testing::HasSubstr("[System] Language: zh_tw")));
}

// The language comes from the locale alone; a texts file that cannot be read
// leaves every text empty, in every language, and says so once.
TEST_F(TranslationFixture, UnreadableFileKeepsTheLocalesLanguageWithEmptyTexts) {
  testsupport::ScratchDir dir;
  // A folder under a .json name: the path exists, but there is no text to read from it.
  std::filesystem::create_directories(dir / "folder.json");
  // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk before
  // it is read.
  std::ofstream(dir / "broken.json") << "{\"groups\": ";
  const struct {
    const char* name;
    std::filesystem::path file;
  } cases[] = {{"missing", dir / "no-such-folder" / "translations.json"},
               {"a folder", dir / "folder.json"},
               {"not JSON", dir / "broken.json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear();
    Translation t(logger, c.file, "de_DE");
    EXPECT_FALSE(t.loaded());
    EXPECT_EQ(t.currentLocaleShort(), "de");
    // Counted before the lookups below, so that only lines logged while loading can be in the
    // count.
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& l) { return l.starts_with("!ERR : [Localization]"); }),
              1);
    for (const auto& [id, path] : Translation::stringIds()) {
      // Id 100 is left out here and in the check of the shipped texts, so neither test says
      // anything about it.
      if (id == 100) continue;
      EXPECT_EQ(t.getString(id), "") << id;
      EXPECT_EQ(t.getString(id, std::string("en")), "") << id << ": no English either";
    }
    // With no table loaded every pack is unknown, so the placeholder comes back rather than the
    // id.
    EXPECT_EQ(t.getStringFromPackage("pack.a"), "???");
  }
}

TEST_F(TranslationFixture, HostileFilesAreReadAsUnreadable) {
  testsupport::ScratchDir dir;
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    testsupport::plantHostile(h, dir / "translations.json");
    console.clear();
    Translation t(logger, dir / "translations.json", "de_DE");
    // Construction must return normally for each kind of file; the failure shows only in loaded()
    // and in the log.
    EXPECT_FALSE(t.loaded());
    EXPECT_EQ(t.getString(1), "");
    EXPECT_THAT(console, ::testing::Contains(::testing::HasSubstr("Cannot read the texts file")));
  }
}

// The shipped texts: every id the screens show has a text in all 20 languages,
// and every pack of the pack table has a name in all of them.
TEST(ShippedTexts, EveryIdAndPackIsTranslatedInEveryLanguage) {
  // The path leads into the source tree, so the test reads the file as it is kept there and not a
  // copy made by the build.
  const auto file = std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "resources/tree/Configs/translations.json";
  Logger logger;
  logger.setConsole([](const std::string&) {});
  for (const auto& code : Translation::supportedLocales()) {
    Translation t(logger, file, "en_US");
    // Stops here if the file was not read, as every lookup would then come back empty and fail one
    // by one.
    ASSERT_TRUE(t.loaded());
    for (const auto& [id, path] : Translation::stringIds()) {
      if (id == 100) continue;
      EXPECT_FALSE(t.getString(id, code).empty()) << id << " " << path << " " << code;
    }
  }
  // Parsed directly: getStringFromPackage answers English, the id or question marks for a missing
  // name, so a check for empty text through it would miss the gap.
  std::ifstream in(file);
  auto j = nlohmann::json::parse(in);
  // The ids are written out by hand, so a new pack is checked only once it is added here.
  const std::vector<std::string> packs = {"se.velmora.puzzle.critterly.free",
                                          "se.velmora.puzzle.cubbling.free",
                                          "se.velmora.puzzle.stompadon.free",
                                          "se.velmora.puzzle.duskmoor.free",
                                          "se.velmora.puzzle.glintwood.free",
                                          "se.velmora.puzzle.buzzleaf.free",
                                          "se.velmora.puzzle.barkwell.free",
                                          "se.velmora.puzzle.barkwell2.free",
                                          "se.velmora.puzzle.hornglow.free",
                                          "se.velmora.puzzle.gallopry.free",
                                          "se.velmora.puzzle.gallopry2.free",
                                          "se.velmora.puzzle.motorby.free",
                                          "se.velmora.puzzle.whiskerly.free",
                                          "se.velmora.puzzle.whiskerly2.free",
                                          "se.velmora.puzzle.gearlet.free",
                                          "se.velmora.puzzle.turretine.free",
                                          "se.velmora.puzzle.vistaloom.free",
                                          "com.quorvane.plimbo",
                                          "userPuzzles"};
  for (const auto& p : packs) {
    // Must stop the test when the pack is missing, because operator[] on this non-const JSON would
    // quietly add a null entry for it.
    ASSERT_TRUE(j["packs"].contains(p)) << p;
    for (const auto& code : Translation::supportedLocales()) {
      // contains comes first, so that get is not called on the null that a missing language would
      // give.
      EXPECT_TRUE(j["packs"][p].contains(code) && !j["packs"][p][code].get<std::string>().empty()) << p << " " << code;
    }
  }
}

}  // namespace
}  // namespace game
