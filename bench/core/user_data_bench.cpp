// Saving and loading the user data of a well-played install: the app's 30 pictures,
// every pack installed, progress and best piece counts for all of them.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "game/core/config.hpp"
#include "game/core/logger.hpp"
#include "game/core/user_data.hpp"

namespace {

namespace fs = std::filesystem;

// data is declared last and so destroyed first, while the members it was constructed from still
// exist.
struct Install {
  // The process id keeps simultaneous runs apart; within one run each benchmark's Install removes
  // the folder before the next one creates it again.
  fs::path dir = fs::temp_directory_path() / ("bench_userdata_" + std::to_string(::getpid()));
  game::PersistedData g;
  game::AppConfig appConfig;
  game::Logger logger;
  game::Settings settings;
  game::GameConfigRecord config;
  std::unique_ptr<game::UserData> data;

  Install() {
    fs::create_directories(dir);
    logger.setConsole([](const std::string&) {});
    config = game::loadGameConfig(appConfig, settings, "Android");
    // The clock callback returns a constant, so the data does not depend on when the benchmark
    // runs.
    data =
        std::make_unique<game::UserData>(g, appConfig, logger, dir, config, [] { return std::int64_t{1'700'000'000}; });
    data->init();
    for (int p = 0; p < 18; ++p) {
      const std::string id = "se.velmora.puzzle.pack" + std::to_string(p) + ".free";
      g.downloadedAppIDs.push_back({id, 30, std::nullopt});
      for (int l = 1; l <= 30; ++l) {
        // Level 1 gets "3" and level 30 gets "90". With 18 packs of 30 levels, each of the two
        // maps receives 540 entries.
        g.completionPercentages[id][std::to_string(l)] = std::to_string(l * 3 % 100);
        g.highestPieces[id][std::to_string(l)] = "72";
      }
    }
    // Leaves a filled save on disk, which the load benchmark needs before its first pass.
    data->save();
  }
  ~Install() { fs::remove_all(dir); }
};

void BM_SaveUserData(benchmark::State& state) {
  Install install;
  for (auto _ : state) benchmark::DoNotOptimize(install.data->save());
}
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMicrosecond);

void BM_LoadUserData(benchmark::State& state) {
  Install install;
  for (auto _ : state) {
    // Repeats init() on the same object, so passes after the first start with g already filled.
    install.data->init();
    benchmark::DoNotOptimize(install.g.completionPercentages.size());
  }
}
BENCHMARK(BM_LoadUserData)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
