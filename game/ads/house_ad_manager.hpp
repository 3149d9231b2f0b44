#pragma once
// The "house" network: the maker's own promotion as an interstitial. Always ready
// for interstitials, never for rewarded video. A show slides a full-screen house
// overlay up over 500 ms; its close button removes it and calls the close
// callback of that show exactly once (without a reward to skip: false); the back
// key closes the newest overlay the same way. A callback
// set for one show is not handed to the next one; overlays stack.

#include <filesystem>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/tweens/tweens.hpp"
#include "engine/widgets/widget_env.hpp"
#include "game/ads/ad_service.hpp"

namespace engine {
class Stage;
}

namespace game {

// One of the maker's apps on the house overlay: its name and the icon file to draw.
struct HouseAdApp {
  std::string name;
  std::filesystem::path icon;
};

class HouseAdManager : public AdService {
 public:
  static constexpr const char* kNetwork = "house";
  static constexpr double kSlideMs = 500;

  // `heading` is the overlay's title; `font` the game font's file; `apps` (may be
  // empty) the apps shown in a row under the title, asked at each show.
  HouseAdManager(engine::Stage& stage, engine::Tweens& tweens, engine::WidgetEnv widgets, std::string font,
                 std::function<std::string()> heading, std::function<std::vector<HouseAdApp>()> apps = {});
  ~HouseAdManager() override;

  void init(const std::string& key, const std::function<void(bool)>& initCallback) { if (initCallback) initCallback(true); }
  bool isLoaded(const std::string& adType) override { return adType == "interstitial"; }
  void load(const std::string& adType, const nlohmann::json& options, LoadListener listener) override;
  void show(const std::string& adType) override;
  void hide(const std::string&) override {}
  void setCallback(CloseCallback callback) override { callback_ = std::move(callback); }

  // The overlays on screen, oldest first.
  std::vector<std::shared_ptr<engine::Group>> overlays() const;
  // Closes the newest overlay as its close button does; false when none is shown.
  bool closeTop();

 private:
  struct Shown {
    std::weak_ptr<engine::Group> group;
    CloseCallback callback;
  };
  void close(const std::shared_ptr<engine::Group>& group);
  void listenForBack(bool on);

  engine::Stage& stage_;
  engine::Tweens& tweens_;
  engine::WidgetEnv widgets_;
  std::string font_;
  std::function<std::string()> heading_;
  std::function<std::vector<HouseAdApp>()> apps_;
  CloseCallback callback_;
  std::vector<Shown> shown_;
  engine::Handle keyListener_;
  engine::Lifetime lifetime_;  // last: the close buttons stop calling in first
};

}  // namespace game
