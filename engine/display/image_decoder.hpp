#pragma once
// The general decoders of PNG and JPEG bytes from outside: libpng and libjpeg, each
// reading the bytes in memory and failing where they end, so that no file however
// cut or crafted keeps a decode running (a reader that hands back nothing at the
// end of the data is what sent libpng round a damaged chunk for ever). The size is
// checked against the limits before the pixels are allocated; libpng's own
// allocations are capped, and libjpeg's by JpegGuard.
//
//   std::string why;
//   SDL_Surface* s = decodePngSurface(bytes, ImageLimits::promo(), &why);  // null: why says
//
// Both return a 32-bit surface, straight alpha in SDL_PIXELFORMAT_BGRA32 (which is
// ARGB8888 on a little-endian machine), owned by the caller; nullptr with the
// reason in *error. Pure functions of their input: safe on any thread.

#include <string>
#include <string_view>

#include "engine/display/image_header.hpp"

struct SDL_Surface;

namespace engine {

// Any PNG: palette, grey, 16-bit, interlaced, with transparency.
SDL_Surface* decodePngSurface(std::string_view bytes, const ImageLimits& limits, std::string* error);

// A baseline or progressive JPEG at 1/denominator of its size (1, 2, 4 or 8; each
// side rounded up), grey, colour or CMYK; opaque. limits bound the decoded size.
SDL_Surface* decodeJpegSurface(std::string_view bytes, int denominator, const ImageLimits& limits, std::string* error);

}  // namespace engine
