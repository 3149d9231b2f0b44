#pragma once
// The more-games grid: a full-screen, vertically scrolling grid of the maker's
// other apps (an icon with its name under it); a tap opens the app's store page,
// behind the parental gate when the promo configuration asks for it. Apps not
// offered on this store, this app itself and apps already installed are left out.
//
// Two modes:
//   scene mode              the main menu goes to it (sliding in from the bottom);
//                           closing goes back to the previous scene.
//   house interstitial      shown as an overlay with the arguments MoreGamesParams
//                           {actAsInterstitial = true, callback}; closing hides the
//                           overlay. The callback runs exactly once, when the grid
//                           has gone, whichever way it went (close button, back key,
//                           another scene taking over, removal).
//
//   scenes.registerScene(MoreGamesScene::kSceneName, [&] { return std::make_unique<MoreGamesScene>(services); });
//   scenes.showOverlay(MoreGamesScene::kSceneName, {.effect = "fromBottom", .time = 500,
//                      .args = MoreGamesParams{true, done}});
//
// Layout: iconsPerRow icons of iconSize per row (as many as fit the screen width),
// the rotation's current app first (flat grid), or the configuration's groups under
// their headings. Each showing builds the grid afresh; the pop-in tweens end when
// the screen hides. While it is on screen it owns the back (and delete) key.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/native_services.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/stage.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_events.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/tweens/tweens.hpp"
#include "engine/widgets/widget_env.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"

namespace engine {
class RoundedRect;
class ScrollView;
}  // namespace engine

namespace game {

class PromoInfo;
class ImageCache;
class PromoLinks;

struct MoreGamesParams {
  bool actAsInterstitial = false;
  std::function<void()> callback;
};

struct MoreGamesServices {
  GlobalState& g;
  const AppConfig& config;
  Logger& logger;
  PromoInfo& info;
  ImageCache& images;
  PromoLinks& links;
  const Screen& screen;
  engine::Stage& stage;
  const engine::BaseDirs& dirs;
  const engine::DeviceProfile& profile;
  engine::NativeServices& native;
  engine::Tweens& tweens;
  engine::WidgetEnv widgets;
  engine::Audio& audio;
  std::function<std::string(int id)> getString;
  // Opens the parental gate guarding `action` (it plays the blocked-navigation sound).
  std::function<void(std::function<void()> action)> openGate;
  // Adds a value to the log handler's trail ("scene", name).
  std::function<void(const std::string& key, const std::string& value)> track;
  std::string gameFont;
};

class MoreGamesScene : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "MoreGamesScene";
  static constexpr const char* kSource = "Velmora";
  static constexpr double kCloseFadeMs = 50;
  static constexpr double kOverlaySlideMs = 500;

  explicit MoreGamesScene(MoreGamesServices services);
  ~MoreGamesScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // One shown app, as the grid placed it.
  struct Item {
    nlohmann::json id;
    double x = 0, y = 0;   // icon centre in the scroll view
    int delaySlot = 0;     // n: the pop-in starts after n x 50 ms
    std::string iconFile;  // the file drawn ("defaulticon.png" for the placeholder)
  };
  const std::vector<Item>& items() const { return items_; }
  // Headings drawn, with the height of their bar.
  const std::vector<std::pair<std::string, double>>& headings() const { return headings_; }
  int iconsPerRow() const { return iconsPerRow_; }
  int filteredOut() const { return filteredOut_; }
  bool actAsInterstitial() const { return params_.actAsInterstitial; }
  engine::ScrollView* scrollView() const;

  // The close button's action (also the back key's, with `sound` false in scene mode).
  void close(bool sound);

 private:
  // What an app shows and what a tap on it opens.
  struct Choice {
    std::string iconFile;
    nlohmann::json tap;
  };

  void build();
  void clear();
  bool leftOutByStore(const nlohmann::json& app) const;
  bool isInstalled(const std::string& package) const;
  // The steps of build, in order.
  void addBackground();
  engine::DisplayPtr makeTitle() const;
  engine::DisplayPtr makeCloseButton();
  std::shared_ptr<engine::ScrollView> makeScrollView();
  nlohmann::json appList() const;
  static bool hasGroups(const nlohmann::json& groups);
  void addGroupedApps(const nlohmann::json& groups);
  void addFlatApps(const nlohmann::json& list);
  // One app's icon and name at the next place, popping in as the n-th; a heading goes first.
  void addApp(const nlohmann::json& id, int n, const std::optional<std::string>& heading);
  // The steps of addApp, in order.
  const nlohmann::json* offeredApp(const nlohmann::json& id);
  Choice choose(const nlohmann::json& id, const nlohmann::json& app) const;
  void placeNext(const std::optional<std::string>& heading);
  std::shared_ptr<engine::RoundedRect> addAdFrame();
  engine::DisplayPtr addAdText();
  static void fitAdFrame(engine::RoundedRect& frame, const engine::DisplayObject& label);
  engine::DisplayPtr addIcon(engine::BitmapPtr bitmap);
  engine::DisplayPtr addLabel(const nlohmann::json& app);
  void attachItemTouch(engine::DisplayObject& icon, engine::DisplayObject& label, nlohmann::json tap);
  void popIn(const std::vector<engine::DisplayPtr>& pops, int n);
  void placeHeading(const std::string& text);
  void onItemTap(const nlohmann::json& tap);
  void onTapItem(const nlohmann::json& tap);
  bool onKey(const engine::KeyEvent& key);
  void listenForKeys(bool on);
  void swallowPendingUp();
  void runCallback();

  MoreGamesServices s_;
  MoreGamesParams params_;
  std::weak_ptr<engine::ScrollView> scroll_;
  std::vector<Item> items_;
  std::vector<std::pair<std::string, double>> headings_;
  std::vector<engine::Handle> popIns_;  // the pop-in tweens, ended when the grid hides or is built again
  int iconsPerRow_ = 4;
  int filteredOut_ = 0;
  // Placement state.
  double x_ = 0, y_ = 0, step_ = 0;
  int count_ = 0;
  bool anyShown_ = false;
  double iconSize_ = 80;
  bool leaving_ = false;
  bool built_ = false;
  engine::SoundId navigation_;
  engine::Handle keyListener_;
  bool backDownTaken_ = false;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
