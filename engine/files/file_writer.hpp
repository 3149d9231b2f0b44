#pragma once
// Writes files behind the event thread: the caller hands over the whole new
// content of a file and goes on; a worker thread writes it atomically
// (writeFileAtomic: temporary file, fsync, rename, folder sync). Every save of
// the app goes through one, so no sync ever waits on the event thread.
//
//   engine::files::FileWriter writer;
//   writer.write(documents / "data.json", text);   // returns at once
//   for (auto& f : writer.takeFailures()) log(f.path, f.error);  // on the event thread, each frame
//   writer.flush();  // on suspend and exit: everything handed over is on disk
//
// Contract:
// - Order: contents reach the disk in the order they were handed over, so after
//   a kill the files on disk are those of one moment of the caller's sequence:
//   when A was handed over before B, B is never on disk while A is not (a list
//   written before the progress that refers to it stays ahead of it).
// - Coalescing: a write of the file handed over last, while it still waits,
//   replaces that waiting content, so a burst of saves of one file makes one
//   write of the newest. A file with other files waiting after it is queued
//   again instead (coalescing it would put it on disk ahead of them). A file
//   being written while a newer content arrives is written again afterwards.
// - pending(path) answers the newest content not yet on disk, so a reader never
//   sees an older file than the one last handed over.
// - A failed write leaves the file on disk as it was (the write is atomic) and is
//   kept, with its path and error text, until the owner takes it (takeFailures),
//   so that it is logged and reported on the event thread, never taken as success.
//   The writer calls nobody back: nothing it holds can outlive its users.
// - flush() blocks until every content handed over before it is on disk (or has
//   failed). The destructor flushes and stops the worker.
// - Thread safety: every member may be called from any thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/files.hpp"

namespace engine::files {

class FileWriter {
 public:
  struct Failure {
    std::filesystem::path path;
    std::string error;
  };
  // How one content reaches the disk; writeFileAtomic unless a test injects faults.
  using WriteFn = std::function<Result(const std::filesystem::path&, std::string_view)>;

  explicit FileWriter(WriteFn write = {});
  // writeFileAtomic through these calls (a test counts the syncs and their threads).
  explicit FileWriter(SystemCalls sys);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(const std::filesystem::path& path, std::string content);
  // The newest content of `path` that is not on disk yet.
  std::optional<std::string> pending(const std::filesystem::path& path) const;
  void flush();
  bool idle() const;

  // Writes carried out since the start (coalesced contents count once).
  std::uint64_t writesDone() const;
  // The failed writes since the last call, oldest first.
  std::vector<Failure> takeFailures();

 private:
  void run();

  WriteFn writeFn_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  struct Waiting {
    std::filesystem::path path;
    std::string content;
  };
  std::deque<Waiting> waiting_;  // oldest first
  std::vector<Failure> failures_;
  std::optional<std::filesystem::path> writing_;
  std::string writingContent_;
  std::uint64_t writes_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine::files
