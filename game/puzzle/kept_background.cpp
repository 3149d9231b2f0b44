/*
 * Scales a background picture to cover an output size and keeps the latest result, so that asking
 * again for the same thing costs a file check instead of a decode. Both ways in stamp the file
 * first and compare that stamp, the path and the size with what is kept. compose() then decodes on
 * the calling thread, while prepare() hands the decode to a worker whose returned closure stores
 * the pixels.
 */
#include "game/puzzle/kept_background.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

#include "engine/display/renderer.hpp"

namespace game {

namespace {

// The file decoded and scaled to cover outW by outH, centred; it touches nothing
// but the file, so it runs on any thread.
engine::BitmapPtr composed(const std::filesystem::path& file, int outW, int outH) {
  auto src = engine::Bitmap::load(file);
  if (!src || src->width() <= 0 || src->height() <= 0) return nullptr;
  // The larger ratio makes both sides reach the output. A 4000 by 3000 source for 1920 by 1080
  // gives max(0.48, 0.36) = 0.48, so the crop is 4000 by 2250, starting at y 375.
  const double s = std::max(static_cast<double>(outW) / src->width(), static_cast<double>(outH) / src->height());
  const int cw = std::min(src->width(), static_cast<int>(std::lround(outW / s)));
  const int ch = std::min(src->height(), static_cast<int>(std::lround(outH / s)));
  const engine::PixelRect crop{(src->width() - cw) / 2, (src->height() - ch) / 2, cw, ch};
  auto pixels = engine::scaleBitmap(*src, &crop, outW, outH);
  if (pixels) pixels->hasTranslucency();  // worked out here, before it is shared
  return pixels;
}

}  // namespace

std::optional<KeptBackground::Stamp> KeptBackground::stampOf(const std::filesystem::path& file) {
  std::error_code ec;
  Stamp stamp;
  stamp.time = std::filesystem::last_write_time(file, ec);
  if (!ec) stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

bool KeptBackground::keeps(const std::filesystem::path& file, const Stamp& stamp, int outW, int outH) const {
  return pixels_ && file == file_ && stamp.time == stamp_.time && stamp.size == stamp_.size && outW == w_ && outH == h_;
}

void KeptBackground::keep(engine::BitmapPtr pixels, const std::filesystem::path& file, const Stamp& stamp, int outW,
                          int outH) {
  pixels_ = std::move(pixels);
  file_ = file;
  stamp_ = stamp;
  w_ = outW;
  h_ = outH;
}

engine::BitmapPtr KeptBackground::compose(const std::filesystem::path& file, int outW, int outH) {
  const auto stamp = stampOf(file);
  if (stamp && keeps(file, *stamp, outW, outH)) return pixels_;
  // Dropped before the decode, so a failure leaves nothing kept: keeps() tests pixels_ first,
  // whatever file_ and stamp_ still say.
  pixels_.reset();
  if (!stamp) return nullptr;
  ++decodes_;
  auto pixels = composed(file, outW, outH);
  if (!pixels) return nullptr;
  keep(pixels, file, *stamp, outW, outH);
  return pixels_;
}

engine::Handle KeptBackground::prepare(engine::Runtime& runtime, const std::filesystem::path& file, int outW,
                                       int outH) {
  const auto stamp = stampOf(file);
  if (!stamp || keeps(file, *stamp, outW, outH)) return {};
  if (!worker_) worker_ = std::make_unique<engine::BackgroundWorker>(runtime);
  // The job works on copies of its arguments; members are touched in the closure it returns.
  return worker_->run([this, file, outW, outH, stamp = *stamp] {
    auto pixels = composed(file, outW, outH);
    return [this, file, outW, outH, stamp, pixels = std::move(pixels)]() mutable {
      if (!pixels || keeps(file, stamp, outW, outH)) return;
      ++decodes_;
      keep(std::move(pixels), file, stamp, outW, outH);
    };
  });
}

}  // namespace game
