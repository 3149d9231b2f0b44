#pragma once
// The kinds of ad a network shows, and the places of the inline promo tiles that
// the ad settings switch on. Inside the program they are these enums; the names
// below are how the ad settings file, the ad SDK, the analytics server and the log
// lines spell them, and are used at those edges only.
//
//   manager.getNetwork(AdType::rewardedVideo);
//   manager.getConfigForAdType(PromoTilePlace::menuScene);
//   sdk.load(adTypeName(type), request);  // "interstitial", "rewardedVideo"

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class AdType { interstitial, rewardedVideo };
inline constexpr std::array<AdType, 2> kAdTypes = {AdType::interstitial, AdType::rewardedVideo};

// "interstitial" or "rewardedVideo": the ad SDK's name, and the log lines'.
constexpr std::string_view adTypeName(AdType type) {
  return type == AdType::interstitial ? "interstitial" : "rewardedVideo";
}
// The type the SDK names ("ump", the consent form, is none).
constexpr std::optional<AdType> adTypeNamed(std::string_view name) {
  if (name == "interstitial") return AdType::interstitial;
  if (name == "rewardedVideo") return AdType::rewardedVideo;
  return std::nullopt;
}
// The member of the ad settings that configures the type: "interstitial" or "rewarded".
constexpr std::string_view adSettingsKey(AdType type) {
  return type == AdType::interstitial ? "interstitial" : "rewarded";
}

// Where an inline promo tile stands: the level strip, or the pack grid of the main menu.
enum class PromoTilePlace { levelScene, menuScene };

// The member of the ad settings that configures the tile: "levelScene" or "menuScene".
constexpr std::string_view promoTileKey(PromoTilePlace place) {
  return place == PromoTilePlace::levelScene ? "levelScene" : "menuScene";
}

}  // namespace game
