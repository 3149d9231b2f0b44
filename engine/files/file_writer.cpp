/*
 * Queues whole file contents under one mutex and has a single worker thread write them one at a
 * time. write() fills order_ and waiting_ together, run() moves the front entry into writing_ and
 * writingContent_ and writes it unlocked, and flush() sleeps until both stages are empty.
 */
#include "engine/files/file_writer.hpp"

#include <utility>

namespace engine::files {

FileWriter::FileWriter(WriteFn write)
    : writeFn_(write ? std::move(write) : WriteFn([](const std::filesystem::path& path, std::string_view data) {
        return writeFileAtomic(path, data);
      })) {
  // Started in the body, when the mutex and queues that run() uses already exist.
  worker_ = std::thread([this] { run(); });
}

FileWriter::~FileWriter() {
  flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void FileWriter::write(const std::filesystem::path& path, std::string content) {
  {
    std::lock_guard lock(mutex_);
    auto [it, added] = waiting_.try_emplace(path);
    // Only a new path joins order_, so each queued path has one entry in waiting_. Handing over a,
    // b, a leaves the order a, b with the second content for a.
    if (added) order_.push_back(path);
    it->second = std::move(content);
  }
  wake_.notify_one();
}

std::optional<std::string> FileWriter::pending(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  // Waiting content is newer than content being written, so it is looked up first.
  if (auto it = waiting_.find(path); it != waiting_.end()) return it->second;
  if (writing_ && *writing_ == path) return writingContent_;
  return std::nullopt;
}

void FileWriter::flush() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

bool FileWriter::idle() const {
  std::lock_guard lock(mutex_);
  return waiting_.empty() && !writing_;
}

std::uint64_t FileWriter::writesDone() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::vector<FileWriter::Failure> FileWriter::takeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void FileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !order_.empty(); });
    // stop_ alone does not end the loop; the queue is emptied first.
    if (order_.empty()) return;  // stopping, nothing left
    std::filesystem::path path = std::move(order_.front());
    order_.pop_front();
    writingContent_ = std::move(waiting_.at(path));
    waiting_.erase(path);
    writing_ = path;
    // Unlocked during the disk work, so write() and pending() do not wait for it.
    lock.unlock();

    // writingContent_ is only replaced by this thread, so it may be read unlocked.
    const Result result = writeFn_(path, writingContent_);

    lock.lock();
    ++writes_;
    if (!result) failures_.push_back({path, result.error});
    writing_.reset();
    writingContent_.clear();
    if (waiting_.empty() && !writing_) settled_.notify_all();
  }
}

}  // namespace engine::files
