/*
 * Gives drawing tests real image files to load and a way to compare pixels that forgives rounding.
 * A test keeps a TempDir alive for as long as it uses the paths from png(), since the destructor
 * deletes the whole directory, and then checks the result with colorNear().
 */
#pragma once
// Small helpers for drawing tests: tiny PNG files written with SDL into a fresh
// temporary directory, and tolerant pixel checks.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"

namespace engine::testing {

struct FillRect {
  int x, y, w, h;
  std::uint32_t argb;
};

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // Two random numbers keep test processes that run at the same time out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() / ("glintwood-render-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() {
    // The overload taking an error code does not report a failed removal by throwing, which would
    // end the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& path() const { return dir_; }

  // A w by h PNG, transparent, with the rectangles filled in order.
  std::filesystem::path png(const std::string& name, int w, int h, std::initializer_list<FillRect> fills) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    for (const FillRect& f : fills) {
      SDL_Rect r{f.x, f.y, f.w, f.h};
      // SDL_FillRect writes the colour without blending, so a later rectangle replaces alpha as
      // well and can cut a transparent hole.
      SDL_FillRect(s, &r, f.argb);
    }
    auto p = dir_ / name;
    // The name may contain folders, which must exist before the PNG is saved.
    std::filesystem::create_directories(p.parent_path());
    EXPECT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return p;
  }

 private:
  std::filesystem::path dir_;
};

// Compares each channel by itself, alpha included, and passes when none is off by more than tol.
// Returning an AssertionResult lets EXPECT_TRUE print the position and both colours.
inline ::testing::AssertionResult colorNear(const Bitmap& b, int x, int y, std::uint32_t argb, int tol = 3) {
  std::uint32_t p = b.pixel(x, y);
  for (int shift : {24, 16, 8, 0}) {
    int got = static_cast<int>((p >> shift) & 255), want = static_cast<int>((argb >> shift) & 255);
    if (std::abs(got - want) > tol) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "at (%d, %d): got %08x, want %08x", x, y, p, argb);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
