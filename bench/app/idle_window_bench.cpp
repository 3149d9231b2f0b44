// What the game costs in a real window (SDL's dummy video driver unless
// SDL_VIDEODRIVER names another) over seconds of real time, run by the window's
// own loop: the share of a core the whole process takes (cpu_percent, goal below
// 5 % while nothing moves) and how many frames per second it draws (drawn_per_s:
// none while still, 60 while something moves: a piece dragged, or the main menu,
// whose play button pulses all the time). Each case runs once; its time is the
// measured stretch of real time.

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"

namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Case {
  int level = 0;  // 0: the main menu; else the board of that picture
  int pieces = 12;
  std::string script;           // input replayed during the run
  double fromMs = 0, toMs = 0;  // the stretch measured, on the frame clock
};

void runWindow(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    engine::testing::Harness::Options o;
    o.standins.ads.consentStatus = "obtained";
    o.inputScript = engine::InputScript::parse(c.script);
    const auto log = std::filesystem::temp_directory_path() / ("glintwood-idle-" + std::to_string(::getpid()) + ".txt");
    o.configure = [&](engine::EngineOptions& e) {
      e.headless = false;
      e.quitAtMs = c.toMs;
      e.frameLog = log;
    };
    engine::testing::Harness h(o);
    if (!h.engine().hasWindow()) {
      state.SkipWithError("no window to be had");
      return;
    }
    game::GameOptions options;
    if (c.level > 0) {
      options.launch.level = c.level;
      options.launch.pieces = c.pieces;
    }
    auto app = game::makeApp(h.engine(), options);
    double cpuFrom = 0;
    auto wallFrom = std::chrono::steady_clock::now();
    engine::Handle mark = h.runtime().after(c.fromMs, [&] {
      cpuFrom = processCpuSeconds();
      wallFrom = std::chrono::steady_clock::now();
    });
    h.engine().run();
    const double cpu = processCpuSeconds() - cpuFrom;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    state.SetIterationTime(wall);
    int drawn = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      double at = 0, update = 0, draw = 0;
      if (fields >> at >> update >> draw && at >= c.fromMs && draw > 0) ++drawn;
    }
    std::filesystem::remove(log);
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["drawn_per_s"] = drawn / wall;
  }
}

void BM_MainMenuPulsing(benchmark::State& state) { runWindow(state, {0, 12, "", 6000, 10000}); }
BENCHMARK(BM_MainMenuPulsing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BoardStill(benchmark::State& state) { runWindow(state, {3, 12, "", 8000, 12000}); }
BENCHMARK(BM_BoardStill)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The most pieces: the tree that is looked at every frame is at its largest.
void BM_Board72Still(benchmark::State& state) { runWindow(state, {3, 72, "", 8000, 12000}); }
BENCHMARK(BM_Board72Still)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A finger drags a piece from the left tray across the board for three seconds:
// every frame moves.
void BM_BoardWhileDragging(benchmark::State& state) {
  runWindow(state, {3, 12, "at 8000 drag 22 160 300 160 3000\n", 8200, 10800});
}
BENCHMARK(BM_BoardWhileDragging)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
