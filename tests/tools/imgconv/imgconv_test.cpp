// Runs the imgconv tool on small images made here and checks what it writes.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Surfaces belong to SDL's allocator and must go back through SDL_FreeSurface. Holding them in a
// unique_ptr also frees them when an ASSERT leaves a test early.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Rgba {
  std::uint8_t r, g, b, a;
};

// RGBA32 fixes the bytes in memory as red, green, blue, alpha on little and big endian machines
// alike; setPixel and pixel index the bytes on that basis.
Surface makeSurface(int w, int h) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

// Neither the position nor the format is checked: x and y must be inside, and s must have the
// layout that makeSurface and load produce.
void setPixel(SDL_Surface* s, int x, int y, Rgba c) {
  auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Rgba pixel(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Gives null when the file cannot be decoded. The conversion brings whatever layout the decoder
// chose, such as 24 bits for a JPEG, to the one pixel() reads.
Surface load(const fs::path& path) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

class Imgconv : public ::testing::Test {
 protected:
  void SetUp() override {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    dir_ = fs::temp_directory_path() /
           ("imgconv-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name repeats when seed and test name do, so leftovers of an interrupted run are
    // cleared before the folder is made anew.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    IMG_Quit();
  }

  // Uses EXPECT because ASSERT macros return without a value and cannot stand in a function that
  // returns a path.
  fs::path save(const Surface& s, const std::string& name) {
    fs::path p = dir_ / name;
    EXPECT_EQ(IMG_SavePNG(s.get(), p.c_str()), 0);
    return p;
  }

  // Goes through the shell, so paths in args need q() to stay one word each. std::system returns a
  // wait status, from which the exit code must be extracted; -1 stands for an abnormal end and
  // matches none of the codes the tests expect.
  static int run(const std::string& args) {
    std::string cmd = std::string("\"") + IMGCONV_PATH + "\" " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string q(const fs::path& p) { return "\"" + p.string() + "\""; }

  fs::path dir_;
};

TEST_F(Imgconv, ShrinkingAveragesTheCoveredPixels) {
  // A 4x2 image: left half a black and white checker, right half solid red.
  Surface src = makeSurface(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      setPixel(src.get(), x, y, {v, v, v, 255});
    }
    setPixel(src.get(), 2, y, {255, 0, 0, 255});
    setPixel(src.get(), 3, y, {255, 0, 0, 255});
  }
  fs::path in = save(src, "in.png"), out = dir_ / "out.png";
  ASSERT_EQ(run(q(in) + " " + q(out) + " --size 2x1"), 0);
  Surface got = load(out);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->w, 2);
  ASSERT_EQ(got->h, 1);
  // Each target pixel covers a 2x2 block. The left one averages two 0s and two 255s to 127.5,
  // hence 128 within 1; the right one is red throughout and must come out exact, with nothing
  // mixed in from the checker.
  Rgba grey = pixel(got.get(), 0, 0), red = pixel(got.get(), 1, 0);
  EXPECT_NEAR(grey.r, 128, 1);
  EXPECT_NEAR(grey.g, 128, 1);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.a, 255);
}

TEST_F(Imgconv, TransparentPixelsDoNotDarkenEdges) {
  // Half transparent black (colour ignored), half opaque white: shrunk to one
  // pixel it is white at half alpha, not grey.
  Surface src = makeSurface(2, 1);
  setPixel(src.get(), 0, 0, {0, 0, 0, 0});
  setPixel(src.get(), 1, 0, {255, 255, 255, 255});
  fs::path in = save(src, "in.png"), out = dir_ / "out.png";
  ASSERT_EQ(run(q(in) + " " + q(out) + " --size 1x1"), 0);
  Surface got = load(out);
  ASSERT_TRUE(got);
  Rgba p = pixel(got.get(), 0, 0);
  // Colour has to be weighted by alpha: (0 * 0 + 255 * 255) / 255 = 255, where a plain mean would
  // give about 128. Alpha itself is the plain mean, 127.5.
  EXPECT_EQ(p.r, 255);
  EXPECT_NEAR(p.a, 128, 1);
}

TEST_F(Imgconv, EnlargingAndConvertingToJpegKeepsSizeAndFlattensOnWhite) {
  // The hidden colour is blue on purpose: if alpha were merely dropped, red would stay near 0 and
  // the check below would fail.
  Surface src = makeSurface(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) setPixel(src.get(), x, y, {0, 0, 255, 0});  // fully transparent
  fs::path in = save(src, "in.png");
  struct Case {
    const char* name;
    const char* args;
    int w, h;
  };
  // w and h are the expected output size, which is the source's own 3x2 where no --size is given.
  // The last name has the extension in capitals, which must be accepted too.
  const Case cases[] = {
      {"plain.jpg", "", 3, 2},
      {"big.jpeg", "--size 30x20 --quality 80", 30, 20},
      {"UPPER.JPG", "--quality 100", 3, 2},
  };
  for (const auto& c : cases) {
    fs::path out = dir_ / c.name;
    ASSERT_EQ(run(q(in) + " " + q(out) + " " + c.args), 0) << c.name;
    Surface got = load(out);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->w, c.w) << c.name;
    EXPECT_EQ(got->h, c.h) << c.name;
    // White is 255, but JPEG is lossy, so values above 240 are accepted.
    Rgba p = pixel(got.get(), 0, 0);
    EXPECT_GT(p.r, 240) << c.name << ": transparent must become white";
    EXPECT_GT(p.b, 240) << c.name;
    // A successful run must leave no temporary file beside its output.
    EXPECT_FALSE(fs::exists(dir_ / (std::string(c.name) + ".tmp"))) << c.name;
  }
}

// Two exit codes are told apart: 2 for a command line the tool refuses, and 1 for one it accepts
// but cannot carry out, because the input can't be read or the output can't be written.
TEST_F(Imgconv, BadArgumentsAndUnreadableInputFailWithoutWriting) {
  Surface src = makeSurface(2, 2);
  fs::path in = save(src, "in.png");
  struct Case {
    std::string args;
    int rc;
  };
  const fs::path out = dir_ / "out.png";
  const Case cases[] = {
      {"", 2},
      {q(in), 2},
      {q(in) + " " + q(dir_ / "out.gif"), 2},
      {q(in) + " " + q(out) + " --size 0x10", 2},
      {q(in) + " " + q(out) + " --size 10", 2},
      {q(in) + " " + q(out) + " --size 10x10x", 2},
      {q(in) + " " + q(out) + " --quality 0", 2},
      {q(in) + " " + q(out) + " --quality 101", 2},
      {q(in) + " " + q(out) + " --quality", 2},
      {q(in) + " " + q(out) + " --shrink", 2},
      {q(dir_ / "missing.png") + " " + q(out), 1},
      {q(in) + " " + q(dir_ / "no-such-dir" / "out.png"), 1},
  };
  // The cases share one output path, so a file left behind by one would make the later checks fail
  // as well.
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.rc) << c.args;
    EXPECT_FALSE(fs::exists(out)) << c.args;
  }
  // A file that is not an image.
  fs::path junk = dir_ / "junk.png";
  {
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not an image", f);
    // Closing flushes the text to disk before the tool opens the file. The name ends in .png, so
    // the arguments are fine and the failure comes from decoding: 1, not 2.
    std::fclose(f);
  }
  EXPECT_EQ(run(q(junk) + " " + q(out)), 1);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
