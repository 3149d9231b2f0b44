// The whole way of a pack: the menu's grid, a tap on a remote pack, the download
// from a stand-in server on 127.0.0.1, the install, the level strip of the new
// pack and a picture of it opened in the game scene; after a restart the pack is
// still installed and opens without a download.

#include <gtest/gtest.h>

#include "engine/files/files.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/menus/scene_params.hpp"
#include "game/packs/pack_grid_module.hpp"
#include "tests/game/packs/pack_fixture.hpp"

namespace game::packstest {
namespace {

constexpr const char* kCritterly = "se.velmora.puzzle.critterly.free";

struct PackInstallEndToEnd : PackFixture {
  std::shared_ptr<PackGridModule> packs;
  SceneParamsPtr gameParams;
  int gameVisits = 0;
  fs::path documents;

  void shutdown() override {
    if (h) {
      for (const char* n : {kMenuSceneName, kLevelSceneName, kGameSceneName}) h->scenes().removeScene(n);
    }
    packs.reset();
    PackFixture::shutdown();
  }

  void start() {
    engine::testing::Harness::Options o;
    o.profile.environment = "simulator";  // no 15 s wait before a download without an ad
    const fs::path docs = documents;
    o.configure = [docs](engine::EngineOptions& eo) { eo.documents = docs; };
    h = std::make_unique<engine::testing::Harness>(o);
    AppModules m;
    m.console = [this](const std::string& s) { lines.push_back(s); };
    auto& e = h->engine();
    m.registerScenes = [this, &e](App& a) {
      PackGridServices grid;
      grid.gotoLevelScene = [&a](const PackOpenRequest& r) {
        auto params = std::make_shared<SceneParams>();
        params->appID = r.appID;
        params->isBundled = r.isBundled;
        params->levels = r.levels;
        params->fromMenu = r.fromMenu;
        a.platform().scenes.gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .params = params});
      };
      packs = std::make_shared<PackGridModule>(a, e.alerts(), e.input(), std::move(grid));
      MenuServices s;
      auto p = packs;
      // The pack address of the promo configuration, here the stand-in's.
      s.createPackGrid = [this, p, &a](engine::Group&) {
        a.state().dlcUrlBase = server->baseUrl() + "/";
        return p->grid.create();
      };
      registerMenuScenes(a, s);
      a.platform().scenes.registerScene(kGameSceneName, [this] {
        auto scene = std::make_unique<engine::FunctionScene>();
        scene->onCreate = [this](engine::Scene&, engine::SceneEvent& ev) {
          ++gameVisits;
          gameParams = ev.paramsAs<SceneParams>();
        };
        return scene;
      });
    };
    app = std::make_unique<App>(Platform{e.runtime(), e.stage(), e.tweens(), e.scenes(), e.audio(), e.http(),
                                         e.profile(), e.systemEvents(), e.native(), e.dirs()},
                                App::loadSettings(e.dirs().resource, std::nullopt), std::move(m));
    app->attachInput(h->input());
    h->start();
    h->advance(2300 + 300 + 2400);
    ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  }

  DlcView::Tile* tileOf(const std::string& id) {
    for (auto& t : packs->grid.tiles())
      if (t->appID == id) return t.get();
    return nullptr;
  }
};

TEST_F(PackInstallEndToEnd, DownloadInstallOpenAndPlayThenStillInstalledAfterARestart) {
  // The archive the asset build makes for the stand-in, when it is there.
  const fs::path built = fs::path(GLINTWOOD_BINARY_DIR) / "standin-root" / (std::string(kCritterly) + ".zip");
  if (fs::exists(built))
    fs::copy_file(built, serverRoot / (std::string(kCritterly) + ".zip"));
  else
    serve(std::string(kCritterly) + ".zip", packEntries(24));
  documents = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_e2e_docs_");
  fs::create_directories(documents);
  start();

  auto* tile = tileOf(kCritterly);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->remote);
  ASSERT_TRUE(h->tap(*tile->icon));
  EXPECT_TRUE(packs->overlay.isShown());
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kLevelSceneName; }, 1e6));
  h->advance(300);
  EXPECT_FALSE(packs->overlay.isShown());
  auto* levels = h->scenes().getSceneAs<LevelScene>(kLevelSceneName);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->strip().tiles().size(), 24u);
  ASSERT_EQ(app->state().downloadedAppIDs.size(), 1u);
  EXPECT_EQ(app->state().downloadedAppIDs[0].levelCount, 24);
  EXPECT_TRUE(fs::exists(documents / "Resource" / kCritterly / "Levels/1.jpg"));

  // A picture of the pack opens in the game scene.
  h->advance(6000);  // the strip's scroll preview ends
  auto first = levels->strip().tiles().front();
  ASSERT_TRUE(h->tap(*first));
  h->advance(600);
  ASSERT_EQ(gameVisits, 1);
  ASSERT_TRUE(gameParams);
  EXPECT_EQ(gameParams->appID, std::optional<std::string>(kCritterly));
  EXPECT_NE(gameParams->isBundled, std::optional<bool>(true));

  // A restart: the pack is installed, its tile open.
  shutdown();
  start();
  ASSERT_NE(tileOf(kCritterly), nullptr);
  EXPECT_FALSE(tileOf(kCritterly)->remote);
  ASSERT_EQ(app->state().downloadedAppIDs.size(), 1u);
  shutdown();
  fs::remove_all(documents);
}

}  // namespace
}  // namespace game::packstest
