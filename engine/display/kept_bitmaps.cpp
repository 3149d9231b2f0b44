#include "engine/display/kept_bitmaps.hpp"

namespace engine {

BitmapPtr KeptBitmaps::load(const std::filesystem::path& file) {
  const std::string key = file.lexically_normal().string();
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->key != key) continue;
    kept_.splice(kept_.begin(), kept_, it);
    return kept_.front().bitmap;
  }
  ++decodes_;
  BitmapPtr bitmap = Bitmap::loadShared(file);
  if (!bitmap) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(bitmap->width()) * static_cast<std::size_t>(bitmap->height()) * 4;
  kept_.push_front({key, bitmap, bytes});
  bytes_ += bytes;
  // The newest stays even when it alone passes the bound: it is on screen now.
  while (bytes_ > maxBytes_ && kept_.size() > 1) {
    bytes_ -= kept_.back().bytes;
    kept_.pop_back();
  }
  return bitmap;
}

void KeptBitmaps::clear() {
  kept_.clear();
  bytes_ = 0;
}

}  // namespace engine
