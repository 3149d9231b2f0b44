#pragma once
// A thread of its own for slow work that the event thread must not wait on
// (decoding pictures): jobs run one after another, in the order given, and each
// hands back what the event thread does with its result.
//
//   BackgroundWorker worker(runtime);
//   handle_ = worker.run([file] {
//     auto bitmap = Bitmap::loadWithin(file, ImageLimits::general());   // on the worker
//     return [this, bitmap] { show(bitmap); };                          // on the event thread
//   });
//
// Contract: the worker is made and destroyed on the event thread, and run() and
// the Handle it returns belong to it too. The job runs on the worker and must touch nothing the
// event thread writes; the function it returns runs on the event thread through
// the worker's Inbox (among the runtime's posted tasks), never after the handle
// was cancelled (a job not yet started is skipped) nor once the worker is gone.
// Each job counts as work in flight on the runtime from run() until its result
// has been delivered or cancelled, so a headless run waits for it as a player's
// clock would. Destroying the worker cancels what is queued, waits for the job
// that is running and drops every result not yet delivered; handles outliving it
// do nothing. It goes before its Runtime.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/runtime/handle.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class BackgroundWorker {
 public:
  using Job = std::function<std::function<void()>()>;

  explicit BackgroundWorker(Runtime& runtime);
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  Handle run(Job job);
  // Jobs given and not yet delivered or cancelled.
  std::size_t pending() const;

 private:
  struct Core;
  std::unique_ptr<Core> core_;
  std::shared_ptr<HandleRegistry> registry_;
  std::thread thread_;
};

}  // namespace engine
