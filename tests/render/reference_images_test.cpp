// Screens of the composed program, drawn headless at 480 x 320 and compared with
// committed reference images: the menu, the level strip, a 30-piece board after its
// drop-in, and a celebration two seconds in. A change that alters one of these
// screens fails here and leaves the screenshot and a difference image in the build
// tree (the failure names them); refresh the references as tests/render/README.md
// says when the change is meant.
//
// Everything on these screens comes from the virtual clock and the wall-clock start
// the harness fixes; the particle layer, which seeds itself from the machine, is
// seeded here.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/core/logger.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/level_scene.hpp"
#include "game/puzzle/celebration.hpp"
#include "game/puzzle/game_scene.hpp"
#include "tests/game/puzzle/scene/celebration_services.hpp"
#include "tests/render/image_compare.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

class ReferenceImageTest : public ::testing::Test {
 protected:
  static engine::testing::Harness::Options options() {
    engine::testing::Harness::Options o;
    o.windowWidth = 480;
    o.windowHeight = 320;
    o.standins.ads.consentStatus = "obtained";  // no consent form over the screens
    return o;
  }
  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>(options());
    if (!fs::exists(h->dirs().pathFor("Resource/Images/Pieces/30/30_sheet.json")) ||
        !fs::exists(h->dirs().pathFor("Resource/Levels/1.jpg")) ||
        !fs::exists(h->dirs().pathFor("Configs/settings.json")))
      GTEST_SKIP() << "resources not built";
  }
  void TearDown() override {
    fx.reset();
    if (host) host->removeSelf();
    app.reset();
    h.reset();
  }

  void launch(const GameOptions& options) {
    std::string error;
    app = makeApp(h->engine(), options, &error);
    ASSERT_TRUE(app) << error;
    h->start();
  }
  void expectLooksLikeReference(const std::string& name) {
    auto shot = h->capture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 480);
    ASSERT_EQ(shot->height(), 320);
    const auto check = rendertest::compareWithReference(*shot, name, rendertest::ReferenceImages::fromBuild());
    EXPECT_TRUE(check.passed) << check.message;
    if (rendertest::updatingReferences()) std::cout << check.message << "\n";
  }
  GameScene* gameScene() { return h->scenes().getSceneAs<GameScene>(kGameSceneName); }

  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
  // The celebration's own set-up.
  GlobalState g;
  AppConfig config;
  Screen screen;
  std::mt19937 rng{5};
  std::shared_ptr<engine::Group> host;
  std::unique_ptr<Celebration> fx;
};

TEST_F(ReferenceImageTest, Menu) {
  launch({});
  h->advance(5000);  // the intro has handed over and the menu has come in
  ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  expectLooksLikeReference("menu");
}

TEST_F(ReferenceImageTest, LevelStrip) {
  launch({});
  h->advance(5000);
  ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  // As the menu's play button does.
  h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = LevelSceneArgs{.fromMenu = true}});
  h->advance(1500);
  ASSERT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  // The thumbnails come from a worker: waited for as a headless frame waits for
  // work, not for a span of frame time.
  auto* strip = &h->scenes().getSceneAs<LevelScene>(kLevelSceneName)->strip();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (strip->picturesPending() > 0 && std::chrono::steady_clock::now() < giveUp) {
    h->runtime().waitForPost(50);
    h->runtime().step();
  }
  ASSERT_EQ(strip->picturesPending(), 0u);
  expectLooksLikeReference("level_strip");
}

TEST_F(ReferenceImageTest, ThirtyPieceBoard) {
  GameOptions options;
  options.launch.level = 1;
  options.launch.pieces = 30;
  launch(options);
  ASSERT_TRUE(
      h->runUntil([&] { return gameScene() && gameScene()->board() && gameScene()->board()->hasBoard(); }, 5000));
  h->advance(4000);  // the drop-in of the longest tray
  ASSERT_TRUE(gameScene()->board()->piecesInPlace());
  expectLooksLikeReference("board_30");
}

TEST_F(ReferenceImageTest, CelebrationAfterTwoSeconds) {
  if (!fs::exists(h->dirs().pathFor("Resource/Images/Particles/heart.png"))) GTEST_SKIP() << "particles not built";
  screen.refresh(DisplayMetrics::letterbox(h->stage().windowWidth(), h->stage().windowHeight()));
  config.packageName = "app";
  host = engine::make<engine::Group>(h->stage().scenes().get());
  fx = std::make_unique<Celebration>(celebrationServices(*h, g, config, screen, rng));
  host->insert(fx->layer());
  fx->layer()->seed(2026);
  h->start();
  fx->prepare("heartBalloon", std::nullopt);
  fx->start();
  h->advance(2000);
  ASSERT_TRUE(fx->isRunning());
  expectLooksLikeReference("celebration");
}

}  // namespace
}  // namespace game
