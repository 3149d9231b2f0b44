#pragma once
// Defaults of the promo screens and of the promo server's layout, set into the
// configuration once per run, at the start (before the promo configuration
// replaces some of them).

#include <cstddef>
#include <string>

#include "game/core/app_config.hpp"
#include "game/core/settings.hpp"

namespace game {

struct PromoConfig {
  static constexpr const char* kImageDir = "Promo/Bundle/Images/";
  static constexpr const char* kBundledConfig = "Promo/Bundle/promoConfig.json";
  static constexpr const char* kConfigFile = "promoConfig.json";
  // The largest configuration taken, from the server or the cache; the shipped
  // one is a few KiB and one listing hundreds of apps some tens. A download is
  // stopped past it, and a larger text is refused before it is parsed, so that
  // none holds the event thread for long.
  static constexpr std::size_t kMaxConfigBytes = 128 * 1024;
  // The most icon files one prefetch looks up (icons, wide pictures and icon
  // variants together, in the order "moregames.apps" names them): as many as the
  // configuration's lists keep entries. Backgrounds come on top.
  static constexpr std::size_t kMaxPrefetchIcons = 500;
  static constexpr const char* kDefaultIcon = "defaulticon.png";
  static constexpr const char* kDefaultPromoIcon = "defaultpromoicon.jpg";
  static constexpr const char* kDefaultConfigName = "promoConfig_glintwood.json";
  static constexpr const char* kExperimentIconsFolder = "images/1/icons/experiments";

  // Sets urlBase, configName, iconsFolder, backgroundsFolder, showThankYouScene and
  // the screen defaults in promoDefaults (fadeTime, promoSize, iconSize,
  // iconsPerRow, iconFontSize, titleFontSize, promoFont, imageDir,
  // experimentIconsFolder, livePromoConfig).
  static void apply(AppConfig& config, const Settings& settings);
};

}  // namespace game
