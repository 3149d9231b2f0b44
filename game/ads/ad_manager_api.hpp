#pragma once
// What the screens and the start-up call on the ad manager, the app-analytics
// wrapper and the web-analytics client, and objects that answer "ads are off"
// until the real ones are in place.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/ads/ad_type.hpp"

namespace game {

// The promo app chosen for a place, and whether the button opens its store page
// (openURL) rather than the more-games grid.
struct PromoChoice {
  nlohmann::json app;  // a PromoApp record of the promo configuration
  bool openURL = false;
  bool appSpecificPromo = false;  // chosen by a rule for this app
};

// What a promo choice answers: the app, if any can be promoted, and where the menu
// rotation stands after the choice walked it (for the caller to record), when it did.
struct PromoAnswer {
  std::optional<PromoChoice> choice;
  std::optional<int> promoLastGame;
};

// Every screen reaches ads through this one object; the start-up makes it before
// any menu shows, so it is there for every caller. Event thread only.
class AdManagerApi {
 public:
  virtual ~AdManagerApi() = default;
  virtual void init(bool checkConsent) = 0;
  // A place asks for an interstitial ("gameScene"); the pacing decides.
  virtual void showAd(const std::string& tag) = 0;
  // The ad settings' record of an ad type, or of an inline promo tile; an empty
  // record until init (and where the settings have none).
  virtual nlohmann::json getConfigForAdType(AdType type) = 0;
  virtual nlohmann::json getConfigForAdType(PromoTilePlace place) = 0;
  virtual bool areAdsEnabled() = 0;
  // A network with an ad of the type ready, or none (a load has then been started).
  virtual std::optional<std::string> getNetwork(AdType type) = 0;
  // The network calls the function once when its ad closes (true: a rewarded video
  // closed before its reward).
  virtual void setCallback(const std::string& network, std::function<void(bool)> callback) = 0;
  virtual void show(AdType type) = 0;

  // The app to promote: target "current" (the menu's promo button) or "random"
  // (an inline promo tile); sceneName only names the place in a log line (empty:
  // the current scene); promoKey, when not empty, is a member the record must
  // have; showMoreGamesScene is the promo button's mode of the run (true: the
  // more-games grid; false: the focus app first). A question only: it changes
  // nothing, and the answer says where the menu rotation would stand.
  virtual PromoAnswer getPromoAppInfo(const std::string& target, const std::string& sceneName,
                                      const std::string& promoKey, bool showMoreGamesScene) = 0;
  PromoAnswer getPromoAppInfo(const std::string& target, bool showMoreGamesScene) {
    return getPromoAppInfo(target, "", "", showMoreGamesScene);
  }
  // Whether a record may be promoted here (this app, the store and installed apps
  // left out; with promoKey, only records that have it).
  virtual bool checkAppForPromotion(const nlohmann::json& app, const std::string& promoKey) = 0;
  bool checkAppForPromotion(const nlohmann::json& app) { return checkAppForPromotion(app, ""); }

  // Finished puzzles since the last due interstitial request, plus one.
  virtual int puzzleCount() const = 0;
  // A puzzle was finished (the win check's count).
  virtual void addFinishedPuzzle() = 0;
};

// Answers that ads are off: nothing is ever ready, every record is empty.
class AdsOffManager : public AdManagerApi {
 public:
  using AdManagerApi::checkAppForPromotion;
  using AdManagerApi::getPromoAppInfo;
  void init(bool) override { puzzleCount_ = 1; }
  void showAd(const std::string&) override {}
  nlohmann::json getConfigForAdType(AdType) override { return nlohmann::json::object(); }
  nlohmann::json getConfigForAdType(PromoTilePlace) override { return nlohmann::json::object(); }
  bool areAdsEnabled() override { return false; }
  std::optional<std::string> getNetwork(AdType) override { return std::nullopt; }
  void setCallback(const std::string&, std::function<void(bool)>) override {}
  void show(AdType) override {}
  PromoAnswer getPromoAppInfo(const std::string&, const std::string&, const std::string&, bool) override { return {}; }
  bool checkAppForPromotion(const nlohmann::json&, const std::string&) override { return false; }
  int puzzleCount() const override { return puzzleCount_; }
  void addFinishedPuzzle() override { ++puzzleCount_; }

 private:
  int puzzleCount_ = 1;
};

// The app-analytics wrapper.
class AppAnalyticsApi {
 public:
  virtual ~AppAnalyticsApi() = default;
  virtual void init() = 0;
};

class NoAppAnalytics : public AppAnalyticsApi {
 public:
  void init() override {}
};

// The web-analytics client (started only with a production tracking id).
class WebAnalyticsApi {
 public:
  virtual ~WebAnalyticsApi() = default;
  virtual void event(const std::string& category, const std::string& action, const std::string& label,
                     double value) = 0;
  virtual void enterScene(const std::string& sceneName) = 0;
  virtual void setIgnore(bool shouldIgnore) = 0;
};

}  // namespace game
