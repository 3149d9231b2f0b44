// Reading the configuration in force: dotted look-ups, app records, experiments
// and the menu rotation.

#include <gtest/gtest.h>

#include "engine/files/files.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_info.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

// Hands small JSON documents straight to PromoInfo through setConfig and checks what it reads
// back, so no cache file or server answer takes part. The fixture's g_ is the shared state: the
// rotation keeps its position there as a one-based index in promoLastGame, and drawn experiments
// are kept there by package name. Since init() has run before a test body starts, each setConfig
// replaces a configuration already in force. The last test goes one level down, to the saving of
// that shared state through a background writer.
class PromoInfoTest : public promotest::PromoTest {
 protected:
  PromoInfoTest() : data_(env()), info_(env(), data_) { info_.init(); }
  // Declared before info_, which takes it in its constructor: members are built in the order of
  // declaration and destroyed in reverse, so info_ does not outlive it.
  game::PromoData data_;
  game::PromoInfo info_;
};

TEST_F(PromoInfoTest, GetValueGivesPresentValuesAndRemembersThemUntilTheNextConfig) {
  info_.setConfig(nlohmann::json::parse(R"({"mainmenu": {"apps": [], "parentgate": 0, "gate": false},
                                             "moregames": {"apps": [3, 4]}})"));
  EXPECT_EQ(info_.getValue("mainmenu.heading", "x"), "x");
  EXPECT_EQ(info_.getValue("mainmenu.heading", "y"), "y");  // an absent value is not remembered
  // A value that is present wins over the default even when it is empty or falsy: here an empty
  // list, then 0 and false.
  EXPECT_EQ(info_.getValue("mainmenu.apps", 1), nlohmann::json::array());
  EXPECT_EQ(info_.getValue("mainmenu.parentgate", 1), 0);
  EXPECT_EQ(info_.getValue("mainmenu.gate", true), false);
  EXPECT_EQ(info_.getValue("moregames.apps.0", "absent"), "absent");  // keys only, no list indexes
  EXPECT_EQ(info_.getValue("moregames.apps"), nlohmann::json::array({3, 4}));

  // Replacing the configuration has to drop what was remembered. Otherwise moregames.apps, read
  // above as [3, 4], would still come back instead of [1].
  info_.setConfig(nlohmann::json::parse(R"({"mainmenu": {"heading": "Play more"}, "moregames": {"apps": [1]}})"));
  EXPECT_EQ(info_.getValue("mainmenu.heading", "x"), "Play more");
  EXPECT_EQ(info_.getValue("moregames.apps"), nlohmann::json::array({1}));
}

// Ids compare as numbers, so 2 finds the record whose id is 2.0. Text is converted on neither
// side: "3" finds nothing although a record carries exactly that string.
TEST_F(PromoInfoTest, AppRecordsAreFoundByNumericId) {
  info_.setConfig(
      nlohmann::json::parse(R"({"apps": [{"id": 1, "name": "A"}, {"id": 2.0, "name": "B"}, {"id": "3"}]})"));
  ASSERT_NE(info_.getAppInfo(1), nullptr);
  EXPECT_EQ((*info_.getAppInfo(1))["name"], "A");
  EXPECT_EQ(info_.getAppInfo(1), info_.getAppInfo(1));  // the record itself, not a copy
  ASSERT_NE(info_.getAppInfo(2), nullptr);
  EXPECT_EQ(info_.getAppInfo("3"), nullptr);
  EXPECT_EQ(info_.getAppInfo(nullptr), nullptr);
  EXPECT_EQ(info_.getAppInfo(9), nullptr);
  EXPECT_TRUE(logged("App ID 9 not found or is empty in promo config file"));
  // The section must be a list. A single record in its place counts as a missing section, although
  // its id would match.
  info_.setConfig(nlohmann::json::parse(R"({"apps": {"id": 1}})"));
  EXPECT_EQ(info_.getAppInfo(1), nullptr);
  EXPECT_TRUE(logged("'apps' section not found or is empty in promo config file"));
}

// A draw happens inside getExperimentData and is stored in g_.abExperiments under the app's
// package, together with the experiment's name. A stored draw is reused while that name matches.
TEST_F(PromoInfoTest, ExperimentsDrawOnceAndAgainWhenTheNameChanges) {
  auto config = [](const char* name) {
    // The braces around the record make a list of one object: its single element is not a string
    // and value pair, so the JSON library builds an array, as a real "apps" section is.
    return nlohmann::json{{"apps",
                           {{{"id", 4},
                             {"package", "se.velmora.buzzleaf"},
                             {"icon", "b.png"},
                             {"experiment", {{"name", name}, {"icon1", "b1.png"}, {"icon3", "b3.png"}}}}}}};
  };
  info_.setConfig(config("winter"));
  EXPECT_EQ(game::PromoInfo::experimentCandidates(config("winter")["apps"][0]),
            (std::vector<std::string>{"b.png", "b1.png"}));  // icon3 without icon2 is not a candidate
  ASSERT_NE(info_.getExperimentData(4), nullptr);
  // A copy, not a reference, so the comparison below is with the draw as it was before the
  // repeated calls.
  const game::AbExperiment first = g_.abExperiments.at("se.velmora.buzzleaf");
  EXPECT_EQ(first.experimentName, "winter");
  // The app's normal icon takes part in the draw as well, so both candidates are accepted and the
  // test does not lean on the generator's seed.
  EXPECT_TRUE(first.filename == "b.png" || first.filename == "b1.png");
  for (int i = 0; i < 20; ++i) info_.getExperimentData(4);
  EXPECT_EQ(g_.abExperiments.at("se.velmora.buzzleaf"), first);  // kept while the name stays

  // This name is no candidate, so a new draw is certain to replace it. With a real candidate the
  // same file could be drawn again and the check below would prove nothing.
  g_.abExperiments["se.velmora.buzzleaf"].filename = "old.png";
  info_.setConfig(config("spring"));
  info_.getExperimentData(4);
  EXPECT_EQ(g_.abExperiments.at("se.velmora.buzzleaf").experimentName, "spring");
  EXPECT_NE(g_.abExperiments.at("se.velmora.buzzleaf").filename, "old.png");

  // A record without a package has no experiment to run.
  nlohmann::json noPackage = config("x");
  noPackage["apps"][0].erase("package");
  info_.setConfig(noPackage);
  EXPECT_EQ(info_.getExperimentData(4), nullptr);
}

// Positions count from 1. From 2 in a list of three the steps give 3, 1, 2, 3, which are the ids
// 9, 7, 8, 9.
TEST_F(PromoInfoTest, RotationStepsWrapAndFocusModeStaysOnTheFirst) {
  info_.setConfig(nlohmann::json::parse(R"({"mainmenu": {"apps": [7, 8, 9]}})"));
  g_.promoLastGame = 2;
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) {
    // Stops the test if nothing was selected, because the next line dereferences an optional that
    // is then empty.
    ASSERT_TRUE(info_.selectNextPromoGame(true));
    ids.push_back(info_.getCurrentPromoGameId()->get<int>());
  }
  EXPECT_EQ(ids, (std::vector<int>{9, 7, 8, 9}));

  g_.promoLastGame = 10;  // a saved index beyond a shorter list
  ASSERT_TRUE(info_.selectNextPromoGame(true));
  EXPECT_EQ(g_.promoLastGame, 1);

  // Focus mode.
  info_.selectNextPromoGame(false);
  info_.selectNextPromoGame(false);
  EXPECT_EQ(g_.promoLastGame, 1);

  // The step alone moves nothing: from 2 on, as above.
  EXPECT_EQ(info_.nextPromoGame(2, true).index, 3);
  EXPECT_EQ(info_.nextPromoGame(3, true).index, 1);
  // With rotation off the answer is the first position, also when coming from another one.
  EXPECT_EQ(info_.nextPromoGame(2, false).index, 1);
  EXPECT_TRUE(info_.nextPromoGame(2, true).listed);
  EXPECT_EQ(g_.promoLastGame, 1);
  EXPECT_EQ(info_.promoGameIdAt(3), nlohmann::json(9));

  // An empty list has no position to step to, so the step reports it as not listed, the selection
  // fails and there is no current id.
  info_.setConfig(nlohmann::json::parse(R"({"mainmenu": {"apps": []}})"));
  EXPECT_FALSE(info_.nextPromoGame(1, true).listed);
  EXPECT_FALSE(info_.selectNextPromoGame(true));
  EXPECT_FALSE(info_.getCurrentPromoGameId().has_value());
}

// One folder is given without a closing slash and the other with it. Both addresses end in exactly
// one, so a file name can be appended directly.
TEST_F(PromoInfoTest, ServerAddresses) {
  config_.urlBase = "http://127.0.0.1:1/promo/";
  config_.iconsFolder = "images/1/icons";
  config_.backgroundsFolder = "images/1/backgrounds/";
  EXPECT_EQ(info_.getIconsURL(), "http://127.0.0.1:1/promo/images/1/icons/");
  EXPECT_EQ(info_.getIconsURL(true), "http://127.0.0.1:1/promo/images/1/icons/experiments/");
  EXPECT_EQ(info_.getBackgroundsURL(), "http://127.0.0.1:1/promo/images/1/backgrounds/");
}

}  // namespace

namespace {

// Saves of the promo data are handed to the writer: the thread that saves makes
// no sync, and the file is the newest one, also before it is on disk.
class PromoDataBehindTest : public promotest::PromoTest {};

TEST_F(PromoDataBehindTest, ASaveMakesNoSyncOnTheSavingThread) {
  engine::files::FileWriter writer;
  game::PromoEnv e = env();
  e.writer = &writer;
  game::PromoData data(e);
  // The count belongs to this thread and is compared with its own start, so syncs made earlier do
  // not matter.
  const auto syncs = engine::files::syncsOnThisThread();
  data.init();  // a missing file is written at once
  g_.promoLastGame = 7;
  data.save();
  EXPECT_EQ(engine::files::syncsOnThisThread(), syncs) << "a save synced on the saving thread";
  game::PromoData reread(e);
  reread.init();
  // Both objects share g_, which holds 7 already. The check works because reading the older file
  // from init() would put its 0 back over it.
  EXPECT_EQ(g_.promoLastGame, 7) << "a reader sees the save not yet on disk";
  // The read below goes to the disk directly, so the pending save has to be there first.
  writer.flush();
  auto text = engine::files::readFile(e.dirs.documents / game::PromoData::kFile, game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"promoLastGame\":7"), std::string::npos) << *text;
}

}  // namespace
