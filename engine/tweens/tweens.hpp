#pragma once
// Tweens: animate the place and look of a display object over frame time.
//
//   tweens.to(obj, {.time = 300, .alpha = 0, .easing = "outBack", .onComplete = [] {...}});
//
// A tween holds its object weakly: once the object is removed from the tree
// (isRemoved()) or destroyed, its tweens end silently (no onComplete). Start values
// are taken when the tween starts, i.e. after its delay. Tweens step as the first
// enterFrame listener of the runtime, after the frame's timers, in order of
// creation; a tween made during a step (e.g. in an onComplete) first moves on the
// next frame. A finished tween sets its end values exactly, then calls onComplete.
//
// to() and from() return the tween's Handle (engine/runtime/handle.hpp): dropping
// it ends the tween silently where it stands. Keep it as a member (or in the
// owner's Lifetime) when the tween's callbacks capture an object that may die
// first; release() it when the tween is bound only to its display object, which
// ends it on removal. cancel(handle) ends it too and calls onCancel. Cancelling
// one tween, or the tweens of one object, costs the same however many others are
// running; cancelling by tag looks at every tween.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/easing.hpp"

namespace engine {

using TweenHandle = Handle;

struct TweenParams {
  double time = 500;  // ms
  double delay = 0;   // ms
  std::optional<double> x{}, y{}, alpha{}, xScale{}, yScale{}, rotation{}, width{}, height{};
  Easing easing{};  // linear unless named
  std::function<void()> onComplete{};
  std::string tag{};
  std::function<void()> onStart{};   // when the delay has passed
  std::function<void()> onCancel{};  // when cancelled by a cancel call (not by removal)
};

class Tweens {
 public:
  explicit Tweens(Runtime& runtime);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Animates obj from its current values to the given ones.
  Handle to(const std::shared_ptr<DisplayObject>& obj, TweenParams params);
  // The same for an object known by pointer (e.g. a listener's event target); an
  // empty handle when it is not held by a shared_ptr.
  Handle to(DisplayObject* obj, TweenParams params);
  // Sets the given values at once and animates back to the current ones.
  Handle from(const std::shared_ptr<DisplayObject>& obj, TweenParams params);

  // Ends the tween and calls its onCancel; the handle becomes inactive. True when
  // it was running.
  bool cancel(const Handle& handle);
  std::size_t cancel(const DisplayObject* obj);  // every tween of obj
  std::size_t cancel(const std::shared_ptr<DisplayObject>& obj) { return cancel(obj.get()); }
  std::size_t cancelTag(const std::string& tag);
  std::size_t cancelAll();

  bool pause(const Handle& handle);
  std::size_t pauseTag(const std::string& tag);
  void pauseAll();
  bool resume(const Handle& handle);
  std::size_t resumeTag(const std::string& tag);
  void resumeAll();

  bool isRunning(const Handle& handle) const;
  std::size_t count() const;  // running or waiting tweens
  std::size_t count(const DisplayObject* obj) const;

  // Steps every tween to the runtime's current frame time (the runtime calls it).
  void update();

 private:
  struct Prop {
    double DisplayObject::*field = nullptr;  // null: width/height via setters
    int sizeAxis = 0;                        // 1 width, 2 height
    double from = 0, to = 0;
  };
  struct Tween {
    std::uint64_t id = 0;
    std::weak_ptr<DisplayObject> target;
    const DisplayObject* raw = nullptr;
    TweenParams params;
    double created = 0;  // frame time when made
    double startAt = 0;  // created + delay
    bool started = false;
    bool paused = false;
    double pausedAt = 0;
    bool done = false;  // finished or cancelled; dropped after the pass
    std::vector<Prop> props;
  };
  class Registry;
  void begin(Tween& t, DisplayObject& obj);
  static void apply(Tween& t, DisplayObject& obj, double share);
  Tween* find(std::uint64_t id);
  const Tween* find(std::uint64_t id) const;
  Tween* find(const Handle& handle);
  const Tween* find(const Handle& handle) const;
  void finish(Tween& t);  // marks it done and forgets its id
  void cancelOne(Tween& t, bool notify);
  void pauseOne(Tween& t);
  void resumeOne(Tween& t);
  std::size_t cancelIds(const std::vector<std::uint64_t>& ids);
  std::size_t cancelWhere(const std::function<bool(const Tween&)>& pred);

  Runtime& runtime_;
  std::uint64_t next_ = 1;
  // Running tweens in order of creation; done ones are dropped after each pass.
  // Each sits in its own allocation so `byId_` can point at it across growth.
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::unordered_map<std::uint64_t, Tween*> byId_;  // tweens not done yet
  // The same tweens by object, each object's in order of creation.
  std::unordered_map<const DisplayObject*, std::vector<Tween*>> byObject_;
  std::shared_ptr<HandleRegistry> registry_;
  Handle listener_;  // last: the runtime stops calling update() first
};

}  // namespace engine
