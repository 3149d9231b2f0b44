/*
 * Checks that a puzzle board written to disk comes back as the same board, and that a file which
 * holds no usable board reads as none. Some tests go through SavePuzzle on a temporary folder
 * tree: save writes a file named after pack id and picture, read returns its content, and load
 * also keeps it as the module's record and sets the played time in the shared state. Others hand
 * JSON straight to the decoder, which brings counts, scales, positions and groups within their
 * limits.
 */
#include "game/puzzle/saved_board.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "engine/files/files.hpp"
#include "game/core/global_state.hpp"
#include "tests/engine/files/hostile_files.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

class SavedBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::files::uniquePath(fs::temp_directory_path(), "saved_board_test_");
    dirs_.documents = root_ / "Documents";
    dirs_.resource = root_ / "Resource";
    dirs_.caches = root_ / "Caches";
    dirs_.temporary = root_ / "Temporary";
    // The folders have to exist before writeRaw is used, because std::ofstream creates a file but
    // never the directory above it.
    dirs_.ensureWritable();
  }
  void TearDown() override { engine::files::removeAll(root_); }

  void writeRaw(const std::string& name, const std::string& text) {
    std::ofstream(dirs_.documents / name, std::ios::binary) << text;
  }

  fs::path root_;
  engine::BaseDirs dirs_;
};

// A loose piece on the table at the board scale, displaced by (dx, dy) from its
// right place of a 3 x 2 grid of 64 x 64 cells at (100, 50).
SavedPiece tablePiece(int col, int row, double dx, double dy) {
  SavedPiece p;
  p.myCol = col;
  p.myRow = row;
  // Columns and rows count from 1: cell (3,2) has its right place at 100 + 128 = 228 and 50 + 64 =
  // 114.
  p.rightPlace = {100.0 + 64 * (col - 1), 50.0 + 64 * (row - 1), 64, 64, false};
  p.x = p.rightPlace.x + dx;
  p.y = p.rightPlace.y + dy;
  p.isDropped = true;
  p.isTouched = true;
  return p;
}

// Mixes grouped, placed, tray and hidden pieces, already in the form a read returns: group members
// share one shift, the placed piece lies in its place and cannot be dragged, and tray scales are
// below 0.5. Values outside that form would be changed on the way and break a plain comparison.
SavedPuzzle boardWithGroupOfThree() {
  SavedPuzzle r;
  r.gameMode = 6;
  r.timePlayed = 41250;
  r.edgesHidden = true;
  r.difficulty = 2;
  // (1,1), (2,1) and (2,2) form a group 30 left and 20 up of their places.
  auto a = tablePiece(1, 1, -30, -20), b = tablePiece(2, 1, -30, -20), c = tablePiece(2, 2, -30, -20);
  a.snapPieces = {{2, 1}, {2, 2}};
  b.snapPieces = {{1, 1}, {2, 2}};
  c.snapPieces = {{1, 1}, {2, 1}};
  SavedPiece placed = tablePiece(3, 1, 0, 0);
  placed.rightPlace.state = true;
  placed.isTouched = false;
  SavedPiece tray;
  tray.myCol = 1;
  tray.myRow = 2;
  tray.rightPlace = {100, 114, 64, 64, false};
  tray.x = 10;
  tray.y = 200;
  tray.xScale = tray.yScale = 0.15;
  SavedPiece hidden = tablePiece(3, 2, 5, 5);
  hidden.isDropped = false;
  hidden.xScale = hidden.yScale = 0.15;
  hidden.alpha = 0;
  // List order is the shuffled order.
  r.pieceTable = {b, tray, placed, a, hidden, c};
  return r;
}

TEST_F(SavedBoardTest, RoundTripKeepsEveryFieldAndTheGroupOfThree) {
  GlobalState state;
  SavePuzzle module(dirs_, &state);
  const SavedPuzzle saved = boardWithGroupOfThree();
  ASSERT_TRUE(module.save("se.example.pack2", 4, saved));
  ASSERT_TRUE(fs::exists(dirs_.documents / "puzzle_data_se.example.pack2_4.json"));

  const auto& loaded = module.load("se.example.pack2", 4);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->gameMode, 6);
  EXPECT_EQ(loaded->difficulty, 2);
  EXPECT_TRUE(loaded->edgesHidden);
  EXPECT_DOUBLE_EQ(loaded->timePlayed, 41250);
  EXPECT_EQ(state.puzzleTimePlayed, 41250);
  ASSERT_EQ(loaded->pieceTable.size(), saved.pieceTable.size());
  for (std::size_t i = 0; i < saved.pieceTable.size(); ++i) {
    const SavedPiece& want = saved.pieceTable[i];
    const SavedPiece& got = loaded->pieceTable[i];
    SCOPED_TRACE(testing::Message() << "entry " << i);
    EXPECT_EQ(got.myCol, want.myCol);
    EXPECT_EQ(got.myRow, want.myRow);
    EXPECT_EQ(got.rightPlace, want.rightPlace);
    EXPECT_DOUBLE_EQ(got.x, want.x);
    EXPECT_DOUBLE_EQ(got.y, want.y);
    EXPECT_DOUBLE_EQ(got.xScale, want.xScale);
    EXPECT_DOUBLE_EQ(got.alpha, want.alpha);
    EXPECT_EQ(got.isDropped, want.isDropped);
    EXPECT_EQ(got.isTouched, want.isTouched);
  }
  // Group members in list order: (2,1) first, then (1,1), then (2,2).
  EXPECT_EQ(loaded->find(2, 1)->snapPieces, (std::vector<SavedCell>{{1, 1}, {2, 2}}));
  EXPECT_EQ(loaded->find(1, 1)->snapPieces, (std::vector<SavedCell>{{2, 1}, {2, 2}}));
  // Saved as (1,1), (2,1) but returned the other way round: groups are rebuilt on reading and
  // their members come in the order of pieceTable, where (2,1) stands first.
  EXPECT_EQ(loaded->find(2, 2)->snapPieces, (std::vector<SavedCell>{{2, 1}, {1, 1}}));
  EXPECT_TRUE(loaded->find(1, 2)->snapPieces.empty());
}

TEST_F(SavedBoardTest, SaveLeavesTheLoadedRecordAndClearWritesAnEmptyBoard) {
  GlobalState state;
  SavePuzzle module(dirs_, &state);
  SavedPuzzle first = boardWithGroupOfThree();
  ASSERT_TRUE(module.save("", 7, first));
  ASSERT_TRUE(module.load("", 7));
  SavedPuzzle later = first;
  later.difficulty = 3;
  ASSERT_TRUE(module.save("", 7, later));
  // The record is what load last gave, difficulty 2; a save goes to disk without touching it,
  // while read fetches the 3 from the file.
  EXPECT_EQ(module.getValue("difficulty"), nlohmann::json(2));
  EXPECT_FALSE(module.getValue("noSuchKey"));
  EXPECT_EQ(module.read("", 7)->difficulty, 3);

  // Clearing keeps the file but empties the board in it, and drops the record too; the load that
  // follows finds no board and sets the time back to 0 from 41250.
  ASSERT_TRUE(module.clear("", 7));
  EXPECT_FALSE(module.saveData());
  EXPECT_FALSE(module.getValue("difficulty"));
  ASSERT_TRUE(fs::exists(dirs_.documents / "puzzle_data_7.json"));
  EXPECT_FALSE(module.load("", 7));
  EXPECT_EQ(state.puzzleTimePlayed, 0);
}

TEST_F(SavedBoardTest, APulsingPieceIsSavedAtItsNominalScale) {
  SavePuzzle module(dirs_);
  SavedPuzzle board = boardWithGroupOfThree();
  board.pieceTable[0].xScale = board.pieceTable[0].yScale = 0.56;  // a joined piece mid-pulse
  board.pieceTable[2].xScale = board.pieceTable[2].yScale = 0.61;  // a placed piece mid-pulse
  board.pieceTable[2].x += 3;                                      // ... and mid-slide
  ASSERT_TRUE(module.save("", 2, board));
  // The text is parsed directly instead of through read, which applies the same corrections and
  // would hide a pulse scale that save had let through.
  auto raw = nlohmann::json::parse(
      engine::files::readFile(dirs_.documents / "puzzle_data_2.json", SavePuzzle::kMaxFileBytes).value());
  const auto& table = raw["pieceTable"];
  EXPECT_EQ(table[0]["xScale"], 0.5);
  EXPECT_EQ(table[0]["yScale"], 0.5);
  EXPECT_EQ(table[2]["xScale"], 0.5);
  EXPECT_EQ(table[2]["x"], board.pieceTable[2].rightPlace.x);
  EXPECT_EQ(table[1]["xScale"], 0.15) << "a tray piece keeps its tray scale";
}

// A save writes every piece by the rule a read applies, so what is on disk is
// what the next board gets back.
TEST_F(SavedBoardTest, WhatASaveWritesIsWhatAReadGivesBack) {
  // The rule the rows spell out: a placed piece gets scale 0.5, its right place and no dragging; a
  // loose one on the table gets 0.5 and can be dragged; one in a tray keeps its scale between 0.05
  // and 0.5, so 0.9 becomes 0.5 and 0.01 becomes 0.05.
  struct Case {
    const char* name;
    bool placed, onTable, isTouched;
    double scale, dx;
    double wantScale;
    bool wantTouched;
  } cases[] = {
      {"placed, mid-slide and mid-pulse, claiming it can be dragged", true, true, true, 0.61, 3, 0.5, false},
      {"on the table mid-pulse", false, true, true, 0.56, 9, 0.5, true},
      {"in a tray", false, false, true, 0.15, 0, 0.15, true},
      {"in a tray, larger than the board scale", false, false, true, 0.9, 0, 0.5, true},
      {"in a tray, almost nothing", false, false, true, 0.01, 0, 0.05, true},
      {"loose, claiming it cannot be dragged", false, true, false, 0.5, -12, 0.5, true},
  };
  SavedPuzzle board;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    // One cell each of the 3 x 2 grid, no groups.
    SavedPiece p = tablePiece(static_cast<int>(k % 3) + 1, static_cast<int>(k / 3) + 1, c.dx, 150);
    p.rightPlace.state = c.placed;
    p.isDropped = c.onTable;
    p.isTouched = c.isTouched;
    p.xScale = p.yScale = c.scale;
    board.pieceTable.push_back(p);
  }
  SavePuzzle module(dirs_);
  ASSERT_TRUE(module.save("", 5, board));
  const auto raw = nlohmann::json::parse(
      engine::files::readFile(dirs_.documents / "puzzle_data_5.json", SavePuzzle::kMaxFileBytes).value());
  const auto read = module.read("", 5);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->pieceTable.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const auto& written = raw["pieceTable"][i];
    const SavedPiece& got = read->pieceTable[i];
    EXPECT_EQ(written["xScale"].get<double>(), c.wantScale);
    EXPECT_EQ(written["yScale"].get<double>(), c.wantScale);
    EXPECT_EQ(written["isTouched"].get<bool>(), c.wantTouched);
    EXPECT_EQ(written["xScale"].get<double>(), got.xScale);
    EXPECT_EQ(written["isTouched"].get<bool>(), got.isTouched);
    EXPECT_EQ(written["x"].get<double>(), got.x);
    EXPECT_EQ(written["y"].get<double>(), got.y);
    if (c.placed) {
      EXPECT_EQ(got.x, got.rightPlace.x) << "in its place";
      EXPECT_EQ(got.y, got.rightPlace.y);
    }
  }
}

TEST_F(SavedBoardTest, BoardsMoveToAnotherIdOrGo) {
  SavePuzzle module(dirs_);
  SavedPuzzle board = boardWithGroupOfThree();
  ASSERT_TRUE(module.save("userPuzzles", 3, board));
  // An empty board already sits at id 2; the move has to replace it, which the played time then
  // shows.
  ASSERT_TRUE(module.save("userPuzzles", 2, SavedPuzzle{}));
  ASSERT_TRUE(module.moveFile("userPuzzles", 3, 2));
  EXPECT_FALSE(module.fileExists("userPuzzles", 3));
  EXPECT_EQ(module.read("userPuzzles", 2)->timePlayed, board.timePlayed);
  // Nothing to move: the target's old board goes, so it cannot come back.
  ASSERT_TRUE(module.moveFile("userPuzzles", 3, 2));
  EXPECT_FALSE(module.fileExists("userPuzzles", 2));
  EXPECT_TRUE(module.removeFile("userPuzzles", 2)) << "a missing file is removed already";
  EXPECT_FALSE(module.moveFile("../x", 3, 2));
  EXPECT_FALSE(module.removeFile("a/b", 1));
}

TEST_F(SavedBoardTest, UnusableFilesReadAsNoBoard) {
  // In the last case the piece itself is well formed, but 7 is no piece count and one entry is
  // none either, so no board size can be settled on.
  const std::pair<const char*, std::string> cases[] = {
      {"empty object", "{}"},
      {"empty array", "[]"},
      {"garbage", "\x01\x02not json at all{"},
      {"truncated", R"({"pieceTable":[{"myCol":1,"myRow":1)"},
      {"empty text", ""},
      {"table of wrong type", R"({"pieceTable":{"myCol":1},"gameMode":6})"},
      {"only bad entries", R"({"pieceTable":[1,"x",{"myCol":"1","myRow":1}],"gameMode":6})"},
      {"bad count and table size", R"({"pieceTable":[{"myCol":1,"myRow":1,"x":0,"y":0,
          "rightPlace":{"x":0,"y":0,"width":10,"height":10,"state":false}}],"gameMode":7})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    writeRaw("puzzle_data_userPuzzles_3.json", text);
    GlobalState state;
    // Stands for a time left over from another picture; load has to reset it also when it finds no
    // board, or the new game would go on counting from 999.
    state.puzzleTimePlayed = 999;
    SavePuzzle module(dirs_, &state);
    EXPECT_FALSE(module.load("userPuzzles", 3));
    EXPECT_EQ(state.puzzleTimePlayed, 0);
  }
  SavePuzzle module(dirs_);
  EXPECT_FALSE(module.load("userPuzzles", 99)) << "missing file";
}

TEST_F(SavedBoardTest, HostileFilesReadAsNoBoard) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    testsupport::plantHostile(h, dirs_.documents / "puzzle_data_userPuzzles_3.json");
    GlobalState state;
    state.puzzleTimePlayed = 999;
    SavePuzzle module(dirs_, &state);
    EXPECT_FALSE(module.load("userPuzzles", 3));
    EXPECT_EQ(state.puzzleTimePlayed, 0);
    // The next save puts a board of its own in that place.
    ASSERT_TRUE(module.save("userPuzzles", 3, boardWithGroupOfThree()));
    EXPECT_TRUE(module.load("userPuzzles", 3));
  }
}

// A table of thousands of entries, all loose on the table in one row and each
// naming its neighbours, is one group in the file. It restores as a board of its
// count: the entries past the count are not taken, and the group is made of
// those that are, each member naming the others once.
TEST_F(SavedBoardTest, ATableLongerThanItsCountRestoresWithinTheCount) {
  const int kEntries = 2500;
  std::string table;
  for (int col = 1; col <= kEntries; ++col) {
    if (!table.empty()) table += ',';
    // Each entry sits 10 below its place, one cell from the next, and names both neighbours, the
    // last one a column 2501 that does not exist. All share one shift, so nothing but the count
    // can cut the chain.
    const std::string x = std::to_string(20 * col), left = std::to_string(col - 1), right = std::to_string(col + 1);
    table += R"({"myCol":)" + std::to_string(col) + R"(,"myRow":1,"x":)" + x + R"(,"y":50,"isDropped":true,)" +
             R"("rightPlace":{"x":)" + x + R"(,"y":40,"width":20,"height":20,"state":false},"snapPieces":[)" +
             (col > 1 ? R"({"myCol":)" + left + R"(,"myRow":1},)" : "") + R"({"myCol":)" + right + R"(,"myRow":1}]})";
  }
  const std::string text = R"({"gameMode":6,"difficulty":2,"pieceTable":[)" + table + "]}";
  ASSERT_LT(text.size(), SavePuzzle::kMaxFileBytes) << "the board is read, not refused for its length";
  writeRaw("puzzle_data_7.json", text);
  SavePuzzle module(dirs_);
  auto board = module.load("", 7);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->gameMode, 6);
  ASSERT_EQ(board->pieceTable.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(board->pieceTable[i].myCol, static_cast<int>(i) + 1) << "the first entries are the board";
    // The sixth entry names the seventh, which was not taken, so that link leads nowhere; each of
    // the six then lists the five others.
    EXPECT_EQ(board->pieceTable[i].snapPieces.size(), 5u) << "one group of the six";
  }
}

// The longest board the game writes: 72 pieces in one group on the table, every
// member naming every other, at positions of full precision. It is read back,
// well within the limit of a board file.
TEST_F(SavedBoardTest, TheLongestBoardTheGameWritesIsReadBack) {
  SavedPuzzle board;
  board.gameMode = 72;
  board.timePlayed = 123456789.123456;
  for (int row = 1; row <= 6; ++row)
    for (int col = 1; col <= 12; ++col) {
      // x is worked out before the right place moves by 0.1234..., so the shift becomes
      // -20.2469... for each piece alike and the group holds. The long fractions make each number
      // take many characters in the file.
      SavedPiece p = tablePiece(col, row, -20.123456789012, 15.987654321098);
      p.rightPlace.x += 0.123456789012;
      p.rightPlace.height = 42.666666666667;
      for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 12; ++c)
          if (r != row || c != col) p.snapPieces.push_back({c, r});
      board.pieceTable.push_back(p);
    }
  SavePuzzle module(dirs_);
  ASSERT_TRUE(module.save("se.velmora.puzzle.critterly.free", 72, board));
  const auto size = engine::files::fileSize(*savedBoardPath(dirs_, "se.velmora.puzzle.critterly.free", 72));
  ASSERT_TRUE(size);
  EXPECT_LT(*size * 2, SavePuzzle::kMaxFileBytes) << "room to spare";
  auto back = module.load("se.velmora.puzzle.critterly.free", 72);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->pieceTable.size(), 72u);
  for (const SavedPiece& p : back->pieceTable) EXPECT_EQ(p.snapPieces.size(), 71u);
}

TEST_F(SavedBoardTest, AFileLongerThanAnyBoardIsNoBoard) {
  const auto path = dirs_.documents / "puzzle_data_7.json";
  writeRaw("puzzle_data_7.json", R"({"gameMode":6,"pieceTable":[)");
  // truncate lengthens a file as well, filling it up with zero bytes; it needs the file to exist,
  // hence the write before it. The result is one byte over the limit.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(SavePuzzle::kMaxFileBytes + 1)), 0);
  SavePuzzle module(dirs_);
  EXPECT_FALSE(module.load("", 7));
}

TEST(SavedBoardDecode, WrongTypesAndOutOfRangeValuesAreNormalised) {
  // Ten entries, six usable. The second one for (3,1) is a duplicate, column 0 is off the grid,
  // and (1,2) fails twice, for an x that is text and for a missing x, before its third entry is
  // taken: a refused entry does not use up its cell.
  auto doc = nlohmann::json::parse(R"({
    "gameMode": "six", "difficulty": 9, "timePlayed": -50, "edgesHidden": "yes",
    "pieceTable": [
      {"myCol":1,"myRow":1,"x":400,"y":-900,"xScale":0.61,"yScale":0.61,"alpha":3,
       "isDropped":true,"isTouched":false,
       "rightPlace":{"x":100,"y":50,"width":64,"height":64,"state":false}},
      {"myCol":2,"myRow":1,"x":1,"y":2,"xScale":"big","alpha":0.5,"isDropped":false,"isTouched":true,
       "writePlace":{"x":164,"y":50,"width":64,"height":64,"state":true}},
      {"myCol":3,"myRow":1,"x":5,"y":6,"xScale":7,"isDropped":false,
       "rightPlace":{"x":228,"y":50,"width":64,"height":64}},
      {"myCol":3,"myRow":1,"x":0,"y":0,"rightPlace":{"x":0,"y":0,"width":64,"height":64}},
      {"myCol":1,"myRow":2,"x":0,"y":0,"rightPlace":{"x":"a","y":0,"width":64,"height":64}},
      {"myCol":2,"myRow":2,"x":20,"y":20,"xScale":0.001,"rightPlace":{"x":164,"y":114,"width":64,"height":64}},
      {"myCol":3,"myRow":2,"x":30,"y":30,"xScale":0.2,"rightPlace":{"x":228,"y":114,"width":64,"height":64}},
      {"myCol":0,"myRow":2,"x":0,"y":0,"rightPlace":{"x":0,"y":0,"width":64,"height":64}},
      {"myCol":1,"myRow":2,"y":0,"rightPlace":{"x":100,"y":114,"width":64,"height":64}},
      {"myCol":1,"myRow":2,"x":-5000,"y":40,"rightPlace":{"x":100,"y":114,"width":64,"height":64}}
    ]})");
  SavedBoardLimits limits;
  limits.area = SavedBoardLimits::Area{0, 0, 480, 320};
  auto r = decodeSavedPuzzle(doc, limits);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->pieceTable.size(), 6u);
  EXPECT_EQ(r->gameMode, 6) << "the number of usable entries";
  // A value out of range falls back to the first step rather than to the nearest, so 9 gives 1 and
  // not 3.
  EXPECT_EQ(r->difficulty, 1);
  EXPECT_EQ(r->timePlayed, 0);
  EXPECT_FALSE(r->edgesHidden);

  const SavedPiece& table = r->pieceTable[0];
  EXPECT_EQ(table.xScale, 0.5) << "a piece on the table has the board scale, not a pulse";
  EXPECT_EQ(table.yScale, 0.5);
  EXPECT_EQ(table.alpha, 1);
  EXPECT_TRUE(table.isTouched) << "an unplaced piece can be dragged";
  // On an area 480 wide a piece of 64 may lie between -32 and 448, so 400 is kept, while a y of
  // -900 is raised to -32.
  EXPECT_EQ(table.x, 400);
  EXPECT_EQ(table.y, -32) << "half of it reaches into the area";

  const SavedPiece& placed = r->pieceTable[1];
  EXPECT_EQ(placed.rightPlace, (SavedRightPlace{164, 50, 64, 64, true})) << "writePlace is read";
  EXPECT_FALSE(placed.isTouched);
  // Being placed overrides the stored position (1,2) and the draggable flag, and the scale given
  // as text ends up as 0.5.
  EXPECT_EQ(placed.x, 164);
  EXPECT_EQ(placed.y, 50);
  EXPECT_EQ(placed.xScale, 0.5);

  EXPECT_EQ(r->pieceTable[2].xScale, 0.5) << "tray scale at most the board scale";
  EXPECT_FALSE(r->pieceTable[2].rightPlace.state);
  EXPECT_EQ(r->pieceTable[3].xScale, limits.minScale);
  EXPECT_EQ(r->pieceTable[4].xScale, 0.2);
  const SavedPiece& farLeft = r->pieceTable[5];
  EXPECT_EQ(farLeft.myCol, 1);
  EXPECT_EQ(farLeft.myRow, 2);
  EXPECT_EQ(farLeft.x, -32) << "tray scale 0.5 gives 64 units; half may lie outside";
}

TEST(SavedBoardDecode, CountsOutsideTheSevenAreRefusedOrReplaced) {
  auto entries = [](int n) {
    nlohmann::json t = nlohmann::json::array();
    for (int i = 1; i <= n; ++i)
      t.push_back({{"myCol", i},
                   {"myRow", 1},
                   {"x", 0},
                   {"y", 0},
                   {"rightPlace", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}, {"state", false}}}});
    return t;
  };
  // A stored count that is one of the seven wins, however few or many entries there are: 72 with 3
  // stays 72. Otherwise the number of entries has to be one of them: 10 with 9 entries gives 9, 10
  // with 8 gives no board. A float such as 6.0 counts as 6.
  struct Case {
    nlohmann::json gameMode;
    int entries;
    std::optional<int> want;
  } cases[] = {
      {72, 3, 72},
      {9, 9, 9},
      {10, 9, 9},
      {10, 8, std::nullopt},
      {-6, 12, 12},
      {nullptr, 16, 16},
      {6.0, 2, 6},
      // A board has at most the pieces of its count; without a count, more
      // entries than the largest board are none.
      {6, 2000, 6},
      {72, 100, 72},
      {nullptr, 72, 72},
      {nullptr, 73, std::nullopt},
      {nullptr, 2000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gameMode << " with " << c.entries);
    auto r = decodeSavedPuzzle(nlohmann::json{{"pieceTable", entries(c.entries)}, {"gameMode", c.gameMode}});
    ASSERT_EQ(r.has_value(), c.want.has_value());
    if (r) {
      EXPECT_EQ(r->gameMode, *c.want);
      EXPECT_LE(r->pieceTable.size(), static_cast<std::size_t>(r->gameMode));
    }
  }
}

// Groups on a 3 x 2 grid. Each case gives which cells lie placed, which cells name
// which, and the groups expected afterwards (as sorted lists of cells).
TEST(SavedBoardDecode, GroupsAreRebuiltFromConnectedUnplacedNeighbours) {
  struct Link {
    SavedCell from, to;
  };
  // A link binds when either end names the other, but only between unplaced cells that lie side by
  // side. Cells then join through a chain: (1,1) and (3,1) are one group by way of (2,1), and fall
  // apart once (2,1) is placed, although one still names the other.
  struct Case {
    const char* name;
    std::vector<SavedCell> placed;
    std::vector<Link> links;
    std::vector<std::vector<SavedCell>> groups;  // every group of two or more
  } cases[] = {
      {"links both ways", {}, {{{1, 1}, {2, 1}}, {{2, 1}, {1, 1}}}, {{{1, 1}, {2, 1}}}},
      {"a link named one way only", {}, {{{1, 1}, {1, 2}}}, {{{1, 1}, {1, 2}}}},
      {"not neighbours", {}, {{{1, 1}, {3, 1}}, {{1, 1}, {2, 2}}}, {}},
      {"a chain through the middle", {}, {{{1, 1}, {2, 1}}, {{3, 1}, {2, 1}}}, {{{1, 1}, {2, 1}, {3, 1}}}},
      {"a placed middle splits the chain", {{2, 1}}, {{{1, 1}, {2, 1}}, {{2, 1}, {3, 1}}, {{1, 1}, {3, 1}}}, {}},
      {"a group named across a gap keeps only its connected parts",
       {},
       {{{1, 1}, {2, 1}}, {{1, 1}, {3, 2}}, {{3, 2}, {1, 1}}},
       {{{1, 1}, {2, 1}}}},
      {"a cell that is not on the board", {}, {{{1, 1}, {4, 1}}, {{1, 1}, {1, 3}}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedPuzzle board;
    for (int row = 1; row <= 2; ++row)
      for (int col = 1; col <= 3; ++col) {
        // Each piece lies at its own offset; group members must end up sharing one.
        SavedPiece p = tablePiece(col, row, 10.0 * col, 7.0 * row);
        for (const auto& pc : c.placed)
          if (pc == SavedCell{col, row}) p.rightPlace.state = true;
        for (const auto& l : c.links)
          if (l.from == SavedCell{col, row}) p.snapPieces.push_back(l.to);
        board.pieceTable.push_back(p);
      }
    auto r = decodeSavedPuzzle(encodeSavedPuzzle(board));
    ASSERT_TRUE(r);
    std::vector<std::vector<SavedCell>> groups;
    for (const SavedPiece& p : r->pieceTable) {
      if (p.snapPieces.empty()) continue;
      std::vector<SavedCell> g = p.snapPieces;
      g.push_back({p.myCol, p.myRow});
      // The same group turns up once per member, with the others in differing order; sorting by
      // row and then column makes these copies equal, so the find below keeps just one.
      std::sort(g.begin(), g.end(),
                [](auto a, auto b) { return std::pair(a.myRow, a.myCol) < std::pair(b.myRow, b.myCol); });
      if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
      // Every member of a group shares the offset of the group's first member.
      const SavedPiece* first = r->find(g.front().myCol, g.front().myRow);
      for (const SavedCell& m : g) {
        const SavedPiece* q = r->find(m.myCol, m.myRow);
        EXPECT_EQ(q->x - q->rightPlace.x, first->x - first->rightPlace.x);
        EXPECT_EQ(q->y - q->rightPlace.y, first->y - first->rightPlace.y);
      }
    }
    // A copy, as the case is const. The order of groups has no meaning, and with at most one group
    // per case sorting by size is enough to line both lists up.
    auto want = c.groups;
    std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(groups, want);
  }
}

TEST(SavedBoardFiles, NamesCarryThePackIdOnlyWhenItIsSafe) {
  EXPECT_EQ(savedBoardFileName("", 12), "puzzle_data_12.json");
  EXPECT_EQ(savedBoardFileName("userPuzzles", 3), "puzzle_data_userPuzzles_3.json");
  EXPECT_EQ(savedBoardFileName("se.example.pack2", 1), "puzzle_data_se.example.pack2_1.json");
  // Dots inside an id are accepted, as in se.example.pack2 above, but a leading dot, a space and
  // either kind of slash are refused with no name at all, not with an altered one.
  for (const char* bad : {"../x", "a/b", ".hidden", "a b", "..", "a\\b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(savedBoardFileName(bad, 1));
  }
}

TEST_F(SavedBoardTest, AFailedSaveIsReportedAndKeepsTheBoardOnDisk) {
  SavePuzzle module(dirs_);
  SavedPuzzle board = boardWithGroupOfThree();
  EXPECT_FALSE(module.save("../p", 1, board)) << "an unsafe pack id writes nothing";
  EXPECT_TRUE(engine::files::list(dirs_.documents).empty());

  // A folder where the file should be cannot be replaced.
  fs::create_directories(dirs_.documents / "puzzle_data_q_1.json");
  auto blocked = module.save("q", 1, board);
  EXPECT_FALSE(blocked);
  EXPECT_FALSE(blocked.error.empty());
  EXPECT_FALSE(module.clear("q", 1));

  ASSERT_TRUE(module.save("p", 1, board));
  // A disk with no room left (a file-size limit binds root as well): the new board
  // cannot be written, and the one on disk stays whole.
  SavedPuzzle other = board;
  other.difficulty = 3;
  engine::files::Result result;
  {
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with an error that save can report. It has to be ignored before the limit is
    // set.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered, since a process may raise that again up to the hard limit
    // without special rights. Sixteen bytes are fewer than this board takes.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    result = module.save("p", 1, other);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit holds for the whole process, so both settings are put back before the checks run,
    // which may write to a file themselves when the test output is sent to one.
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(module.read("p", 1)->difficulty, 2);
  EXPECT_EQ(engine::files::list(dirs_.documents),
            (std::vector<std::string>{"puzzle_data_p_1.json", "puzzle_data_q_1.json"}))
      << "nothing half-written is left beside it";
}

}  // namespace
}  // namespace game
