#pragma once
// A group that clips what it holds to its own box of width by height units. The
// box lies around the container's anchor point (its centre by default), so a child
// at 0, 0 sits at the anchor. Bounds and snapshots are the box, whatever the
// children cover; children outside it still exist (and can be snapshot by moving
// them inside). A rotated container clips to the box's axis-aligned bounds.

#include "engine/display/display_object.hpp"

namespace engine {

class Container : public Group {
 public:
  Container(double w, double h);
  double width() const override { return width_; }
  double height() const override { return height_; }
  void setWidth(double w) override { width_ = w; }
  void setHeight(double h) override { height_ = h; }
  Bounds localBounds() const override;
  Bounds contentBounds() const override;
  bool hitTest(double cx, double cy) const override;
  void hashContent(std::uint64_t& h) const override;

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;
};

}  // namespace engine
