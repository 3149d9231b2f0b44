// The promo loader and the ad manager in the app's start-up, on a loopback promo server.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/text.hpp"
#include "engine/files/files.hpp"
#include "engine/testing/harness.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/app/app.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_loader.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// A resource directory with the shipped configuration, the splash sounds and the
// shipped promo icons.
fs::path makeResources(const fs::path& root) {
  // An ASSERT that fails returns before the test's own clean-up, so a directory of the same name
  // may be left over. It has to go first: fs::copy is given no overwrite option below and would
  // throw on a file that already exists.
  fs::remove_all(root);
  const fs::path res = root / "resource";
  fs::create_directories(res);
  fs::copy(fs::path(GLINTWOOD_SOURCE_DIR) / "resources/tree", res, fs::copy_options::recursive);
  fs::create_directories(res / "Resource/Sounds");
  // One letter is no audio: the splash sounds only have to exist as files.
  std::ofstream(res / "Resource/Sounds/splash1.mp3") << "x";
  std::ofstream(res / "Resource/Sounds/splash2.mp3") << "x";
  fs::create_directories(res / "Promo/Bundle/Images");
  // The icons all get the same picture bytes, so a check can tell them apart by file name only,
  // not by what is drawn.
  for (const char* icon : {"critterly.png", "stompadon.png", "motorby.png", "buzzleaf.png", "defaulticon.png"})
    engine::files::writeFile(res / "Promo/Bundle/Images" / icon, promotest::pngBytes());
  return res;
}

TEST(PromoAndAdsStartUp, LoaderAtTheEndOfTheIntroAndTheManagerAfterIt) {
  promotest::PromoServer server;
  const fs::path root = fs::temp_directory_path() / ("promo_ads_startup_" + std::to_string(::getpid()));
  const fs::path res = makeResources(root);
  nlohmann::json remote = *engine::parseJsonObject(
      engine::files::readFile(res / "Promo/Bundle/promoConfig.json", game::PromoConfig::kMaxConfigBytes).value_or(""));
  // The rest of the served configuration equals the shipped one. This heading is what shows later
  // that the loader's values came from the server and not from the resource directory.
  remote["mainmenu"]["heading"] = "Fetched";
  server.set("/promo/promoConfig_glintwood.json", {200, remote.dump()});

  {
    // The inner block ends the app and then the harness before the directory is removed, while the
    // server, declared outside it, outlives both.
    engine::testing::Harness::Options o;
    o.resources = res;
    o.wallClockStart = 1767225600 + 9 * 86400;  // the 10th of January
    engine::testing::Harness h(o);
    game::Settings settings = game::Core::loadSettings(res, std::nullopt);
    settings.promoUrlBase = server.base();
    settings.dlcUrlBase = server.base() + "dlc/";
    game::AppSeams seams;
    seams.console = [](const std::string&) {};
    game::App app(h.engine(), settings, {}, std::move(seams));
    h.start();
    h.step();
    // Neither object is made by the constructor or the first frame; both come later in the
    // start-up.
    EXPECT_EQ(app.promoLoader(), nullptr);
    EXPECT_EQ(app.adManager(), nullptr);

    ASSERT_TRUE(h.runUntil([&] { return app.promoLoader() != nullptr; }, 2000));
    const double loaderAt = h.now();
    // Checked at the moment the loader is first seen, so the two can't have been made together.
    EXPECT_EQ(app.adManager(), nullptr);
    EXPECT_EQ(app.core().config().dlcUrlBase, server.base() + "dlc/");
    ASSERT_TRUE(h.runUntil([&] { return app.adManager() != nullptr; }, 1000));
    // Both times are read when a wait returns, hence the tolerance: a gap from 180 to 220 passes.
    EXPECT_NEAR(h.now() - loaderAt, 200, 20);

    // The app hands out the interface; the waterfall and the adapters are reached through the
    // concrete class. No makeAdManager seam is set here, so this is the manager the app makes by
    // itself.
    auto* manager = dynamic_cast<game::AdManager*>(app.adManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->waterfall(game::AdType::interstitial), (std::vector<std::string>{"admob", "house"}));
    EXPECT_EQ(manager->getConfigForAdType(game::PromoTilePlace::menuScene)["appId"], 1);

    game::PromoLoader* loader = app.promoLoader();
    // The heading, the cached copy and the request count are settled only once the fetch has
    // ended.
    ASSERT_TRUE(h.runUntil([&] { return !loader->isFetching(); }, 10000));
    EXPECT_EQ(loader->info().getValue("mainmenu.heading"), "Fetched");
    EXPECT_TRUE(engine::files::exists(h.dirs().caches / "promoConfig.json"));
    // The question mark in the prefix counts only requests that carry a query, and there must be
    // exactly one.
    EXPECT_EQ(server.targetsUnder("/promo/promoConfig_glintwood.json?").size(), 1u);

    // The house interstitial shows the apps of the house list with their shipped icons.
    h.advance(1000);
    auto* house = dynamic_cast<game::HouseAdManager*>(manager->adapter("house"));
    ASSERT_NE(house, nullptr);
    bool closed = false;
    // The flag stays false both when the callback has not run and when it reports a skip, so true
    // means a full, unskipped close.
    manager->setCallback("house", [&](bool skipped) { closed = !skipped; });
    house->show(game::AdType::interstitial);
    h.advance(600);
    ASSERT_EQ(house->overlays().size(), 1u);
    std::vector<std::string> shown;
    for (const auto& item : house->overlays()[0]->items()) shown.push_back(item.iconFile);
    // The shipped groups decide: [1, 4] and [2, 3] (Buzzleaf's icon is an experiment's draw).
    ASSERT_EQ(shown.size(), 4u);
    // Positions 0 and 1 belong to the group [1, 4], 2 and 3 to [2, 3]. Position 1 is app 4, whose
    // icon is drawn, so it is left unchecked.
    EXPECT_EQ(shown[0], "critterly.png");
    EXPECT_EQ(shown[2], "stompadon.png");
    EXPECT_EQ(shown[3], "motorby.png");
    EXPECT_NE(h.findText("Stompadon"), nullptr);
    ASSERT_TRUE(house->closeTop());
    EXPECT_FALSE(closed);  // once the grid has faded out
    h.advance(100);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(house->overlays().empty());
  }
  fs::remove_all(root);
}

// Looks at the object itself, then depth first through its children. The whole text must be equal,
// and an object that is neither a text nor a group gives false.
bool hasText(const engine::DisplayObject& obj, const std::string& text) {
  if (const auto* t = dynamic_cast<const engine::Text*>(&obj); t && t->text() == text) return true;
  if (const auto* g = dynamic_cast<const engine::Group*>(&obj))
    for (const auto& child : g->children())
      if (hasText(*child, text)) return true;
  return false;
}

// An ad manager of another make, as a test puts in the root's place: it names one
// app to promote and records what it was asked.
struct ChoosingAds : game::AdsOffManager {
  using AdsOffManager::checkAppForPromotion;
  using AdsOffManager::getPromoAppInfo;
  nlohmann::json app;
  // Not owned, and used without a null check: set it before the first question, to a vector that
  // outlives the manager.
  std::vector<std::string>* asked = nullptr;
  game::PromoAnswer getPromoAppInfo(const std::string& target, const std::string& sceneName,
                                    const std::string& promoKey, bool) override {
    // Empty parts keep their bars: target "random", no scene and key "promoicon" give
    // "random||promoicon". The flag is not recorded.
    asked->push_back(target + "|" + sceneName + "|" + promoKey);
    return {game::PromoChoice{app}, std::nullopt};
  }
};

// The inline promo tiles reach the promo choice through the ad manager's
// interface, whatever object the root holds as its ad manager.
TEST(PromoAndAdsStartUp, ThePromoTilesAskWhicheverAdManagerTheRootHolds) {
  promotest::PromoServer server;
  const fs::path root = fs::temp_directory_path() / ("promo_ads_tiles_" + std::to_string(::getpid()));
  const fs::path res = makeResources(root);
  {
    engine::testing::Harness::Options o;
    o.resources = res;
    engine::testing::Harness h(o);
    game::Settings settings = game::Core::loadSettings(res, std::nullopt);
    settings.promoUrlBase = server.base();
    std::vector<std::string> asked;
    const nlohmann::json app = {{"id", 2},
                                {"package", "se.velmora.stompadon"},
                                {"name", "Stompadon"},
                                {"icon", "stompadon.png"},
                                {"promoicon", "stompadon.png"}};
    game::AppSeams seams;
    seams.console = [](const std::string&) {};
    // Captures by reference and runs only when the app makes its manager, so the record and the
    // list are declared ahead of the app.
    seams.makeAdManager = [&]() -> std::unique_ptr<game::AdManagerApi> {
      auto ads = std::make_unique<ChoosingAds>();
      ads->app = app;
      ads->asked = &asked;
      return ads;
    };
    game::App app_(h.engine(), settings, {}, std::move(seams));
    h.start();
    ASSERT_TRUE(h.runUntil([&] { return app_.adManager() != nullptr; }, 3000));
    // This test puts no configuration on the server; what counts is that the fetch is over before
    // tiles are built, not that it succeeded.
    ASSERT_TRUE(h.runUntil([&] { return !app_.promoLoader()->isFetching(); }, 10000));

    struct Case {
      const char* what;
      nlohmann::json config;
      std::optional<game::InlineAdUi> ui;
      std::string question;
    };
    const std::vector<Case> cases = {
        {"the level strip's tile", {{"enabled", true}}, std::nullopt, "random|LevelScene|"},
        {"the pack grid's tile without its own app",
         {{"enabled", true}, {"appId", 4711}},
         game::InlineAdUi{110, 24, {0, 0, 0, 0.5f}},
         "random||promoicon"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Emptied for each case, so the comparison below also proves that a tile asks exactly once.
      asked.clear();
      engine::GroupPtr tile = app_.promoTileFactory()(c.config, nullptr, c.ui);
      EXPECT_EQ(asked, std::vector<std::string>{c.question});
      ASSERT_NE(tile, nullptr) << "the tile offers the app the manager chose";
      EXPECT_TRUE(hasText(*tile, "Stompadon"));
    }
  }
  fs::remove_all(root);
}

}  // namespace
