/*
 * Turns shapes and polylines into coloured triangles in local coordinates, then transforms them
 * and hands them to the renderer. For a Shape, drawing derives the edge softness from the current
 * scale, hashes it with the geometry, and rebuilds the triangles only when that key changes;
 * rebuilding asks the subclass for outlines at several distances and joins them into bands.
 * Whatever an outline depends on must therefore enter geometryKey, or old triangles stay in use. A
 * Line keeps no such key and builds its triangles at each draw.
 */
#include "engine/display/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

void hashColor(std::uint64_t& h, const Color& c) {
  for (float v : {c.r, c.g, c.b, c.a}) DisplayObject::hashMix(h, static_cast<double>(v));
}
// The bottom colour counts even without a gradient, because rebuild looks at its alpha when
// deciding whether to fill or stroke.
void hashPaint(std::uint64_t& h, const Paint& p) {
  hashColor(h, p.top);
  hashColor(h, p.bottom);
  DisplayObject::hashMix(h, static_cast<std::uint64_t>(p.gradient));
}

// One segment for each 1.5 units of radius, rounded up: 10 gives 7, while 30 would give 20 and is
// held at 16.
int cornerSegments(double r) { return std::clamp(static_cast<int>(std::ceil(r / 1.5)), 2, 16); }
}  // namespace

Color Paint::at(double t) const {
  if (!gradient) return top;
  // Softened edges reach a little outside the box, so t can fall outside 0 to 1.
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
}

void drawLocalTriangles(Renderer& r, const Affine& t, double alpha, const std::vector<Vertex>& verts,
                        const std::vector<int>& indices) {
  if (verts.empty() || indices.empty()) return;
  // Keeps its capacity between calls, one buffer per thread; the next call on the same thread
  // overwrites it.
  static thread_local std::vector<Vertex> scratch;
  scratch.resize(verts.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const Vertex& v = verts[i];
    Vertex& o = scratch[i];
    o.x = static_cast<float>(t.a * v.x + t.c * v.y + t.tx);
    o.y = static_cast<float>(t.b * v.x + t.d * v.y + t.ty);
    o.color = v.color;
    o.color.a = static_cast<float>(v.color.a * alpha);
  }
  r.drawTriangles(scratch.data(), static_cast<int>(scratch.size()), indices.data(), static_cast<int>(indices.size()));
}

// ---------------------------------------------------------------- Shape

void Shape::hashContent(std::uint64_t& h) const { hashMix(h, geometryKey()); }

// The transform and the opacity are left out because they are applied at drawing, so moving or
// fading a shape alone does not call for new geometry.
std::uint64_t Shape::geometryKey() const {
  std::uint64_t h = 1469598103934665603ull;
  for (double v : {width(), height(), strokeWidth, anchorX, anchorY}) hashMix(h, v);
  hashPaint(h, fill);
  hashPaint(h, stroke);
  return h;
}

void Shape::rebuild(double feather) {
  verts_.clear();
  indices_.clear();
  Bounds box = localBounds();
  if (box.width() <= 0 || box.height() <= 0) return;
  auto vertex = [](const Point& p, const Paint& paint, double top, double height, double alphaScale) {
    double t = height > 0 ? (p.y - top) / height : 0;
    Color c = paint.at(t);
    c.a = static_cast<float>(c.a * alphaScale);
    return Vertex{static_cast<float>(p.x), static_cast<float>(p.y), c};
  };
  // A band between two outlines of equal point count, with an alpha at each side.
  auto band = [&](const std::vector<Point>& a, double alphaA, const std::vector<Point>& b, double alphaB,
                  const Paint& paint, double top, double height) {
    // Points pair up by index, so both outlines must start at the same place and run the same way.
    // Vertices alternate a, b; the modulo joins the last pair to the first. Outlines of 4 points
    // give 8 vertices and 24 indices.
    if (a.size() != b.size() || a.size() < 3) return;
    int base = static_cast<int>(verts_.size());
    int n = static_cast<int>(a.size());
    for (int i = 0; i < n; ++i) {
      verts_.push_back(vertex(a[static_cast<std::size_t>(i)], paint, top, height, alphaA));
      verts_.push_back(vertex(b[static_cast<std::size_t>(i)], paint, top, height, alphaB));
    }
    for (int i = 0; i < n; ++i) {
      int a0 = base + 2 * i, b0 = a0 + 1, a1 = base + 2 * ((i + 1) % n), b1 = a1 + 1;
      indices_.insert(indices_.end(), {a0, a1, b0, b0, a1, b1});
    }
  };
  double half = strokeWidth / 2;
  bool stroked = strokeWidth > 0 && (stroke.top.a > 0 || stroke.bottom.a > 0);
  std::vector<Point> p0, p1, p2, p3;
  if (fill.top.a > 0 || fill.bottom.a > 0) {
    // Without a stroke the edge is softened over about one device pixel, centred on the edge.
    bool soft = !stroked && feather > 0;
    // With a feather of 1 the fill is opaque up to 0.5 inside the edge and fades to nothing 0.5
    // outside it. Under a stroke the fill keeps a hard edge, which the stroke covers.
    outline(soft ? -feather / 2 : 0, p0);
    if (p0.size() >= 3) {
      // Fan from the centre of the box: every shape here is convex.
      Point c{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
      int base = static_cast<int>(verts_.size());
      verts_.push_back(vertex(c, fill, box.yMin, box.height(), 1));
      for (const Point& p : p0) verts_.push_back(vertex(p, fill, box.yMin, box.height(), 1));
      int n = static_cast<int>(p0.size());
      for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
      if (soft) {
        outline(feather / 2, p1);
        band(p0, 1, p1, 0, fill, box.yMin, box.height());
      }
    }
  }
  if (stroked) {
    // The stroke's gradient runs over its own outer height: a stroke of 4 on a box 100 high spans
    // 104, starting 2 above the box.
    double top = box.yMin - half, height = box.height() + strokeWidth;
    // A stroke no wider than the feather would have no solid core left, so it stays hard. Width 4
    // with feather 1 is solid from 1.5 outside to 1.5 inside the edge and fades out at 2.5 on both
    // sides.
    bool soft = feather > 0 && strokeWidth > feather;
    double f = soft ? feather / 2 : 0;
    outline(half - f, p0);
    outline(-half + f, p1);
    band(p0, 1, p1, 1, stroke, top, height);
    if (soft) {
      outline(half + f, p2);
      band(p2, 0, p0, 1, stroke, top, height);
      outline(-half - f, p3);
      band(p1, 1, p3, 0, stroke, top, height);
    }
  }
}

void Shape::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  // One device pixel in local units, in steps so that slow scale changes rebuild rarely.
  double scale = std::max(std::hypot(toContent.a, toContent.b), std::hypot(toContent.c, toContent.d));
  double pixel = r.pixelScale() * scale;
  // Rounds the size of a device pixel to quarter powers of two. At 2 pixels a unit the feather is
  // 0.5, and at 2.1 it is still 0.5, so the key holds and nothing is rebuilt.
  double feather = pixel > 0 ? std::exp2(std::round(std::log2(1 / pixel) * 4) / 4) : 0;
  if (!antialias) feather = 0;
  std::uint64_t key = geometryKey();
  hashMix(key, feather);
  // built_ forces the first build, when builtKey_ does not yet describe any triangles.
  if (!built_ || key != builtKey_) {
    rebuild(feather);
    builtKey_ = key;
    built_ = true;
  }
  drawLocalTriangles(r, toContent, alpha, verts_, indices_);
}

// ---------------------------------------------------------------- Rect

Rect::Rect(double w, double h) {
  width_ = w;
  height_ = h;
}

void Rect::outline(double grow, std::vector<Point>& out) const {
  Bounds b = localBounds();
  double x0 = b.xMin - grow, y0 = b.yMin - grow, x1 = b.xMax + grow, y1 = b.yMax + grow;
  // Shrinking past the middle collapses the side to the centre instead of turning the outline
  // inside out: a box from 0 to 2 with grow -3 gives x = 1 twice. The four points remain.
  if (x1 < x0) x0 = x1 = (b.xMin + b.xMax) / 2;
  if (y1 < y0) y0 = y1 = (b.yMin + b.yMax) / 2;
  out.assign({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// ---------------------------------------------------------------- RoundedRect

RoundedRect::RoundedRect(double w, double h, double radius) : cornerRadius(radius) {
  width_ = w;
  height_ = h;
}

std::uint64_t RoundedRect::geometryKey() const {
  std::uint64_t h = Shape::geometryKey();
  hashMix(h, cornerRadius);
  return h;
}

void RoundedRect::outline(double grow, std::vector<Point>& out) const {
  out.clear();
  Bounds b = localBounds();
  // The radius is held to half the shorter side, so a 100 by 40 box with radius 30 uses 20.
  double maxR = std::min(b.width(), b.height()) / 2;
  double r0 = std::clamp(cornerRadius, 0.0, maxR);
  // The same number of points for every grow: bands between outlines pair them up.
  int segs = cornerSegments(r0 + strokeWidth / 2);
  // Corner centres stay where the unstroked corners are; the radius grows.
  double r = std::max(0.0, r0 + grow);
  // With r0 = 2 and grow = -5, r becomes 0 and inset 3, so each corner point moves 3 units inwards
  // along both axes.
  double sx0 = b.xMin + r0, sy0 = b.yMin + r0, sx1 = b.xMax - r0, sy1 = b.yMax - r0;
  // When the radius is 0 a negative grow moves the sharp corner inwards.
  double inset = (r0 + grow < 0) ? -(r0 + grow) : 0;
  struct C {
    double cx, cy, start, dx, dy;
  } corners[4] = {{sx1, sy0, -90, -1, 1}, {sx1, sy1, 0, -1, -1}, {sx0, sy1, 90, 1, -1}, {sx0, sy0, 180, 1, 1}};
  for (const C& c : corners) {
    // Both ends of the arc are included, and the straight sides arise between one corner's last
    // point and the next one's first. Radius 10 without a stroke gives 7 segments and 32 points in
    // all.
    for (int i = 0; i <= segs; ++i) {
      double ang = (c.start + 90.0 * i / segs) * kPi / 180.0;
      out.push_back({c.cx + r * std::cos(ang) + c.dx * inset, c.cy + r * std::sin(ang) + c.dy * inset});
    }
  }
}

// ---------------------------------------------------------------- Circle

Circle::Circle(double radius) { width_ = height_ = 2 * radius; }

// Tests the disc rather than its box, in local units; a point exactly on the edge counts, the
// outer half of a stroke does not.
bool Circle::hitTest(double cx, double cy) const {
  Point p = contentToLocal(cx, cy);
  Bounds b = localBounds();
  double r = width() / 2;
  double dx = p.x - (b.xMin + b.xMax) / 2, dy = p.y - (b.yMin + b.yMax) / 2;
  return dx * dx + dy * dy <= r * r;
}

void Circle::outline(double grow, std::vector<Point>& out) const {
  out.clear();
  Bounds b = localBounds();
  double r0 = width() / 2;
  double r = std::max(0.0, r0 + grow);
  // Depends on the base radius and the stroke, not on grow, so that band can pair the outlines.
  // Radius 20 without a stroke gives 30 points.
  int segs = std::clamp(static_cast<int>(std::ceil((r0 + strokeWidth / 2) * 1.5)), 16, 96);
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  for (int i = 0; i < segs; ++i) {
    double ang = 2 * kPi * i / segs - kPi / 2;
    out.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
  }
}

// ---------------------------------------------------------------- Line

Line::Line(double x1, double y1, double x2, double y2) {
  x = x1;
  y = y1;
  anchorX = anchorY = 0;
  points_.push_back({0, 0});
  points_.push_back({x2 - x1, y2 - y1});
}

// For a line starting at (10, 10), appending (50, 40) stores (40, 30).
void Line::append(double px, double py) { points_.push_back({px - x, py - y}); }

Bounds Line::localBounds() const {
  // points_[0] exists because the constructor stores two points and nothing here removes any.
  Bounds b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const Point& p : points_) {
    b.xMin = std::min(b.xMin, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.xMax = std::max(b.xMax, p.x);
    b.yMax = std::max(b.yMax, p.y);
  }
  double h = strokeWidth / 2;
  return Bounds{b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
}

double Line::width() const { return localBounds().width(); }
double Line::height() const { return localBounds().height(); }

void Line::hashContent(std::uint64_t& h) const {
  for (const Point& p : points_) {
    hashMix(h, p.x);
    hashMix(h, p.y);
  }
  hashColor(h, strokeColor);
  hashMix(h, strokeWidth);
}

void Line::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  verts_.clear();
  indices_.clear();
  double hw = strokeWidth / 2;
  if (hw <= 0) return;
  // Soft sides over about one device pixel, as for the other shapes.
  double scale = std::max(std::hypot(toContent.a, toContent.b), std::hypot(toContent.c, toContent.d));
  double pixel = r.pixelScale() * scale;
  // Half a device pixel in local units. At 2 pixels a unit a stroke of 4 has f = 0.25: solid to
  // 1.75 from the middle, clear at 2.25.
  double f = antialias && pixel > 0 ? 0.5 / pixel : 0;
  double core = std::max(0.0, hw - f);
  // Keeps the stroke's red, green and blue, so the fade changes only the alpha.
  Color clear = strokeColor;
  clear.a = 0;
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    Point a = points_[i], b = points_[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A segment between equal points has no direction, and the division below would fail.
    if (len <= 0) continue;
    double ux = -dy / len, uy = dx / len;
    int base = static_cast<int>(verts_.size());
    // Across the segment: outer edge, core edge, core edge, outer edge.
    double offsets[4] = {hw + f, core, -core, -(hw + f)};
    for (int k = 0; k < 4; ++k) {
      const Color& c = (k == 0 || k == 3) && f > 0 ? clear : strokeColor;
      // Without softening the four edges fall together in pairs at hw and -hw: the outer bands
      // have no area and the middle one carries the whole stroke.
      double o = f > 0 ? offsets[k] : (k < 2 ? hw : -hw);
      verts_.push_back(Vertex{static_cast<float>(a.x + ux * o), static_cast<float>(a.y + uy * o), c});
      verts_.push_back(Vertex{static_cast<float>(b.x + ux * o), static_cast<float>(b.y + uy * o), c});
    }
    // Three bands between the four edges (a/b pairs at base + 2k, base + 2k + 1).
    for (int k = 0; k < 3; ++k) {
      int a0 = base + 2 * k, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
      indices_.insert(indices_.end(), {a0, b0, a1, a1, b0, b1});
    }
  }
  drawLocalTriangles(r, toContent, alpha, verts_, indices_);
}

}  // namespace engine
