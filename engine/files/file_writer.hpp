#pragma once
// Writes files behind the event thread: the caller hands over the whole new
// content of a file and goes on; a worker thread writes it atomically
// (writeFileAtomic: temporary file, flush, rename, folder sync).
//
//   engine::files::FileWriter writer;
//   writer.write(documents / "data.json", text);   // returns at once
//   for (auto& f : writer.takeFailures()) log(f.path, f.error);  // on the event thread, each frame
//   writer.flush();  // on suspend and exit: everything handed over is on disk
//
// Contract:
// - Coalescing: a write of a file that is still waiting replaces the waiting
//   content, so a burst of saves makes one write, and the newest content is
//   always the one that reaches the disk. Files are written in the order they
//   were first handed over; a file being written while a newer content arrives
//   is written again afterwards.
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
#include <map>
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
  std::deque<std::filesystem::path> order_;
  std::map<std::filesystem::path, std::string> waiting_;
  std::vector<Failure> failures_;
  std::optional<std::filesystem::path> writing_;
  std::string writingContent_;
  std::uint64_t writes_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine::files
