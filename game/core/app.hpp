#pragma once
// The composition root of the game: owns GlobalState and the core modules and
// runs the start-up in its constructor, in this order: the market and time stamps,
// the logger, the three configuration modules, the developer-device module, the
// user data, translations, log handler and memory-warning handler, the log level,
// the saved data, the developer-device check, the vibration rule, analytics, and
// finally the listeners for system events and unhandled errors. The platform posts
// the application-start event after the constructor returns; it plays the intro,
// which hands over to the main menu 2300 ms later.
//
//   engine::Engine engine(options);
//   game::App app(game::Platform::of(engine), settings);
//   return engine.run();

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/device/system_events.hpp"
#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/config.hpp"
#include "game/core/device_type.hpp"
#include "game/core/global_state.hpp"
#include "game/core/log_handler.hpp"
#include "game/core/logger.hpp"
#include "game/core/memory_warning_handler.hpp"
#include "game/core/screen.hpp"
#include "game/core/settings.hpp"
#include "game/core/toast.hpp"
#include "game/core/translation.hpp"
#include "game/core/user_data.hpp"
#include "game/core/utils.hpp"
#include "game/promo/promo_loader_api.hpp"

namespace engine {
class Stage;
class SceneManager;
class HttpClient;
class InputManager;
class NativeServices;
struct DeviceProfile;
class Image;
}  // namespace engine

namespace game {

// The platform services the game runs on.
struct Platform {
  engine::Runtime& runtime;
  engine::Stage& stage;
  engine::Tweens& tweens;
  engine::SceneManager& scenes;
  engine::Audio& audio;
  engine::HttpClient& http;
  const engine::DeviceProfile& profile;
  engine::SystemEvents& events;
  engine::NativeServices& native;
  const engine::BaseDirs& dirs;
};

// Factories of the modules that later parts of the game provide; the defaults
// answer that ads are off and load nothing.
struct AppModules {
  std::function<std::unique_ptr<PromoLoaderApi>(class App&)> makePromoLoader;
  std::function<std::unique_ptr<AdManagerApi>(class App&)> makeAdManager;
  std::function<std::unique_ptr<AppAnalyticsApi>(class App&)> makeAppAnalytics;
  std::function<std::unique_ptr<WebAnalyticsApi>(class App&)> makeWebAnalytics;
  // Defines the filter effects (start-up step 3).
  std::function<void(class App&)> loadFilterEffects;
  // Registers the game's scenes; the default registers the placeholder menu.
  std::function<void(class App&)> registerScenes;
  // Where log lines go (stdout when unset).
  std::function<void(const std::string&)> console;
};

class App {
 public:
  static constexpr const char* kMenuScene = "MenuScene";
  static constexpr const char* kErrorScene = "ErrorScene";
  static constexpr const char* kTranslationsFile = "Configs/translations.json";
  static constexpr const char* kSettingsFile = "Configs/settings.json";

  App(Platform platform, Settings settings, AppModules modules = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The shipped settings of a resource directory overlaid with an optional file;
  // `error` is set when the overlay file cannot be read.
  static Settings loadSettings(const std::filesystem::path& resourceDir,
                               const std::optional<std::filesystem::path>& overlay, std::string* error = nullptr);

  // --- the modules ---
  GlobalState& state() { return g_; }
  const Platform& platform() const { return p_; }
  const Settings& settings() const { return settings_; }
  Logger& logger() { return logger_; }
  Translation& translation() { return *translation_; }
  UserData& userData() { return *userData_; }
  DeviceType& deviceType() { return *deviceType_; }
  MemoryWarningHandler& memoryWarningHandler() { return *memoryWarning_; }
  Loghandler& loghandler() { return *loghandler_; }
  ErrorReporter& errorReporter() { return *errorReporter_; }
  Screen& screen() { return screen_; }
  const SceneOptions& sceneOptions() const { return sceneOptions_; }
  const GameConfigRecord& gameConfig() const { return gameConfig_; }
  std::mt19937& random() { return random_; }
  PromoLoaderApi* promoLoader() { return promoLoader_.get(); }
  ToastMessagingService& toasts() { return *toasts_; }

  // Keys reach the gate and the screens through the input manager.
  void attachInput(engine::InputManager& input) { input_ = &input; }
  engine::InputManager* input() const { return input_; }

  // Utils::fileExists with the app's logger (an empty name is logged).
  bool fileExists(std::string_view fileName, engine::BaseDir base = engine::BaseDir::Resource) {
    return Utils::fileExists(fileName, p_.dirs.root(base), &logger_);
  }

  // A sound effect by its resource path, loaded once (an empty handle when missing).
  engine::SoundHandle sound(const std::string& relative);

  // Shorthands for screens.
  std::string getString(int index) const { return translation_->getString(index); }
  // The game font's file (falls back to the system font when it is not shipped).
  std::string gameFontPath() const;

  // --- listeners (called by the platform; public for tests) ---
  void onSystemEvent(const engine::SystemEvent& event);
  bool unhandledErrorListener(const std::string& message, const std::string& stackTrace);

  // --- the intro (tests) ---
  bool introRunning() const { return static_cast<bool>(intro_); }
  const std::shared_ptr<engine::Group>& introGroup() const { return intro_; }
  std::shared_ptr<engine::DisplayObject> introLogo() const { return logo_.lock(); }
  std::shared_ptr<engine::Group> introNotice() const { return notice_.lock(); }
  double coverSide() const { return coverSide_; }
  int splashChannel() const { return splashChannel_; }
  std::string splashSound() const { return splashPath_; }

 private:
  void startUp();
  void onApplicationStart();
  void onSuspend();
  void onResume();
  void onExit();
  void startIntro();
  void introLogoEntered();
  void introLogoGone();
  void introNoticeShown();
  void introHandOver();
  void applyAudioSettings();
  void registerDefaultScenes();

  Platform p_;
  Settings settings_;
  AppModules modules_;
  GlobalState g_;
  Logger logger_;
  std::mt19937 random_;
  std::clock_t cpuStart_ = 0;
  double coverSide_ = 0;

  CoreConfigRecord coreConfig_;
  SceneOptions sceneOptions_;
  GameConfigRecord gameConfig_;
  Screen screen_;
  engine::Handle resizeListener_;

  std::unique_ptr<DeviceType> deviceType_;
  std::unique_ptr<UserData> userData_;
  std::unique_ptr<Translation> translation_;
  std::unique_ptr<Loghandler> loghandler_;
  std::unique_ptr<ErrorReporter> errorReporter_;
  std::unique_ptr<MemoryWarningHandler> memoryWarning_;
  std::unique_ptr<PromoLoaderApi> promoLoader_;
  std::unique_ptr<AdManagerApi> adManager_;
  std::unique_ptr<AppAnalyticsApi> appAnalytics_;
  std::unique_ptr<WebAnalyticsApi> webAnalytics_;
  std::unique_ptr<ToastMessagingService> toasts_;
  engine::InputManager* input_ = nullptr;
  std::map<std::string, engine::SoundHandle> sounds_;

  engine::Handle systemListener_;
  engine::Handle resumeAudioTimer_;
  bool saveSkippedOnSuspend_ = false;
  engine::Handle adManagerTimer_;
  engine::Handle handOverTimer_;

  std::shared_ptr<engine::Group> intro_;
  std::weak_ptr<engine::DisplayObject> logo_;
  std::weak_ptr<engine::Group> notice_;
  engine::SoundHandle splash_;
  int splashChannel_ = 0;
  std::string splashPath_;

  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
