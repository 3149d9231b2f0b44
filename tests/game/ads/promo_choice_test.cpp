// Which of the maker's apps the menu button and the inline tiles promote.

#include <gtest/gtest.h>

#include "engine/files/files.hpp"
#include "game/promo/promo_data.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace {

// Three apps that differ in what the choice looks at: app 1 has the promoicon key, app 2 lacks it,
// and app 3 is marked with 0 for apple and amazon. The menu rotation is 1, 2, 3, as setPromoConfig
// lays it down.
class PromoChoiceTest : public adstest::AdsTest {
 protected:
  PromoChoiceTest() {
    apps_ = nlohmann::json::parse(R"([
      {"id": 1, "package": "se.velmora.critterly", "name": "Critterly", "icon": "c.png", "promoicon": "c.jpg"},
      {"id": 2, "package": "se.velmora.stompadon", "name": "Stompadon", "icon": "s.png"},
      {"id": 3, "package": "se.velmora.motorby", "name": "Motorby", "icon": "m.png", "apple": 0, "amazon": 0}
    ])");
    setPromoConfig(nullptr, apps_);
  }
  // An installed app is entered both as a package and as a URL scheme, in the engine's profile and
  // not in the fixture's copy profile_. It stays installed until the lists are cleared.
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
    // The manager was made before the loop, so this works because the store is read at each
    // question. App 3 shows the rule: its 0 for apple rules it out there, while for samsung the
    // record has no entry and lets it through.
    config_.Market = c.store;
    EXPECT_EQ(m.checkAppForPromotion(c.app, c.key), c.ok);
  }
  config_.Market = "google";
  install("se.velmora.stompadon");
  EXPECT_FALSE(m.checkAppForPromotion(apps_[1]));
}

TEST_F(PromoChoiceTest, FocusModeOffersTheFirstAppThenTheRotation) {
  auto& m = makeManager();
  // The second argument is showMoreGamesScene. False asks for focus mode, where app 1 is offered
  // with openURL set; when the choice falls back to the rotation, openURL is false.
  auto focus = m.getPromoAppInfo("current", false).choice;
  ASSERT_TRUE(focus.has_value());
  EXPECT_EQ(focus->app["id"], 1);
  EXPECT_TRUE(focus->openURL);

  // The focus app installed: the choice goes on as in grid mode, from the rotation.
  install("se.velmora.critterly");
  g_.promoLastGame = 2;
  auto next = m.getPromoAppInfo("current", false).choice;
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->app["id"], 2);
  EXPECT_FALSE(next->openURL);
  EXPECT_TRUE(logged("No focus app (either already installed or incorrectly configured)"));
}

TEST_F(PromoChoiceTest, AChoiceChangesNothing) {
  // Each way of choosing: the rotation and its saved file stay as they were, and the
  // answer says where the rotation walked to.
  const struct {
    const char* name;
    std::string target;
    bool showMoreGamesScene;
    std::vector<std::string> installed;
    std::optional<int> chosen;
    // Set in the cases where the walk had to pass installed apps. Starting at 2, with 2 installed,
    // it stops at 3 and answers 3; with all three installed it goes 2, 3, 1 and ends at 2 with no
    // choice. The random draw leaves it empty.
    std::optional<int> promoLastGame;
  } cases[] = {
      {"the focus app", "current", false, {}, 1, std::nullopt},
      {"the rotation's app", "current", true, {}, 2, std::nullopt},
      {"past an installed app", "current", true, {"se.velmora.stompadon"}, 3, 3},
      {"focus app installed, past the next", "current", false, {"se.velmora.critterly", "se.velmora.stompadon"}, 3, 3},
      {"nothing left",
       "current",
       true,
       {"se.velmora.critterly", "se.velmora.stompadon", "se.velmora.motorby"},
       std::nullopt,
       2},
      {"a random app", "random", true, {"se.velmora.critterly", "se.velmora.stompadon"}, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine, so the apps of the case before must be taken off first.
    h_.engine().profile().installedApps.clear();
    h_.engine().profile().urlSchemes.clear();
    for (const auto& p : c.installed) install(p);
    g_.promoLastGame = 2;
    // Writes the file with the rotation at 2, so the later comparison is made against real content
    // and would notice a write by the choice.
    data_.save();
    const auto before = engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
    auto& m = makeManager();
    const game::PromoAnswer answer = m.getPromoAppInfo(c.target, c.showMoreGamesScene);
    ASSERT_EQ(answer.choice.has_value(), c.chosen.has_value());
    if (c.chosen) {
      EXPECT_EQ(answer.choice->app["id"], *c.chosen);
    }
    EXPECT_EQ(answer.promoLastGame, c.promoLastGame);
    EXPECT_EQ(g_.promoLastGame, 2);
    EXPECT_EQ(engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes), before);
    // Asked again, the same answer: nothing of the first question stayed behind.
    const game::PromoAnswer again = m.getPromoAppInfo(c.target, c.showMoreGamesScene);
    EXPECT_EQ(again.choice.has_value(), answer.choice.has_value());
    EXPECT_EQ(again.promoLastGame, answer.promoLastGame);
  }
}

TEST_F(PromoChoiceTest, CurrentSkipsInstalledAppsAndTellsWhereTheRotationMoved) {
  auto& m = makeManager();
  g_.promoLastGame = 1;
  install("se.velmora.critterly");
  auto answer = m.getPromoAppInfo("current", true);
  ASSERT_TRUE(answer.choice.has_value());
  EXPECT_EQ(answer.choice->app["id"], 2);
  // The answer carries the new position but has not stored it. The caller has to hand it to
  // setPromoLastGame, or the next question starts again from 1.
  ASSERT_EQ(answer.promoLastGame, 2);
  // Recorded, as the menu does: kept and saved at once.
  promo_.setPromoLastGame(*answer.promoLastGame);
  EXPECT_EQ(g_.promoLastGame, 2);
  auto saved = engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(nlohmann::json::parse(*saved)["promoLastGame"], 2);

  install("se.velmora.stompadon");
  install("se.velmora.motorby");
  EXPECT_FALSE(m.getPromoAppInfo("current", true).choice.has_value());
}

TEST_F(PromoChoiceTest, RandomTriesEachAppOnceWithTheKey) {
  auto& m = makeManager();
  // App 1 alone has the promoicon key, so a draw that meets app 2 or 3 must go on to another;
  // twenty rounds make it likely that such draws occur.
  for (int i = 0; i < 20; ++i) {
    auto choice = m.getPromoAppInfo("random", "LevelScene", "promoicon", true).choice;
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->app["id"], 1);
  }
  install("se.velmora.critterly");
  EXPECT_FALSE(m.getPromoAppInfo("random", "LevelScene", "promoicon", true).choice.has_value());

  // Apps 2 and 3 could still be offered when no key is asked for, so the empty answer comes from
  // offline mode alone.
  config_.offlineMode = true;
  EXPECT_FALSE(m.getPromoAppInfo("random", true).choice.has_value());
}

TEST_F(PromoChoiceTest, EveryAppInstalledAdvancesTheRotationOncePerRecord) {
  auto& m = makeManager();
  g_.promoLastGame = 2;
  for (const char* p : {"se.velmora.critterly", "se.velmora.stompadon", "se.velmora.motorby"}) install(p);
  // With the old file gone, the one read below must have been written after this point, by the
  // setPromoLastGame call.
  std::filesystem::remove(h_.dirs().documents / "promodata.json");
  const auto answer = m.getPromoAppInfo("current", true);
  EXPECT_FALSE(answer.choice.has_value());
  // Three records, three steps of the three-long rotation: back where it started.
  EXPECT_EQ(answer.promoLastGame, 2);
  promo_.setPromoLastGame(*answer.promoLastGame);
  auto saved = engine::files::readFile(h_.dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(nlohmann::json::parse(*saved)["promoLastGame"], g_.promoLastGame);
}

TEST_F(PromoChoiceTest, TheRotationCarriesOnAfterARestart) {
  {
    auto& m = makeManager();
    g_.promoLastGame = 1;
    install("se.velmora.critterly");
    const auto answer = m.getPromoAppInfo("current", true);
    ASSERT_EQ(answer.choice->app["id"], 2);
    promo_.setPromoLastGame(*answer.promoLastGame);
  }
  // A new run: the promo data is read back from its file, the loader takes its step.
  game::GlobalState fresh;
  game::AppConfig freshConfig;
  freshConfig.Market = "google";
  freshConfig.packageName = config_.packageName;
  // The state is new but the directories are the old ones, so data.init() finds the file of the
  // first run and fills fresh from it.
  game::PromoEnv env{fresh,     freshConfig, logger_,   h_.runtime(), h_.engine().http(),
                     h_.dirs(), profile_,    settings_, random_};
  game::PromoData data(env);
  data.init();
  EXPECT_EQ(fresh.promoLastGame, 2);
  game::PromoInfo info(env, data);
  info.setConfig(promo_.getInfo());
  // The step goes from the stored 2 to 3; had the position been lost, another app could come up
  // here.
  ASSERT_TRUE(info.selectNextPromoGame(true));
  EXPECT_EQ(info.getCurrentPromoGameId(), nlohmann::json(3));
}

TEST_F(PromoChoiceTest, ARuleForThisAppComesFirstAndIsMarked) {
  auto& m = makeManager();
  EXPECT_FALSE(m.getPromoAppInfo("current", true).choice->appSpecificPromo);  // no rule for this app
  // From here the fixture has no manager, so admob() and house() must not be called. The one made
  // below gets neither adapters nor toasts, as it is asked for nothing but promo choices.
  manager_.reset();
  game::AdsEnv env{g_,          config_, logger_, h_.runtime(), profile_, h_.engine().native(),
                   gameConfig_, random_, &promo_, {},           {}};
  // Packages are tried in this order. The first is in no record, so motorby, app 3, is taken,
  // ahead of the random target that was asked for.
  env.appSpecificPromotions[config_.packageName] = {"se.velmora.nowhere", "se.velmora.motorby", "se.velmora.stompadon"};
  env.currentSceneName = [] { return std::string("MenuScene"); };
  game::AdManager ruled(std::move(env));
  auto choice = ruled.getPromoAppInfo("random", true).choice;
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
  // Both packages of the rule that have a record are now installed, so the choice falls back to a
  // random draw, and app 1 is the one left.
  auto next = ruled.getPromoAppInfo("random", true).choice;
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->app["id"], 1);
  EXPECT_FALSE(next->appSpecificPromo);
  EXPECT_FALSE(next->app.contains("openURL"));
}

}  // namespace
