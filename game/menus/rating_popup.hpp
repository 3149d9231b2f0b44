#pragma once
// The rate-the-app prompt. On Android a seasonal avatar rises from the bottom-right
// corner over a dark box with a speech bubble holding the question and a yes and a
// no button; on a screen taller than wide a native alert asks instead. On iOS the
// system's own review prompt opens, at most once per run, when a view is created.
//
//   RatingPopup rating(services);
//   auto view = rating.create(sceneView);   // nullptr while another exists or muted
//   if (view) view->start([&] { enableControls(); });
//   ...                                      // when the scene hides:
//   view->stop(); view->removeSelf();
//
// One view at a time: `create` refuses while a view exists; stopping it or removing
// it from the display allows the next. A "no" mutes the prompt for the run, a
// "yes" sets `rateApp` for good. Event thread only. A view shares the module's
// services and holds its place as the one view by a handle, so the module and its
// views may go in either order; the view's alert, tweens and answers end with it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/display/display_object.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/menus/menu_services.hpp"

namespace engine {
class Runtime;
class InputManager;
class NativeServices;
class NativeAlerts;
class StoreReview;
class Sprite;
struct DeviceProfile;
struct BaseDirs;
}  // namespace engine

namespace game {

class WebAnalyticsApi;
struct GlobalState;
struct AppConfig;
struct Screen;
class Logger;
class Translation;

struct RatingPopupServices {
  engine::Runtime& runtime;
  engine::Tweens& tweens;
  engine::Audio& audio;
  engine::InputManager& input;
  engine::NativeServices& native;
  engine::NativeAlerts& alerts;
  engine::StoreReview& storeReview;
  const engine::DeviceProfile& profile;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  const AppConfig& config;
  Logger& logger;
  const Translation& translation;
  const Screen& screen;
  std::string gameFont;
  // The scene that starts the prompt ("menuScene" when unset).
  std::optional<std::string> ratingPopupScene;
  // A configured avatar ({image, width, height, sound}) in place of the seasonal one.
  nlohmann::json ratingAvatar;
  // The web-analytics client, when one runs: the answers are tracked.
  WebAnalyticsApi* analytics = nullptr;
};

// The avatar: an image sheet of two frames of width by height, and its sound.
struct RatingAvatar {
  std::string image;
  double width = 0, height = 0;
  std::string sound;
  // The seasonal avatar of a local date (month 1 to 12).
  static RatingAvatar seasonal(int month, int day);
};

class RatingPopup;

class RatingPopupView : public RatingView, public std::enable_shared_from_this<RatingPopupView> {
 public:
  static constexpr double kOffset = 150;

  void start(std::function<void()> callback) override;
  void stop() override;
  void show(bool visible, bool skipTracking = false);
  void setOnCloseCallback(std::function<void()> callback) { onCloseCallback_ = std::move(callback); }
  void showDarkBox();
  void hideDarkBox(std::function<void()> callback);
  // Takes the view out of its parent (the caller's last step).
  void removeSelf();

  const engine::GroupPtr& group() const { return group_; }
  bool isActive() const { return isActive_; }
  engine::DisplayObject* darkBox() const { return dBox_.lock().get(); }
  engine::Sprite* avatar() const { return avatar_.get(); }
  engine::Group* bubble() const { return bubble_.get(); }
  const RatingAvatar& avatarChoice() const { return choice_; }

  // The bubble's answers (as its buttons give them).
  void answerYes();
  void answerNo();

 private:
  friend class RatingPopup;
  // `slot` holds the module's one-view slot until the view stops, leaves the display
  // or is gone with its group.
  RatingPopupView(std::shared_ptr<const RatingPopupServices> services, engine::Handle slot, engine::Group& parent);
  void buildAndroid();
  engine::GroupPtr newBubbleButton(const std::string& label, double x, double y, bool yes);
  void doRate();
  void track(int value);

  std::shared_ptr<const RatingPopupServices> s_;
  // Shared with the group's removal listener, which may outlive the view.
  std::shared_ptr<engine::Handle> slot_;
  engine::GroupPtr group_;
  std::weak_ptr<engine::Group> parent_;
  std::shared_ptr<engine::Sprite> avatar_;
  engine::GroupPtr bubble_;
  std::weak_ptr<engine::DisplayObject> dBox_;
  RatingAvatar choice_;
  std::function<void()> onCloseCallback_;
  engine::TweenHandle trans_;
  engine::TweenHandle boxTrans_;
  int audioChannel_ = 0;
  // The avatar's sound, released once it has played to its end.
  std::shared_ptr<engine::SoundId> sound_ = std::make_shared<engine::SoundId>();
  bool isActive_ = false;
  bool answered_ = false;
  bool stopped_ = false;
  bool android_ = false;
  engine::Handle alert_;  // last: the rating alert closes, unanswered, before the view goes
};

class RatingPopup {
 public:
  static constexpr std::int64_t kSecondsBeforeShow = 300;
  static constexpr std::int64_t kMinSessionLength = 120;

  explicit RatingPopup(RatingPopupServices services);
  ~RatingPopup();
  RatingPopup(const RatingPopup&) = delete;
  RatingPopup& operator=(const RatingPopup&) = delete;

  // A view in `parent`, or nullptr while another exists or the prompt is muted.
  std::shared_ptr<RatingPopupView> create(engine::Group& parent);
  bool popupActive() const { return popupActive_; }

  const RatingPopupServices& services() const { return *s_; }

 private:
  // The slot of the one view, held by the handle this answers.
  engine::Handle claimSlot();

  std::shared_ptr<const RatingPopupServices> s_;
  bool popupActive_ = false;
  std::uint64_t holder_ = 0;  // the handle holding the slot
  std::uint64_t nextHolder_ = 1;
  std::shared_ptr<engine::HandleRegistry> slot_;  // last: views' handles outliving the module do nothing
};

}  // namespace game
