// Start-up as the player feels it: from nothing to the first frame on screen
// (engine, settings, the whole start-up, application start, one drawn frame), and
// the intro through to the main menu on the virtual clock.

#include <benchmark/benchmark.h>

#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    engine::testing::Harness h;
    auto app = game::makeApp(h.engine(), game::GameOptions{});
    h.start();
    h.engine().stepFrame();
    benchmark::DoNotOptimize(h.engine().capture());
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_IntroToMainMenu(benchmark::State& state) {
  for (auto _ : state) {
    engine::testing::Harness h;
    auto app = game::makeApp(h.engine(), game::GameOptions{});
    h.start();
    h.advance(2700);
    benchmark::DoNotOptimize(h.scenes().currentSceneName());
  }
}
BENCHMARK(BM_IntroToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
