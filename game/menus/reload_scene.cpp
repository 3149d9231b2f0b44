/*
 * Once fully on display, reports the reload to the handler and then, in the same call, moves on to
 * the level scene.
 */
#include "game/menus/reload_scene.hpp"

#include <memory>

#include "game/menus/own_photo_handler.hpp"
#include "game/core/scene_params.hpp"

namespace game {

void ReloadScene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  std::optional<std::string> image;
  // Without params the handler is still told, with an empty image.
  if (auto p = event.paramsAs<ReloadParams>()) image = p->imageToRemove;
  handler_.reloaded(image);
  auto params = std::make_shared<SceneParams>();
  params->appID = std::string(kUserPuzzles);
  params->isBundled = true;
  scenes_.gotoScene(kLevelSceneName, {.effect = "none", .time = 0, .params = params});
}

}  // namespace game
