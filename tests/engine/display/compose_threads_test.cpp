// The pieces of one picture composed side by side, as a board build does: every
// piece must come out as when the pieces are composed one after another, whether
// its region is taken as it is or scaled (which reads the shared picture through
// SDL).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/display/alpha_map.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"
#include "engine/runtime/parallel_for.hpp"

namespace {

using engine::BitmapPtr;

BitmapPtr gradient(int w, int h) {
  auto b = engine::Bitmap::create(w, h);
  SDL_Surface* s = b->surface();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x)
      row[x] = 0xff000000u | static_cast<std::uint32_t>(x * 255 / w) << 16 |
               static_cast<std::uint32_t>(y * 255 / h) << 8 | static_cast<std::uint32_t>((x ^ y) & 255);
  }
  return b;
}

std::vector<std::uint32_t> pixelsOf(const BitmapPtr& b) {
  std::vector<std::uint32_t> out;
  if (!b) return out;
  SDL_Surface* s = b->surface();
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

TEST(ComposeThreads, PiecesComposedSideBySideMatchPiecesComposedInTurn) {
  const auto picture = gradient(240, 160);
  // One mask and outline for every piece: a soft disc and its rim.
  const int side = 40;
  std::vector<std::uint8_t> mask(side * side), outline(side * side);
  for (int v = 0; v < side; ++v)
    for (int u = 0; u < side; ++u) {
      const int d2 = (u - side / 2) * (u - side / 2) + (v - side / 2) * (v - side / 2);
      mask[v * side + u] = d2 < 18 * 18 ? 255 : d2 < 20 * 20 ? 128 : 0;
      outline[v * side + u] = d2 >= 17 * 17 && d2 < 19 * 19 ? 200 : 0;
    }
  const engine::AlphaView m{mask.data(), side, side, side}, o{outline.data(), side, side, side};
  for (const int out : {side, 28, 53}) {
    SCOPED_TRACE(out == side ? "taken as it is" : "scaled to " + std::to_string(out));
    std::vector<engine::PixelRect> regions;
    for (int y = 0; y + side <= 160; y += 20)
      for (int x = 0; x + side <= 240; x += 20) regions.push_back({x, y, side, side});
    std::vector<engine::MaskedPair> inTurn(regions.size()), sideBySide(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i)
      inTurn[i] = engine::composeMaskedPair(*picture, regions[i], m, o, 0x402010, out, out);
    engine::parallelFor(
        regions.size(),
        [&](std::size_t i) {
          sideBySide[i] = engine::composeMaskedPair(*picture, regions[i], m, o, 0x402010, out, out);
        },
        8);
    for (std::size_t i = 0; i < regions.size(); ++i) {
      ASSERT_TRUE(sideBySide[i].plain && sideBySide[i].outlined) << "piece " << i;
      EXPECT_EQ(pixelsOf(sideBySide[i].plain), pixelsOf(inTurn[i].plain)) << "piece " << i;
      EXPECT_EQ(pixelsOf(sideBySide[i].outlined), pixelsOf(inTurn[i].outlined)) << "piece " << i;
    }
  }
}

}  // namespace
