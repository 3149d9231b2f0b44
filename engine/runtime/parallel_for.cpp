#include "engine/runtime/parallel_for.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

// One parallelFor call. Steps are taken one at a time from a shared counter, so
// a slow one holds up only itself. Helpers hold the call by a shared pointer: one
// that comes late finds no step left and lets go without touching fn.
struct Call {
  Call(std::size_t steps, const std::function<void(std::size_t)>& f, std::size_t helpers)
      : n(steps), fn(f), helpersWanted(helpers) {}
  const std::size_t n;
  const std::function<void(std::size_t)>& fn;
  const std::size_t helpersWanted;
  std::size_t helpersJoined = 0;  // under the pool's mutex
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::exception_ptr failure;  // under mutex

  bool stepsLeft() const { return next.load(std::memory_order_relaxed) < n; }

  void work() {
    for (std::size_t i = next++; i < n; i = next++) {
      try {
        fn(i);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
      }
      if (++done == n) {
        // The caller checks done under the mutex: taking it here means it cannot
        // miss the wake-up between its check and its wait.
        { std::lock_guard lock(mutex); }
        finished.notify_all();
      }
    }
  }

  void awaitSteps() {
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done.load() == n; });
  }
};

// Helper threads that wait for calls. Started one by one as calls want more of
// them, up to one fewer than the cores; never stopped before the process ends.
class Pool {
 public:
  static Pool& instance() {
    static Pool pool;
    return pool;
  }

  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  // Offers the call to up to its helpersWanted helpers (starting helpers that are
  // missing, as far as threads can be had).
  void offer(const std::shared_ptr<Call>& call) {
    {
      std::lock_guard lock(mutex_);
      try {
        const std::size_t most = std::min<std::size_t>(kMaxHelpers, std::max(1u, std::thread::hardware_concurrency()) - 1);
        while (threads_.size() < std::min(call->helpersWanted + busy_, most))
          threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        // No more threads: those there are and the caller share the steps.
      }
      calls_.push_back(call);
    }
    if (call->helpersWanted == 1) wake_.notify_one();
    else wake_.notify_all();
  }

  // No further helper joins the call (it has no step left to give).
  void withdraw(const std::shared_ptr<Call>& call) {
    std::lock_guard lock(mutex_);
    std::erase(calls_, call);
  }

 private:
  static constexpr std::size_t kMaxHelpers = 15;

  Pool() = default;

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !calls_.empty(); });
      if (stopping_) return;
      std::shared_ptr<Call> call = calls_.front();
      if (++call->helpersJoined >= call->helpersWanted || !call->stepsLeft()) calls_.pop_front();
      ++busy_;
      lock.unlock();
      call->work();
      call.reset();
      lock.lock();
      --busy_;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Call>> calls_;  // calls that want more helpers
  std::vector<std::thread> threads_;
  std::size_t busy_ = 0;  // helpers inside a call
  bool stopping_ = false;
};

}  // namespace

void parallelFor(std::size_t n, const std::function<void(std::size_t)>& fn, unsigned maxThreads) {
  if (n == 0) return;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>({n, std::max(1u, maxThreads), cores});
  if (threads <= 1) {
    std::exception_ptr failure;
    for (std::size_t i = 0; i < n; ++i) try {
        fn(i);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  auto call = std::make_shared<Call>(n, fn, threads - 1);
  Pool& pool = Pool::instance();
  pool.offer(call);
  call->work();
  pool.withdraw(call);
  call->awaitSteps();
  std::lock_guard lock(call->mutex);
  if (call->failure) std::rethrow_exception(call->failure);
}

}  // namespace engine
