#include "engine/display/bitmap.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include <jpeglib.h>

#include "engine/files/files.hpp"

#include "engine/display/display_object.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextBitmapId{1};

void ensureImageLib() {
  static bool done = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)done;
}
}  // namespace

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
  if (surface_) SDL_FreeSurface(surface_);
}

BitmapPtr Bitmap::create(int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return std::make_shared<Bitmap>(s);
}

BitmapPtr Bitmap::load(const std::filesystem::path& file) {
  std::string error;
  auto b = loadWithin(file, ImageLimits::general(), &error);
  if (!b) std::fprintf(stderr, "image: cannot load %s: %s\n", file.string().c_str(), error.c_str());
  return b;
}

BitmapPtr Bitmap::loadWithin(const std::filesystem::path& file, const ImageLimits& limits, std::string* error) {
  auto bytes = files::readFile(file, error);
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
  ensureImageLib();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) return fail(IMG_GetError());
  // The decoder's own idea of the size is what counts.
  if (!limits.admits({header->format, s->w, s->h})) {
    SDL_FreeSurface(s);
    return fail("the decoded size differs from the header");
  }
  auto b = std::make_shared<Bitmap>(s);
  if (!b->surface()) return fail("out of memory");
  return b;
}

namespace {

struct JpegFailure {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info) {
  auto* f = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, f->message);
  std::longjmp(f->jump, 1);
}

// Decodes with libjpeg at 1/denominator of the size into surface (created here).
// Plain C data only between setjmp and longjmp.
SDL_Surface* decodeJpegScaled(std::string_view bytes, int denominator, std::string* error) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  SDL_Surface* volatile surface = nullptr;
  info.err = jpeg_std_error(&failure.mgr);
  failure.mgr.error_exit = jpegFailed;
  if (setjmp(failure.jump)) {
    if (error) *error = failure.message;
    jpeg_destroy_decompress(&info);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                           24, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    if (error) *error = "out of memory";
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<unsigned char*>(surface->pixels) + info.output_scanline * surface->pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return surface;
}

}  // namespace

BitmapPtr Bitmap::loadFitting(const std::filesystem::path& file, int fitW, int fitH, std::string* error) {
  auto bytes = files::readFile(file, error);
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
    while (denominator < 8 && !ImageLimits::general().admits({header->format, (header->width + denominator - 1) / denominator,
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
  SDL_Surface* s = decodeJpegScaled(bytes, denominator, error);
  if (!s) return nullptr;
  auto b = std::make_shared<Bitmap>(s);
  if (!b->surface()) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  return b;
}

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
  if (translucency_ >= 0 && translucencyVersion_ == version_) return translucency_ == 1;
  bool found = false;
  for (int y = 0; y < surface_->h && !found; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    for (int x = 0; x < surface_->w; ++x) {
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

BitmapPtr scaleBitmap(const Bitmap& src, const PixelRect* srcRect, int outW, int outH) {
  if (!src.surface() || outW < 1 || outH < 1) return nullptr;
  SDL_Rect sr{0, 0, src.width(), src.height()};
  if (srcRect) sr = SDL_Rect{srcRect->x, srcRect->y, srcRect->w, srcRect->h};
  SDL_Rect whole{0, 0, src.width(), src.height()};
  SDL_Rect clipped;
  if (!SDL_IntersectRect(&sr, &whole, &clipped)) return Bitmap::create(outW, outH);
  BitmapPtr out = Bitmap::create(outW, outH);
  if (!out) return nullptr;
  // Keep the part of the requested rectangle that lies inside the source in place.
  SDL_Rect dr{static_cast<int>(std::lround((clipped.x - sr.x) * static_cast<double>(outW) / sr.w)),
              static_cast<int>(std::lround((clipped.y - sr.y) * static_cast<double>(outH) / sr.h)),
              static_cast<int>(std::lround(clipped.w * static_cast<double>(outW) / sr.w)),
              static_cast<int>(std::lround(clipped.h * static_cast<double>(outH) / sr.h))};
  if (dr.w < 1 || dr.h < 1) return out;
  if (clipped.w == dr.w && clipped.h == dr.h) {
    SDL_SetSurfaceBlendMode(src.surface(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src.surface(), &clipped, out->surface(), &dr);
    SDL_SetSurfaceBlendMode(src.surface(), SDL_BLENDMODE_BLEND);
  } else if (SDL_SoftStretchLinear(src.surface(), &clipped, out->surface(), &dr) != 0) {
    SDL_SoftStretch(src.surface(), &clipped, out->surface(), &dr);
  }
  return out;
}

void multiplyByMask(Bitmap& target, const Bitmap& mask, MaskMode mode) {
  SDL_Surface* t = target.surface();
  SDL_Surface* m = mask.surface();
  if (!t || !m) return;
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
        if (mode == MaskMode::Alpha) {
          cover = mp >> 24;
        } else {
          // Rec. 601 luma of the mask's colour.
          cover = (((mp >> 16) & 255) * 77 + ((mp >> 8) & 255) * 150 + (mp & 255) * 29) >> 8;
        }
      }
      std::uint32_t a = ((tr[x] >> 24) * cover + 127) / 255;
      tr[x] = (tr[x] & 0x00ffffffu) | (a << 24);
    }
  }
  target.touch();
}

void drawOver(Bitmap& target, const Bitmap& layer, double opacity) {
  SDL_Surface* t = target.surface();
  if (!t || !layer.surface()) return;
  const auto op = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  if (op == 0) return;
  BitmapPtr scaled;
  const Bitmap* src = &layer;
  if (layer.width() != t->w || layer.height() != t->h) {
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
    for (int x = 0; x < t->w; ++x) {
      const std::uint32_t lp = lr[x];
      const std::uint32_t sa = ((lp >> 24) * op + 127) / 255;
      if (sa == 0) continue;
      const std::uint32_t tp = tr[x];
      if (sa == 255) {
        tr[x] = lp | 0xff000000u;
        continue;
      }
      // Weights of the layer and of what lies under it, out of 255 * 255.
      const std::uint32_t ws = sa * 255, wd = (tp >> 24) * (255 - sa);
      const std::uint32_t sum = ws + wd;  // the new alpha times 255
      const std::uint32_t a = (sum + 127) / 255;
      auto mix = [&](int shift) {
        return (((lp >> shift) & 255) * ws + ((tp >> shift) & 255) * wd + sum / 2) / sum;
      };
      tr[x] = (a << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
    }
  }
  target.touch();
}

BitmapPtr composeMasked(const Bitmap& picture, const PixelRect* srcRect, const Bitmap& mask, int outW, int outH,
                        MaskMode mode) {
  if (!picture.surface() || !mask.surface() || outW < 1 || outH < 1) return nullptr;
  BitmapPtr out = scaleBitmap(picture, srcRect, outW, outH);
  if (!out) return nullptr;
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

}  // namespace engine
