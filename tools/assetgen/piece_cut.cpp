#include "tools/assetgen/piece_cut.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

namespace assetgen {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kCornerMargin = 0.5;    // a curve passes every corner by at least this much
constexpr double kCounterReach = 0.065;  // corners sit this close (x cell, 4 px at least) to a fixed shoulder side
constexpr double kTabShare = 0.12;       // a fixed side further than this (x cell) is a tab
constexpr int kStepsPerCurve = 64;

// The classic tab on an edge from (0, 0) to (1, 0), bulging towards +f: a shoulder
// that dips slightly the other way, a neck, a round head, then the mirror image.
// Six cubic Bezier curves; point 0 and every third point after it lie on the edge.
constexpr std::array<Point, 19> kTab = {{
    {0.00, 0.000},  {0.18, -0.060}, {0.36, -0.050}, {0.41, 0.030},  //
    {0.44, 0.078},  {0.33, 0.100},  {0.34, 0.170},                  //
    {0.35, 0.240},  {0.43, 0.280},  {0.50, 0.280},                  //
    {0.57, 0.280},  {0.65, 0.240},  {0.66, 0.170},                  //
    {0.67, 0.100},  {0.56, 0.078},  {0.59, 0.030},                  //
    {0.64, -0.050}, {0.82, -0.060}, {1.00, 0.000},                  //
}};

class Random {
 public:
  explicit Random(unsigned seed) : gen_(seed) {}
  double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(gen_()) / 4294967296.0); }
  bool coin() { return (gen_() >> 31) != 0; }

 private:
  std::mt19937 gen_;
};

struct EdgeSpec {
  bool vertical = false;
  int lowPiece = 0, highPiece = 0;  // left/top and right/bottom neighbours (1-based)
  int cornerA = 0, cornerB = 0;     // corner indices, A first
  std::optional<int> pinLo, pinHi;  // fixed extreme on the low and the high side
  double nominal = 0;               // the even grid line across the edge
  double cellAcross = 0;            // cell size across the edge
};

struct Lattice {
  int cols, rows;
  int corner(int c, int r) const { return r * (cols + 1) + c; }
  int vEdge(int c, int r) const { return (r - 1) * (cols - 1) + (c - 1); }  // c in 1..cols-1, r in 1..rows
  int hEdge(int c, int r) const { return (cols - 1) * rows + (r - 1) * cols + (c - 1); }  // r in 1..rows-1
  int innerEdgeCount() const { return (cols - 1) * rows + cols * (rows - 1); }
  int piece(int c, int r) const { return (r - 1) * cols + c; }
};

std::string pieceText(int piece) { return "piece " + std::to_string(piece); }

// The flattened tab in edge units, shifted and widened a little for variety.
std::vector<Point> flattenTab(double shift, double widen) {
  std::array<Point, 19> p = kTab;
  for (int i = 2; i <= 16; ++i) p[i].x = 0.5 + shift + (p[i].x - 0.5) * widen;
  std::vector<Point> out;
  out.reserve(6 * kStepsPerCurve + 1);
  for (int seg = 0; seg < 6; ++seg) {
    const Point& a = p[seg * 3];
    const Point& b = p[seg * 3 + 1];
    const Point& c = p[seg * 3 + 2];
    const Point& d = p[seg * 3 + 3];
    for (int k = 0; k < kStepsPerCurve; ++k) {
      double t = static_cast<double>(k) / kStepsPerCurve, u = 1 - t;
      double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      out.push_back({w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
    }
  }
  out.push_back(p[18]);
  return out;
}

// Width (in tab units) of the bend where a shoulder turns into the neck.
constexpr double kBend = 0.025;

// Places a flattened tab between two corners. `along` runs from a to b; `across`
// is the baseline between the corners plus the tab profile: the shoulders scaled by
// `dip` pixels per unit, the neck and head by `head` pixels per unit. The two scales
// blend over a short bend so the outline stays smooth where the curve crosses the
// baseline, however deep the head and however shallow the shoulders.
struct Placement {
  const std::vector<Point>* tab;
  double alongA, alongB, acrossA, acrossB;
  int sign;  // +1: the head points to higher coordinates

  double across(const Point& p, double head, double dip) const {
    double base = acrossA + p.x * (acrossB - acrossA);
    double g = p.y < 0 ? dip * p.y : head * p.y - (head - dip) * kBend * (1 - std::exp(-p.y / kBend));
    return base + sign * g;
  }
  // Furthest reach on the head side (sign * across, maximised) and on the shoulder side.
  double headReach(double head, double dip) const {
    double best = -kInf;
    for (const auto& p : *tab)
      if (p.y >= 0) best = std::max(best, sign * across(p, head, dip));
    return best;
  }
  double dipReach(double dip) const {
    double best = kInf;
    for (const auto& p : *tab)
      if (p.y <= 0) best = std::min(best, sign * across(p, 0, dip));
    return best;
  }
};

// Smallest x in [lo, hi] with f(x) >= target, f rising.
template <class F>
double solveRising(F f, double lo, double hi, double target) {
  for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
    double mid = 0.5 * (lo + hi);
    if (f(mid) >= target) hi = mid;
    else lo = mid;
  }
  return hi;
}

std::vector<Point> placeEdge(const EdgeSpec& e, const std::vector<Point>& corners, int lo, int hi, int sign,
                             const std::vector<Point>& tab) {
  const Point& a = corners[e.cornerA];
  const Point& b = corners[e.cornerB];
  Placement pl{&tab, e.vertical ? a.y : a.x, e.vertical ? b.y : b.x, e.vertical ? a.x : a.y, e.vertical ? b.x : b.y,
               sign};
  double length = std::abs(pl.alongB - pl.alongA);
  // The head reaches the tab side's extreme, the shoulders the other side's.
  double headTarget = sign > 0 ? hi : -lo;
  double dipTarget = sign > 0 ? lo : -hi;
  double dip = solveRising([&](double d) { return -pl.dipReach(d); }, 0, 20 * length, -dipTarget);
  double head = solveRising([&](double h) { return pl.headReach(h, dip); }, 0, 20 * length, headTarget);
  std::vector<Point> out;
  out.reserve(tab.size());
  for (const auto& p : tab) {
    double along = pl.alongA + p.x * (pl.alongB - pl.alongA);
    double across = pl.across(p, head, dip);
    out.push_back(e.vertical ? Point{across, along} : Point{along, across});
  }
  out.front() = a;
  out.back() = b;
  return out;
}

// Segment crossing test for the self-check of the cut.
bool segmentsCross(Point p1, Point p2, Point q1, Point q2) {
  auto orient = [](Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  double d1 = orient(q1, q2, p1), d2 = orient(q1, q2, p2), d3 = orient(p1, p2, q1), d4 = orient(p1, p2, q2);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

void checkNoCrossings(const Cut& cut) {
  struct Seg {
    int edge, index;
    Point a, b;
  };
  std::vector<Seg> segs;
  for (int e = 0; e < static_cast<int>(cut.edges.size()); ++e) {
    const auto& pts = cut.edges[e].points;
    for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) segs.push_back({e, i, pts[i], pts[i + 1]});
  }
  constexpr double cell = 8;
  std::unordered_map<std::int64_t, std::vector<int>> grid;
  auto key = [](int gx, int gy) { return (static_cast<std::int64_t>(gx) << 32) ^ static_cast<std::uint32_t>(gy); };
  for (int s = 0; s < static_cast<int>(segs.size()); ++s) {
    const auto& g = segs[s];
    int x0 = static_cast<int>(std::floor(std::min(g.a.x, g.b.x) / cell)),
        x1 = static_cast<int>(std::floor(std::max(g.a.x, g.b.x) / cell));
    int y0 = static_cast<int>(std::floor(std::min(g.a.y, g.b.y) / cell)),
        y1 = static_cast<int>(std::floor(std::max(g.a.y, g.b.y) / cell));
    for (int gy = y0; gy <= y1; ++gy)
      for (int gx = x0; gx <= x1; ++gx) grid[key(gx, gy)].push_back(s);
  }
  auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
  for (const auto& [k, list] : grid) {
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        const Seg& s = segs[list[i]];
        const Seg& t = segs[list[j]];
        if (same(s.a, t.a) || same(s.a, t.b) || same(s.b, t.a) || same(s.b, t.b)) continue;
        if (segmentsCross(s.a, s.b, t.a, t.b))
          throw CutError("cut lines cross near (" + std::to_string(s.a.x) + ", " + std::to_string(s.a.y) + ")");
      }
  }
}

}  // namespace

Cut makeCut(const PieceLayout& layout) {
  const int cols = layout.cols, rows = layout.rows;
  if (cols < 1 || rows < 1 || cols * rows != layout.count) throw CutError("grid does not match the piece count");
  Lattice lat{cols, rows};
  Cut cut;
  cut.layout = &layout;
  cut.cellWidth = static_cast<double>(kPictureWidth) / cols;
  cut.cellHeight = static_cast<double>(kPictureHeight) / rows;
  Random rng(layout.seed);

  // Inner edges and their fixed sides.
  std::vector<EdgeSpec> specs(lat.innerEdgeCount());
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c < cols; ++c) {
      EdgeSpec& e = specs[lat.vEdge(c, r)];
      e.vertical = true;
      e.lowPiece = lat.piece(c, r);
      e.highPiece = lat.piece(c + 1, r);
      e.cornerA = lat.corner(c, r - 1);
      e.cornerB = lat.corner(c, r);
      e.nominal = c * cut.cellWidth;
      e.cellAcross = cut.cellWidth;
    }
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      EdgeSpec& e = specs[lat.hEdge(c, r)];
      e.vertical = false;
      e.lowPiece = lat.piece(c, r);
      e.highPiece = lat.piece(c, r + 1);
      e.cornerA = lat.corner(c - 1, r);
      e.cornerB = lat.corner(c, r);
      e.nominal = r * cut.cellHeight;
      e.cellAcross = cut.cellHeight;
    }
  for (const auto& pin : layout.pins) {
    if (pin.piece < 1 || pin.piece > layout.count) throw CutError("fixed side of a missing " + pieceText(pin.piece));
    int c = (pin.piece - 1) % cols + 1, r = (pin.piece - 1) / cols + 1;
    auto border = [&](bool onBorder, int expected, auto edge) {
      if (onBorder) {
        if (pin.value != expected) throw CutError(pieceText(pin.piece) + " must touch the border");
        return;
      }
      edge();
    };
    auto set = [&](std::optional<int>& slot) {
      if (slot && *slot != pin.value) throw CutError(pieceText(pin.piece) + " has two values for one side");
      slot = pin.value;
    };
    switch (pin.side) {
      case Side::Left: border(c == 1, 0, [&] { set(specs[lat.vEdge(c - 1, r)].pinLo); }); break;
      case Side::Right: border(c == cols, kPictureWidth, [&] { set(specs[lat.vEdge(c, r)].pinHi); }); break;
      case Side::Top: border(r == 1, 0, [&] { set(specs[lat.hEdge(c, r - 1)].pinLo); }); break;
      case Side::Bottom: border(r == rows, kPictureHeight, [&] { set(specs[lat.hEdge(c, r)].pinHi); }); break;
    }
  }

  // Corners: the even grid, jittered, then moved into what the fixed sides allow.
  auto isTabPin = [](const EdgeSpec& e, int value) { return std::abs(value - e.nominal) >= kTabShare * e.cellAcross; };
  auto reach = [](const EdgeSpec& e) { return std::max(4.0, kCounterReach * e.cellAcross); };
  std::vector<Point> corners((cols + 1) * (rows + 1));
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      Point& p = corners[lat.corner(c, r)];
      double jx = rng.uniform(-1, 1) * layout.cornerJitter * cut.cellWidth;
      double jy = rng.uniform(-1, 1) * layout.cornerJitter * cut.cellHeight;
      auto place = [&](double nominal, double jitter, std::vector<const EdgeSpec*> edges) {
        double lo = -kInf, hi = kInf;
        for (const EdgeSpec* e : edges) {
          if (e->pinLo) {
            lo = std::max(lo, *e->pinLo + kCornerMargin);
            if (!isTabPin(*e, *e->pinLo)) hi = std::min(hi, *e->pinLo + reach(*e));
          }
          if (e->pinHi) {
            hi = std::min(hi, *e->pinHi - kCornerMargin);
            if (!isTabPin(*e, *e->pinHi)) lo = std::max(lo, *e->pinHi - reach(*e));
          }
        }
        if (lo > hi)
          throw CutError("no room for the corner at column line " + std::to_string(c) + ", row line " +
                         std::to_string(r));
        return std::clamp(nominal + jitter, lo, hi);
      };
      if (c == 0) p.x = 0;
      else if (c == cols) p.x = kPictureWidth;
      else {
        std::vector<const EdgeSpec*> es;
        if (r >= 1) es.push_back(&specs[lat.vEdge(c, r)]);
        if (r < rows) es.push_back(&specs[lat.vEdge(c, r + 1)]);
        p.x = place(c * cut.cellWidth, jx, es);
      }
      if (r == 0) p.y = 0;
      else if (r == rows) p.y = kPictureHeight;
      else {
        std::vector<const EdgeSpec*> es;
        if (c >= 1) es.push_back(&specs[lat.hEdge(c, r)]);
        if (c < cols) es.push_back(&specs[lat.hEdge(c + 1, r)]);
        p.y = place(r * cut.cellHeight, jy, es);
      }
    }

  // Each inner edge: which side takes the head, and how far each side reaches.
  cut.edges.resize(specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const EdgeSpec& e = specs[i];
    auto acrossOf = [&](int corner) { return e.vertical ? corners[corner].x : corners[corner].y; };
    double cmin = std::min(acrossOf(e.cornerA), acrossOf(e.cornerB));
    double cmax = std::max(acrossOf(e.cornerA), acrossOf(e.cornerB));
    double mid = 0.5 * (cmin + cmax);
    double depth = rng.uniform(layout.tabDepthMin, layout.tabDepthMax) * e.cellAcross;
    double dip = rng.uniform(1.0, 3.5);
    bool coin = rng.coin();
    double shift = rng.uniform(-0.05, 0.05), widen = rng.uniform(0.94, 1.06);
    int sign;
    if (e.pinLo && e.pinHi) sign = (cmin - *e.pinLo) > (*e.pinHi - cmax) ? -1 : 1;
    else if (e.pinLo) sign = isTabPin(e, *e.pinLo) ? -1 : 1;
    else if (e.pinHi) sign = isTabPin(e, *e.pinHi) ? 1 : -1;
    else sign = coin ? 1 : -1;
    int lo = e.pinLo
                 ? *e.pinLo
                 : (sign < 0 ? static_cast<int>(std::lround(mid - depth)) : static_cast<int>(std::floor(cmin - dip)));
    int hi = e.pinHi
                 ? *e.pinHi
                 : (sign > 0 ? static_cast<int>(std::lround(mid + depth)) : static_cast<int>(std::ceil(cmax + dip)));
    if (lo > cmin - kCornerMargin + 1e-9 || hi < cmax + kCornerMargin - 1e-9)
      throw CutError("the cut between " + pieceText(e.lowPiece) + " and " + pieceText(e.highPiece) +
                     " cannot reach its fixed sides");
    // Heads keep their round look: a shallow tab gets a narrower head, a deep one a wider.
    double length = e.vertical ? std::abs(corners[e.cornerB].y - corners[e.cornerA].y)
                               : std::abs(corners[e.cornerB].x - corners[e.cornerA].x);
    double reachPx = sign > 0 ? hi - mid : mid - lo;
    widen *= std::clamp(reachPx / (0.28 * length), 0.8, 1.12);
    std::vector<Point> tab = flattenTab(shift, widen);
    cut.edges[i].inner = true;
    cut.edges[i].points = placeEdge(e, corners, lo, hi, sign, tab);
  }

  // Border edges, straight; then each piece's polygon, clockwise from its top-left corner.
  auto straight = [&](int a, int b) {
    cut.edges.push_back({false, {corners[a], corners[b]}});
    return static_cast<int>(cut.edges.size()) - 1;
  };
  cut.polygons.resize(layout.count);
  cut.boxes.resize(layout.count);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      struct Run {
        int edge;
        bool reversed;
      };
      Run runs[4] = {
          {r == 1 ? straight(lat.corner(c - 1, 0), lat.corner(c, 0)) : lat.hEdge(c, r - 1), false},
          {c == cols ? straight(lat.corner(cols, r - 1), lat.corner(cols, r)) : lat.vEdge(c, r), false},
          {r == rows ? straight(lat.corner(c - 1, rows), lat.corner(c, rows)) : lat.hEdge(c, r), true},
          {c == 1 ? straight(lat.corner(0, r - 1), lat.corner(0, r)) : lat.vEdge(c - 1, r), true},
      };
      auto& poly = cut.polygons[lat.piece(c, r) - 1];
      for (const Run& run : runs) {
        const auto& pts = cut.edges[run.edge].points;
        std::vector<Point> chain(pts);
        if (run.reversed) std::reverse(chain.begin(), chain.end());
        poly.insert(poly.end(), chain.begin(), chain.end() - 1);
      }
      double minX = kInf, minY = kInf, maxX = -kInf, maxY = -kInf;
      for (const auto& p : poly) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
      cut.boxes[lat.piece(c, r) - 1] = {
          static_cast<int>(std::floor(minX + 1e-6)), static_cast<int>(std::floor(minY + 1e-6)),
          static_cast<int>(std::ceil(maxX - 1e-6)), static_cast<int>(std::ceil(maxY - 1e-6))};
    }

  // Self-checks: fixed sides exact, borders, ranges, no crossing cut lines.
  for (const auto& pin : layout.pins) {
    const PieceBox& b = cut.boxes[pin.piece - 1];
    int got = pin.side == Side::Left    ? b.left
              : pin.side == Side::Top   ? b.top
              : pin.side == Side::Right ? b.right
                                        : b.bottom;
    if (got != pin.value)
      throw CutError(pieceText(pin.piece) + ": side came out at " + std::to_string(got) + ", wanted " +
                     std::to_string(pin.value));
  }
  for (int i = 1; i <= layout.count; ++i) {
    const PieceBox& b = cut.boxes[i - 1];
    int c = (i - 1) % cols + 1, r = (i - 1) / cols + 1;
    if ((b.left == 0) != (c == 1) || (b.right == kPictureWidth) != (c == cols) || (b.top == 0) != (r == 1) ||
        (b.bottom == kPictureHeight) != (r == rows) || b.left < 0 || b.top < 0 || b.right > kPictureWidth ||
        b.bottom > kPictureHeight)
      throw CutError(pieceText(i) + " touches the border where it must not, or leaves it");
    if (i <= layout.rangeCheckedFrames && (b.width() < layout.width.min || b.width() > layout.width.max ||
                                           b.height() < layout.height.min || b.height() > layout.height.max))
      throw CutError(pieceText(i) + " is " + std::to_string(b.width()) + " x " + std::to_string(b.height()) +
                     ", outside the size ranges");
  }
  checkNoCrossings(cut);
  return cut;
}

}  // namespace assetgen
