// Saving and restoring the record of a 72-piece board (12 x 6 cells) with a mix of
// placed pieces, groups on the table and tray pieces. Goal: under 2 ms each.
// A file that is no board of the game's (a table thousands of entries long, all
// one group) costs what reading its text does, linear in its length and bounded
// by the longest file a board may be: goal under 15 ms at that length.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/files/files.hpp"
#include "engine/files/paths.hpp"
#include "game/puzzle/saved_board.hpp"

namespace {

// Numbers the cells from 1, row by row, and lets the remainder by 3 choose each piece's state.
// That gives 24 placed, 24 table and 24 tray pieces, so every kind of entry has an equal share of
// the record.
game::SavedPuzzle board72() {
  game::SavedPuzzle r;
  r.gameMode = 72;
  r.timePlayed = 123456;
  r.difficulty = 2;
  const int cols = 12, rows = 6;
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= cols; ++col) {
      game::SavedPiece p;
      p.myCol = col;
      p.myRow = row;
      // Row 6, column 12 comes out at x 400, y 245.5. The state starts false and only the placed
      // branch below turns it on.
      p.rightPlace = {48.0 + 32 * (col - 1), 32.0 + 42.7 * (row - 1), 32, 42.7, false};
      // Row 2, column 3 gives 15, which divides by 3 and so is a placed piece.
      int i = (row - 1) * cols + col;
      if (i % 3 == 0) {  // placed
        p.rightPlace.state = true;
        p.isTouched = false;
        p.isDropped = true;
        p.x = p.rightPlace.x;
        p.y = p.rightPlace.y;
      } else if (i % 3 == 1 && col < cols) {  // pairs on the table, joined to the right
        p.isDropped = true;
        p.x = p.rightPlace.x - 20;
        p.y = p.rightPlace.y + 15;
        p.snapPieces.push_back({col + 1, row});
      } else {  // tray
        // Odd numbers go left of the board and even ones right: piece 2 lies at 460, 18 and piece
        // 71 at -20, 294.
        p.x = i % 2 ? -20 : 460;
        p.y = 10.0 + 4 * i;
        p.xScale = p.yScale = 0.15;
      }
      r.pieceTable.push_back(p);
    }
  return r;
}

// Base directories under `parent` (the system temporary directory by default;
// /dev/shm shows the cost without the disk's flush).
struct Dirs {
  explicit Dirs(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    // The root is made afresh for each Dirs and removed by the destructor, so a Dirs is handed on
    // by reference: a copy going out of scope would delete the folders still in use.
    root = engine::files::uniquePath(parent, "bench_saves_");
    dirs.documents = root / "Documents";
    dirs.resource = root / "Resource";
    dirs.caches = root / "Caches";
    dirs.temporary = root / "Temporary";
    dirs.ensureWritable();
  }
  ~Dirs() { engine::files::removeAll(root); }
  std::filesystem::path root;
  engine::BaseDirs dirs;
};

// Building the record before the loop keeps its cost out of the timing. Every pass saves under the
// same name and number.
void saveLoop(benchmark::State& state, const Dirs& d) {
  game::SavePuzzle module(d.dirs);
  const auto record = board72();
  for (auto _ : state) {
    auto ok = module.save("se.velmora.puzzle.critterly.free", 7, record);
    if (!ok) state.SkipWithError("save failed");
  }
}

// Encode and atomic write (temporary file, flush to disk, rename).
void BM_SaveBoard72(benchmark::State& state) {
  Dirs d;
  saveLoop(state, d);
}
// Waiting for the disk uses little processor time, so wall time is what has to be measured here.
BENCHMARK(BM_SaveBoard72)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveBoard72InMemoryFs(benchmark::State& state) {
  // Checked before Dirs is built, because its constructor creates folders under this path.
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  Dirs d("/dev/shm");
  saveLoop(state, d);
}
BENCHMARK(BM_SaveBoard72InMemoryFs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RestoreBoard72(benchmark::State& state) {
  Dirs d;
  game::SavePuzzle module(d.dirs);
  game::SavedBoardLimits limits;
  // The pieces of board72 lie between x -20 and 460 and between y 18 and 294; compare these when
  // changing the area or the layout.
  limits.area = game::SavedBoardLimits::Area{-40, 0, 520, 320};
  module.setLimits(limits);
  module.save("se.velmora.puzzle.critterly.free", 7, board72());
  for (auto _ : state) {
    const auto& loaded = module.load("se.velmora.puzzle.critterly.free", 7);
    // The count catches a load that succeeds but returns fewer pieces than were saved.
    if (!loaded || loaded->pieceTable.size() != 72) state.SkipWithError("restore failed");
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_RestoreBoard72)->Unit(benchmark::kMicrosecond);

// A 72-piece record whose table goes on for range(0) entries in one row, each
// naming its neighbours: in the file one group of them all.
std::string longTable(int entries) {
  std::string table;
  for (int col = 1; col <= entries; ++col) {
    if (!table.empty()) table += ',';
    const std::string c = std::to_string(col), x = std::to_string(4 * col);
    table += R"({"myCol":)" + c + R"(,"myRow":1,"x":)" + x + R"(,"y":50,"isDropped":true,"rightPlace":{"x":)" + x +
             R"(,"y":40,"width":4,"height":4,"state":false},"snapPieces":[{"myCol":)" + std::to_string(col - 1) +
             R"(,"myRow":1},{"myCol":)" + std::to_string(col + 1) + R"(,"myRow":1}]})";
  }
  return R"({"gameMode":72,"pieceTable":[)" + table + "]}";
}

void BM_RestoreALongTable(benchmark::State& state) {
  Dirs d;
  game::SavePuzzle module(d.dirs);
  const std::string text = longTable(static_cast<int>(state.range(0)));
  if (text.size() > game::SavePuzzle::kMaxFileBytes) {
    state.SkipWithError("longer than a board file may be");
    return;
  }
  if (!engine::files::writeFile(d.dirs.documents / "puzzle_data_7.json", text)) state.SkipWithError("write failed");
  for (auto _ : state) {
    const auto& loaded = module.load("", 7);
    if (!loaded || loaded->pieceTable.size() != 72) state.SkipWithError("restore failed");
    benchmark::DoNotOptimize(loaded);
  }
  state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_RestoreALongTable)->Arg(72)->Arg(1000)->Arg(2700)->Unit(benchmark::kMicrosecond);

void BM_EncodeBoard72(benchmark::State& state) {
  const auto record = board72();
  for (auto _ : state) benchmark::DoNotOptimize(game::encodeSavedPuzzleText(record));
}
BENCHMARK(BM_EncodeBoard72)->Unit(benchmark::kMicrosecond);

// The text is a named string outside the loop because the view passed to the decoder does not own
// its characters.
void BM_DecodeBoard72(benchmark::State& state) {
  const std::string text = game::encodeSavedPuzzleText(board72());
  for (auto _ : state) benchmark::DoNotOptimize(game::decodeSavedPuzzle(std::string_view(text)));
}
BENCHMARK(BM_DecodeBoard72)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
