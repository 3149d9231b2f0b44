#include "engine/display/bitmap.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "engine/files/files.hpp"

#include "engine/display/alpha_map.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/image_decoder.hpp"
#include "engine/display/plain_png.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

namespace {
// Atomic, so bitmaps made at the same time on different threads get different ids.
std::atomic<std::uint64_t> nextBitmapId{1};

void ensureImageLib() {
  // The initialiser of a local static runs once, even when several threads arrive here together.
  static bool done = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)done;
}

// A plain PNG as an ARGB8888 surface, read without the general decoder; null when
// the file is not plain (the caller decodes it the general way).
SDL_Surface* surfaceOfPlainPng(std::string_view bytes) {
  auto png = readPlainPng(bytes);
  if (!png) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, png->width, png->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const int c = png->channels;
  for (int y = 0; y < png->height; ++y) {
    // The decoded rows are packed without padding, while the surface's rows lie pitch bytes apart,
    // so the two offsets are computed separately.
    const std::uint8_t* in = png->pixels.data() + static_cast<std::size_t>(y) * png->width * c;
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < png->width; ++x, in += c) {
      std::uint32_t r, g, b, a;
      // One or two channels are grey, spread over red, green and blue. Files without an alpha
      // channel come out opaque.
      if (c <= 2) r = g = b = in[0], a = c == 2 ? in[1] : 255;
      else r = in[0], g = in[1], b = in[2], a = c == 4 ? in[3] : 255;
      out[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return s;
}
}  // namespace

// Takes ownership of the surface: after a conversion the original is freed, so the caller must not
// use it again. A failed conversion leaves surface_ null, which is why the decoding functions test
// surface() after constructing.
Bitmap::Bitmap(SDL_Surface* surface) : id_(nextBitmapId++) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = conv;
  }
  surface_ = surface;
  if (surface_) SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
}

Bitmap::~Bitmap() {
  // The surface goes before the pixels it may borrow (ownPixels_).
  if (surface_) SDL_FreeSurface(surface_);
}

BitmapPtr Bitmap::create(int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return std::make_shared<Bitmap>(s);
}

// The pixels start out indeterminate, so the caller has to write every one before anything reads
// the bitmap.
BitmapPtr Bitmap::createForOverwrite(int w, int h) {
  // Keeps w * h * 4 within an int, dividing so that the test itself cannot overflow. For h = 32768
  // the widest bitmap allowed is 536870911 / 32768 = 16383.
  if (w < 1 || h < 1 || w > INT32_MAX / 4 / h) return nullptr;
  // SDL clears every surface it allocates; a surface over our own buffer is not cleared.
  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(w) * h]);
  if (!pixels) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // The surface is ARGB8888 already, so the constructor does not convert it and it goes on
  // pointing into pixels, which the bitmap then takes over.
  auto b = std::make_shared<Bitmap>(s);
  b->ownPixels_ = std::move(pixels);
  return b;
}

BitmapPtr Bitmap::load(const std::filesystem::path& file) {
  std::string error;
  auto b = loadWithin(file, ImageLimits::general(), &error);
  if (!b) std::fprintf(stderr, "image: cannot load %s: %s\n", file.string().c_str(), error.c_str());
  return b;
}

BitmapPtr Bitmap::loadWithin(const std::filesystem::path& file, const ImageLimits& limits, std::string* error) {
  auto bytes = files::readFile(file, limits.maxFileBytes, error);
  if (!bytes) return nullptr;
  return decode(*bytes, limits, error);
}

BitmapPtr Bitmap::decode(std::string_view bytes, const ImageLimits& limits, std::string* error) {
  auto fail = [&](std::string why) -> BitmapPtr {
    if (error) *error = std::move(why);
    return nullptr;
  };
  auto header = readImageHeader(bytes);
  if (!header) return fail("not a PNG or JPEG image");
  if (!limits.admits(*header)) return fail(describeRefusal(*header, limits));
  std::string why;
  SDL_Surface* s = nullptr;
  if (header->format == ImageHeader::Format::png) {
    s = surfaceOfPlainPng(bytes);
    if (!s) s = decodePngSurface(bytes, limits, &why);
  } else {
    s = decodeJpegSurface(bytes, 1, limits, &why);
  }
  if (!s) return fail(std::move(why));
  // The decoder's own idea of the size is what counts.
  if (!limits.admits({header->format, s->w, s->h})) {
    SDL_FreeSurface(s);
    return fail("the decoded size differs from the header");
  }
  auto b = std::make_shared<Bitmap>(s);
  if (!b->surface()) return fail("out of memory");
  // Known before the bitmap is shared (often on a worker): every draw asks it.
  b->hasTranslucency();
  return b;
}

BitmapPtr Bitmap::loadFitting(const std::filesystem::path& file, int fitW, int fitH, std::string* error) {
  auto bytes = files::readFile(file, ImageLimits::photoSource().maxFileBytes, error);
  if (!bytes) return nullptr;
  return decodeFitting(*bytes, fitW, fitH, error);
}

BitmapPtr Bitmap::decodeFitting(std::string_view bytes, int fitW, int fitH, std::string* error) {
  auto header = readImageHeader(bytes);
  if (!header) {
    if (error) *error = "not a PNG or JPEG image";
    return nullptr;
  }
  const ImageLimits source = ImageLimits::photoSource();
  if (!source.admits(*header)) {
    if (error) *error = describeRefusal(*header, source);
    return nullptr;
  }
  int denominator = 1;
  if (header->format == ImageHeader::Format::jpeg) {
    while (denominator < 8 && header->width / (denominator * 2) >= fitW && header->height / (denominator * 2) >= fitH)
      denominator *= 2;
    // libjpeg rounds up: the scaled size is ceil(side / denominator).
    while (denominator < 8 &&
           !ImageLimits::general().admits({header->format, (header->width + denominator - 1) / denominator,
                                           (header->height + denominator - 1) / denominator}))
      denominator *= 2;
  }
  if (denominator == 1) return decode(bytes, ImageLimits::general(), error);
  const ImageHeader scaled{header->format, (header->width + denominator - 1) / denominator,
                           (header->height + denominator - 1) / denominator};
  if (!ImageLimits::general().admits(scaled)) {
    if (error) *error = describeRefusal(scaled, ImageLimits::general());
    return nullptr;
  }
  SDL_Surface* s = decodeJpegSurface(bytes, denominator, ImageLimits::general(), error);
  if (!s) return nullptr;
  auto b = std::make_shared<Bitmap>(s);
  if (!b->surface()) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  b->hasTranslucency();  // as decode() does
  return b;
}

// The cache holds weak pointers: it shares a bitmap while somebody uses it but does not keep it
// alive. Keys are normalised paths, so "a/./b.png" and "a/b.png" share one entry.
BitmapPtr Bitmap::loadShared(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<Bitmap>> cache;
  std::string key = file.lexically_normal().string();
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) {
      if (auto b = it->second.lock()) return b;
    }
  }
  // Decoding happens outside the lock, so a slow file does not hold up other lookups. Two threads
  // that miss the same file at once each load it, and the later one's entry stays in the cache.
  BitmapPtr b = load(file);
  std::lock_guard lock(mutex);
  if (b) {
    cache[key] = b;
  }
  // Forget entries nobody holds any more.
  for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
  return b;
}

int Bitmap::width() const { return surface_ ? surface_->w : 0; }
int Bitmap::height() const { return surface_ ? surface_->h : 0; }

std::uint32_t Bitmap::pixel(int x, int y) const {
  // Outside the bitmap, or without a surface, a pixel reads as transparent black.
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

Color Bitmap::colorAt(int x, int y) const {
  std::uint32_t p = pixel(x, y);
  return Color::rgb255((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255);
}

void Bitmap::fill(std::uint32_t argb) {
  if (!surface_) return;
  SDL_FillRect(surface_, nullptr, argb);
  touch();
}

bool Bitmap::hasTranslucency() const {
  if (!surface_) return false;
  // A negative translucency_ means not scanned yet. An answer counts only for the version it was
  // taken from, so a changed version_ leads to a new scan.
  if (translucency_ >= 0 && translucencyVersion_ == version_) return translucency_ == 1;
  bool found = false;
  for (int y = 0; y < surface_->h && !found; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    for (int x = 0; x < surface_->w; ++x) {
      // Fully transparent pixels count as well as partly transparent ones.
      if ((row[x] >> 24) != 255) {
        found = true;
        break;
      }
    }
  }
  translucency_ = found ? 1 : 0;
  translucencyVersion_ = version_;
  return found;
}

bool Bitmap::savePng(const std::filesystem::path& file) const {
  if (!surface_) return false;
  ensureImageLib();
  if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
    std::fprintf(stderr, "image: cannot save %s: %s\n", file.string().c_str(), IMG_GetError());
    return false;
  }
  return true;
}

bool Bitmap::saveJpg(const std::filesystem::path& file, int quality) const {
  if (!surface_) return false;
  // SDL_image is set up before its writer is used, as on the loading side.
  ensureImageLib();
  // JPEG has no alpha: the colour channels are written as they are.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) return false;
  int rc = IMG_SaveJPG(rgb, file.string().c_str(), std::clamp(quality, 0, 100));
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    std::fprintf(stderr, "image: cannot save %s: %s\n", file.string().c_str(), IMG_GetError());
    return false;
  }
  return true;
}

BitmapPtr scaleDownToCover(BitmapPtr b, int fitW, int fitH) {
  if (!b || fitW <= 0 || fitH <= 0) return b;
  const double cover = std::max(static_cast<double>(fitW) / b->width(), static_cast<double>(fitH) / b->height());
  if (cover >= 1) return b;
  // The small epsilon keeps a side that scales to a whole number from rounding up.
  const int w = std::max(1, static_cast<int>(std::ceil(b->width() * cover - 1e-9)));
  const int h = std::max(1, static_cast<int>(std::ceil(b->height() * cover - 1e-9)));
  return scaleBitmap(*b, nullptr, w, h);
}

// The requested rectangle may reach beyond the source. What lies outside stays transparent in the
// output, and the part inside keeps its relative place. Without a rectangle the whole source is
// scaled.
BitmapPtr scaleBitmap(const Bitmap& src, const PixelRect* srcRect, int outW, int outH) {
  if (!src.surface() || outW < 1 || outH < 1) return nullptr;
  SDL_Rect sr{0, 0, src.width(), src.height()};
  if (srcRect) sr = SDL_Rect{srcRect->x, srcRect->y, srcRect->w, srcRect->h};
  SDL_Rect whole{0, 0, src.width(), src.height()};
  SDL_Rect clipped;
  // No overlap gives a transparent bitmap, while null is kept for failure. An empty rectangle ends
  // here too, so the divisions by sr.w and sr.h below have positive divisors.
  if (!SDL_IntersectRect(&sr, &whole, &clipped)) return Bitmap::create(outW, outH);
  BitmapPtr out = Bitmap::create(outW, outH);
  if (!out) return nullptr;
  // Keep the part of the requested rectangle that lies inside the source in place.
  SDL_Rect dr{static_cast<int>(std::lround((clipped.x - sr.x) * static_cast<double>(outW) / sr.w)),
              static_cast<int>(std::lround((clipped.y - sr.y) * static_cast<double>(outH) / sr.h)),
              static_cast<int>(std::lround(clipped.w * static_cast<double>(outW) / sr.w)),
              static_cast<int>(std::lround(clipped.h * static_cast<double>(outH) / sr.h))};
  // Example: a request from x = -10, 40 wide, drawn 80 wide over a source of at least 30 columns
  // keeps 30 of them, so dr.x = 10 * 80 / 40 = 20 and dr.w = 60. A sliver that rounds to nothing
  // leaves the output transparent.
  if (dr.w < 1 || dr.h < 1) return out;
  if (clipped.w == dr.w && clipped.h == dr.h) {
    // Bitmaps are all ARGB8888: rows are copied as they are. (A blit would change
    // the source's blend mode and blit map, which other threads may be reading.)
    SDL_Surface* s = src.surface();
    SDL_Surface* d = out->surface();
    for (int y = 0; y < clipped.h; ++y)
      std::memcpy(static_cast<std::uint8_t*>(d->pixels) + static_cast<std::ptrdiff_t>(dr.y + y) * d->pitch + dr.x * 4,
                  static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(clipped.y + y) * s->pitch +
                      clipped.x * 4,
                  static_cast<std::size_t>(clipped.w) * 4);
    out->touch();
  } else if (SDL_SoftStretchLinear(src.surface(), &clipped, out->surface(), &dr) != 0) {
    // Falls back to nearest-pixel stretching when the linear one refuses.
    SDL_SoftStretch(src.surface(), &clipped, out->surface(), &dr);
  }
  return out;
}

// Changes only the alpha of the target and leaves its colours. The mask lies at the top left
// unscaled, and target pixels beyond its edges become transparent because their cover stays 0.
void multiplyByMask(Bitmap& target, const Bitmap& mask, MaskMode mode) {
  SDL_Surface* t = target.surface();
  SDL_Surface* m = mask.surface();
  if (!t || !m) return;
  // Auto is settled once for the whole mask: one with any alpha below 255 works through its alpha,
  // a fully opaque one through its brightness.
  if (mode == MaskMode::Auto) mode = mask.hasTranslucency() ? MaskMode::Alpha : MaskMode::Luminance;
  int w = std::min(t->w, m->w), h = std::min(t->h, m->h);
  for (int y = 0; y < t->h; ++y) {
    auto* tr = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(t->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * t->pitch);
    const std::uint32_t* mr = y < h
                                  ? reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(m->pixels) +
                                                                           static_cast<std::ptrdiff_t>(y) * m->pitch)
                                  : nullptr;
    for (int x = 0; x < t->w; ++x) {
      std::uint32_t cover = 0;
      if (mr && x < w) {
        std::uint32_t mp = mr[x];
        // The luma weights 77, 150 and 29 add up to 256, so white gives 255 * 256 >> 8 = 255 and
        // black gives 0.
        if (mode == MaskMode::Alpha) {
          cover = mp >> 24;
        } else {
          // Rec. 601 luma of the mask's colour.
          cover = (((mp >> 16) & 255) * 77 + ((mp >> 8) & 255) * 150 + (mp & 255) * 29) >> 8;
        }
      }
      // The 127 rounds to the nearest value: alpha 100 under cover 99 gives (9900 + 127) / 255 =
      // 39, where the exact quotient is 38.8.
      std::uint32_t a = ((tr[x] >> 24) * cover + 127) / 255;
      tr[x] = (tr[x] & 0x00ffffffu) | (a << 24);
    }
  }
  target.touch();
}

namespace {
// Rows are composed in runs of kRun pixels: a loop of a fixed count over rows that
// do not overlap (__restrict) needs neither a remainder nor an alias check, so the
// compiler lays a run out in vector registers. A run decides as a whole which
// kernel it needs (nothing to do, all over opaque pixels, any alpha); the last few
// pixels of a row are composed one by one.
constexpr int kRun = 16;

// x / 255 for x below 65280 (every value it is given here is at most
// 255 * 255 + 127), without a division and in 16 bits, where vector registers hold
// twice as many values as in 32.
[[gnu::always_inline]] inline std::uint32_t div255Of16(std::uint16_t x) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x + (x >> 8) + 1) >> 8);
}

// One channel of l over an opaque t with weight sa (0..255): the straight-alpha mix
// (l * sa * 255 + t * (255 - sa) * 255 + 65025 / 2) / 65025, which is the same
// whole number as (l * sa + t * (255 - sa) + 127) / 255 and so stays within 16 bits.
[[gnu::always_inline]] inline std::uint32_t mixOverOpaque(std::uint32_t l, std::uint32_t t, std::uint32_t sa) {
  return div255Of16(static_cast<std::uint16_t>(l * sa + t * (255 - sa) + 127));
}

// lp laid over an opaque tp with straight alpha, lp's alpha already multiplied to sa.
[[gnu::always_inline]] inline std::uint32_t overOpaquePixel(std::uint32_t lp, std::uint32_t sa, std::uint32_t tp) {
  return 0xff000000u | mixOverOpaque((lp >> 16) & 255, (tp >> 16) & 255, sa) << 16 |
         mixOverOpaque((lp >> 8) & 255, (tp >> 8) & 255, sa) << 8 | mixOverOpaque(lp & 255, tp & 255, sa);
}

// lp laid over tp of any alpha with straight alpha, lp's alpha already multiplied
// to sa: the weights of the layer and of what lies under it are sa * 255 and
// ta * (255 - sa), their sum the new alpha times 255, and each channel is the
// weighted mean rounded to nearest (half down). Nothing changes where sa is 0.
// Worked in floats, where every value on the way is a whole number below 2^24 and
// so exact; the quotient taken through a reciprocal is off by at most one, which
// its remainder puts right. Choices are made on whole numbers, without a branch: a
// float comparison that is not made in every case keeps a loop from being vectorised.
[[gnu::always_inline]] inline std::uint32_t overPixel(std::uint32_t lp, std::uint32_t sa, std::uint32_t tp) {
  const auto asFloat = [](std::uint32_t v) { return static_cast<float>(static_cast<std::int32_t>(v)); };
  const auto rounded = [](float v) { return static_cast<std::int32_t>(v); };  // down, as v >= 0
  const std::uint32_t ws = sa * 255, wd = (tp >> 24) * (255 - sa);
  std::uint32_t sum = ws + wd;
  const std::uint32_t a = div255Of16(static_cast<std::uint16_t>(sum + 127));
  sum |= sum == 0;  // 0 only where sa is, which keeps tp
  const float fws = asFloat(ws), fwd = asFloat(wd), fsum = asFloat(sum);
  const float half = asFloat(sum / 2), inverse = 1.0f / fsum;
  auto mix = [&](int shift) {
    const float n = asFloat((lp >> shift) & 255) * fws + asFloat((tp >> shift) & 255) * fwd + half;
    const std::int32_t q = rounded(n * inverse);
    const std::int32_t rest = rounded(n - asFloat(static_cast<std::uint32_t>(q)) * fsum);
    return static_cast<std::uint32_t>(q + (rest >= static_cast<std::int32_t>(sum)) - (rest < 0));
  };
  const std::uint32_t mixed = a << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
  const std::uint32_t keep = 0u - static_cast<std::uint32_t>(sa == 0);  // all ones where tp stays
  return (tp & keep) | (mixed & ~keep);
}

// overPixel for a pixel on its own (the last few of a row), where a branch costs
// less than the whole mix: most of them are left as they are or lie over an opaque
// pixel.
[[gnu::always_inline]] inline std::uint32_t overOnePixel(std::uint32_t lp, std::uint32_t sa, std::uint32_t tp) {
  if (sa == 0) return tp;
  if ((tp >> 24) == 255) return overOpaquePixel(lp, sa, tp);
  return overPixel(lp, sa, tp);
}

// The alpha of layer pixel lp times op (in 255ths).
[[gnu::always_inline]] inline std::uint32_t layerAlpha(std::uint32_t lp, std::uint32_t op) {
  return div255Of16(static_cast<std::uint16_t>((lp >> 24) * op + 127));
}

// Whether every pixel of the run at p is opaque / transparent.
[[gnu::always_inline]] inline bool runOpaque(const std::uint32_t* p) {
  std::uint32_t all = 0xffffffffu;
  for (int k = 0; k < kRun; ++k) all &= p[k];
  return (all >> 24) == 255;
}
[[gnu::always_inline]] inline bool runClear(const std::uint32_t* p) {
  std::uint32_t any = 0;
  for (int k = 0; k < kRun; ++k) any |= p[k];
  return (any >> 24) == 0;
}

// A run of opaque layer pixels at opacity op over the opaque pixels under: one
// weight for all, so every byte (the alpha's too, which comes to 255) mixes alike.
[[gnu::always_inline]] inline void mixOpaqueRun(std::uint8_t* __restrict out, const std::uint8_t* __restrict layer,
                                                const std::uint8_t* __restrict under, std::uint32_t op) {
  for (int j = 0; j < 4 * kRun; ++j) out[j] = static_cast<std::uint8_t>(mixOverOpaque(layer[j], under[j], op));
}

// A row of a layer over a row of the target, the layer's alpha times op / 255.
// Runs the layer leaves alone are skipped and runs over opaque pixels mix in 16 bits.
void overRow(std::uint32_t* __restrict tr, const std::uint32_t* __restrict lr, int w, std::uint32_t op) {
  int x = 0;
  for (; x + kRun <= w; x += kRun) {
    const std::uint32_t* l = lr + x;
    std::uint32_t* t = tr + x;
    if (runClear(l)) continue;
    if (runOpaque(t)) {
      for (int k = 0; k < kRun; ++k) t[k] = overOpaquePixel(l[k], layerAlpha(l[k], op), t[k]);
    } else {
      for (int k = 0; k < kRun; ++k) t[k] = overPixel(l[k], layerAlpha(l[k], op), t[k]);
    }
  }
  for (; x < w; ++x) tr[x] = overOnePixel(lr[x], layerAlpha(lr[x], op), tr[x]);
}

// A row of a layer over a row of opaque pixels (which stay opaque).
void overOpaqueRow(std::uint32_t* __restrict tr, const std::uint32_t* __restrict lr, int w, std::uint32_t op) {
  int x = 0;
  for (; x + kRun <= w; x += kRun) {
    const std::uint32_t* l = lr + x;
    std::uint32_t* t = tr + x;
    if (runClear(l)) continue;
    if (runOpaque(l)) {
      std::uint8_t under[4 * kRun];
      std::memcpy(under, t, sizeof under);
      mixOpaqueRun(reinterpret_cast<std::uint8_t*>(t), reinterpret_cast<const std::uint8_t*>(l), under, op);
    } else {
      for (int k = 0; k < kRun; ++k) t[k] = overOpaquePixel(l[k], layerAlpha(l[k], op), t[k]);
    }
  }
  for (; x < w; ++x) tr[x] = overOpaquePixel(lr[x], layerAlpha(lr[x], op), tr[x]);
}

// A row of a layer over one opaque colour.
void overColourRow(std::uint32_t* __restrict tr, const std::uint32_t* __restrict lr, int w, std::uint32_t op,
                   std::uint32_t colour) {
  std::uint32_t colours[kRun];
  std::fill_n(colours, kRun, colour);
  std::uint8_t under[4 * kRun];
  std::memcpy(under, colours, sizeof under);
  int x = 0;
  for (; x + kRun <= w; x += kRun) {
    const std::uint32_t* l = lr + x;
    std::uint32_t* t = tr + x;
    if (runClear(l)) {
      std::memcpy(t, colours, sizeof colours);
    } else if (runOpaque(l)) {
      mixOpaqueRun(reinterpret_cast<std::uint8_t*>(t), reinterpret_cast<const std::uint8_t*>(l), under, op);
    } else {
      for (int k = 0; k < kRun; ++k) t[k] = overOpaquePixel(l[k], layerAlpha(l[k], op), colour);
    }
  }
  for (; x < w; ++x) tr[x] = overOpaquePixel(lr[x], layerAlpha(lr[x], op), colour);
}

// The coverage of a mask's value: an 8-bit field's value, or a bitmap's alpha.
[[gnu::always_inline]] inline std::uint32_t coverOf(std::uint8_t v) { return v; }
[[gnu::always_inline]] inline std::uint32_t coverOf(std::uint32_t v) { return v >> 24; }

// A row of the picture with its alpha times the mask's coverage (in 255ths).
template <class MaskValue>
void maskRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict src, const MaskValue* __restrict mask,
             int w) {
  auto anyAlpha = [](std::uint32_t p, std::uint32_t cover) {
    return (p & 0x00ffffffu) | div255Of16(static_cast<std::uint16_t>((p >> 24) * cover + 127)) << 24;
  };
  int x = 0;
  for (; x + kRun <= w; x += kRun) {
    const std::uint32_t* s = src + x;
    const MaskValue* m = mask + x;
    std::uint32_t* o = out + x;
    if (runOpaque(s)) {
      // An opaque pixel takes the coverage as its alpha.
      for (int k = 0; k < kRun; ++k) o[k] = (s[k] & 0x00ffffffu) | coverOf(m[k]) << 24;
    } else {
      for (int k = 0; k < kRun; ++k) o[k] = anyAlpha(s[k], coverOf(m[k]));
    }
  }
  for (; x < w; ++x) out[x] = anyAlpha(src[x], coverOf(mask[x]));
}

// A row of the outline (colour rgb, alpha o) laid over a row of the plain look.
void outlineRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict plain,
                const std::uint8_t* __restrict outline, int w, std::uint32_t rgb) {
  int x = 0;
  for (; x + kRun <= w; x += kRun) {
    const std::uint32_t* p = plain + x;
    const std::uint8_t* a = outline + x;
    std::uint32_t* o = out + x;
    std::uint32_t any = 0;
    for (int k = 0; k < kRun; ++k) any |= a[k];
    if (any == 0) {
      // Most of a piece has no outline: it is the plain look as it is.
      std::memcpy(o, p, kRun * sizeof *p);
    } else if (runOpaque(p)) {
      for (int k = 0; k < kRun; ++k) o[k] = overOpaquePixel(rgb, a[k], p[k]);
    } else {
      for (int k = 0; k < kRun; ++k) o[k] = overPixel(rgb, a[k], p[k]);
    }
  }
  for (; x < w; ++x) out[x] = overOnePixel(rgb, outline[x], plain[x]);
}

std::uint32_t* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// A bitmap whose pixels are about to be written in full (not cleared first).
BitmapPtr forWriting(int w, int h) { return Bitmap::createForOverwrite(w, h); }

// A field as an ARGB bitmap: alpha the field's value, colour rgb (grey of the value
// when grey, as a mask file has it).
BitmapPtr fieldBitmap(const AlphaView& field, std::uint32_t rgb, bool grey) {
  BitmapPtr b = forWriting(field.width, field.height);
  if (!b) return nullptr;
  // Grey repeats the value in all channels, so 0x40 becomes 0x40404040. Otherwise rgb must come
  // without alpha bits, as it is joined to the field's alpha by an or.
  for (int v = 0; v < field.height; ++v) {
    std::uint32_t* row = rowOf(b->surface(), v);
    const std::uint8_t* f = field.data + static_cast<std::ptrdiff_t>(v) * field.stride;
    for (int u = 0; u < field.width; ++u)
      row[u] = static_cast<std::uint32_t>(f[u]) << 24 | (grey ? 0x010101u * f[u] : rgb);
  }
  return b;
}
}  // namespace

void drawOver(Bitmap& target, const Bitmap& layer, double opacity) {
  SDL_Surface* t = target.surface();
  if (!t || !layer.surface()) return;
  const auto op = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  if (op == 0) return;
  BitmapPtr scaled;
  const Bitmap* src = &layer;
  // Rows of the layer are read beside the target's, never from them: the target
  // laid over itself is laid from a copy.
  if (layer.width() != t->w || layer.height() != t->h || &layer == &target) {
    scaled = scaleBitmap(layer, nullptr, t->w, t->h);
    if (!scaled) return;
    src = scaled.get();
  }
  SDL_Surface* l = src->surface();
  for (int y = 0; y < t->h; ++y) {
    auto* tr = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(t->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * t->pitch);
    const auto* lr = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(l->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * l->pitch);
    overRow(tr, lr, t->w, op);
  }
  target.touch();
}

BitmapPtr composeMasked(const Bitmap& picture, const PixelRect* srcRect, const Bitmap& mask, int outW, int outH,
                        MaskMode mode) {
  if (!picture.surface() || !mask.surface() || outW < 1 || outH < 1) return nullptr;
  BitmapPtr out = scaleBitmap(picture, srcRect, outW, outH);
  if (!out) return nullptr;
  // Settled on the mask as given, so the choice does not depend on a scaled copy and
  // multiplyByMask need not scan again.
  if (mode == MaskMode::Auto) mode = mask.hasTranslucency() ? MaskMode::Alpha : MaskMode::Luminance;
  if (mask.width() == outW && mask.height() == outH) {
    multiplyByMask(*out, mask, mode);
  } else {
    BitmapPtr m = scaleBitmap(mask, nullptr, outW, outH);
    if (!m) return nullptr;
    multiplyByMask(*out, *m, mode);
  }
  return out;
}

MaskedPair composeMaskedPair(const Bitmap& picture, const PixelRect& region, const AlphaView& mask,
                             const AlphaView& outline, std::uint32_t outlineRgb, int outW, int outH) {
  MaskedPair out;
  if (!picture.surface() || !mask || outW < 1 || outH < 1) return out;
  outlineRgb &= 0xffffffu;
  const bool inside = region.x >= 0 && region.y >= 0 && region.w >= 1 && region.h >= 1 &&
                      region.x + region.w <= picture.width() && region.y + region.h <= picture.height();
  const bool asIs = inside && region.w == outW && region.h == outH;
  // A field whose size differs from the output's is scaled as a bitmap of it would be.
  auto fitted = [&](const AlphaView& field, std::uint32_t rgb, bool grey, bool& ok) -> BitmapPtr {
    ok = true;
    if (field.width == outW && field.height == outH) return nullptr;
    BitmapPtr b = fieldBitmap(field, rgb, grey);
    BitmapPtr s = b ? scaleBitmap(*b, nullptr, outW, outH) : nullptr;
    ok = s != nullptr;
    return s;
  };
  bool ok = true;
  const AlphaView& m = mask;
  const AlphaView& o = outline;
  BitmapPtr scaledMask = fitted(mask, 0, true, ok);
  if (!ok) return out;
  BitmapPtr scaledOutline = outline ? fitted(outline, outlineRgb, false, ok) : nullptr;
  if (!ok) return out;

  BitmapPtr plain = asIs ? forWriting(outW, outH) : scaleBitmap(picture, &region, outW, outH);
  BitmapPtr outlined = outline ? forWriting(outW, outH) : nullptr;
  if (!plain || (outline && !outlined)) return out;
  // A scaled region is masked in place, from a copy of each row.
  std::vector<std::uint32_t> scaledRow(asIs ? 0 : static_cast<std::size_t>(outW));
  for (int y = 0; y < outH; ++y) {
    std::uint32_t* pr = rowOf(plain->surface(), y);
    const std::uint32_t* src = scaledRow.data();
    if (asIs) {
      src =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.surface()->pixels) +
                                                 static_cast<std::ptrdiff_t>(region.y + y) * picture.surface()->pitch) +
          region.x;
    } else {
      std::memcpy(scaledRow.data(), pr, scaledRow.size() * sizeof(std::uint32_t));
    }
    const std::uint8_t* mr = scaledMask ? nullptr : m.data + static_cast<std::ptrdiff_t>(y) * m.stride;
    const std::uint32_t* msr = scaledMask ? rowOf(scaledMask->surface(), y) : nullptr;
    if (mr) maskRow(pr, src, mr, outW);
    else maskRow(pr, src, msr, outW);
    if (!outlined) continue;
    std::uint32_t* orow = rowOf(outlined->surface(), y);
    if (scaledOutline) {
      std::memcpy(orow, pr, static_cast<std::size_t>(outW) * 4);
      overRow(orow, rowOf(scaledOutline->surface(), y), outW, 255);
    } else {
      outlineRow(orow, pr, o.data + static_cast<std::ptrdiff_t>(y) * o.stride, outW, outlineRgb);
    }
  }
  plain->touch();
  if (outlined) outlined->touch();
  out.plain = std::move(plain);
  out.outlined = std::move(outlined);
  return out;
}

BitmapPtr bitmapOfField(const AlphaView& field, std::uint32_t rgb) {
  return field ? fieldBitmap(field, rgb & 0xffffffu, false) : nullptr;
}

void composeOver(Bitmap& target, std::uint32_t background, std::span<const OverLayer> layers) {
  SDL_Surface* t = target.surface();
  if (!t) return;
  // Each layer at the target's size, and its opacity in 255ths.
  struct Ready {
    SDL_Surface* surface;
    std::uint32_t op;
  };
  std::vector<BitmapPtr> keep;
  std::vector<Ready> ready;
  for (const auto& l : layers) {
    if (!l.bitmap || !l.bitmap->surface()) continue;
    const auto op = static_cast<std::uint32_t>(std::lround(std::clamp(l.opacity, 0.0, 1.0) * 255));
    if (op == 0) continue;
    const Bitmap* src = l.bitmap;
    // The target as a layer is laid as it was before the fill (from a copy).
    if (src->width() != t->w || src->height() != t->h || src == &target) {
      keep.push_back(scaleBitmap(*src, nullptr, t->w, t->h));
      if (!keep.back()) continue;
      src = keep.back().get();
    }
    ready.push_back({src->surface(), op});
  }
  // Over an opaque background every pixel stays opaque, and each layer mixes
  // without a division.
  const bool opaque = (background >> 24) == 255;
  for (int y = 0; y < t->h; ++y) {
    std::uint32_t* tr = rowOf(t, y);
    std::size_t next = 0;
    if (opaque && !ready.empty()) {
      overColourRow(tr, rowOf(ready.front().surface, y), t->w, ready.front().op, background);
      next = 1;
    } else {
      std::fill_n(tr, t->w, background);
    }
    for (; next < ready.size(); ++next) {
      const std::uint32_t* lr = rowOf(ready[next].surface, y);
      if (opaque) overOpaqueRow(tr, lr, t->w, ready[next].op);
      else overRow(tr, lr, t->w, ready[next].op);
    }
  }
  target.touch();
}

}  // namespace engine
