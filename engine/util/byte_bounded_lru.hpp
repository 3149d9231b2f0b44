#pragma once
// Values kept by key within a bound on the bytes they hold, the one used longest
// ago dropped first: the decoded pictures that screens keep between their visits
// (KeptBitmaps, ThumbnailCache) are kept in one.
//
//   ByteBoundedLru<BitmapPtr> kept(24 << 20);
//   if (BitmapPtr* b = kept.find(key)) return *b;         // now the most recently used
//   kept.insert(key, bitmap, bitmap->width() * bitmap->height() * 4);
//
// A value is given with the bytes it holds, counted once as it is inserted. A
// value larger than the whole bound is not kept (Oversize::notKept, what it
// replaced goes all the same), or is kept alone, every other value dropped
// (Oversize::keptAlone: for what is on screen now and will be asked for again).
//
// Contract: one thread at a time (no locking). find() answers a pointer into the
// list, valid until the next insert() or clear(); a value dropped is destroyed,
// so values shared with their users (a shared_ptr) stay valid for them.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

template <class Value>
class ByteBoundedLru {
 public:
  enum class Oversize { notKept, keptAlone };

  explicit ByteBoundedLru(std::size_t maxBytes, Oversize oversize = Oversize::notKept)
      : maxBytes_(maxBytes), oversize_(oversize) {}

  // The value kept under key, made the most recently used; nullptr when none.
  Value* find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Keeps value under key as the most recently used, in place of what was kept
  // under it, then drops the values used longest ago until the bytes are within
  // the bound.
  void insert(const std::string& key, Value value, std::size_t bytes) {
    erase(key);
    if (bytes > maxBytes_ && oversize_ == Oversize::notKept) return;
    order_.push_front({key, std::move(value), bytes});
    index_[key] = order_.begin();
    bytes_ += bytes;
    // The newest stays: under notKept it fits alone, under keptAlone it is wanted.
    while (bytes_ > maxBytes_ && order_.size() > 1) dropOldest();
  }

  bool erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    bytes_ -= it->second->bytes;
    order_.erase(it->second);
    index_.erase(it);
    return true;
  }

  void clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }

  std::size_t bytes() const { return bytes_; }
  std::size_t maxBytes() const { return maxBytes_; }
  std::size_t size() const { return order_.size(); }

 private:
  struct Entry {
    std::string key;
    Value value;
    std::size_t bytes = 0;
  };
  void dropOldest() {
    bytes_ -= order_.back().bytes;
    index_.erase(order_.back().key);
    order_.pop_back();
  }

  std::size_t maxBytes_;
  Oversize oversize_;
  std::size_t bytes_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace engine
