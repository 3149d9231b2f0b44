// The composition root: the game's command-line options, the --level entry, the
// order in which the root takes its scenes down and the log level that the main
// menu's hidden corner hands on to the boards.

#include "game/app/app.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/display/image.hpp"
#include "engine/testing/harness.hpp"
#include "engine/widgets/button.hpp"
#include "game/menus/menu_scene.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

// Checks how command-line options become launch settings and what such settings do to a running
// app. Parsing fills a GameOptions, and makeApp takes one to go through the intro straight into a
// level. The app is then destroyed while the harness lives on, which shows that it removes its own
// scenes.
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
    // A refused value leaves the option empty and is not clamped: 30 pieces are accepted, 31 give
    // nullopt, and so does level 0.
    EXPECT_EQ(o.launch.level, c.level);
    EXPECT_EQ(o.launch.pieces, c.pieces);
    EXPECT_EQ(o.launch.pack, c.pack);
  }
}

// The seams of an app that prints nothing.
AppSeams silentSeams() {
  AppSeams seams;
  seams.console = [](const std::string&) {};
  return seams;
}

// The same, fetching no promo configuration either.
AppSeams quietSeams() {
  AppSeams seams = silentSeams();
  seams.promoLoader = false;
  return seams;
}

// The command line's --level 2 --pieces 12.
GameOptions levelTwoWithTwelvePieces() {
  GameOptions options;
  options.launch.level = 2;
  options.launch.pieces = 12;
  return options;
}

// Looks for the level 2 picture and the 12-piece sheet because the test below opens just that
// level with that many pieces.
bool resourcesBuilt(engine::testing::Harness& h) {
  return fs::exists(h.dirs().pathFor("Resource/Levels/2.jpg")) && fs::exists(h.dirs().pathFor("Configs")) &&
         fs::exists(h.dirs().pathFor("Resource/Images/Pieces/12/12_sheet.json"));
}

TEST(App, TheLevelEntryHandsOverToTheGameSceneAndTheRootTakesItsScenesDown) {
  engine::testing::Harness h;
  if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
  std::string error;
  auto app = makeApp(h.engine(), levelTwoWithTwelvePieces(), &error, silentSeams());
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
    std::string error;
    auto app = makeApp(h.engine(), levelTwoWithTwelvePieces(), &error, silentSeams());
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

// The frame that hands over from the intro builds the whole menu: the menu's own
// pictures are decoded ahead, while the intro still shows, and the menu shows
// those very copies.
TEST(App, TheMenusPicturesAreDecodedBeforeTheHandOverAndTheMenuShowsThem) {
  engine::testing::Harness h;
  if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
  AppSeams seams = quietSeams();
  std::string error;
  auto app = makeApp(h.engine(), GameOptions{}, &error, std::move(seams));
  ASSERT_NE(app, nullptr) << error;
  h.start();
  Core& core = app->core();
  const auto files = MenuScene::firstImages(core);
  ASSERT_GE(files.size(), 4u);
  ASSERT_TRUE(h.runUntil([&] { return core.introNotice() != nullptr; }, 3000));
  // The harness's clock does not wait for the worker as a player's would: wait
  // for its result here, a frame taking each result that comes (the thumbnail
  // cache's worker posts its own at the same time).
  for (int k = 0; k < 1000 && core.handOverBitmaps().empty() && h.runtime().workInFlight() > 0; ++k) {
    if (h.runtime().pendingPosts() == 0 && !h.runtime().waitForPost(10000)) break;
    h.step();
  }
  EXPECT_TRUE(core.introRunning());
  ASSERT_EQ(core.handOverBitmaps().size(), files.size()) << "every picture decoded while the intro shows";
  EXPECT_EQ(h.scenes().getScene(kMenuSceneName), nullptr);
  std::set<std::uint64_t> ahead;
  for (const auto& b : core.handOverBitmaps()) ahead.insert(b->id());
  // Their textures are made during the intro: each is drawn, unseen, beneath the cover.
  const auto& intro = core.introGroup()->children();
  const auto cover = std::find_if(intro.begin(), intro.end(), [](const auto& c) { return c->name == "introCover"; });
  ASSERT_NE(cover, intro.end());
  std::set<std::uint64_t> drawn;
  for (auto it = intro.begin(); it != cover; ++it)
    if (auto* image = dynamic_cast<engine::Image*>(it->get()); image && image->isVisible && image->isLoaded())
      drawn.insert(image->bitmap()->id());
  EXPECT_EQ(drawn, ahead);

  ASSERT_TRUE(h.runUntil([&] { return h.scenes().currentSceneName() == kMenuSceneName; }, 3000));
  EXPECT_TRUE(core.handOverBitmaps().empty()) << "released once the menu holds them";
  for (const char* name : {"menuBackground", "menuOverlay"}) {
    SCOPED_TRACE(name);
    auto* image = dynamic_cast<engine::Image*>(h.findByName(name));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isLoaded());
    EXPECT_TRUE(ahead.count(image->bitmap()->id())) << "the menu decoded its own copy";
  }
}

// The pack grid's icons are asked of the thumbnail cache while the intro shows,
// so that the hand-over frame, which builds the grid, decodes none of them and
// the tiles show the copies decoded ahead.
TEST(App, ThePackGridsIconsAreDecodedDuringTheIntroAndTheGridDecodesNone) {
  engine::testing::Harness h;
  if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
  AppSeams seams = quietSeams();
  std::string error;
  auto app = makeApp(h.engine(), GameOptions{}, &error, std::move(seams));
  ASSERT_NE(app, nullptr) << error;
  if (!app->core().gameConfig().enableDLC) GTEST_SKIP() << "no pack grid in this build";
  h.start();
  Core& core = app->core();
  auto& thumbnails = core.thumbnails();
  const auto icons = app->packs().grid.firstIcons();
  ASSERT_GE(icons.size(), 4u);
  const auto allKept = [&] {
    return std::all_of(icons.begin(), icons.end(),
                       [&](const auto& w) { return thumbnails.find(w.file, w.fitW, w.fitH) != nullptr; });
  };
  ASSERT_TRUE(h.runUntil([&] { return core.introNotice() != nullptr; }, 3000));
  // The harness's clock does not wait for the worker as a player's would: wait
  // for its results here, a frame taking each.
  for (int k = 0; k < 1000 && !allKept() && h.runtime().workInFlight() > 0; ++k) {
    if (h.runtime().pendingPosts() == 0 && !h.runtime().waitForPost(10000)) break;
    h.step();
  }
  EXPECT_TRUE(core.introRunning());
  ASSERT_TRUE(allKept()) << "every icon decoded while the intro shows";
  EXPECT_EQ(h.scenes().getScene(kMenuSceneName), nullptr);

  const auto decodedAhead = thumbnails.decodeCount();
  ASSERT_TRUE(h.runUntil([&] { return h.scenes().currentSceneName() == kMenuSceneName; }, 3000));
  EXPECT_EQ(thumbnails.decodeCount(), decodedAhead) << "the grid decoded icons of its own";
  const auto& tiles = app->packs().grid.tiles();
  ASSERT_FALSE(tiles.empty());
  std::set<std::uint64_t> ahead;
  for (const auto& w : icons) ahead.insert(thumbnails.find(w.file, w.fitW, w.fitH)->id());
  for (const auto& tile : tiles) {
    SCOPED_TRACE(tile->appID);
    ASSERT_TRUE(tile->icon && tile->icon->isLoaded());
    EXPECT_TRUE(ahead.count(tile->icon->bitmap()->id()));
  }
}

// Drags a piece of the board from its centre to its place and lets go.
void placePiece(engine::testing::Harness& h, Manager& board, int index) {
  auto& view = *board.piece(index)->view();
  view.toFront();  // the finger finds it, not a tray neighbour lying over it
  const auto& m = board.model().piece(index);
  const auto centre = [&] {
    return engine::Point{view.x + m.width * view.xScale / 2, view.y + m.height * view.yScale / 2};
  };
  const engine::Point to{m.rightPlace.x + m.rightPlace.width / 2, m.rightPlace.y + m.rightPlace.height / 2};
  auto c = centre();
  h.touchBegin(1, c.x, c.y);
  c = centre();  // a tray piece grows to board scale around the finger
  h.touchMove(1, (c.x + to.x) / 2, (c.y + to.y) / 2);
  h.touchMove(1, to.x, to.y);
  h.touchEnd(1, to.x, to.y);
}

TEST(App, TheMenusHiddenCornerReachesTheNextBoard) {
  // On an ordinary device the start-up leaves the level at 2: the third tap reaches
  // the top, at which a board finishes on its first placed piece.
  const struct {
    int taps, level;
    bool finishes;
  } cases[] = {{2, 4, false}, {3, 5, true}, {4, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps);
    engine::testing::Harness h;
    if (!resourcesBuilt(h)) GTEST_SKIP() << "resources not built";
    AppSeams seams = quietSeams();
    // No ads, so no consent dialog covers the menu.
    seams.makeAdManager = [] { return std::make_unique<AdsOffManager>(); };
    std::string error;
    auto app = makeApp(h.engine(), GameOptions{}, &error, std::move(seams));
    ASSERT_NE(app, nullptr) << error;
    h.start();
    ASSERT_TRUE(h.runUntil([&] { return h.scenes().currentSceneName() == kMenuSceneName; }, 5000));
    h.advance(2400);  // the buttons fade in
    const auto& screen = app->core().screen();
    for (int i = 0; i < c.taps; ++i) h.tap(screen.minX + 20, screen.minY + 20);
    ASSERT_EQ(app->core().logLevel().LOG_LEVEL(), c.level);
    // A player who has chosen a count before: the board is laid out at once.
    app->state().didEnterGameScene = true;
    app->state().gameMode = 12;
    h.scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{.levelId = 2}});
    h.advance(2650);  // the transition, then the pieces drop into their trays
    auto* scene = h.scenes().getSceneAs<GameScene>(kGameSceneName);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->board(), nullptr);
    ASSERT_EQ(scene->board()->model().count(), 12);
    placePiece(h, *scene->board(), scene->board()->pieces().front()->index());
    h.advance(500);  // the slide into its place
    EXPECT_EQ(scene->board()->model().placedCount(), 1);
    EXPECT_EQ(scene->board()->won(), c.finishes);
    EXPECT_EQ(scene->puzzleCompleted(), c.finishes);
    app.reset();
  }
}

}  // namespace
}  // namespace game
