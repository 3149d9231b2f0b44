#include "game/promo/image_cache.hpp"

#include "engine/display/bitmap.hpp"
#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_info.hpp"

namespace game {

namespace {
const char* kTag = "Promo";
const char* kCacheTag = "ImageCache";
constexpr const char* kIncomingPrefix = ".incoming-";

bool decodes(const std::filesystem::path& file) { return engine::Bitmap::load(file) != nullptr; }
}  // namespace

ImageCache::~ImageCache() {
  for (const auto& [name, id] : pending_) env_.http.cancel(id);
}

bool ImageCache::isShipped(const std::string& fileName) const {
  if (!engine::isSafeName(fileName)) return false;
  const auto file = env_.dirs.resource / PromoConfig::kImageDir / fileName;
  return engine::files::exists(file) && decodes(file);
}

std::optional<engine::BaseDir> ImageCache::getImagePath(const std::string& fileName) const {
  auto it = locations_.find(fileName);
  if (it == locations_.end()) return std::nullopt;
  return it->second;
}

void ImageCache::setImagePath(const std::string& fileName, engine::BaseDir dir) { locations_[fileName] = dir; }

void ImageCache::check(const std::string& fileName, PromoImageKind kind) {
  auto cached = engine::safeJoin(env_.dirs.caches, fileName);
  if (!cached) {
    env_.logger.warning(kTag, "Ignoring promo image with an unsafe name '" + fileName + "'");
    return;
  }
  if (engine::files::exists(*cached)) {
    setImagePath(fileName, engine::BaseDir::Caches);
    return;
  }
  if (isShipped(fileName)) {
    env_.logger.debug(kCacheTag, "Bundle HIT for '" + fileName + "'");
    setImagePath(fileName, engine::BaseDir::Resource);
    return;
  }
  if (pending_.count(fileName)) return;  // already on its way
  env_.logger.log(kTag, "Cache MISS, Bundle MISS for '" + fileName + "', downloading");
  const std::string base = kind == PromoImageKind::Variant      ? info_.getIconsURL(true)
                           : kind == PromoImageKind::Background ? info_.getBackgroundsURL()
                                                                : info_.getIconsURL(false);
  engine::files::makeDirectories(env_.dirs.caches);
  const auto incoming = env_.dirs.caches / (kIncomingPrefix + fileName);
  const auto id = env_.http.download(
      base + promo::encodeUriComponent(fileName), incoming, nullptr,
      lifetime_.guard([this, fileName](const engine::DownloadEnd& end) { finished(fileName, end); }));
  pending_[fileName] = id;
}

void ImageCache::finished(const std::string& fileName, const engine::DownloadEnd& end) {
  pending_.erase(fileName);
  const auto incoming = env_.dirs.caches / (kIncomingPrefix + fileName);
  bool ok = false;
  if (end.isError) {
    env_.logger.error(kTag, "Network error - download failed for '" + fileName + "'", end.status);
  } else if (!decodes(incoming)) {
    env_.logger.error(kTag, "downloaded image '" + fileName + "' does not decode, discarded");
  } else if (auto r = engine::files::move(incoming, env_.dirs.caches / fileName); !r) {
    env_.logger.error(kTag, "downloaded image '" + fileName + "' could not be stored:", r.error);
  } else {
    setImagePath(fileName, engine::BaseDir::Caches);
    ok = true;
  }
  if (!ok) engine::files::removeAll(incoming);
  if (listener_) listener_(fileName, ok);
}

void ImageCache::fetchImages() {
  const nlohmann::json apps = info_.getValue("moregames.apps");
  if (apps.is_null()) {
    env_.logger.error(kTag, "'moregames' section not found in promo config file");
    return;
  }
  if (apps.is_array()) {
    for (const auto& id : apps) {
      const nlohmann::json* app = info_.getAppInfo(id);
      if (!app) {
        env_.logger.warning(kTag, "No app info for id '" + (id.is_string() ? id.get<std::string>() : engine::dumpJson(id)) + "'");
        continue;
      }
      if (auto icon = engine::jsonOpt<std::string>(*app, "icon"); icon && !icon->empty()) check(*icon);
      if (auto wide = engine::jsonOpt<std::string>(*app, "promoicon"); wide && !wide->empty()) check(*wide);
      const auto candidates = PromoInfo::experimentCandidates(*app);
      const bool hasIcon = engine::jsonOpt<std::string>(*app, "icon").has_value();
      for (std::size_t i = hasIcon ? 1 : 0; i < candidates.size(); ++i)
        if (!candidates[i].empty()) check(candidates[i], PromoImageKind::Variant);
    }
  }
  for (const char* path : {"mainmenu.background", "moregames.background", "thankyou.background"}) {
    const nlohmann::json bg = info_.getValue(path);
    if (bg.is_string() && !bg.get_ref<const std::string&>().empty())
      check(bg.get<std::string>(), PromoImageKind::Background);
  }
}

}  // namespace game
