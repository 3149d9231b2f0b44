/*
 * Checks the configuration loaders and the Settings overlay that feeds them. The loaders write
 * into one shared AppConfig, and a later loader replaces what an earlier one set, so the order
 * core, engine, game matters; the game loader also returns a record with the ad ids and levels.
 * The settings tests lay JSON or files over a default Settings and compare with a fresh one to see
 * what stayed. They also check that redaction hides the ids and that unreadable files are refused
 * with a reason.
 */
#include "game/core/config.hpp"

#include <gtest/gtest.h>

#include "tests/engine/files/hostile_files.hpp"
#include "tests/engine/files/scratch_dir.hpp"

namespace game {
namespace {

struct ConfigFixture : ::testing::Test {
  AppConfig g;
  Settings settings;
  // Default-constructed, so it starts from the same fixed seed in each test and any draw the core
  // loader makes is repeatable.
  std::mt19937 random;
  void SetUp() override {
    // Each id is distinct, so a mix-up of platforms or of fields shows in the failed comparison.
    settings.admobIos = {"ios-app", "ios-int", "ios-rew"};
    settings.admobAndroid = {"and-app", "and-int", "and-rew"};
  }
};

TEST_F(ConfigFixture, EngineConfigOverridesCoreValues) {
  loadCoreConfig(g, settings, random, 1000);
  // Pins the value before the later loaders run. Without it the true below could have been there
  // from the start and would prove no override.
  EXPECT_FALSE(g.showDisableRewardsButton);
  loadEngineConfig(g);
  loadGameConfig(g, settings, "Android");
  EXPECT_EQ(g.bgImages.menu, "Resource/Images/Backgrounds/floor_menuscene.jpg");
  EXPECT_EQ(g.bgImages.level, "Resource/Images/Backgrounds/floor_menuscene.jpg");
  EXPECT_EQ(g.bgImages.settings, "Resource/Images/Backgrounds/floor_menuscene.jpg");
  EXPECT_EQ(g.bgImages.game, "Resource/Images/Backgrounds/floor.jpg");
  EXPECT_TRUE(g.showDisableRewardsButton);
  EXPECT_EQ(g.packageName, "se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(g.engine, "puzzle");
  EXPECT_EQ(g.urlAppAmazon, settings.amazonStoreHost + "/gp/mas/dl/android?p=");
}

TEST_F(ConfigFixture, AdMobIdsByPlatform) {
  auto android = loadGameConfig(g, settings, "Android");
  EXPECT_EQ(android.admobAppID, "and-app");
  EXPECT_EQ(android.admobInsterstitialID, "and-int");
  EXPECT_EQ(android.admobRewardedVideoID, "and-rew");
  // Any platform name other than "Android" in this list gets the iOS ids, desktop systems
  // included.
  for (const char* other : {"iPhone OS", "MacOS", "Win"}) {
    auto ios = loadGameConfig(g, settings, other);
    EXPECT_EQ(ios.admobAppID, "ios-app") << other;
    EXPECT_EQ(ios.admobRewardedVideoID, "ios-rew") << other;
  }
}

TEST_F(ConfigFixture, PieceTableMatchesTheGrids) {
  loadEngineConfig(g);
  struct Row {
    const char* key;
    int cols, rows;
    double scale;
  } rows[] = {{"6", 3, 2, 0.5},  {"9", 3, 3, 0.5},  {"12", 4, 3, 0.5}, {"16", 4, 4, 0.5},
              {"30", 6, 5, 0.5}, {"56", 8, 7, 0.6}, {"72", 9, 8, 0.6}};
  // The rows below look up seven keys, so this count rules out an extra grid that no row checks.
  ASSERT_EQ(g.pieces.size(), 7u);
  for (const auto& r : rows) {
    const auto& p = g.pieces.at(r.key);
    EXPECT_EQ(p.cols, r.cols) << r.key;
    EXPECT_EQ(p.rows, r.rows) << r.key;
    EXPECT_EQ(p.cols * p.rows, std::stoi(r.key));
    // The fallback of 0.3 equals none of the expected scales, so a missing scale fails here
    // instead of passing unnoticed.
    EXPECT_DOUBLE_EQ(p.scale.value_or(0.3), r.scale);
  }
}

TEST_F(ConfigFixture, GameConfigRecord) {
  auto r = loadGameConfig(g, settings, "Android");
  ASSERT_EQ(r.levels.size(), 30u);
  EXPECT_EQ(r.levels.front().id, 1);
  EXPECT_EQ(r.levels.back().id, 30);
  EXPECT_EQ(r.levels[7].winParticle, "random");
  EXPECT_TRUE(r.enableDLC);
  EXPECT_FALSE(r.showSettingsButton.has_value());
  EXPECT_FALSE(r.googleAnalyticsID.has_value());
  EXPECT_EQ(r.adConfig["menuScene"]["appId"], 9);
  // Asks with contains because reading a missing key through operator[] on a mutable json object
  // would insert it as null.
  EXPECT_FALSE(r.adConfig["levelScene"].contains("appId"));
  EXPECT_EQ(r.adConfig["rewarded"]["enabled"], false);
  // This value is written into the shared AppConfig and not into the returned record, hence g and
  // not r.
  ASSERT_TRUE(g.gameSceneBgColor.has_value());
  EXPECT_DOUBLE_EQ(g.gameSceneBgColor->g, 0.6);
}

TEST(SettingsFile, SecretsAreRedacted) {
  Settings s;
  s.overlay(nlohmann::json::parse(R"({"admob":{"android":{"appId":"ca-app-pub-1~2"}},
      "googleAnalyticsTestID":"UA-1-1","errorReportHost":"http://127.0.0.1:9","gameFont":5})"));
  EXPECT_EQ(s.admobAndroid.appId, "ca-app-pub-1~2");
  EXPECT_EQ(s.errorReportHost, "http://127.0.0.1:9");
  EXPECT_EQ(s.gameFont, Settings{}.gameFont) << "a value of the wrong type is ignored";
  const std::string shown = s.redacted().dump();
  EXPECT_EQ(shown.find("ca-app-pub"), std::string::npos);
  EXPECT_EQ(shown.find("UA-1-1"), std::string::npos);
  // Redaction is limited to the ids; the host stays readable in the dump.
  EXPECT_NE(shown.find("127.0.0.1:9"), std::string::npos);
}

TEST(SettingsFile, TheDeviceSectionIsKeptAndALaterFileGoesOverIt) {
  game::Settings s;
  EXPECT_TRUE(s.device.is_null()) << "no file has one";
  s.overlay(nlohmann::json::parse(R"({"device": {"ads": {"consentStatus": "notRequired", "formLoad": "none"}}})"));
  s.overlay(nlohmann::json::parse(R"({"dlcUrlBase": "http://127.0.0.1:1/"})"));
  s.overlay(nlohmann::json::parse(R"({"device": {"ads": {"formLoad": "ok"}, "photos": {"hasPhotoLibrary": false}}})"));
  // Objects are merged key by key: formLoad is replaced, consentStatus survives from the first
  // file and photos is added. The file in between has no device section and changes nothing.
  EXPECT_EQ(s.device, nlohmann::json::parse(R"({"ads": {"consentStatus": "notRequired", "formLoad": "ok"},
                                               "photos": {"hasPhotoLibrary": false}})"));
  // A value that is not an object cannot be merged, so it replaces the whole section.
  s.overlay(nlohmann::json::parse(R"({"device": 5})"));
  EXPECT_EQ(s.device, 5) << "kept as it stands, for its reader to refuse";
  EXPECT_EQ(s.redacted()["device"], 5);
}

TEST(SettingsFile, ShippedDefaultsDecodeAndHoldTheIds) {
  Settings s;
  std::string err;
  ASSERT_TRUE(s.overlayFile(std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "resources/tree/Configs/settings.json", &err))
      << err;
  EXPECT_FALSE(s.admobAndroid.appId.empty());
  EXPECT_FALSE(s.admobIos.interstitialId.empty());
  // Compares lengths, which catches an id that was cut or decoded wrongly without spelling it out
  // in the test.
  EXPECT_EQ(s.googleAnalyticsTestID.size(), 14u);
  EXPECT_EQ(s.companionPackageId.size(), 22u);
  Settings bad;
  testsupport::ScratchDir dir;
  // The parent folder does not exist either, so the open itself fails and the reason must arrive
  // in err.
  EXPECT_FALSE(bad.overlayFile(dir / "no-such-folder" / "settings.json", &err));
  EXPECT_NE(err.find("settings"), std::string::npos);
}

// A --settings file that is not one is refused with its reason, at once: never an
// abort on std::bad_alloc, never a wait on a FIFO; the shipped values stay.
TEST(SettingsFile, HostileFilesAreRefusedUnread) {
  testsupport::ScratchDir dir;
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    testsupport::plantHostile(h, dir / "settings.json");
    Settings s;
    std::string err;
    EXPECT_FALSE(s.overlayFile(dir / "settings.json", &err));
    // The message has to name the full path and go on with a reason after the colon.
    EXPECT_NE(err.find("cannot read settings file " + (dir / "settings.json").string() + ": "), std::string::npos)
        << err;
    // A refused file must leave the settings untouched, so the value still equals that of a fresh
    // Settings.
    EXPECT_EQ(s.promoUrlBase, Settings{}.promoUrlBase);
  }
}

}  // namespace
}  // namespace game
