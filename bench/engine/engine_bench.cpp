// What the event thread spends per frame on tweens, touches and a headless frame
// of a busy screen (72 pieces, a scroll view, running tweens), and what cancelling
// one tween costs among 72, 500 and 2000 (ns_per_cancel).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tweens/tweens.hpp"
#include "engine/widgets/scroll_view.hpp"

namespace {

using namespace engine;

void BM_TweenFrame(benchmark::State& state) {
  Runtime rt(Runtime::Options{true, 60, 0});
  Tweens tweens(rt);
  auto root = std::make_shared<Group>();
  std::vector<std::shared_ptr<Rect>> objs;
  for (int i = 0; i < state.range(0); ++i) objs.push_back(make<Rect>(root.get(), 10, 10));
  for (auto _ : state) {
    state.PauseTiming();
    tweens.cancelAll();
    for (auto& o : objs) tweens.to(o, {.time = 1e9, .x = 100.0, .alpha = 0.5, .easing = "inOutQuad"}).release();
    rt.step();  // the first frame takes the start values
    state.ResumeTiming();
    rt.step();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(72)->Arg(500);

// Cancelling one tween among n running ones, by dropping its handle (as an object
// does when it goes) and through Tweens::cancel: the time per cancel should not
// grow with n.
void BM_TweenCancel(benchmark::State& state) {
  Runtime rt(Runtime::Options{true, 60, 0});
  Tweens tweens(rt);
  auto root = std::make_shared<Group>();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::shared_ptr<Rect>> objs;
  for (std::size_t i = 0; i < n; ++i) objs.push_back(make<Rect>(root.get(), 10, 10));
  std::vector<TweenHandle> handles(n);
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < n; ++i) handles[i] = tweens.to(objs[i], {.time = 1e9, .x = 100.0});
    rt.step();  // running, and the list compacted
    state.ResumeTiming();
    // Every other one by handle, the rest through the tween set, in an order
    // that does not favour the list's ends.
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (k * 7919) % n;
      if (k % 2 == 0) {
        handles[i].cancel();
      } else {
        benchmark::DoNotOptimize(tweens.cancel(handles[i]));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_cancel"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenCancel)->Arg(72)->Arg(500)->Arg(2000);

// 72 pieces in groups of 6 on a board; a drag of one of them.
void BM_TouchDispatch(benchmark::State& state) {
  Runtime rt(Runtime::Options{true, 60, 0});
  auto root = std::make_shared<Group>();
  InputManager input(rt, [&] { return root.get(); });
  int hits = 0;
  for (int g = 0; g < 12; ++g) {
    auto group = make<Group>(root.get());
    for (int i = 0; i < 6; ++i) {
      auto piece = make<Rect>(group.get(), 40, 40);
      piece->x = 20 + 36 * i;
      piece->y = 20 + 25 * g;
      DisplayObject* self = piece.get();
      piece->onTouch = [&, self](TouchEvent& e) {
        if (e.began()) input.setFocus(self, e.id);
        ++hits;
        return true;
      };
    }
  }
  for (auto _ : state) {
    input.touchBegan(1, 130, 150);
    for (int k = 0; k < 10; ++k) input.touchMoved(1, 130 + k, 150 + k);
    input.touchEnded(1, 140, 160);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_TouchDispatch);

// One second of a headless engine (60 frames) with a busy screen, no drawing.
void BM_HeadlessSecond(benchmark::State& state) {
  testing::Harness h;
  auto layer = h.stage().scenes();
  for (int i = 0; i < 72; ++i) {
    auto piece = make<Rect>(layer.get(), 40, 40);
    piece->x = (i % 12) * 40;
    piece->y = (i / 12) * 50;
    h.tweens().to(piece, {.time = 1e9, .rotation = 360.0}).release();
  }
  ScrollViewOptions o;
  o.hideBackground = true;
  auto sv = ScrollView::create(layer.get(), h.engine().widgetEnv(), o);
  for (int i = 0; i < 30; ++i) {
    auto tile = std::make_shared<Rect>(162, 108);
    tile->x = 50 + 182 * i;
    tile->y = 160;
    sv->insert(tile);
  }
  h.start();
  for (auto _ : state) h.advance(1000);
}
BENCHMARK(BM_HeadlessSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
