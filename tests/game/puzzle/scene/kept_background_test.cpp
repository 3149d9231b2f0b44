// The kept background: composed once per file and size, made again when either
// changes, nothing for a file that is missing or no picture.

#include "game/puzzle/kept_background.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/runtime/runtime.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

class KeptBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so tests running side by side do
    // not delete each other's pictures.
    dir = fs::temp_directory_path() / ("kept_background_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes a picture of one colour, replacing a file of the same name. The check is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  fs::path picture(const std::string& name, int w, int h, std::uint32_t argb) {
    auto b = engine::Bitmap::create(w, h);
    b->fill(argb);
    const auto file = dir / name;
    EXPECT_TRUE(b->savePng(file));
    return file;
  }
  fs::path dir;
};

TEST_F(KeptBackgroundTest, ComposesOnceAndAgainOnlyWhenTheFileOrSizeChanges) {
  KeptBackground kept;
  const auto a = picture("a.png", 30, 20, 0xff102030);
  const auto b = picture("b.png", 40, 20, 0xff405060);
  const auto first = kept.compose(a, 12, 8);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 12);
  EXPECT_EQ(first->height(), 8);
  // Compares the pointers, so the second call must hand out the same bitmap and not an equal copy.
  EXPECT_EQ(kept.compose(a, 12, 8), first);
  EXPECT_EQ(kept.decodes(), 1);

  struct Case {
    const char* what;
    fs::path file;
    int w, h;
  };
  // Each case differs from the one before it. The last one asks for the first composition again
  // and still costs a decode, so only the latest is kept.
  for (const Case& c :
       {Case{"another size", a, 24, 16}, Case{"another file", b, 24, 16}, Case{"back to the first", a, 12, 8}}) {
    SCOPED_TRACE(c.what);
    const int before = kept.decodes();
    const auto pixels = kept.compose(c.file, c.w, c.h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), c.w);
    EXPECT_EQ(kept.decodes(), before + 1);
  }

  // The same name written anew (another size on disk) is a new picture.
  picture("a.png", 60, 40, 0xff708090);
  const auto rewritten = kept.compose(a, 12, 8);
  ASSERT_NE(rewritten, nullptr);
  // One decode for the first picture, three for the cases and one for the rewritten file make
  // five.
  EXPECT_EQ(kept.decodes(), 5);
  EXPECT_EQ(rewritten->pixel(6, 4), 0xff708090u);
}

TEST_F(KeptBackgroundTest, AMissingOrUnreadableFileGivesNothingAndKeepsNothing) {
  KeptBackground kept;
  const auto a = picture("a.png", 30, 20, 0xff102030);
  // Something has to be kept first, so that the failures below have something to forget.
  ASSERT_NE(kept.compose(a, 12, 8), nullptr);
  const auto junk = dir / "junk.jpg";
  std::ofstream(junk) << "not a picture";
  for (const auto& file : {dir / "missing.jpg", junk}) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(kept.compose(file, 12, 8), nullptr);
  }
  // Read after the failures, so the test does not settle whether a failed attempt counts as a
  // decode.
  const int before = kept.decodes();
  EXPECT_NE(kept.compose(a, 12, 8), nullptr);
  EXPECT_EQ(kept.decodes(), before + 1) << "a failed compose forgets what was kept";
}

// Composed ahead on the worker while the strip shows: the screen built later
// finds it kept; a handle dropped before it comes leaves nothing kept.
TEST_F(KeptBackgroundTest, APreparedCompositionIsFoundByTheScreenBuiltLater) {
  // Declared outside the blocks, so it outlives each kept background that hands work to it.
  engine::Runtime runtime;
  const auto a = picture("a.png", 30, 20, 0xff102030);
  {
    KeptBackground kept;
    engine::Handle ahead = kept.prepare(runtime, a, 12, 8);
    EXPECT_TRUE(ahead.active());
    // The handle turns inactive once the result has been delivered, which happens while the
    // runtime is run. Without this wait compose could come first and decode for itself.
    ASSERT_TRUE(runtime.runUntil([&] { return !ahead.active(); }, 1e6));
    EXPECT_EQ(kept.decodes(), 1);
    const auto pixels = kept.compose(a, 12, 8);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), 12);
    EXPECT_EQ(pixels->pixel(6, 4), 0xff102030u);
    EXPECT_EQ(kept.decodes(), 1) << "the screen decoded what was composed ahead";
    EXPECT_FALSE(kept.prepare(runtime, a, 12, 8).active()) << "nothing to do for what is kept";
  }
  {
    KeptBackground kept;
    kept.prepare(runtime, a, 12, 8).cancel();
    // Cancelling may leave the work running on the worker. Waiting until none is in flight gives a
    // late result the chance to arrive before the count is checked.
    runtime.runUntil([&] { return runtime.workInFlight() == 0; }, 1e6);
    EXPECT_EQ(kept.decodes(), 0) << "a dropped handle keeps nothing";
    EXPECT_NE(kept.compose(a, 12, 8), nullptr);
    EXPECT_EQ(kept.decodes(), 1);
  }
  {
    KeptBackground kept;
    // A missing file is noticed when asked for, so the handle is inactive from the start and there
    // is nothing to wait for.
    EXPECT_FALSE(kept.prepare(runtime, dir / "missing.jpg", 12, 8).active());
  }
}

}  // namespace
}  // namespace game
