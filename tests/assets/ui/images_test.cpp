// Every image the interface art build renders: it exists, decodes, has the size
// its list and the screens ask for, and looks like what it is meant to be.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tests/assets/ui/asset_lists.hpp"

namespace {

using assets::resourceDir;

struct Pixels {
  int w = 0, h = 0;
  std::vector<SDL_Color> px;  // RGBA, row by row
  const SDL_Color& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Decodes a file into RGBA pixels; nullopt when it does not load.
std::optional<Pixels> load(const std::filesystem::path& file) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(file.string().c_str()), SDL_FreeSurface);
  if (!raw) return std::nullopt;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) return std::nullopt;
  Pixels p;
  p.w = rgba->w;
  p.h = rgba->h;
  p.px.resize(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.px[static_cast<std::size_t>(y) * p.w], static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(p.w) * 4);
  return p;
}

// Opaque pixels and distinct colours of a region.
struct Stats {
  long opaque = 0;
  double meanLuma = 0, meanSaturation = 0;
  std::size_t colours = 0;
};

Stats stats(const Pixels& p, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
  if (w < 0) w = p.w;
  if (h < 0) h = p.h;
  Stats s;
  std::set<Uint32> seen;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const SDL_Color& c = p.at(x, y);
      if (seen.size() < 64) seen.insert(Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a);
      if (c.a < 32) continue;
      ++s.opaque;
      int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
      s.meanLuma += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
      s.meanSaturation += mx == 0 ? 0 : double(mx - mn) / mx;
    }
  if (s.opaque) {
    s.meanLuma /= s.opaque;
    s.meanSaturation /= s.opaque;
  }
  s.colours = seen.size();
  return s;
}

bool isPng(const std::string& file) { return file.size() > 4 && file.substr(file.size() - 4) == ".png"; }

class UiImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
};

TEST_F(UiImages, EveryRenderedFileDecodesAtItsListedSize) {
  auto list = assets::renders();
  ASSERT_GT(list.size(), 100u);
  for (const auto& r : list) {
    std::vector<std::pair<std::string, int>> files = {{r.file, 1}};
    if (r.variants)
      files.insert(files.end(), {{assets::variantName(r.file, 2), 2}, {assets::variantName(r.file, 4), 4}});
    for (const auto& [file, k] : files) {
      SCOPED_TRACE(file);
      auto img = load(resourceDir() / file);
      ASSERT_TRUE(img) << "missing or does not decode";
      EXPECT_EQ(img->w, r.width * k);
      EXPECT_EQ(img->h, r.height * k);
      Stats s = stats(*img);
      EXPECT_GT(s.opaque, long(img->w) * img->h / 50) << "almost nothing drawn";
      EXPECT_GT(s.colours, 3u) << "a flat image";
    }
  }
}

// Sizes the screens fix: content units for images shown at a size (the base file
// is rendered at that size, one pixel per unit, rounded), pixels where a file's
// own size is used.
TEST_F(UiImages, SizesTheScreensAskFor) {
  struct Case {
    const char* file;
    double w, h;
  };
  const Case cases[] = {
      {"Resource/Images/Backgrounds/Logo_color_medium.png", 204.8, 132.6},
      {"Resource/Images/Backgrounds/enviro.jpg", 1024, 733},
      {"Resource/Images/Buttons/close.png", 40, 40},
      {"Resource/Images/Buttons/game_home.png", 32, 32},
      {"Resource/Images/Buttons/game_reset.png", 32, 32},
      {"Resource/Images/Buttons/game_pieces.png", 32, 32},
      {"Resource/Images/Buttons/game_difficulty.png", 32, 32},
      {"Resource/Images/Buttons/edge.png", 32, 32},
      {"Resource/Images/Buttons/edge_enabled.png", 32, 32},
      {"Resource/Images/Buttons/game_left.png", 40, 35},
      {"Resource/Images/Buttons/game_right.png", 40, 35},
      {"Resource/Images/Buttons/6.png", 65, 65},
      {"Resource/Images/Buttons/72.png", 65, 65},
      {"Resource/Images/Buttons/customEmpty.png", 162, 108},
      {"Resource/Images/Fallback/missingLevel.png", 162, 108},
      {"Resource/Images/Buttons/customDropShadow.png", 170, 116},
      {"Resource/Images/Buttons/customBack.png", 70, 70},
      {"Resource/Images/Buttons/customPhotoLibrary.png", 70, 70},
      {"Resource/Images/Buttons/customCamera.png", 70, 70},
      {"Resource/Images/Buttons/customDelete.png", 70, 70},
      {"Resource/Images/Buttons/customAccept.png", 50, 50},
      {"Resource/Images/Buttons/moveRotateZoom.png", 81.25, 28.75},
      {"Resource/Images/Buttons/playbutton.png", 90, 90},
      {"Resource/Images/Buttons/playbuttonon.png", 90, 90},
      {"Resource/Images/Buttons/downloadbutton.png", 64, 64},
      {"Resource/Images/Buttons/badge_apple.png", 142.12, 42.24},
      {"Resource/Images/Buttons/badge_google.png", 141, 42},
      {"Resource/Images/Buttons/badge_amazon.png", 132, 38.5},
      {"Resource/Images/Buttons/bubble.png", 371.025, 118.575},
      {"Resource/Images/Buttons/puzzlebadge.png", 44.8, 37.1},
      {"Promo/Images/header.png", 1200, 90},
      {"Resource/Images/Particles/santa.png", 128, 64},
      {"Resource/Images/Buttons/winter_santa_256.png", 2 * 173, 256},
      {"Resource/Images/Buttons/halloween_cat_256.png", 2 * 208, 256},
      {"Resource/Images/Buttons/fairytale_unicorn_256.png", 2 * 256, 242},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto img = load(resourceDir() / c.file);
    ASSERT_TRUE(img);
    EXPECT_LE(std::abs(img->w - c.w), 0.5 + 1e-9);
    EXPECT_LE(std::abs(img->h - c.h), 0.5 + 1e-9);
  }
  // The piece badge is also shown at 38.4 by 31.8: both sizes share one shape.
  EXPECT_NEAR(44.8 / 37.1, 38.4 / 31.8, 0.01);
}

// Sheets of two frames side by side: both frames drawn, and different, so the
// animation shows movement.
TEST_F(UiImages, TwoFrameSheetsHoldTwoDifferentFrames) {
  struct Case {
    const char* file;
    int frameW, frameH;
  };
  const Case cases[] = {
      {"Resource/Images/Particles/santa.png", 64, 64},
      {"Resource/Images/Particles/santa@4x.png", 256, 256},
      {"Resource/Images/Buttons/winter_santa_256.png", 173, 256},
      {"Resource/Images/Buttons/halloween_cat_256.png", 208, 256},
      {"Resource/Images/Buttons/fairytale_unicorn_256.png", 256, 242},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto img = load(resourceDir() / c.file);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->w, 2 * c.frameW);
    ASSERT_EQ(img->h, c.frameH);
    Stats a = stats(*img, 0, 0, c.frameW, c.frameH);
    Stats b = stats(*img, c.frameW, 0, c.frameW, c.frameH);
    EXPECT_GT(a.opaque, long(c.frameW) * c.frameH / 10);
    EXPECT_GT(b.opaque, long(c.frameW) * c.frameH / 10);
    long differing = 0;
    for (int y = 0; y < c.frameH; ++y)
      for (int x = 0; x < c.frameW; ++x) {
        const SDL_Color &p = img->at(x, y), &q = img->at(x + c.frameW, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 60) ++differing;
      }
    EXPECT_GT(differing, long(c.frameW) * c.frameH / 100) << "the two frames are the same picture";
    // Nothing of a figure runs across the edge between the frames.
    long acrossEdge = 0;
    for (int y = 0; y < c.frameH; ++y) acrossEdge += img->at(c.frameW - 1, y).a > 128 && img->at(c.frameW, y).a > 128;
    EXPECT_LT(acrossEdge, c.frameH / 4);
  }
}

// Buttons, badges and particles sit on any background: their corners are clear.
TEST_F(UiImages, ButtonsAndParticlesHaveClearCorners) {
  for (const auto& r : assets::renders()) {
    if (!isPng(r.file)) continue;
    bool sprite = r.file.find("/Buttons/") != std::string::npos || r.file.find("/Particles/") != std::string::npos ||
                  r.file.find("/Fallback/") != std::string::npos || r.file.find("Promo/") == 0;
    if (!sprite) continue;
    SCOPED_TRACE(r.file);
    auto img = load(resourceDir() / r.file);
    ASSERT_TRUE(img);
    for (auto [x, y] : {std::pair{0, 0}, {img->w - 1, 0}, {0, img->h - 1}, {img->w - 1, img->h - 1}})
      EXPECT_LT(img->at(x, y).a, 16) << "corner " << x << "," << y;
  }
}

// Burst sparks are tinted per effect, so they are drawn white.
TEST_F(UiImages, BurstSparksAreWhite) {
  for (const char* name : {"ballp", "heartp", "bubblep", "starp", "ghostp", "bonep", "batp"}) {
    SCOPED_TRACE(name);
    auto img = load(resourceDir() / "Resource/Images/Particles" / (std::string(name) + ".png"));
    ASSERT_TRUE(img);
    Stats s = stats(*img);
    EXPECT_GT(s.opaque, 0);
    EXPECT_GT(s.meanLuma, 215);
    EXPECT_LT(s.meanSaturation, 0.08);
  }
}

// Main particles are shown untinted: they carry their own colours.
TEST_F(UiImages, MainParticlesAreColourful) {
  for (const char* name : {"heart", "blue", "red", "yellow", "strawberry", "bigstar", "gift1", "pumpkin1",
                           "Scene_06_particle", "Scene_18_particles"}) {
    SCOPED_TRACE(name);
    auto img = load(resourceDir() / "Resource/Images/Particles" / (std::string(name) + ".png"));
    ASSERT_TRUE(img);
    EXPECT_GT(stats(*img).meanSaturation, 0.3);
  }
}

// The notice text (dark, 19 units above the picture's lower edge at 2.5 pixels
// per unit) sits on a light band.
TEST_F(UiImages, NoticePictureHasALightBandForItsText) {
  auto img = load(resourceDir() / "Resource/Images/Backgrounds/enviro.jpg");
  ASSERT_TRUE(img);
  int y = img->h - static_cast<int>(19 * 2.5);
  Stats band = stats(*img, img->w / 4, y - 15, img->w / 2, 30);
  EXPECT_GT(band.meanLuma, 200);
}

}  // namespace

namespace {

// The SVG files are written by tools/uiart/make_art.py; a drawing edited by hand would be
// lost the next time the script runs.
TEST(UiDrawings, MatchTheScriptThatDrawsThem) {
  std::string cmd = "python3 -B \"" + (assets::sourceDir() / "tools/uiart/make_art.py").string() + "\" --check 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
}

}  // namespace
