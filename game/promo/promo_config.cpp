/*
 * Fills the configuration's promo fields: the server base and the font come from the settings, the
 * rest are constants. promoDefaults is assigned whole, so keys put there before the call are lost.
 */
#include "game/promo/promo_config.hpp"

namespace game {

void PromoConfig::apply(AppConfig& g, const Settings& settings) {
  g.urlBase = settings.promoUrlBase;
  g.configName = kDefaultConfigName;
  g.iconsFolder = "images/1/icons/";
  g.backgroundsFolder = "images/1/backgrounds/";
  g.showThankYouScene = false;
  g.promoDefaults = {
      {"fadeTime", 300},
      {"promoSize", 90},
      {"iconSize", 80},
      {"iconsPerRow", 4},
      {"iconFontSize", 12},
      {"titleFontSize", 22},
      {"promoFont", settings.gameFont},
      {"imageDir", kImageDir},
      {"experimentIconsFolder", kExperimentIconsFolder},
      {"livePromoConfig", false},
  };
}

}  // namespace game
