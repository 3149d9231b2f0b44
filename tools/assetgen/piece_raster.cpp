/*
 * Rasterises a cut in three passes that share the piece boxes as their local pixel frames.
 * Exact-width coverage is computed per piece first, then turned into 8-bit masks by sharing out
 * 255 at every picture pixel. The outline pass needs those finished masks, because it draws where
 * a mask is above zero. The cut lines are independent of the masks and come from the inner edges
 * alone. Both kinds of stroke use the same two steps, a distance field and then a smooth falloff.
 */
#include "tools/assetgen/piece_raster.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {
namespace {

constexpr int kSubRows = 16;  // sample lines per pixel row; coverage across is exact

// Exact share of every pixel of the box that lies inside the polygon, sampled on
// kSubRows lines per pixel row. The crossing of a line with a segment is computed
// from the segment's endpoints in one fixed order, so two pieces sharing a cut get
// bit-identical crossings and their spans meet without gap or overlap.
std::vector<double> coverage(const std::vector<Point>& poly, const PieceBox& box) {
  const int w = box.width(), h = box.height();
  std::vector<double> cov(static_cast<std::size_t>(w) * h, 0.0);
  const int n = static_cast<int>(poly.size());
  // Segment indices are bucketed by pixel row, so a sample line tests the few segments near it
  // rather than the whole polygon.
  std::vector<std::vector<int>> rows(h);
  for (int i = 0; i < n; ++i) {
    const Point& a = poly[i];
    const Point& b = poly[(i + 1) % n];
    // A horizontal segment adds no crossing, and the crossing formula below would divide by zero
    // for it.
    if (a.y == b.y) continue;
    int r0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))) - box.top);
    int r1 = std::min(h - 1, static_cast<int>(std::floor(std::max(a.y, b.y))) - box.top);
    for (int r = r0; r <= r1; ++r) rows[r].push_back(i);
  }
  std::vector<double> xs;
  for (int r = 0; r < h; ++r) {
    double* line = cov.data() + static_cast<std::size_t>(r) * w;
    for (int k = 0; k < kSubRows; ++k) {
      double y = box.top + r + (k + 0.5) / kSubRows;
      xs.clear();
      for (int i : rows[r]) {
        Point a = poly[i], b = poly[(i + 1) % n];
        if (a.y > b.y) std::swap(a, b);
        // The upper end counts and the lower end does not, so an outline running down through a
        // vertex on the sample line crosses once. A peak there counts twice or not at all, which
        // keeps the number of crossings even.
        if (!(a.y <= y && y < b.y)) continue;
        xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings are taken in pairs, entering and leaving the polygon, so a line that
      // crosses a tab and the body yields several spans.
      for (std::size_t s = 0; s + 1 < xs.size(); s += 2) {
        double x0 = std::clamp(xs[s] - box.left, 0.0, static_cast<double>(w));
        double x1 = std::clamp(xs[s + 1] - box.left, 0.0, static_cast<double>(w));
        if (x1 <= x0) continue;
        int p0 = static_cast<int>(std::floor(x0));
        int p1 = std::min(w - 1, static_cast<int>(std::floor(x1)));
        // A span from 2.25 to 4.5 gives pixels 2, 3 and 4 lengths of 0.75, 1 and 0.5, each divided
        // by 16 for this one sample line.
        for (int p = p0; p <= p1; ++p) {
          double len = std::min(x1, p + 1.0) - std::max(x0, static_cast<double>(p));
          if (len > 0) line[p] += len / kSubRows;
        }
      }
    }
  }
  return cov;
}

double segmentDistance(double px, double py, const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // The projection is clamped to the segment's ends; a zero-length segment falls back to the
  // distance to point a.
  double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Smallest distance from each pixel centre of the area to a polyline, up to reach.
void stampDistance(std::vector<double>& dist, int left, int top, int w, int h, const std::vector<Point>& pts,
                   bool closed, double reach) {
  const int n = static_cast<int>(pts.size());
  const int segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    const Point& a = pts[i];
    const Point& b = pts[(i + 1) % n];
    // The segment's bounds grow by reach, and pixels outside keep their earlier value. Reach must
    // therefore be at least the distance where the stroke fades out: 3.5 against 2.9 for outlines,
    // 3.0 against 1.9 for cut lines.
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)) - left);
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)) - left);
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)) - top);
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)) - top);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        double d = segmentDistance(left + x + 0.5, top + y + 0.5, a, b);
        double& slot = dist[static_cast<std::size_t>(y) * w + x];
        slot = std::min(slot, d);
      }
  }
}

// 1 up to `full`, 0 from `none`, a smooth step between.
double stroke(double d, double full, double none) {
  if (d <= full) return 1;
  if (d >= none) return 0;
  // The early returns keep t between 0 and 1 and full below none. With 1.4 and 2.9, a distance of
  // 2.15 gives t = 0.5 and a result of 0.5.
  double t = (none - d) / (none - full);
  return t * t * (3 - 2 * t);
}

constexpr double kOutlineOpacity = 0.62;
constexpr double kCutLineOpacity = 0.9;

}  // namespace

CutImages renderCut(const Cut& cut) {
  const PieceLayout& layout = *cut.layout;
  const int n = layout.count;
  std::vector<std::vector<double>> cov(n);
  for (int i = 0; i < n; ++i) cov[i] = coverage(cut.polygons[i], cut.boxes[i]);

  CutImages out;
  out.masks.resize(n);
  for (int i = 0; i < n; ++i) {
    const PieceBox& b = cut.boxes[i];
    out.masks[i] = {b.width(), b.height(),
                    std::vector<std::uint8_t>(static_cast<std::size_t>(b.width()) * b.height(), 0)};
  }

  // Share 255 among the pieces at each pixel by largest remainders, so the sum is exact.
  struct Share {
    int piece;
    double value;
  };
  std::vector<Share> shares;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      shares.clear();
      // Candidates come from the 5 by 5 cells around the pixel, clipped to the grid. This relies
      // on boxes being stored row by row; a piece reaching further than two cells would be missed
      // here and show up as a wrong total below.
      int c0 = static_cast<int>(x / cut.cellWidth), r0 = static_cast<int>(y / cut.cellHeight);
      for (int r = std::max(0, r0 - 2); r <= std::min(layout.rows - 1, r0 + 2); ++r)
        for (int c = std::max(0, c0 - 2); c <= std::min(layout.cols - 1, c0 + 2); ++c) {
          int i = r * layout.cols + c;
          const PieceBox& b = cut.boxes[i];
          if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) continue;
          double v = cov[i][static_cast<std::size_t>(y - b.top) * b.width() + (x - b.left)];
          if (v > 0) shares.push_back({i, std::clamp(v, 0.0, 1.0)});
        }
      double total = 0;
      for (const auto& s : shares) total += s.value;
      // The tolerance absorbs rounding in the sums. Passing this test also means total is close to
      // 1, so the division below is sound.
      if (std::abs(total - 1) > 1e-6)
        throw CutError("the pieces of " + std::to_string(n) + " do not tile pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + "): coverage " + std::to_string(total));
      int given = 0;
      std::vector<std::pair<double, int>> rest;
      for (std::size_t k = 0; k < shares.size(); ++k) {
        // Two pieces at 0.5 each get 127.5, floored to 127; the sum is 254, and the spare unit
        // goes to the lower piece index, giving 128 and 127.
        double v = shares[k].value * 255 / total;
        int whole = static_cast<int>(std::floor(v));
        given += whole;
        // From here value holds a whole mask level instead of a fraction; the final loop writes it
        // out.
        shares[k].value = whole;
        rest.push_back({v - whole, static_cast<int>(k)});
      }
      std::sort(rest.begin(), rest.end(), [&](const auto& a, const auto& b) {
        // Breaking ties by piece index makes the result independent of how the sort treats equal
        // remainders.
        return a.first != b.first ? a.first > b.first : shares[a.second].piece < shares[b.second].piece;
      });
      for (std::size_t k = 0; given < 255 && k < rest.size(); ++k, ++given) shares[rest[k].second].value += 1;
      for (const auto& s : shares) {
        const PieceBox& b = cut.boxes[s.piece];
        out.masks[s.piece].pixels[static_cast<std::size_t>(y - b.top) * b.width() + (x - b.left)] =
            static_cast<std::uint8_t>(s.value);
      }
    }

  // A soft stroke just inside each piece, along its whole outline.
  out.outlines.resize(n);
  for (int i = 0; i < n; ++i) {
    const PieceBox& b = cut.boxes[i];
    const int w = b.width(), h = b.height();
    std::vector<double> dist(static_cast<std::size_t>(w) * h, 1e9);
    // The closed outline includes sides on the picture border, so border pieces are stroked there
    // too. The mask test below keeps the stroke out of pixels the piece does not cover; its peak
    // is 255 * 0.62, rounded to 158.
    stampDistance(dist, b.left, b.top, w, h, cut.polygons[i], true, 3.5);
    Gray g{w, h, std::vector<std::uint8_t>(dist.size(), 0)};
    for (std::size_t p = 0; p < dist.size(); ++p)
      if (out.masks[i].pixels[p] > 0)
        g.pixels[p] = static_cast<std::uint8_t>(std::lround(255 * kOutlineOpacity * stroke(dist[p], 1.4, 2.9)));
    out.outlines[i] = std::move(g);
  }

  // Every inner cut over the whole picture.
  std::vector<double> dist(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, 1e9);
  // Open polylines get no segment from last point back to first, which would draw a false line
  // across the picture.
  for (const auto& e : cut.edges)
    if (e.inner) stampDistance(dist, 0, 0, kPictureWidth, kPictureHeight, e.points, false, 3.0);
  out.cutLines = {kPictureWidth, kPictureHeight, std::vector<std::uint8_t>(dist.size(), 0)};
  for (std::size_t p = 0; p < dist.size(); ++p)
    out.cutLines.pixels[p] = static_cast<std::uint8_t>(std::lround(255 * kCutLineOpacity * stroke(dist[p], 0.7, 1.9)));
  return out;
}

}  // namespace assetgen
