// One frame of a 72-piece board and the one-off cost of composing its pieces.
// Pieces are 100 by 80 device pixels (50 by 40 content units on a 960 by 640
// software surface, 2 pixels per unit), cut from a 768 by 512 picture with a
// rounded mask. Goals: a frame under 3 ms, composing all 72 pieces under 10 ms.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/render/sdl_renderer.hpp"

namespace {

using namespace engine;

constexpr int kPieces = 72, kCols = 12, kRows = 6;
constexpr int kPieceW = 100, kPieceH = 80;

BitmapPtr makePicture() {
  auto b = Bitmap::create(768, 512);
  auto* s = b->surface();
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      row[x] = 0xff000000u | (static_cast<std::uint32_t>(x * 255 / 768) << 16) |
               (static_cast<std::uint32_t>(y * 255 / 512) << 8) | static_cast<std::uint32_t>((x ^ y) & 255);
  }
  return b;
}

// A piece-like mask: a rounded body with a knob on each side, soft edges.
BitmapPtr makeMask() {
  auto b = Bitmap::create(kPieceW, kPieceH);
  auto* s = b->surface();
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      double dx = std::max(0.0, std::abs(x - 50.0) - 30), dy = std::max(0.0, std::abs(y - 40.0) - 22);
      double body = 8 - std::hypot(dx, dy);
      double knob = 9 - std::hypot(x - 92.0, y - 40.0);
      double cover = std::clamp(std::max(body, knob), 0.0, 1.0);
      row[x] = (static_cast<std::uint32_t>(cover * 255) << 24) | 0xffffffu;
    }
  }
  return b;
}

struct Board {
  Stage stage;
  std::unique_ptr<SdlRenderer> renderer = SdlRenderer::offscreen(960, 640);
  BitmapPtr picture = makePicture();
  BitmapPtr mask = makeMask();
  GroupPtr board = make<Group>(stage.scenes().get());

  PixelRect region(int i) const {
    int c = i % kCols, r = i / kCols;
    return PixelRect{c * 64, r * 85, 64, 85};
  }
  void place(DisplayObject& o, int i) const {
    o.x = 30 + (i % kCols) * 38.0;
    o.y = 30 + (i / kCols) * 48.0;
  }
};

void BM_BoardFrameMaskedImages(benchmark::State& state) {
  Board b;
  for (int i = 0; i < kPieces; ++i) {
    PixelRect r = b.region(i);
    auto piece = make<MaskedImage>(b.board.get(), *b.picture, &r, *b.mask, kPieceW / 2.0, kPieceH / 2.0, 2.0);
    b.place(*piece, i);
  }
  double now = 0;
  b.renderer->renderFrame(b.stage, now);  // textures made here, once
  for (auto _ : state) {
    now += 16.67;
    b.renderer->renderFrame(b.stage, now);
  }
  state.counters["textures"] = static_cast<double>(b.renderer->stats().texturesCreated);
}
BENCHMARK(BM_BoardFrameMaskedImages)->Unit(benchmark::kMillisecond);

// The same board built as groups (picture frame + outline) carrying a mask each.
void BM_BoardFrameMaskedGroups(benchmark::State& state) {
  Board b;
  auto sheetFrames = std::vector<SheetFrame>();
  for (int i = 0; i < kPieces; ++i) {
    PixelRect r = b.region(i);
    sheetFrames.push_back(
        {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h)});
  }
  auto sheet = std::make_shared<ImageSheet>(b.picture, sheetFrames);
  auto mask = MaskRef::fromBitmap(b.mask, 2.0);
  std::vector<std::shared_ptr<MaskRef>> masks;
  for (int i = 0; i < kPieces; ++i) {
    auto g = make<Group>(b.board.get());
    auto img = make<Image>(g.get(), sheet, i + 1);
    img->setWidth(kPieceW / 2.0);
    img->setHeight(kPieceH / 2.0);
    auto outline = make<RoundedRect>(g.get(), kPieceW / 2.0 - 4, kPieceH / 2.0 - 4, 6);
    outline->setFillColor(Color::rgb(0, 0, 0, 0));
    outline->strokeWidth = 1;
    // Each piece has its own mask record (its own composed texture).
    auto m = MaskRef::fromBitmap(b.mask, 2.0);
    g->mask = m;
    masks.push_back(m);
    b.place(*g, i);
  }
  double now = 0;
  b.renderer->renderFrame(b.stage, now);
  for (auto _ : state) {
    now += 16.67;
    b.renderer->renderFrame(b.stage, now);
  }
  std::uint64_t comps = 0;
  for (auto& m : masks) comps += m->compositions();
  state.counters["compositions"] = static_cast<double>(comps);
}
BENCHMARK(BM_BoardFrameMaskedGroups)->Unit(benchmark::kMillisecond);

// A board of masked groups while one piece grows from tray size to board size:
// the grown piece is composed again at each step of its resolution.
void BM_BoardFrameWhileAPieceGrows(benchmark::State& state) {
  Board b;
  std::vector<SheetFrame> frames;
  for (int i = 0; i < kPieces; ++i) {
    PixelRect r = b.region(i);
    frames.push_back(
        {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h)});
  }
  auto sheet = std::make_shared<ImageSheet>(b.picture, frames);
  GroupPtr grower;
  for (int i = 0; i < kPieces; ++i) {
    auto g = make<Group>(b.board.get());
    auto img = make<Image>(g.get(), sheet, i + 1);
    img->setWidth(kPieceW);
    img->setHeight(kPieceH);
    g->mask = MaskRef::fromBitmap(b.mask);
    g->xScale = g->yScale = 0.5;
    b.place(*g, i);
    if (i == 0) grower = g;
  }
  double now = 0;
  b.renderer->renderFrame(b.stage, now);
  int step = 0;
  for (auto _ : state) {
    // 0.25 -> 0.5 over 30 frames, again and again.
    double t = (step++ % 30) / 29.0;
    grower->xScale = grower->yScale = 0.25 + 0.25 * t;
    now += 16.67;
    b.renderer->renderFrame(b.stage, now);
  }
  state.counters["compositions/frame"] =
      static_cast<double>(grower->mask->compositions()) / static_cast<double>(std::max(1, step));
}
BENCHMARK(BM_BoardFrameWhileAPieceGrows)->Unit(benchmark::kMillisecond);

void BM_ComposeAllMasks(benchmark::State& state) {
  Board b;
  for (auto _ : state) {
    for (int i = 0; i < kPieces; ++i) {
      PixelRect r = b.region(i);
      auto out = composeMasked(*b.picture, &r, *b.mask, kPieceW, kPieceH, MaskMode::Alpha);
      benchmark::DoNotOptimize(out);
    }
  }
}
BENCHMARK(BM_ComposeAllMasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
