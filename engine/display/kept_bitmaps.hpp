#pragma once
// Pictures a screen shows every time it is built (its background), kept decoded
// between its visits: a screen built again finds them and decodes nothing. They
// are the shared decodes of Bitmap::loadShared, so a picture another screen
// shows already is not decoded a second time either. The pictures used longest
// ago go first once the pixels kept pass the bound.
//
//   KeptBitmaps kept(24 << 20);
//   auto image = std::make_shared<Image>(kept.load(file));   // nullptr: not decodable
//
// Contract: event thread only. A bitmap handed out stays valid when it is dropped.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/display/bitmap.hpp"
#include "engine/util/byte_bounded_lru.hpp"

namespace engine {

class KeptBitmaps {
 public:
  // The newest picture is kept even when it alone passes the bound: it is on screen now.
  explicit KeptBitmaps(std::size_t maxBytes) : kept_(maxBytes, ByteBoundedLru<BitmapPtr>::Oversize::keptAlone) {}

  // The kept picture of the file, or the file's shared decode, kept from now on.
  BitmapPtr load(const std::filesystem::path& file);

  std::size_t bytes() const { return kept_.bytes(); }
  std::size_t size() const { return kept_.size(); }
  // Files that were not kept when asked for (each decoded unless another holder shared it).
  std::uint64_t decodeCount() const { return decodes_; }
  void clear();

 private:
  std::uint64_t decodes_ = 0;
  ByteBoundedLru<BitmapPtr> kept_;
};

}  // namespace engine
