#include "engine/display/image_decoder.hpp"

#include <SDL.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>
// libjpeg's header needs size_t and FILE declared first (jpeg_guard.hpp does).
#include "engine/display/jpeg_guard.hpp"

namespace engine {

namespace {

// Every function below keeps to plain C data between its setjmp and the longjmp of
// a failure: no destructor may be skipped.

// --- PNG ---

// Chunks kept at most, and the most one chunk may take once read or inflated.
constexpr png_uint_32 kMaxPngChunks = 128;
constexpr png_alloc_size_t kMaxPngChunkBytes = 4u << 20;
// The most libpng may allocate at once. Its own buffers are a few rows; but it
// allocates what a chunk's length claims before reading the chunk (and only warns
// that the claim is over the chunk limit), so a few bytes could ask for 2 GB.
constexpr png_alloc_size_t kMaxPngAllocation = 8u << 20;
// The ancillary chunks that change nothing in the pixels as they are read here (no
// gamma or colour management, no background): skipped unread, so no text or
// profile is ever inflated. Only tRNS counts.
constexpr png_byte kIgnoredPngChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

struct PngSource {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
};

struct PngFailure {
  char message[160];
};

// Hands libpng the next bytes, or fails: libpng has no other way to learn that the
// data ended, and reads on over what a short read left in its buffer.
void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

png_voidp pngAllocate(png_structp, png_alloc_size_t size) {
  return size <= kMaxPngAllocation ? std::malloc(size) : nullptr;
}
void pngRelease(png_structp, png_voidp p) { std::free(p); }

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

// A warning (a damaged ancillary chunk, skipped) leaves the picture readable.
void pngWarned(png_structp, png_const_charp) {}

// --- JPEG ---

struct JpegFailure {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
  auto* f = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, f->message);
  std::longjmp(f->jump, 1);
}

// Warnings (data cut short, painted grey) leave a picture; nothing to print.
void jpegWarned(j_common_ptr, int) {}

// A row of CMYK samples turned, in place, into BGRA. Adobe's files (the most
// common ones) store the inks inverted.
void cmykToBgra(std::uint8_t* row, unsigned width, bool inverted) {
  for (unsigned x = 0; x < width; ++x, row += 4) {
    unsigned c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    row[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    row[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    row[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    row[3] = 255;
  }
}

}  // namespace

SDL_Surface* decodePngSurface(std::string_view bytes, const ImageLimits& limits, std::string* error) {
  PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  PngFailure failure{};
  png_structp png =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &failure, pngFailed, pngWarned, nullptr, pngAllocate, pngRelease);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    if (error) *error = "out of memory";
    return nullptr;
  }
  SDL_Surface* volatile surface = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    if (surface) SDL_FreeSurface(surface);
    if (error) *error = failure.message;
    return nullptr;
  }
  png_set_read_fn(png, &source, readPngBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
  png_set_chunk_cache_max(png, kMaxPngChunks);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredPngChunks,
                              static_cast<int>(sizeof kIgnoredPngChunks / 5));
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (static_cast<std::int64_t>(width) * height > limits.maxPixels) png_error(png, "over the pixel limit");
  // Whatever the layout, 8-bit B, G, R, A.
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, transparency to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row layout");
  surface =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32, SDL_PIXELFORMAT_BGRA32);
  if (!surface) png_error(png, "out of memory");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  png_read_image(png, rows);
  // What follows the pixels (text, time, the end) is not read: the picture is whole.
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return surface;
}

SDL_Surface* decodeJpegSurface(std::string_view bytes, int denominator, const ImageLimits& limits, std::string* error) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  SDL_Surface* volatile surface = nullptr;
  info.err = jpeg_std_error(&failure.mgr);
  failure.mgr.error_exit = jpegFailed;
  failure.mgr.emit_message = jpegWarned;
  if (setjmp(failure.jump)) {
    if (error) *error = failure.message;
    jpeg_destroy_decompress(&info);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  JpegGuard guard(info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(&info);
  if (!limits.admits(
          {ImageHeader::Format::jpeg, static_cast<int>(info.output_width), static_cast<int>(info.output_height)})) {
    if (error)
      *error = describeRefusal(
          {ImageHeader::Format::jpeg, static_cast<int>(info.output_width), static_cast<int>(info.output_height)},
          limits);
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_start_decompress(&info);
  surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                           32, SDL_PIXELFORMAT_BGRA32);
  if (!surface) {
    if (error) *error = "out of memory";
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<unsigned char*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(info.output_scanline) * surface->pitch;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    if (cmyk) cmykToBgra(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return surface;
}

}  // namespace engine
