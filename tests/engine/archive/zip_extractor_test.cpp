/*
 * Unpacks archives that are sound, hostile, damaged or too large, and checks both the result and
 * what is left on disk. The archives are written to one scratch folder and unpacked below another,
 * so that a listing of the second shows any staging folder or half-made result. Most tests call
 * extractZip directly and look at the ZipResult it returns. The last two go through ZipExtractor,
 * where the result reaches a listener only while the Runtime is run, and where cancelling a job or
 * destroying the extractor must keep it from arriving.
 */
#include "engine/archive/zip_extractor.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "engine/files/files.hpp"
#include "engine/runtime/runtime.hpp"
#include "tests/engine/archive/zip_builder.hpp"
#include "tests/engine/files/scratch_dir.hpp"

namespace {

using engine::extractZip;
using engine::ZipLimits;
using engine::ZipResult;
using testsupport::makeZip;
using testsupport::ScratchDir;
using testsupport::treeOf;
using testsupport::ZipEntry;
namespace files = engine::files;
// Archives and entries of these tests are a few KiB.
constexpr std::uint64_t kReadLimit = 1u << 20;

// The sizes matter: LimitsAreCheckedBeforeAnythingIsWritten sets its limits one byte to either
// side of them. Changing a length here means changing the numbers there.
const std::string kPng1 = testsupport::pictureBytes(150000, 1);
const std::string kPng2 = testsupport::pictureBytes(90000, 2);

// Levels has an entry of its own, while Sounds is known only from the path of the file in it, so
// the extractor has to make parent folders that the archive does not list.
std::vector<ZipEntry> goodPack() {
  return {
      {"Levels/", "", ZipEntry::Dir},          {"Levels/1.png", kPng1}, {"Levels/2.png", kPng2},
      {"Sounds/music1.mp3", "ID3 not really"}, {"readme.tmp", "x"},
  };
}

class ZipTest : public ::testing::Test {
 protected:
  // Calling this again with the same name overwrites the earlier archive, which the loops below
  // rely on.
  std::filesystem::path archive(const std::vector<ZipEntry>& entries, const std::string& name = "pack.zip") {
    auto p = work_ / name;
    makeZip(p, entries);
    return p;
  }
  ScratchDir work_;  // archives live here
  ScratchDir root_;  // the destination's parent, to see that nothing escapes
  // Must stay below root_, because members are initialised in the order they are declared. This is
  // only a path: the fixture does not create the folder, so most tests also cover making it.
  std::filesystem::path dest_ = root_ / "dest";
};

TEST_F(ZipTest, AGoodArchiveIsUnpackedWhole) {
  ZipResult r = extractZip(archive(goodPack()), dest_);
  ASSERT_FALSE(r.isError) << r.error;
  EXPECT_EQ(treeOf(dest_), (std::vector<std::string>{"Levels", "Levels/1.png", "Levels/2.png", "Sounds",
                                                     "Sounds/music1.mp3", "readme.tmp"}));
  EXPECT_EQ(files::readFile(dest_ / "Levels" / "1.png", kReadLimit), kPng1);
  EXPECT_EQ(files::readFile(dest_ / "Levels" / "2.png", kReadLimit), kPng2);
  // Only files are listed here. Levels and Sounds are in the tree above but not in this list.
  EXPECT_EQ(r.files, (std::vector<std::string>{"Levels/1.png", "Levels/2.png", "Sounds/music1.mp3", "readme.tmp"}));
  // 14 and 1 are the lengths of the contents of music1.mp3 and readme.tmp; the folder entry adds
  // nothing.
  EXPECT_EQ(r.bytesWritten, kPng1.size() + kPng2.size() + 14 + 1);
  EXPECT_EQ(treeOf(root_.path()).front(), "dest");  // no staging folder left beside or inside
}

TEST_F(ZipTest, UnpacksIntoAFolderThatHoldsFilesAlready) {
  // Levels is in the destination and in the archive too, so the folders have to be merged. Putting
  // the archive's tree in place of the old one would lose keep.txt.
  files::makeDirectories(dest_ / "Levels");
  files::writeFile(dest_ / "keep.txt", "k");
  files::writeFile(dest_ / "Levels" / "1.png", "old");
  ZipResult r = extractZip(archive(goodPack()), dest_);
  ASSERT_FALSE(r.isError) << r.error;
  EXPECT_EQ(files::readFile(dest_ / "keep.txt", kReadLimit), "k");
  EXPECT_EQ(files::readFile(dest_ / "Levels" / "1.png", kReadLimit), kPng1);  // replaced by the archive's
  EXPECT_TRUE(files::exists(dest_ / "Sounds" / "music1.mp3"));
}

TEST_F(ZipTest, UnsafeArchivesAreRefusedWholeAndLeaveNothing) {
  struct Case {
    const char* what;
    ZipEntry bad;
  } cases[] = {
      {"parent step", {"../evil.png", "e"}},
      {"parent step inside", {"Levels/../../evil.png", "e"}},
      {"parent folder entry", {"../", "", ZipEntry::Dir}},
      {"absolute path", {"/tmp/evil.png", "e"}},
      {"backslash", {"Levels\\..\\..\\evil.png", "e"}},
      {"control character", {"Levels/1\x01.png", "e"}},
      {"link", {"Levels/link.png", "/etc/passwd", ZipEntry::Link}},
      {"link to a folder", {"Levels/up", "..", ZipEntry::Link}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto entries = goodPack();
    // Position 2 is after Levels/ and Levels/1.png. An extractor that checked each entry only when
    // it came to write it would have left those two behind.
    entries.insert(entries.begin() + 2, c.bad);  // good entries come before it
    ZipResult r = extractZip(archive(entries), dest_);
    EXPECT_TRUE(r.isError);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.files.empty());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(treeOf(root_.path()).empty()) << "left behind: " << treeOf(root_.path()).front();
    // The relative names climb one level above dest_, into root_, which the listing above covers.
    // This looks further out, in the folder that holds work_.
    EXPECT_FALSE(std::filesystem::exists(work_.path().parent_path() / "evil.png"));
  }
}

// An archive that holds a name both as a file and as a folder fails whole, and
// says what is in the way rather than the error of a call that did not fail.
TEST_F(ZipTest, ANameThatIsBothFileAndFolderFailsAndSaysWhy) {
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    const char* error;
  } cases[] = {
      {"a folder entry over a file",
       {{"Levels/1.jpg", "j"}, {"Levels/1.jpg/", "", ZipEntry::Dir}},
       "cannot make folder Levels/1.jpg: Not a directory"},
      {"a file below a file",
       {{"Levels/1.jpg", "j"}, {"Levels/1.jpg/2.png", "p"}},
       "cannot make folder for Levels/1.jpg/2.png: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZipResult r = extractZip(archive(c.entries), dest_);
    EXPECT_TRUE(r.isError);
    // The whole text is compared: the entry's name as the archive gives it, then the system's
    // reason.
    EXPECT_EQ(r.error, c.error);
    // "Success" is the usual system text for error number 0, which would show up if the message
    // were made from an errno that no call had set.
    EXPECT_EQ(r.error.find("Success"), std::string::npos) << r.error;
    EXPECT_TRUE(treeOf(root_.path()).empty()) << "left behind: " << treeOf(root_.path()).front();
  }
}

TEST_F(ZipTest, HiddenEntriesAreSkipped) {
  auto entries = goodPack();
  // One entry for each way to be hidden: below __MACOSX, a file whose name starts with a dot, and
  // a plain file inside a folder whose name does.
  entries.push_back({"__MACOSX/Levels/._1.png", "resource fork"});
  entries.push_back({".DS_Store", "finder"});
  entries.push_back({"Levels/.thumbs/1.png", "t"});
  ZipResult r = extractZip(archive(entries), dest_);
  ASSERT_FALSE(r.isError) << r.error;
  EXPECT_EQ(r.skipped, 3u);
  // The six are the two folders and four files of goodPack; not even an empty .thumbs folder is
  // made.
  EXPECT_EQ(treeOf(dest_).size(), 6u);
  EXPECT_FALSE(std::filesystem::exists(dest_ / "__MACOSX"));
}

TEST_F(ZipTest, BrokenArchivesFailAndLeaveNothing) {
  auto good = archive(goodPack());
  std::string bytes = *files::readFile(good, kReadLimit);

  // A zip keeps its central directory at the end, so half the file has lost it. Without its last
  // 10 bytes the end record, at least 22 bytes long, is cut through.
  files::writeFile(work_ / "truncated.zip", bytes.substr(0, bytes.size() / 2));
  files::writeFile(work_ / "cut-end.zip", bytes.substr(0, bytes.size() - 10));
  files::writeFile(work_ / "text.zip", "<html>404 Not Found</html>");
  files::writeFile(work_ / "empty.zip", "");
  // A stored entry whose bytes are damaged after a good entry: fails on its checksum
  // while unpacking, after the first file was already written to the staging folder.
  const std::string marker = testsupport::pictureBytes(5000, 9);
  // The second entry is stored, not compressed, so that its bytes can be found in the archive by a
  // plain search.
  makeZip(work_ / "damaged.zip", {{"Levels/1.png", kPng1}, {"Levels/2.png", marker, ZipEntry::File, true}});
  std::string damaged = *files::readFile(work_ / "damaged.zip", kReadLimit);
  auto at = damaged.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Changes one byte in the middle of the entry's data. The headers and sizes stay right, so the
  // archive opens and the fault shows only when the data is read.
  damaged[at + 2500] ^= 0x5a;
  files::writeFile(work_ / "damaged.zip", damaged);

  // missing.zip is never written: it stands for a path where there is no file.
  for (const char* name : {"truncated.zip", "cut-end.zip", "text.zip", "empty.zip", "missing.zip", "damaged.zip"}) {
    SCOPED_TRACE(name);
    ZipResult r = extractZip(work_ / name, dest_);
    EXPECT_TRUE(r.isError);
    EXPECT_TRUE(treeOf(root_.path()).empty());
  }
  // A destination that existed before stays, with what it held.
  files::makeDirectories(dest_);
  files::writeFile(dest_ / "keep.txt", "k");
  EXPECT_TRUE(extractZip(work_ / "damaged.zip", dest_).isError);
  EXPECT_EQ(treeOf(dest_), std::vector<std::string>{"keep.txt"});
}

TEST_F(ZipTest, LimitsAreCheckedBeforeAnythingIsWritten) {
  auto pack = archive(goodPack());  // 5 entries, 240015 bytes, the largest 150000
  struct Case {
    const char* what;
    ZipLimits limits;
    bool refused;
  } cases[] = {
      {"entry count", {.maxEntries = 4}, true},
      {"entry count at the limit", {.maxEntries = 5}, false},
      {"total size", {.maxTotalBytes = 240014}, true},
      {"total size at the limit", {.maxTotalBytes = 240015}, false},
      {"one entry too large", {.maxEntryBytes = 149999}, true},
      {"largest entry at the limit", {.maxEntryBytes = 150000}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An accepted case leaves a full destination, which would spoil the check for an empty root_
    // in the refused case after it.
    files::removeAll(dest_);
    ZipResult r = extractZip(pack, dest_, c.limits);
    EXPECT_EQ(r.isError, c.refused) << r.error;
    if (c.refused) {
      EXPECT_TRUE(treeOf(root_.path()).empty());
    }
  }
}

// The default limits are those of a pack of pictures: tested at their edges.
TEST_F(ZipTest, TheDefaultLimitsFitAPackOfPictures) {
  const ZipLimits limits;
  EXPECT_EQ(limits.maxEntryBytes, 32u << 20);
  // 512 MiB is 16 times the 32 MiB allowed for one entry, so sixteen full entries reach the total
  // exactly. The last case below is built on that.
  EXPECT_EQ(limits.maxTotalBytes, 512u << 20);
  EXPECT_EQ(limits.maxEntries, 1000u);
  // Shared by the archives made below. libzip keeps only the pointer and reads the bytes when
  // zip_close writes the archive, so the buffer has to live until then. Zeros compress to very
  // little, which keeps the files small.
  const std::string entryAtLimit(limits.maxEntryBytes, '\0');
  auto oneEntry = [&](std::size_t size) {
    int err = 0;
    const auto path = work_.path() / "one.zip";
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    zip_file_add(za, "1.png", zip_source_buffer(za, entryAtLimit.data(), size, 0), 0);
    zip_close(za);
    return path;
  };
  // The entries are named 0.png, 1.png and so on, since zip_file_add refuses a name that is
  // already there. They all read the start of the same buffer.
  auto many = [&](std::size_t count, std::size_t size, const char* name) {
    int err = 0;
    const auto path = work_.path() / name;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (std::size_t i = 0; i < count; ++i)
      zip_file_add(za, (std::to_string(i) + ".png").c_str(), zip_source_buffer(za, entryAtLimit.data(), size, 0), 0);
    zip_close(za);
    return path;
  };
  struct Case {
    const char* what;
    // A function rather than a path, so that each archive is made when its turn comes and removed
    // before the next.
    std::function<std::filesystem::path()> make;
    bool refused;
    const char* error = "";
  } cases[] = {
      {"an entry at the limit", [&] { return oneEntry(limits.maxEntryBytes); }, false},
      {"an entry one byte over",
       [&] {
         // oneEntry cannot make this one: it reads from entryAtLimit, which ends exactly at the
         // limit.
         static const std::string over(limits.maxEntryBytes + 1, '\0');
         int err = 0;
         const auto path = work_.path() / "over.zip";
         zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
         zip_file_add(za, "1.png", zip_source_buffer(za, over.data(), over.size(), 0), 0);
         zip_close(za);
         return path;
       },
       true, "entry too large"},
      {"entries at the count limit", [&] { return many(limits.maxEntries, 1, "count.zip"); }, false},
      {"one entry over the count", [&] { return many(limits.maxEntries + 1, 1, "count1.zip"); }, true,
       "too many entries"},
      // Sixteen full entries make the total; one byte more is refused before anything
      // is written. The sizes are those the archive's directory declares: written
      // small and declared large, as a hostile archive would.
      {"one byte over the total",
       [&] {
         int err = 0;
         const auto path = work_.path() / "total.zip";
         zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
         for (int i = 0; i < 17; ++i) {
           auto idx = zip_file_add(za, (std::to_string(i) + ".png").c_str(), zip_source_buffer(za, "x", 1, 0), 0);
           zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
         }
         zip_close(za);
         // If the file cannot be read, no header is found and the two counts of 17 below fail.
         std::string bytes = files::readFile(path, kReadLimit).value_or("");
         // The uncompressed size sits at 22 in each local header and at 24 in each
         // entry of the central directory.
         auto declare = [&](const char* signature, std::size_t offset) {
           int entry = 0;
           for (std::size_t at = bytes.find(signature, 0, 4); at != std::string::npos;
                at = bytes.find(signature, at + 4, 4)) {
             // The first sixteen entries declare 33554432 bytes and the last declares 1, which
             // makes 536870913, one more than the total allowed.
             const std::uint32_t size = entry++ < 16 ? static_cast<std::uint32_t>(limits.maxEntryBytes) : 1;
             // Zip fields are little-endian, so the low byte goes first.
             for (int k = 0; k < 4; ++k) bytes[at + offset + k] = static_cast<char>(size >> (8 * k));
           }
           return entry;
         };
         // Finding exactly 17 of each shows that no header was missed and that the signature did
         // not turn up by chance in other bytes, which would have been overwritten.
         EXPECT_EQ(declare("PK\x03\x04", 22), 17);
         EXPECT_EQ(declare("PK\x01\x02", 24), 17);
         files::writeFile(path, bytes);
         return path;
       },
       true, "archive too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::removeAll(dest_);
    const auto zip = c.make();
    ZipResult r = extractZip(zip, dest_);
    EXPECT_EQ(r.isError, c.refused) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    if (c.refused) {
      // Stronger than an empty folder: the destination itself must not have been made.
      EXPECT_FALSE(std::filesystem::exists(dest_));
    }
    files::remove(zip);
  }
}

TEST_F(ZipTest, ExtractorDeliversOnTheEventThreadAndHonoursCancel) {
  engine::Runtime runtime;
  engine::ZipExtractor extractor(runtime);
  std::optional<ZipResult> got;
  // The job has to be kept in a variable, because it owns the work:
  // DestroyingTheExtractorDropsWhatIsQueued has to call release() to let its jobs run unowned.
  auto job = extractor.extract(archive(goodPack()), dest_, [&](const ZipResult& r) { got = r; });
  const auto id = job.id();
  // extract() never calls the listener itself; the result waits until the runtime is run below.
  EXPECT_FALSE(got.has_value());
  EXPECT_TRUE(extractor.isActive(id));
  EXPECT_TRUE(job.active());
  EXPECT_EQ(runtime.workInFlight(), 1) << "a headless run waits for it";
  ASSERT_TRUE(runtime.runUntil([&] { return got.has_value(); }, 1e6));
  EXPECT_FALSE(got->isError) << got->error;
  EXPECT_FALSE(extractor.isActive(id));
  EXPECT_FALSE(job.active());
  EXPECT_EQ(runtime.workInFlight(), 0);

  // A refused archive reports through the same listener.
  got.reset();
  auto refused =
      extractor.extract(archive({{"../x", "x"}}, "bad.zip"), root_ / "other", [&](const ZipResult& r) { got = r; });
  ASSERT_TRUE(runtime.runUntil([&] { return got.has_value(); }, 1e6));
  EXPECT_TRUE(got->isError);

  // A cancelled job delivers nothing; a later one still does.
  bool cancelledCalled = false;
  auto cancelled =
      extractor.extract(archive(goodPack()), root_ / "c", [&](const ZipResult&) { cancelledCalled = true; });
  // The first cancel finds the job and the second does not, so the return value tells whether
  // there was anything to stop.
  EXPECT_TRUE(extractor.cancel(cancelled.id()));
  EXPECT_FALSE(extractor.cancel(cancelled.id()));
  EXPECT_FALSE(cancelled.active());
  EXPECT_EQ(runtime.workInFlight(), 0) << "a cancelled job is no work";
  got.reset();
  auto later = extractor.extract(archive(goodPack()), root_ / "d", [&](const ZipResult& r) { got = r; });
  ASSERT_TRUE(runtime.runUntil([&] { return got.has_value(); }, 1e6));
  // Runs on past the later job's result, so that a delivery from the cancelled job that was merely
  // late would still be seen.
  runtime.advance(100);
  EXPECT_FALSE(cancelledCalled);
}

TEST_F(ZipTest, DestroyingTheExtractorDropsWhatIsQueued) {
  engine::Runtime runtime;
  int delivered = 0;
  {
    // The inner block ends the extractor while the runtime and the counter live on, so a delivery
    // still queued would run and be counted.
    engine::ZipExtractor extractor(runtime);
    for (int i = 0; i < 5; ++i)
      extractor.extract(archive(goodPack()), root_ / ("d" + std::to_string(i)), [&](const ZipResult&) { ++delivered; })
          .release();  // unowned: only the extractor's end stops them
  }
  runtime.advance(100);
  EXPECT_EQ(delivered, 0);
  // The count has to come back to zero even for jobs that never delivered, or a headless run would
  // go on waiting for them.
  EXPECT_EQ(runtime.workInFlight(), 0);
  // How many of the five were unpacked depends on timing, so the test looks only at those that are
  // there.
  for (const auto& name : files::list(root_.path())) {
    // Whatever was unpacked before the stop is complete: no staging folders.
    for (const auto& entry : treeOf(root_ / name)) EXPECT_EQ(entry.find(".unzip-"), std::string::npos) << entry;
  }
}

}  // namespace
