/*
 * Writes one log line for each analytics call, made from the call's own arguments.
 */
#include "game/ads/firebase_analytics_wrapper.hpp"

#include "game/core/logger.hpp"

namespace game {

void FirebaseAnalyticsWrapper::init() { logger_.log(kTag, "Firebase init"); }

// The parameters are not part of the line: an event "level_start" with level 3 logs only the id
// "level_start".
void FirebaseAnalyticsWrapper::logEvent(const std::string& eventId, const nlohmann::json&) {
  logger_.log(kTag, "Firebase log eventId: " + eventId);
}

void FirebaseAnalyticsWrapper::setUserProperties(const std::string& name, const std::string& property) {
  logger_.log(kTag, "Firebase set user property: " + name + " = " + property);
}

void FirebaseAnalyticsWrapper::setUserId(const std::string& id) { logger_.log(kTag, "Firebase set user id = " + id); }

void FirebaseAnalyticsWrapper::setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
  logger_.log(kTag, "Firebase set current screen: " + screenName + ", " + screenClass);
}

}  // namespace game
