/*
 * Replaces the child-derived geometry of Group with a fixed box, and draws the children through
 * Group between a clip push and its matching pop.
 */
#include "engine/display/container.hpp"

#include <algorithm>

#include "engine/display/renderer.hpp"

namespace engine {

Container::Container(double w, double h) {
  width_ = w;
  height_ = h;
  anchorX = anchorY = 0.5;
}

Bounds Container::localBounds() const { return DisplayObject::localBounds(); }

Bounds Container::contentBounds() const { return transformBounds(contentTransform(), localBounds()); }

bool Container::hitTest(double cx, double cy) const { return DisplayObject::hitTest(cx, cy); }

// The size is mixed in because a resized box shows a different part of unchanged children.
void Container::hashContent(std::uint64_t& h) const {
  hashMix(h, width_);
  hashMix(h, height_);
  Group::hashContent(h);
}

void Container::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  r.pushClip(transformBounds(toContent, localBounds()));
  Group::drawSelf(r, toContent, alpha);
  r.popClip();
}

}  // namespace engine
