#include "engine/device/photo_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

// libjpeg's header needs size_t and FILE declared first (jpeg_guard.hpp does).
#include <jerror.h>
#include "engine/display/jpeg_guard.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

BitmapPtr fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

// Bytes are widened to unsigned before shifting, since a high byte of 0x80 or more would reach the
// sign bit of an int. The bytes 0, 0, 4, 0 give 1024.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::int32_t le32s(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                   (std::uint32_t{p[3]} << 24));
}

// Takes long long so that a 32-bit unsigned PNG size, or a BMP height with its sign flipped,
// arrives without wrapping.
bool fits(long long w, long long h) { return w >= 1 && h >= 1 && w <= kMaxPhotoSide && h <= kMaxPhotoSide; }

// libjpeg reports errors through a callback that must not return. The warnings
// of data ending early or broken (which libjpeg would paint grey) count as
// errors here, so a cut-off file is refused rather than shown half grey.
struct JpegError {
  // Must stay the first member: jpegErrorExit gets a pointer to this part and casts it to the
  // whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // Lands at the setjmp in decodeJpeg, with the text already stored in err->message.
  std::longjmp(err->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; zero and above are trace messages, which are dropped. Warnings
  // other than the three below are ignored too, and decoding goes on.
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) jpegErrorExit(cinfo);
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Decodes into `pixels` (RGB, rows of width * 3 bytes); false with `why` on any
// error. Kept free of objects with destructors between setjmp and longjmp.
bool decodeJpeg(std::FILE* in, std::vector<unsigned char>& pixels, int& width, int& height, std::string& why, int fitW,
                int fitH) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegMessage;
  if (setjmp(err.jump)) {
    why = (JpegGuard::refused(cinfo) ? "photo too large to decode: " : "corrupt JPEG: ") + std::string(err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // A progressive file is decoded through buffers of its full size, however far
  // it is scaled: the guard holds them (and the scans) to a bound.
  JpegGuard guard(cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  // The smallest reduction that fits; libjpeg scales while it decodes, so the
  // full-size picture never exists in memory.
  unsigned denom = 1;
  while (denom < 8 && (cinfo.image_width / denom > static_cast<unsigned>(kMaxPhotoSide) ||
                       cinfo.image_height / denom > static_cast<unsigned>(kMaxPhotoSide)))
    denom *= 2;
  // Further, while the picture still covers the size asked for.
  if (fitW > 0 && fitH > 0)
    while (denom < 8 && cinfo.image_width / (denom * 2) >= static_cast<unsigned>(fitW) &&
           cinfo.image_height / (denom * 2) >= static_cast<unsigned>(fitH))
      denom *= 2;
  cinfo.scale_num = 1;
  cinfo.scale_denom = denom;
  cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  if (!fits(cinfo.output_width, cinfo.output_height)) {
    why = "photo too large: " + std::to_string(cinfo.image_width) + " by " + std::to_string(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The most a photo file other than a JPEG may hold: a picture of the largest
// admitted size, four bytes a pixel, and room for its headers.
constexpr std::size_t kMaxPhotoFileBytes = std::size_t{kMaxPhotoSide} * kMaxPhotoSide * 4 + (1u << 20);

// The file's bytes, never more than limit of them (whatever size it claims).
std::optional<std::string> readWithin(const fs::path& file, std::size_t limit, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot open";
    return std::nullopt;
  }
  std::string out;
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (out.size() > limit) {
      why = "photo file too large";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    why = "cannot read";
    return std::nullopt;
  }
  return out;
}

// Whether every picture of a GIF fits, from its blocks alone: the decoder sizes a
// frame's pixels by the frame's own descriptor, which may claim far more than the
// logical screen. Empty when all fit; the reason otherwise. The walk stays within
// the bytes: a block that runs past them is a cut file.
std::string checkGifFrames(std::string_view b) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  const auto colourTable = [](unsigned flags) -> std::size_t { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0; };
  const std::string cut = "corrupt GIF: cut off";
  if (b.size() < 13) return cut;
  std::size_t p = 13 + colourTable(at(10));
  // Data sub-blocks: a length byte and that many bytes, up to a length of 0.
  const auto skipSubBlocks = [&]() {
    for (;;) {
      if (p >= b.size()) return false;
      const unsigned n = at(p++);
      if (n == 0) return true;
      p += n;
    }
  };
  int pictures = 0;
  for (;;) {
    // A file may end without its trailer once a picture is whole.
    if (p >= b.size() || at(p) == 0x3B) return pictures > 0 ? "" : "corrupt GIF: no picture";
    const unsigned kind = at(p++);
    if (kind == 0x21) {  // an extension: its label, then sub-blocks
      ++p;
      if (!skipSubBlocks()) return cut;
      continue;
    }
    if (kind != 0x2C) return "corrupt GIF: unknown block";
    if (p + 9 > b.size()) return cut;
    const unsigned w = at(p + 4) | at(p + 5) << 8, h = at(p + 6) | at(p + 7) << 8, flags = at(p + 8);
    if (!fits(w, h)) return "photo too large: a frame of " + std::to_string(w) + " by " + std::to_string(h);
    p += 9 + colourTable(flags) + 1;  // and the LZW code size
    if (!skipSubBlocks()) return cut;
    ++pictures;
  }
}

// Down to cover fitW by fitH, when larger (and a size is asked for).
BitmapPtr toCover(BitmapPtr b, int fitW, int fitH, std::string* error) {
  if (!b) return b;
  auto scaled = scaleDownToCover(b, fitW, fitH);
  if (!scaled) return fail(error, "cannot scale");
  return scaled;
}

BitmapPtr decodeFull(const fs::path& file, std::string* error, int fitW, int fitH);

}  // namespace

BitmapPtr decodePhoto(const fs::path& file, std::string* error, int fitW, int fitH) {
  return toCover(decodeFull(file, error, fitW, fitH), fitW, fitH, error);
}

namespace {

BitmapPtr decodeFull(const fs::path& file, std::string* error, int fitW, int fitH) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return fail(error, "not a file");
  const auto size = fs::file_size(file, ec);
  if (ec || size == 0) return fail(error, "empty file");

  std::array<unsigned char, 32> head{};
  {
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() < 12) return fail(error, "not an image");
  }

  const bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  if (jpeg) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.string().c_str(), "rb"));
    if (!in) return fail(error, "cannot open");
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    std::string why;
    if (!decodeJpeg(in.get(), pixels, w, h, why, fitW, fitH)) return fail(error, why);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) return fail(error, SDL_GetError());
    // The Bitmap converts (copies) it into its own format.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!copy) return fail(error, SDL_GetError());
    auto b = std::make_shared<Bitmap>(copy);
    if (!b->surface()) return fail(error, "cannot convert");
    return b;
  }

  // The other kinds are decoded from memory: the file read within the most a
  // picture of the largest admitted size takes uncompressed, with room for headers.
  std::string why;
  const auto bytes = readWithin(file, kMaxPhotoFileBytes, why);
  if (!bytes) return fail(error, why);
  long long w = 0, h = 0;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(std::begin(kPng), std::end(kPng), head.begin())) {
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return fail(error, "corrupt PNG");
    w = be32(&head[16]);
    h = be32(&head[20]);
    if (!fits(w, h)) return fail(error, "photo too large: " + std::to_string(w) + " by " + std::to_string(h));
    auto b = Bitmap::decode(*bytes, ImageLimits{kMaxPhotoSide, std::int64_t{kMaxPhotoSide} * kMaxPhotoSide}, &why);
    if (!b) return fail(error, "cannot decode: " + why);
    return b;
  }
  const bool gif = head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8';
  if (gif) {
    w = le16(&head[6]);
    h = le16(&head[8]);
  } else if (head[0] == 'B' && head[1] == 'M' && size >= 26) {
    w = le32s(&head[18]);
    h = le32s(&head[22]);
    if (h < 0) h = -h;
  } else {
    return fail(error, "not an image");
  }
  if (!fits(w, h)) return fail(error, "photo too large: " + std::to_string(w) + " by " + std::to_string(h));
  if (gif) {
    why = checkGifFrames(*bytes);
    if (!why.empty()) return fail(error, why);
  }
  // The loader of the kind the header names: never one another loader's test or
  // the file's name would pick.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  if (!rw) return fail(error, SDL_GetError());
  SDL_Surface* s = gif ? IMG_LoadGIF_RW(rw) : IMG_LoadBMP_RW(rw);
  SDL_RWclose(rw);
  if (!s) return fail(error, std::string("cannot decode: ") + IMG_GetError());
  if (!fits(s->w, s->h)) {
    SDL_FreeSurface(s);
    return fail(error, "photo too large");
  }
  auto b = std::make_shared<Bitmap>(s);
  if (!b->surface()) return fail(error, "cannot convert");
  return b;
}

}  // namespace

}  // namespace engine
