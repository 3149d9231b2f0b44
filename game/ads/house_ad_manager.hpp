#pragma once
// The "house" network: the maker's own promotion as an interstitial. Always ready
// for interstitials, never for rewarded video; a load succeeds at once. A show
// puts the more-games grid up as an overlay that slides up over 500 ms, in its
// house-interstitial mode, with the close callback of that show: the grid calls it
// exactly once (without a reward to skip: false) when it has gone, whichever way.
// A callback set for one show is not handed to the next one. Overlays stack: a
// show while a grid is up puts another grid above it (under a numbered scene
// name); when no grid can be shown the callback runs at once, so nobody waits on
// an ad that never came.
//
//   HouseAdManager house(scenes, [&] { return std::make_unique<MoreGamesScene>(services); });
//   house.setCallback([](bool) { startDownload(); });
//   house.show(AdType::interstitial);

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "game/ads/ad_service.hpp"

namespace game {

class MoreGamesScene;

class HouseAdManager : public AdService {
 public:
  static constexpr const char* kNetwork = "house";
  static constexpr double kSlideMs = 500;
  static constexpr int kMaxStacked = 8;

  // `makeGrid` makes a grid scene for the numbered names of stacked showings (and
  // for the first name when nothing has registered it).
  explicit HouseAdManager(engine::SceneManager& scenes, engine::SceneManager::Factory makeGrid = {});
  // Takes down the grids it registered under numbered names; each one still on
  // screen runs its callback once as it goes, like any other way of going.
  ~HouseAdManager() override;

  // Needs no start: succeeds at once (so the handle holds nothing).
  engine::Handle init(const Ids&, InitCallback initCallback, bool) override {
    if (initCallback) initCallback(true);
    return {};
  }
  bool isLoaded(AdType adType) override { return adType == AdType::interstitial; }
  // Answers success for an interstitial at once, whatever type was asked for.
  engine::Handle load(AdType adType, const nlohmann::json& options, LoadListener listener) override;
  void show(AdType adType) override;
  void hide(AdType) override {}
  void setCallback(CloseCallback callback) override { callback_ = std::move(callback); }

  // The grids on screen as house interstitials, oldest first.
  std::vector<MoreGamesScene*> overlays() const;
  // Closes the newest grid as its close button does; false when none is shown.
  bool closeTop();

 private:
  engine::SceneManager& scenes_;
  engine::SceneManager::Factory makeGrid_;
  CloseCallback callback_;
  std::vector<std::string> registered_;
};

}  // namespace game
