#pragma once
// Zip extraction (libzip) into a folder, checked before anything is written.
//
// Before a single byte is written every entry is checked: an archive holding an
// absolute path, a ".." component, a backslash, a control character or a link,
// or one that is encrypted, has more entries than the limit or declares more
// bytes than the limits allow, is refused whole and leaves nothing behind.
// Entries whose name has a component starting with "." (".DS_Store",
// "__MACOSX/._1.png") are skipped. The archive is unpacked into a hidden staging
// folder inside the destination and moved into place only when every entry has
// been written in full; any failure removes the staging folder, so the
// destination is as it was.
//
// Syncs: the files are written without a sync each; with ZipSync::synced the
// whole staging folder is put on disk in one sweep (files::syncTree) before it
// is moved into place, so the cost of a sync does not grow with the entries.
// With ZipSync::byCaller nothing is synced and the tree is renamed into place
// unsynced: for a caller that moves the files on and syncs the whole once.
//
// extractZip() does the work on the calling thread; ZipExtractor runs it on a
// worker thread and delivers the result on the event thread. extract() returns
// the Handle that owns the job: dropping or cancelling it drops the result (a
// queued job never starts, a running one is abandoned between entries), so a
// listener capturing `this` is safe when the handle is a member of `this`.
//
// Contract (ZipExtractor): make it, destroy it and call it on the event thread;
// it goes before its Runtime. Results reach the event thread through the
// extractor's Inbox, so one still on its way when the extractor goes is dropped
// (what was written for it is complete on disk, or nothing at all). Handles
// outliving the extractor do nothing.
//
//   unzip_ = extractor.extract(zip, dir, [this](const engine::ZipResult& r) { unpacked(r); });

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/handle.hpp"

namespace engine {

class Runtime;

// What an archive may hold, checked against its directory before anything is
// written and against the bytes as they are inflated. The defaults fit a pack of
// pictures (a few hundred pictures and thumbnails of a few MiB each) with room to
// spare, and no more.
struct ZipLimits {
  std::size_t maxEntries = 1000;
  std::uint64_t maxTotalBytes = 512ull << 20;  // sum of the uncompressed sizes
  std::uint64_t maxEntryBytes = 32ull << 20;
};

struct ZipResult {
  bool isError = false;
  std::string error;               // why it failed, for the log
  std::vector<std::string> files;  // relative paths of the files written, in archive order
  std::uint64_t bytesWritten = 0;
  std::size_t skipped = 0;  // hidden entries left out
};

enum class ZipSync { synced, byCaller };

ZipResult extractZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
                     const ZipLimits& limits = {}, ZipSync sync = ZipSync::synced);

using ExtractionId = std::uint64_t;

class ZipExtractor {
 public:
  explicit ZipExtractor(Runtime& runtime);
  ~ZipExtractor();  // stops after the running job; nothing more is delivered
  ZipExtractor(const ZipExtractor&) = delete;
  ZipExtractor& operator=(const ZipExtractor&) = delete;

  // Work that follows a successful extraction on the worker, before the result is
  // delivered (moving the files on, syncing them): it may turn the result into an
  // error. `stopped` holds once the extraction is cancelled or the extractor is
  // being destroyed; the step should then undo what it did and return.
  using WorkerStep = std::function<void(ZipResult& result, const std::function<bool()>& stopped)>;

  // Queues an extraction; onComplete runs on the event thread, after `then` (when
  // given) has run on the worker, unless the handle (whose id() is the
  // extraction's id) has gone first.
  Handle extract(std::filesystem::path archive, std::filesystem::path destination,
                 std::function<void(const ZipResult&)> onComplete, ZipLimits limits = {},
                 ZipSync sync = ZipSync::synced, WorkerStep then = {});
  // Drops the result of a queued or running extraction; true when it was pending.
  // A running one still completes on disk (or is abandoned between entries, leaving nothing).
  bool cancel(ExtractionId id);
  bool isActive(ExtractionId id) const;
  // Extractions queued or running whose result is still to be delivered.
  std::size_t activeCount() const;

  struct Core;

 private:
  std::unique_ptr<Core> core_;
  std::shared_ptr<HandleRegistry> handles_;  // dropped first, so later handles do nothing
};

}  // namespace engine
