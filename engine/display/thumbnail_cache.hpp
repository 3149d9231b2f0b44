#pragma once
// Small pictures decoded once and kept for as long as there is room: the
// thumbnails of a picture strip and the icons of a grid, which are shown again on
// every visit of their screen. An entry is known by its file, the file's time of
// change and size, and the size it was decoded to fit, so a file replaced on the
// disk is decoded anew. The entries used longest ago go first once the pixels
// held pass the bound.
//
//   ThumbnailCache thumbnails(runtime, 24 << 20);
//   if (auto b = thumbnails.find(file, 324, 216)) show(b);
//   else pending_ = thumbnails.request(file, 324, 216, [this](BitmapPtr b) { show(b); });
//
// Decoding: a JPEG is decoded scaled down while it is read (the smallest libjpeg
// scale that still covers fitW by fitH), then, as any picture larger than that,
// brought down to cover fitW by fitH; a picture already that small is kept as
// it is. fitW or fitH of 0 or less keeps the file's size.
//
// Contract: event thread only, except the decoding, which request() does on the
// cache's own worker. A request's callback runs on the event thread with the
// bitmap, or nullptr when the file does not decode, and never once its handle has
// ended. A bitmap handed out stays valid when the cache drops it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/util/byte_bounded_lru.hpp"

namespace engine {

class Runtime;

class ThumbnailCache {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{32} << 20;

  ThumbnailCache(Runtime& runtime, std::size_t maxBytes = kDefaultBytes);
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The cached picture of the file as it is now on the disk, or nullptr.
  BitmapPtr find(const std::filesystem::path& file, int fitW = 0, int fitH = 0);
  // The cached picture, or the file decoded now on the calling thread and kept.
  BitmapPtr load(const std::filesystem::path& file, int fitW = 0, int fitH = 0);
  // Several files at once, decoded side by side on a few threads (those not
  // cached), for pictures that must show in this frame; nullptr for a file that
  // does not decode.
  struct Want {
    std::filesystem::path file;
    int fitW = 0, fitH = 0;
  };
  std::vector<BitmapPtr> loadAll(const std::vector<Want>& wants);
  // The file decoded on the worker; done gets it on the event thread (at once,
  // and an empty handle comes back, when it is cached already).
  [[nodiscard]] Handle request(const std::filesystem::path& file, int fitW, int fitH,
                               std::function<void(BitmapPtr)> done);

  // The decoding of one file at one size, on any thread; no caching.
  static BitmapPtr decode(const std::filesystem::path& file, int fitW, int fitH, std::string* error = nullptr);

  std::size_t bytes() const { return entries_.bytes(); }
  std::size_t maxBytes() const { return entries_.maxBytes(); }
  std::size_t size() const { return entries_.size(); }
  // Files decoded so far by this cache (on either thread).
  std::uint64_t decodeCount() const { return decodes_; }
  void clear();

 private:
  static std::string keyOf(const std::filesystem::path& file, int fitW, int fitH);
  void insert(const std::string& key, BitmapPtr bitmap);

  std::uint64_t decodes_ = 0;
  // A picture larger than the whole bound is handed out but never kept.
  ByteBoundedLru<BitmapPtr> entries_;
  BackgroundWorker worker_;
};

}  // namespace engine
