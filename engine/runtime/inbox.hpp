#pragma once
// Tasks posted to the event thread for one owner: they run among the runtime's
// posted tasks, in the order posted, and only while the inbox lives. An object
// told things from a thread of its own (a device's callback, a worker) keeps
// one as a member, so that what was posted for it and has not run yet ends with
// it, as a Handle ends a timer.
//
//   class Player {
//     engine::Inbox inbox_{runtime};
//   };
//   device.setEndListener([this, inbox = inbox_.sender()](int channel) {   // device thread
//     inbox.post([this, channel] { ended(channel); });                     // event thread
//   });
//
// Contract: make and destroy the inbox on the event thread, before its Runtime
// goes. post() and the Senders it hands out may be used from any thread. A task
// runs on the event thread, never once the inbox is destroyed; a Sender outliving
// the inbox posts nothing (the destructor waits for a post() under way, so none
// reaches the runtime after it).

#include <functional>
#include <memory>

namespace engine {

class Runtime;

class Inbox {
  struct State;

 public:
  explicit Inbox(Runtime& runtime);
  ~Inbox();
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  // What a thread keeps to post to the inbox; a copy is cheap.
  class Sender {
   public:
    void post(std::function<void()> fn) const;

   private:
    friend class Inbox;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  Sender sender() const { return Sender(state_); }
  void post(std::function<void()> fn) const { sender().post(std::move(fn)); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
