#pragma once
// Loads the promo configuration at start (the cached copy, else the shipped one),
// takes the values the run keeps (server addresses, image folders, frequency,
// grid mode), steps the menu rotation, and fetches a fresh copy when the day rule
// says so. A fetch counts only when the answer is 2xx and holds a configuration
// with its core values; it then replaces the cached copy with one rename, and the
// day is recorded. Anything else leaves the cache and the day as they were.
//
// Server addresses taken from the configuration that start with the maker's
// default hosts are moved onto the hosts the settings name (the local stand-in in
// development).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/promo/image_cache.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_env.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_loader_api.hpp"

namespace game {

class PromoLoader : public PromoLoaderApi {
 public:
  explicit PromoLoader(PromoEnv env);
  ~PromoLoader() override;
  PromoLoader(const PromoLoader&) = delete;
  PromoLoader& operator=(const PromoLoader&) = delete;

  void init() override;
  // The refresh rule: fetch when out of date, else prefetch the images at once.
  void setupPromo();
  // Downloads the configuration (no fetch while urlBase or configName is empty).
  void fetchConfigFile();
  // Reads `fileName` in `dir` and, when it is a JSON object, puts it in force.
  bool load(const std::string& fileName, const std::filesystem::path& dir);
  bool checkCachedfile();

  // d - L < 0, or F <= d - L, or live mode.
  static bool isOutOfDate(int today, int lastLaunch, double frequency, bool live = false);
  // True when the configuration has the six globalconfig values (the four texts
  // not empty), an appconfig section and a non-empty "mainmenu.apps".
  static bool hasCoreValues(const nlohmann::json& config);

  PromoInfo& info() { return info_; }
  PromoData& data() { return data_; }
  ImageCache& imageCache() { return images_; }

  // Today's day of the month; the local calendar of the runtime's wall clock by default.
  void setToday(std::function<int()> today) { today_ = std::move(today); }
  // Called when a fetch has ended (true: a new configuration is in force).
  void setFetchListener(std::function<void(bool ok)> fn) { fetchListener_ = std::move(fn); }
  bool isFetching() const { return fetch_.active(); }

 private:
  bool takeCoreValues();
  void fetched(const engine::DownloadEnd& end);
  void fetchEnded(bool ok);

  PromoEnv env_;
  PromoData data_;
  PromoInfo info_;
  ImageCache images_;
  std::function<int()> today_;
  std::function<void(bool)> fetchListener_;
  engine::Handle fetch_;  // after what fetched() touches, so the fetch ends first
  double startMs_ = 0;
};

}  // namespace game
