/*
 * Draws a display tree through SDL, onto a window or onto a surface the renderer owns. A frame
 * runs from drawFrame through clear to drawObject, which stores the content-to-pixel transform in
 * view_; the tree then calls back into drawBitmap, drawTriangles, pushClip and popClip, and those
 * work in pixels through view_. On an owned surface many draws are written straight into its
 * pixels, and the rest go to SDL's queue, so the queue is flushed before pixels are touched or
 * read. Textures, turned copies and scaled copies are cached by bitmap id and checked against the
 * bitmap's version; present counts frames and now and then purges them. Snapshots run the same
 * drawing on a temporary offscreen renderer and read the result back.
 */
#include "engine/render/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/files/files.hpp"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Out-of-range channels are clamped before scaling, so the cast cannot wrap: 1.2 gives 255, and
// 0.5 gives 127.5, rounded up to 128.
Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Sizes below 1 are raised to 1, so a zero size still gives a surface. The caller owns the result
// and must test it for null.
SDL_Surface* newSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
}

SDL_Renderer* softwareRenderer(SDL_Surface* s) {
  // The hint has to be set before the renderer is created. With batching on, SDL queues its draws,
  // which is why the direct draws below flush before they write to the same surface.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  return SDL_CreateSoftwareRenderer(s);
}

// Turns colours composed over transparent black back into straight alpha.
void unpremultiply(SDL_Surface* s) {
  // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond four bytes a
  // pixel.
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      std::uint32_t p = row[x], a = p >> 24;
      // Alpha 0 has no colour to recover and would divide by zero; at alpha 255 both forms are the
      // same.
      if (a == 0 || a == 255) continue;
      // Divides by alpha with rounding: a channel of 64 at alpha 128 becomes (64 * 255 + 64) / 128
      // = 128. The cap at 255 catches a channel that blending left slightly above its alpha.
      auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      row[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
  }
}
}  // namespace

// Takes ownership of both arguments. ownedSurface is null for a window, and that null is what
// turns the direct drawing paths off.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // A window can end up with a software renderer too, so this is asked of SDL and not derived from
  // surface_. It decides whether drawBitmap may use the turned copies.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, bool vsync) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  // The fallback asks for no vsync, whatever the caller wanted, because it passes just the
  // software flag.
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    std::fprintf(stderr, "render: cannot create a renderer: %s\n", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h) {
  SDL_Surface* s = newSurface(w, h);
  if (!s) return nullptr;
  SDL_Renderer* r = softwareRenderer(s);
  if (!r) {
    std::fprintf(stderr, "render: cannot create a software renderer: %s\n", SDL_GetError());
    // Ownership passes on only in the constructor call below, so the surface must be freed here
    // when no renderer could be made.
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s));
}

SdlRenderer::~SdlRenderer() {
  // The order matters: destroying an SDL renderer also destroys its textures, so the cached ones
  // go first, while their pointers are still good. The surface goes last because the software
  // renderer draws into it. It may be null here even for an offscreen renderer, once drawOffscreen
  // has taken it.
  for (auto& [id, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  dropTurnedCopies();
  dropScaledCopies();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Stays 0 when the query fails, which drawFrame takes as a reason not to resize the stage.
int SdlRenderer::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::clear(Color c) {
  // Starting with an empty stack means that a push left without its pop in the last frame cannot
  // clip this one.
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// view_ stays set after the call and is what later draws and clips use, so a caller drawing by
// other means must set it first. The flush at the end puts queued SDL draws onto the target before
// anyone reads it.
void SdlRenderer::drawObject(DisplayObject& obj, const Affine& contentToPixels, const Affine& parentToContent,
                             double parentAlpha) {
  view_ = contentToPixels;
  obj.draw(*this, parentToContent, parentAlpha);
  SDL_RenderFlush(renderer_);
}

void SdlRenderer::present() {
  SDL_RenderPresent(renderer_);
  // The increment comes first, so the first purge falls on frame 120, about every two seconds at
  // 60 frames a second. frames_ also serves as the clock for the age of scaled copies.
  if (++frames_ % 120 == 0) purgeTextures();
}

void SdlRenderer::renderFrame(Stage& stage, double nowMs) {
  drawFrame(stage, nowMs);
  present();
}

void SdlRenderer::drawFrame(Stage& stage, double nowMs) {
  int w = outputWidth(), h = outputHeight();
  // The resize comes before the letterbox values are read, so that scale and origin fit this
  // frame's output. An output of zero size keeps the stage as it was.
  if (w > 0 && h > 0 && (w != stage.windowWidth() || h != stage.windowHeight())) stage.resize(w, h);
  setFrameTimeMs(nowMs);
  pixelScale_ = stage.letterboxScale();
  // Opaque black also paints the bars around the letterboxed content.
  clear(Color{0, 0, 0, 1});
  double s = stage.letterboxScale();
  // With scale 2 and origin (0, 40), content point (100, 50) lands on pixel (200, 140).
  drawObject(stage, Affine{s, 0, 0, s, stage.letterboxOriginX(), stage.letterboxOriginY()}, Affine{});
}

// Scaled and turned copies go when their bitmap is gone or has changed, because a stale copy is
// not drawn again. Plain textures go only when the bitmap is gone, since textureFor refreshes a
// changed one in place.
void SdlRenderer::purgeTextures() {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    auto owner = it->second.owner.lock();
    if (!owner || owner->version() != it->second.version) {
      // The copies are released one by one before the entry is erased, so that scaledBytes_ keeps
      // matching what is held.
      for (auto& c : it->second.copies) dropScaledCopy(c);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = turned_.begin(); it != turned_.end();) {
    auto owner = it->second.owner.lock();
    if (!owner || owner->version() != it->second.version) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = turned_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SdlRenderer::textureFor(const std::shared_ptr<Bitmap>& bitmap) {
  // This lookup creates an empty entry for a new bitmap, so the failure path below must erase it
  // again. The bitmap must have a surface; drawBitmap tests that before it calls.
  CachedTexture& c = textures_[bitmap->id()];
  SDL_Surface* s = bitmap->surface();
  if (c.texture && c.version == bitmap->version()) return c.texture;
  // A changed bitmap of the same size is uploaded into the texture it already has, which keeps its
  // blend and scale modes. When the size differs or the upload fails, the texture is rebuilt.
  if (c.texture && c.w == s->w && c.h == s->h && SDL_UpdateTexture(c.texture, nullptr, s->pixels, s->pitch) == 0) {
    c.version = bitmap->version();
    ++stats_.textureUploads;
    return c.texture;
  }
  if (c.texture) SDL_DestroyTexture(c.texture);
  c.texture = SDL_CreateTextureFromSurface(renderer_, s);
  if (!c.texture) {
    std::fprintf(stderr, "render: cannot make a texture: %s\n", SDL_GetError());
    // Erasing the entry ends the life of c and leaves no pointer to the texture destroyed above.
    // The next draw tries again from nothing.
    textures_.erase(bitmap->id());
    return nullptr;
  }
  SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  c.blend = SDL_BLENDMODE_BLEND;
  // Scaled drawing filters; drawing at the bitmap's own size stays a plain copy.
  SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
  c.version = bitmap->version();
  c.w = s->w;
  c.h = s->h;
  c.owner = bitmap;
  ++stats_.texturesCreated;
  ++stats_.textureUploads;
  return c.texture;
}

// tex must be the cached texture of this bitmap. The entry remembers the mode last set, so
// repeated draws skip the SDL call; changing a cached texture's blend mode elsewhere would make
// that record wrong.
void SdlRenderer::setBlend(const std::shared_ptr<Bitmap>& bitmap, SDL_Texture* tex, SDL_BlendMode mode) {
  auto it = textures_.find(bitmap->id());
  if (it == textures_.end() || it->second.blend == mode) return;
  SDL_SetTextureBlendMode(tex, mode);
  it->second.blend = mode;
}

void SdlRenderer::drawTriangles(const Vertex* v, int n, const int* idx, int ni) {
  if (n <= 0 || ni <= 0) return;
  // scratch_ is a member so that its storage is reused from one call to the next.
  scratch_.resize(static_cast<std::size_t>(n));
  const Affine& m = view_;
  for (int i = 0; i < n; ++i) {
    SDL_Vertex& o = scratch_[static_cast<std::size_t>(i)];
    o.position.x = static_cast<float>(m.a * v[i].x + m.c * v[i].y + m.tx);
    o.position.y = static_cast<float>(m.b * v[i].x + m.d * v[i].y + m.ty);
    o.color = SDL_Color{toByte(v[i].color.r), toByte(v[i].color.g), toByte(v[i].color.b), toByte(v[i].color.a)};
    o.tex_coord = SDL_FPoint{0, 0};
  }
  ++stats_.triangleDraws;
  // The direct path either draws the whole list or draws nothing and answers false, so handing the
  // same list to SDL cannot draw a triangle twice.
  if (drawTrianglesDirect(scratch_.data(), n, idx, ni)) return;
  SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), n, idx, ni);
}

void SdlRenderer::drawBitmap(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const Affine& toContent,
                             double w, double h, Color tint) {
  // A negative w or h passes this test: it means a mirrored draw and is handled below.
  if (!bitmap || !bitmap->surface() || src.w <= 0 || src.h <= 0 || w == 0 || h == 0 || tint.a <= 0) return;
  ++stats_.bitmapDraws;
  Affine m = view_ * toContent;
  // (exx, exy) is the bitmap's width edge in pixels and (eyx, eyy) its height edge. A 50 by 20
  // draw under a plain scale of 2 gives exx 100, eyy 40 and zero for the other two.
  double exx = m.a * w, exy = m.b * w, eyx = m.c * h, eyy = m.d * h;
  SDL_Rect sr{src.x, src.y, src.w, src.h};
  Uint8 cr = toByte(tint.r), cg = toByte(tint.g), cb = toByte(tint.b), ca = toByte(tint.a);
  constexpr double eps = 1e-9;
  // Both edges lie along the axes, so a rectangle with optional flips is enough.
  if (std::abs(exy) < eps && std::abs(eyx) < eps) {
    // A mirrored edge runs backwards from its corner, so the left or top side is the smaller end:
    // tx 100 with exx -40 gives a rectangle from 60, 40 wide, flipped horizontally.
    SDL_FRect dr{static_cast<float>(std::min(m.tx, m.tx + exx)), static_cast<float>(std::min(m.ty, m.ty + eyy)),
                 static_cast<float>(std::abs(exx)), static_cast<float>(std::abs(eyy))};
    int flip = (exx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (eyy < 0 ? SDL_FLIP_VERTICAL : 0);
    // Tried before textureFor, so a bitmap drawn directly needs no texture upload.
    if (flip == 0 && drawDirect(bitmap, src, dr, cr, cg, cb, ca)) return;
    SDL_Texture* tex = textureFor(bitmap);
    if (!tex) return;
    // Colour and alpha modulation stay on a texture between draws, so each path that uses one sets
    // them again.
    SDL_SetTextureColorMod(tex, cr, cg, cb);
    SDL_SetTextureAlphaMod(tex, ca);
    // An opaque bitmap drawn at full alpha covers what lies under it: a plain copy.
    setBlend(bitmap, tex, ca == 255 && !bitmap->hasTranslucency() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (flip == 0) {
      SDL_RenderCopyF(renderer_, tex, &sr, &dr);
    } else {
      SDL_RenderCopyExF(renderer_, tex, &sr, &dr, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  SDL_Texture* tex = textureFor(bitmap);
  if (!tex) return;
  double lenX = std::hypot(exx, exy), lenY = std::hypot(eyx, eyy);
  double det = exx * eyy - exy * eyx;
  setBlend(bitmap, tex, SDL_BLENDMODE_BLEND);  // turned copies have transparent corners
  // A positive determinant means no mirroring. The dot product of the edges is compared with their
  // lengths, so the right-angle test is equally strict for tiny and huge bitmaps. Passing both
  // leaves a pure turn, possibly with a different scale on each axis.
  if (det > 0 && std::abs(exx * eyx + exy * eyy) < 1e-6 * lenX * lenY) {
    SDL_SetTextureColorMod(tex, cr, cg, cb);
    SDL_SetTextureAlphaMod(tex, ca);
    SDL_FRect dr{static_cast<float>(m.tx), static_cast<float>(m.ty), static_cast<float>(lenX),
                 static_cast<float>(lenY)};
    // SDL turns about this point of the rectangle. The origin is the bitmap's top-left corner,
    // which m places at (tx, ty).
    SDL_FPoint centre{0, 0};
    // With y pointing down, a positive angle is clockwise, as SDL expects: exx 0 and exy 10 give
    // 90 degrees.
    double angle = std::atan2(exy, exx) * 180.0 / kPi;
    if (software_ && turnedCopies_ && drawTurned(bitmap, src, m, lenX, lenY, angle, cr, cg, cb, ca)) return;
    SDL_RenderCopyExF(renderer_, tex, &sr, &dr, angle, &centre, SDL_FLIP_NONE);
    return;
  }
  // Any other transform (skew, mirrored turns): two textured triangles.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  // Texture coordinates are fractions of the whole bitmap, not of src: src.x 32 in a bitmap 128
  // wide gives 0.25.
  float u0 = static_cast<float>(src.x) / bitmap->width(), v0 = static_cast<float>(src.y) / bitmap->height();
  float u1 = static_cast<float>(src.x + src.w) / bitmap->width(),
        v1 = static_cast<float>(src.y + src.h) / bitmap->height();
  SDL_Color col{cr, cg, cb, ca};
  auto pt = [&](double lx, double ly) {
    return SDL_FPoint{static_cast<float>(m.a * lx + m.c * ly + m.tx), static_cast<float>(m.b * lx + m.d * ly + m.ty)};
  };
  SDL_Vertex q[4] = {
      {pt(0, 0), col, {u0, v0}}, {pt(w, 0), col, {u1, v0}}, {pt(w, h), col, {u1, v1}}, {pt(0, h), col, {u0, v1}}};
  // Both triangles share the diagonal from corner 0 to corner 2.
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, q, 4, idx, 6);
}

namespace {

constexpr int kTurnSteps = 128;      // 2.8 degrees apart
constexpr int kMaxTurnedSide = 160;  // larger bitmaps are turned as they are drawn
constexpr std::size_t kMaxTurned = 4096;

// The src rectangle of s turned by angle (degrees, clockwise on screen) about its
// top-left corner, sampled bilinearly with premultiplied alpha so edges do not
// darken. originX/Y: where that corner lands in the copy.
// Multiplies the colour of every pixel by rgb as SDL's colour modulation does
// (c * m / 255, truncated), so a tinted copy draws as the tinted original would.
void tintSurface(SDL_Surface* s, std::uint32_t rgb) {
  // rgb is packed with red highest. Alpha passes through unchanged, and a channel of 200 under a
  // tint of 128 becomes 25600 / 255 = 100.
  const std::uint32_t mr = rgb >> 16 & 255, mg = rgb >> 8 & 255, mb = rgb & 255;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t p = row[x];
      row[x] = (p & 0xff000000u) | ((p >> 16 & 255) * mr / 255) << 16 | ((p >> 8 & 255) * mg / 255) << 8 |
               (p & 255) * mb / 255;
    }
  }
}

SDL_Surface* turnSurface(SDL_Surface* s, const PixelRect& src, double angleDeg, double& originX, double& originY) {
  const double a = angleDeg * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  // The four corners of the turned rectangle, relative to its top-left one; their extremes give
  // the size of the copy. A 10 by 4 source at 90 degrees reaches from x = -4 to 0, so originX is 4
  // and originY is 0. The caller frees the surface.
  const double xs[4] = {0, src.w * c, -src.h * sn, src.w * c - src.h * sn};
  const double ys[4] = {0, src.w * sn, src.h * c, src.w * sn + src.h * c};
  const double minX = *std::min_element(xs, xs + 4), minY = *std::min_element(ys, ys + 4);
  const double maxX = *std::max_element(xs, xs + 4), maxY = *std::max_element(ys, ys + 4);
  const int w = std::max(1, static_cast<int>(std::ceil(maxX - minX))),
            h = std::max(1, static_cast<int>(std::ceil(maxY - minY)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  originX = -minX;
  originY = -minY;
  auto texel = [&](int x, int y, double out4[4]) {
    // Outside src counts as transparent, even where the bitmap has more pixels. Edges therefore
    // fade out smoothly, and a neighbouring frame on a sheet does not bleed in.
    if (x < 0 || y < 0 || x >= src.w || y >= src.h) {
      out4[0] = out4[1] = out4[2] = out4[3] = 0;
      return;
    }
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + (src.y + y) * s->pitch);
    const std::uint32_t p = row[src.x + x];
    const double al = ((p >> 24) & 0xff) / 255.0;
    out4[0] = al;
    out4[1] = ((p >> 16) & 0xff) * al;
    out4[2] = ((p >> 8) & 0xff) * al;
    out4[3] = (p & 0xff) * al;
  };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < w; ++x) {
      // Works backwards from each pixel of the copy: its centre is turned back into the source,
      // and the half pixel taken off makes whole numbers mean texel centres. At angle 0, x = 3
      // gives px 3.5 and u 3, so texel 3 is copied unblended.
      const double px = x + 0.5 - originX, py = y + 0.5 - originY;
      const double u = px * c + py * sn - 0.5, v = -px * sn + py * c - 0.5;
      // floor and not a plain cast: -0.3 must select texel -1, which is transparent, where a cast
      // would give 0.
      const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
      const double fu = u - u0, fv = v - v0;
      double t00[4], t10[4], t01[4], t11[4], acc[4];
      texel(u0, v0, t00);
      texel(u0 + 1, v0, t10);
      texel(u0, v0 + 1, t01);
      texel(u0 + 1, v0 + 1, t11);
      for (int k = 0; k < 4; ++k)
        acc[k] = (t00[k] * (1 - fu) + t10[k] * fu) * (1 - fv) + (t01[k] * (1 - fu) + t11[k] * fu) * fv;
      // No coverage at all; this also keeps the division by alpha below from dividing by zero.
      if (acc[0] <= 0) {
        row[x] = 0;
        continue;
      }
      // The sums are weighted by alpha, so dividing by the summed alpha gives straight colour
      // again, as the cached texture needs for normal blending.
      auto ch = [&](double sum) { return static_cast<std::uint32_t>(std::clamp(std::lround(sum / acc[0]), 0L, 255L)); };
      row[x] = (static_cast<std::uint32_t>(std::lround(acc[0] * 255)) << 24) | (ch(acc[1]) << 16) | (ch(acc[2]) << 8) |
               ch(acc[3]);
    }
  }
  return out;
}

}  // namespace

// Pointers that turnedFor handed out are dead after this.
void SdlRenderer::dropTurnedCopies() {
  for (auto& [key, t] : turned_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  turned_.clear();
}

// The returned pointer belongs to the cache and should be used before the next call, which may
// clear the map. A null result means that no copy could be made.
const SdlRenderer::Turned* SdlRenderer::turnedFor(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, int step,
                                                  std::uint32_t rgb) {
  // The tint is part of the key because it is baked into the pixels. Alpha is not: drawTurned sets
  // it at draw time, so a fading particle keeps using one copy.
  const TurnedKey key{bitmap->id(), src.x, src.y, src.w, src.h, step, rgb};
  auto it = turned_.find(key);
  if (it != turned_.end() && it->second.version == bitmap->version()) return &it->second;
  // Only a new key can hit the limit. An entry with an outdated version is replaced in place
  // further down and does not make the map grow.
  if (it == turned_.end() && turned_.size() >= kMaxTurned) {
    // Bursts of new tints would fill it for good: start again with what is drawn now.
    dropTurnedCopies();
    it = turned_.end();
  }
  Turned t;
  // Steps are 360 / 128 degrees, so step 32 is a quarter turn.
  SDL_Surface* s = turnSurface(bitmap->surface(), src, step * 360.0 / kTurnSteps, t.originX, t.originY);
  if (!s) return nullptr;
  if (rgb != 0xffffffu) tintSurface(s, rgb);
  t.texture = SDL_CreateTextureFromSurface(renderer_, s);
  t.w = s->w;
  t.h = s->h;
  SDL_FreeSurface(s);
  // An outdated entry is still untouched at this point, so failing here leaves the map consistent.
  if (!t.texture) return nullptr;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  t.version = bitmap->version();
  t.owner = bitmap;
  ++stats_.texturesCreated;
  if (it != turned_.end()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it->second = t;
    return &it->second;
  }
  return &turned_.emplace(key, t).first->second;
}

// A small bitmap turned and scaled evenly: the copy for the nearest angle step,
// scaled into place. False when it does not apply (uneven scale, a large bitmap).
bool SdlRenderer::drawTurned(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const Affine& m, double lenX,
                             double lenY, double angleDeg, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  if (src.w > kMaxTurnedSide || src.h > kMaxTurnedSide) return false;
  // The copies are turned at the bitmap's own size and scaled evenly when drawn, so both axes must
  // agree to within a thousandth: 2.0 and 2.001 pass, 2.0 and 2.01 do not.
  const double sx = lenX / src.w, sy = lenY / src.h;
  if (std::abs(sx - sy) > 1e-3 * std::max(sx, sy)) return false;
  // Rounds to the nearest step, at most about 1.4 degrees off. The remainder can be negative,
  // hence the correction: -90 degrees gives -32, which becomes step 96. 180 and -180 both end at
  // step 64.
  int step = static_cast<int>(std::lround(angleDeg / 360.0 * kTurnSteps)) % kTurnSteps;
  if (step < 0) step += kTurnSteps;
  const Turned* t =
      turnedFor(bitmap, src, step, static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b);
  if (!t) return false;
  // The colour is already in the copy, so a tint here would be applied twice.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, a);
  // Shifts the copy so that the bitmap's turned top-left corner falls on (tx, ty). With tx 100,
  // originX 4 and scale 2 the copy starts at x = 92.
  SDL_FRect dr{static_cast<float>(m.tx - t->originX * sx), static_cast<float>(m.ty - t->originY * sx),
               static_cast<float>(t->w * sx), static_cast<float>(t->h * sx)};
  SDL_RenderCopyF(renderer_, t->texture, nullptr, &dr);
  return true;
}

// ---------------------------------------------------------------- direct draws

namespace {
// Smaller scaled draws cost SDL little, and particles in their hundreds would
// only churn the copies.
constexpr long kMinScaledArea = 96L * 96L;
constexpr long kMaxScaledArea = 4096L * 4096L;
// Counted for each source rectangle of a bitmap; a third size pushes out the one drawn longest
// ago.
constexpr std::size_t kScaledSizesPerSource = 2;
// Widened before multiplying, so large sizes do not overflow int.
std::size_t bytesOf(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u; }

// x / 255, truncated as SDL's blits do it, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) { return (x * 32897u) >> 23; }

// Only for surfaces with 32-bit pixels. The row is not checked against the height.
std::uint32_t* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// One row of straight-alpha pixels over another, with SDL's modulation and blend
// arithmetic (SDL_blit_auto's ARGB8888 blend, divisions by 255 truncated): colour
// and alpha modulated, the colour weighted by its alpha, then over what is there.
void blendPixel(std::uint32_t p, std::uint32_t& d, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb,
                std::uint32_t ma) {
  // Opaque red at ma 128 over opaque white: sa and sr are 128 and inv is 127, giving alpha 255,
  // red 255 and 127 for green and blue. A weighted channel is at most sa and the kept part at most
  // inv, so no sum passes 255 and nothing carries into the next channel.
  const std::uint32_t sa = div255((p >> 24) * ma);
  const std::uint32_t sr = div255(div255((p >> 16 & 255) * mr) * sa), sg = div255(div255((p >> 8 & 255) * mg) * sa),
                      sb = div255(div255((p & 255) * mb) * sa);
  const std::uint32_t q = d, inv = 255 - sa;
  d = (sa + div255(inv * (q >> 24))) << 24 | (sr + div255(inv * (q >> 16 & 255))) << 16 |
      (sg + div255(inv * (q >> 8 & 255))) << 8 | (sb + div255(inv * (q & 255)));
}

#if defined(__SSE2__)
// x / 255 truncated in each 16-bit lane, for x up to 255 * 255.
inline __m128i div255x8(__m128i x) {
  // The largest input, 65025, gives 65025 + 254 + 1 = 65280, which still fits an unsigned 16-bit
  // lane and shifts down to 255.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// Two pixels, one channel to a 16-bit lane, as blendPixel does them.
inline __m128i blendTwo(__m128i s, __m128i d, __m128i modulate, __m128i alphaLanes) {
  // Two bytes multiply to at most 65025, so the low 16 bits that mullo keeps are the whole
  // product.
  s = div255x8(_mm_mullo_epi16(s, modulate));
  // Copies each pixel's alpha lane, the fourth of its group, over all four of its lanes.
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  // The colour is weighted by the alpha; the alpha itself stays.
  const __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
  s = div255x8(_mm_mullo_epi16(s, weight));
  return _mm_add_epi16(s, div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}
#endif

// Four pixels at a time where SSE2 exists, then the rest one by one. Both ways must use the same
// arithmetic, or the last columns of a row would differ visibly from the others. Neither row needs
// to be aligned.
void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t mr, std::uint32_t mg,
              std::uint32_t mb, std::uint32_t ma) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Lanes in memory order: blue, green, red, alpha.
  const auto m16 = [](std::uint32_t v) { return static_cast<short>(v); };
  const __m128i modulate = _mm_setr_epi16(m16(mb), m16(mg), m16(mr), m16(ma), m16(mb), m16(mg), m16(mr), m16(ma));
  // All bits set in the alpha lanes and none in the colours; blendTwo uses it to choose between
  // alpha and 255 as the weight.
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Nothing to do where all four are transparent (most of a cut-out's box).
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xffff) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), modulate, alphaLanes);
    const __m128i hi = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), modulate, alphaLanes);
    // The lanes are already at most 255, so the saturating pack only narrows them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i)
    if (src[i] >> 24) blendPixel(src[i], dst[i], mr, mg, mb, ma);
}

// One row copied over what is there (an opaque bitmap at full alpha), tinted.
void copyRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t mr, std::uint32_t mg,
             std::uint32_t mb) {
  // No channel exceeds 255, so the AND is 255 exactly when all three are: an untinted row can be
  // copied as it stands.
  if ((mr & mg & mb) == 255) {
    std::memcpy(dst, src, static_cast<std::size_t>(n) * 4u);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    dst[i] = (p & 0xff000000u) | div255((p >> 16 & 255) * mr) << 16 | div255((p >> 8 & 255) * mg) << 8 |
             div255((p & 255) * mb);
  }
}
}  // namespace

namespace {
// ---- triangles: edge functions in 256ths of a pixel, sampled at pixel centres,
// with the top-left rule so that triangles sharing an edge cover each of its
// pixels once (a translucent shape has no seams).
constexpr std::int64_t kSub = 256;
// In 256ths this is 2^28, so coordinate differences stay within 2^29 and the sum of two of their
// products within 2^59, which fits the 64-bit edge functions.
constexpr double kMaxTriangleCoordinate = 1 << 20;  // pixels; larger goes to SDL

// Plain division truncates towards zero, which is wrong left of and above the origin: -1 / 256 is
// 0, while this gives -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// A constant straight-alpha colour over a run of pixels, as blendPixel does it.
void fillSpan(std::uint32_t* d, int n, std::uint32_t color) {
  // Three cases: transparent changes nothing, opaque overwrites without reading, and the rest
  // blends.
  const std::uint32_t a = color >> 24;
  if (a == 0 || n <= 0) return;
  if (a == 255) {
    std::fill(d, d + n, color);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const auto lane = [](std::uint32_t v) { return static_cast<short>(v); };
  // The colour is constant along the span, so it is weighted by alpha once here. Each pixel then
  // needs only its old value times 255 - a, added to that.
  const std::uint32_t pr = div255((color >> 16 & 255) * a), pg = div255((color >> 8 & 255) * a),
                      pb = div255((color & 255) * a);
  const __m128i pre = _mm_setr_epi16(lane(pb), lane(pg), lane(pr), lane(a), lane(pb), lane(pg), lane(pr), lane(a));
  const __m128i keep = _mm_set1_epi16(lane(255 - a)), zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = _mm_add_epi16(pre, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), keep)));
    const __m128i hi = _mm_add_epi16(pre, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), keep)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) blendPixel(color, d[i], 255, 255, 255, 255);
}

// Puts the channels in the surface's ARGB order, so the result can be stored as a pixel.
std::uint32_t packed(const SDL_Color& c) {
  return static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
         static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// Finds, row by row, the first and last pixel whose centre is inside all three edges, and fills
// between them. One colour goes through fillSpan; differing corner colours are interpolated pixel
// by pixel.
void fillTriangle(SDL_Surface* s, const SDL_Rect& clip, const SDL_Vertex* v0, const SDL_Vertex* v1,
                  const SDL_Vertex* v2) {
  // Corners at whole pixels, truncated as SDL's software renderer places them, so
  // that shapes keep the edges they had.
  auto fixed = [](float f) { return static_cast<std::int64_t>(static_cast<int>(f)) * kSub; };
  std::int64_t x[3] = {fixed(v0->position.x), fixed(v1->position.x), fixed(v2->position.x)};
  std::int64_t y[3] = {fixed(v0->position.y), fixed(v1->position.y), fixed(v2->position.y)};
  const SDL_Vertex* vs[3] = {v0, v1, v2};
  // Twice the signed area. Zero means that the corners lie on a line once truncated, and nothing
  // is drawn.
  std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  // Swapping two corners makes the area positive, so either winding is filled and the inside of
  // every edge is its positive side. The colours move along with their corners through vs.
  if (area < 0) {
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    std::swap(vs[1], vs[2]);
    area = -area;
  }
  const std::uint32_t c0 = packed(vs[0]->color), c1 = packed(vs[1]->color), c2 = packed(vs[2]->color);
  const bool uniform = c0 == c1 && c1 == c2;
  if (uniform && (c0 >> 24) == 0) return;
  // Edge k runs from vertex k to the next; its function is positive inside and
  // weighs the vertex opposite it.
  struct Edge {
    std::int64_t dx, dy, x0, y0, bias;
  } e[3];
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    e[k].dx = x[j] - x[k];
    e[k].dy = y[j] - y[k];
    e[k].x0 = x[k];
    e[k].y0 = y[k];
    // With y down and a positive area, left edges run upwards and a top edge runs to the right.
    // Those own the centres that lie exactly on them; the bias of -1 excludes such centres from
    // the other edges.
    const bool topLeft = e[k].dy < 0 || (e[k].dy == 0 && e[k].dx > 0);
    e[k].bias = topLeft ? 0 : -1;
  }
  const std::int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
  // Keeps rows whose centre lies within the triangle's height. From y 0 to 10 pixels this gives
  // ceil(-0.5) = 0 and floor(9.5) = 9.
  const std::int64_t firstRow = std::max<std::int64_t>(clip.y, ceilDiv(minY - kSub / 2, kSub));
  const std::int64_t lastRow = std::min<std::int64_t>(clip.y + clip.h - 1, floorDiv(maxY - kSub / 2, kSub));
  for (std::int64_t row = firstRow; row <= lastRow; ++row) {
    const std::int64_t py = row * kSub + kSub / 2;
    std::int64_t from = clip.x, to = clip.x + clip.w - 1;
    std::int64_t at[3], step[3];  // each edge's function at the span's first centre, and per pixel
    bool empty = false;
    for (int k = 0; k < 3 && !empty; ++k) {
      // E(px) = a * px + c; a pixel is in when E + bias >= 0.
      const std::int64_t a = -e[k].dy, c = e[k].dx * (py - e[k].y0) + e[k].dy * e[k].x0 + e[k].bias;
      if (a > 0) {
        // The first division gives the smallest px inside the edge; the second finds the first
        // pixel whose centre is at or beyond it. The next branch does the same for the last pixel.
        from = std::max(from, ceilDiv(ceilDiv(-c, a) - kSub / 2, kSub));
      } else if (a < 0) {
        to = std::min(to, floorDiv(floorDiv(c, -a) - kSub / 2, kSub));
      } else if (c < 0) {
        empty = true;
      }
    }
    if (empty || from > to) continue;
    auto* out = rowOf(s, static_cast<int>(row));
    if (uniform) {
      fillSpan(out + from, static_cast<int>(to - from + 1), c0);
      continue;
    }
    const std::int64_t px = from * kSub + kSub / 2;
    for (int k = 0; k < 3; ++k) {
      // The edge values are taken without the bias here, since they now serve as weights. Going
      // one pixel right changes each by a constant, so the loop adds step and does not multiply
      // again.
      at[k] = e[k].dx * (py - e[k].y0) - e[k].dy * (px - e[k].x0);
      step[k] = -e[k].dy * kSub;
    }
    // The weight of vertex 0 is the edge opposite it (1 -> 2), and so on.
    const std::uint32_t cs[3] = {c0, c1, c2};
    for (std::int64_t col = from; col <= to; ++col) {
      const std::int64_t w[3] = {std::max<std::int64_t>(at[1], 0), std::max<std::int64_t>(at[2], 0),
                                 std::max<std::int64_t>(at[0], 0)};
      // At least 1, so that the division below cannot be by zero.
      const std::int64_t sum = std::max<std::int64_t>(w[0] + w[1] + w[2], 1);
      auto channel = [&](int shift) {
        const std::int64_t v = (w[0] * (cs[0] >> shift & 255) + w[1] * (cs[1] >> shift & 255) +
                                w[2] * (cs[2] >> shift & 255)) /
                               sum;  // truncated, as SDL interpolates
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255));
      };
      const std::uint32_t color = channel(24) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
      if (color >> 24) blendPixel(color, out[col], 255, 255, 255, 255);
      for (int k = 0; k < 3; ++k) at[k] += step[k];
    }
  }
}
}  // namespace

// Untextured triangles onto the renderer's own surface, rasterised here: SDL's
// software renderer blends each triangle through a temporary image of its
// bounding box. False when it does not apply: the caller has SDL draw them.
bool SdlRenderer::drawTrianglesDirect(const SDL_Vertex* v, int n, const int* idx, int ni) {
  // Every test comes before the first pixel is written, so answering false leaves the whole list
  // for SDL.
  if (!surface_ || !directDraws_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || ni % 3 != 0) return false;
  for (int i = 0; i < n; ++i)
    if (!(std::abs(v[i].position.x) < kMaxTriangleCoordinate && std::abs(v[i].position.y) < kMaxTriangleCoordinate))
      return false;
  for (int k = 0; k < ni; ++k)
    if (idx[k] < 0 || idx[k] >= n) return false;
  SDL_Rect clip{0, 0, surface_->w, surface_->h};
  // An empty intersection counts as drawn: nothing would be visible, so there is nothing to pass
  // to SDL.
  if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &clip, &clip)) return true;
  // What SDL has queued lands first.
  SDL_RenderFlush(renderer_);
  for (int k = 0; k + 2 < ni; k += 3) fillTriangle(surface_, clip, &v[idx[k]], &v[idx[k + 1]], &v[idx[k + 2]]);
  return true;
}

void SdlRenderer::setDirectDraws(bool on) {
  directDraws_ = on;
  // Only drawDirect uses the scaled copies, so switching it off frees their memory.
  if (!on) dropScaledCopies();
}

std::size_t SdlRenderer::cachedScaledCopies() const {
  std::size_t n = 0;
  for (const auto& [key, source] : scaled_) n += source.copies.size();
  return n;
}

// Frees the pixels but leaves the entry in its list; the caller must erase it, or scaledCopy would
// later find a copy without a surface.
void SdlRenderer::dropScaledCopy(ScaledCopy& c) {
  if (c.surface) SDL_FreeSurface(c.surface);
  c.surface = nullptr;
  // The minimum keeps the unsigned count from wrapping below zero.
  scaledBytes_ -= std::min(scaledBytes_, bytesOf(c.w, c.h));
}

void SdlRenderer::dropScaledCopies() {
  for (auto& [key, source] : scaled_)
    for (auto& c : source.copies) dropScaledCopy(c);
  scaled_.clear();
  scaledBytes_ = 0;
}

// Makes room for a copy of `incoming` bytes: the least recently drawn copies go.
void SdlRenderer::trimScaledCopies(std::size_t incoming) {
  // Stops when nothing is left to drop, so a copy larger than the whole budget is still made, with
  // the cache emptied for it.
  while (scaledBytes_ + incoming > kMaxScaledBytes && scaledBytes_ > 0) {
    ScaledSource* oldestSource = nullptr;
    std::size_t oldestIndex = 0;
    for (auto& [key, source] : scaled_)
      for (std::size_t i = 0; i < source.copies.size(); ++i)
        if (!oldestSource || source.copies[i].lastDrawn < oldestSource->copies[oldestIndex].lastDrawn) {
          oldestSource = &source;
          oldestIndex = i;
        }
    if (!oldestSource) break;
    dropScaledCopy(oldestSource->copies[oldestIndex]);
    // The source itself stays in the map even without copies, because scaledCopy holds a reference
    // to one while it calls this.
    oldestSource->copies.erase(oldestSource->copies.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
  }
}

// The src rectangle of the bitmap scaled to w by h as SDL scales a draw
// (bilinear, straight alpha), kept; nullptr while its size is still changing or
// when no copy can be made.
SDL_Surface* SdlRenderer::scaledCopy(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, int w, int h) {
  ScaledSource& source = scaled_[ScaledKey{bitmap->id(), src.x, src.y, src.w, src.h}];
  // A new entry has no owner yet and is filled in here as well. Clearing seen lets a changed
  // bitmap have a copy at its first draw again.
  if (source.version != bitmap->version() || source.owner.expired()) {
    for (auto& c : source.copies) dropScaledCopy(c);
    source.copies.clear();
    source.version = bitmap->version();
    source.owner = bitmap;
    source.seen = false;
  }
  auto copy = std::find_if(source.copies.begin(), source.copies.end(),
                           [&](const ScaledCopy& c) { return c.w == w && c.h == h; });
  if (copy == source.copies.end()) {
    // A copy is made at first sight, and later for a size asked for twice in a
    // row: a size that changes on every frame is an animation, whose copies
    // would be made and dropped frame after frame.
    const bool firstSight = !source.seen;
    // Sizes 200x100, 210x105, 220x110, 220x110 in turn: the first is made at first sight, the next
    // two return nullptr and are drawn by SDL, and the fourth matches the last miss and is made.
    const bool askedAgain = source.missW == w && source.missH == h;
    source.seen = true;
    source.missW = w;
    source.missH = h;
    if (!firstSight && !askedAgain) return nullptr;
    trimScaledCopies(bytesOf(w, h));
    if (source.copies.size() >= kScaledSizesPerSource) {
      auto oldest = std::min_element(source.copies.begin(), source.copies.end(),
                                     [](const ScaledCopy& x, const ScaledCopy& y) { return x.lastDrawn < y.lastDrawn; });
      dropScaledCopy(*oldest);
      source.copies.erase(oldest);
    }
    SDL_Surface* made = newSurface(w, h);
    SDL_Rect sr{src.x, src.y, src.w, src.h};
    // The null rectangle fills the whole copy. Bitmap and copy must share a 32-bit format, which
    // drawDirect has checked.
    if (!made || SDL_SoftStretchLinear(bitmap->surface(), &sr, made, nullptr) != 0) {
      if (made) SDL_FreeSurface(made);
      return nullptr;
    }
    ++stats_.scaledCopiesMade;
    scaledBytes_ += bytesOf(w, h);
    source.copies.push_back(ScaledCopy{made, w, h, 0});
    // Trimming and erasing may have moved the list, so the iterator is taken afresh after the
    // push.
    copy = source.copies.end() - 1;
  }
  // Stamps the frame now being drawn, as present raises frames_ afterwards. The surface remains
  // the cache's and may be freed by a later call.
  copy->lastDrawn = frames_ + 1;
  return copy->surface;
}

// An upright, unmirrored draw onto the renderer's own surface, done here. False
// when it does not apply (on a window, another pixel format, a small or huge
// scaled draw, a size still changing): the caller has SDL draw it.
bool SdlRenderer::drawDirect(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const SDL_FRect& dr, Uint8 r,
                             Uint8 g, Uint8 b, Uint8 a) {
  if (!surface_ || !directDraws_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Surface* from = bitmap->surface();
  // The row loops below read src without bounds checks, so a rectangle reaching outside the bitmap
  // is left to SDL.
  if (from->format->format != SDL_PIXELFORMAT_ARGB8888 || src.x < 0 || src.y < 0 || src.x + src.w > from->w ||
      src.y + src.h > from->h)
    return false;
  // SDL's software copy takes the rectangle's whole pixels, truncated.
  const int w = std::max(static_cast<int>(dr.w), 1), h = std::max(static_cast<int>(dr.h), 1);
  const int x = static_cast<int>(dr.x), y = static_cast<int>(dr.y);
  SDL_Surface* pixels = from;
  int sx = src.x, sy = src.y;
  if (w != src.w || h != src.h) {
    const long area = static_cast<long>(w) * h;
    if (area < kMinScaledArea || area > kMaxScaledArea) return false;
    pixels = scaledCopy(bitmap, src, w, h);
    if (!pixels) return false;
    // The scaled copy holds just the src part, starting at its own corner.
    sx = sy = 0;
  }
  SDL_Rect clip{0, 0, surface_->w, surface_->h};
  if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &clip, &clip)) return true;
  const SDL_Rect at{x, y, w, h};
  SDL_Rect shown;
  // Wholly outside the clip: nothing is to be seen, so the draw is finished.
  if (!SDL_IntersectRect(&at, &clip, &shown)) return true;
  // What SDL has queued lands first.
  SDL_RenderFlush(renderer_);
  // Overwriting needs both: full alpha in the draw and no translucent pixel in the bitmap.
  const bool cover = a == 255 && !bitmap->hasTranslucency();
  for (int row = 0; row < shown.h; ++row) {
    // Skips the part of the source that was clipped away: drawn at y = -5, shown starts at 0 and
    // reading begins five rows down.
    const std::uint32_t* in = rowOf(pixels, sy + shown.y - y + row) + sx + (shown.x - x);
    std::uint32_t* out = rowOf(surface_, shown.y + row) + shown.x;
    if (cover) {
      copyRow(in, out, shown.w, r, g, b);
    } else {
      blendRow(in, out, shown.w, r, g, b, a);
    }
  }
  return true;
}

void SdlRenderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}

void SdlRenderer::pushClip(const Bounds& b) {
  // Opposite corners are mapped and then sorted, so a mirroring view still gives a proper
  // rectangle. Edges are rounded, not widths, so two clips that touch in content coordinates also
  // meet exactly in pixels.
  Point p0 = view_.apply({b.xMin, b.yMin}), p1 = view_.apply({b.xMax, b.yMax});
  int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x))),
      y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
  int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x))),
      y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // A nested clip can only shrink the one around it.
  if (!clips_.empty()) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = SDL_Rect{clips_.back().x, clips_.back().y, 0, 0};
    r = out;
  }
  // An empty clip rectangle means "no clipping" to SDL: keep one pixel far outside instead.
  if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-10, -10, 1, 1};
  // Pushed even when nothing remains visible, so that the matching popClip removes this entry and
  // not its parent.
  clips_.push_back(r);
  applyClip();
}

void SdlRenderer::popClip() {
  // Popping an empty stack is allowed; clear may have emptied it in between.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

// Runs fn on a separate renderer with its own caches and an identity view, so coordinates passed
// to fn are pixels of the new bitmap. The caller's own target and clips are untouched.
std::shared_ptr<Bitmap> SdlRenderer::drawOffscreen(int w, int h, double ps, const std::function<void(Renderer&)>& fn) {
  auto off = offscreen(w, h);
  if (!off) return nullptr;
  ++stats_.offscreenDraws;
  off->setFrameTimeMs(frameTimeMs());
  off->pixelScale_ = ps;
  off->clear(Color{0, 0, 0, 0});
  off->view_ = Affine{};
  fn(*off);
  // Queued draws must reach the surface now, as the renderer is destroyed before the pixels are
  // used.
  SDL_RenderFlush(off->renderer_);
  SDL_Surface* s = off->surface_;
  off->surface_ = nullptr;  // keep it past the renderer
  off.reset();
  // Drawing over transparent black leaves colours multiplied by alpha, while bitmaps are drawn as
  // straight alpha. Without this step translucent parts would come out too dark.
  unpremultiply(s);
  return std::make_shared<Bitmap>(s);
}

BitmapPtr SdlRenderer::readPixels() {
  SDL_RenderFlush(renderer_);
  if (surface_) {
    // A copy, so later draws on this renderer do not change the returned bitmap.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
    return copy ? std::make_shared<Bitmap>(copy) : nullptr;
  }
  int w = outputWidth(), h = outputHeight();
  SDL_Surface* s = newSurface(w, h);
  if (!s) return nullptr;
  // Reads a window's back buffer, whose contents are not dependable after present; call this
  // between drawFrame and present.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::make_shared<Bitmap>(s);
}

bool SdlRenderer::savePng(const std::filesystem::path& file) {
  BitmapPtr b = readPixels();
  return b && b->savePng(file);
}

// ---------------------------------------------------------------- snapshots

BitmapPtr snapshot(DisplayObject& obj, const SnapshotOptions& o) {
  Bounds b = obj.contentBounds();
  double bw = b.width(), bh = b.height();
  if (bw <= 0 || bh <= 0) return nullptr;
  // An explicit pixel size wins over the scale, separately for width and height. Bounds of 100 by
  // 50 at scale 2 give 200 by 100.
  int w = o.pixelWidth > 0 ? o.pixelWidth : static_cast<int>(std::lround(bw * o.pixelScale));
  int h = o.pixelHeight > 0 ? o.pixelHeight : static_cast<int>(std::lround(bh * o.pixelScale));
  if (w < 1 || h < 1) return nullptr;
  auto r = SdlRenderer::offscreen(w, h);
  if (!r) return nullptr;
  // Taken from the final whole-pixel size, so the object fills the image exactly. If both sizes
  // are given in other proportions, it is stretched.
  double kx = w / bw, ky = h / bh;
  r->setFrameTimeMs(o.frameTimeMs);
  r->setPixelScale(std::max(kx, ky));
  Color bg = o.background;
  // The background is made opaque, so the snapshot has no transparent parts, whatever alpha was
  // asked for.
  bg.a = 1;
  r->clear(bg);
  Affine parentToContent = obj.parent() ? obj.parent()->contentTransform() : Affine{};
  // The object keeps its place in content coordinates and the view moves its bounds to the corner:
  // with xMin 30 and kx 2 the shift is -60, so content x 30 lands on pixel 0. The parent's alpha
  // is not applied.
  r->drawObject(obj, Affine{kx, 0, 0, ky, -b.xMin * kx, -b.yMin * ky}, parentToContent, 1);
  return r->readPixels();
}

bool saveSnapshotJpg(DisplayObject& obj, const std::filesystem::path& file, double quality,
                     const SnapshotOptions& options) {
  BitmapPtr b = snapshot(obj, options);
  if (!b) {
    std::fprintf(stderr, "snapshot: nothing to capture for %s\n", file.filename().string().c_str());
    return false;
  }
  // The image is written beside the target and then renamed over it, so a failed save leaves an
  // earlier file as it was.
  std::filesystem::path tmp = file;
  tmp += files::kPartialSuffix;  // swept at start when a kill cuts the save short
  // Quality runs from 0 to 1 and is clamped: 0.85 gives 85, and 3 gives 100.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  std::error_code ec;
  if (!b->saveJpg(tmp, q)) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The message is printed before the clean-up, because remove overwrites ec.
    std::fprintf(stderr, "snapshot: cannot write %s: %s\n", file.filename().string().c_str(), ec.message().c_str());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
