// Photos crafted to get round the decoder's size checks: a frame larger than its
// GIF's screen, a progressive JPEG whose decode takes its full size in memory
// however far it is scaled, a PNG that sent the general decoder round for ever.
// Each is refused before it costs anything; ordinary files of the same kinds
// still decode.

#include "engine/device/photo_decoder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/display/crafted_images.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace engine::testing;

// SDL's allocator, watched while the watch lives: the largest request made, and
// every request over the cap refused (so a decoder that asks for gigabytes fails
// at once instead of taking them). SDL frees through the same function as before,
// so blocks allocated before or after the watch are freed alike.
class SdlAllocationWatch {
 public:
  explicit SdlAllocationWatch(std::size_t cap) {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    state().cap = cap;
    state().largest = 0;
    state().malloc = malloc_;
    state().calloc = calloc_;
    state().realloc = realloc_;
    SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, free_);
  }
  ~SdlAllocationWatch() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  SdlAllocationWatch(const SdlAllocationWatch&) = delete;
  SdlAllocationWatch& operator=(const SdlAllocationWatch&) = delete;

  std::size_t largest() const { return state().largest; }

 private:
  struct State {
    std::size_t cap = 0;
    std::atomic<std::size_t> largest{0};
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
  };
  static State& state() {
    static State s;
    return s;
  }
  static bool admit(std::size_t size) {
    std::size_t seen = state().largest.load();
    while (size > seen && !state().largest.compare_exchange_weak(seen, size)) {
    }
    return size <= state().cap;
  }
  static void* watchedMalloc(std::size_t size) { return admit(size) ? state().malloc(size) : nullptr; }
  static void* watchedCalloc(std::size_t n, std::size_t size) {
    return n != 0 && size > SIZE_MAX / n ? nullptr : admit(n * size) ? state().calloc(n, size) : nullptr;
  }
  static void* watchedRealloc(void* p, std::size_t size) { return admit(size) ? state().realloc(p, size) : nullptr; }

  SDL_malloc_func malloc_ = nullptr;
  SDL_calloc_func calloc_ = nullptr;
  SDL_realloc_func realloc_ = nullptr;
  SDL_free_func free_ = nullptr;
};

struct PhotoDecoderBounds : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("photo-bounds-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

TEST_F(PhotoDecoderBounds, AGifIsSizedByEveryFrameNotByItsScreen) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string why;  // empty: decodes
  } cases[] = {
      {"a 16 by 16 screen holding a 65535 by 65535 frame", gifWithAHugeFrame(),
       "photo too large: a frame of 65535 by 65535"},
      {"a second frame over the limit", writeGif(16, 16, {{16, 16}, {5000, 16, 1, false}}),
       "photo too large: a frame of 5000 by 16"},
      {"a frame cut off", writeGif(16, 16, {{16, 16}}).substr(0, 40), "corrupt GIF: cut off"},
      {"no frame", writeGif(16, 16, {}), "corrupt GIF: no picture"},
      {"a block of an unknown kind", writeGif(16, 16, {}, false) + "\x01\x02\x03", "corrupt GIF: unknown block"},
      {"an ordinary picture", writeGif(6, 4, {{6, 4, 2}}), ""},
      {"an ordinary picture without its trailer", writeGif(6, 4, {{6, 4, 3}}, false), ""},
  };
  ASSERT_EQ(gifWithAHugeFrame().size(), 35u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = write("photo.gif", c.bytes);
    SdlAllocationWatch watch(64 << 20);
    std::string why;
    auto b = decodePhoto(file, &why);
    EXPECT_LT(watch.largest(), std::size_t{64} << 20);
    if (c.why.empty()) {
      ASSERT_NE(b, nullptr) << why;
      EXPECT_EQ(b->width(), 6);
      EXPECT_EQ(b->height(), 4);
    } else {
      EXPECT_EQ(b, nullptr);
      EXPECT_EQ(why, c.why);
    }
  }
  // The frames' colours are the palette's.
  auto b = decodePhoto(write("green.gif", writeGif(6, 4, {{6, 4, 2}})));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixel(5, 3), 0xff00ff00u);
}

// libjpeg decodes a progressive file through coefficient buffers of its full size,
// even at 1/8: a whole file of 2 MB, 30000 by 30000 pixels, would take 1.8 GB.
TEST_F(PhotoDecoderBounds, AProgressiveJpegIsHeldToAMemoryBound) {
  std::string why;
  // The same kind of file, small, is a whole picture.
  auto grey = decodePhoto(write("small.jpg", dcOnlyProgressiveJpeg(640, 480)), &why);
  ASSERT_NE(grey, nullptr) << why;
  EXPECT_EQ(grey->pixel(320, 240), 0xff808080u);
  const std::string big = dcOnlyProgressiveJpeg(30000, 30000);
  ASSERT_LT(big.size(), 2u << 20);
  EXPECT_EQ(decodePhoto(write("big.jpg", big), &why), nullptr);
  EXPECT_EQ(why, "photo too large to decode: needs more than 256 MiB to decode");
  // Cut short after its headers, it is refused alike before any scan is read.
  JpegOptions progressive;
  progressive.progressive = true;
  EXPECT_EQ(decodePhoto(write("claims.jpg", withJpegSize(writeJpeg(16, 16, progressive), 30000, 30000)), &why),
            nullptr);
  EXPECT_EQ(why, "photo too large to decode: needs more than 256 MiB to decode");
  // Ordinary progressive photos decode, scaled as baseline ones are.
  struct Case {
    int w, h, wantW, wantH;
  } cases[] = {{1200, 900, 1200, 900}, {6000, 4000, 3000, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto b = decodePhoto(write("photo.jpg", writeJpeg(c.w, c.h, progressive)), &why);
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(b->width(), c.wantW);
    EXPECT_EQ(b->height(), c.wantH);
  }
}

TEST_F(PhotoDecoderBounds, AFileOfEndlessScansIsRefused) {
  JpegOptions progressive;
  progressive.progressive = true;
  std::string why;
  EXPECT_EQ(decodePhoto(write("scans.jpg", withScans(writeJpeg(64, 48, progressive), 5000)), &why), nullptr);
  EXPECT_EQ(why, "photo too large to decode: more than 100 scans");
}

// SDL_image's PNG loader reads on past the end of the data: this file kept it
// going for ever. Every cut of an ordinary PNG photo ends its decode.
TEST_F(PhotoDecoderBounds, APngCutAnywhereIsRefusedAtOnce) {
  std::string why;
  EXPECT_EQ(decodePhoto(write("cut.png", pngCutInAChunk()), &why), nullptr);
  EXPECT_EQ(why, "cannot decode: the file ends early");
  const PngLayout layout{"palette", PNG_COLOR_TYPE_PALETTE, 8, true, true};
  const std::string file = writePng(9, 5, layout);
  for (std::size_t cut = 24; cut + 12 < file.size(); cut += 7) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_EQ(decodePhoto(write("photo.png", file.substr(0, cut)), &why), nullptr);
  }
  auto b = decodePhoto(write("photo.png", file), &why);
  ASSERT_NE(b, nullptr) << why;
  EXPECT_EQ(b->pixel(4, 2), pngExpected(layout, 4, 2));
}

}  // namespace
}  // namespace engine
