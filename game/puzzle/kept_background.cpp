#include "game/puzzle/kept_background.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/display/renderer.hpp"

namespace game {

engine::BitmapPtr KeptBackground::compose(const std::filesystem::path& file, int outW, int outH) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(file, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
  if (!ec && pixels_ && file == file_ && time == time_ && size == size_ && outW == w_ && outH == h_) return pixels_;
  pixels_.reset();
  if (ec) return nullptr;
  ++decodes_;
  auto src = engine::Bitmap::load(file);
  if (!src || src->width() <= 0 || src->height() <= 0) return nullptr;
  const double s = std::max(static_cast<double>(outW) / src->width(), static_cast<double>(outH) / src->height());
  const int cw = std::min(src->width(), static_cast<int>(std::lround(outW / s)));
  const int ch = std::min(src->height(), static_cast<int>(std::lround(outH / s)));
  const engine::PixelRect crop{(src->width() - cw) / 2, (src->height() - ch) / 2, cw, ch};
  pixels_ = engine::scaleBitmap(*src, &crop, outW, outH);
  file_ = file;
  time_ = time;
  size_ = size;
  w_ = outW;
  h_ = outH;
  return pixels_;
}

}  // namespace game
