#include "tools/assetgen/sheet_pack.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

namespace assetgen {
namespace {

constexpr int kGap = 2;
// The search of a tight texture: climbers running side by side, the steps each
// takes per round, the steps of one climb before it starts again, and the rounds
// before giving up (about 20 s of searching).
constexpr int kClimbers = 8;
constexpr int kRoundSteps = 64;
constexpr int kClimbSteps = 400;
constexpr int kRounds = 10000;

struct Rect {
  int x, y, w, h;
  bool contains(const Rect& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
  bool overlaps(const Rect& o) const { return o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
};

enum class Rule { ShortSide, LongSide, Area, BottomLeft };

// Maximal-rectangles packing of the given sizes into a bin, in the given order.
// Empty when they do not fit. With *missing given, a size that finds no room is
// passed over and its area added to *missing, so a near miss can be scored.
std::vector<Rect> maxRects(int binW, int binH, const std::vector<std::pair<int, int>>& sizes,
                           const std::vector<int>& order, Rule rule, long* missing = nullptr) {
  std::vector<Rect> freeRects{{0, 0, binW, binH}};
  std::vector<Rect> placed(sizes.size());
  if (missing) *missing = 0;
  for (int idx : order) {
    auto [w, h] = sizes[idx];
    long bestA = std::numeric_limits<long>::max(), bestB = std::numeric_limits<long>::max();
    Rect best{0, 0, 0, 0};
    bool found = false;
    for (const Rect& f : freeRects) {
      if (f.w < w || f.h < h) continue;
      long lx = f.w - w, ly = f.h - h;
      long a, b;
      switch (rule) {
        case Rule::ShortSide: a = std::min(lx, ly), b = std::max(lx, ly); break;
        case Rule::LongSide: a = std::max(lx, ly), b = std::min(lx, ly); break;
        case Rule::Area: a = static_cast<long>(f.w) * f.h - static_cast<long>(w) * h, b = std::min(lx, ly); break;
        default: a = f.y + h, b = f.x; break;
      }
      if (a < bestA || (a == bestA && b < bestB)) bestA = a, bestB = b, best = {f.x, f.y, w, h}, found = true;
    }
    if (!found) {
      if (!missing) return {};
      *missing += static_cast<long>(w) * h;
      continue;
    }
    placed[idx] = best;
    std::vector<Rect> next;
    for (const Rect& f : freeRects) {
      if (!f.overlaps(best)) {
        next.push_back(f);
        continue;
      }
      if (best.x > f.x) next.push_back({f.x, f.y, best.x - f.x, f.h});
      if (best.x + best.w < f.x + f.w) next.push_back({best.x + best.w, f.y, f.x + f.w - best.x - best.w, f.h});
      if (best.y > f.y) next.push_back({f.x, f.y, f.w, best.y - f.y});
      if (best.y + best.h < f.y + f.h) next.push_back({f.x, best.y + best.h, f.w, f.y + f.h - best.y - best.h});
    }
    freeRects.clear();
    for (std::size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (std::size_t j = 0; j < next.size() && !inside; ++j)
        if (i != j && next[j].contains(next[i]) && (!next[i].contains(next[j]) || j < i)) inside = true;
      if (!inside) freeRects.push_back(next[i]);
    }
  }
  if (missing && *missing > 0) return {};
  return placed;
}

}  // namespace

std::vector<int> storedOrder(const PieceLayout& layout) {
  std::vector<int> order(layout.count);
  for (int i = 0; i < layout.count; ++i) order[i] = i + 1;
  if (layout.order == FrameOrder::Text)
    std::sort(order.begin(), order.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
  return order;
}

std::vector<TexturePlace> packFrames(const Cut& cut) {
  const PieceLayout& layout = *cut.layout;
  const int n = layout.count;
  std::vector<TexturePlace> out(n);
  if (!layout.packed.empty()) {
    if (static_cast<int>(layout.packed.size()) != n) throw CutError("fixed texture places do not cover every piece");
    for (const auto& p : layout.packed) out[p.piece - 1] = {p.x, p.y};
    return out;
  }
  // Frames sit 2 pixels from the texture's edges and from each other.
  std::vector<std::pair<int, int>> sizes(n);
  for (int i = 0; i < n; ++i) sizes[i] = {cut.boxes[i].width() + kGap, cut.boxes[i].height() + kGap};
  std::vector<std::function<bool(int, int)>> sorts = {
      [&](int a, int b) { return sizes[a].second != sizes[b].second ? sizes[a].second > sizes[b].second : a < b; },
      [&](int a, int b) { return sizes[a].first != sizes[b].first ? sizes[a].first > sizes[b].first : a < b; },
      [&](int a, int b) {
        long aa = static_cast<long>(sizes[a].first) * sizes[a].second,
             bb = static_cast<long>(sizes[b].first) * sizes[b].second;
        return aa != bb ? aa > bb : a < b;
      },
      [&](int a, int b) {
        int ma = std::max(sizes[a].first, sizes[a].second), mb = std::max(sizes[b].first, sizes[b].second);
        return ma != mb ? ma > mb : a < b;
      },
  };
  const int binW = layout.sheetContentWidth - kGap, binH = layout.sheetContentHeight - kGap;
  auto sorted = [&](const std::function<bool(int, int)>& less) {
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), less);
    return order;
  };
  auto take = [&](const std::vector<Rect>& placed) {
    for (int i = 0; i < n; ++i) out[i] = {placed[i].x + kGap, placed[i].y + kGap};
    return out;
  };
  // Frames that cannot fit however they are packed need no search.
  long area = 0;
  for (const auto& [w, h] : sizes) {
    if (w > binW || h > binH) throw CutError("the frames of " + std::to_string(n) + " do not fit the packed texture");
    area += static_cast<long>(w) * h;
  }
  if (area > static_cast<long>(binW) * binH)
    throw CutError("the frames of " + std::to_string(n) + " do not fit the packed texture");
  const Rule rules[] = {Rule::ShortSide, Rule::BottomLeft, Rule::Area, Rule::LongSide};
  for (Rule rule : rules)
    for (const auto& less : sorts) {
      auto placed = maxRects(binW, binH, sizes, sorted(less), rule);
      if (!placed.empty()) return take(placed);
    }
  // A tight texture: hill climbers start from the sorted orders and swap two
  // frames at a time, keeping a swap that leaves no more area unplaced; a climb
  // that stalls starts again from the next sorted order. Several climbers with
  // their own seeds run side by side in rounds; after each round the lowest-
  // numbered climber that found a fit wins, so the result depends only on the
  // cut, never on the timing of the threads.
  struct Climber {
    std::mt19937 gen;
    std::vector<int> order;
    long missing = 0;
    int start = 0, steps = 0;
    std::vector<Rect> fit;
  };
  const int starts = 4 * static_cast<int>(sorts.size());
  auto restart = [&](Climber& c) {
    c.order = sorted(sorts[c.start % sorts.size()]);
    c.steps = 0;
    maxRects(binW, binH, sizes, c.order, rules[c.start / sorts.size() % 4], &c.missing);
  };
  auto climb = [&](Climber& c, int steps) {
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int k = 0; k < steps; ++k) {
      if (c.steps++ == kClimbSteps) {
        c.start = (c.start + 1) % starts;
        restart(c);
      }
      const int a = pick(c.gen), b = pick(c.gen);
      if (a == b) continue;
      std::swap(c.order[a], c.order[b]);
      long trial = 0;
      c.fit = maxRects(binW, binH, sizes, c.order, rules[c.start / sorts.size() % 4], &trial);
      if (!c.fit.empty()) return;
      if (trial <= c.missing) c.missing = trial;
      else std::swap(c.order[a], c.order[b]);
    }
  };
  std::vector<Climber> climbers(kClimbers);
  for (int i = 0; i < kClimbers; ++i) {
    climbers[i].gen.seed(static_cast<unsigned>(n) * 99991u + static_cast<unsigned>(i));
    climbers[i].start = i % starts;
    restart(climbers[i]);
  }
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> threads;
    for (int i = 1; i < kClimbers; ++i) threads.emplace_back([&, i] { climb(climbers[i], kRoundSteps); });
    climb(climbers[0], kRoundSteps);
    for (auto& t : threads) t.join();
    for (const Climber& c : climbers)
      if (!c.fit.empty()) return take(c.fit);
  }
  throw CutError("the frames of " + std::to_string(n) + " do not fit the packed texture");
}

std::string sheetJson(const Cut& cut, const std::vector<TexturePlace>& places) {
  const PieceLayout& layout = *cut.layout;
  auto order = storedOrder(layout);
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    int piece = order[pos];
    const PieceBox& b = cut.boxes[piece - 1];
    nlohmann::ordered_json f;
    f["x"] = places[piece - 1].x;
    f["y"] = places[piece - 1].y;
    f["width"] = b.width();
    f["height"] = b.height();
    f["sourceX"] = b.left;
    f["sourceY"] = b.top;
    f["sourceWidth"] = kPictureWidth;
    f["sourceHeight"] = kPictureHeight;
    frames.push_back(f);
  }
  for (int i = 1; i <= layout.count; ++i) {
    auto it = std::find(order.begin(), order.end(), i);
    index[std::to_string(i)] = static_cast<int>(it - order.begin()) + 1;
  }
  // One frame per line keeps the table readable and diffable.
  std::string text = "{\n  \"sheet\": {\n    \"frames\": [\n";
  for (std::size_t k = 0; k < frames.size(); ++k)
    text += "      " + frames[k].dump() + (k + 1 < frames.size() ? ",\n" : "\n");
  text += "    ],\n    \"sheetContentWidth\": " + std::to_string(layout.sheetContentWidth) +
          ",\n    \"sheetContentHeight\": " + std::to_string(layout.sheetContentHeight) + "\n  },\n";
  text += "  \"frameIndex\": " + index.dump() + "\n}\n";
  return text;
}

}  // namespace assetgen
