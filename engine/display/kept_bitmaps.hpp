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
#include <list>
#include <string>
#include <utility>

#include "engine/display/bitmap.hpp"

namespace engine {

class KeptBitmaps {
 public:
  explicit KeptBitmaps(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // The kept picture of the file, or the file's shared decode, kept from now on.
  BitmapPtr load(const std::filesystem::path& file);

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return kept_.size(); }
  // Files that were not kept when asked for (each decoded unless another holder shared it).
  std::uint64_t decodeCount() const { return decodes_; }
  void clear();

 private:
  struct Entry {
    std::string key;
    BitmapPtr bitmap;
    std::size_t bytes = 0;
  };
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::uint64_t decodes_ = 0;
  std::list<Entry> kept_;  // most recently used first
};

}  // namespace engine
