#pragma once
// Store links: opens the page of one of the maker's apps in the store this build
// is made for, or a web address the promo configuration sets instead.
//
//   PromoLinks links(g, logger, &info, native, settings);
//   links.openLink("", "se.velmora.critterly", "Velmora");
//   // google: market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmora%26utm_campaign%3D<own id>
//
// Forms per store (prefixes and the App Store suffix come from the configuration's
// "moregames" section, else from the settings' store hosts and affiliate token):
//   google             googleprefix + target + "&referrer=" + referrer
//   apple              appleprefix + target + applesuffix
//   amazon             amazonprefix + target
//   any other store    googleprefix + target
// The referrer is "utm_source=<source>&utm_campaign=<own package id>", encoded as
// one query value. Every value put into a query is URL-encoded. A link is built
// only from a valid package id, or, on apple, an App Store id above 0; a non-empty
// override is opened as it stands (the platform opens only web and store links).
// Runs on the event thread; keeps no state of its own.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/device/native_services.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"

namespace game {

class PromoInfo;

class PromoLinks {
 public:
  static constexpr const char* kDefaultGooglePrefix = "market://details?id=";
  static constexpr const char* kUnspecifiedSource = "unspecified";

  // `info` may be null (no configuration: the defaults are used).
  PromoLinks(const AppConfig& config, Logger& logger, PromoInfo* info, engine::NativeServices& native,
             const Settings& settings)
      : config_(config), logger_(logger), info_(info), native_(native), settings_(settings) {}

  // Opens the override, else the store link of the target; nothing when neither
  // is usable.
  void openLink(const std::string& overrideUrl, const std::string& targetPackageName, const std::string& source);

  // The link openLink would open for a target on the current store, or none when
  // the target is not usable there.
  std::optional<std::string> storeLink(const std::string& targetPackageName, const std::string& source) const;

  // The target of an app record on a store: its App Store id (decimal, above 0) on
  // "apple", its package id (when valid) elsewhere; "" when it has none.
  static std::string targetOf(const nlohmann::json& app, const std::string& market);
  // Whether a target can make a link on the store.
  static bool isValidTarget(const std::string& target, const std::string& market);

  std::string googlePrefix() const;
  std::string applePrefix() const;
  std::string appleSuffix() const;
  std::string amazonPrefix() const;

 private:
  std::string configText(const char* path, const std::string& fallback) const;

  const AppConfig& config_;
  Logger& logger_;
  PromoInfo* info_;
  engine::NativeServices& native_;
  const Settings& settings_;
};

}  // namespace game
