// imgconv: converts and resizes images for the asset build.
//   imgconv IN OUT [--size WxH] [--quality Q]
// Reads any format SDL2_image reads; writes PNG or JPEG by OUT's extension.
// With --size the image is scaled to exactly W by H pixels (area-averaged when
// shrinking, so thumbnails stay clean); JPEG output is flattened on white.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Zero width and height mean that no size was asked for, and main then keeps the source size.
// parseSize accepts only positive values, so a parsed size can't be mistaken for this default.
struct Options {
  std::string in;
  std::string out;
  int width = 0;
  int height = 0;
  int quality = 90;
};

// The whole text must be one decimal number: from_chars stops at the first foreign character, so
// "90" passes, while "90%" leaves ptr short of end and fails. Empty text and numbers too large for
// an int come back as an error code.
bool parseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x, so "640x480" gives 640 and 480, while "640x480x2" fails because "480x2"
// is not a number. The outputs may already be written when the result is false. The upper limit
// also keeps the offsets in resize within an int: the last row of a 16384 pixel square starts at
// 16383 * 65536 bytes, about 1.07 billion.
bool parseSize(std::string_view text, int& w, int& h) {
  auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
         h <= 16384;
}

int usage() {
  std::fprintf(stderr, "usage: imgconv IN OUT [--size WxH] [--quality Q]\n");
  return 2;
}

std::string lowerExtension(const std::string& path) {
  // Takes everything after the last dot of the whole path, so "out/Photo.JPG" gives "jpg". A path
  // without a dot gives an empty string, which main rejects.
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = path.substr(dot + 1);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Box filter over the source area each destination pixel covers; works on
// premultiplied colour so transparent edges do not darken.
SDL_Surface* resize(SDL_Surface* src, int dw, int dh) {
  // The pixel loops read and write four bytes per pixel with alpha last, so src must already be
  // RGBA32; main converts it first. The caller owns the returned surface, and null means that it
  // could not be created.
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!dst) return nullptr;
  const int sw = src->w, sh = src->h;
  const auto* sp = static_cast<const Uint8*>(src->pixels);
  auto* dp = static_cast<Uint8*>(dst->pixels);
  // Source pixels per destination pixel. Going from 100 to 40 wide gives fx = 2.5, so destination
  // pixel 1 covers 2.5 to 5.0: half of source pixel 2 and all of 3 and 4. When enlarging, the
  // factor is below 1 and a source pixel is mostly repeated.
  const double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
  for (int y = 0; y < dh; ++y) {
    // The min keeps rounding from pushing the end past the last source row, where the ceil below
    // would then step outside the pixels. The columns are limited in the same way.
    const double y0 = y * fy, y1 = std::min<double>(sh, (y + 1) * fy);
    for (int x = 0; x < dw; ++x) {
      const double x0 = x * fx, x1 = std::min<double>(sw, (x + 1) * fx);
      double acc[4] = {0, 0, 0, 0}, total = 0;
      for (int sy = static_cast<int>(y0); sy < static_cast<int>(std::ceil(y1)); ++sy) {
        // Height of the part of source row sy that lies inside the covered area; wx is the same
        // for the column, and their product weights the pixel.
        double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < static_cast<int>(std::ceil(x1)); ++sx) {
          double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
          double w = wx * wy;
          if (w <= 0) continue;
          const Uint8* p = sp + sy * src->pitch + sx * 4;
          double a = p[3] / 255.0;
          acc[0] += p[0] * a * w;
          acc[1] += p[1] * a * w;
          acc[2] += p[2] * a * w;
          acc[3] += a * w;
          total += w;
        }
      }
      Uint8* q = dp + y * dst->pitch + x * 4;
      // Alpha is averaged over the area, but colour is divided by the summed alpha to undo the
      // premultiplying. One opaque pixel with red 255 beside one fully transparent pixel gives red
      // 255 / 1 = 255 with alpha 128, not a half-dark red. An area with no alpha at all gets
      // colour 0 instead of a division by zero.
      double alpha = total > 0 ? acc[3] / total : 0;
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<Uint8>(acc[3] > 0 ? std::clamp(acc[c] / acc[3] + 0.5, 0.0, 255.0) : 0);
      q[3] = static_cast<Uint8>(std::clamp(alpha * 255.0 + 0.5, 0.0, 255.0));
    }
  }
  return dst;
}

SDL_Surface* flattenOnWhite(SDL_Surface* src) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 24, SDL_PIXELFORMAT_RGB24);
  if (!dst) return nullptr;
  SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 255, 255, 255));
  // Blending mixes each pixel with the white below by its alpha; a plain copy would bring out the
  // colour stored under transparent pixels. The mode stays set on src afterwards.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  if (SDL_BlitSurface(src, nullptr, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    return nullptr;
  }
  return dst;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An option given as the last argument, without its value, fails this test and ends in the
    // usage branch for unknown dashes.
    if (arg == "--size" && i + 1 < argc) {
      if (!parseSize(argv[++i], opt.width, opt.height)) return usage();
    } else if (arg == "--quality" && i + 1 < argc) {
      if (!parseInt(argv[++i], opt.quality) || opt.quality < 1 || opt.quality > 100) return usage();
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return usage();
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 2) return usage();
  opt.in = positional[0];
  opt.out = positional[1];

  const std::string ext = lowerExtension(opt.out);
  const bool jpeg = ext == "jpg" || ext == "jpeg";
  if (!jpeg && ext != "png") {
    std::fprintf(stderr, "imgconv: %s: output must end in .png, .jpg or .jpeg\n", opt.out.c_str());
    return 2;
  }

  if (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0) {
    std::fprintf(stderr, "imgconv: %s\n", IMG_GetError());
    return 1;
  }
  // Stays 1 until the rename has succeeded, so every failure on the way exits with 1. The four
  // surface pointers start as null and each owns at most one surface, which lets the single
  // cleanup at the end serve every path, as SDL_FreeSurface ignores null.
  int rc = 1;
  SDL_Surface* loaded = IMG_Load(opt.in.c_str());
  SDL_Surface* rgba = nullptr;
  SDL_Surface* sized = nullptr;
  SDL_Surface* flat = nullptr;
  if (!loaded) {
    std::fprintf(stderr, "imgconv: %s: %s\n", opt.in.c_str(), IMG_GetError());
  } else if (!(rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0))) {
    std::fprintf(stderr, "imgconv: %s\n", SDL_GetError());
  } else {
    // Borrowed pointer to the latest result. A failed resize or flatten makes it null, which skips
    // the later steps and leads to the one error message below.
    SDL_Surface* current = rgba;
    if (opt.width > 0 && (opt.width != rgba->w || opt.height != rgba->h)) {
      sized = resize(rgba, opt.width, opt.height);
      current = sized;
    }
    if (current && jpeg) {
      flat = flattenOnWhite(current);
      current = flat;
    }
    if (!current) {
      std::fprintf(stderr, "imgconv: %s\n", SDL_GetError());
    } else {
      // Write next to the target and rename, so an interrupted build never
      // leaves a truncated image behind that looks up to date.
      const std::string tmp = opt.out + ".tmp";
      // The temporary name ends in ".tmp", so the format has to come from the extension of OUT
      // checked earlier. The quality matters for JPEG only.
      int saved = jpeg ? IMG_SaveJPG(current, tmp.c_str(), opt.quality) : IMG_SavePNG(current, tmp.c_str());
      if (saved != 0) {
        std::fprintf(stderr, "imgconv: %s: %s\n", opt.out.c_str(), IMG_GetError());
        std::remove(tmp.c_str());
      } else if (std::rename(tmp.c_str(), opt.out.c_str()) != 0) {
        std::fprintf(stderr, "imgconv: cannot write %s\n", opt.out.c_str());
        std::remove(tmp.c_str());
      } else {
        rc = 0;
      }
    }
  }
  SDL_FreeSurface(flat);
  SDL_FreeSurface(sized);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  IMG_Quit();
  return rc;
}
