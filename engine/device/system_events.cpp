/*
 * Keeps the application's life-cycle state and hands events to the registered listeners. An event
 * comes in through dispatch directly, or through post, which queues it in the inbox and ends in
 * the same dispatch. That call updates the flags and the history first, then runs the listeners.
 * Removal, reached from a handle through the registry, only marks an entry while a dispatch is
 * running, so the loop's indices stay valid.
 */
#include "engine/device/system_events.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {
// Both lookups search this table. An enum value with no row here would be named "unknown" and
// could not be found by name.
constexpr std::array<std::pair<SystemEventType, std::string_view>, 6> kNames = {{
    {SystemEventType::applicationStart, "applicationStart"},
    {SystemEventType::applicationSuspend, "applicationSuspend"},
    {SystemEventType::applicationResume, "applicationResume"},
    {SystemEventType::applicationExit, "applicationExit"},
    {SystemEventType::memoryWarning, "memoryWarning"},
    {SystemEventType::resize, "resize"},
}};
}  // namespace

std::string_view systemEventName(SystemEventType type) {
  for (const auto& [t, n] : kNames)
    if (t == type) return n;
  return "unknown";
}

std::optional<SystemEventType> systemEventTypeFromName(std::string_view name) {
  for (const auto& [t, n] : kNames)
    if (n == name) return t;
  return std::nullopt;
}

SystemEvents::SystemEvents(Runtime& runtime) : runtime_(runtime), posted_(runtime) {
  // The int of both callbacks is ignored, as the handles are all made with 0; the id alone finds
  // the entry. One marked removed already counts as gone.
  registry_ = std::make_shared<CallbackRegistry>([this](int, std::uint64_t id) { removeListener(id); },
                                                 [this](int, std::uint64_t id) {
                                                   return std::any_of(
                                                       listeners_.begin(), listeners_.end(),
                                                       [id](const Entry& e) { return e.id == id && !e.removed; });
                                                 });
}

SystemEvents::~SystemEvents() { registry_.reset(); }

Handle SystemEvents::addListener(SystemEventListener fn) {
  const ListenerId id = nextId_++;
  listeners_.push_back({id, std::nullopt, std::move(fn)});
  return Handle(registry_, 0, id);
}

Handle SystemEvents::addListener(SystemEventType type, SystemEventListener fn) {
  const ListenerId id = nextId_++;
  listeners_.push_back({id, type, std::move(fn)});
  return Handle(registry_, 0, id);
}

void SystemEvents::removeListener(ListenerId id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->id != id || it->removed) continue;
    if (dispatchDepth_ > 0) {
      it->removed = true;  // swept once the outermost dispatch ends
    } else {
      listeners_.erase(it);
    }
    return;
  }
}

std::size_t SystemEvents::listenerCount() const {
  std::size_t n = 0;
  for (const auto& e : listeners_)
    if (!e.removed) ++n;
  return n;
}

void SystemEvents::dispatch(const SystemEvent& event) {
  // Set before the listeners run, so they see the new state, and suspend() called from within a
  // suspend listener does nothing.
  switch (event.type) {
    case SystemEventType::applicationStart: started_ = true; break;
    case SystemEventType::applicationSuspend: suspended_ = true; break;
    case SystemEventType::applicationResume: suspended_ = false; break;
    case SystemEventType::applicationExit: exited_ = true; break;
    default: break;
  }
  history_.push_back(event);

  // Only the listeners present now hear this event; the vector may grow meanwhile.
  const std::size_t count = listeners_.size();
  ++dispatchDepth_;
  // By index, as a push_back from a listener may reallocate the vector; entries added that way lie
  // at or beyond count.
  for (std::size_t i = 0; i < count; ++i) {
    if (listeners_[i].removed) continue;
    if (listeners_[i].type && *listeners_[i].type != event.type) continue;
    // A copy: the listener may remove itself (and its std::function) while it runs.
    SystemEventListener fn = listeners_[i].fn;
    if (fn) runtime_.guarded([&] { fn(event); });
  }
  // A nested dispatch only brings the depth from 2 to 1 and sweeps nothing, since the outer loop
  // still relies on its indices.
  if (--dispatchDepth_ == 0) {
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
  }
}

void SystemEvents::post(SystemEvent event) {
  posted_.post([this, event] { dispatch(event); });
}

void SystemEvents::suspend() {
  if (!suspended_) dispatch(SystemEventType::applicationSuspend);
}

void SystemEvents::resume() {
  if (suspended_) dispatch(SystemEventType::applicationResume);
}

void SystemEvents::windowClosed() {
  if (exited_) return;
  suspend();
  dispatch(SystemEventType::applicationExit);
}

}  // namespace engine
