#pragma once
// The settings window behind the parental gate: a framed window over a background
// with a title, the music, sound and celebration switches, a rate button and a
// data-policy button (online builds only), a close button and the Android back
// key, which return to the scene that opened it, and a hidden 40 by 40 square at
// the top left whose third release shows the device log. Switches change the
// settings (and the audio channels) at the moment of release; the user data file
// is saved when the window hides.
//
//   scenes.registerScene(kSettingsSceneName, [&] { return std::make_unique<SettingsScene>(services); });
//   scenes.gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100, .args = SettingsSceneArgs{...}});
//
// The window is built afresh on every visit (the scene it returns to removes the
// hidden scenes), so its counters start anew. Event thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/display/display_object.hpp"
#include "engine/input/input_events.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/scene_args.hpp"

namespace engine {
class Stage;
class InputManager;
class NativeServices;
class StoreReview;
class Shape;
class Text;
struct DeviceProfile;
struct BaseDirs;
}  // namespace engine

namespace game {

struct GlobalState;
struct AppConfig;
struct Screen;
class Logger;
class Translation;
class UserData;
class Loghandler;

// The window's style sheet: entries of drawing keys by element, in the form
// {"window": {...}, "button": {"label": {...}, "bg": {...}}, "switch": {...}}.
// A colour is a grey level, [grey, alpha], [r, g, b] or [r, g, b, a] (0 to 1); a
// gradient is {"type": "gradient", "color1": top, "color2": bottom}.
struct SettingsStyleConfig {
  std::string activeStyle = "default";
  nlohmann::json styles;

  static SettingsStyleConfig defaults(const std::string& gameFont);
  const nlohmann::json& active() const { return styles.at(activeStyle); }
  // The construction keys that addStyle leaves to the builder.
  static bool isIgnored(const std::string& key);
  // Applies every drawing key of the entry to a shape (fillColor, strokeColor,
  // strokeWidth, stroke, fill) or a text (fillColor).
  static void addStyle(engine::Shape& shape, const nlohmann::json& entry);
  static void addStyle(engine::Text& text, const nlohmann::json& entry);
};

struct SettingsSceneServices {
  engine::Tweens& tweens;
  engine::Stage& stage;
  engine::SceneManager& scenes;
  engine::Audio& audio;
  engine::InputManager& input;
  engine::NativeServices& native;
  engine::StoreReview& storeReview;
  const engine::DeviceProfile& profile;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  const AppConfig& config;
  Logger& logger;
  const Translation& translation;
  UserData& userData;
  Loghandler& loghandler;
  const Screen& screen;
  // The game font's file.
  std::string gameFont;
  // Scheme and host of the App Store's web pages.
  std::string appStoreHost;
};

class SettingsScene : public engine::Scene {
 public:
  static constexpr const char* kTweenTag = "SettingsScene";
  static constexpr double kWindowWidth = 420, kPortraitWindowWidth = 300, kWindowHeight = 296;
  static constexpr int kLogReleases = 3;

  explicit SettingsScene(SettingsSceneServices services);
  ~SettingsScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // A switch: label at labelX, the switch's right edge at switchX, both centred on
  // y (fractions of the window). `onRelease` gets the new state.
  engine::GroupPtr newSwitch(engine::Group& parent, const engine::Bounds& window, const std::string& label,
                             double labelX, double switchX, double y, bool initial,
                             std::function<void(bool)> onRelease);
  engine::GroupPtr newButton(engine::Group& parent, const engine::Bounds& window, const std::string& label, double x,
                             double y, std::function<void()> onPress);

  void onHomeEvent();
  bool onKeyEvent(const engine::KeyEvent& key);
  void rate();
  void openDataPolicy();

  const SettingsSceneArgs& args() const { return args_; }
  bool leavingScene() const { return leaving_; }
  int logReleases() const { return logReleases_; }
  const engine::Bounds& windowBounds() const { return window_; }
  const SettingsStyleConfig& style() const { return style_; }

 private:
  bool controlSwitch(engine::TouchEvent& e, engine::DisplayObject& body, engine::DisplayObject& knob,
                     engine::DisplayObject& bar, double right, const std::function<void(bool)>& onRelease);
  void onShowLogButton(engine::TouchEvent& e);
  void showLog();
  void playNavigation();
  void releaseNavigation();

  SettingsSceneServices s_;
  SettingsStyleConfig style_;
  SettingsSceneArgs args_;
  engine::Bounds window_;
  bool leaving_ = false;
  int logReleases_ = 0;
  engine::Handle keyListener_;
  // The navigation sound; one still playing when the window hides is released when it ends.
  struct Navigation {
    engine::SoundId sound;
    int playing = 0;
    bool released = false;
  };
  std::shared_ptr<Navigation> navigation_ = std::make_shared<Navigation>();
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
