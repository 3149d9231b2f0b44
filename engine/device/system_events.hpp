#pragma once
// System events: application start, suspend, resume, exit, memory warning and
// window resize. The app loop raises them; listeners run on the event thread.
//
// - The app posts applicationStart once its start-up code has returned
//   (postApplicationStart), so the first frame delivers it.
// - In a window: minimising is a suspend, restoring a resume; closing the window
//   is a suspend (when not suspended already) followed by an exit; SDL's low-memory
//   event is a memory warning; a size change is a resize.
// - Listeners are called in order of registration. One added during a dispatch
//   first hears the next event; one removed during a dispatch is not called again.
// - An exception escaping a listener goes to the runtime's unhandled-error path
//   (Runtime::guarded); the remaining listeners still hear the event.
// - A listener is held by the Handle addListener returns: destroying it removes
//   the listener, and is safe after this object is gone.
// - post() may be called from any thread while this object lives; what it posts
//   reaches the event thread through the object's Inbox, so an event still
//   waiting there when the object goes is dropped. Make and destroy the object
//   on the event thread, before its Runtime goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/inbox.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

enum class SystemEventType {
  applicationStart,
  applicationSuspend,
  applicationResume,
  applicationExit,
  memoryWarning,
  resize,
};

// "applicationStart", "applicationSuspend", "applicationResume", "applicationExit",
// "memoryWarning", "resize".
std::string_view systemEventName(SystemEventType type);
std::optional<SystemEventType> systemEventTypeFromName(std::string_view name);

struct SystemEvent {
  SystemEventType type = SystemEventType::applicationStart;
  int width = 0, height = 0;  // resize: the new window size in pixels
  std::string name() const { return std::string(systemEventName(type)); }
};

using SystemEventListener = std::function<void(const SystemEvent&)>;

class SystemEvents {
 public:
  explicit SystemEvents(Runtime& runtime);
  ~SystemEvents();
  SystemEvents(const SystemEvents&) = delete;
  SystemEvents& operator=(const SystemEvents&) = delete;

  // Every event type.
  Handle addListener(SystemEventListener fn);
  // One event type only.
  Handle addListener(SystemEventType type, SystemEventListener fn);
  std::size_t listenerCount() const;

  // Delivers the event now; call on the event thread.
  void dispatch(const SystemEvent& event);
  void dispatch(SystemEventType type) { dispatch(SystemEvent{type}); }
  // Thread safe: delivers on the event thread with the runtime's posted tasks.
  // Nothing is delivered once this object is gone.
  void post(SystemEvent event);
  void post(SystemEventType type) { post(SystemEvent{type}); }
  void postApplicationStart() { post(SystemEventType::applicationStart); }

  // Window helpers for the app loop (event thread).
  void suspend();       // a suspend unless suspended already
  void resume();        // a resume when suspended
  void windowClosed();  // suspend (when not suspended) then exit
  bool isSuspended() const { return suspended_; }
  bool hasStarted() const { return started_; }
  bool hasExited() const { return exited_; }

  // Every event dispatched so far, oldest first (tests and logs).
  const std::vector<SystemEvent>& history() const { return history_; }

 private:
  struct Entry {
    ListenerId id;
    std::optional<SystemEventType> type;
    SystemEventListener fn;
    bool removed = false;
  };
  Runtime& runtime_;
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 1;
  int dispatchDepth_ = 0;
  bool suspended_ = false;
  bool started_ = false;
  bool exited_ = false;
  std::vector<SystemEvent> history_;
  void removeListener(ListenerId id);
  Inbox posted_;  // events posted from any thread, dispatched on the event thread
  // Last: handles reach this object through it, and it goes first.
  std::shared_ptr<HandleRegistry> registry_;
};

}  // namespace engine
