#pragma once
// One source of ads behind the interface the ad manager walks its waterfalls with.
// Starting a network is network-specific and not part of it.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class AdService {
 public:
  // (network name, ad type, success), called once for the load that was asked for.
  using LoadListener = std::function<void(const std::string& network, const std::string& adType, bool success)>;
  // Called once when the ad of the show that took it has gone; true only for a
  // rewarded video closed before its reward.
  using CloseCallback = std::function<void(bool skippedReward)>;

  virtual ~AdService() = default;
  virtual bool isLoaded(const std::string& adType) = 0;
  virtual void load(const std::string& adType, const nlohmann::json& options, LoadListener listener) = 0;
  virtual void show(const std::string& adType) = 0;
  virtual void hide(const std::string& adType) = 0;
  // Kept for the next show only.
  virtual void setCallback(CloseCallback callback) = 0;
};

}  // namespace game
