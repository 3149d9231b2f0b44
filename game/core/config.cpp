#include "game/core/config.hpp"

namespace game {

CoreConfigRecord loadCoreConfig(AppConfig& c, const Settings& settings, std::mt19937& random, long long wallSeconds) {
  c.MarketSet = MarketNames{};
  c.underageAudience = true;
  std::string host = settings.amazonStoreHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  c.urlAppAmazon = host + "/gp/mas/dl/android?p=";
  c.iconImage = {162, 108};
  c.gameFont = settings.gameFont;
  c.bgImages.menu = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  c.bgImages.level = "Resource/Images/Backgrounds/floor_levelscene.jpg";
  c.bgImages.game = "Resource/Images/Backgrounds/floor.jpg";
  c.bgImages.settings = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  c.bgImages.overlay = "Resource/Images/Backgrounds/overlay.png";
  c.showSettingsButton = true;
  c.showCVISettingsButton = false;
  c.showDisableRewardsButton = false;
  c.timeToUnlockLevelScreen = 500;
  c.offlineMode = false;
  c.fonts = {"font_number", "font_letter"};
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

SceneOptions loadEngineConfig(AppConfig& c) {
  c.colorImage = {"color.jpg", 384, 256};
  c.immersive = true;
  c.engine = "puzzle";
  c.bgImages.level = "Resource/Images/Backgrounds/floor_menuscene.jpg";
  c.hintDelay = 5000;
  c.hintPiecesLeft = 3;
  c.showDisableRewardsButton = true;
  c.pieces = defaultPieceTable();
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

GameConfigRecord loadGameConfig(AppConfig& c, const Settings& settings, const std::string& platformName) {
  GameConfigRecord r;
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

  c.gameSceneBgColor = Rgb{1, 0.6, 0.6};
  c.packagenameFree = "se.velmora.puzzle.glintwood.free";
  c.appleID = settings.appleId;
  c.packageName = c.packagenameFree;
  return r;
}

}  // namespace game
