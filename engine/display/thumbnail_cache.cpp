/*
 * Turns picture files into bitmaps of a wanted size and keeps them in a store bounded by bytes,
 * keyed by the state of the file and the size asked for. find, load, loadAll and request start
 * from the key of keyOf; on a miss the last three go to decode, on the calling thread, on several
 * threads or on the worker. decode touches no member, so it may run anywhere, while entries_ and
 * decodes_ have no lock and stay with the event thread.
 */
#include "engine/display/thumbnail_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/display/image_header.hpp"
#include "engine/runtime/parallel_for.hpp"

namespace engine {

namespace fs = std::filesystem;

ThumbnailCache::ThumbnailCache(Runtime& runtime, std::size_t maxBytes)
    : entries_(maxBytes, ByteBoundedLru<BitmapPtr>::Oversize::notKept), worker_(runtime) {}

ThumbnailCache::~ThumbnailCache() = default;

// An empty key means that the file's size or time could not be read; callers then neither look up
// nor store. Negative sizes count as 0, so -1 by -1 and 0 by 0 share one entry.
std::string ThumbnailCache::keyOf(const fs::path& file, int fitW, int fitH) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(file, ec);
  if (ec) return {};
  return file.lexically_normal().string() + '\n' + std::to_string(size) + '\n' +
         std::to_string(time.time_since_epoch().count()) + '\n' + std::to_string(std::max(0, fitW)) + 'x' +
         std::to_string(std::max(0, fitH));
}

BitmapPtr ThumbnailCache::decode(const fs::path& file, int fitW, int fitH, std::string* error) {
  BitmapPtr b = fitW > 0 && fitH > 0 ? Bitmap::loadFitting(file, fitW, fitH, error)
                                     : Bitmap::loadWithin(file, ImageLimits::general(), error);
  if (!b) return b;
  // What libjpeg's scales leave (less than twice the size wanted), and any PNG
  // larger than wanted, come down to cover the size: no more pixels are kept.
  auto scaled = scaleDownToCover(b, fitW, fitH);
  if (!scaled && error) *error = "out of memory";
  // Worked out here on the worker, before the bitmap is handed out: drawing asks it.
  if (scaled && scaled != b) scaled->hasTranslucency();
  return scaled;
}

BitmapPtr ThumbnailCache::find(const fs::path& file, int fitW, int fitH) {
  const auto key = keyOf(file, fitW, fitH);
  if (key.empty()) return nullptr;
  BitmapPtr* kept = entries_.find(key);
  return kept ? *kept : nullptr;
}

BitmapPtr ThumbnailCache::load(const fs::path& file, int fitW, int fitH) {
  if (auto b = find(file, fitW, fitH)) return b;
  const auto key = keyOf(file, fitW, fitH);
  if (key.empty()) return nullptr;
  ++decodes_;
  auto b = decode(file, fitW, fitH);
  if (b) insert(key, b);
  return b;
}

std::vector<BitmapPtr> ThumbnailCache::loadAll(const std::vector<Want>& wants) {
  std::vector<BitmapPtr> out(wants.size());
  std::vector<std::string> keys(wants.size());
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < wants.size(); ++i) {
    out[i] = find(wants[i].file, wants[i].fitW, wants[i].fitH);
    if (out[i]) continue;
    keys[i] = keyOf(wants[i].file, wants[i].fitW, wants[i].fitH);
    if (!keys[i].empty()) missing.push_back(i);
  }
  // Added in one step before the threads start, because the counter is a plain integer.
  decodes_ += missing.size();
  // Each task writes its own slot of out, so no lock is needed. With wants of one cached and one
  // new file, missing is {1} and task 0 fills out[1].
  parallelFor(missing.size(), [&](std::size_t k) {
    const auto& w = wants[missing[k]];
    out[missing[k]] = decode(w.file, w.fitW, w.fitH);
  });
  for (std::size_t i : missing)
    if (out[i]) insert(keys[i], out[i]);
  return out;
}

Handle ThumbnailCache::request(const fs::path& file, int fitW, int fitH, std::function<void(BitmapPtr)> done) {
  if (auto b = find(file, fitW, fitH)) {
    // On a hit the callback runs before request returns, so the caller has no handle yet at that
    // point.
    if (done) done(b);
    return {};
  }
  ++decodes_;
  // The key is taken now: a file changed while it is decoded is decoded again next time.
  return worker_.run([this, file, fitW, fitH, key = keyOf(file, fitW, fitH), done = std::move(done)]() mutable {
    auto b = decode(file, fitW, fitH);
    // The worker only builds this function; it runs on the event thread, which is what lets insert
    // touch entries_ without a lock.
    return std::function<void()>([this, key = std::move(key), b = std::move(b), done = std::move(done)] {
      if (b && !key.empty()) insert(key, b);
      if (done) done(b);
    });
  });
}

// Needs a bitmap that is not null. The cost is four bytes a pixel: 324 by 216 counts as 279936
// bytes. The casts come before the product so that it is not worked out in int.
void ThumbnailCache::insert(const std::string& key, BitmapPtr bitmap) {
  const std::size_t size = static_cast<std::size_t>(bitmap->width()) * static_cast<std::size_t>(bitmap->height()) * 4;
  entries_.insert(key, std::move(bitmap), size);
}

void ThumbnailCache::clear() { entries_.clear(); }

}  // namespace engine
