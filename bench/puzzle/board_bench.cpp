// What the player feels of the board: building a board of each count from a
// 768 by 512 picture (cut, composed, laid out), a 72-piece board beside a minimal
// reference build doing the same work (cold on one core, warm on the next picture), saving and restoring a 72-piece
// board, and the snap search of one drop on a 72-piece board.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/files/file_writer.hpp"
#include "engine/runtime/memory_policy.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/screen.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/board_model.hpp"
#include "game/puzzle/piece_atlas.hpp"
#include "game/puzzle/saved_board.hpp"

namespace {

using namespace game;

struct Rig {
  engine::testing::Harness h;
  GlobalState g;
  AppConfig config;
  Screen screen;
  std::mt19937 rng{1};
  // Boards are written behind, as in the program.
  engine::files::FileWriter writer;
  std::unique_ptr<SavePuzzle> saves;
  std::shared_ptr<engine::Group> host;
  std::unique_ptr<Manager> board;

  Rig() {
    config.pieces = {{"6", {3, 2, 0.5}},  {"9", {3, 3, 0.5}},  {"12", {4, 3, 0.5}}, {"16", {4, 4, 0.5}},
                     {"30", {6, 5, 0.5}}, {"56", {8, 7, 0.6}}, {"72", {9, 8, 0.6}}};
    screen.refresh(DisplayMetrics::letterbox(h.stage().windowWidth(), h.stage().windowHeight()));
    host = engine::make<engine::Group>(h.stage().scenes().get());
    saves = std::make_unique<SavePuzzle>(h.dirs(), &g, nullptr, &writer);
    board = std::make_unique<Manager>(BoardServices{.runtime = h.runtime(),
                                                    .tweens = h.tweens(),
                                                    .input = h.input(),
                                                    .audio = nullptr,
                                                    .dirs = h.dirs(),
                                                    .state = g,
                                                    .config = config,
                                                    .screen = screen,
                                                    .rng = rng,
                                                    .saves = *saves,
                                                    .logger = nullptr,
                                                    .contentScale = h.stage().contentScale(),
                                                    .simulator = false,
                                                    .deviceModel = "",
                                                    .saveUserData = {}});
  }
  bool ready() const { return std::filesystem::exists(h.dirs().pathFor("Resource/Levels/1.jpg")); }
  void build(int n, int levelId = 1) {
    g.gameMode = n;
    LevelEntry level;
    level.id = levelId;
    board->initWithLevelConfig(host, level, {});
  }
};

// Building a board: the picture cut by the count's table, every piece composed
// with its mask, shuffled and laid out. Masks and outlines of the count stay
// decoded between boards of one count (restart, next picture), as in play.
void BM_BuildBoard(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) {
    state.SkipWithError("pictures not built");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  rig.build(n);
  rig.board->destroy();
  for (auto _ : state) {
    rig.build(n);
    state.PauseTiming();
    rig.board->destroy();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(n) + " pieces");
}
BENCHMARK(BM_BuildBoard)->Arg(6)->Arg(9)->Arg(12)->Arg(16)->Arg(30)->Arg(56)->Arg(72)->Unit(benchmark::kMillisecond);

// The first board of a count: masks and outlines decoded from their files too.
void BM_BuildBoardCold(benchmark::State& state) {
  if (!Rig().ready()) {
    state.SkipWithError("pictures not built");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<Rig>();
    state.ResumeTiming();
    rig->build(72);
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildBoardCold)->Unit(benchmark::kMillisecond);

// The least a board build can do, for scale: decode the picture, take the
// count's atlas of ready 8-bit masks (decoded too when cold), give every piece its
// frame of the picture with the mask as alpha, and lay the pieces out in the trays.
struct ReferenceBoard {
  engine::testing::Harness& h;
  const AppConfig& config;
  const Screen& screen;
  std::mt19937 rng{1};
  std::optional<PieceAtlas> atlas;
  std::vector<std::vector<std::uint32_t>> pieces;

  void build(int n, int levelId = 1) {
    const auto file = h.dirs().pathFor("Resource/Levels/" + std::to_string(levelId) + ".jpg");
    SDL_Surface* decoded = IMG_Load(file.string().c_str());
    SDL_Surface* picture = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(decoded);
    if (!atlas) atlas = PieceAtlas::load(h.dirs(), n);
    auto sheet = SheetInfo::load(h.dirs(), n);
    if (!picture || !atlas || !sheet) {
      SDL_FreeSurface(picture);
      return;
    }
    const PieceLayout layout = config.pieces.at(std::to_string(n));
    BoardModel model(BoardModel::descriptors(*sheet, n, layout, 0, 0));
    pieces.assign(model.count(), {});
    for (int i = 0; i < model.count(); ++i) {
      const auto& d = model.piece(i);
      const auto mask = atlas->mask(d.frameNum);
      auto& out = pieces[i];
      out.resize(static_cast<std::size_t>(mask.width) * mask.height);
      const auto* f = sheet->frameOf(d.frameNum);
      for (int v = 0; v < mask.height; ++v) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture->pixels) +
                                                                 (f->sourceY + v) * picture->pitch) +
                          f->sourceX;
        for (int u = 0; u < mask.width; ++u)
          out[static_cast<std::size_t>(v) * mask.width + u] =
              (row[u] & 0xffffffu) | static_cast<std::uint32_t>(mask.at(u, v)) << 24;
      }
    }
    model.shuffle(rng);
    benchmark::DoNotOptimize(model.layoutTrays(screen, rng));
    SDL_FreeSurface(picture);
  }
};

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The process pinned to one core while it lives (as it was after).
class OneCore {
 public:
  OneCore() {
    pinned_ = sched_getaffinity(0, sizeof(before_), &before_) == 0;
    if (!pinned_) return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &before_)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~OneCore() {
    if (pinned_) sched_setaffinity(0, sizeof(before_), &before_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

// A 72-piece board built by the game and by the reference in the same run, like
// with like. Cold: the first board of the count, nothing kept, both on one core
// (the reference has no threads). Warm: the next picture of the same count, the
// count's art kept by both, the picture decoded by both; the game may use its
// worker threads. Reports the game's time, the reference's and their ratio, and
// whether the goals hold (cold: under 10 ms and at most twice the reference;
// warm: under 5 ms and at most 1.5 times).
void BM_BoardBesideReference(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  if (!Rig().ready()) {
    state.SkipWithError("pictures not built");
    return;
  }
  std::optional<OneCore> oneCore;
  if (cold) {
    oneCore.emplace();
    if (!oneCore->pinned()) {
      state.SkipWithError("cannot pin to one core");
      return;
    }
  }
  double game = 0, reference = 0;
  std::unique_ptr<Rig> rig;
  std::unique_ptr<ReferenceBoard> ref;
  auto fresh = [&] {
    ref.reset();
    rig = std::make_unique<Rig>();
    ref = std::make_unique<ReferenceBoard>(ReferenceBoard{rig->h, rig->config, rig->screen});
  };
  fresh();
  rig->build(72);
  rig->board->destroy();
  ref->build(72);
  int level = 1;
  for (auto _ : state) {
    if (cold) fresh();
    else level = level == 1 ? 2 : 1;  // the next picture: nothing of it is kept
    auto t = std::chrono::steady_clock::now();
    rig->build(72, level);
    const double one = msSince(t);
    rig->board->destroy();
    t = std::chrono::steady_clock::now();
    ref->build(72, level);
    const double other = msSince(t);
    game += one;
    reference += other;
    state.SetIterationTime(one / 1000);
  }
  const double n = static_cast<double>(state.iterations());
  const double ratio = reference > 0 ? game / reference : 0;
  const double goalMs = cold ? 10 : 5, goalRatio = cold ? 2 : 1.5;
  state.counters["game_ms"] = game / n;
  state.counters["reference_ms"] = reference / n;
  state.counters["ratio"] = ratio;
  state.counters["goals_met"] = game / n < goalMs && ratio <= goalRatio ? 1 : 0;
  state.SetLabel(cold ? "cold, one core" : "warm, next picture");
}
BENCHMARK(BM_BoardBesideReference)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 72-piece board in play: half the pieces on the table in groups, some placed.
BoardModel playedBoard(const Screen& screen, std::mt19937& rng) {
  PieceLayout layout{9, 8, 0.6};
  nlohmann::json frames = nlohmann::json::array(), index = nlohmann::json::object();
  for (int i = 0; i < 72; ++i) {
    const int c = i % 9, r = i / 9;
    const int x0 = 768 * c / 9, x1 = 768 * (c + 1) / 9, y0 = 512 * r / 8, y1 = 512 * (r + 1) / 8;
    frames.push_back({{"width", x1 - x0}, {"height", y1 - y0}, {"sourceX", x0}, {"sourceY", y0}});
    index[std::to_string(i + 1)] = i + 1;
  }
  auto sheet = SheetInfo::parse(nlohmann::json{{"sheet", {{"frames", frames}}}, {"frameIndex", index}}.dump());
  BoardModel board(BoardModel::descriptors(*sheet, 72, layout, 48, 57.6));
  board.shuffle(rng);
  board.layoutTrays(screen, rng);
  // Two of every three pieces lie on the table, neighbours in pairs; some are placed.
  for (int i = 0; i < 72; ++i) {
    if (i % 3 == 2) continue;
    auto& p = board.piece(i);
    p.scale = 0.5;
    p.isDropped = true;
    p.x = p.rightPlace.x + (i % 6) * 9;
    p.y = p.rightPlace.y + 40;
    if (i % 15 == 0) board.letGo(i);
  }
  for (int i = 0; i + 1 < 72; i += 3)
    if (board.piece(i).myRow == board.piece(i + 1).myRow && !board.piece(i).rightPlace.state &&
        !board.piece(i + 1).rightPlace.state) {
      board.piece(i + 1).x = board.piece(i + 1).rightPlace.x + (board.piece(i).x - board.piece(i).rightPlace.x);
      board.piece(i + 1).y = board.piece(i + 1).rightPlace.y + (board.piece(i).y - board.piece(i).rightPlace.y);
      board.updateSnapTable(i, i + 1);
    }
  return board;
}

Screen screenOf960By640() {
  Screen screen;
  screen.refresh(DisplayMetrics::letterbox(960, 640));
  return screen;
}

// A played 72-piece board and the saves it is written to (synchronously).
struct SavesRig {
  engine::testing::Harness h;
  GlobalState g;
  SavePuzzle saves{h.dirs(), &g, nullptr};
  Screen screen = screenOf960By640();
  std::mt19937 rng{3};
  BoardModel board = playedBoard(screen, rng);
  SavedPuzzle record() const { return board.savedPuzzle(72, 1234, false, 2, screen.safe); }
};

void BM_SaveBoard(benchmark::State& state) {
  SavesRig rig;
  for (auto _ : state) {
    auto result = rig.saves.save("pack", 1, rig.record());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SaveBoard)->Unit(benchmark::kMicrosecond);

// The record alone, without the file: what the event thread spends before the write.
void BM_SaveRecord(benchmark::State& state) {
  SavesRig rig;
  for (auto _ : state) {
    auto text = encodeSavedPuzzleText(rig.record());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_RestoreBoard(benchmark::State& state) {
  SavesRig rig;
  rig.saves.save("pack", 1, rig.record());
  for (auto _ : state) {
    const auto& saved = rig.saves.load("pack", 1);
    rig.board.restore(*saved, rig.screen.safe);
    benchmark::DoNotOptimize(rig.board.pieces().data());
  }
}
BENCHMARK(BM_RestoreBoard)->Unit(benchmark::kMicrosecond);

// One drop: the placement test, then the snap search of a piece (and of a whole
// group) against its loose neighbours.
void BM_DropWithSnapSearch(benchmark::State& state) {
  const Screen screen = screenOf960By640();
  std::mt19937 rng(5);
  const auto base = playedBoard(screen, rng);
  const bool grouped = state.range(0) != 0;
  const int index = grouped ? 3 : 8;  // 3 is grouped with 4; 8 comes from a tray
  if (grouped != !base.snapPieces(index).empty()) {
    state.SkipWithError("board not as expected");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto board = base;
    auto& p = board.piece(index);
    p.isDropped = true;
    p.scale = 0.5;
    // Near its neighbours' offsets (so candidates are tested), not in its place.
    board.moveGroupBy(index, p.rightPlace.x + 14 - p.x, p.rightPlace.y + 60 - p.y);
    state.ResumeTiming();
    if (!board.letGo(index)) benchmark::DoNotOptimize(board.onPieceDrop(index));
  }
  state.SetLabel(grouped ? "a group of two" : "a single piece");
}
BENCHMARK(BM_DropWithSnapSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The frame of one drop on a 72-piece board: a piece carried from its tray to the
// table and let go there; the frame that delivers the touch's end runs the snap
// search and saves the board (written behind). Reports the frame's time.
void BM_DropFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) {
    state.SkipWithError("pictures not built");
    return;
  }
  rig.build(72);
  rig.h.advance(3000);  // the pieces have dropped into their trays
  const auto writesBefore = rig.writer.writesDone();
  double total = 0;
  int drops = 0, turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto& model = rig.board->model();
    // A piece still in a tray, carried to the middle of the board, off its place.
    int index = -1;
    for (int k = 0; k < model.count() && index < 0; ++k) {
      const int i = (turn + k) % model.count();
      if (!model.piece(i).isDropped && !model.piece(i).rightPlace.state) index = i;
    }
    ++turn;
    if (index < 0) {
      rig.board->destroy();
      rig.build(72);
      rig.h.advance(3000);
      state.ResumeTiming();
      continue;
    }
    const auto* view = rig.board->piece(index)->view().get();
    const auto& p = model.piece(index);
    const double x = view->x + p.width * view->xScale / 2, y = view->y + p.height * view->yScale / 2;
    const auto centre = rig.board->boardCentre();
    const double tx = centre.x - 120 + (turn % 7) * 40, ty = centre.y - 80 + (turn % 5) * 40;
    rig.h.touchBegin(1, x, y);
    rig.h.touchMove(1, (x + tx) / 2, (y + ty) / 2);
    rig.h.touchMove(1, tx, ty);
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    rig.h.touchEnd(1, tx, ty);
    const double one = msSince(t);
    state.PauseTiming();
    total += one;
    ++drops;
    state.SetIterationTime(one / 1000);
    rig.h.advance(300);
    state.ResumeTiming();
  }
  rig.writer.flush();
  state.counters["drop_frame_ms"] = drops ? total / drops : 0;
  state.counters["saves_written"] = static_cast<double>(rig.writer.writesDone() - writesBefore);
}
BENCHMARK(BM_DropFrame)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the program does at start: freed pixels stay for the next board.
  engine::keepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
