/*
 * Checks the rules of the board model alone, with no engine running and nothing drawn. Most tests
 * build a plain grid board, put pieces at chosen offsets from their right places with lay(), join
 * them directly with updateSnapTable() where a group is needed, then call one model method and
 * compare positions, flags and groups. An offset from the right place is the common measure: two
 * neighbours fit when their offsets agree, and a piece is home when its offset is near zero. The
 * sections follow a game from building and trays through placing, snapping, dragging and edges
 * mode to the saved board.
 */
#include "game/puzzle/board_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "tests/game/puzzle/board/board_fixture.hpp"

namespace game {
namespace {

using testing::gridBoard;
using testing::lay;
using testing::screenOf;

// --- building ---

TEST(BoardModelBuild, DescriptorsFollowTheTableByNameAndTheGrid) {
  // The 4 x 3 cut gives frames 192 wide, which are 96 on the board because the 768-wide picture is
  // shown at half size. Index 5 is row 1, column 1 counted from zero, hence name 1 * 4 + 1 + 1 =
  // 6; indices count from 0 while names, columns and rows count from 1.
  auto board = gridBoard(4, 3);
  ASSERT_EQ(board.count(), 12);
  const auto& p6 = board.piece(5);  // piece 6: column 2, row 2
  EXPECT_EQ(p6.frameNum, 6);
  EXPECT_EQ(p6.myCol, 2);
  EXPECT_EQ(p6.myRow, 2);
  EXPECT_FALSE(p6.isEdgePiece);
  EXPECT_DOUBLE_EQ(p6.rightPlace.x, board.boardLeft() + 192 / 2.0);
  EXPECT_DOUBLE_EQ(p6.rightPlace.width, 96);
  // The layout entry for 12 pieces is 0.5 and is relative to the board, so the tray scale on the
  // frame itself is 0.5 * 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(p6.trayScale, 0.25);
  int edges = 0;
  for (const auto& p : board.pieces()) edges += p.isEdgePiece ? 1 : 0;
  EXPECT_EQ(edges, 10);  // all but the two inner pieces of a 4 x 3 grid
}

// Uses the built piece tables rather than the made-up grid, and is skipped where they have not
// been built.
TEST(BoardModelBuild, ShippedTablesGiveEveryCountItsPieces) {
  engine::BaseDirs dirs;
  dirs.resource = GLINTWOOD_RESOURCE_DIR;
  for (int n : SheetInfo::pieceCounts()) {
    auto sheet = SheetInfo::load(dirs, n);
    if (!sheet) GTEST_SKIP() << "piece tables not built";
    const int cols = n == 6 ? 3 : n == 9 ? 3 : n == 12 ? 4 : n == 16 ? 4 : n == 30 ? 6 : n == 56 ? 8 : 9;
    // 48 and 57.6 are where gridBoard() puts the picture on the 480 by 320 screen: 240 - 192 and
    // 0.58 * 320 - 128. The empty scale makes the default apply.
    auto descs = BoardModel::descriptors(*sheet, n, {cols, n / cols, std::nullopt}, 48, 57.6);
    ASSERT_EQ(static_cast<int>(descs.size()), n) << n;
    EXPECT_DOUBLE_EQ(descs.front().scale, 0.3) << "an entry without a scale takes 0.3";
    EXPECT_EQ(descs.front().frameX, 0);
    // The last frame must end exactly at the picture's far corner, 768 by 512, even where the cut
    // does not divide evenly, such as 9 columns.
    EXPECT_EQ(descs.back().frameX + descs.back().frameWidth, 768) << n;
    EXPECT_EQ(descs.back().frameY + descs.back().frameHeight, 512) << n;
    EXPECT_EQ(descs.back().mask, "Resource/Images/Masks/" + std::to_string(n) + "/" + std::to_string(n) + ".png");
  }
}

// --- trays ---

struct TrayCase {
  // The first three fields describe the board and the screen; columns is the expected count on one
  // side, left and right the expected number of pieces in each tray.
  int cols, rows;
  double screenWidth;
  int columns, left, right;
};

class TraySplit : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TraySplit, SplitsThePiecesBetweenTheSides) {
  const auto c = GetParam();
  const auto screen = screenOf(c.screenWidth);
  auto board = gridBoard(c.cols, c.rows, screen);
  std::mt19937 rng(7);
  // Stands in for shuffle(), so the split can be checked by index instead of depending on the
  // random order.
  board.keepPieceOrder();
  auto trays = board.layoutTrays(screen, rng);
  EXPECT_EQ(trays.columns, c.columns);
  EXPECT_EQ(static_cast<int>(trays.left.size()), c.left);
  EXPECT_EQ(static_cast<int>(trays.right.size()), c.right);
  // Piece order is kept: piece 1 tops the left tray, the right side follows on.
  EXPECT_EQ(trays.left.front(), 0);
  // Indices start at 0, so the number of pieces on the left is also the index of the first one on
  // the right.
  EXPECT_EQ(trays.right.front(), c.left);
  // Left pieces lie left of the picture, right ones right of it; every piece is a
  // tray piece waiting above the screen at its slot's x.
  for (int i : trays.left) EXPECT_LT(board.piece(i).place.x, board.boardLeft()) << i;
  for (int i : trays.right) EXPECT_GT(board.piece(i).place.x, board.boardLeft() + 200) << i;
  for (const auto& p : board.pieces()) {
    EXPECT_DOUBLE_EQ(p.scale, p.trayScale);
    EXPECT_DOUBLE_EQ(p.x, p.place.x);
    // The lower edge of the tray-size box touches the top of the screen, so the piece is just out
    // of sight before it drops in.
    EXPECT_DOUBLE_EQ(p.y, screen.minY - p.height * p.trayScale);
    EXPECT_TRUE(p.isTouched);
    EXPECT_GE(p.place.y, board.boardTop());
    EXPECT_LT(p.place.y, board.boardTop() + 256);
  }
  // The first slot of a column is at the picture's top edge, the next one pitch lower.
  EXPECT_DOUBLE_EQ(board.piece(trays.left[0]).place.y, board.boardTop());
  // The picture's 256 units are shared by the slots of a column: with eight to a column the pitch
  // is 32, and the last slot still starts above the picture's lower edge.
  EXPECT_DOUBLE_EQ(board.piece(trays.left[1]).place.y, board.boardTop() + 256.0 / trays.perColumn);
}

// The left side fills whole columns first and the right takes the rest. With 30 pieces and two
// columns a side there are four columns, so eight to a column: 16 left, 14 right. With three a
// side it is five to a column and 15 each. On the 480 screen a 6 x 5 piece is 128 * 0.25 = 32
// units wide in the tray, narrow enough for two columns, while a 4 x 3 piece at 48 gets one.
INSTANTIATE_TEST_SUITE_P(Counts, TraySplit,
                         ::testing::Values(TrayCase{3, 2, 480, 1, 3, 3}, TrayCase{3, 3, 480, 1, 5, 4},
                                           TrayCase{3, 3, 1200, 1, 5, 4},  // up to 9: one column however wide
                                           TrayCase{4, 3, 480, 1, 6, 6}, TrayCase{4, 4, 700, 3, 9, 7},
                                           TrayCase{6, 5, 600, 3, 15, 15}, TrayCase{6, 5, 480, 2, 16, 14},
                                           TrayCase{8, 7, 600, 3, 30, 26}, TrayCase{9, 8, 480, 2, 36, 36}));

TEST(Trays, ColumnsDependOnTheFirstPieceOfTheShuffle) {
  // E = 48: a first piece narrower than 38.4 units at tray size gives two columns.
  EXPECT_EQ(BoardModel::trayColumns(30, 48, 38, nullptr), 2);
  // The limit itself, 48 * 0.8, belongs to the single column: the comparison is strict.
  EXPECT_EQ(BoardModel::trayColumns(30, 48, 38.4, nullptr), 1);
  // The last argument receives a second result and may be null, as above. Between widths 100 and
  // 106 the columns stay at three while k goes from 1 to 2, so both values need checking.
  int k = 0;
  EXPECT_EQ(BoardModel::trayColumns(30, 100, 30, &k), 3);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(BoardModel::trayColumns(30, 106, 30, &k), 3);
  EXPECT_EQ(k, 2);
}

// Guards two records of the same order: order() lists the pieces by position, and each piece's
// placeId is its position counted from 1. Sets of 72 distinct values out of 72 show that nothing
// is lost or repeated.
TEST(Trays, ShuffleIsAPermutationAndShowsEveryPiece) {
  auto board = gridBoard(9, 8);
  // Hidden on purpose first, so that the alpha of 1 below can come only from the shuffle.
  for (auto& p : board.pieces()) p.alpha = 0;
  std::mt19937 rng(3);
  board.shuffle(rng);
  std::set<int> ids, order(board.order().begin(), board.order().end());
  for (const auto& p : board.pieces()) {
    ids.insert(p.placeId);
    EXPECT_EQ(p.alpha, 1);
  }
  EXPECT_EQ(ids.size(), 72u);
  EXPECT_EQ(order.size(), 72u);
  for (std::size_t k = 0; k < board.order().size(); ++k)
    EXPECT_EQ(board.piece(board.order()[k]).placeId, static_cast<int>(k) + 1);
}

// --- placement ---

TEST(Placement, TheMiddleHalfOfThePlaceCountsEndsExcluded) {
  // In a 3 x 2 cut a piece is 128 by 128 on the board, so its centre may lie up to, but not at, 32
  // units from the place's centre on each axis. An offset of 31.99 is placed and 32 is not. The
  // two axes are tested apart: 31.99 on both still counts, although the straight distance is about
  // 45.
  auto board = gridBoard(3, 2);
  auto& p = board.piece(0);
  const double w = p.rightPlace.width, h = p.rightPlace.height;
  struct Case {
    double dx, dy;
    bool placed;
  } cases[] = {{0, 0, true},
               {w / 4 - 0.01, 0, true},
               {w / 4, 0, false},
               {-w / 4, 0, false},
               {0, h / 4, false},
               {0, -h / 4 + 0.01, true},
               {w / 4 - 0.01, h / 4 - 0.01, true},
               {w, 0, false}};
  for (const auto& c : cases) {
    lay(board, 0, c.dx, c.dy);
    EXPECT_EQ(board.pointInRect(0), c.placed) << c.dx << "," << c.dy;
  }
  // A tray piece is tested by the centre of its tray-size box.
  p.scale = p.trayScale;
  // Lines up the two centres, not the corners: the tray-size box is smaller than the place, so its
  // corner lies inside the place's corner.
  p.x = p.rightPlace.x + w / 2 - p.width * p.trayScale / 2;
  p.y = p.rightPlace.y + h / 2 - p.height * p.trayScale / 2;
  EXPECT_TRUE(board.pointInRect(0));
}

// The three pieces of the top row are joined in two steps through the middle one, and the middle
// one is let go. All of them must land exactly home and stop being draggable, not just the piece
// under the finger.
TEST(Placement, LettingGoOneMemberPlacesTheWholeGroup) {
  auto board = gridBoard(3, 3);
  for (int i : {0, 1, 2}) lay(board, i, 3, 2);
  board.updateSnapTable(0, 1);
  board.updateSnapTable(1, 2);
  EXPECT_TRUE(board.letGo(1));
  for (int i : {0, 1, 2}) {
    EXPECT_TRUE(board.piece(i).rightPlace.state) << i;
    EXPECT_FALSE(board.piece(i).isTouched) << i;
    EXPECT_DOUBLE_EQ(board.piece(i).x, board.piece(i).rightPlace.x);
  }
  // 60 is beyond the 32 units that a 128-wide place allows, so the piece is refused but still
  // counts as lying on the table.
  lay(board, 4, 60, 0);
  EXPECT_FALSE(board.letGo(4));
  EXPECT_TRUE(board.piece(4).isDropped);
}

// --- snapping ---

TEST(Snapping, JoinsBelowTwentyUnitsAndNeverDiagonally) {
  // The distance is measured in a straight line: 14 and 14 make 19.8, which joins, while 14.2 and
  // 14.2 make 20.08, which does not. Index 4 is the diagonal neighbour of index 0 and is refused
  // even at distance zero.
  struct Case {
    int other;      // index of the piece lying at its exact offset
    double dx, dy;  // how far the dropped piece lies from the snap point
    bool joins;
  } cases[] = {
      {1, 19.9, 0, true},
      {1, 20, 0, false},
      {1, 0, -19.9, true},
      {1, 14, 14, true},
      {1, 14.2, 14.2, false},
      {3, 0, 19.9, true},
      {4, 0, 0, false} /* diagonal */,
  };
  for (const auto& c : cases) {
    auto board = gridBoard(3, 3);
    // An offset of 40 is past the 32 units within which a piece would count as home, so what is
    // tested here is the snap alone.
    lay(board, c.other, 40, 30);
    lay(board, 0, 40 + c.dx, 30 + c.dy);
    auto r = board.onPieceDrop(0);
    EXPECT_EQ(r.joined, c.joins) << c.other << " " << c.dx << "," << c.dy;
    if (c.joins) {
      EXPECT_TRUE(board.sameGroup(0, c.other));
      // It is the dropped piece that moves: it takes the offset 40, 30 of the neighbour, which
      // stays where it lies.
      EXPECT_DOUBLE_EQ(board.piece(0).x, board.piece(0).rightPlace.x + 40) << "jumps to the exact spot";
      EXPECT_DOUBLE_EQ(board.piece(0).y, board.piece(0).rightPlace.y + 30);
    } else {
      EXPECT_TRUE(board.snapPieces(0).empty());
    }
  }
}

TEST(Snapping, OnlyLooseVisiblePiecesOnTheTableAreCandidates) {
  // Each case leaves the neighbour at a perfect fit and changes only its state, so the refusal can
  // come only from that state.
  enum What { tray, placed, hidden };
  for (What what : {tray, placed, hidden}) {
    auto board = gridBoard(3, 3);
    lay(board, 1, 10, 10);
    if (what == tray) board.piece(1).isDropped = false;
    if (what == placed) board.piece(1).rightPlace.state = true;
    if (what == hidden) board.piece(1).hidden = true;
    lay(board, 0, 10, 10);
    EXPECT_FALSE(board.onPieceDrop(0).joined) << what;
  }
  // A piece placed by its drop never joins, even beside a loose neighbour.
  auto board = gridBoard(3, 3);
  lay(board, 1, 0, 0);
  lay(board, 0, 0, 0);
  ASSERT_TRUE(board.letGo(0));
  // letGo() runs first and onPieceDrop() after it, the order the drop follows; a piece already
  // home is not matched any more.
  EXPECT_FALSE(board.onPieceDrop(0).joined);
  // The field placed is the number of pieces home on the whole board, and asking a second time
  // does not raise it.
  EXPECT_EQ(board.onPieceDrop(0).placed, 1);
}

// Piece 1 lies 2 units from its fit with index 1 and 3 units from its fit with index 3. The nearer
// one loses because the list set below names index 3 first: list order decides, not distance. That
// makes the piece take the offset 35 rather than 30.
TEST(Snapping, TheFirstCandidateInListOrderWins) {
  auto board = gridBoard(3, 3);
  // Pieces 2 (index 1) and 4 (index 3) both fit piece 1, each at its own offset.
  lay(board, 1, 30, 30);
  lay(board, 3, 35, 30);
  lay(board, 0, 32, 30);
  board.setOrder({3, 0, 1, 2, 4, 5, 6, 7, 8});
  auto r = board.onPieceDrop(0);
  ASSERT_TRUE(r.joined);
  EXPECT_EQ(r.candidate, 3);
  EXPECT_FALSE(board.sameGroup(0, 1)) << "the second match stays apart until the next drop";
  EXPECT_DOUBLE_EQ(board.piece(0).x, board.piece(0).rightPlace.x + 35);
}

// Index 0, the piece dropped, has no side in common with index 2, so the match must be found by
// its group member, index 1; mover names that member. The gap is 8 and -6, a distance of 10, and
// the whole group shifts by it while the loose neighbour stays.
TEST(Snapping, AGroupShiftsWholeToFitAMemberNeighbour) {
  auto board = gridBoard(3, 3);
  lay(board, 0, 50, 50);
  lay(board, 1, 50, 50);
  board.updateSnapTable(0, 1);
  lay(board, 2, 58, 44);  // fits piece 2 (index 1) on its right
  auto r = board.onPieceDrop(0);
  ASSERT_TRUE(r.joined);
  EXPECT_TRUE(r.fromGroup);
  EXPECT_EQ(r.mover, 1);
  for (int i : {0, 1, 2}) {
    EXPECT_DOUBLE_EQ(board.piece(i).x - board.piece(i).rightPlace.x, 58) << i;
    EXPECT_DOUBLE_EQ(board.piece(i).y - board.piece(i).rightPlace.y, 44) << i;
  }
  // snapPieces() lists the other members without the piece itself, so a group of three gives two.
  EXPECT_EQ(board.snapPieces(2).size(), 2u);
}

// Every group is a clique whose members share one offset from their right places,
// whatever the drops.
TEST(Snapping, GroupsStayCliquesWithOneOffsetOverRandomDrops) {
  // A fixed seed makes a failure repeatable.
  std::mt19937 rng(20260101);
  int grouped = 0, placed = 0;
  for (int round = 0; round < 20; ++round) {
    auto board = gridBoard(9, 8);
    std::uniform_int_distribution<int> anyPiece(0, 71);
    // An error of 12 on both axes is about 17 units, still under the snap distance of 20, so a
    // drop aimed at a fitting neighbour joins despite the noise. The range of 60 scatters pieces
    // whose chosen neighbour is not on the table yet.
    std::uniform_real_distribution<double> near(-12, 12), far(-60, 60);
    for (int drop = 0; drop < 400; ++drop) {
      const int i = anyPiece(rng);
      auto& p = board.piece(i);
      if (p.rightPlace.state) continue;
      // Drop next to a random neighbour's offset most of the time, anywhere else otherwise.
      const int j = std::clamp(i + (drop % 2 ? 1 : 9), 0, 71);
      const auto& q = board.piece(j);
      const double ox = q.isDropped ? q.x - q.rightPlace.x : far(rng),
                   oy = q.isDropped ? q.y - q.rightPlace.y : far(rng);
      // moveGroupBy() takes a shift, so the wanted offset is turned into the difference from the
      // present one.
      const double dx = ox + near(rng) - (p.x - p.rightPlace.x), dy = oy + near(rng) - (p.y - p.rightPlace.y);
      // Lays the piece at the offset it already has: this sets the table flags and the board scale
      // without moving it, so the shift worked out above stays right.
      if (!p.isDropped) lay(board, i, p.x - p.rightPlace.x, p.y - p.rightPlace.y);
      board.moveGroupBy(i, dx, dy);
      board.piece(i).scale = BoardModel::kBoardScale;
      if (!board.letGo(i)) board.onPieceDrop(i);
    }
    for (int i = 0; i < 72; ++i) {
      const auto members = board.snapPieces(i);
      grouped += members.empty() ? 0 : 1;
      placed += board.piece(i).rightPlace.state ? 1 : 0;
      for (int m : members) {
        auto back = board.snapPieces(m);
        // Membership must hold both ways and the lists must be of one size, otherwise a drag
        // started from one member would leave others behind.
        EXPECT_TRUE(std::find(back.begin(), back.end(), i) != back.end());
        EXPECT_EQ(back.size(), members.size()) << "clique";
        EXPECT_NE(m, i);
        // A small tolerance, since offsets are built up from many additions of doubles.
        EXPECT_NEAR(board.piece(m).x - board.piece(m).rightPlace.x, board.piece(i).x - board.piece(i).rightPlace.x,
                    1e-9);
        EXPECT_NEAR(board.piece(m).y - board.piece(m).rightPlace.y, board.piece(i).y - board.piece(i).rightPlace.y,
                    1e-9);
        EXPECT_EQ(board.piece(m).rightPlace.state, board.piece(i).rightPlace.state);
      }
    }
  }
  // Counts pieces over all rounds, out of 20 * 72 = 1440. Without a minimum the checks in the loop
  // could pass by finding no groups at all.
  EXPECT_GT(grouped, 200) << "the drops must form groups for the test to mean anything";
  EXPECT_GT(placed, 20);
}

// --- after the drop ---

TEST(TrayReturn, ALonePieceLetGoBesideTheBoardShrinksWhereItLies) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  // The picture's own rectangle: x from 48 to 432 and y from 57.6 to 313.6 on this screen.
  const RestoreArea area{board.boardLeft(), board.boardLeft() + 384, board.boardTop(), board.boardTop() + 256};
  struct Case {
    double x, y;
    bool grouped;
    bool returns;
  } cases[] = {
      {area.xMin - 70, area.yMin + 40, false, true},    // left of the board, within its height
      {area.xMax + 2, area.yMin + 40, false, true},     // right of it
      {area.xMin + 100, area.yMin + 40, false, false},  // over the board
      {area.xMin - 70, area.yMin - 60, false, false},   // above it
      {area.xMin - 70, area.yMin + 40, true, false},    // a piece in a group never does
  };
  for (const auto& c : cases) {
    // Works on a copy, so no case sees the changes of the one before.
    auto b = board;
    lay(b, 4, 0, 0);
    b.piece(4).x = c.x;
    b.piece(4).y = c.y;
    if (c.grouped) {
      lay(b, 5, 0, 0);
      b.updateSnapTable(4, 5);
    }
    // A copy of the piece as it lay, since the call below changes its position and scale.
    const auto before = b.piece(4);
    EXPECT_EQ(b.returnToTray(4, area, screen.minY), c.returns) << c.x << "," << c.y;
    if (c.returns) {
      const auto& p = b.piece(4);
      EXPECT_FALSE(p.isDropped);
      EXPECT_DOUBLE_EQ(p.scale, p.trayScale);
      // Shrinking happens around the centre. The width goes from 128 at board scale to 64 at tray
      // scale, so the left edge moves right by 32, which is 256 * 0.25 / 2.
      EXPECT_DOUBLE_EQ(p.x, before.x + p.width * p.trayScale / 2);
      EXPECT_DOUBLE_EQ(p.y, before.y + p.height * p.trayScale / 2);
    }
  }
}

// The screen starts at 0 and the piece is 128 wide, so -500 comes back to -64 and the right
// neighbour to 64. On the other side 2000 comes back to 416, which leaves 64 units in view.
TEST(Clamp, AtMostHalfOfAPieceLeavesTheSafeAreaAndItsGroupFollows) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  lay(board, 0, 0, 0);
  lay(board, 1, 0, 0);
  board.updateSnapTable(0, 1);
  auto& p = board.piece(0);
  p.x = -500;
  board.piece(1).x = -500 + p.rightPlace.width;
  p.y = -400;
  board.piece(1).y = -400;
  auto moved = board.clamp(0, screen.safe);
  // The result names the pieces that were moved, here both members, and it is empty when nothing
  // had to change.
  EXPECT_EQ(moved.size(), 2u);
  const double w = p.width * p.scale, h = p.height * p.scale;
  EXPECT_DOUBLE_EQ(p.x, screen.safe.minX - w / 2);
  EXPECT_DOUBLE_EQ(p.y, screen.safe.minY - h / 2);
  EXPECT_DOUBLE_EQ(board.piece(1).x - p.x, p.rightPlace.width) << "the group keeps its shape";
  // Only this piece is put far out, not its partner, so only its own position is checked after the
  // call.
  p.x = 2000;
  board.clamp(0, screen.safe);
  EXPECT_DOUBLE_EQ(p.x, screen.safe.maxX + w / 2 - w);
  EXPECT_TRUE(board.clamp(0, screen.safe).empty()) << "nothing moves once inside";
}

// --- one drop ---

// The area a drop settles in on the test screen: beside the picture, within the safe area.
DropArea dropAreaOf(const BoardModel& board, const Screen& screen) {
  // The same rectangle as in the tray return test; it is optional in the area, and leaving it out
  // turns the return off, as a later test shows.
  const RestoreArea beside{board.boardLeft(), board.boardLeft() + 384, board.boardTop(), board.boardTop() + 256};
  return {beside, screen.safe, screen.minY};
}

// Each case lays out a fresh 3 x 3 board, drops one piece and compares the whole answer. Offsets
// of 150 downwards keep pieces far from home, where about 21 units would count, yet still within
// the picture's height. At most one of placed, joined, backToTray and clamped is expected in a
// case.
TEST(Drop, AnswersEverythingOneDropChanged) {
  const auto screen = screenOf();
  // 3 x 3 grid: index 0 is the top-left piece, 1 its right neighbour, 3 the one below.
  struct Case {
    const char* name;
    std::function<void(BoardModel&)> setUp;
    int dropped;
    bool placed, joined, fromGroup, backToTray, clamped, finished;
    // placedCount covers the whole board, not just this drop. The lists below are compared in
    // order, with the dropped piece at the front when its group goes with it.
    int placedCount;
    std::vector<int> sliding, moved;
  } cases[] = {
      {"far from everything, on the table",
       [](BoardModel& b) {
         lay(b, 1, 40, 150);
         // The left edge lies at 48 - 60 = -12 and the centre at 52, just inside the picture's
         // left edge at 48, so the piece stays on the table. The neighbour's offset is 100 units
         // away, too far to join.
         lay(b, 0, -60, 150);
       },
       0,
       false,
       false,
       false,
       false,
       false,
       false,
       0,
       {},
       {}},
      {"near its place",
       [](BoardModel& b) { lay(b, 0, 5, -3); },
       0,
       true,
       false,
       false,
       false,
       false,
       false,
       1,
       {0},
       {}},
      {"a group near one member's place",
       [](BoardModel& b) {
         lay(b, 0, 4, 4);
         lay(b, 1, 4, 4);
         // Both members are 4 units off, and dropping one brings both home: the count goes up by
         // two and both slide.
         b.updateSnapTable(0, 1);
       },
       1,
       true,
       false,
       false,
       false,
       false,
       false,
       2,
       {1, 0},
       {}},
      {"near its place beside a loose neighbour: placed, never joined",
       [](BoardModel& b) {
         // The fit with the neighbour is within reach too, about 2 units, but going home is tried
         // first and rules out the join.
         lay(b, 1, 0, 0);
         lay(b, 0, 2, 1);
       },
       0,
       true,
       false,
       false,
       false,
       false,
       false,
       1,
       {0},
       {}},
      {"beside a loose neighbour",
       [](BoardModel& b) {
         lay(b, 1, 40, 150);
         // 12 and -9 from the neighbour's offset make a distance of 15, under the limit of 20.
         lay(b, 0, 52, 141);
       },
       0,
       false,
       true,
       false,
       false,
       false,
       false,
       0,
       {},
       {0}},
      {"a lone piece beside a group",
       [](BoardModel& b) {
         lay(b, 1, 40, 150);
         lay(b, 2, 40, 150);
         b.updateSnapTable(1, 2);
         // Joining a group is not the same as fromGroup, which tells that the dropped piece
         // already had one. Here the lone piece moves and the group stays put.
         lay(b, 0, 45, 150);
       },
       0,
       false,
       true,
       false,
       false,
       false,
       false,
       0,
       {},
       {0}},
      {"a group whose member fits a loose piece",
       [](BoardModel& b) {
         lay(b, 0, 50, 150);
         lay(b, 1, 50, 150);
         b.updateSnapTable(0, 1);
         // The reverse: the dropped group does the moving, so fromGroup is set and both its
         // members are listed as moved.
         lay(b, 2, 58, 144);
       },
       0,
       false,
       true,
       true,
       false,
       false,
       false,
       0,
       {},
       {0, 1}},
      {"the last piece",
       [](BoardModel& b) {
         // Eight pieces are brought home one by one first, so this single drop makes the count 9
         // of 9 and sets finished.
         for (int i = 0; i < 8; ++i) {
           lay(b, i, 0, 0);
           b.letGo(i);
         }
         lay(b, 8, -3, 2);
       },
       8,
       true,
       false,
       false,
       false,
       false,
       true,
       9,
       {8},
       {}},
      {"beside the board, within its height",
       [](BoardModel& b) {
         lay(b, 0, 0, 40);
         // The centre comes to -42 + 64 = 22, left of the picture, and the height lies within it,
         // which are the conditions for going back to tray size.
         b.piece(0).x = b.boardLeft() - 90;
       },
       0,
       false,
       false,
       false,
       true,
       false,
       false,
       0,
       {},
       {0}},
      {"outside the reachable area",
       [screen](BoardModel& b) {
         lay(b, 0, 0, 0);
         b.piece(0).x = screen.safe.maxX + 300;
         // Lying above the picture's height keeps the piece from the tray return, so the clamp has
         // to bring it back.
         b.piece(0).y = screen.safe.minY - 400;
       },
       0,
       false,
       false,
       false,
       false,
       true,
       false,
       0,
       {},
       {0}},
      {"a group dragged off the screen comes back whole",
       [](BoardModel& b) {
         lay(b, 0, -900, 150);
         lay(b, 1, -900, 150);
         // A group does not go back to a tray, though it lies beside the picture within its
         // height, so it is clamped instead and both members shift together.
         b.updateSnapTable(0, 1);
       },
       1,
       false,
       false,
       false,
       false,
       true,
       false,
       0,
       {},
       {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = gridBoard(3, 3, screen);
    c.setUp(board);
    const auto out = board.drop(c.dropped, dropAreaOf(board, screen));
    EXPECT_EQ(out.placed, c.placed);
    EXPECT_EQ(out.joined, c.joined);
    EXPECT_EQ(out.fromGroup, c.fromGroup);
    EXPECT_EQ(out.backToTray, c.backToTray);
    EXPECT_EQ(out.clamped, c.clamped);
    EXPECT_EQ(out.finished, c.finished);
    EXPECT_EQ(out.placedCount, c.placedCount);
    EXPECT_EQ(out.count, 9);
    EXPECT_EQ(out.loose(), 9 - c.placedCount);
    EXPECT_EQ(out.sliding, c.sliding);
    EXPECT_EQ(out.moved, c.moved);
    EXPECT_FALSE(out.edges);
    EXPECT_FALSE(out.record) << "no record unless asked for";
    const auto& p = board.piece(c.dropped);
    EXPECT_EQ(p.rightPlace.state, c.placed);
    if (!c.placed) {
      EXPECT_EQ(p.isDropped, !c.backToTray) << "on the table unless back in a tray";
    }
    for (int i : out.sliding) {
      // The model already holds the final position for pieces listed as sliding.
      EXPECT_TRUE(board.piece(i).rightPlace.state) << i;
      EXPECT_DOUBLE_EQ(board.piece(i).x, board.piece(i).rightPlace.x) << i;
    }
    if (c.joined) {
      EXPECT_FALSE(board.snapPieces(c.dropped).empty());
      for (int m : board.snapPieces(c.dropped))
        EXPECT_DOUBLE_EQ(board.piece(m).x - board.piece(m).rightPlace.x, p.x - p.rightPlace.x) << "one offset";
    }
    if (c.backToTray) {
      EXPECT_DOUBLE_EQ(p.scale, p.trayScale);
    }
    if (c.clamped) {
      // At most half of the dropped piece lies outside; its group keeps its shape.
      EXPECT_LE(p.x, screen.safe.maxX - p.width * p.scale / 2 + 1e-9);
      EXPECT_GE(p.x, screen.safe.minX - p.width * p.scale / 2 - 1e-9);
      EXPECT_GE(p.y, screen.safe.minY - p.height * p.scale / 2 - 1e-9);
      for (int m : board.snapPieces(c.dropped))
        EXPECT_DOUBLE_EQ(board.piece(m).x - board.piece(m).rightPlace.x, p.x - p.rightPlace.x) << m;
    }
  }
}

// The drop both writes the record and then returns the piece to its tray, in that order. The
// record keeps the piece at x = 48 - 90 = -42 with board scale 0.5, while the live board ends with
// it at tray scale and no longer on the table.
TEST(Drop, RecordsTheBoardAsItLayBeforeGoingBackToTraySize) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  lay(board, 0, 0, 40);
  board.piece(0).x = board.boardLeft() - 90;
  const double x = board.piece(0).x, y = board.piece(0).y;
  const auto out = board.drop(0, dropAreaOf(board, screen), BoardRecordInfo{9, 2500, 3});
  ASSERT_TRUE(out.backToTray);
  ASSERT_TRUE(out.record);
  EXPECT_EQ(out.record->gameMode, 9);
  EXPECT_DOUBLE_EQ(out.record->timePlayed, 2500);
  EXPECT_EQ(out.record->difficulty, 3);
  const auto* e = out.record->find(1, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isDropped) << "on the table at the board scale, as it was let go";
  EXPECT_DOUBLE_EQ(e->xScale, 0.5);
  EXPECT_DOUBLE_EQ(e->x, x);
  EXPECT_DOUBLE_EQ(e->y, y);
  EXPECT_FALSE(board.piece(0).isDropped) << "while the board has it back in a tray";
  // Without a restore area a piece never goes back to tray size.
  auto other = gridBoard(3, 3, screen);
  lay(other, 0, 0, 40);
  other.piece(0).x = other.boardLeft() - 90;
  auto area = dropAreaOf(other, screen);
  // With no rectangle to compare against, the same position leaves the piece lying at board scale.
  area.beside.reset();
  EXPECT_FALSE(other.drop(0, area).backToTray);
  EXPECT_TRUE(other.piece(0).isDropped);
}

// --- dragging ---

TEST(Drag, ATouchIsRefusedWhereAnotherHoldsThePieceOrItsGroup) {
  // Touch 7 asks for piece 0 in each case, while touch 8 plays the other finger. Being held by the
  // asking touch itself is no reason to refuse, but a hold by another touch is, even on another
  // member of the group, because both fingers would move the same pieces.
  enum Setup { free, heldByThis, heldByOther, memberHeld, placed, hidden };
  const struct {
    Setup setup;
    bool accepts;
  } cases[] = {{free, true},        {heldByThis, true}, {heldByOther, false},
               {memberHeld, false}, {placed, false},    {hidden, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    auto board = gridBoard(3, 3);
    lay(board, 0, 30, 150);
    lay(board, 1, 30, 150);
    board.updateSnapTable(0, 1);
    if (c.setup == heldByThis) board.pickUp(0, 7, 0, 0);
    if (c.setup == heldByOther) board.pickUp(0, 8, 0, 0);
    if (c.setup == memberHeld) board.pickUp(1, 8, 0, 0);
    if (c.setup == placed) {
      lay(board, 0, 0, 0);
      board.letGo(0);
    }
    if (c.setup == hidden) board.piece(0).hidden = true;
    EXPECT_EQ(board.acceptsTouch(0, 7), c.accepts);
  }
}

TEST(Drag, ATrayPieceGoesUnderTheFingerAndItsGroupFollowsTheDrag) {
  auto board = gridBoard(3, 3);
  // From a tray: board scale, centred under the finger.
  auto& tray = board.piece(4);
  // Arguments are the piece, the touch and the point of the finger; the point matters here because
  // the piece grows from tray to board scale and is centred on it.
  const auto pick = board.pickUp(4, 3, 200, 150);
  EXPECT_TRUE(pick.held);
  EXPECT_TRUE(pick.centred);
  EXPECT_DOUBLE_EQ(tray.scale, 0.5);
  EXPECT_DOUBLE_EQ(tray.x + tray.width * tray.scale / 2, 200);
  EXPECT_DOUBLE_EQ(tray.y + tray.height * tray.scale / 2, 150);
  EXPECT_EQ(board.release(4), std::optional<engine::TouchId>(3));
  EXPECT_EQ(board.release(4), std::nullopt) << "released once";

  // On the table: it stays where it lies, and its group moves with it.
  lay(board, 0, 30, 150);
  lay(board, 1, 30, 150);
  board.updateSnapTable(0, 1);
  const double x0 = board.piece(0).x, x1 = board.piece(1).x;
  const auto onTable = board.pickUp(1, 5, 0, 0);
  EXPECT_TRUE(onTable.held);
  EXPECT_FALSE(onTable.centred);
  EXPECT_TRUE(board.groupHeld(0)) << "a member of a held group is held with it";
  // The deltas count from where the touch began, not from the last move: after 12 and then 20 the
  // group has moved 20, not 32. A caller that passes steps between two moves would move it
  // wrongly.
  EXPECT_EQ(board.dragBy(1, 12, -4), (std::vector<int>{1, 0}));
  EXPECT_EQ(board.dragBy(1, 20, -8), (std::vector<int>{1, 0})) << "moves are from where the touch began";
  EXPECT_DOUBLE_EQ(board.piece(0).x, x0 + 20);
  EXPECT_DOUBLE_EQ(board.piece(1).x, x1 + 20);
  EXPECT_FALSE(board.pickUp(1, 6, 0, 0).held) << "a piece being moved takes no second touch";
  // Dropping ends the hold and the drag for the piece and its group, so the next touch can take
  // them.
  board.drop(1, dropAreaOf(board, screenOf()));
  EXPECT_FALSE(board.groupHeld(0));
  EXPECT_FALSE(board.piece(1).isMoved);
}

// Once joined, the three pieces move as one, so a finger still holding a member would pull against
// the new group. Its touch, 9, is handed back in released so that the caller can end it; touch 4
// belongs to the drop itself and is not listed.
TEST(Drag, AJoinReleasesEveryMemberAnotherTouchHolds) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  lay(board, 1, 40, 150);
  lay(board, 2, 40, 150);
  board.updateSnapTable(1, 2);
  board.pickUp(2, 9, 0, 0);  // another finger holds the group piece 0 is about to join
  lay(board, 0, 43, 152);
  board.pickUp(0, 4, 0, 0);
  const auto out = board.drop(0, dropAreaOf(board, screen));
  ASSERT_TRUE(out.joined);
  EXPECT_EQ(out.released, std::vector<engine::TouchId>{9});
  for (int i : {0, 1, 2}) EXPECT_FALSE(board.piece(i).isFocus) << i;
}

// --- edges mode ---

TEST(Edges, HidesLooseInnerPiecesAndShowsThemWhenPressedWithinTheFade) {
  const auto screen = screenOf();
  auto board = gridBoard(4, 3, screen);  // inner pieces: indices 5 and 6
  std::mt19937 rng(1);
  board.layoutTrays(screen, rng);  // every piece in a tray, draggable
  lay(board, 6, 40, 150);
  lay(board, 7, 40, 150);
  // Index 6 is an inner piece too, but index 7 is on the rim, so hiding 6 would tear a visible
  // group; only index 5 is left to hide.
  board.updateSnapTable(6, 7);  // joined to an edge piece: stays visible
  board.pickUp(5, 2, 100, 100);
  auto hide = board.toggleEdges();
  ASSERT_TRUE(hide);
  EXPECT_EQ(hide->fades, std::vector<int>{5});
  EXPECT_EQ(hide->released, std::vector<engine::TouchId>{2}) << "a hidden piece is let go";
  EXPECT_TRUE(board.edgesHidden());
  EXPECT_TRUE(board.piece(5).hidden);
  EXPECT_EQ(board.piece(5).alpha, 0);
  // Caught in its fade (shown at 0.6): pressing again shows it.
  std::vector<double> shown(12, 1.0);
  shown[5] = 0.6;
  auto show = board.toggleEdges(shown);
  ASSERT_TRUE(show);
  EXPECT_FALSE(board.edgesHidden());
  EXPECT_FALSE(board.piece(5).hidden);
  EXPECT_EQ(board.piece(5).alpha, 1);
  // Fully shown again: the next press hides it.
  EXPECT_TRUE(board.toggleEdges(std::vector<double>(12, 1.0))->changed());
  EXPECT_TRUE(board.edgesHidden());
}

// Order inside a single drop: the last rim piece reaches the table, edges mode ends, the hidden
// inner piece is shown, and only then are candidates for a join looked for. With the join first,
// the inner piece would still be hidden and refused. The gap between the two is 3 and 2 units,
// well under 20.
TEST(Edges, TheDropThatLaysTheFrameEndsEdgesModeBeforeItsJoin) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);  // the inner piece is index 4, below index 1
  int k = 0;
  // Offsets run from -120 to 60 in steps of 30. Index 7 ends at the same offset as index 4 below,
  // but lay() makes no group, so index 4 still counts as loose and can be hidden.
  for (int i : {0, 2, 3, 5, 6, 7, 8}) lay(board, i, -120 + 30 * k++, 150);
  lay(board, 4, 30, 150);
  ASSERT_TRUE(board.toggleEdges());
  ASSERT_TRUE(board.piece(4).hidden);
  lay(board, 1, 33, 148);  // the last edge piece, beside the hidden one
  const auto out = board.drop(1, dropAreaOf(board, screen), BoardRecordInfo{});
  ASSERT_TRUE(out.edges);
  EXPECT_EQ(out.edges->fades, std::vector<int>{4});
  EXPECT_FALSE(board.piece(4).hidden);
  EXPECT_FALSE(board.edgesHidden());
  // True although the rim pieces lie far from their right places: being on the table is enough.
  EXPECT_TRUE(board.allEdgesPlaced());
  EXPECT_TRUE(out.joined) << "the piece shown again is a candidate at once";
  EXPECT_TRUE(board.sameGroup(1, 4));
  // The record is taken after edges mode has ended, so a board loaded from it does not hide the
  // inner pieces again.
  ASSERT_TRUE(out.record);
  EXPECT_FALSE(out.record->edgesHidden);
  // With the rim laid there is nothing left to sort out, so the button does nothing until
  // clearEdgesMode() resets it.
  EXPECT_FALSE(board.toggleEdges()) << "refused until the next round";
  board.clearEdgesMode();
  EXPECT_TRUE(board.toggleEdges());
}

// The counterpart of the test before: here the rim pieces are home instead of just on the table.
// Seven of eight are not enough; the eighth ends the mode, shows index 4 again, and asking once
// more gives nothing because the change has already been handed out.
TEST(Edges, EndsOnceEveryEdgePieceIsPlaced) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  std::mt19937 rng(1);
  board.layoutTrays(screen, rng);
  ASSERT_TRUE(board.toggleEdges());
  for (int i : {0, 1, 2, 3, 5, 6, 7}) {
    lay(board, i, 0, 0);
    board.letGo(i);
  }
  EXPECT_FALSE(board.endEdgesWhenFramed()) << "one edge piece still loose";
  lay(board, 8, 0, 0);
  board.letGo(8);
  const auto change = board.endEdgesWhenFramed();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->fades, std::vector<int>{4});
  EXPECT_FALSE(board.edgesHidden());
  EXPECT_TRUE(board.allEdgesPlaced());
  EXPECT_FALSE(board.endEdgesWhenFramed()) << "once";
}

// --- saved board ---

TEST(SavedBoard, RoundTripKeepsAGroupOfThreeAndEveryPiece) {
  const auto screen = screenOf();
  auto board = gridBoard(4, 3, screen);
  std::mt19937 rng(5);
  board.shuffle(rng);
  board.layoutTrays(screen, rng);
  // Indices 0 and 1 are side by side and 5 lies below 1, so 0 and 5 touch only at a corner. They
  // are one group only through 1, which a record of direct neighbours alone would have to rebuild.
  for (int i : {0, 1, 5}) lay(board, i, 20, 12);  // 1, 2 and 6: an L of three
  board.updateSnapTable(0, 1);
  board.updateSnapTable(1, 5);
  lay(board, 11, -30, 5);  // a loose piece
  lay(board, 3, 0, 0);
  board.letGo(3);  // a placed piece
  const auto record = board.saveRecord(12, 4321, false, 2, screen.safe);
  EXPECT_EQ(record["gameMode"], 12);
  EXPECT_EQ(record["difficulty"], 2);
  EXPECT_EQ(record["pieceTable"].size(), 12u);
  EXPECT_EQ(record["pieceTable"][0]["myCol"], board.piece(board.order()[0]).myCol) << "entries in list order";

  auto restored = gridBoard(4, 3, screen);
  // Another seed gives another order and other tray slots, so equal positions below must come from
  // the record and not from an equal shuffle.
  std::mt19937 rng2(99);
  restored.shuffle(rng2);
  restored.layoutTrays(screen, rng2);
  ASSERT_TRUE(restored.restore(record, screen.safe));
  for (int i = 0; i < 12; ++i) {
    const auto &a = board.piece(i), &b = restored.piece(i);
    // Tray pieces are left out of the comparison, since the two boards dealt them into trays
    // differently.
    if (a.isDropped || a.rightPlace.state) {
      EXPECT_DOUBLE_EQ(a.x, b.x) << i;
      EXPECT_DOUBLE_EQ(a.y, b.y) << i;
    }
    EXPECT_EQ(a.rightPlace.state, b.rightPlace.state) << i;
    EXPECT_EQ(a.isDropped, b.isDropped) << i;
    // Draggable is worked out from not being home.
    EXPECT_EQ(b.isTouched, !b.rightPlace.state) << i;
    EXPECT_EQ(restored.snapPieces(i), board.snapPieces(i)) << i;
  }
  EXPECT_EQ(restored.snapPieces(5), (std::vector<int>{0, 1}));
  // The group moves as one after the restore.
  restored.moveGroupBy(1, 5, 5);
  // Moves index 1 and looks at index 5, so this passes only if the group itself was restored, not
  // just the positions.
  EXPECT_DOUBLE_EQ(restored.piece(5).x, board.piece(5).x + 5);
}

// One file holds several contradictions at once, and the board must come out with its own rules
// intact: nominal scales, groups of loose grid neighbours only, one offset per group, home pieces
// fixed in place, and nothing out of reach.
TEST(SavedBoard, RestoreNormalisesWhatTheFileSays) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  const auto& p1 = board.piece(0);
  // Writes a right place with the wrong size, 1 by 1, so a size taken from the file would show up;
  // shift moves it sideways as if the board had lain elsewhere.
  auto rp = [&](int i, bool state, double shift = 0) {
    const auto& p = board.piece(i);
    return nlohmann::json{
        {"x", p.rightPlace.x + shift}, {"y", p.rightPlace.y}, {"width", 1}, {"height", 1}, {"state", state}};
  };
  nlohmann::json table = nlohmann::json::array({
      // piece 1: on the table, mid-pulse scale, claims to be grouped with 2 (loose) and 5 (diagonal)
      {{"myCol", 1},
       {"myRow", 1},
       {"x", p1.rightPlace.x + 30},
       {"y", p1.rightPlace.y + 5},
       {"xScale", 0.6},
       {"yScale", 0.6},
       {"alpha", 1},
       {"isDropped", true},
       {"isTouched", false},
       {"rightPlace", rp(0, false)},
       {"snapPieces", {{{"myCol", 2}, {"myRow", 1}}, {{"myCol", 2}, {"myRow", 2}}}}},
      // piece 2: lists nobody but is listed by 1; lies at another offset
      {{"myCol", 2},
       {"myRow", 1},
       {"x", board.piece(1).rightPlace.x + 31},
       {"y", board.piece(1).rightPlace.y + 4},
       {"xScale", 0.5},
       {"yScale", 0.5},
       {"isDropped", true},
       {"writePlace", rp(1, false)}},
      // piece 5: placed, lists 1; isTouched wrongly true
      {{"myCol", 2},
       {"myRow", 2},
       {"x", 0},
       {"y", 0},
       {"xScale", 0.25},
       {"yScale", 0.25},
       {"isDropped", false},
       {"isTouched", true},
       {"rightPlace", rp(4, true)},
       {"snapPieces", {{{"myCol", 1}, {"myRow", 1}}}}},
      // piece 9: far off the screen; the board lay 10 units further left when it was saved
      {{"myCol", 3},
       {"myRow", 3},
       {"x", 5000},
       {"y", -5000},
       {"xScale", 0.5},
       {"yScale", 0.5},
       {"isDropped", true},
       {"rightPlace", rp(8, false, -10)}},
      // garbage: no such cell, wrong types, a repeated cell
      {{"myCol", 7}, {"myRow", 1}},
      {{"myCol", "1"}, {"myRow", 1}},
      {{"myCol", 2}, {"myRow", 1}, {"x", -9999}},
      42,
  });
  // Bad entries are passed over one at a time and do not make the whole restore fail.
  ASSERT_TRUE(board.restore(nlohmann::json{{"pieceTable", table}, {"gameMode", 9}}, screen.safe));
  const auto& a = board.piece(0);
  const auto& b = board.piece(1);
  EXPECT_DOUBLE_EQ(a.scale, 0.5) << "nominal board scale";
  EXPECT_TRUE(a.isTouched) << "not placed, so draggable";
  // Index 4 is dropped from the group on two counts, being diagonal and already home.
  EXPECT_EQ(board.snapPieces(0), std::vector<int>{1}) << "only the loose grid neighbour stays";
  // The file puts the two pieces 1 unit apart on each axis, 30, 5 against 31, 4; the restored
  // group must agree on one offset.
  EXPECT_DOUBLE_EQ(b.x - b.rightPlace.x, a.x - a.rightPlace.x) << "one offset per group";
  EXPECT_DOUBLE_EQ(b.y - b.rightPlace.y, a.y - a.rightPlace.y);
  const auto& c = board.piece(4);
  EXPECT_TRUE(c.rightPlace.state);
  EXPECT_FALSE(c.isTouched);
  // The file says 0, 0, but a piece marked as home lies in its right place whatever position was
  // written.
  EXPECT_DOUBLE_EQ(c.x, c.rightPlace.x);
  EXPECT_DOUBLE_EQ(c.rightPlace.width, 128) << "right places come from this board";
  const auto& d = board.piece(8);
  // 0.25 is half the board scale, so this is half the piece: 480 - 64 = 416. It is the same limit
  // that clamp() keeps after a drop.
  EXPECT_DOUBLE_EQ(d.x, screen.safe.maxX - d.width * 0.25);
  EXPECT_DOUBLE_EQ(d.y, screen.safe.minY - d.height * 0.25);
  EXPECT_FALSE(board.restore(nlohmann::json::object(), screen.safe)) << "no pieceTable, nothing restored";
  EXPECT_FALSE(board.restore(SavedPuzzle{}, screen.safe));
  EXPECT_FALSE(board.restore(nlohmann::json{{"pieceTable", "x"}}, screen.safe));
}

// A file's groups are read over every cell it names, the board's over its own
// pieces: two pieces of this board that the file joins only through cells the board
// lacks are no group here, though they lie at one offset.
TEST(SavedBoard, PiecesJoinedOnlyThroughCellsTheBoardLacksAreNoGroup) {
  const auto screen = screenOf();
  auto board = gridBoard(3, 3, screen);
  const auto& corner = board.piece(2);  // cell (3, 1)
  auto entry = [&](int col, int row, double dx, double dy) {
    // The file's cells are 128 high while this board's are about 85, so row 3 lies at 256 below
    // the corner there and about 170 here. Expecting the offsets 20 and 10 at the end shows that
    // offsets are carried over, not positions.
    const double x = corner.rightPlace.x + 128 * (col - 3), y = corner.rightPlace.y + 128 * (row - 1);
    return nlohmann::json{
        {"myCol", col},      {"myRow", row},
        {"x", x + dx},       {"y", y + dy},
        {"isDropped", true}, {"rightPlace", {{"x", x}, {"y", y}, {"width", 128}, {"height", 128}, {"state", false}}}};
  };
  // (3, 1) - (4, 1) - (4, 2) - (4, 3) - (3, 3), each naming the next; column 4 is not on a 3 by 3 board.
  nlohmann::json table = nlohmann::json::array();
  const int cells[][2] = {{3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}};
  for (int k = 0; k < 5; ++k) {
    auto e = entry(cells[k][0], cells[k][1], 20, 10);
    // Each entry names only the next one and the last names none; reading the file has to close
    // this chain into a full group, which is why the first cell then lists four others.
    if (k + 1 < 5) e["snapPieces"] = {{{"myCol", cells[k + 1][0]}, {"myRow", cells[k + 1][1]}}};
    table.push_back(e);
  }
  const nlohmann::json record{{"pieceTable", table}, {"gameMode", 9}};
  const auto decoded = decodeSavedPuzzle(record);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->find(3, 1)->snapPieces.size(), 4u) << "the file makes one group of five";

  ASSERT_TRUE(board.restore(*decoded, screen.safe));
  EXPECT_TRUE(board.snapPieces(2).empty());
  EXPECT_TRUE(board.snapPieces(8).empty());
  for (int i : {2, 8}) {
    EXPECT_DOUBLE_EQ(board.piece(i).x - board.piece(i).rightPlace.x, 20) << i;
    EXPECT_DOUBLE_EQ(board.piece(i).y - board.piece(i).rightPlace.y, 10) << i;
  }
}

// The taller screen runs from -40 to 360, so the picture's top is -40 + 0.58 * 400 - 128 = 64
// instead of 57.6, a shift of 6.4. Pieces on the table keep their offset from the right place and
// so move down with the picture, and the group stays whole.
TEST(SavedBoard, PiecesFollowTheBoardWhenItLiesElsewhereOnThisScreen) {
  // Saved on a 320-unit-high screen, restored on a taller one: the board sits lower.
  const auto small = screenOf(480, 320), tall = screenOf(480, 400);
  auto before = gridBoard(3, 3, small);
  lay(before, 0, 12, 6);
  lay(before, 1, 12, 6);
  before.updateSnapTable(0, 1);
  lay(before, 8, -5, 0);
  before.letGo(8);
  lay(before, 8, 0, 0);
  ASSERT_TRUE(before.letGo(8));
  const auto record = before.savedPuzzle(9, 0, false, 1, small.safe);

  auto after = gridBoard(3, 3, tall);
  const double shift = after.boardTop() - before.boardTop();
  ASSERT_NE(shift, 0);
  ASSERT_TRUE(after.restore(record, tall.safe));
  for (int i : {0, 1}) {
    EXPECT_DOUBLE_EQ(after.piece(i).x - after.piece(i).rightPlace.x, 12) << i;
    EXPECT_DOUBLE_EQ(after.piece(i).y - after.piece(i).rightPlace.y, 6) << i;
    EXPECT_DOUBLE_EQ(after.piece(i).y, before.piece(i).y + shift) << i;
  }
  EXPECT_EQ(after.snapPieces(0), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(after.piece(8).y, after.piece(8).rightPlace.y) << "placed pieces lie in this board's places";
}

TEST(SavedBoard, EdgesModeHidesExactlyTheLooseInnerPieces) {
  const auto screen = screenOf();
  auto board = gridBoard(4, 3, screen);
  // Saved with edges mode on, while the pieces are still off the table and ungrouped; the loop
  // below edits the entries in place.
  auto record = board.saveRecord(12, 0, true, 1, screen.safe);
  // Inner pieces are 6 and 7 (indices 5, 6); join 7 to the edge piece 8 on the table.
  for (auto& e : record["pieceTable"]) {
    const int col = e["myCol"], row = e["myRow"];
    if (row == 2 && col >= 3) {
      e["isDropped"] = true;
      e["x"] = e["rightPlace"]["x"].get<double>() + 40;
      e["y"] = e["rightPlace"]["y"];
      // The two entries name each other, and both get the same shift of 40, so they pass as a
      // group on loading.
      e["snapPieces"] = {{{"myCol", col == 3 ? 4 : 3}, {"myRow", 2}}};
    }
  }
  ASSERT_TRUE(board.restore(record, screen.safe));
  // Which pieces are hidden is worked out again on loading from the mode and the groups: index 6
  // is an inner piece but hangs on a rim piece, so it stays visible.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(board.piece(i).hidden, i == 5) << i;
  EXPECT_EQ(board.piece(5).alpha, 0);
  EXPECT_EQ(board.piece(6).alpha, 1);
}

// --- helpers ---

TEST(Progress, TextIsTheWholePercentOfPlacedPieces) {
  // The percentage is cut off, not rounded: 2 of 3 is 66.67 and reads 66, 7 of 72 is 9.72 and
  // reads 9. This way 100 appears only when the last piece is home; 71 of 72 would read 98.
  struct Case {
    int placed, total;
    const char* text;
  } cases[] = {{1, 6, "16"}, {7, 72, "9"}, {72, 72, "100"}, {0, 9, "0"}, {2, 3, "66"}};
  for (const auto& c : cases) EXPECT_EQ(BoardModel::progressText(c.placed, c.total), c.text);
}

TEST(Difficulty, CyclesThroughThreeStepsWithTheirAlphas) {
  EXPECT_EQ(BoardModel::nextDifficulty(1), 2);
  EXPECT_EQ(BoardModel::nextDifficulty(2), 3);
  EXPECT_EQ(BoardModel::nextDifficulty(3), 1);
  // A 0, which is none of the three steps, is treated like step 1 and moves on to 2.
  EXPECT_EQ(BoardModel::nextDifficulty(0), 2);
  struct Case {
    int step;
    double picture, cutLines;
  } cases[] = {{1, 0.1, 1}, {2, 0, 1}, {3, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(BoardModel::difficultyAlphas(c.step).picture, c.picture) << c.step;
    EXPECT_DOUBLE_EQ(BoardModel::difficultyAlphas(c.step).cutLines, c.cutLines) << c.step;
  }
}

}  // namespace
}  // namespace game
