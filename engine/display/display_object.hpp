#pragma once
// The display tree. Every object has a place (x, y) in its parent's coordinates,
// an anchor (0..1 of its own size; 0.5, 0.5 by default), scale, rotation in degrees
// clockwise, alpha and visibility. Groups hold their children by shared_ptr; all
// other references (tweens, timers, callbacks) hold weak_ptr and check them.
//
// Touch rules: an object that is hidden, or at alpha 0 itself or through any group
// that holds it, takes no touches unless isHitTestable is set. A listener answering
// true stops the touch there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Group;
class Renderer;
struct TouchEvent;
struct TapEvent;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // channels 0..1
  static Color rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
  static Color rgb255(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
};

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// A 2D affine transform: content = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine inverse() const;
};

// The axis-aligned bounds of a box after a transform.
Bounds transformBounds(const Affine& t, const Bounds& b);

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // --- place and look ---
  double x = 0, y = 0;
  double xScale = 1, yScale = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;
  double anchorX = 0.5, anchorY = 0.5;
  std::string name;  // for tests and logs; not unique

  // Unscaled size of the object's own content. Shapes and images report the size
  // they were made with; a group reports its children's bounds.
  virtual double width() const { return width_; }
  virtual double height() const { return height_; }
  // Setting a size rescales images and resizes shapes (tweens use these).
  virtual void setWidth(double w) { width_ = w; }
  virtual void setHeight(double h) { height_ = h; }
  void scale(double sx, double sy) {
    xScale *= sx;
    yScale *= sy;
  }
  void translate(double dx, double dy) {
    x += dx;
    y += dy;
  }
  // The fill of a shape, the tint of an image, the colour of a text; groups ignore it.
  virtual void setFillColor(Color c) {}

  // --- tree ---
  Group* parent() const { return parent_; }
  std::shared_ptr<Group> parentShared() const;
  // Removes the object from its parent, cancels its tweens and releases its touch focus.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  void toFront();
  void toBack();

  // --- geometry ---
  // Transform from this object's local coordinates (origin at its anchor point
  // placed at x, y) to its parent's coordinates.
  Affine localTransform() const;
  // Local -> content (the top of the tree).
  Affine contentTransform() const;
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;
  // Axis-aligned bounds in content coordinates.
  virtual Bounds contentBounds() const;
  // Bounds of the object's own drawing in local coordinates (before its transform).
  virtual Bounds localBounds() const;
  // Alpha multiplied through every group that holds it; 0 when any is hidden.
  double effectiveAlpha() const;
  bool effectivelyVisible() const;
  // True when (cx, cy) in content coordinates hits this object's own shape.
  virtual bool hitTest(double cx, double cy) const;
  // Whether the touch rules let this object take touches now.
  bool canReceiveTouches() const;

  // --- events ---
  std::function<bool(TouchEvent&)> onTouch;
  std::function<bool(TapEvent&)> onTap;
  // Called once when the object is removed from the tree (cleanup hooks).
  std::function<void()> onRemoved;

  // --- drawing ---
  // Draws this object (and, for groups, its children) with the given parent
  // transform and inherited alpha.
  virtual void draw(Renderer& r, const Affine& parentToContent, double parentAlpha);
  // Masks: a mask's alpha (or luminance) multiplies what it covers; it scales with
  // the object and does not limit hit testing. Defined in engine/display/mask.hpp.
  // A masked object is composed off screen once and redrawn only when what it
  // covers changes (see hashContent).
  struct MaskRef;
  std::shared_ptr<MaskRef> mask;

  virtual bool isGroup() const { return false; }
  // True while the object's look moves on with the frame clock by itself as it is
  // drawn (a playing sprite), so that a window showing it draws every frame even
  // when nothing else changes.
  virtual bool animatesWithClock() const { return false; }

  // Folds everything that changes how this object's own content looks (not its
  // place in the parent) into h. A masked object recomposes when the hash of its
  // content changes; groups fold in their children with their transforms.
  virtual void hashContent(std::uint64_t& h) const;
  // Folds the placement (x, y, scale, rotation, anchor, alpha, visibility, the
  // mask and where it lies) and then the content into h.
  void hashPlacedContent(std::uint64_t& h) const;
  static void hashMix(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; }
  static void hashMix(std::uint64_t& h, double v);

 protected:
  friend class Group;
  double width_ = 0, height_ = 0;
  Group* parent_ = nullptr;
  bool removed_ = false;
  virtual void drawSelf(Renderer& r, const Affine& toContent, double alpha) {}
  void markRemoved();

 private:
  void drawMasked(Renderer& r, const Affine& toContent, double alpha);
  // The last composition of this object under its mask (one per object, so a
  // mask record may be shared by many objects).
  struct MaskCache;
  std::unique_ptr<MaskCache> maskCache_;
};

class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;

  // Children are drawn in order (last on top) and hit-tested in reverse.
  void insert(std::shared_ptr<DisplayObject> child);
  void insert(std::size_t index, std::shared_ptr<DisplayObject> child);  // 0-based
  void remove(DisplayObject* child);
  void removeAll();
  std::size_t numChildren() const { return children_.size(); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  std::shared_ptr<DisplayObject> child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  std::size_t indexOf(const DisplayObject* child) const;  // numChildren() when absent

  // When true, children are offset so the group's anchor applies to its bounds.
  bool anchorChildren = false;

  double width() const override;
  double height() const override;
  Bounds localBounds() const override;
  Bounds contentBounds() const override;
  bool hitTest(double cx, double cy) const override { return false; }
  void draw(Renderer& r, const Affine& parentToContent, double parentAlpha) override;
  bool isGroup() const override { return true; }
  void hashContent(std::uint64_t& h) const override;

  void moveToFront(DisplayObject* child);
  void moveToBack(DisplayObject* child);

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;

 private:
  void detach(std::size_t index, bool markAsRemoved);
  std::vector<std::shared_ptr<DisplayObject>> children_;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

// Creates an object of type T and inserts it into parent (when given).
template <class T, class... Args>
std::shared_ptr<T> make(Group* parent, Args&&... args) {
  auto obj = std::make_shared<T>(std::forward<Args>(args)...);
  if (parent) parent->insert(obj);
  return obj;
}

}  // namespace engine
