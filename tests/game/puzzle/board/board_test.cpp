// The board on a headless engine: real piece assets and pictures, a virtual clock
// and simulated touches.

#include "game/puzzle/board.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/testing/harness.hpp"
#include "game/core/logger.hpp"
#include "tests/game/puzzle/board/board_harness_fixture.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

// Drives the board the way a player does: helpers turn a piece index into a screen point from the
// live model and view, and the tests then send touches there instead of calling the board's
// placing code.
class BoardTest : public testing::BoardHarnessFixture {
 protected:
  // By the start rule given in the first test, (count - 1) x min(100, 1000 / count) stays below
  // 1000 ms for any count, so 2500 ms leaves the last piece at least 1500 ms to fall.
  void settle() { h->advance(2500); }

  const PieceModel& model(int index) { return board->model().piece(index); }
  // Where the piece's box centre is on screen now.
  engine::Point centreOf(int index) {
    // The view's x and y are the box's top left corner and the model's width and height are at
    // scale 1, so the scale in use now enters: a box 128 wide at scale 0.5 has its centre 32 to
    // the right of x.
    const auto& v = *board->piece(index)->view();
    const auto& m = model(index);
    return {v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
  }
  engine::Point placeCentre(int index) {
    const auto& r = model(index).rightPlace;
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Picks a piece up at its centre and lets go with its box centred on (x, y).
  void dragTo(int index, double x, double y, engine::TouchId id = 1) {
    // Picking up at the centre makes the finger's position and the box centre the same point for
    // the whole drag, which is why the target can be given as a centre.
    auto c = centreOf(index);
    h->touchBegin(id, c.x, c.y);
    c = centreOf(index);  // a tray piece grows to board scale around the finger
    h->touchMove(id, (c.x + x) / 2, (c.y + y) / 2);
    h->touchMove(id, x, y);
    h->touchEnd(id, x, y);
  }
  std::string progress() { return g.completionPercentages["app"]["1"]; }
};

TEST_F(BoardTest, BuildsEveryCountAndDropsThePiecesIn) {
  for (int n : {6, 9, 12, 16, 30, 56, 72}) {
    auto& b = build(n, 1, false);
    ASSERT_EQ(b.model().count(), n);
    EXPECT_FALSE(b.piecesInPlace()) << n;
    // Composed once at the size it shows on the board: 2 device pixels per unit here.
    const auto* first = b.piece(0);
    ASSERT_TRUE(first->image()->bitmap()) << n;
    // The board scale 0.5 and the 2 pixels per unit cancel out, so the bitmap is as wide as the
    // model's box at scale 1: 128 model units show as 64 on the board, which take 128 pixels. The
    // cast drops any fraction of the width.
    EXPECT_EQ(first->image()->bitmap()->width(), static_cast<int>(model(0).width)) << n;
    // The last piece of the longer side starts last: (count - 1) x min(100, 1000 / count) ms late.
    h->advance(250);
    EXPECT_FALSE(b.piecesInPlace()) << n;
    settle();
    EXPECT_TRUE(b.piecesInPlace()) << n;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b.piece(i)->view()->y, model(i).place.y, 1e-9) << n << " " << i;
    b.destroy();
    EXPECT_EQ(host->numChildren(), 0u);
  }
  // One save for each of the seven destroy calls, counted over the whole loop, so a build or a
  // drop-in that also saved would show up here.
  EXPECT_EQ(userDataSaves, 7) << "every teardown saves the user data";
}

class TallBoardTest : public BoardTest {
 protected:
  engine::testing::Harness::Options harnessOptions() override {
    engine::testing::Harness::Options o;
    o.windowWidth = 480;
    o.windowHeight = 600;
    return o;
  }
};

TEST_F(TallBoardTest, TheBoardCentreIsMeasuredFromTheTopOfTheVisibleArea) {
  // A tall window shows more than the content area above and below it.
  ASSERT_LT(screen.minY, 0);
  auto& b = build(6);
  // With a visible top of -140 and a height of 600, for instance, the centre lies at -140 + 348 =
  // 208; leaving out minY would put it at 348.
  EXPECT_DOUBLE_EQ(b.boardCentre().y, screen.minY + 0.58 * screen.height);
  EXPECT_DOUBLE_EQ(b.colorPuzzle()->y, b.boardCentre().y);
  EXPECT_GT(b.boardCentre().y - 128, screen.minY) << "the whole picture is on screen";
  EXPECT_LT(b.boardCentre().y + 128, screen.maxY);
}

TEST_F(BoardTest, PicturesComeFromThePackTheOwnPhotosOrTheApp) {
  const auto own = h->dirs().pathFor("Resource/Levels/1.jpg");
  fs::create_directories(h->dirs().documents / "Resource/mypack/Levels");
  fs::copy_file(own, h->dirs().documents / "Resource/mypack/Levels/3.jpg");
  // An own photo of another size: the frames are scaled to its pixels.
  auto photo = engine::Bitmap::load(own);
  ASSERT_TRUE(photo);
  ASSERT_TRUE(engine::scaleBitmap(*photo, nullptr, 384, 256)->saveJpg(h->dirs().documents / "1700000000.jpg", 90));
  // The pack's effects, as its settings give them.
  std::vector<LevelEntry> winParticles{levelEntry(3)};
  // The effect is looked up by level, and the one entry is for level 3: the level 3 rows expect
  // "stars" even where no picture loads, and the level 1 rows get the default "random".
  winParticles.front().winParticle = "stars";

  struct Case {
    std::optional<std::string> appID;
    bool isBundled;
    int level;
    std::optional<std::string> image;
    bool loads;
    const char* winParticle;
  } cases[] = {
      {std::nullopt, true, 1, std::nullopt, true, "random"},
      {"mypack", false, 3, std::nullopt, true, "stars"},
      {"mypack", true, 3, std::nullopt, false, "stars"},  // not among the resources
      {"userPuzzles", true, 1, "1700000000.jpg", true, "random"},
      {"userPuzzles", true, 1, "../data.json", false, "random"},
      {"../mypack", false, 3, std::nullopt, false, "stars"},
  };
  for (const auto& c : cases) {
    params = {.appID = c.appID, .isBundled = c.isBundled, .winParticles = winParticles};
    g.gameMode = 9;
    auto level = levelEntry(c.level);
    level.image = c.image;
    auto s = services(true);
    s.audio = nullptr;
    s.contentScale = 2;
    s.saveUserData = {};
    board = std::make_unique<Manager>(s);
    board->initWithLevelConfig(host, level, params);
    const std::string what = c.appID.value_or("app") + " " + c.image.value_or("");
    EXPECT_EQ(board->colorPuzzle()->isLoaded(), c.loads) << what;
    EXPECT_EQ(board->winParticle(), c.winParticle) << what;
    ASSERT_EQ(board->model().count(), 9) << what;
    if (c.loads) {
      // Piece 5 shows the middle of the picture whatever the photo's size.
      const auto* img = board->piece(4)->image().get();
      ASSERT_TRUE(img->bitmap()) << what;
      EXPECT_EQ(img->bitmap()->width(), static_cast<int>(board->model().piece(4).width)) << what;
    }
    if (c.appID && c.appID->find('/') == std::string::npos) {
      EXPECT_EQ(g.completionPercentages[*c.appID][std::to_string(c.level)], "0") << what;
    }
    board->destroy();
  }
  // A second set-up without a teardown leaves one board, not two.
  params = {};
  build(6);
  board->initPuzzle(levelEntry(1), params, host);
  EXPECT_EQ(host->numChildren(), 1u);
}

TEST_F(BoardTest, APickedUpTrayPieceIsCentredUnderTheFingerAtBoardScale) {
  build(9);
  settle();
  const auto c = centreOf(0);
  h->touchBegin(1, c.x, c.y);
  EXPECT_DOUBLE_EQ(model(0).scale, 0.5);
  // Half the box at scale 0.5 is a quarter of the model's width, so the left edge of a box 128
  // wide lands 32 left of the finger. The move below adds its own 30 to that, as the grip does not
  // shift.
  EXPECT_DOUBLE_EQ(board->piece(0)->view()->x, c.x - model(0).width / 4);
  EXPECT_DOUBLE_EQ(board->piece(0)->view()->y, c.y - model(0).height / 4);
  h->touchMove(1, c.x + 30, c.y + 10);
  EXPECT_DOUBLE_EQ(board->piece(0)->view()->x, c.x - model(0).width / 4 + 30);
  h->touchCancel(1);
}

TEST_F(BoardTest, PlacingEveryPieceRecordsProgressAndFinishesOnce) {
  build(6);
  settle();
  dragTo(0, placeCentre(0).x, placeCentre(0).y);
  // Placing is decided when the finger lifts, before any time passes; the 250 ms below only bring
  // the view to its place.
  EXPECT_TRUE(model(0).rightPlace.state);
  // One of six is 16.67 percent, and the fraction is cut off.
  EXPECT_EQ(progress(), "16");
  h->advance(250);
  EXPECT_DOUBLE_EQ(board->piece(0)->view()->x, model(0).rightPlace.x) << "slid into its place";
  EXPECT_EQ(wins, 0);
  for (int i = 1; i < 6; ++i) dragTo(i, placeCentre(i).x, placeCentre(i).y);
  EXPECT_EQ(progress(), "100");
  h->advance(250);
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(board->won());
  // A placed piece takes no more touches.
  const auto c = centreOf(2);
  h->touchBegin(1, c.x, c.y);
  h->touchMove(1, c.x + 40, c.y);
  h->touchEnd(1, c.x + 40, c.y);
  EXPECT_DOUBLE_EQ(model(2).x, model(2).rightPlace.x);
}

TEST_F(BoardTest, AGroupLetGoInOnePlaceSlidesWholeIntoItsPlacesWithOneSound) {
  auto* audio = h->engine().audio().nullBackend();
  ASSERT_NE(audio, nullptr);
  build(9);
  settle();
  const double ox = 30, oy = 130;
  dragTo(0, placeCentre(0).x + ox, placeCentre(0).y + oy);
  // Let go 4 off in both directions, yet near enough to join index 0, which lies directly above
  // index 3 in a grid three wide.
  dragTo(3, placeCentre(3).x + ox + 4, placeCentre(3).y + oy + 4);
  dragTo(1, placeCentre(1).x + ox - 3, placeCentre(1).y + oy);
  ASSERT_EQ(board->model().snapPieces(0).size(), 2u);
  auto plays = [&] {
    return std::count_if(audio->calls().begin(), audio->calls().end(), [](const auto& c) { return c.op == "play"; });
  };
  const auto before = plays();
  EXPECT_EQ(audio->calls().back().channel >= 2, true) << "piece sounds from channel 2";
  // Piece 4 let go over its own place: the whole group is placed.
  const auto c = centreOf(3);
  // Only index 3 is held here; 0 and 1 reach their places as members of its group, and the three
  // are set down with a single sound rather than three.
  h->touchBegin(1, c.x, c.y);
  h->touchMove(1, placeCentre(3).x, placeCentre(3).y);
  h->touchEnd(1, placeCentre(3).x, placeCentre(3).y);
  EXPECT_EQ(plays() - before, 1);
  h->advance(250);
  for (int i : {0, 1, 3}) {
    EXPECT_TRUE(model(i).rightPlace.state) << i;
    EXPECT_DOUBLE_EQ(board->piece(i)->view()->x, model(i).rightPlace.x) << i;
    EXPECT_DOUBLE_EQ(board->piece(i)->view()->y, model(i).rightPlace.y) << i;
  }
  EXPECT_EQ(progress(), "33");
}

TEST_F(BoardTest, ANewPieceCountStartsAFreshBoard) {
  build(9);
  settle();
  dragTo(2, placeCentre(2).x, placeCentre(2).y + 100);
  ASSERT_TRUE(saves->read("", 1).has_value());
  dragTo(0, placeCentre(0).x, placeCentre(0).y);
  ASSERT_EQ(progress(), "11");
  board->resetPieces(16, params, host);
  EXPECT_EQ(g.gameMode, 16);
  EXPECT_EQ(board->model().count(), 16);
  EXPECT_FALSE(saves->read("", 1).has_value()) << "the old board is gone";
  EXPECT_EQ(progress(), "0");
  EXPECT_FALSE(board->piecesInPlace()) << "a fresh board drops in";
  EXPECT_EQ(host->numChildren(), 1u);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(model(i).isDropped);
}

TEST_F(BoardTest, DropsDuringTheDropInRecordNothing) {
  build(6);
  h->advance(300);  // the first pieces have landed, the last still fall
  ASSERT_FALSE(board->piecesInPlace());
  const int falling = board->pieces().front()->index();  // the top of the left tray starts last
  ASSERT_TRUE(board->piece(falling)->hasTransition());
  // A piece can be caught in mid-fall and even placed. What the board holds back until all pieces
  // are in is the recording, so the percentage stays at 0 instead of 16.
  dragTo(falling, placeCentre(falling).x, placeCentre(falling).y);
  EXPECT_TRUE(model(falling).rightPlace.state);
  EXPECT_EQ(progress(), "0");
  EXPECT_FALSE(saves->read("", 1).has_value());
  // A cleared board leaves a file that also reads as none, so only the missing file proves that
  // nothing was written.
  EXPECT_FALSE(fs::exists(h->dirs().documents / "puzzle_data_1.json"));
}

TEST_F(BoardTest, ALooseNeighbourJoinsAndTheGroupMovesAsOne) {
  build(9);
  settle();
  const double ox = 40, oy = 150;  // below the picture, on the table
  dragTo(0, placeCentre(0).x + ox, placeCentre(0).y + oy);
  ASSERT_TRUE(model(0).isDropped);
  // Let go 12 right of the exact fit and 9 above it; joining moves the piece to the shift of the
  // one already lying there, so its own error is gone and the shift is exactly ox.
  dragTo(1, placeCentre(1).x + ox + 12, placeCentre(1).y + oy - 9);
  ASSERT_EQ(board->model().snapPieces(1), std::vector<int>{0});
  EXPECT_DOUBLE_EQ(board->piece(1)->view()->x - model(1).rightPlace.x, ox) << "jumped to the exact spot";
  // Dragging either moves both.
  const auto c = centreOf(0);
  h->touchBegin(2, c.x, c.y);
  h->touchMove(2, c.x - 25, c.y + 5);
  h->touchEnd(2, c.x - 25, c.y + 5);
  EXPECT_DOUBLE_EQ(model(1).x - model(0).x, model(1).rightPlace.x - model(0).rightPlace.x);
  EXPECT_DOUBLE_EQ(board->piece(1)->view()->x, model(1).x);
  const auto saved = saves->read("", 1);
  ASSERT_TRUE(saved.has_value());
  // The model names pieces by index and the file by cell, column first and from 1, so index 0 is
  // saved as (1,1) and its partner, index 1, as (2,1).
  EXPECT_EQ(saved->find(1, 1)->snapPieces, (std::vector<SavedCell>{{2, 1}}));
}

TEST_F(BoardTest, EachFingerHoldsItsOwnPieceAndNoOtherFingerTakesIt) {
  h->input().setMultitouch(true);
  build(9);
  settle();
  const auto a = centreOf(0), b = centreOf(5);
  h->touchBegin(1, a.x, a.y);
  h->touchBegin(2, b.x, b.y);
  h->touchMove(1, a.x + 60, a.y + 150);
  h->touchMove(2, b.x - 60, b.y + 150);
  // A third finger on the piece finger 1 holds is ignored.
  const auto held = centreOf(0);
  h->touchBegin(3, held.x, held.y);
  h->touchMove(3, held.x + 80, held.y - 80);
  h->touchEnd(3, held.x + 80, held.y - 80);
  EXPECT_EQ(model(0).touchId, 1);
  EXPECT_DOUBLE_EQ(centreOf(0).x, held.x);
  h->touchEnd(1, a.x + 60, a.y + 150);
  h->touchEnd(2, b.x - 60, b.y + 150);
  EXPECT_TRUE(model(0).isDropped);
  EXPECT_TRUE(model(5).isDropped);
}

TEST_F(BoardTest, JoiningReleasesAMemberThatAnotherFingerHolds) {
  h->input().setMultitouch(true);
  build(9);
  settle();
  const double oy = 150;
  dragTo(0, placeCentre(0).x, placeCentre(0).y + oy);
  dragTo(1, placeCentre(1).x + 60, placeCentre(1).y + oy);  // apart: no join
  ASSERT_TRUE(board->model().snapPieces(0).empty());
  // Finger 1 holds piece 1 where it lies; finger 2 drops piece 2 beside it.
  const auto c = centreOf(0);
  h->touchBegin(1, c.x, c.y);
  // At 60 apart the two stayed separate; at 5 the drop joins them while finger 1 still has hold of
  // index 0. The join takes precedence and ends that hold.
  dragTo(1, placeCentre(1).x + 5, placeCentre(1).y + oy, 2);
  ASSERT_EQ(board->model().snapPieces(0), std::vector<int>{1});
  EXPECT_FALSE(model(0).isFocus) << "released without a drop";
  // Finger 1 goes on sending moves after the release; if its hold had lived on, it could drag
  // index 0 away from its new partner.
  h->touchMove(1, c.x + 90, c.y);
  h->touchEnd(1, c.x + 90, c.y);
  EXPECT_DOUBLE_EQ(model(1).x - model(0).x, model(1).rightPlace.x - model(0).rightPlace.x) << "no member jumped";
}

TEST_F(BoardTest, APieceLetGoBesideTheBoardGoesBackToTraySize) {
  build(9);
  settle();
  const auto& area = *g.pieceRestoreArea;
  // Level with the middle of the area, so only x, 20 left of it, decides that the piece returns to
  // its tray.
  dragTo(4, area.xMin - 20, (area.yMin + area.yMax) / 2);
  EXPECT_FALSE(model(4).isDropped);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->xScale, model(4).trayScale);
  dragTo(4, area.xMin + 100, area.yMax + 30);  // below the board: stays on the table
  EXPECT_TRUE(model(4).isDropped);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->xScale, 0.5);
  dragTo(4, screen.maxX + 300, screen.minY - 300);  // off screen: pulled back
  const auto& m = model(4);
  // The box centre is what has to stay on the screen: a piece 64 wide on the board may start no
  // further right than 32 before the right edge. The tiny slack is for rounding.
  EXPECT_LE(m.x + m.width * 0.5 / 2, screen.safe.maxX + 1e-9);
  EXPECT_GE(m.y + m.height * 0.5 / 2, screen.safe.minY - 1e-9);
}

TEST_F(BoardTest, ASavedBoardComesBackWithoutDropInAndItsGroupOfThree) {
  build(12);
  settle();
  const double ox = -20, oy = 140;
  // Index 5 touches the group only through index 1, directly above it in a grid four wide, so
  // membership has to pass along the chain: 5 ends up with both 0 and 1.
  for (int i : {0, 1, 5}) dragTo(i, placeCentre(i).x + ox + 3, placeCentre(i).y + oy - 2);
  ASSERT_EQ(board->model().snapPieces(5).size(), 2u);
  const double groupX = model(0).x - model(0).rightPlace.x;
  dragTo(11, placeCentre(11).x, placeCentre(11).y);
  board->toggleDifficulty();
  ASSERT_EQ(g.difficulty, 2);
  g.puzzleTimePlayed = 12345;
  ASSERT_TRUE(board->saveState());
  board->destroy();
  g.gameMode = 6;  // the saved board's count wins

  auto s = services(false);
  s.audio = nullptr;
  s.logger = nullptr;
  s.contentScale = 2;
  s.saveUserData = {};
  board = std::make_unique<Manager>(s);
  board->initWithLevelConfig(host, levelEntry(1), params);
  EXPECT_EQ(g.gameMode, 12);
  EXPECT_EQ(g.difficulty, 2);
  EXPECT_DOUBLE_EQ(*g.puzzleTimePlayed, 12345);
  EXPECT_TRUE(board->piecesInPlace()) << "no drop-in";
  EXPECT_TRUE(model(11).rightPlace.state);
  EXPECT_FALSE(model(11).isTouched);
  EXPECT_EQ(board->model().snapPieces(5), (std::vector<int>{0, 1}));
  for (int i : {0, 1, 5}) EXPECT_NEAR(board->piece(i)->view()->x - model(i).rightPlace.x, groupX, 1e-6) << i;
  const auto c = centreOf(5);
  h->touchBegin(1, c.x, c.y);
  h->touchMove(1, c.x + 10, c.y + 10);
  h->touchEnd(1, c.x + 10, c.y + 10);
  for (int i : {0, 1, 5}) EXPECT_NEAR(model(i).x - model(i).rightPlace.x, groupX + 10, 1e-6) << i;
  // The reset button drops everything in again, clears the file and goes back to step 1 next time.
  board->restart(true, params);
  EXPECT_EQ(g.difficulty, 2) << "the step of the saved board as loaded";
  EXPECT_FALSE(board->piecesInPlace());
  EXPECT_FALSE(saves->read("", 1).has_value());
  EXPECT_EQ(progress(), "0");
  board->restart(true, params);
  EXPECT_EQ(g.difficulty, 1);
}

TEST_F(BoardTest, APulsingPieceIsSavedAtItsNominalScale) {
  build(6);
  settle();
  for (int i = 0; i < 3; ++i) dragTo(i, placeCentre(i).x, placeCentre(i).y);
  dragTo(3, placeCentre(3).x, placeCentre(3).y + 130);  // 3 left: hints start with this drop
  ASSERT_TRUE(board->hintStarted());
  // 4900 and then 200 ms straddle the 5 s period: nothing pulses at 4.9 s, and the pulse is on at
  // 5.1 s.
  h->advance(4900);
  EXPECT_FALSE(board->piece(3)->isPulsing);
  h->advance(200);
  ASSERT_TRUE(board->piece(3)->isPulsing);
  h->advance(100);
  EXPECT_GT(board->piece(3)->view()->xScale, 0.5);
  ASSERT_TRUE(board->saveState());
  // Looked up by cell because the saved list is in shuffled order; the live scale is above 0.5 at
  // this moment, and the file still gets 0.5.
  EXPECT_DOUBLE_EQ(saves->read("", 1)->find(model(3).myCol, model(3).myRow)->xScale, 0.5);
  h->advance(5000);
  EXPECT_TRUE(board->piece(3)->isPulsing) << "every 5 s";
  board->stopHints();
  EXPECT_DOUBLE_EQ(board->piece(3)->view()->xScale, 0.5);
  EXPECT_DOUBLE_EQ(board->piece(3)->view()->rotation, 0);
  EXPECT_FALSE(board->hintStarted());
  // Teardown cancels the timer: nothing pulses a board that is gone.
  dragTo(4, placeCentre(4).x, placeCentre(4).y + 130);
  ASSERT_TRUE(board->hintStarted());
  board->destroy();
  EXPECT_FALSE(board->hintStarted());
  // Runs past the 5 s at which the pending timer would fire, so a timer outliving the board would
  // act on destroyed pieces here.
  h->advance(6000);
}

TEST_F(BoardTest, ARestoredBoardWithFewLoosePiecesStartsItsHintsWithoutADrop) {
  build(9);
  settle();
  for (int i = 0; i < 5; ++i) dragTo(i, placeCentre(i).x, placeCentre(i).y);
  ASSERT_FALSE(board->hintStarted()) << "4 left";
  dragTo(5, placeCentre(5).x, placeCentre(5).y);
  ASSERT_TRUE(board->hintStarted()) << "3 left";
  board->stopHints();
  ASSERT_TRUE(board->saveState());
  board->destroy();
  build(9);
  EXPECT_TRUE(board->piecesInPlace());
  EXPECT_TRUE(board->hintStarted());
  h->advance(5100);
  EXPECT_TRUE(board->piece(7)->isPulsing);
  EXPECT_FALSE(board->piece(0)->isPulsing) << "placed pieces keep still";
}

TEST_F(BoardTest, EdgesModeHidesLooseInnerPiecesAndIsRefusedAtSix) {
  build(6);
  settle();
  // A board of six is 3 x 2, so each piece lies on the rim and there is nothing to hide.
  EXPECT_FALSE(board->toggleEdges());
  build(9);
  settle();
  ASSERT_TRUE(board->toggleEdges());
  EXPECT_TRUE(board->edgesHidden());
  // The mode flips at the press and the alpha follows over the fade, so pressing again after 100
  // ms must turn an unfinished fade round instead of waiting for its end.
  h->advance(100);
  // Pressed again within the fade: shown again.
  ASSERT_TRUE(board->toggleEdges());
  EXPECT_FALSE(board->edgesHidden());
  h->advance(200);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->alpha, 1);
  ASSERT_TRUE(board->toggleEdges());
  h->advance(200);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->alpha, 0);
  // A hidden piece can be neither seen nor moved.
  const auto c = centreOf(4);
  h->touchBegin(1, c.x, c.y);
  h->touchEnd(1, c.x + 50, c.y + 50);
  EXPECT_FALSE(model(4).isDropped);
  // Laying the last edge piece on the table ends edges mode for this board.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) dragTo(i, placeCentre(i).x, placeCentre(i).y + 40);
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) ASSERT_TRUE(model(i).isDropped) << i;
  EXPECT_TRUE(board->allEdgesPlaced());
  EXPECT_FALSE(board->edgesHidden());
  h->advance(200);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->alpha, 1);
  EXPECT_FALSE(board->toggleEdges()) << "refused until the next restart";
}

// Edges mode switched on, and in the same frame, before any fade has begun, the
// last edge piece laid on the table: edges mode still ends, with every hidden
// piece back and movable, or the board could never be finished.
TEST_F(BoardTest, EdgesModeEndsEvenWhenTheFrameIsLaidBeforeItsFadeBegins) {
  build(9);
  settle();
  for (int i : {0, 1, 2, 3, 5, 6, 8}) dragTo(i, placeCentre(i).x, placeCentre(i).y + 40);
  const auto c = centreOf(7);
  // Index 7 is the last rim piece and is already in hand when the mode is switched on, so its
  // release ends the mode in the same frame, before a single step of the fade has run.
  h->touchBegin(1, c.x, c.y);
  h->touchMove(1, placeCentre(7).x, placeCentre(7).y + 40);
  ASSERT_TRUE(board->toggleEdges());
  ASSERT_DOUBLE_EQ(board->piece(4)->view()->alpha, 1) << "its fade has not begun";
  h->touchEnd(1, placeCentre(7).x, placeCentre(7).y + 40);
  ASSERT_TRUE(model(7).isDropped);
  EXPECT_TRUE(board->allEdgesPlaced());
  EXPECT_FALSE(board->edgesHidden());
  h->advance(300);
  EXPECT_DOUBLE_EQ(board->piece(4)->view()->alpha, 1);
  EXPECT_FALSE(model(4).hidden);
  dragTo(4, placeCentre(4).x, placeCentre(4).y);
  EXPECT_TRUE(model(4).rightPlace.state) << "the inner piece can be placed";
}

TEST_F(BoardTest, DifficultyStepsFadeThePictureAndTheCutLines) {
  build(9);
  settle();
  struct Step {
    int difficulty;
    double picture, cutLines;
  } steps[] = {{2, 0, 1}, {3, 0, 0}, {1, 0.1, 1}};
  // The first press goes from 1 to 2, and the third wraps from 3 back to 1. The picture shows
  // faintly, at 0.1, at step 1 alone, and the cut lines go only at step 3.
  for (const auto& s : steps) {
    board->toggleDifficulty();
    EXPECT_EQ(g.difficulty, s.difficulty);
    h->advance(250);
    EXPECT_NEAR(board->colorPuzzle()->alpha, s.picture, 1e-9) << s.difficulty;
    EXPECT_NEAR(board->outlineImage()->alpha, s.cutLines, 1e-9) << s.difficulty;
    EXPECT_DOUBLE_EQ(board->bgSquare()->alpha, 1);
  }
  EXPECT_FALSE(saves->read("", 1).has_value()) << "nothing on the table yet: not saved";
}

}  // namespace
}  // namespace game
