// The maker's other apps on the composed program, with the promo configuration and
// its icons from a loopback promo server: the menu's "More games" leads to the
// grid, a tap passes the parental gate and the store link is recorded; and with
// the ad network failing its loads, a due interstitial is the house grid, which
// the back key closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_backend.hpp"
#include "engine/files/files.hpp"
#include "engine/testing/harness.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/app/app.hpp"
#include "game/core/parent_lock.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/promo/image_cache.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_loader.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/game_scene.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;
const std::string kStompadonLink =
    "market://details?id=se.velmora.stompadon&referrer=utm_source%3DVelmora%26utm_campaign%3Dse.velmora.puzzle."
    "glintwood.free";

class PromoE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::Harness::Options o;
    o.standins.ads.consentStatus = "obtained";
    o.standins.ads.interstitial.fill = "fail";
    o.standins.ads.rewardedVideo.fill = "fail";
    o.wallClockStart = 1767225600 + 9 * 86400;  // the 10th: the cached-or-shipped copy is out of date
    h = std::make_unique<engine::testing::Harness>(o);
    if (!fs::exists(h->dirs().pathFor("Configs/settings.json")) ||
        !fs::exists(h->dirs().pathFor("Promo/Bundle/Images/stompadon.png")))
      GTEST_SKIP() << "resources not built";

    // The served configuration: a flat grid with one app whose icon only the server has.
    nlohmann::json config = *engine::parseJsonObject(
        engine::files::readFile(h->dirs().pathFor("Promo/Bundle/promoConfig.json"), game::PromoConfig::kMaxConfigBytes)
            .value());
    config["apps"].push_back({{"id", 6},
                              {"package", "se.velmora.wordlet"},
                              {"appleid", 1000000466},
                              {"name", "Wordlet"},
                              {"icon", "wordlet.png"},
                              {"override", ""},
                              {"pubid", 9},
                              {"google", 1}});
    config["moregames"].erase("groups");
    config["moregames"]["apps"] = {2, 1, 6};
    config["globalconfig"]["urlBase"] = server.base();
    server.set("/promo/promoConfig_glintwood.json", {200, config.dump()});
    server.set("/promo/images/1/icons/wordlet.png", {200, promotest::pngBytes(), "image/png"});

    const fs::path settings = h->root() / "settings.json";
    std::ofstream(settings)
        << nlohmann::json{{"promoUrlBase", server.base()}, {"dlcUrlBase", server.base() + "dlc/"}}.dump();
    options.settingsFile = settings;
  }
  void TearDown() override {
    app.reset();
    h.reset();
  }

  void startApp() {
    std::string error;
    app = makeApp(h->engine(), options, &error);
    ASSERT_TRUE(app) << error;
    h->start();
    ASSERT_TRUE(h->runUntil([&] { return app->promoLoader() && app->adManager(); }, 3000));
    PromoLoader* loader = app->promoLoader();
    ASSERT_TRUE(h->runUntil([&] { return !loader->isFetching() && loader->imageCache().pendingDownloads() == 0; }));
    ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kMenuSceneName; }, 5000));
    h->advance(3000);  // the promo button has come in
  }
  MoreGamesScene* grid() { return h->scenes().getSceneAs<MoreGamesScene>(MoreGamesScene::kSceneName); }
  ParentLock* gate() { return h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName); }
  std::vector<std::string> opened() { return h->engine().native().openedUrls(); }

  promotest::PromoServer server;
  GameOptions options;
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
};

TEST_F(PromoE2eTest, MoreGamesFromTheMenuThroughTheGateToTheStore) {
  startApp();
  ASSERT_TRUE(h->tap("promoIcon"));
  h->advance(1000);
  ASSERT_EQ(h->scenes().currentSceneName(), MoreGamesScene::kSceneName);
  ASSERT_NE(grid(), nullptr);
  std::map<int, std::string> icons;
  for (const auto& item : grid()->items()) icons[item.id.get<int>()] = item.iconFile;
  EXPECT_EQ(icons[6], "wordlet.png") << "the icon the promo server has";
  EXPECT_EQ(app->promoLoader()->imageCache().getImagePath("wordlet.png"), engine::BaseDir::Caches);
  EXPECT_EQ(icons[2], "stompadon.png");
  EXPECT_NE(h->findText("Wordlet"), nullptr);

  // Every way through the gate: only the right answer opens the store page.
  struct Path {
    const char* name;
    std::function<void()> answer;
    bool opens;
  };
  const std::vector<Path> paths = {
      {"wrong digit", [&] { ASSERT_TRUE(h->tap("gateKey" + std::to_string(gate()->res == 9 ? 8 : gate()->res + 1))); },
       false},
      {"time-out", [&] { h->advance(7500); }, false},
      {"right answer", [&] { ASSERT_TRUE(h->tap("gateKey" + std::to_string(gate()->res))); }, true},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    const std::size_t before = opened().size();
    auto stompadon = std::find_if(grid()->items().begin(), grid()->items().end(),
                                  [](const MoreGamesScene::Item& i) { return i.id == 2; });
    ASSERT_NE(stompadon, grid()->items().end());
    h->tap(stompadon->x, stompadon->y);
    h->advance(500);  // the gate has faded in
    ASSERT_EQ(h->scenes().topOverlayName(), ParentLock::kSceneName);
    EXPECT_EQ(opened().size(), before);
    p.answer();
    h->advance(600);  // the gate has faded out
    EXPECT_TRUE(h->scenes().overlayNames().empty());
    EXPECT_EQ(h->scenes().currentSceneName(), MoreGamesScene::kSceneName);
    EXPECT_EQ(opened().size(), before + (p.opens ? 1 : 0));
  }
  EXPECT_EQ(opened().back(), kStompadonLink);

  // The back key returns to the menu, and the menu's own back handling never heard it.
  EXPECT_TRUE(h->pressKey("back"));
  h->advance(500);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  EXPECT_FALSE(h->runtime().exitRequested());
  EXPECT_NE(app->core().loghandler().tracked().dump().find("MoreGamesScene"), std::string::npos);
}

TEST_F(PromoE2eTest, TheMenuKeepsWhereItsChoiceMovedTheRotation) {
  // The loader's step at the start puts the rotation on its first app; that one is
  // installed, so the menu's choice goes on to the second, and the menu keeps it.
  h->engine().profile().installedApps.push_back("se.velmora.critterly");
  startApp();
  auto* menu = h->scenes().getSceneAs<MenuScene>(kMenuSceneName);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->promoTarget().has_value());
  EXPECT_EQ(menu->promoTarget()->targetPackageName, "se.velmora.stompadon");
  EXPECT_EQ(app->state().promoLastGame, 2);
  const auto saved = engine::files::readFile(h->dirs().documents / "promodata.json", game::PromoData::kMaxFileBytes);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(nlohmann::json::parse(*saved)["promoLastGame"], 2) << "saved at once";
  EXPECT_TRUE(app->menus().showMoreGamesScene()) << "the button leads to the grid";
  EXPECT_TRUE(app->core().config().showMoreGamesScene) << "as the configuration said at the start";
}

TEST_F(PromoE2eTest, ADueInterstitialWithoutAnAdIsTheHouseGridAndTheBackKeyClosesIt) {
  options.launch.level = 2;
  options.launch.pieces = 6;
  std::string error;
  app = makeApp(h->engine(), options, &error);
  ASSERT_TRUE(app) << error;
  h->start();
  auto scene = [&] { return h->scenes().getSceneAs<GameScene>(kGameSceneName); };
  ASSERT_TRUE(h->runUntil([&] { return scene() && scene()->board() && scene()->board()->hasBoard(); }, 5000));
  ASSERT_TRUE(h->runUntil([&] { return app->adManager() != nullptr; }, 3000));
  auto* manager = dynamic_cast<AdManager*>(app->adManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->waterfall(game::AdType::interstitial), (std::vector<std::string>{"admob", "house"}));
  h->advance(4000);  // AdMob started, its interstitial load failed; the pieces have dropped in
  ASSERT_TRUE(scene()->board()->piecesInPlace());

  // The player solves the board, the way a finger would.
  auto& board = *scene()->board();
  for (auto* p : board.pieces()) {
    const int i = p->index();
    if (board.model().piece(i).rightPlace.state) continue;
    const auto& r = board.model().piece(i).rightPlace;
    const auto& v = *p->view();
    const auto& m = board.model().piece(i);
    p->view()->toFront();
    const engine::Point from{v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
    const engine::Point to{r.x + r.width / 2, r.y + r.height / 2};
    h->touchBegin(1, from.x, from.y);
    for (int k = 1; k <= 4; ++k) h->touchMove(1, from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
    h->touchEnd(1, to.x, to.y);
    if (auto* null = h->engine().audio().nullBackend())
      for (int ch = 2; ch <= h->engine().audio().channelCount(); ++ch)
        if (h->engine().audio().isActive(ch)) null->finish(ch);
  }
  h->advance(250);
  ASSERT_TRUE(scene()->puzzleCompleted());

  // Past the pacing rules: two minutes on, the next picture's request is due by time.
  h->advance(121000);
  auto* next = scene()->button("nextButton");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(h->tap(*next));
  auto* house = dynamic_cast<HouseAdManager*>(manager->adapter("house"));
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(h->runUntil([&] { return !house->overlays().empty(); }, 3000));
  h->advance(800);  // slid up
  EXPECT_EQ(h->scenes().currentSceneName(), kGameSceneName);

  EXPECT_TRUE(h->pressKey("back"));
  h->advance(300);
  EXPECT_TRUE(house->overlays().empty());
  EXPECT_EQ(h->scenes().currentSceneName(), kGameSceneName) << "the back key closed the grid and went no further";
  EXPECT_FALSE(h->runtime().exitRequested());
}

TEST_F(PromoE2eTest, TheLevelStripCarriesAPromoTileThatOpensBehindTheGate) {
  startApp();
  h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = LevelSceneArgs{}});
  h->advance(4000);  // the strip and its preview
  auto* tile = h->findByName("stripPromoTile");
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(engine::testing::Harness::isShown(*tile));
  auto* panel = h->findByName("promoTilePanel");
  ASSERT_NE(panel, nullptr);
  // Bring the tile into view, then tap it.
  auto* strip = dynamic_cast<engine::ScrollView*>(tile->parent() ? tile->parent()->parent() : nullptr);
  if (strip) {
    const auto c = engine::testing::Harness::centreOf(*panel);
    strip->setContentPosition(strip->getContentPosition().x - (c.x - 240), 0);
  }
  const std::size_t before = opened().size();
  ASSERT_TRUE(h->tap(*panel));
  h->advance(500);
  ASSERT_EQ(h->scenes().topOverlayName(), ParentLock::kSceneName);
  ASSERT_TRUE(h->tap("gateKey" + std::to_string(gate()->res)));
  h->advance(600);
  ASSERT_EQ(opened().size(), before + 1);
  EXPECT_NE(opened().back().find("&referrer=utm_source%3DVelmoraInline%26utm_campaign%3D"), std::string::npos)
      << opened().back();
}

}  // namespace
}  // namespace game
