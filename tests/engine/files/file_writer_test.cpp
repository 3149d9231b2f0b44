// Files written behind the caller: coalescing, order, reads of content not yet
// on disk, failures kept for the owner, and flush.

#include "engine/files/file_writer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/engine/files/scratch_dir.hpp"

namespace engine::files {
namespace {

constexpr std::uint64_t kReadLimit = 1u << 20;

// A write that waits until the test lets it go, so a test can pile work up
// behind it; it records what reached the disk, in order.
struct GatedWrites {
  std::mutex m;
  std::condition_variable cv;
  bool open = true;
  int entered = 0;                                           // writes that have reached the gate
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

// A writer whose writes pass the gate. The writer is the last member, so it is
// destroyed first, while the gate its worker calls is still there.
class GatedWriter : public ::testing::Test {
 protected:
  // Hands over a first write and waits until the worker holds it at the closed
  // gate: what the test writes next piles up behind it.
  void holdTheWorkerWith(const std::string& name, const std::string& content) {
    gate.close();
    writer.write(dir.path() / name, content);
    gate.waitEntered(1);
  }
  // A test that fails with the gate closed still lets the writer finish.
  void TearDown() override { gate.release(); }

  testsupport::ScratchDir dir;
  GatedWrites gate;
  FileWriter writer{gate.fn()};
};

TEST_F(GatedWriter, ABurstOfSavesOfOneFileMakesOneWriteOfTheNewest) {
  holdTheWorkerWith("first.json", "holds the worker");  // the burst piles up behind it
  for (int i = 0; i < 100; ++i) writer.write(dir.path() / "board.json", "drop " + std::to_string(i));
  EXPECT_EQ(writer.pending(dir.path() / "board.json"), "drop 99") << "a reader sees the newest";
  gate.release();
  writer.flush();
  EXPECT_TRUE(writer.idle());
  ASSERT_EQ(gate.written.size(), 2u);
  EXPECT_EQ(gate.written[1], (std::pair<std::string, std::string>{"board.json", "drop 99"}));
  EXPECT_EQ(readFile(dir.path() / "board.json", kReadLimit), "drop 99");
  EXPECT_FALSE(writer.pending(dir.path() / "board.json"));
  EXPECT_EQ(writer.writesDone(), 2u);
}

TEST_F(GatedWriter, ContentsReachTheDiskInTheOrderTheyWereHandedOver) {
  // Coalescing b2 into the waiting b1 would put b2 on disk before c1, a state the
  // caller never made: a kill then could find b2 without c1.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> writes;  // after a=a1 holds the worker
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"another file between two of one", {{"b", "b1"}, {"c", "c1"}, {"b", "b2"}}, {"a=a1", "b=b1", "c=c1", "b=b2"}},
      {"a list, its progress, the next list",
       {{"list", "l1"}, {"data", "d1"}, {"list", "l2"}, {"data", "d2"}},
       {"a=a1", "list=l1", "data=d1", "list=l2", "data=d2"}},
      {"a burst at the end coalesces", {{"b", "b1"}, {"c", "c1"}, {"c", "c2"}, {"c", "c3"}}, {"a=a1", "b=b1", "c=c3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate.written.clear();
    gate.entered = 0;
    holdTheWorkerWith("a", "a1");
    for (const auto& [name, content] : c.writes) writer.write(dir.path() / name, content);
    EXPECT_EQ(writer.pending(dir.path() / c.writes.back().first), c.writes.back().second) << "a reader sees the newest";
    gate.release();
    writer.flush();
    std::vector<std::string> order;
    for (const auto& [name, content] : gate.written) order.push_back(name + "=" + content);
    EXPECT_EQ(order, c.expected);
    for (const auto& [name, content] : c.writes) EXPECT_FALSE(writer.pending(dir.path() / name));
  }
}

TEST_F(GatedWriter, AFileBeingWrittenWhenANewerContentArrivesIsWrittenAgain) {
  holdTheWorkerWith("data.json", "old");  // "old" is being written
  EXPECT_EQ(writer.pending(dir.path() / "data.json"), "old") << "not on disk yet";
  writer.write(dir.path() / "data.json", "new");
  gate.release();
  writer.flush();
  EXPECT_EQ(readFile(dir.path() / "data.json", kReadLimit), "new") << "the newest content reaches the disk last";
}

TEST_F(GatedWriter, AFailedWriteIsKeptForTheOwnerAndLeavesTheOldFile) {
  ASSERT_TRUE(writeFileAtomic(dir.path() / "board.json", "old"));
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
  EXPECT_EQ(readFile(dir.path() / "board.json", kReadLimit), "old");
  // With room again, the next save goes through.
  gate.failWith = nullptr;
  writer.write(dir.path() / "board.json", "newer");
  writer.flush();
  EXPECT_TRUE(writer.takeFailures().empty());
  EXPECT_EQ(readFile(dir.path() / "board.json", kReadLimit), "newer");
}

TEST(FileWriter, DestroyingTheWriterFinishesWhatWasHandedOver) {
  testsupport::ScratchDir dir;
  {
    FileWriter writer;
    for (int i = 0; i < 20; ++i) writer.write(dir.path() / ("f" + std::to_string(i)), std::to_string(i));
  }
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(readFile(dir.path() / ("f" + std::to_string(i)), kReadLimit), std::to_string(i));
  // Nothing but the files themselves (no temporary leftovers).
  EXPECT_EQ(list(dir.path()).size(), 20u);
}

// Syncs, seen through the writer's system calls: every one runs on the worker,
// none on the thread that hands the saves over, and each save is still whole:
// the data synced, then renamed, then the folder synced.
TEST(FileWriter, SyncsRunOnTheWorkerNeverOnTheCaller) {
  testsupport::ScratchDir dir;
  std::mutex m;
  std::vector<std::pair<std::thread::id, std::string>> calls;  // thread, what
  SystemCalls sys = SystemCalls::real();
  const SystemCalls real = SystemCalls::real();
  sys.fsync = [&](int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    {
      std::lock_guard lock(m);
      calls.emplace_back(std::this_thread::get_id(), S_ISDIR(st.st_mode) ? "fsync folder" : "fsync file");
    }
    return real.fsync(fd);
  };
  sys.rename = [&](const char* from, const char* to) {
    {
      std::lock_guard lock(m);
      calls.emplace_back(std::this_thread::get_id(), "rename");
    }
    return real.rename(from, to);
  };
  {
    FileWriter writer(sys);
    writer.write(dir.path() / "data.json", "{\"n\":1}");
    writer.flush();
    writer.write(dir.path() / "promodata.json", "{}");
    writer.flush();
  }
  const auto caller = std::this_thread::get_id();
  std::vector<std::string> steps;
  for (const auto& [thread, what] : calls) {
    EXPECT_NE(thread, caller) << what << " ran on the thread that saved";
    steps.push_back(what);
  }
  EXPECT_EQ(steps,
            (std::vector<std::string>{"fsync file", "rename", "fsync folder", "fsync file", "rename", "fsync folder"}));
  EXPECT_EQ(readFile(dir.path() / "data.json", kReadLimit), "{\"n\":1}");
}

}  // namespace
}  // namespace engine::files
