/*
 * Finds each promo image in the caches directory or among the shipped files, and downloads what is
 * in neither. A wanted name moves from waiting_ to pending_ to checking_, and its file from a
 * temporary name to its final one once it has decoded. Ends of downloads and decodes come back as
 * callbacks on the event thread, where the maps and queues are changed, so they need no lock. Each
 * end also starts the next waiting download.
 */
#include "game/promo/image_cache.hpp"

#include "engine/display/bitmap.hpp"
#include "engine/display/image_header.hpp"
#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_utils.hpp"

namespace game {

namespace {
const char* kTag = "Promo";
const char* kCacheTag = "ImageCache";
// Names from the configuration may not begin with a dot, so a half-written download cannot be
// taken for a cached image.
constexpr const char* kIncomingPrefix = ".incoming-";

// The header alone, read on the event thread: cheap, and enough to refuse what
// is plainly not a promo image. A file larger than any image taken (one cached
// before downloads had a limit) is refused unread.
bool plausible(const std::filesystem::path& file) {
  auto bytes = engine::files::readFile(file, static_cast<std::uint64_t>(ImageCache::kMaxImageBytes));
  if (!bytes) return false;
  auto header = engine::readImageHeader(*bytes);
  return header && engine::ImageLimits::promo().admits(*header);
}
}  // namespace

// Prefers an idle worker, then a new one, and queues on a busy one only at the limit. With two
// workers at 1 and 2 pending jobs a third is made; with four at 2, 1, 3 and 1 the second is taken,
// as a tie goes to the earlier one.
engine::BackgroundWorker& ImageCache::leastBusyDecoder() {
  engine::BackgroundWorker* best = nullptr;
  for (auto& d : decoders_)
    if (!best || d->pending() < best->pending()) best = d.get();
  if (best && (best->pending() == 0 || decoders_.size() >= kMaxDownloadsInFlight)) return *best;
  decoders_.push_back(std::make_unique<engine::BackgroundWorker>(env_.runtime));
  return *decoders_.back();
}

// The job runs on a worker and touches only its own copies of file and done, no member of the
// cache. The function it returns carries the outcome to the event thread. The bitmap itself is
// dropped: the decode only tests the file.
void ImageCache::decodeAside(const std::filesystem::path& file, std::function<void(bool, const std::string&)> done) {
  // The outcome is held by the handle the cache keeps: a cache gone by then hears
  // nothing, and the decode stops counting as work on this machine.
  lifetime_ += leastBusyDecoder().run([file, done = std::move(done)]() mutable -> std::function<void()> {
    std::string error;
    const bool ok = engine::Bitmap::loadWithin(file, engine::ImageLimits::promo(), &error) != nullptr;
    return [done = std::move(done), ok, error] { done(ok, error); };
  });
}

bool ImageCache::isShipped(const std::string& fileName) const {
  if (!engine::isSafeName(fileName)) return false;
  // Only asked of the file system: decoding each candidate here held the event
  // thread for as long as the list was long. A shipped file that does not load
  // shows the placeholder (loadPicture).
  auto [it, fresh] = shipped_.try_emplace(fileName, false);
  // The false just inserted is a stand-by, replaced at once; later calls for this name find the
  // entry and leave the file system alone.
  if (fresh) it->second = engine::files::exists(env_.dirs.resource / PromoConfig::kImageDir / fileName);
  return it->second;
}

std::optional<engine::BaseDir> ImageCache::getImagePath(const std::string& fileName) const {
  auto it = locations_.find(fileName);
  if (it == locations_.end()) return std::nullopt;
  return it->second;
}

void ImageCache::setImagePath(const std::string& fileName, engine::BaseDir dir) { locations_[fileName] = dir; }

ImageCache::Picture ImageCache::loadPicture(const std::string& fileName, const std::string& imageDir,
                                            const std::string& placeholder) {
  const auto& dirs = env_.dirs;
  if (engine::isSafeName(fileName)) {
    // A cached copy that is there but does not decode falls through to the shipped one. A location
    // is recorded only after its bitmap has loaded.
    if (PromoUtils::fileExists(dirs, fileName, engine::BaseDir::Caches)) {
      if (auto bitmap = engine::Bitmap::load(dirs.caches / fileName)) {
        setImagePath(fileName, engine::BaseDir::Caches);
        return {bitmap, fileName};
      }
    }
    // The two strings are joined as they are, so imageDir has to end with a separator.
    if (PromoUtils::androidImageFileExists(dirs, imageDir + fileName)) {
      if (auto bitmap = engine::Bitmap::load(dirs.resource / imageDir / fileName)) {
        setImagePath(fileName, engine::BaseDir::Resource);
        return {bitmap, fileName};
      }
    }
  }
  env_.logger.debug("Promo", "Image '" + fileName + "' is not there or does not load, showing the placeholder");
  // Recorded under the placeholder's own name; what is known of fileName stays unchanged.
  setImagePath(placeholder, engine::BaseDir::Resource);
  auto bitmap = engine::Bitmap::load(dirs.resource / imageDir / placeholder);
  // imageDir may hold no placeholder of its own, so the common image folder is tried last.
  if (!bitmap) bitmap = engine::Bitmap::load(dirs.resource / PromoConfig::kImageDir / placeholder);
  return {bitmap, placeholder};
}

// Settles a name in the order cached, shipped, download. A cached file is first judged by its
// header here, then decoded in full on a worker; failing either test, it is removed and fetched
// again.
void ImageCache::check(const std::string& fileName, PromoImageKind kind) {
  auto cached = engine::safeJoin(env_.dirs.caches, fileName);
  if (!cached) {
    env_.logger.warning(kTag, "Ignoring promo image with an unsafe name '" + fileName + "'");
    return;
  }
  const bool shipped = isShipped(fileName);
  if (engine::files::exists(*cached)) {
    if (plausible(*cached)) {
      // Set before the full decode ends, so a screen asking meanwhile is already sent to the
      // cached file; the callback takes this back if the decode fails.
      setImagePath(fileName, engine::BaseDir::Caches);
      // Checked in full aside; a file that does not decode is replaced.
      decodeAside(*cached, [this, fileName, kind, shipped](bool ok, const std::string& error) {
        if (ok) return;
        env_.logger.warning(kTag, "cached image '" + fileName + "' does not decode (" + error + "), fetching it again");
        engine::files::remove(env_.dirs.caches / fileName);
        if (shipped) setImagePath(fileName, engine::BaseDir::Resource);
        else locations_.erase(fileName);
        // Calls download rather than check: with the cached file gone, check would settle for a
        // shipped image and request nothing.
        download(fileName, kind);
      });
      return;
    }
    env_.logger.warning(kTag, "cached image '" + fileName + "' is not an image we take, fetching it again");
    engine::files::remove(*cached);
    if (shipped) setImagePath(fileName, engine::BaseDir::Resource);
    download(fileName, kind);
    return;
  }
  if (shipped) {
    env_.logger.debug(kCacheTag, "Bundle HIT for '" + fileName + "'");
    setImagePath(fileName, engine::BaseDir::Resource);
    return;
  }
  env_.logger.log(kTag, "Cache MISS, Bundle MISS for '" + fileName + "', downloading");
  download(fileName, kind);
}

// A name is queued once however often it is asked for, whether it is waiting, running or being
// decoded. The kind given first decides the address it is fetched from.
void ImageCache::download(const std::string& fileName, PromoImageKind kind) {
  if (pending_.count(fileName) || checking_.count(fileName)) return;  // already on its way
  for (const auto& w : waiting_)
    if (w.fileName == fileName) return;
  waiting_.push_back({fileName, kind});
  startNext();
}

void ImageCache::startNext() {
  if (waiting_.empty() || pending_.size() >= kMaxDownloadsInFlight) return;
  // A copy, because pop_front destroys the element a reference would point to.
  const Wanted next = waiting_.front();
  waiting_.pop_front();
  const std::string& fileName = next.fileName;
  const PromoImageKind kind = next.kind;
  const std::string base = kind == PromoImageKind::Variant      ? info_.getIconsURL(true)
                           : kind == PromoImageKind::Background ? info_.getBackgroundsURL()
                                                                : info_.getIconsURL(false);
  engine::files::makeDirectories(env_.dirs.caches);
  const auto incoming = env_.dirs.caches / (kIncomingPrefix + fileName);
  // The name is encoded for the URL only; on disk the file keeps the plain name.
  const engine::HttpRequest req{.url = base + promo::encodeUriComponent(fileName), .maxBytes = kMaxImageBytes};
  pending_[fileName] =
      env_.http.download(req, incoming, nullptr,
                         [this, fileName, kind](const engine::DownloadEnd& end) { finished(fileName, kind, end); });
}

void ImageCache::finished(const std::string& fileName, PromoImageKind, const engine::DownloadEnd& end) {
  // Frees the slot first, since startNext counts pending_ against the limit.
  pending_.erase(fileName);
  const auto incoming = env_.dirs.caches / (kIncomingPrefix + fileName);
  if (end.isError) {
    // The reason tells a network error from an answer too large or a folder the
    // body could not be written to; the status alone says nothing of those.
    if (end.tooLarge) env_.logger.error(kTag, "Network error - download failed for '" + fileName + "':", end.response);
    else env_.logger.error(kTag, "Network error - download failed for '" + fileName + "'", end.status, end.response);
    engine::files::removeAll(incoming);
    stored(fileName, false);
    return;
  }
  // Keeps the name known as under way between download and decode; otherwise a second request for
  // it would start another download to the same temporary file.
  checking_.insert(fileName);
  decodeAside(incoming, [this, fileName, incoming](bool decoded, const std::string& error) {
    // Taken out before stored runs, so the listener no longer finds this image in
    // pendingDownloads.
    checking_.erase(fileName);
    bool ok = false;
    if (!decoded) {
      env_.logger.error(kTag, "downloaded image '" + fileName + "' does not decode, discarded:", error);
    } else if (auto r = engine::files::move(incoming, env_.dirs.caches / fileName); !r) {
      env_.logger.error(kTag, "downloaded image '" + fileName + "' could not be stored:", r.error);
    } else {
      setImagePath(fileName, engine::BaseDir::Caches);
      ok = true;
    }
    // After a decode or a move that failed the temporary file may still be there; after a
    // successful move it already has its final name.
    if (!ok) engine::files::removeAll(incoming);
    stored(fileName, ok);
  });
  // The decode holds no download slot, so the next request need not wait for it.
  startNext();
}

void ImageCache::stored(const std::string& fileName, bool ok) {
  // The queue moves on before the listener hears, so the counts it reads already include the next
  // download.
  startNext();
  if (listener_) listener_(fileName, ok);
}

void ImageCache::fetchImages() {
  // A missing value ends the whole prefetch, backgrounds included; a value of another type than an
  // array skips only the icons.
  const nlohmann::json apps = info_.getValue("moregames.apps");
  if (apps.is_null()) {
    env_.logger.error(kTag, "'moregames' section not found in promo config file");
    return;
  }
  if (apps.is_array()) {
    // Every icon file named counts, the experiments' variants too: each is looked
    // up on the event thread and may become a request.
    std::size_t left = PromoConfig::kMaxPrefetchIcons;
    bool cut = false;
    // Returns false once the allowance is spent. cut is set by the first name beyond it, not by
    // the last one within it, so a configuration that names exactly the limit logs no warning. An
    // empty variant name uses up a place but is not looked up.
    auto take = [&](const std::string& fileName, PromoImageKind kind) {
      if (left == 0) {
        cut = true;
        return false;
      }
      --left;
      if (!fileName.empty()) check(fileName, kind);
      return true;
    };
    for (const auto& id : apps) {
      if (cut) break;
      const nlohmann::json* app = info_.getAppInfo(id);
      if (!app) {
        env_.logger.warning(
            kTag, "No app info for id '" + (id.is_string() ? id.get<std::string>() : engine::dumpJson(id)) + "'");
        continue;
      }
      if (auto icon = engine::jsonOpt<std::string>(*app, "icon"); icon && !icon->empty())
        take(*icon, PromoImageKind::Icon);
      if (auto wide = engine::jsonOpt<std::string>(*app, "promoicon"); wide && !wide->empty())
        take(*wide, PromoImageKind::Icon);
      const auto candidates = PromoInfo::experimentCandidates(*app);
      const bool hasIcon = engine::jsonOpt<std::string>(*app, "icon").has_value();
      // An app with an icon value starts at its second candidate, one without at its first.
      for (std::size_t i = hasIcon ? 1 : 0; i < candidates.size(); ++i)
        if (!take(candidates[i], PromoImageKind::Variant)) break;
    }
    if (cut)
      env_.logger.warning(kTag, "The promo config names more than " + std::to_string(PromoConfig::kMaxPrefetchIcons) +
                                    " icon files; the rest are not prefetched");
  }
  // Backgrounds do not count against the icon allowance, so they are looked up even when the icons
  // were cut.
  for (const char* path : {"mainmenu.background", "moregames.background", "thankyou.background"}) {
    const nlohmann::json bg = info_.getValue(path);
    // The type is tested first because get_ref throws on a value that is not a string.
    if (bg.is_string() && !bg.get_ref<const std::string&>().empty())
      check(bg.get<std::string>(), PromoImageKind::Background);
  }
}

}  // namespace game
