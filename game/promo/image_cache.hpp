#pragma once
// Where each promo image lies (the caches directory, where downloads go, or the
// shipped "Promo/Bundle/Images/"), and the once-per-run prefetch of the images the
// configuration in force names. A file name from the configuration must be a plain
// name (no separator, no leading dot); any other counts as missing and is never
// requested. A download counts only when it is a 2xx answer that decodes as an
// image; it lands under its name with a rename, so a failure leaves the cache as
// it was.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/files/paths.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/handle.hpp"
#include "game/promo/promo_env.hpp"

namespace game {

class PromoInfo;

enum class PromoImageKind { Icon, Variant, Background };

class ImageCache {
 public:
  ImageCache(PromoEnv env, PromoInfo& info) : env_(env), info_(info) {}
  ~ImageCache();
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

  // Downloads still running.
  std::size_t pendingDownloads() const { return pending_.size(); }
  // Called after each download has ended (tests, screens that wait for a file).
  void setDownloadListener(std::function<void(const std::string& fileName, bool ok)> fn) { listener_ = std::move(fn); }

  // True when the shipped image "Promo/Bundle/Images/<fileName>" loads.
  bool isShipped(const std::string& fileName) const;

 private:
  void finished(const std::string& fileName, const engine::DownloadEnd& end);

  PromoEnv env_;
  PromoInfo& info_;
  std::map<std::string, engine::BaseDir> locations_;
  std::map<std::string, engine::RequestId> pending_;
  std::function<void(const std::string&, bool)> listener_;
  engine::Lifetime lifetime_;  // last: downloads finishing later find it gone
};

}  // namespace game
