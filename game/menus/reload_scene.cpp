/*
 * On the did phase of show, passes the optional image name to the handler first and requests the
 * level scene after it; without ReloadParams the name stays empty.
 */
#include "game/menus/reload_scene.hpp"

#include <memory>

#include "game/core/scene_args.hpp"
#include "game/menus/own_photo_handler.hpp"

namespace game {

void ReloadScene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  std::optional<std::string> image;
  if (const auto* args = event.argsAs<ReloadParams>()) image = args->imageToRemove;
  handler_.reloaded(image);
  scenes_.gotoScene(
      kLevelSceneName,
      {.effect = "none", .time = 0, .args = LevelSceneArgs{.appID = std::string(kUserPuzzles), .isBundled = true}});
}

}  // namespace game
