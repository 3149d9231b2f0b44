#include "game/ads/house_ad_manager.hpp"

#include <algorithm>

#include "game/promo/more_games_scene.hpp"

namespace game {

namespace {
std::string stackedName(int k) {
  return k == 1 ? std::string(MoreGamesScene::kSceneName)
                : std::string(MoreGamesScene::kSceneName) + "#" + std::to_string(k);
}
}  // namespace

HouseAdManager::HouseAdManager(engine::SceneManager& scenes, engine::SceneManager::Factory makeGrid)
    : scenes_(scenes), makeGrid_(std::move(makeGrid)) {}

HouseAdManager::~HouseAdManager() {
  // Taking its grids down is one more way for them to go: each one's callback
  // runs once, as the screen that asked for the ad waits on it (a callback whose
  // owner has gone is guarded by that owner and does nothing).
  for (const auto& name : registered_) {
    scenes_.removeScene(name);
    scenes_.unregisterScene(name);
  }
}

engine::Handle HouseAdManager::load(AdType, const nlohmann::json&, LoadListener listener) {
  if (listener) listener(kNetwork, AdType::interstitial, true);
  return {};
}

void HouseAdManager::show(AdType) {
  CloseCallback callback = std::exchange(callback_, nullptr);
  const auto onScreen = scenes_.overlayNames();
  std::string name;
  for (int k = 1; k <= kMaxStacked; ++k) {
    const std::string candidate = stackedName(k);
    if (candidate == scenes_.currentSceneName()) continue;
    if (std::find(onScreen.begin(), onScreen.end(), candidate) != onScreen.end()) continue;
    if (!scenes_.hasScene(candidate)) {
      if (!makeGrid_) continue;
      scenes_.registerScene(candidate, makeGrid_);
      registered_.push_back(candidate);
    }
    name = candidate;
    break;
  }
  MoreGamesParams args;
  args.actAsInterstitial = true;
  if (callback) args.callback = [callback] { callback(false); };
  const bool shown =
      !name.empty() && scenes_.showOverlay(name, {.effect = "fromBottom", .time = kSlideMs, .args = args});
  if (!shown && args.callback) args.callback();
}

std::vector<MoreGamesScene*> HouseAdManager::overlays() const {
  std::vector<MoreGamesScene*> out;
  for (const auto& name : scenes_.overlayNames()) {
    auto* grid = scenes_.getSceneAs<MoreGamesScene>(name);
    if (grid && grid->actAsInterstitial()) out.push_back(grid);
  }
  return out;
}

bool HouseAdManager::closeTop() {
  const auto shown = overlays();
  if (shown.empty()) return false;
  shown.back()->close(false);
  return true;
}

}  // namespace game
