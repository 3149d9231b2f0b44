#pragma once
// The game's core: the configuration, GlobalState and the modules every screen
// shares, made and started in its constructor in this order: the market and time
// stamps, the logger, the three configuration modules, the device's layout (the
// reduced layout of larger displays), the developer-device module, the user
// data, translations, toasts, log handler and memory-warning handler, the log
// level, the saved data, the developer-device check and the vibration rule; then
// its two scenes, the parental gate and the error relay, are registered and the
// listeners for system events and unhandled errors are added. The platform posts
// the application-start event after the constructor returns; it plays the intro,
// which calls the hooks: startPromo when the notice shows (1300 ms), startAds
// 200 ms later, and handOver 1000 ms after the notice (by default the scene named
// kMenuScene, 2300 ms, which whoever builds on the core registers).
//
//   game::Core core(platform, settings, {.handOver = [&] { ... }});
//
// Its destructor removes the scenes it registered and its listeners; scenes that
// refer to it must be gone before it (game::App destroys them first).

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/device/system_events.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/kept_bitmaps.hpp"
#include "engine/display/thumbnail_cache.hpp"
#include "engine/files/paths.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/core/app_config.hpp"
#include "game/core/config.hpp"
#include "game/core/device_type.hpp"
#include "game/core/global_state.hpp"
#include "game/core/log_handler.hpp"
#include "game/core/log_level_control.hpp"
#include "game/core/logger.hpp"
#include "game/core/memory_warning_handler.hpp"
#include "game/core/platform.hpp"
#include "game/core/screen.hpp"
#include "game/core/settings.hpp"
#include "game/core/toast.hpp"
#include "game/core/translation.hpp"
#include "game/core/user_data.hpp"
#include "game/core/utils.hpp"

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

// The intro's seams: what the rest of the program does at its moments.
struct CoreHooks {
  // Where log lines go (stdout when unset).
  std::function<void(const std::string&)> console;
  // The notice has faded in (not in offline builds): the promo loader starts.
  std::function<void()> startPromo;
  // 200 ms after the notice: the ad manager starts.
  std::function<void()> startAds;
  // 1000 ms after the notice, once the intro is gone; unset: the scene kMenuScene
  // with a 300 ms cross-fade.
  std::function<void()> handOver;
  // The picture files the screen after the intro shows first. They are decoded on
  // a worker during the logo's idle second and held until the hand-over, so that
  // building that screen (one frame) decodes none of them.
  std::function<std::vector<std::filesystem::path>()> handOverImages;
  // The small pictures that screen shows through the thumbnail cache (the pack
  // grid's icons), asked of the cache's worker at the same moment, so that the
  // screen finds them kept when it is built. What has not arrived by the
  // hand-over is left to the screen to decode.
  std::function<std::vector<engine::ThumbnailCache::Want>()> handOverThumbnails;
};

class Core {
 public:
  static constexpr const char* kMenuScene = "MenuScene";
  static constexpr const char* kErrorScene = "ErrorScene";
  static constexpr const char* kTranslationsFile = "Configs/translations.json";
  static constexpr const char* kSettingsFile = "Configs/settings.json";

  Core(Platform platform, Settings settings, CoreHooks hooks = {});
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The shipped settings of a resource directory overlaid with an optional file;
  // `error` is set when the overlay file cannot be read.
  static Settings loadSettings(const std::filesystem::path& resourceDir,
                               const std::optional<std::filesystem::path>& overlay, std::string* error = nullptr);

  // --- the modules ---
  // The configuration, read-only for every module once the start-up has filled it.
  const AppConfig& config() const { return config_; }
  // The configuration while the start-up fills it: its own steps, the promo loader
  // when it starts at the intro's notice, and tests that stand in for another
  // build or device before the screens they look at are made.
  AppConfig& startUpConfig() { return config_; }
  // The persisted data and the run's values.
  GlobalState& state() { return g_; }
  const Platform& platform() const { return p_; }
  const Settings& settings() const { return settings_; }
  Logger& logger() { return logger_; }
  // The run's LOG_LEVEL: the start-up chooses it, the main menu's hidden corner
  // steps it, the board's services are handed it.
  LogLevelControl& logLevel() { return logLevel_; }
  Translation& translation() { return *translation_; }
  UserData& userData() { return *userData_; }
  // Where saves go to be written behind; flushed on suspend and exit.
  engine::files::FileWriter& fileWriter() { return fileWriter_; }
  // Waits until every file handed over is on disk, and logs what failed.
  void flushWrites();
  DeviceType& deviceType() { return *deviceType_; }
  MemoryWarningHandler& memoryWarningHandler() { return *memoryWarning_; }
  Loghandler& loghandler() { return *loghandler_; }
  ErrorReporter& errorReporter() { return *errorReporter_; }
  Screen& screen() { return screen_; }
  const SceneOptions& sceneOptions() const { return sceneOptions_; }
  const GameConfigRecord& gameConfig() const { return gameConfig_; }
  std::mt19937& random() { return random_; }
  ToastMessagingService& toasts() { return *toasts_; }
  // Thumbnails and icons of the menus, kept across visits of their screens.
  engine::ThumbnailCache& thumbnails() { return *thumbnails_; }
  // Screen backgrounds, kept decoded so that a screen shown again decodes none
  // of them; a few screens' worth at most.
  static constexpr std::size_t kBackgroundBytes = std::size_t{32} << 20;
  engine::KeptBitmaps& backgrounds() { return *backgrounds_; }

  // Asks the platform for the immersive mode when the configuration wants it.
  void setAndroidImmersive();
  // What the developer-device module says (false before it is made).
  bool isDebugDevice() const { return deviceType_ && deviceType_->isDebugDevice(); }

  // The parental gate's guarded action: one at a time, the latest set. The slot
  // keeps it after it ran for as long as the handle of whoever set it lives, and
  // empties when that handle goes, so an action capturing its owner ends with it.
  [[nodiscard]] engine::Handle setParentLockCallback(std::function<void()> action);
  const std::function<void()>& parentLockCallback() const { return parentLockCallback_; }

  // Keys reach the gate and the screens through the input manager.
  void attachInput(engine::InputManager& input) { input_ = &input; }
  engine::InputManager* input() const { return input_; }

  // Utils::fileExists with the app's logger (an empty name is logged).
  bool fileExists(std::string_view fileName, engine::BaseDir base = engine::BaseDir::Resource) {
    return Utils::fileExists(fileName, p_.dirs.root(base), &logger_);
  }

  // A sound effect by its resource path, loaded once (an empty handle when missing).
  engine::SoundId sound(const std::string& relative);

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
  // The hand-over's pictures decoded ahead and held until the hand-over.
  const std::vector<engine::BitmapPtr>& handOverBitmaps() const { return handOverBitmaps_; }
  std::string splashSound() const { return splashPath_; }

 private:
  void startUp();
  void chooseMarket();
  void setUpLogger();
  void makeModules();
  void chooseLogLevel();
  void applyDeviceRules();
  void onApplicationStart();
  void onSuspend();
  void onResume();
  void onExit();
  void startIntro();
  void introLogoEntered();
  void introLogoGone();
  void introNoticeShown();
  void introHandOver();
  void prepareHandOverImages();
  void applyAudioSettings();
  void registerDefaultScenes();

  Platform p_;
  Settings settings_;
  CoreHooks hooks_;
  AppConfig config_;
  GlobalState g_;
  Logger logger_;
  LogLevelControl logLevel_{logger_};
  // Saved boards and the user data are written behind the event thread; it goes
  // after every module that hands it files, and finishes their writes first.
  engine::files::FileWriter fileWriter_;
  std::mt19937 random_;
  std::clock_t cpuStart_ = 0;
  double coverSide_ = 0;

  CoreConfigRecord coreConfig_;
  SceneOptions sceneOptions_;
  GameConfigRecord gameConfig_;
  Screen screen_;
  engine::Handle resizeListener_;  // after the screen it refreshes, so it ends first

  // The modules go in reverse of this order, after every listener and timer
  // below (which capture the core and so must end first), and before the writer
  // above that finishes their files.
  std::unique_ptr<DeviceType> deviceType_;
  std::unique_ptr<UserData> userData_;
  std::unique_ptr<Translation> translation_;
  std::unique_ptr<Loghandler> loghandler_;
  std::unique_ptr<ErrorReporter> errorReporter_;
  std::unique_ptr<MemoryWarningHandler> memoryWarning_;
  std::unique_ptr<ToastMessagingService> toasts_;
  std::unique_ptr<engine::ThumbnailCache> thumbnails_;
  std::unique_ptr<engine::KeptBitmaps> backgrounds_;
  engine::InputManager* input_ = nullptr;
  std::function<void()> parentLockCallback_;
  std::uint64_t parentLockId_ = 0;  // the handle holding the slot's action
  std::uint64_t nextParentLockId_ = 1;
  std::shared_ptr<engine::HandleRegistry> parentLockSlot_;
  std::map<std::string, engine::SoundId> sounds_;

  engine::Handle systemListener_;
  engine::Handle resumeAudioTimer_;
  bool saveSkippedOnSuspend_ = false;
  engine::Handle adsTimer_;
  engine::Handle handOverTimer_;

  std::shared_ptr<engine::Group> intro_;
  std::weak_ptr<engine::DisplayObject> logo_;
  std::weak_ptr<engine::Group> notice_;
  engine::SoundId splash_;
  int splashChannel_ = 0;
  std::string splashPath_;
  std::unique_ptr<engine::BackgroundWorker> handOverWorker_;
  engine::Handle handOverDecode_;
  std::vector<engine::BitmapPtr> handOverBitmaps_;
  std::vector<engine::Handle> handOverThumbnails_;  // before the cache they are asked of: they end first

  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
