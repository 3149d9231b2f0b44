#include "engine/runtime/inbox.hpp"

#include <mutex>
#include <utility>

#include "engine/runtime/runtime.hpp"

namespace engine {

struct Inbox::State {
  explicit State(Runtime& rt) : runtime(rt) {}
  Runtime& runtime;
  std::mutex mu;
  // Written on the event thread under mu; read under mu by posters and, without
  // it, by the tasks, which run on the event thread too.
  bool open = true;
};

Inbox::Inbox(Runtime& runtime) : state_(std::make_shared<State>(runtime)) {}

Inbox::~Inbox() {
  std::lock_guard lock(state_->mu);
  state_->open = false;
}

void Inbox::Sender::post(std::function<void()> fn) const {
  std::lock_guard lock(state_->mu);
  // Once closed the runtime may be gone too: it is not touched.
  if (!state_->open) return;
  state_->runtime.post([state = state_, fn = std::move(fn)] {
    if (state->open) fn();
  });
}

}  // namespace engine
