// The ad manager: which settings it takes, where network ads run, the waterfalls
// and the pacing of the game scene's interstitial requests.

#include <gtest/gtest.h>

#include <cctype>

#include "tests/game/ads/ads_fixture.hpp"

namespace {

using adstest::AdsTest;

// The count runs one ahead of the finished puzzles, because a new manager begins at 1: three calls
// leave puzzleCount at 4.
void finishPuzzles(game::AdManager& m, int n) {
  for (int i = 0; i < n; ++i) m.addFinishedPuzzle();
}

// One row of settings with the outcome expected from them. networkAds says whether the ad SDK gets
// started, which is not simply the opposite of noAdMarket: in the simulator the SDK stays
// unstarted although noAdMarket is false.
struct NoAdRuleCase {
  const char* name;
  const char* store;
  const char* platform;
  const char* environment;
  int api;
  bool developerEnableAds;
  const char* locale;
  bool networkAds;
};

// Each case on a fresh engine: the ad SDK starts once per process, as on a phone.
const NoAdRuleCase kNoAdRuleCases[] = {
    {"google", "google", "android", "device", 33, false, "en_US", true},
    {"samsung", "samsung", "android", "device", 33, false, "de_DE", true},
    {"amazon", "amazon", "android", "device", 33, false, "en_US", false},
    {"apple", "apple", "ios", "device", 0, false, "en_US", false},
    {"API 27", "google", "android", "device", 27, false, "en_US", false},
    {"API 27 on a developer device", "google", "android", "device", 27, true, "en_US", true},
    {"API 26", "google", "android", "device", 26, false, "en_US", true},
    {"API 28", "google", "android", "device", 28, false, "en_US", true},
    {"API 27 in the simulator", "google", "android", "simulator", 27, false, "en_US", false},
    {"uk_UA", "google", "android", "device", 33, false, "uk_UA", false},
    {"en-UA", "google", "android", "device", 33, false, "en-UA", false},
    {"ru_UA", "google", "android", "device", 33, false, "ru_UA", false},
    {"a script and Ukraine", "google", "android", "device", 33, false, "sr_Latn_UA", false},
    {"uk without a region", "google", "android", "device", 33, false, "uk", true},
    {"Ukrainian in Poland", "google", "android", "device", 33, false, "uk_PL", true},
};

class NoAdRules : public AdsTest, public ::testing::WithParamInterface<NoAdRuleCase> {};

TEST_P(NoAdRules, PerStoreApiLevelAndLocale) {
  const NoAdRuleCase& c = GetParam();
  // The row goes into the fixture's records before the manager is made and started, since whether
  // the SDK starts is decided from these values.
  config_.Market = c.store;
  profile_.platform = c.platform;
  profile_.environment = c.environment;
  profile_.androidApiLevel = c.api;
  profile_.locale = c.locale;
  config_.developerEnableAds = c.developerEnableAds;
  setPromoConfig(nullptr);  // the built-in record
  auto& m = makeManager();
  m.init(true);
  h_.advance(2000);  // the SDK answers its start on a later frame
  const bool simulator = std::string(c.environment) == "simulator";
  // The simulator is the one place where networkAds and noAdMarket are both false. For "API 27 in
  // the simulator" the expected value is !false && !true, so false: the waterfall stays filled,
  // yet the SDK is not started.
  EXPECT_EQ(m.noAdMarket(), !c.networkAds && !simulator);
  EXPECT_EQ(!m.waterfall(game::AdType::interstitial).empty(), !m.noAdMarket());
  // The ad SDK itself was started exactly where network ads run, and answered.
  EXPECT_EQ(sdk().callsOf("init").size(), c.networkAds ? 1u : 0u);
  EXPECT_EQ(admob() != nullptr && admob()->didInit(), c.networkAds);
  // The promo tiles show everywhere; the pacing runs too.
  EXPECT_EQ(m.getConfigForAdType(game::PromoTilePlace::menuScene).value("appId", 0), 9);
  // The built-in record has a levelScene section without an appId, so this 8 does not come from
  // there, while the 9 above does. The fallback of 0 makes a missing id fail the check.
  EXPECT_EQ(m.getConfigForAdType(game::PromoTilePlace::levelScene).value("appId", 0), 8);
  EXPECT_TRUE(m.areAdsEnabled());
}

INSTANTIATE_TEST_SUITE_P(AdsTest, NoAdRules, ::testing::ValuesIn(kNoAdRuleCases),
                         [](const ::testing::TestParamInfo<NoAdRuleCase>& param) {
                           // GoogleTest wants unique names made of letters, digits and
                           // underscores, so everything but letters and digits is dropped here:
                           // "en-UA" turns into enUA. A new row that differs from another just in
                           // punctuation, such as "uk-UA" beside "uk_UA", would collide.
                           std::string name;
                           for (char ch : std::string(param.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

TEST_F(AdsTest, ChoosesThePromoSettingsWholeElseTheBuiltInRecord) {
  setPromoConfig(nlohmann::json::object());
  auto& a = makeManager();
  a.init(true);
  EXPECT_TRUE(logged("Found GameConfig configuration"));
  EXPECT_EQ(a.waterfall(game::AdType::interstitial), std::vector<std::string>{"admob"});

  // A remote record is never merged: what it lacks stays missing.
  setPromoConfig({{"enabled", true},
                  {"rewarded", {{"enabled", true}, {"network", {"applovin", "house", "admob"}}}},
                  {"menuScene", {{"enabled", false}, {"appId", 2}}}});
  auto& b = makeManager();
  b.init(true);
  EXPECT_TRUE(b.waterfall(game::AdType::interstitial).empty());
  EXPECT_EQ(b.waterfall(game::AdType::rewardedVideo), (std::vector<std::string>{"house", "admob"}));
  EXPECT_TRUE(logged("Unknown rewarded network found: applovin at table position 1"));
  EXPECT_EQ(b.getConfigForAdType(game::AdType::interstitial), nlohmann::json::object());
  EXPECT_EQ(b.getConfigForAdType(game::AdType::rewardedVideo)["enabled"], true);
  EXPECT_EQ(b.getConfigForAdType(game::PromoTilePlace::menuScene)["appId"], 2);
  // The configuration calls the section "rewarded", but the manager files it under
  // "rewardedVideo"; code that reads getAdConfig must use the second name.
  EXPECT_EQ(b.getAdConfig().count("rewardedVideo"), 1u);
  EXPECT_EQ(b.getAdConfig().count("rewarded"), 0u);

  // A master switch that is missing or not true keeps network ads off.
  for (const nlohmann::json& enabled : {nlohmann::json(), nlohmann::json(false), nlohmann::json("true")}) {
    nlohmann::json cfg = {{"interstitial", {{"enabled", true}, {"network", "admob"}}}};
    // A null entry stands for leaving the key out, so the loop covers a missing switch, a false
    // one and the string "true", which is not taken for the boolean.
    if (!enabled.is_null()) cfg["enabled"] = enabled;
    setPromoConfig(cfg);
    auto& m = makeManager();
    m.init(true);
    EXPECT_TRUE(m.waterfall(game::AdType::interstitial).empty()) << enabled;
  }

  gameConfig_.adConfig = nlohmann::json::object();
  setPromoConfig(nullptr);
  auto& off = makeManager();
  off.init(true);
  EXPECT_FALSE(off.areAdsEnabled());
  EXPECT_EQ(off.getConfigForAdType(game::PromoTilePlace::menuScene), nlohmann::json::object());
}

TEST_F(AdsTest, SettingsOfTheWrongTypeNeverThrow) {
  setPromoConfig({{"enabled", true},
                  {"dff", "yes"},
                  {"interstitial", "admob"},
                  {"rewarded", {{"enabled", true}, {"network", {1, nullptr, "house", {{"x", 1}}}}}},
                  {"levelScene", nlohmann::json::array()},
                  {"menuScene", {{"enabled", "yes"}, {"appId", {1, 2}}}}});
  auto& m = makeManager();
  EXPECT_NO_THROW(m.init(true));
  EXPECT_TRUE(m.waterfall(game::AdType::interstitial).empty());
  // Of the four entries 1, null, "house" and an object, the non-strings are passed over and the
  // one string survives.
  EXPECT_EQ(m.waterfall(game::AdType::rewardedVideo), std::vector<std::string>{"house"});
  EXPECT_EQ(m.getConfigForAdType(game::PromoTilePlace::levelScene), nlohmann::json::object());
  EXPECT_NO_THROW(m.showAd("gameScene"));
  EXPECT_FALSE(m.getNetwork(game::AdType::rewardedVideo).has_value());  // the house never serves rewarded video
}

TEST_F(AdsTest, WaterfallOrderDecidesWhichNetworkShows) {
  // "house" first: the house overlay at every request; AdMob never loads interstitials.
  setPromoConfig({{"enabled", true}, {"interstitial", {{"enabled", true}, {"network", {"house", "admob"}}}}});
  auto& a = makeManager();
  a.init(true);
  h_.advance(3000);
  EXPECT_EQ(a.getNetwork(game::AdType::interstitial), "house");
  EXPECT_EQ(loadsOf("interstitial"), 0u);
}

TEST_F(AdsTest, AdmobFirstShowsTheHouseOverlayUntilItsAdHasLoaded) {
  sdk().settings().interstitial.loadDelayMs = 800;
  setPromoConfig({{"enabled", true}, {"interstitial", {{"enabled", true}, {"network", {"admob", "house"}}}}});
  auto& b = makeManager();
  b.init(true);
  // No time has passed since init, so AdMob cannot have an ad yet and the walk falls through to
  // the next network.
  EXPECT_EQ(b.getNetwork(game::AdType::interstitial), "house");
  h_.advance(3000);  // start, consent, load
  EXPECT_EQ(b.getNetwork(game::AdType::interstitial), "admob");
}

TEST_F(AdsTest, FailuresMoveDownTheWaterfall) {
  setPromoConfig({{"enabled", true}, {"interstitial", {{"enabled", true}, {"network", {"admob", "house"}}}}});
  sdk().settings().interstitial.fill = "fail";
  auto& m = makeManager();
  m.init(true);
  h_.advance(3000);
  EXPECT_TRUE(logged("Cache fail: admob, interstitial"));
  EXPECT_TRUE(logged("Cache success: house, interstitial"));
  EXPECT_EQ(m.getNetwork(game::AdType::interstitial), "house");
}

TEST_F(AdsTest, AFailedStartOrNoAppIdDropsAdmob) {
  setPromoConfig({{"enabled", true}, {"interstitial", {{"enabled", true}, {"network", {"admob", "house"}}}}});
  sdk().settings().initResult = "fail";
  auto& a = makeManager();
  a.init(true);
  // The SDK answers on a later frame, so right after init AdMob still stands in the waterfall.
  // Once the failure arrives, it is gone from both the waterfall and the list of started networks.
  EXPECT_EQ(a.waterfall(game::AdType::interstitial), (std::vector<std::string>{"admob", "house"}));
  h_.advance(1000);
  EXPECT_EQ(a.waterfall(game::AdType::interstitial), std::vector<std::string>{"house"});
  EXPECT_EQ(a.initedNetworks(), std::vector<std::string>{"house"});

  gameConfig_.admobAppID.clear();
  auto& b = makeManager();
  b.init(true);
  EXPECT_TRUE(logged("No AdMob app ID set, cannot call init!"));
  EXPECT_EQ(b.waterfall(game::AdType::interstitial), std::vector<std::string>{"house"});
}

TEST_F(AdsTest, PacingByTimeAndByFinishedPuzzles) {
  setPromoConfig(nullptr);  // interstitials on AdMob
  sdk().settings().interstitial.fill = "fail";
  auto& m = makeManager();
  m.init(true);
  h_.advance(3000);
  const std::size_t startLoads = loadsOf("interstitial");
  const std::int64_t t0 = h_.runtime().wallSeconds();

  m.showAd("gameScene");  // the first request only starts the clock
  // adTimeStamp holds the wall-clock second from which the next ad is due, not the time of the
  // last one: 120 seconds after the request that set it.
  EXPECT_EQ(m.adTimeStamp(), t0 + 120);
  EXPECT_EQ(loadsOf("interstitial"), startLoads);

  finishPuzzles(m, 2);  // two puzzles done: load in advance, show nothing
  m.showAd("gameScene");
  EXPECT_EQ(loadsOf("interstitial"), startLoads + 1);
  // Loading in advance leaves the count alone: it began at 1, two puzzles made it 3, and the next
  // one makes it 4, which is due.
  EXPECT_EQ(m.puzzleCount(), 3);
  h_.advance(2000);

  finishPuzzles(m, 1);  // three done: due by count, but nothing is ready
  m.showAd("gameScene");
  EXPECT_EQ(sdk().showing(), "");
  // A due request is spent even when no ad could be shown: the count drops from 4 to 1 and the
  // clock is set 120 seconds ahead, so the next request has to wait its turn again.
  EXPECT_EQ(m.puzzleCount(), 1);
  EXPECT_EQ(m.adTimeStamp(), h_.runtime().wallSeconds() + 120);
  EXPECT_EQ(loadsOf("interstitial"), startLoads + 2);  // the spent request started a load
  const std::int64_t clock = *m.adTimeStamp();

  // Loads succeed from here on, but the one started by the spent request still brings nothing, so
  // getNetwork has no value a second later and has to start another.
  sdk().settings().interstitial.fill = "fill";
  h_.advance(1000);
  EXPECT_FALSE(m.getNetwork(game::AdType::interstitial).has_value());  // asks for a new load
  // 1000 and 118000 ms make 119 seconds since the clock was set, one short of the 120; the later
  // 1000 ms reach the limit exactly.
  h_.advance(118000);
  m.showAd("gameScene");  // one second early, one puzzle done: not due
  EXPECT_EQ(m.adTimeStamp(), clock);
  EXPECT_EQ(sdk().showing(), "");
  h_.advance(1000);
  ASSERT_TRUE(m.getNetwork(game::AdType::interstitial).has_value());
  m.showAd("gameScene");  // due by the clock, whatever the count
  EXPECT_EQ(sdk().showing(), "interstitial");
  EXPECT_TRUE(g_.suspendedByAd);
  EXPECT_TRUE(logged("showing timer-based ad on tag: gameScene"));
  EXPECT_EQ(m.puzzleCount(), 1);
}

TEST_F(AdsTest, PacingWithoutNetworkAdsNeverShowsAndOfflineNeverCounts) {
  config_.Market = "amazon";
  setPromoConfig(nullptr);
  auto& m = makeManager();
  m.init(true);
  // The pacing also runs where network ads do not: the first request starts the clock, and the
  // second is due by a count of 4 and resets it to 1 with no ad shown.
  m.showAd("gameScene");
  finishPuzzles(m, 3);
  m.showAd("gameScene");
  EXPECT_EQ(m.puzzleCount(), 1);
  EXPECT_TRUE(sdk().callsOf("init").empty());

  // Back to a store with network ads, so that offline mode alone explains the difference: the
  // request is ignored, the count stays at 4 and no clock is set.
  config_.Market = "google";
  config_.offlineMode = true;
  auto& off = makeManager();
  off.init(true);
  finishPuzzles(off, 3);
  off.showAd("gameScene");
  EXPECT_FALSE(off.areAdsEnabled());
  EXPECT_EQ(off.puzzleCount(), 4);
  EXPECT_FALSE(off.adTimeStamp().has_value());
}

TEST_F(AdsTest, TheSimulatorShowsTheHouseOverlayAndSaysWhy) {
  profile_.environment = "simulator";
  setPromoConfig({{"enabled", true}, {"interstitial", {{"enabled", true}, {"network", {"admob", "house"}}}}});
  auto& m = makeManager();
  m.init(true);
  EXPECT_TRUE(sdk().callsOf("init").empty());
  // Three finished puzzles make even the first request due, without an earlier one to start the
  // clock.
  finishPuzzles(m, 3);
  m.showAd("gameScene");
  EXPECT_EQ(toasts_, std::vector<std::string>{"Ad shown based on count.  (Simulator Warning)"});
  EXPECT_EQ(house()->overlays().size(), 1u);
}

}  // namespace
