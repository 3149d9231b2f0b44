/*
 * Layers JSON settings over the values a Settings object already holds and renders them back as
 * JSON with the secrets masked. overlayFile reads and parses a file, then hands the object to
 * overlay, which copies each recognised key through the take helpers. Layers apply in call order,
 * so a later file wins key by key and keys it leaves out keep their earlier values.
 */
#include "game/core/settings.hpp"

#include <fstream>
#include <sstream>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"

namespace game {
namespace {

// An absent key or a value of another type leaves out as it was; an empty string does count and
// overwrites it.
void take(const nlohmann::json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

void take(const nlohmann::json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

// Ids merge one by one: a section holding only "appId" keeps the other two from earlier layers.
void takeIds(const nlohmann::json& j, const char* key, AdMobIds& ids) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  take(*it, "appId", ids.appId);
  take(*it, "interstitialId", ids.interstitialId);
  take(*it, "rewardedVideoId", ids.rewardedVideoId);
}

}  // namespace

void Settings::overlay(const nlohmann::json& j) {
  if (!j.is_object()) return;
  take(j, "errorReportHost", errorReportHost);
  take(j, "logHost", logHost);
  take(j, "promoUrlBase", promoUrlBase);
  take(j, "dlcUrlBase", dlcUrlBase);
  take(j, "analyticsHost", analyticsHost);
  take(j, "connectivityProbeUrl", connectivityProbeUrl);
  take(j, "amazonStoreHost", amazonStoreHost);
  take(j, "appStoreHost", appStoreHost);
  take(j, "appleId", appleId);
  // The id may also be written as a bare integer, which take skips: 1000000331 becomes
  // "1000000331".
  if (auto it = j.find("appleId"); it != j.end() && it->is_number_integer())
    appleId = std::to_string(it->get<long long>());
  take(j, "companionPackageId", companionPackageId);
  take(j, "affiliateToken", affiliateToken);
  take(j, "gameFont", gameFont);
  take(j, "desktopUrlOpener", desktopUrlOpener);
  if (auto it = j.find("admob"); it != j.end() && it->is_object()) {
    takeIds(*it, "ios", admobIos);
    takeIds(*it, "android", admobAndroid);
  }
  take(j, "googleAnalyticsTestID", googleAnalyticsTestID);
  // Two objects combine as a JSON merge patch: {"a":1,"b":2} overlaid with {"b":null,"c":3} gives
  // {"a":1,"c":3}. Otherwise, as with the first section read, the new value replaces the old
  // whole.
  if (auto it = j.find("device"); it != j.end()) {
    // Kept whatever its type: the reader of the section says what is wrong with it.
    if (device.is_object() && it->is_object()) device.merge_patch(*it);
    else device = *it;
  }
  // Null clears an id set by an earlier layer, while an empty string or another type leaves it
  // alone.
  if (auto it = j.find("googleAnalyticsID"); it != j.end()) {
    if (it->is_string() && !it->get<std::string>().empty()) googleAnalyticsID = it->get<std::string>();
    else if (it->is_null()) googleAnalyticsID.reset();
  }
}

// Overlaying starts only after the whole text has parsed, so a failed call changes no setting.
bool Settings::overlayFile(const std::filesystem::path& file, std::string* error) {
  std::string why;
  auto text = engine::files::readFile(file, kMaxFileBytes, &why);
  if (!text) {
    if (error) *error = "cannot read settings file " + file.string() + ": " + why;
    return false;
  }
  auto j = engine::parseJsonObject(*text);
  if (!j) {
    if (error) *error = "settings file " + file.string() + " is not a JSON object";
    return false;
  }
  overlay(*j);
  return true;
}

// An empty secret stays "", so a log still shows whether one was set.
nlohmann::json Settings::redacted() const {
  const std::string hidden = "***";
  auto ids = [&](const AdMobIds& i) {
    return nlohmann::json{{"appId", i.appId.empty() ? "" : hidden},
                          {"interstitialId", i.interstitialId.empty() ? "" : hidden},
                          {"rewardedVideoId", i.rewardedVideoId.empty() ? "" : hidden}};
  };
  return nlohmann::json{
      {"errorReportHost", errorReportHost},
      {"logHost", logHost},
      {"promoUrlBase", promoUrlBase},
      {"dlcUrlBase", dlcUrlBase},
      {"analyticsHost", analyticsHost},
      {"connectivityProbeUrl", connectivityProbeUrl},
      {"amazonStoreHost", amazonStoreHost},
      {"appStoreHost", appStoreHost},
      {"appleId", appleId},
      {"companionPackageId", companionPackageId},
      {"affiliateToken", affiliateToken.empty() ? "" : hidden},
      {"gameFont", gameFont},
      {"desktopUrlOpener", desktopUrlOpener},
      {"admob", {{"ios", ids(admobIos)}, {"android", ids(admobAndroid)}}},
      {"googleAnalyticsTestID", googleAnalyticsTestID.empty() ? "" : hidden},
      {"googleAnalyticsID", googleAnalyticsID ? hidden : ""},
      {"device", device},
  };
}

}  // namespace game
