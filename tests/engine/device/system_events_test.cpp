/*
 * Checks how SystemEvents delivers events to its listeners, and when. dispatch and the window
 * helpers run listeners before they return, while post and postApplicationStart wait for
 * runtime.step(). The fixture logs deliveries in heard as "who:event" and listener exceptions in
 * errors, so most tests compare a whole log, order included. A listener lasts as long as its
 * handle is kept, unless release() leaves it registered.
 */
#include "engine/device/system_events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using engine::Runtime;
using engine::SystemEvent;
using engine::SystemEvents;
using engine::SystemEventType;

namespace {

// runtime comes before events because events is built from it and must be destroyed first.
struct Events : ::testing::Test {
  Runtime runtime;
  SystemEvents events{runtime};
  std::vector<std::string> heard;
  std::vector<std::string> errors;

  void SetUp() override {
    runtime.setUnhandledErrorHandler([this](const engine::UnhandledError& e) {
      errors.push_back(e.message);
      return true;
    });
  }
  // A listener that logs what it hears, kept until the fixture ends.
  void record(const std::string& who) { kept += listener(who); }
  // Hands the handle to the caller, so a test can cancel at a moment it picks. who is captured by
  // value because the argument may be gone when an event arrives.
  engine::Handle listener(const std::string& who) {
    return events.addListener([this, who](const SystemEvent& e) { heard.push_back(who + ":" + e.name()); });
  }
  // Declared last so that it is destroyed first, while events and heard still exist.
  engine::Lifetime kept;
};

}  // namespace

TEST(SystemEventNames, RoundTrip) {
  // The types are listed by hand, so a new one is covered only once it is added here.
  for (auto t :
       {SystemEventType::applicationStart, SystemEventType::applicationSuspend, SystemEventType::applicationResume,
        SystemEventType::applicationExit, SystemEventType::memoryWarning, SystemEventType::resize}) {
    auto back = engine::systemEventTypeFromName(engine::systemEventName(t));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
  }
  // The round trip would pass with any distinct names, so this pins one spelling.
  EXPECT_EQ(engine::systemEventName(SystemEventType::applicationSuspend), "applicationSuspend");
  EXPECT_FALSE(engine::systemEventTypeFromName("applicationOpen").has_value());
}

TEST_F(Events, ApplicationStartArrivesOnTheFirstFrameAfterStartUp) {
  record("a");
  events.postApplicationStart();
  EXPECT_TRUE(heard.empty()) << "start-up has not returned to the loop yet";
  EXPECT_FALSE(events.hasStarted());
  runtime.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"a:applicationStart"}));
  EXPECT_TRUE(events.hasStarted());
}

TEST_F(Events, PostedFromAnotherThreadIsDeliveredOnTheEventThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id deliveredOn;
  events
      .addListener(SystemEventType::memoryWarning,
                   [&](const SystemEvent&) { deliveredOn = std::this_thread::get_id(); })
      .release();
  // Joining first makes sure the event is queued before the step. Without a delivery, deliveredOn
  // would keep the default id, which matches no running thread.
  std::thread([&] { events.post(SystemEventType::memoryWarning); }).join();
  runtime.step();
  EXPECT_EQ(deliveredOn, mainThread);
}

TEST_F(Events, ListenersRunInOrderAndByType) {
  record("all");
  events
      .addListener(SystemEventType::resize,
                   [this](const SystemEvent& e) {
                     heard.push_back("resize:" + std::to_string(e.width) + "x" + std::to_string(e.height));
                   })
      .release();
  events.dispatch(SystemEvent{SystemEventType::resize, 1280, 800});
  events.dispatch(SystemEventType::memoryWarning);
  EXPECT_EQ(heard, (std::vector<std::string>{"all:resize", "resize:1280x800", "all:memoryWarning"}));
}

TEST_F(Events, RemovalAndAdditionDuringDispatch) {
  // Still empty when the first listener captures it by reference. It is filled afterwards, so that
  // "first" is registered, and runs, before it.
  engine::Handle second;
  events
      .addListener([&](const SystemEvent& e) {
        heard.push_back("first:" + e.name());
        // False once cancelled, so the second event does not add another "added" listener.
        if (second) {
          second.cancel();  // removed before its turn
          record("added");  // hears only the next event
        }
      })
      .release();
  second = listener("second");
  events.dispatch(SystemEventType::applicationSuspend);
  events.dispatch(SystemEventType::applicationResume);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:applicationSuspend", "first:applicationResume",
                                             "added:applicationResume"}));
  // "first" and "added" remain.
  EXPECT_EQ(events.listenerCount(), 2u);
  EXPECT_FALSE(second.active());
}

TEST_F(Events, ListenerRemovingItselfWhileRunning) {
  engine::Handle self;
  int calls = 0;
  self = events.addListener([&](const SystemEvent&) {
    ++calls;
    self.cancel();
  });
  events.dispatch(SystemEventType::applicationSuspend);
  events.dispatch(SystemEventType::applicationResume);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events.listenerCount(), 0u);
}

TEST_F(Events, AThrowingListenerGoesToTheUnhandledErrorPathAndOthersStillHear) {
  // Registered before "after", so the log shows that dispatch carries on past the exception.
  events.addListener([](const SystemEvent&) { throw std::runtime_error("boom in suspend"); }).release();
  record("after");
  events.dispatch(SystemEventType::applicationSuspend);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom in suspend"), std::string::npos);
  EXPECT_EQ(heard, (std::vector<std::string>{"after:applicationSuspend"}));
}

TEST_F(Events, WindowLifecycleHelpers) {
  record("l");
  events.suspend();
  events.suspend();  // minimised twice: one suspend
  events.resume();
  events.resume();
  // After a resume, closing sends a suspend and then the exit, and the second close sends nothing.
  // The six calls therefore give four events.
  events.windowClosed();
  events.windowClosed();
  EXPECT_EQ(heard, (std::vector<std::string>{"l:applicationSuspend", "l:applicationResume", "l:applicationSuspend",
                                             "l:applicationExit"}));
  EXPECT_TRUE(events.hasExited());
}

TEST_F(Events, ClosingWhileSuspendedIsOnlyAnExit) {
  record("l");
  events.suspend();
  // The suspend has already been sent, so closing adds only the exit.
  events.windowClosed();
  EXPECT_EQ(heard, (std::vector<std::string>{"l:applicationSuspend", "l:applicationExit"}));
}

TEST(SystemEventsLifetime, PostedEventForAGoneObjectDeliversNothing) {
  Runtime runtime;
  int calls = 0;
  {
    // The inner scope destroys events while the runtime still holds the posted work. The later
    // step must then run without reaching the listener.
    SystemEvents events(runtime);
    events.addListener([&](const SystemEvent&) { ++calls; }).release();
    events.post(SystemEventType::applicationResume);
  }
  runtime.step();
  EXPECT_EQ(calls, 0);
}
