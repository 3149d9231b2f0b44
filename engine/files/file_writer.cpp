/*
 * Queues whole file contents and writes them one at a time on a single worker thread. write adds
 * to waiting_, run moves the front entry to writing_ and writingContent_, and the result ends up
 * in writes_ and failures_. One mutex guards this state and is released while the disk is written;
 * wake_ tells the worker of work, settled_ tells flush that none is left.
 */
#include "engine/files/file_writer.hpp"

#include <utility>

namespace engine::files {

FileWriter::FileWriter(WriteFn write)
    : writeFn_(write ? std::move(write) : WriteFn([](const std::filesystem::path& path, std::string_view data) {
        return writeFileAtomic(path, data);
      })) {
  // Started in the body, once the mutex, the conditions and the queue that run uses exist.
  worker_ = std::thread([this] { run(); });
}

FileWriter::FileWriter(SystemCalls sys)
    : FileWriter(WriteFn([sys = std::move(sys)](const std::filesystem::path& path, std::string_view data) {
        return writeFileAtomic(path, data, sys);
      })) {}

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
    // Only the last entry may be replaced: A, A leaves one entry, while A, B, A leaves three and
    // keeps the order.
    if (!waiting_.empty() && waiting_.back().path == path) waiting_.back().content = std::move(content);
    else waiting_.push_back({path, std::move(content)});
  }
  wake_.notify_one();
}

std::optional<std::string> FileWriter::pending(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  // Searched from the back, since one path may wait more than once and the last is the newest.
  for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it)
    if (it->path == path) return it->content;
  if (writing_ && *writing_ == path) return writingContent_;
  return std::nullopt;
}

void FileWriter::flush() {
  std::unique_lock lock(mutex_);
  // Content handed over by another thread during this wait is waited for as well.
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
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    // stop_ alone does not end the loop; the queue is emptied first.
    if (waiting_.empty()) return;  // stopping, nothing left
    std::filesystem::path path = std::move(waiting_.front().path);
    writingContent_ = std::move(waiting_.front().content);
    waiting_.pop_front();
    // Set under the same lock as the pop, so flush and pending never find the content in neither
    // place.
    writing_ = path;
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
