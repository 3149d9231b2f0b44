// The promo loader and the ad manager in the app's start-up, on a loopback promo server.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/files.hpp"
#include "engine/testing/harness.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/app/app.hpp"
#include "game/promo/promo_loader.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

namespace fs = std::filesystem;

TEST(PromoAndAdsStartUp, LoaderAtTheEndOfTheIntroAndTheManagerAfterIt) {
  promotest::PromoServer server;
  const fs::path root = fs::temp_directory_path() / ("promo_ads_startup_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path res = root / "resource";
  fs::create_directories(res);
  fs::copy(fs::path(GLINTWOOD_SOURCE_DIR) / "resources/tree", res, fs::copy_options::recursive);
  fs::create_directories(res / "Resource/Sounds");
  std::ofstream(res / "Resource/Sounds/splash1.mp3") << "x";
  std::ofstream(res / "Resource/Sounds/splash2.mp3") << "x";
  fs::create_directories(res / "Promo/Bundle/Images");
  for (const char* icon : {"critterly.png", "stompadon.png", "motorby.png", "buzzleaf.png"})
    engine::files::writeFile(res / "Promo/Bundle/Images" / icon, promotest::pngBytes());
  nlohmann::json remote =
      *engine::parseJsonObject(engine::files::readFile(res / "Promo/Bundle/promoConfig.json").value_or(""));
  remote["mainmenu"]["heading"] = "Fetched";
  server.set("/promo/promoConfig_glintwood.json", {200, remote.dump()});

  {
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
    EXPECT_EQ(app.promoLoader(), nullptr);
    EXPECT_EQ(app.adManager(), nullptr);

    ASSERT_TRUE(h.runUntil([&] { return app.promoLoader() != nullptr; }, 2000));
    const double loaderAt = h.now();
    EXPECT_EQ(app.adManager(), nullptr);
    EXPECT_EQ(app.core().config().dlcUrlBase, server.base() + "dlc/");
    ASSERT_TRUE(h.runUntil([&] { return app.adManager() != nullptr; }, 1000));
    EXPECT_NEAR(h.now() - loaderAt, 200, 20);

    auto* manager = dynamic_cast<game::AdManager*>(app.adManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->waterfall("interstitial"), (std::vector<std::string>{"admob", "house"}));
    EXPECT_EQ(manager->getConfigForAdType("menuScene")["appId"], 1);

    game::PromoLoader* loader = app.promoLoader();
    ASSERT_TRUE(h.runUntil([&] { return !loader->isFetching(); }, 10000));
    EXPECT_EQ(loader->info().getValue("mainmenu.heading"), "Fetched");
    EXPECT_TRUE(engine::files::exists(h.dirs().caches / "promoConfig.json"));
    EXPECT_EQ(server.targetsUnder("/promo/promoConfig_glintwood.json?").size(), 1u);

    // The house interstitial shows the apps of the house list with their shipped icons.
    h.advance(1000);
    auto* house = dynamic_cast<game::HouseAdManager*>(manager->adapter("house"));
    ASSERT_NE(house, nullptr);
    bool closed = false;
    manager->setCallback("house", [&](bool skipped) { closed = !skipped; });
    house->show("interstitial");
    h.advance(600);
    ASSERT_EQ(house->overlays().size(), 1u);
    std::vector<std::string> shown;
    for (const auto& item : house->overlays()[0]->items()) shown.push_back(item.iconFile);
    // The shipped groups decide: [1, 4] and [2, 3] (Buzzleaf's icon is an experiment's draw).
    ASSERT_EQ(shown.size(), 4u);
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

}  // namespace
