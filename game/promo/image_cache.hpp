#pragma once
// Where each promo image lies (the caches directory, where downloads go, or the
// shipped "Promo/Bundle/Images/"), and the once-per-run prefetch of the images the
// configuration in force names. A file name from the configuration must be a plain
// name (no separator, no leading dot); any other counts as missing and is never
// requested. A download counts only when it is a 2xx answer of at most
// kMaxImageBytes that decodes as an image; it lands under its name with a rename,
// so a failure leaves the cache as it was. At most kMaxDownloadsInFlight downloads
// run at once, the rest wait their turn, and one prefetch looks up at most
// PromoConfig::kMaxPrefetchIcons icon files. Downloaded and cached images are
// decoded on a worker thread, within ImageLimits::promo(), and the outcome posted
// back to the event thread; a cached image that does not decode is removed and
// fetched again, and the shipped one of that name (when there is one) stands in
// meanwhile. Whether an image ships is asked of the file system once per name and
// run, never by decoding it. Call everything on the event thread; the destructor
// waits for the decodes running.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/files/paths.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/handle.hpp"
#include "game/promo/promo_env.hpp"

namespace game {

class PromoInfo;

enum class PromoImageKind { Icon, Variant, Background };

class ImageCache {
 public:
  ImageCache(PromoEnv env, PromoInfo& info) : env_(env), info_(info) {}
  ~ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Icons (and their variants, and wide pictures) of "moregames.apps", then the
  // backgrounds of the main menu, the grid and the thank-you screen.
  void fetchImages();
  // Looks one file up and downloads it when it is neither cached nor shipped.
  void check(const std::string& fileName, PromoImageKind kind = PromoImageKind::Icon);
  // Where the file was found: BaseDir::Caches (under its name) or
  // BaseDir::Resource (under "Promo/Bundle/Images/"); nullopt when unknown.
  std::optional<engine::BaseDir> getImagePath(const std::string& fileName) const;
  void setImagePath(const std::string& fileName, engine::BaseDir dir);
  // A promo picture ready to show: the cached copy, else the one shipped under
  // `imageDir`, else the shipped `placeholder`, whichever first decodes (a broken
  // download never shows as a blank); where it came from is recorded as by
  // setImagePath. The bitmap is null when not even the placeholder loads.
  struct Picture {
    engine::BitmapPtr bitmap;
    std::string file;  // the file drawn: fileName or the placeholder
  };
  Picture loadPicture(const std::string& fileName, const std::string& imageDir, const std::string& placeholder);

  static constexpr std::size_t kMaxDownloadsInFlight = 4;
  // The largest promo image taken: icons are some KiB, and a background at the
  // largest size ImageLimits::promo() admits a few MiB.
  static constexpr std::int64_t kMaxImageBytes = 8 << 20;

  // Downloads asked for and not ended yet (running, waiting or being checked).
  std::size_t pendingDownloads() const { return pending_.size() + waiting_.size() + checking_.size(); }
  // Downloads running now.
  std::size_t downloadsInFlight() const { return pending_.size(); }
  // Called after each download has ended (tests, screens that wait for a file).
  void setDownloadListener(std::function<void(const std::string& fileName, bool ok)> fn) { listener_ = std::move(fn); }

  // True when "Promo/Bundle/Images/<fileName>" is a regular file among the
  // resources; the answer is kept for the run (what ships does not change).
  bool isShipped(const std::string& fileName) const;

 private:
  struct Wanted {
    std::string fileName;
    PromoImageKind kind;
  };
  void startNext();
  void download(const std::string& fileName, PromoImageKind kind);
  void finished(const std::string& fileName, PromoImageKind kind, const engine::DownloadEnd& end);
  // Decodes file on a worker; done(ok, error) runs on the event thread while the
  // cache lives. At most kMaxDownloadsInFlight workers decode at once; each takes
  // its jobs in turn.
  void decodeAside(const std::filesystem::path& file, std::function<void(bool ok, const std::string& error)> done);
  engine::BackgroundWorker& leastBusyDecoder();
  void stored(const std::string& fileName, bool ok);

  PromoEnv env_;
  PromoInfo& info_;
  std::map<std::string, engine::BaseDir> locations_;
  mutable std::map<std::string, bool> shipped_;
  std::map<std::string, engine::Handle> pending_;  // downloads in flight end with the cache
  std::deque<Wanted> waiting_;
  std::set<std::string> checking_;  // downloaded, being decoded
  // Made as decodes come; going, each waits for the decode it runs.
  std::vector<std::unique_ptr<engine::BackgroundWorker>> decoders_;
  std::function<void(const std::string&, bool)> listener_;
  engine::Lifetime lifetime_;  // last: decodes finishing later find it gone
};

}  // namespace game
