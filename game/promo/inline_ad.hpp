#pragma once
// The inline promo tile: one of the maker's other apps as a tile among the tiles
// of another screen's scrolling list (the level strip, the pack grid): its
// picture, its name as a heading and the current store's badge. A tap opens the
// app's store page (behind the parental gate when the promo configuration asks
// for it); a drag of more than 10 units is handed to the caller's scroll view.
//
//   InlineAd inlineAd(services);
//   // level strip: the app's square icon in a 180 by 225 panel
//   if (auto tile = inlineAd.make(adManager.getConfigForAdType(PromoTilePlace::levelScene), &scrollView))
//     scrollView.insert(tile);
//   // pack grid: the app's wide picture under a heading bar
//   auto tile = inlineAd.make(menuSceneConfig, &scrollView, InlineAdUi{110, 24, {0.2, 0.4, 0.8, 1}});
//
// make answers nothing when no app can be promoted or no picture can be shown; the
// caller then leaves the slot empty. The group centres its children on its own
// position; the caller places it. A tile keeps no state but its display objects and
// may outlive the InlineAd that made it (its services must outlive the tile).

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_events.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "engine/widgets/widget_env.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"

namespace engine {
class ScrollView;
}

namespace game {

class PromoInfo;
class ImageCache;
class PromoLinks;

// The pack-grid variant's look: tile width, heading bar height and colour.
struct InlineAdUi {
  double width = 110;
  double headingHeight = 24;
  engine::Color headingFill{0.2f, 0.4f, 0.8f, 1};
};

struct InlineAdServices {
  GlobalState& g;
  const AppConfig& config;
  Logger& logger;
  PromoInfo& info;
  ImageCache& images;
  PromoLinks& links;
  const engine::BaseDirs& dirs;
  engine::WidgetEnv widgets;
  engine::Audio& audio;
  // The promo choice: an app record for ("random", scene name, key), or none.
  std::function<std::optional<nlohmann::json>(const std::string& target, const std::string& sceneName,
                                              const std::string& promoKey)>
      getPromoAppInfo;
  // Whether an app record may be promoted here (not this app, offered, not installed).
  std::function<bool(const nlohmann::json& app)> checkAppForPromotion;
  // Opens the parental gate guarding `action` (it plays the blocked-navigation sound).
  std::function<void(std::function<void()> action)> openGate;
  std::string gameFont;
};

// What the pack grid asks for: a tile for its "menuScene" settings in its scroll view.
using PromoTileFactory = std::function<engine::GroupPtr(const nlohmann::json& config, engine::ScrollView* scrollView,
                                                        const std::optional<InlineAdUi>& ui)>;

class InlineAd {
 public:
  static constexpr engine::TapSlop kDragSlop{10, 10};
  static constexpr double kPanelWidth = 180, kPanelHeight = 225, kIconSide = 125;

  explicit InlineAd(InlineAdServices services) : s_(std::move(services)) {}

  // The tile, or nothing. Without `ui`: the level-strip tile; with it: the pack-grid tile.
  engine::GroupPtr make(const nlohmann::json& config, engine::ScrollView* scrollView,
                        const std::optional<InlineAdUi>& ui = std::nullopt);

  // The badge file and size of a store.
  struct Badge {
    const char* file;
    double width, height;
  };
  static Badge badgeFor(const std::string& market);

 private:
  std::optional<nlohmann::json> chooseApp(const nlohmann::json& config, bool packGrid);

  InlineAdServices s_;
};

}  // namespace game
