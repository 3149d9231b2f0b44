// The inbox: tasks posted from other threads run on the event thread in their
// order while it lives, and none runs once it is gone, however they were waiting.

#include "engine/runtime/inbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/runtime/runtime.hpp"

namespace engine {
namespace {

TEST(Inbox, TasksFromAnotherThreadRunInOrderOnTheEventThread) {
  Runtime runtime;
  Inbox inbox(runtime);
  const auto eventThread = std::this_thread::get_id();
  std::vector<int> order;
  bool onEventThread = true;
  std::thread poster([&, sender = inbox.sender()] {
    for (int i = 0; i < 100; ++i) {
      sender.post([&, i] {
        onEventThread = onEventThread && std::this_thread::get_id() == eventThread;
        order.push_back(i);
      });
    }
  });
  poster.join();
  EXPECT_TRUE(order.empty()) << "not before the event thread runs its posted tasks";
  runtime.step();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(onEventThread);
}

TEST(Inbox, NothingRunsOnceItIsGone) {
  struct Case {
    const char* name;
    bool postAfterClose;  // through a Sender kept past the inbox
  };
  for (const Case c : {Case{"posted, then the inbox went", false}, Case{"posted after the inbox went", true}}) {
    SCOPED_TRACE(c.name);
    Runtime runtime;
    std::optional<Inbox> inbox(std::in_place, runtime);
    const Inbox::Sender sender = inbox->sender();
    int ran = 0;
    if (!c.postAfterClose) sender.post([&] { ++ran; });
    inbox.reset();
    if (c.postAfterClose) sender.post([&] { ++ran; });
    runtime.step();
    EXPECT_EQ(ran, 0);
  }
}

TEST(Inbox, ASenderKeptPastTheInboxAndItsRuntimeTouchesNeither) {
  auto runtime = std::make_unique<Runtime>();
  auto inbox = std::make_unique<Inbox>(*runtime);
  const Inbox::Sender sender = inbox->sender();
  inbox.reset();
  runtime.reset();
  int ran = 0;
  sender.post([&] { ++ran; });  // the address sanitizer sees any use of the runtime
  EXPECT_EQ(ran, 0);
}

// A thread that posts on while the inbox goes: under the thread sanitizer, the
// close and the posts meet only under the inbox's lock, and no task runs after.
TEST(Inbox, APosterRacingItsCloseDeliversNothingAfterIt) {
  Runtime runtime;
  std::optional<Inbox> inbox(std::in_place, runtime);
  std::atomic<bool> stop{false};
  std::atomic<int> posted{0};
  bool closed = false;
  int afterClose = 0;
  std::thread poster([&, sender = inbox->sender()] {
    while (!stop) {
      sender.post([&] { afterClose += closed; });
      ++posted;
    }
  });
  while (posted < 50) std::this_thread::yield();
  runtime.step();
  inbox.reset();
  closed = true;
  runtime.step();
  stop = true;
  poster.join();
  runtime.step();
  EXPECT_EQ(afterClose, 0);
}

}  // namespace
}  // namespace engine
