// Files written behind the caller: coalescing, order, reads of content not yet
// on disk, failures kept for the owner, and flush.

#include "engine/files/file_writer.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/engine/files/scratch_dir.hpp"

namespace engine::files {
namespace {

// A write that waits until the test lets it go, so a test can pile work up
// behind it; it records what reached the disk, in order.
struct GatedWrites {
  std::mutex m;
  std::condition_variable cv;
  bool open = true;
  int entered = 0;  // writes that have reached the gate
  std::vector<std::pair<std::string, std::string>> written;  // file name, content
  std::function<Result(const std::filesystem::path&, std::string_view)> failWith;

  FileWriter::WriteFn fn() {
    return [this](const std::filesystem::path& p, std::string_view data) {
      std::unique_lock lock(m);
      ++entered;
      cv.notify_all();
      cv.wait(lock, [this] { return open; });
      if (failWith) return failWith(p, data);
      written.emplace_back(p.filename().string(), std::string(data));
      return writeFileAtomic(p, data);
    };
  }
  // Until the worker holds `n` writes at the gate.
  void waitEntered(int n) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return entered >= n; });
  }
  void close() {
    std::lock_guard lock(m);
    open = false;
  }
  void release() {
    {
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

TEST(FileWriter, ABurstOfSavesOfOneFileMakesOneWriteOfTheNewest) {
  testsupport::ScratchDir dir;
  GatedWrites gate;
  FileWriter writer(gate.fn());
  gate.close();
  writer.write(dir.path() / "first.json", "holds the worker");
  gate.waitEntered(1);  // the worker holds the first file; the burst piles up behind it
  for (int i = 0; i < 100; ++i) writer.write(dir.path() / "board.json", "drop " + std::to_string(i));
  EXPECT_EQ(writer.pending(dir.path() / "board.json"), "drop 99") << "a reader sees the newest";
  gate.release();
  writer.flush();
  EXPECT_TRUE(writer.idle());
  ASSERT_EQ(gate.written.size(), 2u);
  EXPECT_EQ(gate.written[1], (std::pair<std::string, std::string>{"board.json", "drop 99"}));
  EXPECT_EQ(readFile(dir.path() / "board.json"), "drop 99");
  EXPECT_FALSE(writer.pending(dir.path() / "board.json"));
  EXPECT_EQ(writer.writesDone(), 2u);
}

TEST(FileWriter, FilesAreWrittenInTheOrderTheyWereFirstHandedOver) {
  testsupport::ScratchDir dir;
  GatedWrites gate;
  FileWriter writer(gate.fn());
  gate.close();
  writer.write(dir.path() / "a", "a1");
  gate.waitEntered(1);
  writer.write(dir.path() / "b", "b1");
  writer.write(dir.path() / "c", "c1");
  writer.write(dir.path() / "b", "b2");
  gate.release();
  writer.flush();
  std::vector<std::string> order;
  for (const auto& [name, content] : gate.written) order.push_back(name + "=" + content);
  EXPECT_EQ(order, (std::vector<std::string>{"a=a1", "b=b2", "c=c1"}));
}

TEST(FileWriter, AFileBeingWrittenWhenANewerContentArrivesIsWrittenAgain) {
  testsupport::ScratchDir dir;
  GatedWrites gate;
  FileWriter writer(gate.fn());
  gate.close();
  writer.write(dir.path() / "data.json", "old");
  gate.waitEntered(1);  // "old" is being written
  EXPECT_EQ(writer.pending(dir.path() / "data.json"), "old") << "not on disk yet";
  writer.write(dir.path() / "data.json", "new");
  gate.release();
  writer.flush();
  EXPECT_EQ(readFile(dir.path() / "data.json"), "new") << "the newest content reaches the disk last";
}

TEST(FileWriter, AFailedWriteIsKeptForTheOwnerAndLeavesTheOldFile) {
  testsupport::ScratchDir dir;
  ASSERT_TRUE(writeFileAtomic(dir.path() / "board.json", "old"));
  GatedWrites gate;
  FileWriter writer(gate.fn());
  gate.failWith = [](const std::filesystem::path&, std::string_view) {
    return Result::failure("No space left on device");
  };
  writer.write(dir.path() / "board.json", "new");
  writer.flush();
  auto failures = writer.takeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dir.path() / "board.json");
  EXPECT_EQ(failures[0].error, "No space left on device");
  EXPECT_TRUE(writer.takeFailures().empty()) << "taken once";
  EXPECT_EQ(readFile(dir.path() / "board.json"), "old");
  // With room again, the next save goes through.
  gate.failWith = nullptr;
  writer.write(dir.path() / "board.json", "newer");
  writer.flush();
  EXPECT_TRUE(writer.takeFailures().empty());
  EXPECT_EQ(readFile(dir.path() / "board.json"), "newer");
}

TEST(FileWriter, DestroyingTheWriterFinishesWhatWasHandedOver) {
  testsupport::ScratchDir dir;
  {
    FileWriter writer;
    for (int i = 0; i < 20; ++i) writer.write(dir.path() / ("f" + std::to_string(i)), std::to_string(i));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(readFile(dir.path() / ("f" + std::to_string(i))), std::to_string(i));
  // Nothing but the files themselves (no temporary leftovers).
  EXPECT_EQ(list(dir.path()).size(), 20u);
}

}  // namespace
}  // namespace engine::files
