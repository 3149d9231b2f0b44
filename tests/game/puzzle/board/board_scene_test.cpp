// The developer entry: an app whose intro hands over to a plain scene with one board.

#include "game/puzzle/board_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/command_line.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/app.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

// Checks the developer route into a board from end to end. Command-line options are parsed into
// optional values, and an app built on a test harness registers the board scene under the menu
// scene's name, so the intro lands on a board. The harness clock moves on when the test advances
// it, so each wait must cover the intro or the drop-in. Leaving the scene writes the board to
// disk, where the test reads it back.
Platform platformOf(engine::testing::Harness& h) {
  auto& e = h.engine();
  return Platform{e.runtime(), e.stage(), e.tweens(), e.scenes(), e.audio(), e.http(), e.profile(),
                  e.systemEvents(), e.native(), e.dirs()};
}

// Level 0, a count of 31, a level that is no number and a pack name holding a path each leave
// their option empty, with no default put in.
TEST(BoardDevOptions, ReadsLevelPiecesAndPackAndRefusesNonsense) {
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
    engine::CommandLine cl;
    BoardDevOptions o;
    registerBoardDevOptions(cl, o);
    std::vector<std::string> argv{"glintwood"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    cl.parse(argv);
    EXPECT_EQ(o.level, c.level) << c.args[1];
    EXPECT_EQ(o.pieces, c.pieces) << c.args[1];
    EXPECT_EQ(o.pack, c.pack) << c.args[1];
  }
}

TEST(BoardScene, TheIntroHandsOverToABoardThatIsSavedWhenLeft) {
  engine::testing::Harness h;
  if (!fs::exists(h.dirs().pathFor("Resource/Levels/2.jpg")) || !fs::exists(h.dirs().pathFor("Configs")))
    GTEST_SKIP() << "resources not built";
  BoardDevOptions options;
  options.level = 2;
  options.pieces = 12;
  AppModules modules;
  modules.console = [](const std::string&) {};
  // The lambda holds the harness and the options by reference, so both are declared before the app
  // and outlive it.
  modules.registerScenes = [&](App& app) { registerBoardScene(app, h.input(), options, App::kMenuScene); };
  App app(platformOf(h), Settings{}, std::move(modules));
  h.start();
  h.advance(2500);
  ASSERT_EQ(h.scenes().currentSceneName(), App::kMenuScene);
  auto* scene = h.scenes().getSceneAs<BoardScene>(App::kMenuScene);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->board(), nullptr);
  auto& board = *scene->board();
  ASSERT_EQ(board.model().count(), 12);
  h.advance(2000);
  ASSERT_TRUE(board.piecesInPlace());
  EXPECT_TRUE(h.input().isMultitouch()) << "several fingers once the scene shows";
  // Lay one piece on the table below its place.
  auto* piece = board.piece(0);
  const auto& m = board.model().piece(0);
  const double cx = piece->view()->x + m.width * piece->view()->xScale / 2;
  const double cy = piece->view()->y + m.height * piece->view()->yScale / 2;
  // Letting go 60 below the right place leaves the piece loose on the table, which gives the board
  // something to save.
  h.drag(cx, cy, m.rightPlace.x + m.rightPlace.width / 2, m.rightPlace.y + m.rightPlace.height / 2 + 60);
  EXPECT_TRUE(board.model().piece(0).isDropped);
  EXPECT_TRUE(h.pressKey("d"));
  EXPECT_EQ(app.state().difficulty, 2);
  // Leaving saves the board and tears it down.
  h.scenes().registerScene("Elsewhere", [] { return std::make_unique<engine::FunctionScene>(); });
  h.scenes().gotoScene("Elsewhere");
  EXPECT_FALSE(board.hasBoard());
  EXPECT_FALSE(h.input().isMultitouch());
  // A separate reader on the same directories shows that the data reached the disk. Cells count
  // from 1, so (1, 1) is piece 0.
  SavePuzzle saves(h.dirs());
  const auto saved = saves.read("", 2);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->gameMode, 12);
  EXPECT_EQ(saved->difficulty, 2);
  EXPECT_TRUE(saved->find(1, 1)->isDropped);
}

}  // namespace
}  // namespace game
