#include "engine/display/container.hpp"

#include <algorithm>

#include "engine/render/renderer.hpp"

namespace engine {

namespace {
Bounds transformed(const Affine& t, const Bounds& b) {
  Point p[4] = {t.apply({b.xMin, b.yMin}), t.apply({b.xMax, b.yMin}), t.apply({b.xMin, b.yMax}),
                t.apply({b.xMax, b.yMax})};
  Bounds r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const Point& q : p) {
    r.xMin = std::min(r.xMin, q.x);
    r.yMin = std::min(r.yMin, q.y);
    r.xMax = std::max(r.xMax, q.x);
    r.yMax = std::max(r.yMax, q.y);
  }
  return r;
}
}  // namespace

Container::Container(double w, double h) {
  width_ = w;
  height_ = h;
  anchorX = anchorY = 0.5;
}

Bounds Container::localBounds() const { return DisplayObject::localBounds(); }

Bounds Container::contentBounds() const { return transformed(contentTransform(), localBounds()); }

bool Container::hitTest(double cx, double cy) const { return DisplayObject::hitTest(cx, cy); }

void Container::hashContent(std::uint64_t& h) const {
  hashMix(h, width_);
  hashMix(h, height_);
  Group::hashContent(h);
}

void Container::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  r.pushClip(transformed(toContent, localBounds()));
  Group::drawSelf(r, toContent, alpha);
  r.popClip();
}

}  // namespace engine
