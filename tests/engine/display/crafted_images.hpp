#pragma once
// Image files built in memory for decoder tests: ordinary PNGs of every layout
// written with libpng, JPEGs written with libjpeg, small GIFs, and the damaged or
// crafted files that once hung a decoder or made it allocate gigabytes.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <jpeglib.h>

namespace engine::testing {

// 0xAARRGGBB of every pixel as SDL_image reads the file.
inline std::vector<std::uint32_t> sdlImagePixels(const std::string& file) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!s) return {};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      out.push_back(
          reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch)[x]);
  SDL_FreeSurface(argb);
  return out;
}

inline std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string le16(unsigned v) { return {char(v & 0xff), char(v >> 8)}; }

inline std::string pngSignature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

inline std::string pngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
}

inline std::string pngHeader(std::uint32_t w, std::uint32_t h, int depth = 8, int colourType = 6) {
  return pngChunk("IHDR", be32(w) + be32(h) + char(depth) + char(colourType) + std::string(3, '\0'));
}

// 57 bytes: a 64 by 64 header, then an sRGB chunk that declares 8 KiB and ends 16
// bytes in. A reader that hands back nothing at the end sends libpng round it for ever.
inline std::string pngCutInAChunk() {
  return pngSignature() + pngHeader(64, 64) + be32(8192) + "sRGB" + std::string(16, '\0');
}

// A PNG layout and its samples, made up from the position: what a decoder must
// turn into 0xAARRGGBB.
struct PngLayout {
  const char* what;
  int colourType;  // PNG_COLOR_TYPE_*
  int depth;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk
};

// The palette's entries: as many as the depth holds, seven at most.
inline int pngPaletteSize(const PngLayout& l) { return l.depth == 1 ? 2 : l.depth == 2 ? 4 : 7; }

// Sample c (0 for grey and palette index) at (x, y), within the depth.
inline unsigned pngSample(const PngLayout& l, int x, int y, int c) {
  const unsigned max = (1u << l.depth) - 1;
  if (l.colourType == PNG_COLOR_TYPE_PALETTE) return static_cast<unsigned>((x + 3 * y) % pngPaletteSize(l));
  const unsigned base = static_cast<unsigned>(x * 37 + y * 91 + c * 53 + x * y * 11);
  return (l.depth == 16 ? base * 251 : base) & max;  // 16-bit samples use their high byte too
}

// The palette's colours and, with transparency, entry k's alpha for the first five
// entries at most (the others opaque).
inline int pngTransparentEntries(const PngLayout& l) { return pngPaletteSize(l) < 5 ? pngPaletteSize(l) : 5; }
inline png_color pngPaletteColour(int k) {
  return {static_cast<png_byte>(40 * k), static_cast<png_byte>(255 - 30 * k), static_cast<png_byte>(17 * k * k)};
}
inline png_byte pngPaletteAlpha(int k) { return static_cast<png_byte>(k * 50); }  // entries 0..4; 5, 6 opaque
// The grey or colour value that tRNS makes transparent: the sample at (1, 0).
inline unsigned pngTransparentAt(const PngLayout& l, int c) { return pngSample(l, 1, 0, c); }

inline std::string writePng(int w, int h, const PngLayout& l) {
  const int channels = l.colourType == PNG_COLOR_TYPE_RGB    ? 3
                       : l.colourType == PNG_COLOR_TYPE_RGBA ? 4
                       : l.colourType == PNG_COLOR_TYPE_GA   ? 2
                                                             : 1;
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * channels * l.depth + 7) / 8;
  std::vector<png_byte> pixels(rowBytes * h, 0);
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) {
    png_bytep row = pixels.data() + rowBytes * y;
    rows[y] = row;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const unsigned v = pngSample(l, x, y, c);
        const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * l.depth;
        if (l.depth == 16) {
          row[bit / 8] = static_cast<png_byte>(v >> 8);
          row[bit / 8 + 1] = static_cast<png_byte>(v);
        } else {
          row[bit / 8] |= static_cast<png_byte>(v << (8 - l.depth - bit % 8));
        }
      }
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), l.depth, l.colourType,
               l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (l.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[7];
    for (int k = 0; k < 7; ++k) palette[k] = pngPaletteColour(k);
    png_set_PLTE(png, info, palette, pngPaletteSize(l));
    if (l.transparency) {
      png_byte alpha[5];
      for (int k = 0; k < 5; ++k) alpha[k] = pngPaletteAlpha(k);
      png_set_tRNS(png, info, alpha, pngTransparentEntries(l), nullptr);
    }
  } else if (l.transparency) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(pngTransparentAt(l, 0));
    key.red = static_cast<png_uint_16>(pngTransparentAt(l, 0));
    key.green = static_cast<png_uint_16>(pngTransparentAt(l, 1));
    key.blue = static_cast<png_uint_16>(pngTransparentAt(l, 2));
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// 0xAARRGGBB of (x, y) in a file of that layout, 16-bit samples cut to their high
// byte and fewer than 8 bits scaled up.
inline std::uint32_t pngExpected(const PngLayout& l, int x, int y) {
  auto eight = [&](unsigned v) -> std::uint32_t {
    if (l.depth == 16) return v >> 8;
    return v * 255 / ((1u << l.depth) - 1);
  };
  switch (l.colourType) {
    case PNG_COLOR_TYPE_PALETTE: {
      const int k = static_cast<int>(pngSample(l, x, y, 0));
      const png_color c = pngPaletteColour(k);
      const std::uint32_t a = l.transparency && k < pngTransparentEntries(l) ? pngPaletteAlpha(k) : 255;
      return a << 24 | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    case PNG_COLOR_TYPE_GRAY: {
      const unsigned v = pngSample(l, x, y, 0);
      const std::uint32_t a = l.transparency && v == pngTransparentAt(l, 0) ? 0 : 255;
      return a << 24 | eight(v) * 0x010101u;
    }
    case PNG_COLOR_TYPE_GA: return eight(pngSample(l, x, y, 1)) << 24 | eight(pngSample(l, x, y, 0)) * 0x010101u;
    case PNG_COLOR_TYPE_RGB: {
      const unsigned r = pngSample(l, x, y, 0), g = pngSample(l, x, y, 1), b = pngSample(l, x, y, 2);
      const bool key =
          l.transparency && r == pngTransparentAt(l, 0) && g == pngTransparentAt(l, 1) && b == pngTransparentAt(l, 2);
      return (key ? 0u : 255u) << 24 | eight(r) << 16 | eight(g) << 8 | eight(b);
    }
    default:
      return eight(pngSample(l, x, y, 3)) << 24 | eight(pngSample(l, x, y, 0)) << 16 |
             eight(pngSample(l, x, y, 1)) << 8 | eight(pngSample(l, x, y, 2));
  }
}

struct JpegOptions {
  bool progressive = false;
  J_COLOR_SPACE space = JCS_RGB;              // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
  unsigned char fill[4] = {48, 128, 192, 0};  // every pixel's samples
  int quality = 90;
};

// A JPEG of one colour, written row by row.
inline std::string writeJpeg(int w, int h, const JpegOptions& o = {}) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  const int components = o.space == JCS_GRAYSCALE ? 1 : o.space == JCS_CMYK ? 4 : 3;
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = o.space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, o.quality, TRUE);
  if (o.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * components);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = o.fill[i % components];
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

inline std::size_t findMarker(const std::string& jpeg, unsigned char marker, std::size_t from = 0) {
  for (std::size_t i = from; i + 1 < jpeg.size(); ++i)
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == marker) return i;
  return std::string::npos;
}

// The same file claiming another size in its frame header (SOF0 or SOF2); its
// data then ends long before the picture does.
inline std::string withJpegSize(std::string jpeg, unsigned w, unsigned h) {
  std::size_t sof = findMarker(jpeg, 0xC0);
  if (sof == std::string::npos) sof = findMarker(jpeg, 0xC2);
  if (sof == std::string::npos) return {};
  jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h), jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w);
  return jpeg;
}

// A complete grey progressive JPEG of w by h pixels made of its DC scan alone, every
// block's difference 0 and coded in one bit: an eighth of a byte for 64 pixels,
// while a decoder holds 128 bytes of coefficients for each.
inline std::string dcOnlyProgressiveJpeg(unsigned w, unsigned h) {
  std::string out("\xFF\xD8", 2);
  out += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');  // quantisation: all 1
  out += std::string("\xFF\xC2\x00\x0B\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) + char(w) +
         std::string("\x01\x01\x11\x00", 4);  // one component, no subsampling
  // DC table 0: one code, "0", for difference category 0.
  out += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
  out += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);  // the DC scan
  const std::size_t blocks = static_cast<std::size_t>((w + 7) / 8) * ((h + 7) / 8);
  out += std::string(blocks / 8, '\0');
  if (blocks % 8) out += char(0xFF >> (blocks % 8));  // the last bits padded with ones
  return out + std::string("\xFF\xD9", 2);
}

// A progressive file with its last scan repeated until it has `scans` in all.
inline std::string withScans(const std::string& jpeg, int scans) {
  std::vector<std::size_t> starts;
  for (std::size_t at = findMarker(jpeg, 0xDA); at != std::string::npos; at = findMarker(jpeg, 0xDA, at + 2))
    starts.push_back(at);
  const std::size_t end = findMarker(jpeg, 0xD9, starts.back());
  std::string last = jpeg.substr(starts.back(), end - starts.back());
  std::string out = jpeg.substr(0, end);
  for (int k = static_cast<int>(starts.size()); k < scans; ++k) out += last;
  return out + jpeg.substr(end);
}

// A GIF frame: its descriptor's size, and the palette index every pixel has.
struct GifFrame {
  unsigned w, h;
  int index = 1;
  bool withData = true;  // false: the LZW data left out
};

// A GIF of a four-colour global palette (black, red, green, blue) and the frames.
// The pixel codes go out three bits each, a clear code before every second one, so
// that no decoder's table ever widens its codes.
inline std::string writeGif(unsigned screenW, unsigned screenH, const std::vector<GifFrame>& frames,
                            bool trailer = true) {
  std::string out = "GIF89a" + le16(screenW) + le16(screenH) + char(0x81) + char(0) + char(0);
  out += std::string("\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12);
  for (const GifFrame& f : frames) {
    out += char(0x2C) + le16(0) + le16(0) + le16(f.w) + le16(f.h) + char(0);
    out += char(2);  // LZW minimum code size
    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](unsigned code) {
      bits |= code << count;
      count += 3;
      while (count >= 8) {
        data += char(bits & 0xff);
        bits >>= 8;
        count -= 8;
      }
    };
    if (f.withData) {
      const std::size_t pixels = static_cast<std::size_t>(f.w) * f.h;
      for (std::size_t i = 0; i < pixels; ++i) {
        if (i % 2 == 0) put(4);  // clear
        put(static_cast<unsigned>(f.index));
      }
      put(5);  // end of information
      if (count > 0) data += char(bits & 0xff);
    } else {
      data = std::string(8, '\0');
    }
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::string block = data.substr(at, 255);
      out += char(block.size()) + block;
    }
    out += char(0);
  }
  if (trailer) out += char(0x3B);
  return out;
}

// 35 bytes: a 16 by 16 screen holding a frame that claims 65535 by 65535 pixels.
inline std::string gifWithAHugeFrame() {
  std::string out = "GIF89a" + le16(16) + le16(16) + std::string(3, '\0');
  out += char(0x2C) + le16(0) + le16(0) + le16(65535) + le16(65535) + char(0);
  out += char(2) + std::string(1, char(8)) + std::string(8, '\0') + char(0) + char(0x3B);
  return out;
}

}  // namespace engine::testing
