// parallelFor: every step runs once whatever the thread count, a throwing step
// does not stop the others and its exception reaches the caller, a single
// thread runs the steps in order on the caller, the helpers of one call serve
// the next, and calls made at once from several threads or from within a step
// all finish.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/runtime/parallel_for.hpp"

namespace {

TEST(ParallelFor, EveryStepRunsOnce) {
  const struct {
    std::size_t steps;
    unsigned threads;
  } cases[] = {{0, 4}, {1, 4}, {3, 8}, {100, 4}, {1000, 16}, {7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps on up to " + std::to_string(c.threads) + " threads");
    std::vector<std::atomic<int>> runs(c.steps);
    engine::parallelFor(
        c.steps, [&](std::size_t i) { ++runs[i]; }, c.threads);
    for (std::size_t i = 0; i < c.steps; ++i) EXPECT_EQ(runs[i].load(), 1) << "step " << i;
  }
}

TEST(ParallelFor, AThrowingStepLetsTheOthersRunAndReachesTheCaller) {
  std::vector<std::atomic<int>> runs(50);
  EXPECT_THROW(engine::parallelFor(
                   50,
                   [&](std::size_t i) {
                     ++runs[i];
                     if (i % 10 == 3) throw std::runtime_error("step " + std::to_string(i));
                   },
                   4),
               std::runtime_error);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "step " << i;
}

TEST(ParallelFor, OneThreadRunsTheStepsInOrderHere) {
  const auto caller = std::this_thread::get_id();
  std::vector<std::size_t> order;
  bool elsewhere = false;
  engine::parallelFor(
      20,
      [&](std::size_t i) {
        order.push_back(i);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
      },
      1);
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(order.size(), 20u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

// Holds every step until `threads` distinct threads have entered one (so the call
// is known to have had helpers), or a generous while has passed.
struct Rendezvous {
  explicit Rendezvous(std::size_t threads) : wanted(threads) {}
  void arrive() {
    {
      std::lock_guard lock(mutex);
      seen.insert(std::this_thread::get_id());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      std::lock_guard lock(mutex);
      if (seen.size() >= wanted) return;
    }
  }
  std::size_t wanted;
  std::mutex mutex;
  std::set<std::thread::id> seen;
};

TEST(ParallelFor, TheHelpersOfOneCallServeTheNext) {
  if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "needs three cores";
  // The system hands out thread ids in rising order: a thread started after the
  // probe has a larger one than the probe had.
  auto helpersOfACall = [] {
    const pid_t caller = gettid();
    Rendezvous all(3);
    std::mutex mutex;
    std::set<pid_t> helpers;
    engine::parallelFor(
        6,
        [&](std::size_t) {
          all.arrive();
          std::lock_guard lock(mutex);
          if (gettid() != caller) helpers.insert(gettid());
        },
        3);
    return helpers;
  };
  EXPECT_EQ(helpersOfACall().size(), 2u) << "the first call had its two helpers";
  pid_t probe = 0;
  std::thread([&] { probe = gettid(); }).join();
  const auto later = helpersOfACall();
  EXPECT_EQ(later.size(), 2u) << "the second call had its two helpers";
  for (const pid_t helper : later) EXPECT_LT(helper, probe) << "a helper was started for the second call";
}

TEST(ParallelFor, CallsFromSeveralThreadsAndFromWithinAStepAllFinish) {
  constexpr int kCallers = 6;
  constexpr std::size_t kOuter = 8, kInner = 16;
  std::vector<std::vector<std::atomic<int>>> runs(kCallers);
  for (auto& r : runs) r = std::vector<std::atomic<int>>(kOuter * kInner);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      engine::parallelFor(
          kOuter,
          [&](std::size_t i) {
            engine::parallelFor(
                kInner, [&](std::size_t j) { ++runs[c][i * kInner + j]; }, 4);
          },
          4);
    });
  for (auto& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c)
    for (std::size_t k = 0; k < kOuter * kInner; ++k)
      EXPECT_EQ(runs[c][k].load(), 1) << "caller " << c << ", step " << k;
}

}  // namespace
