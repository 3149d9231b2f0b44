// Kept bitmaps: a picture asked for again is the one kept, the bound drops the
// ones used longest ago, and a file that does not decode keeps nothing.

#include "engine/display/kept_bitmaps.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct KeptBitmapsTest : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kept-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A w by h PNG (w * h * 4 bytes once decoded).
  fs::path picture(const std::string& name, int w, int h) {
    auto b = Bitmap::create(w, h);
    b->fill(0xFF336699);
    const auto file = dir / name;
    EXPECT_TRUE(b->savePng(file));
    return file;
  }
};

TEST_F(KeptBitmapsTest, APictureAskedForAgainIsTheOneKeptEvenWhenNobodyElseHoldsIt) {
  KeptBitmaps kept(1 << 20);
  const auto file = picture("bg.png", 40, 30);
  const std::uint64_t id = kept.load(file)->id();
  EXPECT_EQ(kept.decodeCount(), 1u);
  const auto again = kept.load(dir / "." / "bg.png");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id(), id);
  EXPECT_EQ(kept.decodeCount(), 1u);
  EXPECT_EQ(kept.bytes(), 40u * 30u * 4u);
}

TEST_F(KeptBitmapsTest, TheBoundDropsThePicturesUsedLongestAgo) {
  // Room for two 50 by 50 pictures (10000 bytes each), not three.
  KeptBitmaps kept(25000);
  const auto a = picture("a.png", 50, 50), b = picture("b.png", 50, 50), c = picture("c.png", 50, 50);
  kept.load(a);
  kept.load(b);
  kept.load(a);  // b is now the one used longest ago
  kept.load(c);
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_LE(kept.bytes(), 25000u);
  const auto decodes = kept.decodeCount();
  kept.load(a);
  kept.load(c);
  EXPECT_EQ(kept.decodeCount(), decodes) << "a and c stay";
  kept.load(b);
  EXPECT_EQ(kept.decodeCount(), decodes + 1) << "b went";
}

TEST_F(KeptBitmapsTest, AFileThatDoesNotDecodeKeepsNothing) {
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {{"missing.png", nullptr}, {"text.png", "not a picture"}, {"empty.jpg", ""}};
  KeptBitmaps kept(1 << 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / c.name;
    if (c.bytes) {
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.bytes, f);
      std::fclose(f);
    }
    EXPECT_EQ(kept.load(file), nullptr);
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.bytes(), 0u);
  }
}

}  // namespace
}  // namespace engine
