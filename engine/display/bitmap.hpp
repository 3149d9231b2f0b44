#pragma once
// Pixels on the CPU: an SDL_Surface in ARGB8888 (straight, not premultiplied,
// alpha). Images, text and composed masks keep their pixels here; renderers make
// textures from them lazily and cache them per renderer by id() and version().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/display/image_header.hpp"

struct SDL_Surface;

namespace engine {

struct AlphaView;
struct Color;
struct PixelRect;

// How a mask's pixels turn into coverage. Auto uses the alpha channel when the
// mask has any translucent pixel, and the luminance of an opaque one otherwise.
enum class MaskMode { Auto, Alpha, Luminance };

class Bitmap {
 public:
  // Takes ownership of the surface and converts it to ARGB8888 when needed.
  explicit Bitmap(SDL_Surface* surface);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A transparent bitmap (nullptr for sizes below 1).
  static std::shared_ptr<Bitmap> create(int w, int h);
  // A bitmap whose pixels are left as the allocator gives them (nullptr for sizes
  // below 1): for a caller that writes every pixel at once, so none is cleared first.
  static std::shared_ptr<Bitmap> createForOverwrite(int w, int h);
  // Decodes a PNG or JPEG within ImageLimits::general(); nullptr with a line on
  // stderr when it cannot. The file is read without blocking (files::readFile).
  static std::shared_ptr<Bitmap> load(const std::filesystem::path& file);
  // Decodes a PNG or JPEG whose header is within limits; nullptr with the reason
  // in *error otherwise (not an image, too large, does not decode). Nothing is
  // decoded before the size is known, and the decoders stop at the end of the bytes:
  // a PNG cut or damaged anywhere fails at once (a cut JPEG shows grey where its
  // data ends, as libjpeg paints it). Safe on any thread.
  static std::shared_ptr<Bitmap> decode(std::string_view bytes, const ImageLimits& limits,
                                        std::string* error = nullptr);
  // Reads a file and decodes it as decode does.
  static std::shared_ptr<Bitmap> loadWithin(const std::filesystem::path& file, const ImageLimits& limits,
                                            std::string* error = nullptr);
  // Decodes a large JPEG scaled down while it is decoded (by 1/2, 1/4 or 1/8: the
  // most that still covers fitW by fitH), so that a 12000 by 9000 photo never
  // takes its full size in memory; the result is at most ImageLimits::general().
  // A PNG, or a JPEG that needs no scaling, decodes as decode does. The source
  // must be within ImageLimits::photoSource(), and a progressive JPEG (decoded
  // through buffers of its full size, whatever the scale) within JpegGuard's
  // memory. Safe on any thread.
  static std::shared_ptr<Bitmap> decodeFitting(std::string_view bytes, int fitW, int fitH,
                                               std::string* error = nullptr);
  // Reads a file (without blocking) and decodes it as decodeFitting does.
  static std::shared_ptr<Bitmap> loadFitting(const std::filesystem::path& file, int fitW, int fitH,
                                             std::string* error = nullptr);
  // Like load, but shares one decoded copy among everyone asking for the same
  // file while any of them holds it.
  static std::shared_ptr<Bitmap> loadShared(const std::filesystem::path& file);

  SDL_Surface* surface() const { return surface_; }
  int width() const;
  int height() const;
  // Unique for the life of the process; renderers key their textures by it.
  std::uint64_t id() const { return id_; }
  // Bumped by touch() after the pixels were changed in place.
  std::uint64_t version() const { return version_; }
  void touch() { ++version_; }

  // 0xAARRGGBB at (x, y); 0 outside.
  std::uint32_t pixel(int x, int y) const;
  Color colorAt(int x, int y) const;
  // Sets every pixel to 0xAARRGGBB.
  void fill(std::uint32_t argb);
  // Whether any pixel is less than opaque: worked out when a file is decoded (on
  // the decoding thread, before the bitmap is shared) and again on the first call
  // after touch(). It keeps its answer, so one thread at a time asks it.
  bool hasTranslucency() const;

  bool savePng(const std::filesystem::path& file) const;
  // quality 0..100
  bool saveJpg(const std::filesystem::path& file, int quality) const;

 private:
  SDL_Surface* surface_ = nullptr;
  // The pixels of a surface made by createForOverwrite (SDL does not free them).
  std::unique_ptr<std::uint32_t[]> ownPixels_;
  std::uint64_t id_;
  std::uint64_t version_ = 0;
  // hasTranslucency() of version translucencyVersion_, or -1 when not known.
  mutable int translucency_ = -1;
  mutable std::uint64_t translucencyVersion_ = 0;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// A copy of src (whole, or the rectangle srcRect of it) scaled to outW by outH
// with bilinear filtering. It only reads src: copies of one bitmap may be made on
// several threads at once.
BitmapPtr scaleBitmap(const Bitmap& src, const PixelRect* srcRect, int outW, int outH);

// b brought down, keeping its shape, to the least size that still covers fitW by
// fitH; b itself when it is no larger, or when no size is asked for (fitW or fitH
// below 1). nullptr only when the scaled copy cannot be made.
BitmapPtr scaleDownToCover(BitmapPtr b, int fitW, int fitH);

// Composes once: the region srcRect of picture (whole picture when null), scaled
// to outW by outH, with its alpha multiplied by the mask scaled to the same size.
// Returns nullptr when a size is below 1 or an input is missing.
BitmapPtr composeMasked(const Bitmap& picture, const PixelRect* srcRect, const Bitmap& mask, int outW, int outH,
                        MaskMode mode = MaskMode::Auto);

// Multiplies target's alpha by mask (already at target's size) in place.
void multiplyByMask(Bitmap& target, const Bitmap& mask, MaskMode mode = MaskMode::Auto);

// Lays layer over target in place, as drawing it there would ("over" with
// straight alpha): the layer, scaled to target's size when it differs, with its
// alpha multiplied by opacity (0..1). Two layers laid one after the other over a
// bitmap look as the two drawn in turn over it.
void drawOver(Bitmap& target, const Bitmap& layer, double opacity = 1);

// The two looks of a masked picture region with an outline, composed in one pass:
// plain is composeMasked(picture, &region, M, outW, outH, MaskMode::Alpha) for a mask
// M whose alpha is mask, and outlined is plain with a layer of colour outlineRgb
// (0xRRGGBB) and alpha outline drawn over it (drawOver). Each field is scaled to
// outW by outH when its size differs. Empty when a size is below 1 or an input is
// missing (outlined empty alone when the outline is). It only reads its inputs:
// the pieces of one picture may be composed on several threads at once.
struct MaskedPair {
  BitmapPtr plain, outlined;
};
MaskedPair composeMaskedPair(const Bitmap& picture, const PixelRect& region, const AlphaView& mask,
                             const AlphaView& outline, std::uint32_t outlineRgb, int outW, int outH);

// A field as a bitmap: colour rgb (0xRRGGBB), alpha the field's value.
BitmapPtr bitmapOfField(const AlphaView& field, std::uint32_t rgb);

// One layer of composeOver: a bitmap at an opacity (0..1); null or 0 lays nothing.
struct OverLayer {
  const Bitmap* bitmap = nullptr;
  double opacity = 1;
};
// The same as filling target with background (0xAARRGGBB) and laying every layer
// over it in turn with drawOver, in one pass over the target. A layer that is the
// target itself is laid as the target was before the fill.
void composeOver(Bitmap& target, std::uint32_t background, std::span<const OverLayer> layers);

}  // namespace engine
