// parallelFor: every step runs once whatever the thread count, a throwing step
// does not stop the others and its exception reaches the caller, and a single
// thread runs the steps in order on the caller.

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
