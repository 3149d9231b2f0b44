/*
 * Runs named image effects on bitmaps in software. An effect is either a kernel, a weighted sum of
 * samples around each pixel, or a graph that feeds the results of earlier effects into later ones.
 * Both kinds share one registry, and an effect must be defined before a graph can refer to it.
 * Pixels are converted to premultiplied floats for filtering and back to straight alpha for the
 * resulting bitmap. A tint is applied once, to the final result.
 */
#include "engine/effects/filter_effects.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace engine {

namespace {

using Premul = std::array<float, 4>;  // r, g, b, a; colour multiplied by alpha

// Colour is weighted by alpha so that averaging neighbours does not pull in the colour of
// transparent pixels, which would show as fringes around shapes.
std::vector<Premul> toPremultiplied(const Bitmap& b) {
  const int w = b.width(), h = b.height();
  std::vector<Premul> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = b.pixel(x, y);
      const float a = static_cast<float>((p >> 24) & 255) / 255.f;
      out[static_cast<std::size_t>(y) * w + x] = {a * static_cast<float>((p >> 16) & 255) / 255.f,
                                                  a * static_cast<float>((p >> 8) & 255) / 255.f,
                                                  a * static_cast<float>(p & 255) / 255.f, a};
    }
  return out;
}

std::uint32_t channel(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

BitmapPtr fromPremultiplied(const std::vector<Premul>& px, int w, int h, Color tint) {
  auto out = Bitmap::create(w, h);
  if (!out) return nullptr;
  SDL_Surface* s = out->surface();
  for (int y = 0; y < h; ++y) {
    // Rows are found through the pitch, in bytes, because a surface may pad its rows beyond the
    // width.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Premul p = px[static_cast<std::size_t>(y) * w + x];
      // The tint's alpha multiplies the colour channels too, which keeps them premultiplied.
      // Opaque red of 0.8 under a white tint of alpha 0.5 becomes 0.4 with alpha 0.5, and the
      // division below restores 0.8.
      p = {p[0] * tint.r * tint.a, p[1] * tint.g * tint.a, p[2] * tint.b * tint.a, p[3] * tint.a};
      const float a = std::clamp(p[3], 0.f, 1.f);
      // A fully transparent pixel gets a factor of 0, avoiding a division by zero and storing
      // black.
      const float inv = a > 0 ? 1.f / a : 0.f;
      row[x] = (channel(a) << 24) | (channel(p[0] * inv) << 16) | (channel(p[1] * inv) << 8) | channel(p[2] * inv);
    }
  }
  out->touch();
  return out;
}

// Linear filtering with edge clamping at texel coordinates (fx, fy), where the
// centre of texel (i, j) is at (i, j).
Premul sample(const std::vector<Premul>& px, int w, int h, double fx, double fy) {
  const double x0f = std::floor(fx), y0f = std::floor(fy);
  // The fractions weight the right and lower neighbours: at fx = 2.25, texel 2 counts 0.75 and
  // texel 3 counts 0.25.
  const float tx = static_cast<float>(fx - x0f), ty = static_cast<float>(fy - y0f);
  auto at = [&](double xi, double yi) -> const Premul& {
    const int x = std::clamp(static_cast<int>(xi), 0, w - 1), y = std::clamp(static_cast<int>(yi), 0, h - 1);
    return px[static_cast<std::size_t>(y) * w + x];
  };
  const Premul& a = at(x0f, y0f);
  const Premul& b = at(x0f + 1, y0f);
  const Premul& c = at(x0f, y0f + 1);
  const Premul& d = at(x0f + 1, y0f + 1);
  Premul out{};
  for (int k = 0; k < 4; ++k) {
    const float top = a[k] + (b[k] - a[k]) * tx;
    const float bottom = c[k] + (d[k] - c[k]) * tx;
    out[k] = top + (bottom - top) * ty;
  }
  return out;
}

std::vector<Premul> runKernel(const FilterKernel& kernel, const std::vector<Premul>& px, int w, int h) {
  std::vector<Premul> out(px.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sums start at zero and are not normalised, so weights must add up to 1 to keep the
      // brightness.
      Premul acc{};
      for (const KernelTap& t : kernel.taps) {
        const Premul s = sample(px, w, h, x + t.dx, y + t.dy);
        for (int k = 0; k < 4; ++k) acc[k] += static_cast<float>(t.weight) * s[k];
      }
      out[static_cast<std::size_t>(y) * w + x] = acc;
    }
  return out;
}

}  // namespace

BitmapPtr applyKernel(const FilterKernel& kernel, const Bitmap& src) {
  const int w = src.width(), h = src.height();
  if (w < 1 || h < 1) return nullptr;
  return fromPremultiplied(runKernel(kernel, toPremultiplied(src), w, h), w, h, Color{1, 1, 1, 1});
}

bool FilterEffects::defineKernel(FilterKernel kernel) {
  // A name can be defined once, by either a kernel or a graph; a second definition is refused and
  // leaves the first untouched.
  if (kernel.name.empty() || kernel.taps.empty() || effects_.contains(kernel.name)) return false;
  std::string key = kernel.name;
  effects_[key].kernel = std::move(kernel);
  return true;
}

bool FilterEffects::defineGraph(FilterGraph graph) {
  if (graph.name.empty() || graph.nodes.empty() || effects_.contains(graph.name)) return false;
  // Nodes are checked in list order against the names seen so far, so an input can only be the
  // source image or an earlier node. This rules out cycles and lets run walk the list once, front
  // to back.
  std::set<std::string, std::less<>> seen;
  for (const auto& node : graph.nodes) {
    if (node.name.empty() || node.name == kPaint || seen.contains(node.name)) return false;
    if (!has(node.effect)) return false;
    if (node.input != kPaint && !seen.contains(node.input)) return false;
    // Added only after its input was checked, so a node cannot feed itself.
    seen.insert(node.name);
  }
  if (!seen.contains(graph.output)) return false;
  std::string key = graph.name;
  effects_[key].graph = std::move(graph);
  return true;
}

bool FilterEffects::has(std::string_view name) const { return effects_.find(name) != effects_.end(); }

const FilterKernel* FilterEffects::kernel(std::string_view name) const {
  auto it = effects_.find(name);
  return it != effects_.end() && it->second.kernel ? &*it->second.kernel : nullptr;
}

const FilterGraph* FilterEffects::graph(std::string_view name) const {
  auto it = effects_.find(name);
  return it != effects_.end() && it->second.graph ? &*it->second.graph : nullptr;
}

std::vector<std::string> FilterEffects::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : effects_) out.push_back(name);
  return out;
}

BitmapPtr FilterEffects::run(std::string_view name, const Bitmap& src, int depth) const {
  // Graphs only refer to effects defined before them, so nesting is bounded; the
  // depth check guards against a registry built some other way.
  if (depth > 32) return nullptr;
  if (const FilterKernel* k = kernel(name)) return applyKernel(*k, src);
  const FilterGraph* g = graph(name);
  if (!g) return nullptr;
  // Holds each node's bitmap by node name until the graph ends, so several later nodes can read
  // the same result.
  std::map<std::string, BitmapPtr, std::less<>> results;
  for (const auto& node : g->nodes) {
    const Bitmap* in = &src;
    if (node.input != kPaint) {
      auto it = results.find(node.input);
      if (it == results.end() || !it->second) return nullptr;
      in = it->second.get();
    }
    BitmapPtr out = run(node.effect, *in, depth + 1);
    // One failed node fails the whole graph; no partial image is returned.
    if (!out) return nullptr;
    results[node.name] = std::move(out);
  }
  auto it = results.find(g->output);
  return it == results.end() ? nullptr : it->second;
}

BitmapPtr FilterEffects::apply(std::string_view name, const Bitmap& src, Color tint) const {
  if (!has(name) || src.width() < 1 || src.height() < 1) return nullptr;
  BitmapPtr out = run(name, src, 0);
  // White at full alpha changes nothing, so the extra conversion and its rounding are skipped.
  if (!out || tint == Color{1, 1, 1, 1}) return out;
  const int w = out->width(), h = out->height();
  return fromPremultiplied(toPremultiplied(*out), w, h, tint);
}

void defineBlurEffects(FilterEffects& effects) {
  // The fractional distances let linear filtering read two texels per tap: at 1.3846, texels 1 and
  // 2 count about 0.615 and 0.385. Five taps thus cover nine texels. The weights sum to 0.227 + 2
  // * 0.316 + 2 * 0.070, about 1.
  constexpr double kNear = 1.3846153846, kFar = 3.2307692308;
  constexpr double kCentre = 0.2270270270, kNearWeight = 0.3162162162, kFarWeight = 0.0702702703;
  auto along = [&](double ax, double ay) {
    return std::vector<KernelTap>{{0, 0, kCentre},
                                  {ax * kNear, ay * kNear, kNearWeight},
                                  {-ax * kNear, -ay * kNear, kNearWeight},
                                  {ax * kFar, ay * kFar, kFarWeight},
                                  {-ax * kFar, -ay * kFar, kFarWeight}};
  };
  effects.defineKernel({"filter", "blurh", along(0, 1)});
  effects.defineKernel({"filter", "blurv", along(1, 0)});
  // Defined after its two kernels, since defineGraph rejects nodes whose effect is unknown.
  // Chaining one pass per axis takes ten taps per pixel where a single pass over both axes would
  // need 25.
  effects.defineGraph({"filter", "blur", {{"blurh", "blurh", "paint1"}, {"blurv", "blurv", "blurh"}}, "blurv"});
}

}  // namespace engine
