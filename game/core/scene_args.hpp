#pragma once
// What the screens hand each other when one opens the next: one value per scene,
// put in SceneOptions::args and read in the receiving scene's create with
// event.argsAs<T>(). The receiving scene keeps its own copy for the visit and
// hands its successor a new value; nothing it changes reaches the scene that sent
// it, and no screen passes a value on through a shared field.
//
//   scenes.gotoScene(kLevelSceneName, {.effect = "fade", .time = 100,
//                                      .args = LevelSceneArgs{.appID = pack, .isBundled = true, .fromMenu = true}});
//
// The pack part (appID, isBundled, levels) travels from the pack grid to the level
// scene, on to the game and the settings window, and back with them.

#include <optional>
#include <string>
#include <vector>

#include "game/core/app_config.hpp"
#include "game/core/persisted_data.hpp"

namespace game {

// The pseudo pack id of the player's own photo puzzles.
inline constexpr const char* kUserPuzzles = "userPuzzles";

// Scene names.
inline constexpr const char* kMenuSceneName = "MenuScene";
inline constexpr const char* kLevelSceneName = "LevelScene";
inline constexpr const char* kGameSceneName = "GameScene";
inline constexpr const char* kSettingsSceneName = "SettingsScene";
inline constexpr const char* kMoreGamesSceneName = "MoreGamesScene";

// The level scene: the pictures of one pack as the level strip.
struct LevelSceneArgs {
  // The pack id (a shipped or installed pack) or kUserPuzzles; absent: the app's
  // own pictures (the saved level list), with no music.
  std::optional<std::string> appID;
  // True: the pack's files lie among the resources under "Resource/<appID>/";
  // false or absent: in the documents directory (an installed pack).
  std::optional<bool> isBundled;
  // The pack's pictures; absent for the own photos (their list is loaded) and for
  // the app's own pictures (the saved level list).
  std::optional<std::vector<LevelEntry>> levels;
  // The pack grid opened the scene: the strip runs its scroll preview.
  bool fromMenu = false;

  // Coming back from the game:
  // the home button was used: tile taps wait timeToUnlockLevelScreen ms;
  bool userInteraction = false;
  // previous or next changed the picture: the strip scrolls to levelId;
  bool navigationChangedPuzzle = false;
  // the picture the player was on.
  std::optional<int> levelId;

  bool isUserPuzzles() const { return appID && *appID == kUserPuzzles; }
};

// The game scene: one picture of a pack.
struct GameSceneArgs {
  std::optional<std::string> appID;  // as LevelSceneArgs
  std::optional<bool> isBundled;     // as LevelSceneArgs
  // The pictures of the strip the player came from (the own photos' list is
  // loaded afresh); absent: the saved level list.
  std::optional<std::vector<LevelEntry>> levels;
  // The picture: its id in the level list.
  int levelId = 1;
  // The pack's settings in force (see DlcConfig): the colour of the board's
  // backing square and the win effect of each picture; absent: the game
  // configuration's colour and a random effect.
  std::optional<Rgb> gameSceneBgColor;
  std::optional<std::vector<LevelEntry>> winParticles;

  bool isUserPuzzles() const { return appID && *appID == kUserPuzzles; }
};

// Whether a pack's files lie with the program (a shipped pack, the own photos, no
// pack at all) rather than in the documents (an installed pack).
inline bool packShipsWithTheProgram(const std::optional<std::string>& appID, std::optional<bool> isBundled) {
  return !appID || *appID == kUserPuzzles || isBundled.value_or(false);
}

// The settings window.
struct SettingsSceneArgs {
  // The level scene to return to, when the window was opened from one (the pack
  // part only: the window's close comes back as neither menu nor game).
  std::optional<LevelSceneArgs> levelScene;
};

}  // namespace game
