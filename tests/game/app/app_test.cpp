// The composition root: the game's command-line options, the --level entry and the
// order in which the root takes its scenes down.

#include "game/app/app.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/testing/harness.hpp"
#include "engine/widgets/button.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

TEST(GameOptions, ReadLevelPiecesAndPackAndRefuseNonsense) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> level, pieces;
    std::optional<std::string> pack;
  } cases[] = {
      {{"--level", "3", "--pieces", "30"}, 3, 30, std::nullopt},
      {{"--level", "2", "--pack", "animals"}, 2, std::nullopt, "animals"},
      {{"--level", "0", "--pieces", "31"}, std::nullopt, std::nullopt, std::nullopt},
      {{"--level", "x", "--pack", "../etc"}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    engine::CommandLine cl;
    GameOptions o;
    registerGameOptions(cl, o);
    std::vector<std::string> argv{"glintwood"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    cl.parse(argv);
    EXPECT_EQ(o.launch.level, c.level);
    EXPECT_EQ(o.launch.pieces, c.pieces);
    EXPECT_EQ(o.launch.pack, c.pack);
  }
}

bool resourcesBuilt(engine::testing::Harness& h) {
  return fs::exists(h.dirs().pathFor("Resource/Levels/2.jpg")) && fs::exists(h.dirs().pathFor("Configs")) &&
         fs::exists(h.dirs().pathFor("Resource/Images/Pieces/12/12_sheet.json"));
}

TEST(App, TheLevelEntryHandsOverToTheGameSceneAndTheRootTakesItsScenesDown) {
  engine::testing::Harness h;
  if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
  GameOptions options;
  options.launch.level = 2;
  options.launch.pieces = 12;
  AppSeams seams;
  seams.console = [](const std::string&) {};
  std::string error;
  auto app = makeApp(h.engine(), options, &error, std::move(seams));
  ASSERT_NE(app, nullptr) << error;
  h.start();
  h.advance(2500);
  ASSERT_EQ(h.scenes().currentSceneName(), kGameSceneName);
  auto* scene = h.scenes().getSceneAs<GameScene>(kGameSceneName);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->board(), nullptr);
  EXPECT_EQ(scene->board()->model().count(), 12);
  EXPECT_EQ(scene->levelId(), 2);
  EXPECT_EQ(scene->board()->levelId(), 2);
  ASSERT_NE(app->adManager(), nullptr) << "made during the intro";

  app.reset();
  for (const char* name : {kMenuSceneName, kLevelSceneName, kGameSceneName}) {
    EXPECT_EQ(h.scenes().getScene(name), nullptr) << name;
    EXPECT_FALSE(h.scenes().hasScene(name)) << name;
  }
  h.advance(500);  // nothing of the app acts once it has gone
}

TEST(App, ALargerDisplayHasItsReducedLayoutBeforeTheMenuWasEverShown) {
  // The --level entry goes straight to the game: the level scene the home button
  // opens is the first screen with the layout, and a tablet's controls are small there.
  const struct {
    const char* name;
    std::string platform, model;
    double inches;
    double side;  // of the level scene's back arrow
  } cases[] = {
      {"a phone", "android", "Pixel 6", 2.7, 27},
      {"a tablet", "android", "Tab", 4.1, 13.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::Harness::Options o;
    o.profile.platform = c.platform;
    o.profile.model = c.model;
    o.profile.displayHeightInches = c.inches;
    engine::testing::Harness h(o);
    if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
    GameOptions options;
    options.launch.level = 2;
    options.launch.pieces = 12;
    AppSeams seams;
    seams.console = [](const std::string&) {};
    std::string error;
    auto app = makeApp(h.engine(), options, &error, std::move(seams));
    ASSERT_NE(app, nullptr) << error;
    h.start();
    h.advance(2500);
    ASSERT_EQ(h.scenes().currentSceneName(), kGameSceneName);
    h.scenes().getSceneAs<GameScene>(kGameSceneName)->onHome();
    h.advance(300);
    ASSERT_EQ(h.scenes().currentSceneName(), kLevelSceneName);
    auto* level = h.scenes().getSceneAs<LevelScene>(kLevelSceneName);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->backButton(), nullptr);
    EXPECT_NEAR(level->backButton()->contentBounds().width(), c.side, 0.01);
    app.reset();
  }
}

}  // namespace
}  // namespace game
