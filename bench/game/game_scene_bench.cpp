// What the player feels of the game screen: one frame (update and draw on a 960 by
// 640 software surface) of a 72-piece board while a group of pieces is dragged,
// and a whole 72-piece board solved by scripted drags, headless.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_backend.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/core.hpp"
#include "game/puzzle/game_scene.hpp"

namespace {

using namespace game;

struct Rig {
  engine::testing::Harness h;
  std::unique_ptr<Core> core;

  ~Rig() {
    // The scene goes before the core it refers to.
    h.scenes().removeScene(kGameSceneName);
    h.scenes().unregisterScene(kGameSceneName);
  }

  bool ready() const {
    return std::filesystem::exists(h.dirs().pathFor("Resource/Levels/1.jpg")) &&
           std::filesystem::exists(h.dirs().pathFor("Resource/Images/Pieces/72/72_sheet.json")) &&
           std::filesystem::exists(h.dirs().pathFor("Configs/settings.json"));
  }
  void start() {
    auto e = [&]() -> Platform {
      auto& en = h.engine();
      return Platform{en.runtime(), en.stage(),   en.tweens(),       en.scenes(), en.audio(),
                      en.http(),    en.profile(), en.systemEvents(), en.native(), en.dirs()};
    }();
    core = std::make_unique<Core>(e, Core::loadSettings(h.dirs().resource, std::nullopt),
                                  CoreHooks{.console = [](const std::string&) {}});
    h.scenes().registerScene(kGameSceneName, [this] { return std::make_unique<GameScene>(*core, h.input()); });
    h.start();
    h.advance(2500);
    core->state().didEnterGameScene = true;
    core->state().gameMode = 72;
    h.scenes().gotoScene(kGameSceneName, {.args = GameSceneArgs{.levelId = 1}});
    h.advance(4000);
  }
  GameScene& scene() { return *h.scenes().getSceneAs<GameScene>(kGameSceneName); }
  Manager& board() { return *scene().board(); }
  engine::Point centreOf(int i) {
    const auto& v = *board().piece(i)->view();
    const auto& m = board().model().piece(i);
    return {v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
  }
  void drag(int i, double x, double y) {
    board().piece(i)->view()->toFront();  // the finger finds it, not a tray neighbour lying over it
    auto c = centreOf(i);
    h.touchBegin(1, c.x, c.y);
    c = centreOf(i);
    h.touchMove(1, (c.x + x) / 2, (c.y + y) / 2);
    h.touchMove(1, x, y);
    h.touchEnd(1, x, y);
    auto& audio = h.engine().audio();
    if (auto* null = audio.nullBackend())
      for (int ch = 2; ch <= audio.channelCount(); ++ch)
        if (audio.isActive(ch)) null->finish(ch);
  }
  void placeCentreOf(int i, double dx, double dy) {
    const auto& r = board().model().piece(i).rightPlace;
    drag(i, r.x + r.width / 2 + dx, r.y + r.height / 2 + dy);
  }
};

// A frame while a finger drags a group of two pieces over a 72-piece board.
void BM_FrameWhileDraggingAGroup(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) {
    state.SkipWithError("resources not built");
    return;
  }
  rig.start();
  // Two neighbours of the top row joined on the table, over the picture.
  rig.placeCentreOf(0, 40, 150);
  rig.placeCentreOf(1, 40, 150);
  if (rig.board().model().snapPieces(0).empty()) {
    state.SkipWithError("the two pieces did not join");
    return;
  }
  auto surface = engine::SdlRenderer::offscreen(960, 640);
  if (!surface) {
    state.SkipWithError("no software renderer");
    return;
  }
  auto c = rig.centreOf(0);
  rig.h.touchBegin(1, c.x, c.y);
  double dx = 0;
  for (auto _ : state) {
    dx = dx > 60 ? -60 : dx + 3;
    rig.h.touchMove(1, c.x + dx, c.y);  // delivers the move and steps a frame
    surface->renderFrame(rig.h.stage(), rig.h.now());
  }
  rig.h.touchEnd(1, c.x + dx, c.y);
}
BENCHMARK(BM_FrameWhileDraggingAGroup)->Unit(benchmark::kMillisecond);

// A whole 72-piece board: every piece dragged to its place and the win.
void BM_ScriptedSolve72(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) {
    state.SkipWithError("resources not built");
    return;
  }
  rig.start();
  rig.core->state().rewardSetting = false;
  for (auto _ : state) {
    state.PauseTiming();
    rig.board().restart(true, BoardParams{});
    rig.h.advance(4000);
    state.ResumeTiming();
    for (auto* p : rig.board().pieces())
      if (!rig.board().model().piece(p->index()).rightPlace.state) rig.placeCentreOf(p->index(), 0, 0);
    rig.h.advance(250);
    if (!rig.board().won()) {
      state.SkipWithError("the board was not won");
      break;
    }
  }
}
BENCHMARK(BM_ScriptedSolve72)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
