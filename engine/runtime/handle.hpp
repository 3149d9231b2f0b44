#pragma once
// Handles: what a timer, a listener or a tween hands back when it is made. A
// handle is move-only and ends what it holds when it is destroyed, as a node's
// actions end when it leaves the tree; so a callback capturing `this` lives
// exactly as long as the handle its object keeps as a member.
//
//   class Banner {
//     engine::Handle resize_;          // one registration, replaced or reset at will
//     engine::Lifetime lifetime_;      // declared last: its callbacks end first
//   };
//   resize_ = stage.addResizeListener([this](Stage& s) { layout(s); });
//   lifetime_ += runtime.after(300, [this] { hide(); });
//
// Contract:
// - Destroying, resetting (`h = {}`), overwriting or cancel()ing a handle ends its
//   timer, listener or tween at once and silently: no onComplete or onCancel runs.
//   It is safe from inside the callback itself and at any time after the source
//   (runtime, tweens, input manager, ...) is gone: a handle holds its source only
//   weakly and does nothing once the source has been destroyed.
// - release() lets the thing run on unowned (a one-shot whose callback captures
//   nothing that could die first, or a tween bound only to its display object).
// - active() answers whether the thing is still pending (a one-shot that fired, a
//   finished tween or a removed listener is no longer active).
// - Event thread only, like everything the handles stand for.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What a source implements so its handles can end and query what they hold. A
// source owns its registry through a shared_ptr and drops it first when it is
// destroyed, so handles outliving it see an expired weak pointer.
class HandleRegistry {
 public:
  virtual ~HandleRegistry() = default;
  virtual void cancelHandle(int kind, std::uint64_t id) = 0;
  virtual bool isHandleActive(int kind, std::uint64_t id) const = 0;
};

// A registry made of two callables, for sources whose bookkeeping is a member
// list: cancel(kind, id) and isActive(kind, id) run only while the source lives.
class CallbackRegistry final : public HandleRegistry {
 public:
  using Cancel = std::function<void(int kind, std::uint64_t id)>;
  using IsActive = std::function<bool(int kind, std::uint64_t id)>;
  CallbackRegistry(Cancel cancel, IsActive isActive) : cancel_(std::move(cancel)), isActive_(std::move(isActive)) {}
  void cancelHandle(int kind, std::uint64_t id) override { cancel_(kind, id); }
  bool isHandleActive(int kind, std::uint64_t id) const override { return isActive_(kind, id); }

 private:
  Cancel cancel_;
  IsActive isActive_;
};

class [[nodiscard]] Handle {
 public:
  Handle() = default;
  Handle(std::weak_ptr<HandleRegistry> source, int kind, std::uint64_t id)
      : source_(std::move(source)), kind_(kind), id_(id) {}
  ~Handle() { cancel(); }
  Handle(Handle&& other) noexcept
      : source_(std::move(other.source_)), kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      cancel();
      source_ = std::move(other.source_);
      kind_ = other.kind_;
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // Ends what the handle holds (nothing when already ended or released).
  void cancel() {
    const std::uint64_t id = std::exchange(id_, 0);
    if (id == 0) return;
    if (auto source = source_.lock()) source->cancelHandle(kind_, id);
    source_.reset();
  }
  // Lets it run on without an owner; the handle becomes empty.
  void release() {
    id_ = 0;
    source_.reset();
  }
  bool active() const {
    if (id_ == 0) return false;
    auto source = source_.lock();
    return source && source->isHandleActive(kind_, id_);
  }
  explicit operator bool() const { return active(); }

  // For the source: the id it gave, and whether this handle is one of its own.
  std::uint64_t id() const { return id_; }
  bool belongsTo(const HandleRegistry* source, int kind) const {
    return id_ != 0 && kind_ == kind && !source_.expired() && source_.lock().get() == source;
  }

 private:
  std::weak_ptr<HandleRegistry> source_;
  int kind_ = 0;
  std::uint64_t id_ = 0;
};

// A bag of handles an object keeps as its last member, for fire-and-forget
// timers and tweens whose callbacks capture the object: everything in it ends
// when the object is destroyed (or at clear()). Handles that have ended on their
// own are dropped as the bag grows, so a bag fed one tween per touch stays small.
//
// guard(fn) wraps a callback handed to something that returns no handle (a
// presenter, a dialog, a button of the object's own view, a task posted back to
// the event thread): the wrapper does nothing, and answers a default value, once
// the Lifetime is destroyed or cleared. Call the wrapper on the event thread.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() { clear(); }

  template <class F>
  auto guard(F fn) {
    if (!token_) token_ = std::make_shared<char>();
    return [token = std::weak_ptr<char>(token_), fn = std::move(fn)](auto&&... args) mutable {
      using R = decltype(fn(std::forward<decltype(args)>(args)...));
      if (token.expired()) {
        if constexpr (std::is_void_v<R>) {
          return;
        } else {
          return R{};
        }
      }
      return fn(std::forward<decltype(args)>(args)...);
    };
  }

  void add(Handle handle) {
    if (handles_.size() >= pruneAt_) prune();
    handles_.push_back(std::move(handle));
  }
  Lifetime& operator+=(Handle handle) {
    add(std::move(handle));
    return *this;
  }
  // Ends every handle held, newest first, and every guarded callback.
  void clear() {
    token_.reset();
    while (!handles_.empty()) {
      Handle last = std::move(handles_.back());
      handles_.pop_back();
      last.cancel();
    }
    pruneAt_ = kFirstPrune;
  }
  // Handles that are still active.
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& h : handles_) n += h.active() ? 1 : 0;
    return n;
  }

 private:
  static constexpr std::size_t kFirstPrune = 16;
  void prune() {
    std::erase_if(handles_, [](const Handle& h) { return !h.active(); });
    pruneAt_ = std::max(kFirstPrune, handles_.size() * 2);
  }
  std::vector<Handle> handles_;
  std::size_t pruneAt_ = kFirstPrune;
  std::shared_ptr<char> token_;
};

}  // namespace engine
