// The thumbnail cache: what it keeps, how it knows a changed file, its bound, and
// the decodes on its worker delivered on the event thread.

#include "engine/display/thumbnail_cache.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/runtime.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ThumbnailCacheTest : ::testing::Test {
  fs::path dir;
  Runtime runtime;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("thumbs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path picture(const std::string& name, int w, int h, std::uint32_t argb = 0xFF336699) {
    auto b = Bitmap::create(w, h);
    b->fill(argb);
    const auto file = dir / name;
    if (file.extension() == ".png") {
      EXPECT_TRUE(b->savePng(file));
    } else {
      EXPECT_TRUE(b->saveJpg(file, 90));
    }
    return file;
  }
};

TEST_F(ThumbnailCacheTest, ASecondLoadDecodesNothingUntilTheFileChanges) {
  ThumbnailCache cache(runtime);
  const auto file = picture("a.png", 40, 30);
  auto first = cache.load(file);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.load(file), first);
  EXPECT_EQ(cache.decodeCount(), 1u);
  // Another picture under the same name (another size and time): decoded anew.
  picture("a.png", 50, 30);
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_EQ(cache.find(file), nullptr);
  auto second = cache.load(file);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->width(), 50);
  EXPECT_EQ(cache.decodeCount(), 2u);
  EXPECT_EQ(cache.load(dir / "none.png"), nullptr);
}

TEST_F(ThumbnailCacheTest, PicturesAreKeptAtTheSizeTheyAreShown) {
  ThumbnailCache cache(runtime);
  struct Case {
    const char* name;
    int w, h, fitW, fitH, wantW, wantH;
  };
  for (const auto& c : {Case{"big.jpg", 1600, 1200, 162, 108, 162, 122}, Case{"big.png", 648, 432, 324, 216, 324, 216},
                        Case{"small.png", 100, 60, 324, 216, 100, 60}, Case{"asis.png", 90, 60, 0, 0, 90, 60}}) {
    SCOPED_TRACE(c.name);
    auto b = cache.load(picture(c.name, c.w, c.h), c.fitW, c.fitH);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width(), c.wantW);
    EXPECT_EQ(b->height(), c.wantH);
  }
}

TEST_F(ThumbnailCacheTest, TheLeastRecentlyUsedGoOncePastTheBound) {
  // Room for two 100 by 100 pictures (40000 bytes each) and not three.
  ThumbnailCache cache(runtime, 100000);
  const auto a = picture("a.png", 100, 100), b = picture("b.png", 100, 100), c = picture("c.png", 100, 100);
  ASSERT_NE(cache.load(a), nullptr);
  ASSERT_NE(cache.load(b), nullptr);
  ASSERT_NE(cache.find(a), nullptr);  // a is now the more recent
  ASSERT_NE(cache.load(c), nullptr);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_LE(cache.bytes(), cache.maxBytes());
  EXPECT_NE(cache.find(a), nullptr);
  EXPECT_EQ(cache.find(b), nullptr);
  EXPECT_NE(cache.find(c), nullptr);
  // One larger than the whole bound is handed out, never kept.
  auto huge = cache.load(picture("huge.png", 200, 200));
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(cache.find(dir / "huge.png"), nullptr);
  EXPECT_NE(cache.find(a), nullptr);
}

TEST_F(ThumbnailCacheTest, ARequestDeliversOnTheEventThreadAndACancelledOneNothing) {
  ThumbnailCache cache(runtime);
  const auto file = picture("a.png", 64, 48);
  BitmapPtr got;
  int calls = 0;
  auto handle = cache.request(file, 0, 0, [&](BitmapPtr b) {
    got = std::move(b);
    ++calls;
  });
  EXPECT_EQ(calls, 0) << "not before the event thread runs its posted tasks";
  EXPECT_EQ(runtime.workInFlight(), 1);
  ASSERT_TRUE(runtime.runUntil([&] { return calls > 0; }, 5000));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(cache.find(file), got);
  EXPECT_EQ(runtime.workInFlight(), 0);

  // Cached: at once, with no handle to keep.
  int again = 0;
  auto none = cache.request(file, 0, 0, [&](BitmapPtr b) { again += b != nullptr; });
  EXPECT_EQ(again, 1);
  EXPECT_FALSE(none.active());

  // A cancelled request delivers nothing and keeps nothing.
  const auto other = picture("b.png", 64, 48);
  int late = 0;
  auto cancelled = cache.request(other, 0, 0, [&](BitmapPtr) { ++late; });
  cancelled.cancel();
  EXPECT_EQ(runtime.workInFlight(), 0);
  runtime.advance(200);
  EXPECT_EQ(late, 0);

  // A file that does not decode: nullptr.
  std::ofstream(dir / "bad.png") << "not a picture";
  int bad = 0;
  auto h = cache.request(dir / "bad.png", 0, 0, [&](BitmapPtr b) { bad += b == nullptr ? 1 : 100; });
  ASSERT_TRUE(runtime.runUntil([&] { return bad > 0; }, 5000));
  EXPECT_EQ(bad, 1);
}

}  // namespace
}  // namespace engine
