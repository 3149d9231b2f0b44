#pragma once
// One source of ads behind the interface the ad manager walks its waterfalls with.
// The manager starts a network once with init and then, per ad type, asks whether
// an ad is ready, loads one, shows it and hands over the close callback of the
// next show. A network serves the types it can: the others are never loaded.
//
// Contract: event thread; every answer comes later as a listener call on it. The
// start's callback and a load's listener are held by the handle init and load
// answer: dropped, the work goes on and its answer reaches no one, so a callback
// capturing its owner is safe when the handle ends with that owner.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/handle.hpp"
#include "game/ads/ad_type.hpp"

namespace game {

class AdService {
 public:
  // What a network is started with: the app id and one ad unit per type (the
  // AdMob form). A network that needs none of it ignores it.
  struct Ids {
    std::string app;
    std::string interstitial;
    std::string rewardedVideo;
    const std::string& unitFor(AdType type) const {
      return type == AdType::interstitial ? interstitial : rewardedVideo;
    }
  };
  // The start's result, called at most once.
  using InitCallback = std::function<void(bool success)>;
  // (network name, ad type, success), called once for the load that was asked for.
  using LoadListener = std::function<void(const std::string& network, AdType adType, bool success)>;
  // Called once when the ad of the show that took it has gone; true only for a
  // rewarded video closed before its reward.
  using CloseCallback = std::function<void(bool skippedReward)>;

  virtual ~AdService() = default;
  // Starts the network; designedForFamilies asks for child-directed ads.
  virtual engine::Handle init(const Ids& ids, InitCallback initCallback, bool designedForFamilies) = 0;
  virtual bool isLoaded(AdType adType) = 0;
  // A load refused (not started, no unit, one already running) keeps nothing: its
  // handle is empty and its listener never runs.
  virtual engine::Handle load(AdType adType, const nlohmann::json& options, LoadListener listener) = 0;
  virtual void show(AdType adType) = 0;
  virtual void hide(AdType adType) = 0;
  // Kept for the next show only.
  virtual void setCallback(CloseCallback callback) = 0;
};

}  // namespace game
