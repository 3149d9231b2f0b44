/*
 * Times the steps that make puzzle piece art, and the loading of the finished table, once for each
 * piece count that has a layout. Cutting, rendering and packing are timed apart: the last two take
 * a cut made before their loop, so its cost stays out of their figures. The load benchmark reads
 * built resources from disk and reports an error when they are absent.
 */
#include <benchmark/benchmark.h>

#include "game/puzzle/sheet_info.hpp"
#include "tools/assetgen/piece_cut.hpp"
#include "tools/assetgen/piece_raster.hpp"
#include "tools/assetgen/sheet_pack.hpp"

namespace {

using namespace assetgen;

// Arguments come from pieceLayouts() itself, which is why the benchmarks dereference findLayout's
// result without a null check.
void counts(benchmark::internal::Benchmark* b) {
  for (const auto& l : pieceLayouts()) b->Arg(l.count);
}

void BM_MakeCut(benchmark::State& state) {
  const PieceLayout& l = *findLayout(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(makeCut(l));
}
BENCHMARK(BM_MakeCut)->Apply(counts)->Unit(benchmark::kMillisecond);

void BM_RenderCut(benchmark::State& state) {
  Cut cut = makeCut(*findLayout(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(renderCut(cut));
}
BENCHMARK(BM_RenderCut)->Apply(counts)->Unit(benchmark::kMillisecond);

void BM_PackFrames(benchmark::State& state) {
  Cut cut = makeCut(*findLayout(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(packFrames(cut));
}
BENCHMARK(BM_PackFrames)->Apply(counts)->Unit(benchmark::kMillisecond);

// What a board build pays for its table.
void BM_LoadSheet(benchmark::State& state) {
  engine::BaseDirs dirs;
  dirs.resource = GLINTWOOD_RESOURCE_DIR;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto info = game::SheetInfo::load(dirs, n);
    if (!info) {
      state.SkipWithError("no table; build glintwood_pieces first");
      // Leaves before the lookup below would dereference the empty result.
      break;
    }
    benchmark::DoNotOptimize(info->getFrameIndex("1"));
  }
}
BENCHMARK(BM_LoadSheet)->Apply(counts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
