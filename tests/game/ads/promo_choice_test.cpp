// Which of the maker's apps the menu button and the inline tiles promote.

#include <gtest/gtest.h>

#include "engine/files/files.hpp"
#include "game/promo/promo_data.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace {

class PromoChoiceTest : public adstest::AdsTest {
 protected:
  PromoChoiceTest() {
    apps_ = nlohmann::json::parse(R"([
      {"id": 1, "package": "se.velmora.critterly", "name": "Critterly", "icon": "c.png", "promoicon": "c.jpg"},
      {"id": 2, "package": "se.velmora.stompadon", "name": "Stompadon", "icon": "s.png"},
      {"id": 3, "package": "se.velmora.motorby", "name": "Motorby", "icon": "m.png", "apple": 0, "amazon": 0}
    ])");
    setPromoConfig(nullptr, apps_);
    g_.showMoreGamesScene = true;
  }
  void install(const std::string& package) {
    h_.engine().profile().installedApps.push_back(package);
    h_.engine().profile().urlSchemes.push_back(package);
  }
  nlohmann::json apps_;
};

TEST_F(PromoChoiceTest, AnAppIsOfferedOnlyWhenItIsAnotherOnThisStoreAndNotInstalled) {
  auto& m = makeManager();
  const struct {
    const char* name;
    const char* store;
    nlohmann::json app;
    std::string key;
    bool ok;
  } cases[] = {
      {"an app", "google", apps_[1], "", true},
      {"not a record", "google", nlohmann::json(2), "", false},
      {"no package", "google", {{"id", 5}}, "", false},
      {"a package that is not an id", "google", {{"id", 5}, {"package", "x y://"}}, "", false},
      {"this app itself", "google", {{"id", 5}, {"package", "se.velmora.puzzle.glintwood.free"}}, "", false},
      {"not on apple", "apple", apps_[2], "", false},
      {"not on amazon", "amazon", apps_[2], "", false},
      {"samsung has no flag", "samsung", apps_[2], "", true},
      {"with the key it needs", "google", apps_[0], "promoicon", true},
      {"without the key", "google", apps_[1], "promoicon", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_.Market = c.store;
    EXPECT_EQ(m.checkAppForPromotion(c.app, c.key), c.ok);
  }
  g_.Market = "google";
  install("se.velmora.stompadon");
  EXPECT_FALSE(m.checkAppForPromotion(apps_[1]));
}

TEST_F(PromoChoiceTest, FocusModeOffersTheFirstAppThenTheRotation) {
  auto& m = makeManager();
  g_.showMoreGamesScene = false;
  auto focus = m.getPromoAppInfo("current");
  ASSERT_TRUE(focus.has_value());
  EXPECT_EQ(focus->app["id"], 1);
  EXPECT_TRUE(focus->openURL);

  install("se.velmora.critterly");
  g_.promoLastGame = 2;
  auto next = m.getPromoAppInfo("current");
  EXPECT_TRUE(g_.showMoreGamesScene);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->app["id"], 2);
  EXPECT_FALSE(next->openURL);
}

TEST_F(PromoChoiceTest, CurrentSkipsInstalledAppsAndSavesTheRotation) {
  auto& m = makeManager();
  g_.promoLastGame = 1;
  install("se.velmora.critterly");
  auto choice = m.getPromoAppInfo("current");
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->app["id"], 2);
  EXPECT_EQ(g_.promoLastGame, 2);
  auto saved = engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(nlohmann::json::parse(*saved)["promoLastGame"], 2);

  install("se.velmora.stompadon");
  install("se.velmora.motorby");
  EXPECT_FALSE(m.getPromoAppInfo("current").has_value());
}

TEST_F(PromoChoiceTest, RandomTriesEachAppOnceWithTheKey) {
  auto& m = makeManager();
  for (int i = 0; i < 20; ++i) {
    auto choice = m.getPromoAppInfo("random", "LevelScene", "promoicon");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->app["id"], 1);
  }
  install("se.velmora.critterly");
  EXPECT_FALSE(m.getPromoAppInfo("random", "LevelScene", "promoicon").has_value());

  g_.offlineMode = true;
  EXPECT_FALSE(m.getPromoAppInfo("random").has_value());
}

TEST_F(PromoChoiceTest, EveryAppInstalledAdvancesTheRotationOncePerRecord) {
  auto& m = makeManager();
  g_.promoLastGame = 2;
  for (const char* p : {"se.velmora.critterly", "se.velmora.stompadon", "se.velmora.motorby"}) install(p);
  std::filesystem::remove(h_.dirs().documents / "promodata.json");
  EXPECT_FALSE(m.getPromoAppInfo("current").has_value());
  // Three records, three steps of the three-long rotation: back where it started, and saved.
  EXPECT_EQ(g_.promoLastGame, 2);
  auto saved = engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(nlohmann::json::parse(*saved)["promoLastGame"], g_.promoLastGame);
}

TEST_F(PromoChoiceTest, TheRotationCarriesOnAfterARestart) {
  {
    auto& m = makeManager();
    g_.promoLastGame = 1;
    install("se.velmora.critterly");
    ASSERT_EQ(m.getPromoAppInfo("current")->app["id"], 2);
  }
  // A new run: the promo data is read back from its file, the loader takes its step.
  game::GlobalState fresh;
  fresh.Market = "google";
  fresh.packageName = g_.packageName;
  fresh.showMoreGamesScene = true;
  game::PromoEnv env{fresh, logger_, h_.runtime(), h_.engine().http(), h_.dirs(), profile_, settings_, random_};
  game::PromoData data(env);
  data.init();
  EXPECT_EQ(fresh.promoLastGame, 2);
  game::PromoInfo info(env, data);
  info.setConfig(promo_.getInfo());
  ASSERT_TRUE(info.selectNextPromoGame());
  EXPECT_EQ(info.getCurrentPromoGameId(), nlohmann::json(3));
}

TEST_F(PromoChoiceTest, ARuleForThisAppComesFirstAndIsMarked) {
  auto& m = makeManager();
  EXPECT_FALSE(m.getPromoAppInfo("current")->appSpecificPromo);  // no rule for this app
  manager_.reset();
  game::AdsEnv env{g_, logger_, h_.runtime(), profile_, h_.engine().native(), gameConfig_, random_, &promo_, {}, {}};
  env.appSpecificPromotions[g_.packageName] = {"se.velmora.nowhere", "se.velmora.motorby", "se.velmora.stompadon"};
  env.currentSceneName = [] { return std::string("MenuScene"); };
  game::AdManager ruled(std::move(env));
  auto choice = ruled.getPromoAppInfo("random");
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->app["id"], 3);
  EXPECT_TRUE(choice->openURL);
  EXPECT_TRUE(choice->appSpecificPromo);
  EXPECT_EQ(choice->app["appSpecificPromo"], true);
  EXPECT_TRUE(logged("Showing promo in \"MenuScene\""));
  // The configuration's own record carries no mark.
  EXPECT_FALSE(promo_.getAppInfo(3)->contains("appSpecificPromo"));
  // A later draw of the same record by another rule carries none either.
  install("se.velmora.motorby");
  install("se.velmora.stompadon");
  auto next = ruled.getPromoAppInfo("random");
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->app["id"], 1);
  EXPECT_FALSE(next->appSpecificPromo);
  EXPECT_FALSE(next->app.contains("openURL"));
}

}  // namespace
