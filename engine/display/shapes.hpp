#pragma once
// Vector shapes: Rect, RoundedRect, Circle and Line. Fills and strokes are a
// plain colour or a vertical two-colour gradient (first colour at the top).
// Strokes straddle the edge (half inside, half outside), as drawn by the platform.
// Geometry is built once per change and drawn as triangles.

#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

struct Paint {
  Color top;
  Color bottom;
  bool gradient = false;
  static Paint solid(Color c) { return Paint{c, c, false}; }
  static Paint vertical(Color topColor, Color bottomColor) { return Paint{topColor, bottomColor, true}; }
  Color at(double t) const;  // t = 0 at the top, 1 at the bottom
  bool operator==(const Paint&) const = default;
};

class Shape : public DisplayObject {
 public:
  Paint fill = Paint::solid(Color{1, 1, 1, 1});
  Paint stroke = Paint::solid(Color{0, 0, 0, 1});
  double strokeWidth = 0;
  // Edges fade over about one device pixel; off for hard edges (pixel-exact tests).
  bool antialias = true;

  void setFillColor(Color c) override { fill = Paint::solid(c); }
  void setFillGradient(Color topColor, Color bottomColor) { fill = Paint::vertical(topColor, bottomColor); }
  void setStrokeColor(Color c) { stroke = Paint::solid(c); }
  void setStrokeGradient(Color topColor, Color bottomColor) { stroke = Paint::vertical(topColor, bottomColor); }

  void hashContent(std::uint64_t& h) const override;
  // The triangles of the last build, in local coordinates (tests look at colours).
  const std::vector<Vertex>& localVertices() const { return verts_; }

 protected:
  // The outline of the shape grown outwards by `grow` local units, clockwise,
  // in local coordinates. Every call returns the same number of points.
  virtual void outline(double grow, std::vector<Point>& out) const = 0;
  virtual std::uint64_t geometryKey() const;
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;
  // feather: the width, in local units, over which edges fade out (0 = hard edges).
  void rebuild(double feather);

  std::vector<Vertex> verts_;
  std::vector<int> indices_;
  std::uint64_t builtKey_ = 0;
  bool built_ = false;
};

class Rect : public Shape {
 public:
  Rect(double w, double h);

 protected:
  void outline(double grow, std::vector<Point>& out) const override;
};

class RoundedRect : public Shape {
 public:
  RoundedRect(double w, double h, double cornerRadius);
  double cornerRadius;

 protected:
  void outline(double grow, std::vector<Point>& out) const override;
  std::uint64_t geometryKey() const override;
};

class Circle : public Shape {
 public:
  explicit Circle(double radius);
  double radius() const { return width() / 2; }
  void setRadius(double r) { width_ = height_ = 2 * r; }
  void setWidth(double w) override { width_ = height_ = w; }
  void setHeight(double h) override { width_ = height_ = h; }
  bool hitTest(double cx, double cy) const override;

 protected:
  void outline(double grow, std::vector<Point>& out) const override;
};

// A polyline from (x1, y1) through appended points. The line's x, y is its first
// point; the other points are kept relative to it. Anchors do not apply.
class Line : public DisplayObject {
 public:
  Line(double x1, double y1, double x2, double y2);
  void append(double px, double py);  // in the same coordinates as the constructor's points
  Color strokeColor{0, 0, 0, 1};
  double strokeWidth = 1;
  bool antialias = true;
  void setStrokeColor(Color c) { strokeColor = c; }

  double width() const override;
  double height() const override;
  Bounds localBounds() const override;
  void hashContent(std::uint64_t& h) const override;

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;

 private:
  std::vector<Point> points_;  // relative to the first point
  std::vector<Vertex> verts_;
  std::vector<int> indices_;
};

// Transforms local vertices into content coordinates in a buffer reused from frame to frame.
void drawLocalTriangles(Renderer& r, const Affine& toContent, double alpha, const std::vector<Vertex>& verts,
                        const std::vector<int>& indices);

}  // namespace engine
