// Whole boards played on the composed program: the start-up hands over to the
// game scene for the picture given on the command line, every piece is dragged to
// its place, and the win leaves its marks in the user data.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_backend.hpp"
#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/puzzle/game_scene.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

class SolveTest : public ::testing::Test {
 protected:
  // A parent who has answered the consent form already.
  static engine::testing::Harness::Options options() {
    engine::testing::Harness::Options o;
    o.standins.ads.consentStatus = "obtained";
    return o;
  }
  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>(options());
    if (!fs::exists(h->dirs().pathFor("Resource/Images/Pieces/72/72_sheet.json")) ||
        !fs::exists(h->dirs().pathFor("Configs/settings.json")))
      GTEST_SKIP() << "resources not built";
  }
  void TearDown() override {
    app.reset();
    h.reset();
  }

  // Starts the program as "glintwood --level <level> --pieces <pieces>".
  void launch(int level, int pieces) {
    GameOptions options;
    options.launch.level = level;
    options.launch.pieces = pieces;
    std::string error;
    app = makeApp(h->engine(), options, &error);
    ASSERT_TRUE(app) << error;
    h->start();
    ASSERT_TRUE(h->runUntil([&] { return scene() && scene()->board() && scene()->board()->hasBoard(); }, 5000));
    h->advance(4000);  // the drop-in of the longest tray
    ASSERT_TRUE(scene()->board()->piecesInPlace());
  }

  GameScene* scene() { return h->scenes().getSceneAs<GameScene>(kGameSceneName); }
  Manager& board() { return *scene()->board(); }
  GlobalState& g() { return app->state(); }
  const AppConfig& config() { return app->core().config(); }

  engine::Point centreOf(int i) {
    const auto& v = *board().piece(i)->view();
    const auto& m = board().model().piece(i);
    return {v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
  }
  // A finger picks the piece up and moves it over a few frames onto its place.
  void dragHome(int i) {
    const auto& r = board().model().piece(i).rightPlace;
    const engine::Point to{r.x + r.width / 2, r.y + r.height / 2};
    board().piece(i)->view()->toFront();  // the finger finds it, not a tray neighbour lying over it
    auto c = centreOf(i);
    h->touchBegin(1, c.x, c.y);
    c = centreOf(i);
    for (int k = 1; k <= 4; ++k) h->touchMove(1, c.x + (to.x - c.x) * k / 4, c.y + (to.y - c.y) * k / 4);
    h->touchEnd(1, to.x, to.y);
    // Short sounds end as they would on a phone, freeing their channels.
    auto& audio = h->engine().audio();
    if (auto* null = audio.nullBackend())
      for (int ch = 2; ch <= audio.channelCount(); ++ch)
        if (audio.isActive(ch)) null->finish(ch);
  }
  void solve() {
    for (auto* p : board().pieces())
      if (!board().model().piece(p->index()).rightPlace.state) dragHome(p->index());
    h->advance(250);
  }
  int completionPlays() {
    auto* null = h->engine().audio().nullBackend();
    std::vector<engine::BackendSoundId> ids;
    for (const auto& c : null->calls())
      if (c.op == "load" && c.path.filename() == "levelCompleted.mp3") ids.push_back(c.sound);
    return static_cast<int>(std::count_if(null->calls().begin(), null->calls().end(), [&](const auto& c) {
      return c.op == "play" && std::find(ids.begin(), ids.end(), c.sound) != ids.end();
    }));
  }
  nlohmann::json savedBoard(int level) {
    app->core().flushWrites();  // boards are written behind
    std::ifstream in(h->dirs().documents / ("puzzle_data_" + std::to_string(level) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  }

  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
};

TEST_F(SolveTest, SixAndSeventyTwoPieceBoardsArePlayedToTheWin) {
  const struct { int level, pieces; } cases[] = {{2, 6}, {3, 72}};
  int wins = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pieces);
    h = std::make_unique<engine::testing::Harness>(options());
    launch(c.level, c.pieces);
    ASSERT_FALSE(scene()->panelShowing()) << "the chosen count skips the first-visit chooser";
    ASSERT_EQ(board().model().count(), c.pieces);
    ASSERT_NE(app->adManager(), nullptr);
    const int count = app->adManager()->puzzleCount();
    // Half the board, then the saved board holds the progress.
    auto pieces = board().pieces();
    for (std::size_t i = 0; i < pieces.size() / 2; ++i) dragHome(pieces[i]->index());
    h->advance(250);
    EXPECT_TRUE(savedBoard(c.level).contains("pieceTable"));
    EXPECT_EQ(board().model().placedCount(), c.pieces / 2);
    solve();
    EXPECT_EQ(board().model().placedCount(), c.pieces);
    EXPECT_TRUE(scene()->puzzleCompleted());
    EXPECT_EQ(completionPlays(), 1);
    EXPECT_EQ(g().highestPieces[config().packageName][std::to_string(c.level)], std::to_string(c.pieces));
    EXPECT_EQ(g().completionPercentages[config().packageName][std::to_string(c.level)], "0");
    EXPECT_FALSE(savedBoard(c.level).contains("pieceTable")) << "the win cleared the saved board";
    EXPECT_EQ(app->adManager()->puzzleCount(), count + 1);
    ++wins;
    app.reset();
  }
  EXPECT_EQ(wins, 2);
}

TEST_F(SolveTest, LeavingForTheLevelSceneAndComingBackRestoresTheBoard) {
  launch(4, 16);
  auto pieces = board().pieces();
  for (int i = 0; i < 5; ++i) dragHome(pieces[i]->index());
  h->advance(300);
  ASSERT_EQ(board().model().placedCount(), 5);
  ASSERT_TRUE(h->tap(*scene()->button("homeButton")));
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kLevelSceneName; }, 3000));
  h->advance(500);
  ASSERT_TRUE(savedBoard(4).contains("pieceTable"));

  // The level scene opens the picture again, as a tile tap does.
  h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{.levelId = 4}});
  ASSERT_TRUE(h->runUntil([&] { return scene() && scene()->board() && scene()->board()->hasBoard(); }, 3000));
  EXPECT_EQ(board().model().count(), 16);
  EXPECT_EQ(board().model().placedCount(), 5);
  EXPECT_TRUE(board().piecesInPlace()) << "no drop-in";
}

}  // namespace
}  // namespace game
