#pragma once
// What the screens and the start-up call on the ad manager, the app-analytics
// wrapper and the web-analytics client, and objects that answer "ads are off"
// until the real ones are in place.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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

class AdManagerApi {
 public:
  virtual ~AdManagerApi() = default;
  virtual void init(bool checkConsent) = 0;
  // A place asks for an interstitial ("gameScene").
  virtual void showAd(const std::string& tag) = 0;
  // "interstitial", "rewarded", "levelScene" or "menuScene"; an empty record otherwise.
  virtual nlohmann::json getConfigForAdType(const std::string& adType) = 0;
  virtual bool areAdsEnabled() = 0;
  // A network with an ad of the type ready ("interstitial", "rewardedVideo"), or none.
  virtual std::optional<std::string> getNetwork(const std::string& adType) = 0;
  // The network calls the function once when its ad closes (true: a rewarded video
  // closed before its reward).
  virtual void setCallback(const std::string& network, std::function<void(bool)> callback) = 0;
  virtual void show(const std::string& adType) = 0;
  // "current" (the menu's promo button) or "random" (an inline promo tile), with
  // the promo button's mode of the run (showMoreGamesScene true: the more-games
  // grid; false: the focus app first). A question only: it changes nothing.
  virtual PromoAnswer getPromoAppInfo(const std::string& which, bool showMoreGamesScene) = 0;
  virtual bool checkAppForPromotion(const nlohmann::json& app) = 0;

  // Finished puzzles since the last due interstitial request, plus one.
  int puzzleCount = 1;
};

// Answers that ads are off: nothing is ever ready, every record is empty.
class AdsOffManager : public AdManagerApi {
 public:
  void init(bool) override { puzzleCount = 1; }
  void showAd(const std::string&) override {}
  nlohmann::json getConfigForAdType(const std::string&) override { return nlohmann::json::object(); }
  bool areAdsEnabled() override { return false; }
  std::optional<std::string> getNetwork(const std::string&) override { return std::nullopt; }
  void setCallback(const std::string&, std::function<void(bool)>) override {}
  void show(const std::string&) override {}
  PromoAnswer getPromoAppInfo(const std::string&, bool) override { return {}; }
  bool checkAppForPromotion(const nlohmann::json&) override { return false; }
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
