// A busy celebration: 400 live particles (20 large 64-unit images drifting and
// spinning, 380 sparks of 16 units growing and fading) on a 960 by 640 software
// surface, 2 pixels per content unit. Measured: the update alone, and one whole
// frame (update and draw). Goals: the update under 0.1 ms, the frame under 8 ms.
// The software renderer draws the spinning images from copies turned and tinted
// once per angle step and tint (SdlRenderer::setTurnedCopies); turning each one on
// every draw, as SDL does, took 16 to 20 ms, and tinting it on every draw (SDL's
// slow blit of a colour-modulated bitmap) a further 6 ms. BM_ParticleFrame400Untuned
// measures the untuned path. A real celebration has 15 main particles and 10
// sparks per burst, far fewer.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/display/stage.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/runtime/runtime.hpp"

namespace {

using namespace engine;

// A soft disc of the given colour.
BitmapPtr disc(int size, std::uint32_t rgb) {
  auto b = Bitmap::create(size, size);
  SDL_Surface* s = b->surface();
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      double cover = std::clamp(r - d, 0.0, 1.0);
      row[x] = (static_cast<std::uint32_t>(cover * 255) << 24) | rgb;
    }
  }
  return b;
}

struct Celebration {
  Runtime runtime{Runtime::Options{true, 60, 0}};
  Stage stage{960, 640};
  std::unique_ptr<SdlRenderer> renderer = SdlRenderer::offscreen(960, 640);
  std::shared_ptr<ParticleSystem> fx = std::make_shared<ParticleSystem>(runtime);

  Celebration() {
    stage.scenes()->insert(fx);
    fx->seed(5);
    fx->setVisibleBounds({0, 0, 480, 320});
    fx->startUpdates();

    ParticleParams big;
    big.bitmap = disc(128, 0xff4060);
    big.imageSize = 64;
    big.startSpeed = 60;
    big.directionSpread = 360;
    big.spin = 35;
    big.bouncesVertically = true;
    big.diesOffScreen = false;
    big.lifespan = 1e12;
    ParticleParams spark;
    spark.bitmap = disc(32, 0xffffff);
    spark.imageSize = 16;
    spark.startSpeed = 40;
    spark.speedSpread = 40;
    spark.directionSpread = 360;
    spark.startScale = 0.5;
    spark.growRate = 0.2;
    spark.maxScale = 1.5;
    spark.spin = 70;
    spark.bouncesVertically = true;
    spark.diesOffScreen = false;
    spark.lifespan = 1e12;
    spark.colorStart = Color{1, 0.8f, 0.2f, 1};

    fx->createEmitter("E1", 240, 160, 0);
    fx->createParticleType("big.png", big);
    fx->createParticleType("spark.png", spark);
    fx->attach("big.png", "E1", 1000, 20);
    fx->attach("spark.png", "E1", 1000, 380);
    fx->startEmitter("E1");
    runtime.advance(1000);  // all 400 out and spread
  }
};

void BM_ParticleUpdate400(benchmark::State& state) {
  Celebration c;
  for (auto _ : state) {
    c.runtime.step();
    benchmark::DoNotOptimize(c.fx->particleCount());
  }
  state.counters["particles"] = static_cast<double>(c.fx->particleCount());
}
BENCHMARK(BM_ParticleUpdate400)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame400(benchmark::State& state) {
  Celebration c;
  for (auto _ : state) {
    c.runtime.step();
    c.renderer->renderFrame(c.stage, c.runtime.now());
  }
  state.counters["particles"] = static_cast<double>(c.fx->particleCount());
}
BENCHMARK(BM_ParticleFrame400)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame400Untuned(benchmark::State& state) {
  Celebration c;
  c.renderer->setTurnedCopies(false);
  for (auto _ : state) {
    c.runtime.step();
    c.renderer->renderFrame(c.stage, c.runtime.now());
  }
  state.counters["particles"] = static_cast<double>(c.fx->particleCount());
}
BENCHMARK(BM_ParticleFrame400Untuned)->Unit(benchmark::kMillisecond);

// Steady churn: 100 sparks a second, each living 3 s, emitted and dying every frame.
void BM_ParticleChurn(benchmark::State& state) {
  Runtime runtime{Runtime::Options{true, 60, 0}};
  auto fx = std::make_shared<ParticleSystem>(runtime);
  fx->seed(3);
  fx->startUpdates();
  ParticleParams p;
  p.bitmap = disc(32, 0xffffff);
  p.startSpeed = 500;
  p.speedSpread = 500;
  p.speedRate = -4;
  p.gravity = 0.4;
  p.directionSpread = 360;
  p.fadeDelay = 500;
  p.fadeOutRate = -1;
  p.lifespan = 3000;
  fx->createEmitter("E2", 240, 160, 0, true);
  fx->createParticleType("ballp.png", p);
  fx->attach("ballp.png", "E2", 100, 1000);
  std::uint64_t deaths = 0;
  fx->setDeathListener("E2", [&](const ParticleDeathEvent&) { ++deaths; });
  fx->startEmitter("E2");
  runtime.advance(3000);
  for (auto _ : state) runtime.step();
  state.counters["particles"] = static_cast<double>(fx->particleCount());
  benchmark::DoNotOptimize(deaths);
}
BENCHMARK(BM_ParticleChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
