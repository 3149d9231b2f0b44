// The background worker: jobs run off the event thread one after another, their
// results come back on the event thread in order, and a cancelled job delivers
// nothing (one not yet started never runs).

#include "engine/runtime/background_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/runtime/runtime.hpp"

namespace engine {
namespace {

// Holds a job on the worker until the event thread lets it go.
struct Gate {
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  void pass() {
    entered = true;
    while (!open) std::this_thread::yield();
  }
  void waitEntered() const {
    while (!entered) std::this_thread::yield();
  }
};

TEST(BackgroundWorker, JobsRunOffTheEventThreadAndDeliverOnItInOrder) {
  Runtime runtime;
  BackgroundWorker worker(runtime);
  const auto eventThread = std::this_thread::get_id();
  std::vector<int> delivered;
  std::atomic<bool> offEventThread{true};
  bool onEventThread = true;
  std::vector<Handle> jobs;
  for (int i = 0; i < 5; ++i) {
    jobs.push_back(worker.run([&, i] {
      if (std::this_thread::get_id() == eventThread) offEventThread = false;
      return [&, i] {
        onEventThread = onEventThread && std::this_thread::get_id() == eventThread;
        delivered.push_back(i);
      };
    }));
  }
  EXPECT_EQ(worker.pending(), 5u);
  EXPECT_EQ(runtime.workInFlight(), 5) << "a headless run waits for them";
  EXPECT_TRUE(jobs[0].active());
  ASSERT_TRUE(runtime.runUntil([&] { return delivered.size() == 5; }, 1e6));
  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(offEventThread);
  EXPECT_TRUE(onEventThread);
  EXPECT_EQ(worker.pending(), 0u);
  EXPECT_EQ(runtime.workInFlight(), 0);
  for (const Handle& h : jobs) EXPECT_FALSE(h.active()) << "a delivered job is over";
}

TEST(BackgroundWorker, ACancelledJobDeliversNothingAndAQueuedOneNeverRuns) {
  Runtime runtime;
  BackgroundWorker worker(runtime);
  Gate gate;
  bool runningDelivered = false, queuedRan = false, laterDelivered = false;
  Handle running = worker.run([&] {
    gate.pass();
    return [&] { runningDelivered = true; };
  });
  Handle queued = worker.run([&] {
    queuedRan = true;  // read only once the worker has taken the later job
    return [] {};
  });
  gate.waitEntered();
  running.cancel();
  queued = {};
  EXPECT_EQ(worker.pending(), 0u);
  EXPECT_EQ(runtime.workInFlight(), 0) << "a cancelled job is no work";
  gate.open = true;
  Handle later = worker.run([&] { return [&] { laterDelivered = true; }; });
  ASSERT_TRUE(runtime.runUntil([&] { return laterDelivered; }, 1e6));
  EXPECT_FALSE(runningDelivered);
  EXPECT_FALSE(queuedRan);
}

TEST(BackgroundWorker, AJobThatThrowsDeliversNothingAndItsWorkEnds) {
  Runtime runtime;
  BackgroundWorker worker(runtime);
  Handle failing = worker.run([]() -> std::function<void()> { throw std::runtime_error("cannot decode"); });
  bool later = false;
  Handle next = worker.run([&] { return [&] { later = true; }; });
  ASSERT_TRUE(runtime.runUntil([&] { return later; }, 1e6));
  EXPECT_FALSE(failing.active());
  EXPECT_EQ(runtime.workInFlight(), 0);
}

// The worker goes while a job runs and others wait: it waits for the running
// one and delivers none of them; handles kept past it do nothing.
TEST(BackgroundWorker, DestroyingItWaitsForTheRunningJobAndDeliversNothing) {
  Runtime runtime;
  auto worker = std::make_unique<BackgroundWorker>(runtime);
  Gate gate;
  std::atomic<bool> finished{false};
  int delivered = 0;
  std::vector<Handle> jobs;
  jobs.push_back(worker->run([&] {
    gate.pass();
    finished = true;
    return [&] { ++delivered; };
  }));
  for (int i = 0; i < 2; ++i) jobs.push_back(worker->run([&] { return [&] { ++delivered; }; }));
  gate.waitEntered();
  gate.open = true;
  worker.reset();
  EXPECT_TRUE(finished) << "the running job is waited for";
  EXPECT_EQ(runtime.workInFlight(), 0);
  runtime.advance(100);
  EXPECT_EQ(delivered, 0);
  for (Handle& h : jobs) {
    EXPECT_FALSE(h.active());
    h.cancel();
  }
}

}  // namespace
}  // namespace engine
