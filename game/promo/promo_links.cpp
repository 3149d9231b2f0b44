/*
 * Turns an app record into a store target and a target into the store's page address, by the
 * market in the configuration. targetOf picks the field the market needs, and storeLink checks the
 * target again before building the address, since it takes any text as a target. openLink prefers
 * an override address and otherwise opens what storeLink returns. Prefixes and suffixes come from
 * the promo configuration when it holds them as text, else from the settings or a built-in
 * default.
 */
#include "game/promo/promo_links.hpp"

#include <algorithm>
#include <cctype>

#include "engine/util/json.hpp"
#include "game/promo/promo_env.hpp"
#include "game/promo/promo_info.hpp"

namespace game {

namespace {
const char* kTag = "Promo";

bool allDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The paths appended to a host begin with a slash, so a host ending in one would give "//app/id".
std::string withoutTrailingSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

std::string PromoLinks::configText(const char* path, const std::string& fallback) const {
  if (!info_) return fallback;
  // An empty text in the configuration still counts and replaces the fallback; an absent or
  // non-text value is passed over.
  const nlohmann::json v = info_->getValue(path);
  return v.is_string() ? v.get<std::string>() : fallback;
}

std::string PromoLinks::googlePrefix() const { return configText("moregames.googleprefix", kDefaultGooglePrefix); }

std::string PromoLinks::applePrefix() const {
  return configText("moregames.appleprefix", withoutTrailingSlash(settings_.appStoreHost) + "/app/id");
}

std::string PromoLinks::appleSuffix() const {
  return configText("moregames.applesuffix", "?mt=8&ct=xp&at=" + promo::encodeUriComponent(settings_.affiliateToken));
}

std::string PromoLinks::amazonPrefix() const {
  return configText("moregames.amazonprefix",
                    withoutTrailingSlash(settings_.amazonStoreHost) + "/gp/mas/dl/android?p=");
}

bool PromoLinks::isValidTarget(const std::string& target, const std::string& market) {
  if (market == "apple") {
    // An App Store id: decimal digits, above 0.
    return allDigits(target) && target.find_first_not_of('0') != std::string::npos;
  }
  // Every other market, an empty one included, names apps by package.
  return engine::NativeServices::isPackageId(target);
}

std::string PromoLinks::targetOf(const nlohmann::json& app, const std::string& market) {
  if (!app.is_object()) return "";
  if (market == "apple") {
    const nlohmann::json* id = engine::jsonFind(app, "appleid");
    std::string text;
    // A negative number becomes text with a minus sign, which the check below refuses.
    if (id && id->is_number_integer()) text = std::to_string(id->get<long long>());
    else if (id && id->is_number_float() &&
             id->get<double>() == static_cast<double>(static_cast<long long>(id->get<double>())))
      text = std::to_string(static_cast<long long>(id->get<double>()));
    else if (id && id->is_string()) text = id->get<std::string>();
    return isValidTarget(text, market) ? text : "";
  }
  const std::string package = engine::jsonGet(app, "package", "");
  return isValidTarget(package, market) ? package : "";
}

std::optional<std::string> PromoLinks::storeLink(const std::string& target, const std::string& sourceIn) const {
  const std::string& market = config_.Market;
  if (!isValidTarget(target, market)) return std::nullopt;
  const std::string source = sourceIn.empty() ? kUnspecifiedSource : sourceIn;
  const std::string encodedTarget = promo::encodeUriComponent(target);
  if (market == "google") {
    // The source is encoded here and the whole referrer again below, so its own & and = stay
    // inside the one parameter: "a b" becomes a%20b, then a%2520b.
    const std::string referrer = "utm_source=" + promo::encodeUriComponent(source) +
                                 "&utm_campaign=" + promo::encodeUriComponent(config_.packageName);
    return googlePrefix() + encodedTarget + "&referrer=" + promo::encodeUriComponent(referrer);
  }
  if (market == "apple") return applePrefix() + encodedTarget + appleSuffix();
  if (market == "amazon") return amazonPrefix() + encodedTarget;
  // An unrecognised market gets the Google address without a referrer.
  return googlePrefix() + encodedTarget;
}

void PromoLinks::openLink(const std::string& overrideUrl, const std::string& target, const std::string& sourceIn) {
  if (target.empty() && overrideUrl.empty()) return;
  if (!overrideUrl.empty()) {
    logger_.log(kTag, "Opening link using override: " + overrideUrl);
    if (!native_.openUrl(overrideUrl)) logger_.warning(kTag, "The override could not be opened: " + overrideUrl);
    // Whether or not the override opened, the target is not tried.
    return;
  }
  const std::string source = sourceIn.empty() ? kUnspecifiedSource : sourceIn;
  const std::string store = config_.Market.empty() ? "unknown" : config_.Market;
  logger_.log(kTag, "Opening link to " + store + ", target = " + target + ", source = " + source +
                        ", campaign = " + config_.packageName);
  // This is only logged; storeLink still has a link form for such a market.
  if (config_.Market != "google" && config_.Market != "apple" && config_.Market != "amazon")
    logger_.log(kTag, "Error: failed to identify market");
  const auto link = storeLink(target, source);
  if (!link) {
    logger_.warning(kTag, "Not a store target on " + store + ": " + target);
    return;
  }
  native_.openUrl(*link);
}

}  // namespace game
