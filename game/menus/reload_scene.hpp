#pragma once
// The scene the own photos pass through after every change of their list: it
// lets the old level scene go, removes the photo file that no record names any
// more, and opens the level scene of the own photos afresh (which loads the list
// again), at once and without an effect.
//
//   scenes.registerScene(kReloadSceneName, [&] { return std::make_unique<ReloadScene>(photos, scenes); });
//   scenes.gotoScene(kReloadSceneName, {.time = 0, .args = ReloadParams{.imageToRemove = file}});
//
// Contract: event thread; the handler and the scene manager outlive the scene.

#include <optional>
#include <string>

#include "engine/scene/scene_manager.hpp"

namespace game {

class UserPuzzleHandler;

inline constexpr const char* kReloadSceneName = "ReloadScene";

struct ReloadParams {
  std::optional<std::string> imageToRemove;
};

class ReloadScene : public engine::Scene {
 public:
  ReloadScene(UserPuzzleHandler& handler, engine::SceneManager& scenes) : handler_(handler), scenes_(scenes) {}
  void show(engine::SceneEvent& event) override;

 private:
  UserPuzzleHandler& handler_;
  engine::SceneManager& scenes_;
};

}  // namespace game
