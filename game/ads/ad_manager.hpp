#pragma once
// The one object through which every screen reaches ads. At start it picks the ad
// settings (the promo configuration's adConfig, else the game's built-in record),
// decides whether network ads run (store, Android API level, locale, build),
// builds a waterfall of networks per ad type and starts the networks. Afterwards
// it names the first network with an ad ready, shows it, and paces the game
// scene's interstitial requests by time (120 s) and by finished puzzles (more
// than 3). It also chooses the maker's app to promote.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_services.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/ads/ad_service.hpp"
#include "game/core/config.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"

namespace game {

class PromoInfo;

struct AdsEnv {
  GlobalState& g;
  const AppConfig& config;
  Logger& logger;
  engine::Runtime& runtime;
  const engine::DeviceProfile& profile;
  engine::NativeServices& native;
  const GameConfigRecord& gameConfig;
  std::mt19937& random;
  PromoInfo* promo = nullptr;  // none in an offline build
  // Makes the adapter of a supported network ("admob", "house"); nullptr when it
  // cannot be made here.
  std::function<std::unique_ptr<AdService>(const std::string& network)> makeAdapter;
  // Shows a toast text (the simulator's pacing notice); may be empty.
  std::function<void(const std::string&)> toast;
  // The current scene's name, for the promo choice's log line; may be empty.
  std::function<std::string()> currentSceneName;
  // Apps to promote before all others, by the running app's package id (no row
  // applies to this app).
  std::map<std::string, std::vector<std::string>> appSpecificPromotions;
};

class AdManager : public AdManagerApi {
 public:
  static constexpr std::int64_t kAdDelay = 120;
  static constexpr int kAdFreePuzzles = 3;

  explicit AdManager(AdsEnv env);
  ~AdManager() override;

  using AdManagerApi::checkAppForPromotion;
  using AdManagerApi::getPromoAppInfo;

  void init(bool checkConsent) override;
  void showAd(const std::string& tag) override;
  nlohmann::json getConfigForAdType(AdType type) override;
  nlohmann::json getConfigForAdType(PromoTilePlace place) override;
  bool areAdsEnabled() override;
  std::optional<std::string> getNetwork(AdType type) override;
  void setCallback(const std::string& network, std::function<void(bool)> callback) override;
  void show(AdType type) override;
  PromoAnswer getPromoAppInfo(const std::string& target, const std::string& sceneName, const std::string& promoKey,
                              bool showMoreGamesScene) override;
  bool checkAppForPromotion(const nlohmann::json& app, const std::string& promoKey) override;
  int puzzleCount() const override { return puzzleCount_; }
  void addFinishedPuzzle() override { ++puzzleCount_; }

  // Hides the ad of the network that getNetwork names.
  void hide(AdType type);
  // The chosen ad settings as copied at init (rewarded video under "rewardedVideo").
  const nlohmann::json& getAdConfig() const { return adConfig_; }
  // Loads the house network's adapter (not in offline builds).
  void enableHouseAds();
  // Loads an ad of the type on the network, or on the first started one of the
  // type's waterfall.
  void cache(const std::optional<std::string>& network, AdType type,
             const nlohmann::json& options = nlohmann::json::object());

  // --- inspection ---
  const std::vector<std::string>& waterfall(AdType type) const;
  const std::vector<std::string>& initedNetworks() const { return initedNetworks_; }
  bool noAdMarket() const { return noAdMarket_; }
  std::optional<std::int64_t> adTimeStamp() const { return adTimeStamp_; }
  AdService* adapter(const std::string& network) const;

  // Whether a locale identifier has the region Ukraine ("uk_UA", "en-UA", "sr_Latn_UA").
  static bool isUkraineLocale(const std::string& locale);

 private:
  void chooseConfig(nlohmann::json& chosen);
  void loadAdapter(const std::string& network);
  void initNetworks();
  void dropNetwork(const std::string& network);
  void cachedAdListener(const std::string& network, AdType type, bool success);
  void logTypes(const nlohmann::json& chosen);
  static bool enabledIn(const nlohmann::json& record);
  bool isInstalled(const std::string& package);

  AdsEnv env_;
  nlohmann::json adConfig_ = nlohmann::json::object();
  nlohmann::json interstitialConfig_ = nlohmann::json::object();
  nlohmann::json rewardedConfig_ = nlohmann::json::object();
  nlohmann::json levelSceneConfig_ = nlohmann::json::object();
  nlohmann::json menuSceneConfig_ = nlohmann::json::object();
  std::optional<std::int64_t> adTimeStamp_;
  int puzzleCount_ = 1;
  std::map<AdType, std::vector<std::string>> waterfall_{{AdType::interstitial, {}}, {AdType::rewardedVideo, {}}};
  std::vector<std::string> initedNetworks_{"house"};
  std::map<std::string, std::unique_ptr<AdService>> adapters_;
  bool noAdMarket_ = false;
  engine::Lifetime lifetime_;  // last: the networks' answers stop reaching it first
};

}  // namespace game
