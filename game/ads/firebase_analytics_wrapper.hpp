#pragma once
// The app-analytics wrapper: the calls the app would make on the platform's
// app-analytics plug-in. No such plug-in is loaded on any platform this program
// runs on, so each call only logs what it would have sent, under "Analytics".
//
//   FirebaseAnalyticsWrapper appAnalytics(logger);
//   appAnalytics.init();                       // "Firebase init"
//   appAnalytics.logEvent("level_start", {{"level", 3}});
//
// Start-up makes one in every build that is not offline and calls only init().
// Event thread only; holds the logger by reference (it must outlive the wrapper).

#include <string>

#include <nlohmann/json.hpp>

#include "game/ads/ad_manager_api.hpp"

namespace game {

class Logger;

class FirebaseAnalyticsWrapper : public AppAnalyticsApi {
 public:
  static constexpr const char* kTag = "Analytics";

  explicit FirebaseAnalyticsWrapper(Logger& logger) : logger_(logger) {}

  void init() override;
  void logEvent(const std::string& eventId, const nlohmann::json& params = nlohmann::json::object());
  void setUserProperties(const std::string& name, const std::string& property);
  void setUserId(const std::string& id);
  void setCurrentScreen(const std::string& screenName, const std::string& screenClass);

 private:
  Logger& logger_;
};

}  // namespace game
