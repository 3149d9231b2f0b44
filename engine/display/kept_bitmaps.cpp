/*
 * Looks a picture up by its normalized path and, on a miss, keeps the shared decode for later
 * calls.
 */
#include "engine/display/kept_bitmaps.hpp"

#include <string>

namespace engine {

BitmapPtr KeptBitmaps::load(const std::filesystem::path& file) {
  const std::string key = file.lexically_normal().string();
  if (BitmapPtr* kept = kept_.find(key)) return *kept;
  ++decodes_;
  BitmapPtr bitmap = Bitmap::loadShared(file);
  // A failure is not kept, so the next load tries again.
  if (!bitmap) return nullptr;
  kept_.insert(key, bitmap, static_cast<std::size_t>(bitmap->width()) * static_cast<std::size_t>(bitmap->height()) * 4);
  return bitmap;
}

void KeptBitmaps::clear() { kept_.clear(); }

}  // namespace engine
