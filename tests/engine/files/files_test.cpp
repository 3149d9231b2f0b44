#include "engine/files/files.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/engine/files/scratch_dir.hpp"

namespace {

namespace files = engine::files;
using testsupport::ScratchDir;
using testsupport::treeOf;

std::string slurp(const std::filesystem::path& p) { return files::readFile(p).value_or("<unreadable>"); }

// Lowers the largest file this process may write; restored on scope exit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    rlimit lim = saved_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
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
  EXPECT_FALSE(files::readFile(dir / "missing", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(files::readFile(dir.path()));  // a folder is not a file
}

TEST(Files, AtomicWriteLeavesNoTemporaryFiles) {
  ScratchDir dir;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(files::writeFileAtomic(dir / "data.json", std::to_string(i)));
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"data.json"});
  EXPECT_EQ(slurp(dir / "data.json"), "4");
}

TEST(Files, FailedAtomicWriteKeepsTheOldFileAndSaysSo) {
  ScratchDir dir;
  ASSERT_TRUE(files::writeFile(dir / "data.json", "{\"old\":true}"));
  files::Result r;
  {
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
  ScratchDir dir;
  files::makeDirectories(dir / "ro");
  ASSERT_TRUE(files::writeFile(dir / "ro" / "f", "old"));
  // Missing parent: always a failure, never success.
  EXPECT_FALSE(files::writeFileAtomic(dir / "nope" / "f", "new"));
  EXPECT_FALSE(files::exists(dir / "nope" / "f"));
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  chmod((dir / "ro").c_str(), 0555);
  auto r = files::writeFileAtomic(dir / "ro" / "f", "new");
  chmod((dir / "ro").c_str(), 0755);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(slurp(dir / "ro" / "f"), "old");
}

TEST(Files, CopyMoveRemoveListMkdir) {
  ScratchDir dir;
  ASSERT_TRUE(files::makeDirectories(dir / "a" / "b" / "c"));
  EXPECT_TRUE(files::makeDirectories(dir / "a" / "b"));  // existing is fine
  ASSERT_TRUE(files::writeFile(dir / "a" / "one.png", "1"));
  EXPECT_FALSE(files::makeDirectories(dir / "a" / "one.png"));  // a file is in the way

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
