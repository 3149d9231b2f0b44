#pragma once
// Decoding a photo that the picker or the camera handed over, for editing on the
// screen. The file is outside input: anything may be in it.
//
//   std::string why;
//   if (auto bitmap = decodePhoto(result.image, &why)) editor.open(bitmap);
//
// Contract: the size is read from the file's header before any pixels are
// decoded. A JPEG larger than kMaxPhotoSide on a side is decoded at a reduced
// scale (1/2, 1/4 or 1/8) so that it fits; a PNG, BMP or GIF larger than that is
// refused (a GIF when any one of its frames is), as is a JPEG that does not fit
// even at 1/8 or whose decode would take more memory than JpegGuard allows (a
// large progressive one: it is decoded through buffers of its full size). An
// empty file, a file of another kind, a file that is cut off or corrupt gives
// nullptr and the reason in `error`; no file, however crafted, keeps the decode
// running. The result never holds more than kMaxPhotoSide by kMaxPhotoSide
// pixels. Runs on the calling thread; no shared state.
//
// With a size to cover (fitW by fitH pixels, both above 0) the result is no
// larger than needed to cover it: a JPEG is decoded at the smallest libjpeg scale
// that still covers it, and whatever is still larger is scaled down (bilinear,
// by less than half for a JPEG) to cover it exactly on one side. A photo smaller
// than that is kept as it is.

#include <filesystem>
#include <string>

#include "engine/display/bitmap.hpp"

namespace engine {

inline constexpr int kMaxPhotoSide = 4096;

BitmapPtr decodePhoto(const std::filesystem::path& file, std::string* error = nullptr, int fitW = 0, int fitH = 0);

}  // namespace engine
