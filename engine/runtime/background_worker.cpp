#include "engine/runtime/background_worker.hpp"

#include <utility>

#include "engine/runtime/inbox.hpp"

namespace engine {

struct BackgroundWorker::Core {
  explicit Core(Runtime& rt) : runtime(rt), results(rt) {}
  Runtime& runtime;

  struct Queued {
    std::uint64_t id;
    Job job;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  // Event thread: the jobs not yet delivered, by id.
  std::unordered_map<std::uint64_t, std::shared_ptr<std::atomic<bool>>> live;
  std::uint64_t nextId = 1;

  // Shared with the worker.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Queued> queue;
  bool stopping = false;
  // What the worker hands back, taken on the event thread while the worker lives.
  Inbox results;

  // Event thread.
  void finish(std::uint64_t id) {
    auto it = live.find(id);
    if (it == live.end()) return;
    it->second->store(true);
    live.erase(it);
    runtime.workEnded();
  }

  void loop() {
    for (;;) {
      Queued q;
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        q = std::move(queue.front());
        queue.pop_front();
      }
      if (q.cancelled->load()) continue;
      std::function<void()> then;
      try {
        then = q.job();
      } catch (...) {
        // A job that throws delivers nothing; its work still ends.
        then = nullptr;
      }
      results.post([this, id = q.id, flag = q.cancelled, then = std::move(then)] {
        if (flag->load()) return;
        finish(id);
        if (then) then();
      });
    }
  }
};

BackgroundWorker::BackgroundWorker(Runtime& runtime) : core_(std::make_unique<Core>(runtime)) {
  registry_ = std::make_shared<CallbackRegistry>([core = core_.get()](int, std::uint64_t id) { core->finish(id); },
                                                 [core = core_.get()](int, std::uint64_t id) {
                                                   return core->live.count(id) > 0;
                                                 });
  thread_ = std::thread([core = core_.get()] { core->loop(); });
}

BackgroundWorker::~BackgroundWorker() {
  // First, so that a handle ended from here on (by a queued job as it goes) does nothing.
  registry_.reset();
  {
    std::lock_guard lock(core_->mu);
    core_->stopping = true;
    core_->queue.clear();
  }
  core_->cv.notify_all();
  if (thread_.joinable()) thread_.join();
  for (auto& [id, flag] : core_->live) {
    flag->store(true);
    core_->runtime.workEnded();
  }
  core_->live.clear();
}

Handle BackgroundWorker::run(Job job) {
  const std::uint64_t id = core_->nextId++;
  auto flag = std::make_shared<std::atomic<bool>>(false);
  core_->live.emplace(id, flag);
  core_->runtime.workStarted();
  {
    std::lock_guard lock(core_->mu);
    core_->queue.push_back({id, std::move(job), flag});
  }
  core_->cv.notify_one();
  return Handle(registry_, 0, id);
}

std::size_t BackgroundWorker::pending() const { return core_->live.size(); }

}  // namespace engine
