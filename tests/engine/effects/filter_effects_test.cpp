/*
 * Checks the blur effects by running them on small in-memory ARGB images and reading single pixels
 * back. The fixture registers the blur definitions in its own registry, and the tests look at that
 * registry's structure first and then at the pixels apply returns. A kernel is one weighted pass
 * and a graph chains passes by name, with "paint1" standing for the source image, so the pixel
 * tests cover each pass alone and both in sequence.
 */
#include "engine/effects/filter_effects.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

BitmapPtr image(int w, int h, std::uint32_t fill) {
  auto b = Bitmap::create(w, h);
  SDL_Surface* s = b->surface();
  for (int y = 0; y < h; ++y) {
    // The pitch counts bytes, not pixels, so the row offset is added to a byte pointer before the
    // cast to 32-bit texels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = fill;
  }
  return b;
}

void put(Bitmap& b, int x, int y, std::uint32_t argb) {
  SDL_Surface* s = b.surface();
  reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] = argb;
  b.touch();
}

double red(const Bitmap& b, int x, int y) { return ((b.pixel(x, y) >> 16) & 255) / 255.0; }
int alpha(const Bitmap& b, int x, int y) { return static_cast<int>(b.pixel(x, y) >> 24); }

// GoogleTest builds a new fixture for each test, so a graph defined in one, such as "blur2", is
// not there in the next.
class BlurEffects : public ::testing::Test {
 protected:
  FilterEffects effects;
  void SetUp() override { defineBlurEffects(effects); }
};

TEST_F(BlurEffects, RegistersTwoKernelsAndTheirTwoPassGraph) {
  EXPECT_EQ(effects.names(), (std::vector<std::string>{"blur", "blurh", "blurv"}));
  ASSERT_NE(effects.kernel("blurh"), nullptr);
  ASSERT_NE(effects.kernel("blurv"), nullptr);
  EXPECT_EQ(effects.kernel("blur"), nullptr);
  const FilterGraph* g = effects.graph("blur");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->nodes.size(), 2u);
  EXPECT_EQ(g->nodes[0].effect, "blurh");
  EXPECT_EQ(g->nodes[0].input, "paint1");
  EXPECT_EQ(g->nodes[1].effect, "blurv");
  EXPECT_EQ(g->nodes[1].input, g->nodes[0].name);
  EXPECT_EQ(g->output, g->nodes[1].name);
  // Weights that sum to 1 keep the overall brightness: 924 + 2 * (792 + 495 + 220 + 66) = 4070,
  // the divisor used further down.
  for (const char* name : {"blurh", "blurv"}) {
    double sum = 0;
    for (auto& t : effects.kernel(name)->taps) sum += t.weight;
    EXPECT_NEAR(sum, 1.0, 1e-9) << name;
  }
}

TEST_F(BlurEffects, RejectsBadDefinitionsAndLeavesTheRegistryAsItWas) {
  struct Case {
    const char* label;
    bool kernel;
    FilterKernel k;
    FilterGraph g;
  };
  const std::vector<Case> cases = {
      {"a taken name", true, {"filter", "blurh", {{0, 0, 1}}}, {}},
      {"no name", true, {"filter", "", {{0, 0, 1}}}, {}},
      {"no taps", true, {"filter", "empty", {}}, {}},
      {"an unknown effect", false, {}, {"filter", "g1", {{"a", "sharpen", "paint1"}}, "a"}},
      {"an input from a later node", false, {}, {"filter", "g2", {{"a", "blurh", "b"}, {"b", "blurv", "paint1"}}, "a"}},
      {"an output that is no node", false, {}, {"filter", "g3", {{"a", "blurh", "paint1"}}, "paint1"}},
      {"two nodes of one name", false, {}, {"filter", "g4", {{"a", "blurh", "paint1"}, {"a", "blurv", "a"}}, "a"}},
      {"no nodes", false, {}, {"filter", "g5", {}, ""}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.kernel ? effects.defineKernel(c.k) : effects.defineGraph(c.g)) << c.label;
  }
  // Still the three names from SetUp, so none of the refused definitions was partly registered.
  EXPECT_EQ(effects.names().size(), 3u);
  EXPECT_EQ(effects.apply("sharpen", *image(2, 2, 0xff000000)), nullptr);
  // A graph may use another graph.
  EXPECT_TRUE(
      effects.defineGraph({"filter", "blur2", {{"once", "blur", "paint1"}, {"twice", "blur", "once"}}, "twice"}));
  EXPECT_NE(effects.apply("blur2", *image(3, 3, 0xff808080)), nullptr);
}

// The image is smaller than the nine-tap reach: at y = 0 four taps of the vertical pass fall above
// it. Exact equality holds only if those taps do not count as black or clear.
TEST_F(BlurEffects, AUniformImageComesOutUnchanged) {
  for (const char* name : {"blurh", "blurv", "blur"}) {
    auto out = effects.apply(name, *image(5, 4, 0xff3366cc));
    ASSERT_NE(out, nullptr) << name;
    ASSERT_EQ(out->width(), 5);
    ASSERT_EQ(out->height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) ASSERT_EQ(out->pixel(x, y), 0xff3366ccu) << name << " at " << x << "," << y;
  }
}

TEST_F(BlurEffects, ABrightTexelSpreadsAlongTheKernelsAxisAsANineTapGaussian) {
  auto src = image(11, 11, 0xff000000);
  put(*src, 5, 5, 0xffffffff);
  // From the centre outwards, proportional to 924, 792, 495, 220, 66.
  const double w[] = {924 / 4070.0, 792 / 4070.0, 495 / 4070.0, 220 / 4070.0, 66 / 4070.0};
  struct Case {
    const char* name;
    bool vertical, horizontal;
  };
  // The flags follow the code, not the names: "blurh" spreads along y and "blurv" along x.
  for (const Case c : {Case{"blurh", true, false}, Case{"blurv", false, true}, Case{"blur", true, true}}) {
    SCOPED_TRACE(c.name);
    auto out = effects.apply(c.name, *src);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) {
        // The distances index w, which ends at 4, so the range checks must come before the lookup.
        // For "blur" at (6, 7), dx = 1 and dy = 2 give 792/4070 * 495/4070, about 0.024.
        const int dx = std::abs(x - 5), dy = std::abs(y - 5);
        double expect = 0;
        if (c.vertical && c.horizontal) expect = (dx <= 4 && dy <= 4) ? w[dx] * w[dy] : 0;
        else if (c.vertical) expect = (dx == 0 && dy <= 4) ? w[dy] : 0;
        else expect = (dy == 0 && dx <= 4) ? w[dx] : 0;
        ASSERT_NEAR(red(*out, x, y), expect, 1.5 / 255) << x << "," << y;
        ASSERT_EQ(alpha(*out, x, y), 255);
      }
  }
}

TEST_F(BlurEffects, TransparentNeighboursSpreadCoverageNotDarkness) {
  auto src = image(1, 11, 0x00000000);  // one column, clear
  put(*src, 0, 5, 0xffff0000);          // an opaque red texel
  auto out = effects.apply("blurh", *src);
  ASSERT_NE(out, nullptr);
  EXPECT_NEAR(alpha(*out, 0, 5), 58, 1);  // 924 / 4070 of full
  EXPECT_NEAR(alpha(*out, 0, 7), 31, 1);  // 495 / 4070
  // Colour has to be weighted by alpha: a plain average with the clear black texels would darken
  // the red as it fades. Rows 1 to 9 are those within four texels of row 5.
  for (int y = 1; y <= 9; ++y) EXPECT_EQ(out->pixel(0, y) & 0xffffff, 0xff0000u) << "still pure red at " << y;
  EXPECT_EQ(alpha(*out, 0, 0), 0) << "five texels away";
}

TEST_F(BlurEffects, TheObjectsTintAndOpacityScaleTheResult) {
  auto out = effects.apply("blur", *image(3, 3, 0xffffffff), Color{1, 0.5f, 0, 0.5f});
  ASSERT_NE(out, nullptr);
  // Opacity counts once although the graph has two passes: 0.5 * 255 rounds to 128, where applying
  // it in both would give about 64. Green also stays near 128, so the stored colour is not
  // multiplied by alpha.
  EXPECT_EQ(alpha(*out, 1, 1), 128);
  EXPECT_NEAR(((out->pixel(1, 1) >> 8) & 255), 128, 1);
  EXPECT_EQ(out->pixel(1, 1) & 255, 0u);
  EXPECT_EQ(red(*out, 1, 1), 1.0);
}

}  // namespace
}  // namespace engine
