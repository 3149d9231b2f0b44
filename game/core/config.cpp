/*
 * Fills the shared GlobalState with the game's settings and returns the values not kept there as
 * small records. A few values, such as the store host, the font and the ad ids, come from
 * Settings; the rest are constants here. loadEngineConfig has to follow loadCoreConfig, because it
 * overwrites some of its fields.
 */
#include "game/core/config.hpp"

namespace game {

CoreConfigRecord loadCoreConfig(GlobalState& g, const Settings& settings, std::mt19937& random,
                                long long wallSeconds) {
  g.MarketSet = MarketNames{};
  g.underageAudience = true;
  // Trailing slashes are dropped so that the path joined on below brings the only one: a host
  // ending in two slashes loses both. The empty test comes first because back() on an empty string
  // is undefined.
  std::string host = settings.amazonStoreHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  g.urlAppAmazon = host + "/gp/mas/dl/android?p=";
  g.iconImage = {162, 108};
  g.gameFont = settings.gameFont;
  g.bgImages.menu = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  g.bgImages.level = "Resource/Images/Backgrounds/floor_levelscene.jpg";
  g.bgImages.game = "Resource/Images/Backgrounds/floor.jpg";
  g.bgImages.settings = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  g.bgImages.overlay = "Resource/Images/Backgrounds/overlay.png";
  g.showSettingsButton = true;
  g.showCVISettingsButton = false;
  g.showDisableRewardsButton = false;
  g.timeToUnlockLevelScreen = 500;
  g.offlineMode = false;
  g.fonts = {"font_number", "font_letter"};
  // The cast keeps the low 32 bits. Two starts within the same second draw the same random
  // sequence.
  random.seed(static_cast<std::uint32_t>(wallSeconds));
  return CoreConfigRecord{settings.googleAnalyticsTestID};
}

// Each key is the product of the first two numbers: "56" is 8 times 7. Keys are text, so iterating
// the map gives "12" before "6".
std::map<std::string, PieceLayout> defaultPieceTable() {
  return {
      {"6", {3, 2, 0.5}},  {"9", {3, 3, 0.5}},  {"12", {4, 3, 0.5}}, {"16", {4, 4, 0.5}},
      {"30", {6, 5, 0.5}}, {"56", {8, 7, 0.6}}, {"72", {9, 8, 0.6}},
  };
}

SceneOptions loadEngineConfig(GlobalState& g) {
  g.colorImage = {"color.jpg", 384, 256};
  g.immersive = true;
  g.engine = "puzzle";
  g.bgImages.level = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  g.gameMode = 6;
  g.difficulty = 1;
  g.hintDelay = 5000;
  g.hintPiecesLeft = 3;
  g.showDisableRewardsButton = true;
  g.pieces = defaultPieceTable();
  return SceneOptions{};
}

std::vector<LevelEntry> randomLevelList(int count) {
  std::vector<LevelEntry> out;
  // A negative count would become a huge size and make reserve throw; with this test it gives an
  // empty list.
  out.reserve(count > 0 ? count : 0);
  for (int i = 1; i <= count; ++i) out.push_back(LevelEntry{i, "random", std::nullopt, std::nullopt});
  return out;
}

GameConfigRecord loadGameConfig(GlobalState& g, const Settings& settings, const std::string& platformName) {
  GameConfigRecord r;
  // Every platform other than "Android" gets the iOS ids, desktops included.
  const AdMobIds& ids = platformName == "Android" ? settings.admobAndroid : settings.admobIos;
  r.admobAppID = ids.appId;
  r.admobInsterstitialID = ids.interstitialId;
  r.admobRewardedVideoID = ids.rewardedVideoId;
  r.enableDLC = true;
  r.disableChildFeatures = false;
  r.adConfig = {
      {"enabled", true},
      {"dff", true},
      {"interstitial", {{"enabled", true}, {"network", nlohmann::json::array({"admob"})}}},
      {"rewarded", {{"enabled", false}, {"network", nlohmann::json::array({"admob"})}}},
      {"menuScene", {{"enabled", true}, {"appId", 9}}},
      {"levelScene", {{"enabled", true}}},
  };
  r.levels = randomLevelList(30);
  r.gameMode = 6;
  r.googleAnalyticsID = settings.googleAnalyticsID;

  g.gameSceneBgColor = Rgb{1, 0.6, 0.6};
  g.packagenameFree = "se.velmora.puzzle.glintwood.free";
  g.appleID = settings.appleId;
  g.packageName = g.packagenameFree;
  return r;
}

}  // namespace game
