#pragma once
// The record that travels with the player between the pack grid, the level scene,
// the game scene and the settings window. Scenes pass one shared instance on in
// SceneOptions::params (as a SceneParamsPtr); a receiving scene may change it and
// the change is seen by the next.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/global_state.hpp"

namespace game {

// The pseudo pack id of the player's own photo puzzles.
inline constexpr const char* kUserPuzzles = "userPuzzles";

// Scene names.
inline constexpr const char* kMenuSceneName = "MenuScene";
inline constexpr const char* kLevelSceneName = "LevelScene";
inline constexpr const char* kGameSceneName = "GameScene";
inline constexpr const char* kSettingsSceneName = "SettingsScene";
inline constexpr const char* kMoreGamesSceneName = "MoreGamesScene";

struct SceneParams {
  // The pack id (a shipped or installed pack) or kUserPuzzles; absent: the app's
  // own pictures (GlobalState levels), with no music.
  std::optional<std::string> appID;
  // True: the pack's files lie among the resources under "Resource/<appID>/";
  // false or absent: in the documents directory (an installed pack).
  std::optional<bool> isBundled;
  // The level list of an installed pack; absent for shipped packs and own photos.
  std::optional<std::vector<LevelEntry>> levels;
  // True when the menu opened the level scene: the strip runs its scroll preview.
  std::optional<bool> fromMenu;

  bool isUserPuzzles() const { return appID && *appID == kUserPuzzles; }
};

using SceneParamsPtr = std::shared_ptr<SceneParams>;

}  // namespace game
