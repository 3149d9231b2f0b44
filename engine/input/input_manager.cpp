/*
 * Turns touch, key and wheel input into calls to listeners on display objects and in registered
 * lists. A touch stays in active_ from its beginning to its end or cancellation, and its events
 * pass through deliver, which picks the focus holder or else hit-tests the tree from front to back
 * until a listener handles the event. A touch that ends without straying far is then offered as a
 * tap. Listeners may change the tree, the focus or the lists while they run, so the dispatch code
 * keeps weak pointers, ids and copies across calls.
 */
#include "engine/input/input_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/container.hpp"

namespace engine {

std::string_view touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "began";
}

// The registry gets two callbacks, one that removes a listener and one that tells whether it is
// still registered. The kind kWheel selects the wheel list and any other kind the key list.
InputManager::InputManager(Runtime& runtime, std::function<DisplayObject*()> root)
    : runtime_(runtime), root_(std::move(root)) {
  registry_ = std::make_shared<CallbackRegistry>(
      [this](int kind, std::uint64_t id) {
        if (kind == kWheel) {
          removeWheelListener(id);  // a dispatch works on its own copy
          return;
        }
        for (auto& l : keyListeners_) {
          if (l.id == id) l.fn = nullptr;  // dropped after any dispatch in progress
        }
      },
      [this](int kind, std::uint64_t id) {
        if (kind == kWheel) {
          return std::any_of(wheelListeners_.begin(), wheelListeners_.end(),
                             [id](const auto& l) { return l.first == id; });
        }
        return std::any_of(keyListeners_.begin(), keyListeners_.end(),
                           [id](const KeyListener& l) { return l.id == id && l.fn; });
      });
}

// Gives up this reference before the members are destroyed, so if it is the last one, the registry
// goes while the lists its callbacks reach still exist.
InputManager::~InputManager() { registry_.reset(); }

// --- hit testing -----------------------------------------------------------

bool InputManager::collect(DisplayObject* obj, double x, double y, bool wantTap,
                           std::vector<DisplayObject*>& out) const {
  // Fills out in calling order: children from last to first, each ahead of its parent group.
  // Siblings behind a hit child are walked too, so they can get what the front one does not
  // handle. The result says whether anything was hit, listener or not, which lets a group take a
  // touch that lands on a child without a listener.
  if (!obj || obj->isRemoved()) return false;
  auto wants = [&](DisplayObject* o) { return wantTap ? static_cast<bool>(o->onTap) : static_cast<bool>(o->onTouch); };
  if (obj->isGroup()) {
    auto* group = static_cast<Group*>(obj);
    // A container clips: what lies outside its box takes no touches.
    if (dynamic_cast<Container*>(obj) && !obj->hitTest(x, y)) return false;
    bool any = false;
    // Copy: a hit test must not be disturbed by listeners (they run later anyway).
    const auto& children = group->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (collect(it->get(), x, y, wantTap, out)) any = true;
    }
    // With no child hit, a group counts as hit only if it is marked isHitTestable and its own hit
    // test passes.
    if (!any && obj->isHitTestable && obj->canReceiveTouches() && obj->hitTest(x, y)) any = true;
    if (any && wants(obj) && obj->canReceiveTouches()) out.push_back(obj);
    return any;
  }
  if (!obj->canReceiveTouches() || !obj->hitTest(x, y)) return false;
  if (wants(obj)) out.push_back(obj);
  return true;
}

std::vector<DisplayObject*> InputManager::listenersAt(double x, double y, bool wantTap) const {
  std::vector<DisplayObject*> out;
  collect(root_ ? root_() : nullptr, x, y, wantTap, out);
  return out;
}

// Listeners play no part here, and a group itself is never the answer: a point over its empty area
// gives null even when the group is isHitTestable.
DisplayObject* InputManager::topObjectAt(double x, double y) const {
  // Walk like collect, but stop at the first leaf that takes touches.
  std::function<DisplayObject*(DisplayObject*)> walk = [&](DisplayObject* obj) -> DisplayObject* {
    if (!obj || obj->isRemoved()) return nullptr;
    if (obj->isGroup()) {
      if (dynamic_cast<Container*>(obj) && !obj->hitTest(x, y)) return nullptr;
      const auto& children = static_cast<Group*>(obj)->children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (DisplayObject* hit = walk(it->get())) return hit;
      }
      return nullptr;
    }
    return obj->canReceiveTouches() && obj->hitTest(x, y) ? obj : nullptr;
  };
  return walk(root_ ? root_() : nullptr);
}

// --- touches ---------------------------------------------------------------

bool InputManager::callTouch(DisplayObject* obj, TouchEvent& ev) {
  if (!obj || !obj->onTouch) return false;
  // Keep the object (and its listener) alive while it runs, even if it removes itself.
  std::shared_ptr<DisplayObject> keep = obj->weak_from_this().lock();
  // Copied because the listener may clear or replace onTouch, which would destroy the function
  // while it is running.
  auto fn = obj->onTouch;
  ev.target = obj;
  bool handled = false;
  runtime_.guarded([&] { handled = fn(ev); }, "touch");
  return handled;
}

void InputManager::deliver(TouchEvent& ev) {
  // The raw hook comes before the focus lookup and the hit test, so any change it makes to either
  // already counts for this event.
  if (onRawTouch) runtime_.guarded([&] { onRawTouch(ev); }, "touch");
  if (DisplayObject* focused = focusOf(ev.id)) {
    ev.isFocused = true;
    callTouch(focused, ev);
  } else {
    ev.isFocused = false;
    // Hit-test once, then call each in turn; an object removed by an earlier
    // listener is skipped.
    std::vector<std::weak_ptr<DisplayObject>> hits;
    for (DisplayObject* o : listenersAt(ev.x, ev.y)) hits.push_back(o->weak_from_this());
    for (auto& w : hits) {
      auto obj = w.lock();
      if (!obj || obj->isRemoved()) continue;
      if (callTouch(obj.get(), ev)) break;
      // A listener that took the focus owns the touch from here on.
      if (focusOf(ev.id)) break;
    }
  }
  // Erased only after delivery, so that the focus holder still receives the ended or cancelled
  // event.
  if (ev.endedOrCancelled()) focus_.erase(ev.id);
}

void InputManager::touchBegan(TouchId id, double x, double y) {
  if (active_.count(id)) touchCancelled(id);  // a lost end: close the old touch first
  Active a;
  a.xStart = a.x = x;
  a.yStart = a.y = y;
  if (!multitouch_) {
    // Without multitouch, a touch that begins while a live one is down is ignored for its whole
    // life. If touch 2 begins under touch 1, it stays silent even after 1 lifts; a touch 3 that
    // begins then is accepted, since ignored touches do not count here.
    for (const auto& [otherId, other] : active_) {
      if (!other.ignored) a.ignored = true;
    }
  }
  // Stored before delivery, so that a listener of the began event can hand the touch over and
  // handOver finds its entry.
  active_[id] = a;
  if (a.ignored) return;
  // A focus set earlier under the same id must not capture the new touch.
  focus_.erase(id);
  TouchEvent ev{TouchPhase::began, id, x, y, x, y, runtime_.now()};
  deliver(ev);
}

void InputManager::touchMoved(TouchId id, double x, double y) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  Active& a = it->second;
  a.x = x;
  a.y = y;
  // Keeps the farthest distance reached, not the current one: a finger that strays 30 units and
  // comes back still counts as 30 and is judged by that when it lifts.
  a.maxDistance = std::max(a.maxDistance, std::hypot(x - a.xStart, y - a.yStart));
  if (a.ignored) return;
  // The event takes copies of the start point, because a listener may cancel the touch and so
  // erase the entry that a refers to.
  TouchEvent ev{TouchPhase::moved, id, x, y, a.xStart, a.yStart, runtime_.now()};
  deliver(ev);
}

void InputManager::touchEnded(TouchId id, double x, double y) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  // Copied and erased before delivery, so listeners already see the touch as up and a
  // cancelAllTouches call from one of them does not end it twice.
  Active a = it->second;
  active_.erase(it);
  a.maxDistance = std::max(a.maxDistance, std::hypot(x - a.xStart, y - a.yStart));
  if (a.ignored) return;
  TouchEvent ev{TouchPhase::ended, id, x, y, a.xStart, a.yStart, runtime_.now()};
  deliver(ev);
  // The tap follows the ended event whether or not a listener handled that event.
  maybeTap(a, x, y);
}

void InputManager::touchCancelled(TouchId id) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  Active a = it->second;
  active_.erase(it);
  if (a.ignored) return;
  // A cancellation brings no position, so the last known one is reported. No tap follows.
  TouchEvent ev{TouchPhase::cancelled, id, a.x, a.y, a.xStart, a.yStart, runtime_.now()};
  deliver(ev);
}

void InputManager::cancelAllTouches() {
  std::vector<TouchId> ids;
  // The ids are gathered first because touchCancelled erases from active_. An id that a listener
  // has closed in the meantime is passed over there.
  for (const auto& [id, a] : active_) ids.push_back(id);
  for (TouchId id : ids) touchCancelled(id);
}

bool InputManager::isTouchDown(TouchId id) const { return active_.count(id) > 0; }

std::size_t InputManager::touchesDown() const { return active_.size(); }

void InputManager::maybeTap(const Active& a, double x, double y) {
  if (a.maxDistance > kTapSlop) return;
  const double now = runtime_.now();
  // Each tap is compared with the one just before it, so three quick taps on one spot carry the
  // counts 1, 2 and 3. One that comes too late or too far away starts again at 1.
  if (now - lastTap_.time <= kMultiTapMs && std::hypot(x - lastTap_.x, y - lastTap_.y) <= kMultiTapSlop) {
    ++lastTap_.count;
  } else {
    lastTap_.count = 1;
  }
  lastTap_.time = now;
  lastTap_.x = x;
  lastTap_.y = y;
  std::vector<std::weak_ptr<DisplayObject>> hits;
  // Taps disregard the focus and go by a fresh hit test, made after the ended listeners have run
  // and may have changed the tree.
  for (DisplayObject* o : listenersAt(x, y, true)) hits.push_back(o->weak_from_this());
  for (auto& w : hits) {
    auto obj = w.lock();
    if (!obj || obj->isRemoved() || !obj->onTap) continue;
    TapEvent tap{x, y, lastTap_.count, now, obj.get()};
    auto fn = obj->onTap;
    bool handled = false;
    runtime_.guarded([&] { handled = fn(tap); }, "tap");
    if (handled) break;
  }
}

// --- focus -----------------------------------------------------------------

void InputManager::setFocus(DisplayObject* obj, TouchId id) {
  if (!obj) {
    focus_.erase(id);
    return;
  }
  std::weak_ptr<DisplayObject> w = obj->weak_from_this();
  if (w.expired()) return;  // not held by a shared_ptr: cannot be followed safely
  // Held weakly, so the focus does not keep an object alive. A previous holder is replaced without
  // receiving any event.
  focus_[id] = std::move(w);
}

// One object may hold the focus of several touches; all of them are released, and entries whose
// object no longer exists are swept out too.
void InputManager::releaseFocus(const DisplayObject* obj) {
  std::erase_if(focus_, [&](const auto& entry) {
    auto o = entry.second.lock();
    return !o || o.get() == obj;
  });
}

void InputManager::releaseAllFocus() { focus_.clear(); }

DisplayObject* InputManager::focusOf(TouchId id) const {
  auto it = focus_.find(id);
  if (it == focus_.end()) return nullptr;
  auto obj = it->second.lock();
  // A removed holder counts as no focus, so deliver falls back to hit testing.
  if (!obj || obj->isRemoved()) return nullptr;
  return obj.get();  // still held by its parent (not removed)
}

bool InputManager::handOver(const TouchEvent& event, DisplayObject* to) {
  if (!to) return false;
  setFocus(to, event.id);
  auto it = active_.find(event.id);
  if (it != active_.end()) {
    // The new holder measures travel from the handover: a touch begun at x 10, handed over at 50
    // and moved to 60 reports xStart 50.
    it->second.xStart = event.x;
    it->second.yStart = event.y;
    // maxDistance only grows from here, so the tap check in maybeTap will fail however little the
    // touch moves afterwards.
    it->second.maxDistance = kTapSlop + 1;  // a handed-over touch is no tap
  }
  TouchEvent began{TouchPhase::began, event.id, event.x, event.y, event.x, event.y, runtime_.now()};
  began.isFocused = true;
  // Called directly rather than through deliver, so the raw hook does not see this event. The
  // focus stays with the new object even when its listener returns false.
  return callTouch(to, began);
}

// --- keys ------------------------------------------------------------------

Handle InputManager::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  ListenerId id = nextKey_++;
  keyListeners_.push_back({id, std::move(fn)});
  return Handle(registry_, 0, id);
}

// Captures share the list and id counter of ordinary listeners, so one registry kind serves both;
// the flag alone changes their turn in key().
Handle InputManager::captureKeys(std::function<bool(const KeyEvent&)> fn) {
  ListenerId id = nextKey_++;
  keyListeners_.push_back({id, std::move(fn), true});
  return Handle(registry_, 0, id);
}

std::size_t InputManager::keyListenerCount() const {
  return static_cast<std::size_t>(std::count_if(keyListeners_.begin(), keyListeners_.end(),
                                                [](const KeyListener& l) { return static_cast<bool>(l.fn); }));
}

// Captures are asked newest first, and one that handles the event ends the dispatch. Otherwise the
// ordinary listeners hear it in the order they were added, all of them, even after one has handled
// it.
bool InputManager::key(const KeyEvent& event) {
  bool handled = false;
  // Listeners added during the dispatch hear the next event.
  const std::size_t n = keyListeners_.size();
  // Ids are kept instead of references because a listener that adds another can make the vector
  // reallocate.
  std::vector<ListenerId> captures, ordinary;
  for (std::size_t i = 0; i < n; ++i) {
    if (!keyListeners_[i].fn) continue;
    (keyListeners_[i].capture ? captures : ordinary).push_back(keyListeners_[i].id);
  }
  std::reverse(captures.begin(), captures.end());
  // Calls listener `id` when it is still registered (an earlier one may remove it).
  auto call = [&](ListenerId id) {
    for (const auto& l : keyListeners_) {
      if (l.id != id) continue;
      if (!l.fn) return false;
      // A copy survives both the removal of this listener, which clears l.fn, and a reallocation
      // of the list during the call.
      auto fn = l.fn;
      bool result = false;
      runtime_.guarded([&] { result = fn(event); }, "key");
      return result;
    }
    return false;
  };
  for (ListenerId id : captures) {
    if (call(id)) {
      handled = true;
      break;
    }
  }
  if (!handled) {
    // call(id) stands on the left of || so that it still runs once handled is true.
    for (ListenerId id : ordinary) handled = call(id) || handled;
  }
  std::erase_if(keyListeners_, [](const KeyListener& l) { return !l.fn; });

  if (event.phase == KeyPhase::down) {
    if (handled) {
      downHandled_.insert(event.keyName);
      downUnhandled_.erase(event.keyName);
    } else if (!downHandled_.count(event.keyName)) {
      // A handled press wins over its repeats: if "back" is handled on the first down and a
      // repeated down is not, the key is not marked unhandled, and its release does not trigger
      // the default.
      downUnhandled_.insert(event.keyName);
    }
  } else {
    // Read before the sets are cleared. The default action needs both the press and the release to
    // have gone unhandled, so a release with no recorded press does nothing.
    const bool pressUnhandled = downUnhandled_.count(event.keyName) > 0;
    downHandled_.erase(event.keyName);
    downUnhandled_.erase(event.keyName);
    if (!handled && pressUnhandled && defaultKey_) {
      auto fn = defaultKey_;
      runtime_.guarded([&] { fn(event); }, "key default");
    }
  }
  // The default action does not count as handling, so the result is false when only it ran.
  return handled;
}

}  // namespace engine

namespace engine {

// Wheel ids have their own counter, so a wheel and a key listener may bear the same number; the
// kind in the Handle tells them apart.
Handle InputManager::addWheelListener(std::function<bool(const WheelEvent&)> fn) {
  const ListenerId id = nextWheel_++;
  wheelListeners_.emplace_back(id, std::move(fn));
  return Handle(registry_, kWheel, id);
}

bool InputManager::removeWheelListener(ListenerId id) {
  auto it = std::find_if(wheelListeners_.begin(), wheelListeners_.end(), [id](const auto& l) { return l.first == id; });
  if (it == wheelListeners_.end()) return false;
  wheelListeners_.erase(it);
  return true;
}

bool InputManager::wheel(const WheelEvent& event) {
  // A copy: a listener may add or remove listeners while it runs.
  const auto listeners = wheelListeners_;
  // The newest listener is asked first, and the first to handle the event stops the rest.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    const ListenerId id = it->first;
    // The copy still contains listeners removed during this dispatch, so each is looked up in the
    // live list before its call.
    if (std::none_of(wheelListeners_.begin(), wheelListeners_.end(), [id](const auto& l) { return l.first == id; }))
      continue;
    bool handled = false;
    runtime_.guarded([&] { handled = it->second && it->second(event); }, "wheel");
    if (handled) return true;
  }
  return false;
}

}  // namespace engine
