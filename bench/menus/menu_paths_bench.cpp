// The frames a player waits on between the menus: the frame that builds the level
// strip (first visit and revisit), the frame that builds the main menu with its
// pack grid, and the work of a 12-megapixel photo dropped onto the picker (decoded
// whole, as the event thread once did, and at the editor's size, as its worker
// now does). A frame is its update and its draw on a 960 by 640 software surface.

#include <benchmark/benchmark.h>
#include <any>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/device/photo_decoder.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/menus/own_photo_handler.hpp"

namespace {

using namespace game;
namespace fs = std::filesystem;

struct Rig {
  engine::testing::Harness h;
  std::unique_ptr<App> app;
  std::unique_ptr<engine::SdlRenderer> surface = engine::SdlRenderer::offscreen(960, 640);

  Rig() {
    AppSeams seams;
    seams.console = [](const std::string&) {};
    seams.promoLoader = false;
    app = std::make_unique<App>(h.engine(), Core::loadSettings(h.dirs().resource, std::nullopt), GameSceneLaunch{},
                                std::move(seams));
    h.start();
    h.advance(2300 + 300 + 2400);
  }
  ~Rig() {
    for (const char* n : {kMenuSceneName, kLevelSceneName}) h.scenes().removeScene(n);
    app.reset();
  }
  bool ready() { return surface && h.scenes().currentSceneName() == kMenuSceneName; }

  // Goes to a scene with no transition and times the frames until it stands
  // (update and draw); answers the longest of them in seconds.
  double longestFrameTo(const char* scene, std::any args, const std::function<bool()>& built) {
    h.scenes().gotoScene(scene, {.effect = "none", .time = 0, .args = std::move(args)});
    double longest = 0;
    for (int i = 0; i < 10; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      h.step();
      surface->renderFrame(h.stage(), h.now());
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      if (built()) break;
    }
    return longest;
  }
  bool stripBuilt() {
    auto* s = h.scenes().getSceneAs<LevelScene>(kLevelSceneName);
    return s && s->strip().exists();
  }
  double toStrip() {
    return longestFrameTo(kLevelSceneName, LevelSceneArgs{}, [&] { return stripBuilt(); });
  }
  double toMenu() {
    return longestFrameTo(kMenuSceneName, {}, [&] { return h.scenes().currentSceneName() == kMenuSceneName; });
  }
  // Lets the strip's worker finish and the scene settle.
  void settle() {
    if (auto* s = h.scenes().getSceneAs<LevelScene>(kLevelSceneName))
      h.runtime().runUntil([&] { return s->strip().picturesPending() == 0; }, 5000);
    h.advance(100);
  }
};

// The frame that builds the strip of the app's own pictures on the first visit:
// no thumbnail is kept yet.
void BM_StripFirstFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) return state.SkipWithError("resources not built or no renderer");
  for (auto _ : state) {
    rig.app->core().thumbnails().clear();
    state.SetIterationTime(rig.toStrip());
    rig.settle();
    rig.toMenu();
    rig.h.advance(100);
  }
}
BENCHMARK(BM_StripFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on a revisit: the thumbnails are kept.
void BM_StripRevisit(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) return state.SkipWithError("resources not built or no renderer");
  rig.toStrip();
  rig.settle();
  rig.toMenu();
  for (auto _ : state) {
    state.SetIterationTime(rig.toStrip());
    rig.settle();
    rig.toMenu();
    rig.h.advance(100);
  }
}
BENCHMARK(BM_StripRevisit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame that builds the main menu with its pack grid, coming back from the
// strip; Arg(0) with no icon kept (the first build of a run), Arg(1) with them kept.
void BM_MenuBuild(benchmark::State& state) {
  Rig rig;
  if (!rig.ready()) return state.SkipWithError("resources not built or no renderer");
  for (auto _ : state) {
    rig.toStrip();
    rig.settle();
    if (state.range(0) == 0) rig.app->core().thumbnails().clear();
    state.SetIterationTime(rig.toMenu());
    rig.h.advance(100);
  }
}
BENCHMARK(BM_MenuBuild)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 4000 by 3000 JPEG photo: decoded whole (Arg 0), and at the size the editor
// needs (Arg 1). The second runs on the handler's worker, never in a frame.
void BM_PhotoDecode(benchmark::State& state) {
  engine::testing::Harness h;
  const auto file = h.root() / "photo.jpg";
  {
    auto b = engine::Bitmap::create(4000, 3000);
    for (int y = 0; y < 3000; y += 10)
      for (int x = 0; x < 4000; x += 10)
        *(static_cast<std::uint32_t*>(b->surface()->pixels) + y * 4000 + x) = 0xFF000000u | (x * y);
    b->touch();
    if (!b->saveJpg(file, 90)) return state.SkipWithError("cannot write the photo");
  }
  const auto [w, h2] = UserPuzzleHandler::photoPixelsNeeded(2);
  const bool fitted = state.range(0) == 1;
  long long bytes = 0;
  for (auto _ : state) {
    auto b = fitted ? engine::decodePhoto(file, nullptr, w, h2) : engine::decodePhoto(file);
    if (!b) return state.SkipWithError("no photo");
    bytes = static_cast<long long>(b->width()) * b->height() * 4;
  }
  state.counters["bitmapMB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_PhotoDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
