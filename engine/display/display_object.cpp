/*
 * Implements the display tree: placement maths, ownership between groups and children, removal,
 * and drawing with optional masks. A draw goes down from parent to child, each level multiplying
 * its own transform and alpha into what it received, until drawSelf reaches the Renderer. A masked
 * object takes a detour through an off-screen bitmap, kept in its MaskCache and keyed by a content
 * hash. Groups own children by shared_ptr while parent_ is a raw back pointer, so code that takes
 * a child out of children_ also clears or replaces parent_.
 */
#include "engine/display/display_object.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/display/mask.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

Affine translation(double x, double y) { return Affine{1, 0, 0, 1, x, y}; }
}  // namespace

// All four corners are needed because a rotation changes which corner is outermost. A box from 0,
// 0 to 10, 20 turned by 90 degrees becomes -20, 0 to 0, 10.
Bounds transformBounds(const Affine& t, const Bounds& b) {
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

// ---------------------------------------------------------------- Affine

Affine Affine::operator*(const Affine& o) const {
  return Affine{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
  double det = a * d - b * c;
  // A zero scale has no inverse; the zero matrix sends every point to 0, 0 instead of dividing by
  // zero.
  if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The offset is undone in the already inverted axes: with scale 2 and tx 10, ia is 0.5 and the
  // new tx is -5, so 10 maps back to 0.
  return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// ---------------------------------------------------------------- DisplayObject

struct DisplayObject::MaskCache {
  // The bitmap is reused only while both hash and pixelScale match the values it was composed
  // with.
  BitmapPtr composed;
  std::uint64_t hash = 0;
  double pixelScale = 0;
};

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

std::shared_ptr<Group> DisplayObject::parentShared() const {
  if (!parent_) return nullptr;
  // Empty when the parent is not held by a shared_ptr (a stage on the stack).
  return std::static_pointer_cast<Group>(parent_->weak_from_this().lock());
}

void DisplayObject::removeSelf() {
  if (parent_) {
    parent_->remove(this);
  } else if (!removed_) {
    markRemoved();
  }
}

// removed_ is set before anything else, so a hook that removes the same object again returns at
// the first line. Descendants are marked, and their hooks run, before this object's own hook.
void DisplayObject::markRemoved() {
  if (removed_) return;
  removed_ = true;
  maskCache_.reset();
  if (isGroup()) {
    // A copy: removal hooks may change the group.
    auto kids = static_cast<Group*>(this)->children();
    for (auto& c : kids) c->markRemoved();
  }
  if (onRemoved) {
    // Moved to a local so that the callable stays alive while it runs, even if the hook assigns
    // onRemoved.
    auto fn = std::move(onRemoved);
    onRemoved = nullptr;
    fn();
  }
}

void DisplayObject::toFront() {
  if (parent_) parent_->moveToFront(this);
}

void DisplayObject::toBack() {
  if (parent_) parent_->moveToBack(this);
}

Affine DisplayObject::localTransform() const {
  double rad = rotation * kPi / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  if (rotation == 0) cs = 1, sn = 0;
  // translate(x, y) * rotate * scale: y grows downwards, so a positive angle turns clockwise.
  Affine t{cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
  if (isGroup()) {
    auto* g = static_cast<const Group*>(this);
    if (g->anchorChildren && g->numChildren() > 0) {
      Bounds b = g->localBounds();
      // Multiplied on the right, so the shift happens before scale and rotation. With bounds from
      // 0 to 100 and anchorX 0.5 the children move by -50, which puts their centre on x.
      t = t * translation(-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height()));
    }
  }
  return t;
}

Affine DisplayObject::contentTransform() const {
  Affine t = localTransform();
  // Each parent goes on the left, so the nearest one applies first and the top of the tree last.
  for (const Group* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Point DisplayObject::localToContent(double lx, double ly) const { return contentTransform().apply({lx, ly}); }

Point DisplayObject::contentToLocal(double cx, double cy) const { return contentTransform().inverse().apply({cx, cy}); }

Bounds DisplayObject::localBounds() const {
  double w = width(), h = height();
  // The origin is the anchor point: a width of 100 with anchorX 0.25 spans -25 to 75.
  return Bounds{-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const { return transformBounds(contentTransform(), localBounds()); }

double DisplayObject::effectiveAlpha() const {
  double a = 1;
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (!o->isVisible) return 0;
    a *= o->alpha;
  }
  return a;
}

bool DisplayObject::effectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return true;
}

bool DisplayObject::hitTest(double cx, double cy) const {
  // Testing in local space makes a rotated box match its real outline, not its larger axis-aligned
  // bounds.
  Point p = contentToLocal(cx, cy);
  return localBounds().contains(p.x, p.y);
}

bool DisplayObject::canReceiveTouches() const {
  if (removed_) return false;
  for (const DisplayObject* o = this; o; o = o->parent_) {
    // isHitTestable excuses only the object that carries it; a hidden ancestor without the flag
    // still blocks the touch.
    if ((!o->isVisible || o->alpha <= 0) && !o->isHitTestable) return false;
  }
  return true;
}

void DisplayObject::hashMix(std::uint64_t& h, double v) {
  std::uint64_t bits;
  // Hashes the exact bit pattern, so even a tiny change of value counts.
  std::memcpy(&bits, &v, sizeof bits);
  hashMix(h, bits);
}

void DisplayObject::hashContent(std::uint64_t& h) const {
  hashMix(h, width());
  hashMix(h, height());
}

void DisplayObject::hashPlacedContent(std::uint64_t& h) const {
  for (double v : {x, y, xScale, yScale, rotation, alpha, anchorX, anchorY}) hashMix(h, v);
  hashMix(h, static_cast<std::uint64_t>(isVisible));
  // A masked child folds its mask in here, so an enclosing masked group recomposes when that inner
  // mask moves or its image changes.
  if (mask) {
    hashMix(h, reinterpret_cast<std::uintptr_t>(mask.get()));
    for (double v : {mask->x, mask->y, mask->xScale, mask->yScale, mask->imageScale}) hashMix(h, v);
    hashMix(h, static_cast<std::uint64_t>(mask->mode));
    hashMix(h, mask->image ? mask->image->id() : 0);
    hashMix(h, mask->image ? mask->image->version() : 0);
  }
  hashContent(h);
}

void DisplayObject::draw(Renderer& r, const Affine& parentToContent, double parentAlpha) {
  if (!isVisible) return;
  double a = parentAlpha * alpha;
  // Returning here skips the whole subtree of a group, and sprites in it are not updated by this
  // draw.
  if (a <= 0) return;
  Affine t = parentToContent * localTransform();
  if (mask && mask->image) {
    drawMasked(r, t, a);
  } else {
    drawSelf(r, t, a);
  }
}

void DisplayObject::drawMasked(Renderer& r, const Affine& toContent, double a) {
  MaskRef& m = *mask;
  Bounds own = localBounds();
  // The mask's size in local units: an image 200 pixels wide with imageScale 2 and xScale 1 covers
  // 100 units. The lower limit on imageScale prevents a division by zero.
  double mw = m.image->width() / std::max(1e-9, m.imageScale) * m.xScale;
  double mh = m.image->height() / std::max(1e-9, m.imageScale) * m.yScale;
  if (mw <= 0 || mh <= 0) return;
  // The mask is centred on the object's own bounds, then offset by its x and y.
  double cx = (own.xMin + own.xMax) / 2 + m.x, cy = (own.yMin + own.yMax) / 2 + m.y;
  double x0 = cx - mw / 2, y0 = cy - mh / 2;

  // Resolution: device pixels per local unit, from the scale on screen.
  double sx = std::hypot(toContent.a, toContent.b), sy = std::hypot(toContent.c, toContent.d);
  double ps = r.pixelScale() * std::max(sx, sy);
  // Quantise so that small scale tweens do not recompose every frame.
  ps = std::max(0.25, std::ceil(ps * 4) / 4);
  std::uint64_t h = 1469598103934665603ull;
  // Uses hashContent, not hashPlacedContent: the object's own position, rotation and alpha are
  // applied when the finished bitmap is drawn, so changing them needs no new composition.
  hashContent(h);
  for (double v : {m.x, m.y, m.xScale, m.yScale, m.imageScale}) hashMix(h, v);
  hashMix(h, m.image->id());
  hashMix(h, m.image->version());
  hashMix(h, static_cast<std::uint64_t>(m.mode));

  if (!maskCache_) maskCache_ = std::make_unique<MaskCache>();
  MaskCache& cache = *maskCache_;
  if (!cache.composed || cache.hash != h || cache.pixelScale != ps) {
    int pw = std::max(1, static_cast<int>(std::lround(mw * ps)));
    int ph = std::max(1, static_cast<int>(std::lround(mh * ps)));
    // Recomputed from the rounded pixel size so the content fills the bitmap exactly. For mw 33.3
    // at ps 1.25, pw is 42 and kx is about 1.261, not 1.25.
    double kx = pw / mw, ky = ph / mh;
    // Maps the mask's top left corner, x0, y0, to pixel 0, 0.
    Affine off{kx, 0, 0, ky, -x0 * kx, -y0 * ky};
    // Calls drawSelf because draw would come back to this method. Alpha is 1 here since the real
    // value is applied to the finished bitmap.
    BitmapPtr bmp = r.drawOffscreen(pw, ph, ps, [&](Renderer& o) { drawSelf(o, off, 1.0); });
    if (!bmp) return;
    if (m.image->width() == pw && m.image->height() == ph) {
      multiplyByMask(*bmp, *m.image, m.mode);
    } else if (BitmapPtr scaled = scaleBitmap(*m.image, nullptr, pw, ph)) {
      multiplyByMask(*bmp, *scaled, m.mode);
    }
    cache.composed = std::move(bmp);
    cache.hash = h;
    cache.pixelScale = ps;
    ++m.compositions_;
  }
  r.drawBitmap(cache.composed, PixelRect{0, 0, cache.composed->width(), cache.composed->height()},
               toContent * translation(x0, y0), mw, mh, Color{1, 1, 1, static_cast<float>(a)});
}

// ---------------------------------------------------------------- Group

Group::Group() = default;

Group::~Group() {
  // Children may outlive the group through other shared_ptrs, so the raw parent_ must be cleared
  // before their hooks run.
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(children_.size(), std::move(child)); }

void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  if (!child || child.get() == this) return;
  // A group cannot hold one of its own ancestors.
  for (Group* p = parent_; p; p = p->parent_)
    if (p == child.get()) return;
  // A move within the group or from another one does not mark the child removed, so onRemoved does
  // not run. The by-value parameter keeps the child alive while its old slot is erased.
  if (child->parent_ == this) {
    std::size_t at = indexOf(child.get());
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  } else if (child->parent_) {
    Group* old = child->parent_;
    std::size_t at = old->indexOf(child.get());
    if (at < old->children_.size()) old->children_.erase(old->children_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  child->parent_ = this;
  // The index counts positions after the erase: moving A to 2 in A, B, C gives B, C, A. It is
  // clamped here because the erase may have shortened the list.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Group::detach(std::size_t index, bool markAsRemoved) {
  // Keeps the child alive past the erase, until markRemoved has finished.
  std::shared_ptr<DisplayObject> keep = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  keep->parent_ = nullptr;
  if (markAsRemoved) keep->markRemoved();
}

void Group::remove(DisplayObject* child) {
  std::size_t at = indexOf(child);
  if (at < children_.size()) detach(at, true);
}

void Group::removeAll() {
  std::vector<std::shared_ptr<DisplayObject>> old;
  // Emptied before any hook runs, so hooks see an empty group and children they insert are kept.
  old.swap(children_);
  for (auto& c : old) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

std::size_t Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  return children_.size();
}

void Group::moveToFront(DisplayObject* child) {
  std::size_t at = indexOf(child);
  if (at >= children_.size() || at + 1 == children_.size()) return;
  auto keep = children_[at];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  children_.push_back(std::move(keep));
}

void Group::moveToBack(DisplayObject* child) {
  std::size_t at = indexOf(child);
  if (at >= children_.size() || at == 0) return;
  auto keep = children_[at];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  children_.insert(children_.begin(), std::move(keep));
}

Bounds Group::localBounds() const {
  bool any = false;
  Bounds r;
  for (const auto& c : children_) {
    // Empty groups have no extent and would otherwise stretch the union to their position.
    if (c->isGroup() && static_cast<const Group&>(*c).numChildren() == 0) continue;
    Bounds b = transformBounds(c->localTransform(), c->localBounds());
    if (!any) {
      // The first box seeds the union; starting from the default bounds would always include 0, 0.
      r = b;
      any = true;
    } else {
      r.xMin = std::min(r.xMin, b.xMin);
      r.yMin = std::min(r.yMin, b.yMin);
      r.xMax = std::max(r.xMax, b.xMax);
      r.yMax = std::max(r.yMax, b.yMax);
    }
  }
  return r;
}

double Group::width() const { return localBounds().width(); }
double Group::height() const { return localBounds().height(); }

Bounds Group::contentBounds() const {
  if (children_.empty()) {
    Point p = localToContent(0, 0);
    return Bounds{p.x, p.y, p.x, p.y};
  }
  return transformBounds(contentTransform(), localBounds());
}

void Group::draw(Renderer& r, const Affine& parentToContent, double parentAlpha) {
  DisplayObject::draw(r, parentToContent, parentAlpha);
}

void Group::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  // Children may remove themselves or others while drawing (sprite callbacks);
  // index access keeps that safe.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // Held while it draws: a sprite's callback may remove it.
    std::shared_ptr<DisplayObject> c = children_[i];
    c->draw(r, toContent, alpha);
  }
}

void Group::hashContent(std::uint64_t& h) const {
  // Count, addresses and order all enter the hash, so adding, replacing or reordering children
  // changes it.
  hashMix(h, static_cast<std::uint64_t>(children_.size()));
  for (const auto& c : children_) {
    hashMix(h, reinterpret_cast<std::uintptr_t>(c.get()));
    c->hashPlacedContent(h);
  }
}

}  // namespace engine

namespace engine {

std::shared_ptr<MaskRef> MaskRef::fromBitmap(BitmapPtr bitmap, double imageScale) {
  // A null result assigned to an object's mask leaves that object drawn unmasked, since draw
  // checks for it.
  if (!bitmap) return nullptr;
  auto m = std::make_shared<MaskRef>();
  m->image = std::move(bitmap);
  m->imageScale = imageScale > 0 ? imageScale : 1;
  return m;
}

std::shared_ptr<MaskRef> MaskRef::fromFile(const std::filesystem::path& file, double imageScale) {
  return fromBitmap(Bitmap::loadShared(file), imageScale);
}

}  // namespace engine
