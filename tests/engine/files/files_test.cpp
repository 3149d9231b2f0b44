#include "engine/files/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/engine/files/scratch_dir.hpp"

namespace {

namespace files = engine::files;
using testsupport::ScratchDir;
using testsupport::treeOf;

std::string slurp(const std::filesystem::path& p) { return files::readFile(p, 1u << 20).value_or("<unreadable>"); }

// Lowers the largest file this process may write; restored on scope exit.
class FileSizeLimit {
 public:
  // The old limit is read first, because both the new limit and the destructor build on it.
  // SIGXFSZ is ignored before the limit drops, since its default action ends the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    rlimit lim = saved_;
    // Lowers the soft limit alone. An unprivileged process cannot raise a lowered hard limit
    // again, so the destructor could not undo that.
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  // Goes in the reverse order of the constructor: the limit rises before the old signal handling
  // returns, so a low limit never meets the default action.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(Files, ExistsMeansARegularFile) {
  ScratchDir dir;
  ASSERT_TRUE(files::writeFile(dir / "f", "x"));
  files::makeDirectories(dir / "sub");
  EXPECT_TRUE(files::exists(dir / "f"));
  EXPECT_FALSE(files::exists(dir / "sub"));
  EXPECT_FALSE(files::exists(dir / "missing"));
  EXPECT_TRUE(files::isDirectory(dir / "sub"));
  EXPECT_EQ(files::fileSize(dir / "f"), 1u);
  // A folder has no file size: the result holds no value, which differs from a size of 0.
  EXPECT_FALSE(files::fileSize(dir / "sub"));
}

TEST(Files, ReadWriteRoundTripsBinaryData) {
  ScratchDir dir;
  std::string data;
  for (int i = 0; i < 300000; ++i) data.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(files::writeFile(dir / "bin", data));
  EXPECT_EQ(slurp(dir / "bin"), data);
  ASSERT_TRUE(files::writeFileAtomic(dir / "bin", "short"));
  EXPECT_EQ(slurp(dir / "bin"), "short");
  ASSERT_TRUE(files::writeFileAtomic(dir / "empty", ""));
  EXPECT_EQ(slurp(dir / "empty"), "");

  std::string error;
  EXPECT_FALSE(files::readFile(dir / "missing", 16, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(files::readFile(dir.path(), 16));  // a folder is not a file
}

TEST(Files, AtomicWriteLeavesNoTemporaryFiles) {
  ScratchDir dir;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(files::writeFileAtomic(dir / "data.json", std::to_string(i)));
  // The comparison covers the whole directory, so a temporary left by one of the five writes would
  // appear as an extra entry.
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"data.json"});
  EXPECT_EQ(slurp(dir / "data.json"), "4");
}

TEST(Files, FailedAtomicWriteKeepsTheOldFileAndSaysSo) {
  ScratchDir dir;
  ASSERT_TRUE(files::writeFile(dir / "data.json", "{\"old\":true}"));
  files::Result r;
  {
    // The inner scope lifts the limit before the checks and before the 64 KB "big" file is written
    // below, which would otherwise fail too.
    FileSizeLimit limit(1024);  // the disk is "full" after 1 KB
    r = files::writeFileAtomic(dir / "data.json", std::string(64 * 1024, 'x'));
  }
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(slurp(dir / "data.json"), "{\"old\":true}");
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"data.json"});

  // The same for a copy onto an existing file.
  ASSERT_TRUE(files::writeFile(dir / "big", std::string(64 * 1024, 'y')));
  {
    FileSizeLimit limit(1024);
    r = files::copyFile(dir / "big", dir / "data.json");
  }
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(slurp(dir / "data.json"), "{\"old\":true}");
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"big", "data.json"}));
}

TEST(Files, AtomicWriteIntoAFolderThatCannotBeWritten) {
  // Folders no file can be made in, for root as well: one that is missing, and a
  // regular file standing where the folder should be. The write fails, says why,
  // and leaves everything as it was.
  struct Case {
    const char* name;
    std::filesystem::path target;
  };
  ScratchDir dir;
  ASSERT_TRUE(files::writeFile(dir / "plain", "old"));
  const Case cases[] = {{"missing folder", dir / "nope" / "f"}, {"a file for a folder", dir / "plain" / "f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = files::writeFileAtomic(c.target, "new");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(files::exists(c.target));
  }
  EXPECT_EQ(slurp(dir / "plain"), "old");
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"plain"});
  // A read-only folder as well, where permissions bind (not for root).
  if (geteuid() != 0) {
    files::makeDirectories(dir / "ro");
    ASSERT_TRUE(files::writeFile(dir / "ro" / "f", "old"));
    chmod((dir / "ro").c_str(), 0555);
    auto r = files::writeFileAtomic(dir / "ro" / "f", "new");
    chmod((dir / "ro").c_str(), 0755);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(slurp(dir / "ro" / "f"), "old");
  }
}

TEST(Files, CopyMoveRemoveListMkdir) {
  ScratchDir dir;
  ASSERT_TRUE(files::makeDirectories(dir / "a" / "b" / "c"));
  EXPECT_TRUE(files::makeDirectories(dir / "a" / "b"));  // existing is fine
  ASSERT_TRUE(files::writeFile(dir / "a" / "one.png", "1"));
  EXPECT_FALSE(files::makeDirectories(dir / "a" / "one.png"));  // a file is in the way
  EXPECT_EQ(files::makeDirectories(dir / "a" / "one.png").error, "Not a directory");
  EXPECT_EQ(files::makeDirectories(dir / "a" / "one.png" / "below").error, "Not a directory");

  ASSERT_TRUE(files::copyFile(dir / "a" / "one.png", dir / "a" / "b" / "two.png"));
  EXPECT_EQ(slurp(dir / "a" / "b" / "two.png"), "1");
  EXPECT_FALSE(files::copyFile(dir / "a" / "missing", dir / "x"));
  EXPECT_FALSE(files::copyFile(dir / "a", dir / "x"));  // folders are not copied as files
  EXPECT_FALSE(files::exists(dir / "x"));

  ASSERT_TRUE(files::move(dir / "a" / "one.png", dir / "moved.png"));
  EXPECT_FALSE(files::exists(dir / "a" / "one.png"));
  EXPECT_TRUE(files::exists(dir / "moved.png"));
  EXPECT_FALSE(files::move(dir / "a" / "one.png", dir / "again.png"));

  EXPECT_EQ(files::list(dir / "a"), (std::vector<std::string>{"b"}));
  EXPECT_EQ(files::list(dir.path()), (std::vector<std::string>{"a", "moved.png"}));
  EXPECT_TRUE(files::list(dir / "missing").empty());

  EXPECT_FALSE(files::remove(dir / "a"));  // not empty
  EXPECT_TRUE(files::remove(dir / "moved.png"));
  EXPECT_FALSE(files::remove(dir / "moved.png"));
  EXPECT_TRUE(files::removeAll(dir / "a"));
  EXPECT_TRUE(files::removeAll(dir / "a"));  // already gone
  EXPECT_TRUE(treeOf(dir.path()).empty());
}

}  // namespace

namespace {

TEST(Files, ReadingWhatIsNotARegularFileFailsAtOnce) {
  ScratchDir dir;
  const auto fifo = dir.path() / "data.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.json");
  std::filesystem::create_symlink(dir.path() / "gone.json", dir.path() / "dangling.json");
  ASSERT_TRUE(files::writeFile(dir.path() / "file", "x"));
  using Kind = files::ReadFailure::Kind;
  struct Case {
    std::filesystem::path path;
    Kind kind;
    const char* error;
  } cases[] = {
      {fifo, Kind::unreadable, "Invalid argument"},  // would wait for a writer for ever if opened blocking
      {dir.path() / "folder", Kind::unreadable, "Is a directory"},
      {"/dev/null", Kind::unreadable, "Invalid argument"},
      {dir.path() / "zero.json", Kind::unreadable, "Invalid argument"},  // endless, were it read
      // Something is in the file's place: not a first run that may write over it.
      {dir.path() / "dangling.json", Kind::unreadable, "No such file or directory"},
      {dir.path() / "missing", Kind::missing, "No such file or directory"},
      {dir.path() / "missing" / "deeper", Kind::missing, "No such file or directory"},
      {dir.path() / "file" / "below", Kind::unreadable, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    files::ReadFailure failure;
    EXPECT_FALSE(files::readFile(c.path, 1u << 20, &failure));
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.text, c.error);
    std::string error;
    EXPECT_FALSE(files::readFile(c.path, 1u << 20, &error));
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(files::copyFile(fifo, dir.path() / "copy"));
}

// A file is read up to its limit and one byte more, whatever size it states: a
// sparse file of a terabyte (no disk behind it) fails as too large at once
// instead of being taken into memory.
TEST(Files, ReadingStopsOneByteAfterTheLimit) {
  ScratchDir dir;
  auto sized = [&](const std::string& name, std::uint64_t size) {
    const auto p = dir.path() / name;
    EXPECT_TRUE(files::writeFile(p, ""));
    EXPECT_EQ(::truncate(p.c_str(), static_cast<off_t>(size)), 0) << std::strerror(errno);
    return p;
  };
  const std::uint64_t kTiB = 1ull << 40;
  struct Case {
    const char* name;
    std::uint64_t size;
    std::uint64_t limit;
    bool read;
  } cases[] = {
      {"empty", 0, 0, true},
      {"at the limit", 4096, 4096, true},
      {"one byte over", 4097, 4096, false},
      {"a terabyte", kTiB, 1u << 20, false},
      {"a terabyte, no room", kTiB, 0, false},
      {"under a huge limit", 10, std::numeric_limits<std::uint64_t>::max(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = sized(c.name, c.size);
    files::ReadFailure failure;
    auto text = files::readFile(path, c.limit, &failure);
    EXPECT_EQ(text.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(text->size(), c.size);
    } else {
      EXPECT_EQ(failure.kind, files::ReadFailure::Kind::tooLarge);
      EXPECT_EQ(failure.text, "larger than " + std::to_string(c.limit) + " bytes");
    }
  }
}

// The bytes read decide, not the size the file system states.
TEST(Files, ReadingTakesTheContentNotTheStatedSize) {
  ScratchDir dir;
  const auto path = dir.path() / "data.json";
  ASSERT_TRUE(files::writeFile(path, std::string(100, 'a')));
  EXPECT_EQ(files::readFile(path, 100), std::string(100, 'a'));
  files::ReadFailure failure;
  EXPECT_FALSE(files::readFile(path, 99, &failure));
  EXPECT_EQ(failure.kind, files::ReadFailure::Kind::tooLarge);
  // A file of the proc file system states 0 bytes and holds more.
  auto status = files::readFile("/proc/self/status", 1u << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Name:"), std::string::npos);
}

// Every step of an atomic write fails in turn, with a full disk and an I/O error:
// each time the old content stays, the failure is told and nothing is left over.
TEST(Files, EachFailingStepOfAnAtomicWriteKeepsTheOldFile) {
  enum class Step { write, fsync, rename };
  for (Step step : {Step::write, Step::fsync, Step::rename}) {
    for (int err : {ENOSPC, EIO}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " " + std::strerror(err));
      ScratchDir dir;
      const auto target = dir.path() / "data.json";
      ASSERT_TRUE(files::writeFile(target, "old"));
      files::SystemCalls sys = files::SystemCalls::real();
      int writes = 0;
      if (step == Step::write) {
        // A short first write, then the failure: the partial data must not count.
        sys.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
          if (writes++ == 0) return ::write(fd, data, std::min<std::size_t>(size, 3));
          errno = err;
          return -1;
        };
      } else if (step == Step::fsync) {
        sys.fsync = [&](int) {
          errno = err;
          return -1;
        };
      } else {
        sys.rename = [&](const char*, const char*) {
          errno = err;
          return -1;
        };
      }
      auto r = files::writeFileAtomic(target, "the new content", sys);
      EXPECT_FALSE(r);
      EXPECT_EQ(r.error, std::strerror(err));
      EXPECT_EQ(slurp(target), "old");
      EXPECT_EQ(files::list(dir.path()), std::vector<std::string>{"data.json"});
    }
  }
}

TEST(Files, TemporariesLeftByACutWriteAreRemovedAndNothingElse) {
  ScratchDir dir;
  // Both names have a leading dot and end in ".tmp-" plus ten lower-case letters or digits. The
  // names in others each break part of this: no leading dot, a tail of the wrong length, or
  // capitals.
  const std::vector<std::string> ours = {".data.json.tmp-0123456789", ".board.json.tmp-abcdefghij"};
  const std::vector<std::string> others = {"data.json", ".data.json.tmp-short", "data.json.tmp-0123456789x",
                                           ".x.tmp-ABCDEFGHIJ", "notes.tmp-0123456789"};
  for (const auto& n : ours) ASSERT_TRUE(files::writeFile(dir.path() / n, "x"));
  for (const auto& n : others) ASSERT_TRUE(files::writeFile(dir.path() / n, "x"));
  // The name fits the pattern but belongs to a folder, which must survive; it is the extra 1 in
  // the size check below.
  std::filesystem::create_directory(dir.path() / ".folder.tmp-0123456789");
  for (const auto& n : ours) EXPECT_TRUE(files::isTemporaryName(n)) << n;
  EXPECT_EQ(files::removeTemporaries(dir.path()), 2);
  auto left = files::list(dir.path());
  for (const auto& n : ours) EXPECT_EQ(std::count(left.begin(), left.end(), n), 0) << n;
  EXPECT_EQ(left.size(), others.size() + 1);
  EXPECT_EQ(files::removeTemporaries(dir.path() / "missing"), 0);
  // The names writeFileAtomic itself gives are recognised.
  files::SystemCalls sys = files::SystemCalls::real();
  std::string made;
  // The rename hook sees the temporary's name as the source path, then does the real rename so
  // that the write succeeds. This ties isTemporaryName to the names really made.
  sys.rename = [&](const char* from, const char* to) {
    made = std::filesystem::path(from).filename().string();
    return ::rename(from, to);
  };
  ASSERT_TRUE(files::writeFileAtomic(dir.path() / "data.json", "{}", sys));
  EXPECT_TRUE(files::isTemporaryName(made)) << made;
}

// Downloads and snapshots cut short leave "<name>.part"; a fetched file that was
// never checked and moved into place, ".incoming-<name>". Both go at start, with
// the temporaries of atomic writes, and nothing that only looks like them.
TEST(Files, EveryUnfinishedFileIsRemovedAtStart) {
  ScratchDir dir;
  struct Case {
    const char* name;
    bool unfinished;
  } cases[] = {
      {".data.json.tmp-0123456789", true},
      {"1700000000.jpg.part", true},
      {".incoming-promoConfig.json.part", true},
      {".incoming-promoConfig.json", true},
      {".incoming-icon.png", true},
      {".part", false},
      {".incoming-", false},
      {"incoming-icon.png", false},
      {"notes.part.txt", false},
      {"1700000000.jpg", false},
      {"part", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files::isUnfinishedName(c.name), c.unfinished);
    ASSERT_TRUE(files::writeFile(dir / c.name, "x"));
  }
  files::makeDirectories(dir / ".incoming-folder.part");  // a folder is not ours
  EXPECT_EQ(files::removeTemporaries(dir.path()), 5);
  for (const auto& c : cases) EXPECT_EQ(files::exists(dir / c.name), !c.unfinished) << c.name;
  EXPECT_TRUE(files::isDirectory(dir / ".incoming-folder.part"));
}

}  // namespace
