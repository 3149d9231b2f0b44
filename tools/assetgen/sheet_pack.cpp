#include "tools/assetgen/sheet_pack.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

namespace assetgen {
namespace {

constexpr int kGap = 2;

struct Rect {
  int x, y, w, h;
  bool contains(const Rect& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
  bool overlaps(const Rect& o) const { return o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
};

enum class Rule { ShortSide, LongSide, Area, BottomLeft };

// Maximal-rectangles packing of the given sizes into a bin; empty when they do not fit.
std::vector<Rect> maxRects(int binW, int binH, const std::vector<std::pair<int, int>>& sizes, const std::vector<int>& order,
                           Rule rule) {
  std::vector<Rect> freeRects{{0, 0, binW, binH}};
  std::vector<Rect> placed(sizes.size());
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
    if (!found) return {};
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
        long aa = static_cast<long>(sizes[a].first) * sizes[a].second, bb = static_cast<long>(sizes[b].first) * sizes[b].second;
        return aa != bb ? aa > bb : a < b;
      },
      [&](int a, int b) {
        int ma = std::max(sizes[a].first, sizes[a].second), mb = std::max(sizes[b].first, sizes[b].second);
        return ma != mb ? ma > mb : a < b;
      },
  };
  for (Rule rule : {Rule::ShortSide, Rule::BottomLeft, Rule::Area, Rule::LongSide})
    for (const auto& less : sorts) {
      std::vector<int> order(n);
      for (int i = 0; i < n; ++i) order[i] = i;
      std::sort(order.begin(), order.end(), less);
      auto placed = maxRects(layout.sheetContentWidth - kGap, layout.sheetContentHeight - kGap, sizes, order, rule);
      if (placed.empty()) continue;
      for (int i = 0; i < n; ++i) out[i] = {placed[i].x + kGap, placed[i].y + kGap};
      return out;
    }
  // Then shuffled orders, reproducibly.
  std::mt19937 gen(static_cast<unsigned>(n));
  for (int attempt = 0; attempt < 40000; ++attempt) {
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), gen);
    Rule rule = static_cast<Rule>(attempt % 4);
    auto placed = maxRects(layout.sheetContentWidth - kGap, layout.sheetContentHeight - kGap, sizes, order, rule);
    if (placed.empty()) continue;
    for (int i = 0; i < n; ++i) out[i] = {placed[i].x + kGap, placed[i].y + kGap};
    return out;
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
