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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/easing.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

using TweenHandle = std::uint64_t;  // 0 is no tween

struct TweenParams {
  double time = 500;   // ms
  double delay = 0;    // ms
  std::optional<double> x{}, y{}, alpha{}, xScale{}, yScale{}, rotation{}, width{}, height{};
  Easing easing{};     // linear unless named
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
  TweenHandle to(const std::shared_ptr<DisplayObject>& obj, TweenParams params);
  // The same for an object known by pointer (e.g. a listener's event target); 0
  // when it is not held by a shared_ptr.
  TweenHandle to(DisplayObject* obj, TweenParams params);
  // Sets the given values at once and animates back to the current ones.
  TweenHandle from(const std::shared_ptr<DisplayObject>& obj, TweenParams params);

  bool cancel(TweenHandle handle);             // true when it was running
  std::size_t cancel(const DisplayObject* obj);  // every tween of obj
  std::size_t cancel(const std::shared_ptr<DisplayObject>& obj) { return cancel(obj.get()); }
  std::size_t cancelTag(const std::string& tag);
  std::size_t cancelAll();

  bool pause(TweenHandle handle);
  std::size_t pauseTag(const std::string& tag);
  void pauseAll();
  bool resume(TweenHandle handle);
  std::size_t resumeTag(const std::string& tag);
  void resumeAll();

  bool isRunning(TweenHandle handle) const;
  std::size_t count() const;                    // running or waiting tweens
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
    TweenHandle handle = 0;
    std::weak_ptr<DisplayObject> target;
    const DisplayObject* raw = nullptr;
    TweenParams params;
    double created = 0;      // frame time when made
    double startAt = 0;      // created + delay
    bool started = false;
    bool paused = false;
    double pausedAt = 0;
    bool done = false;       // finished or cancelled; dropped after the pass
    std::vector<Prop> props;
  };
  void begin(Tween& t, DisplayObject& obj);
  static void apply(Tween& t, DisplayObject& obj, double share);
  Tween* find(TweenHandle handle);
  const Tween* find(TweenHandle handle) const;
  void cancelOne(Tween& t, bool notify);
  void pauseOne(Tween& t);
  void resumeOne(Tween& t);
  void compact();

  Runtime& runtime_;
  ListenerId listener_ = 0;
  TweenHandle next_ = 1;
  std::vector<Tween> tweens_;
  int updating_ = 0;
};

}  // namespace engine
