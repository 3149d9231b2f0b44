#include "game/core/core.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_services.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/files/files.hpp"
#include "engine/net/http_client.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/parent_lock.hpp"
#include "game/core/utils.hpp"

namespace game {
namespace {

DisplayMetrics metricsOf(const engine::Stage& s) {
  DisplayMetrics m;
  m.contentWidth = s.contentWidth();
  m.contentHeight = s.contentHeight();
  m.actualContentWidth = s.actualContentWidth();
  m.actualContentHeight = s.actualContentHeight();
  m.screenOriginX = s.screenOriginX();
  m.screenOriginY = s.screenOriginY();
  m.safeScreenOriginX = s.safeScreenOriginX();
  m.safeScreenOriginY = s.safeScreenOriginY();
  m.safeActualContentWidth = s.safeActualContentWidth();
  m.safeActualContentHeight = s.safeActualContentHeight();
  return m;
}

// The platform's name as the configuration compares it.
std::string platformName(const engine::DeviceProfile& p) {
  if (p.isAndroid()) return "Android";
  if (p.isIos()) return "iPhone OS";
  return p.platform;
}

// The reduced layout of larger displays: an Android display reported more than 4
// inches high, or (where no height is reported) an iPad.
bool reducedLayout(const engine::DeviceProfile& p) {
  const bool reportsInches = p.isAndroid() && p.displayHeightInches > 0;
  return reportsInches ? p.displayHeightInches > 4 : p.model == "iPad";
}

// The first four characters of a version text as a number ("10.3.1" -> 10.3; "9.3." none).
std::optional<double> leadingVersion(const std::string& text) {
  const std::string four = text.substr(0, std::min<std::size_t>(4, text.size()));
  if (four.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(four.c_str(), &end);
  // strtod stops at the first character it cannot use. In "9.3." that is the last dot, so the end
  // pointer falls short and the text is rejected instead of being read as 9.3.
  if (end != four.c_str() + four.size()) return std::nullopt;
  return v;
}

}  // namespace

Settings Core::loadSettings(const std::filesystem::path& resourceDir,
                            const std::optional<std::filesystem::path>& overlay, std::string* error) {
  Settings s;
  std::string shippedError;
  // Without the shipped file the game runs on built-in defaults (no ad ids, say):
  // that is worth an error line, not a refusal to start.
  if (!s.overlayFile(resourceDir / kSettingsFile, &shippedError))
    s.problems.push_back("the shipped settings cannot be read: " + shippedError);
  if (overlay && !s.overlayFile(*overlay, error)) return s;
  return s;
}

Core::Core(Platform platform, Settings settings, CoreHooks hooks)
    : p_(platform),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)),
      thumbnails_(std::make_unique<engine::ThumbnailCache>(p_.runtime)),
      backgrounds_(std::make_unique<engine::KeptBitmaps>(kBackgroundBytes)) {
  startUp();
}

// Only what the core put into others is taken back here: its scenes, the error
// hook, the intro on the stage and the sounds it loaded. Its own listeners,
// timers and modules end by the members' order (see the header).
Core::~Core() {
  for (const char* name : {kErrorScene, ParentLock::kSceneName}) {
    p_.scenes.removeScene(name);
    p_.scenes.unregisterScene(name);
  }
  p_.runtime.setUnhandledErrorHandler(nullptr);
  if (intro_) intro_->removeSelf();
  if (splash_) p_.audio.dispose(splash_);
  for (auto& [path, sound] : sounds_) {
    if (sound) p_.audio.dispose(sound);
  }
}

engine::Handle Core::setParentLockCallback(std::function<void()> action) {
  if (!parentLockSlot_) {
    parentLockSlot_ = std::make_shared<engine::CallbackRegistry>(
        [this](int, std::uint64_t id) {
          if (id != parentLockId_) return;  // replaced meanwhile: the newer action stays
          parentLockId_ = 0;
          parentLockCallback_ = nullptr;
        },
        [this](int, std::uint64_t id) { return id == parentLockId_; });
  }
  parentLockCallback_ = std::move(action);
  parentLockId_ = nextParentLockId_++;
  return engine::Handle(parentLockSlot_, 0, parentLockId_);
}

void Core::startUp() {
  cpuStart_ = std::clock();
  g_.logMessage = "";
  chooseMarket();
  // The desktop may hand web links to its own opener when the settings ask for it.
  if (settings_.desktopUrlOpener) p_.native.settings().openWebLinks = true;
  p_.native.hideStatusBar();
  coverSide_ = 2 * std::max(p_.stage.actualContentWidth(), p_.stage.actualContentHeight());
  const std::int64_t seconds = p_.runtime.wallSeconds();
  random_.seed(static_cast<std::uint32_t>(seconds));
  config_.sessionTimeStamp = seconds;
  config_.ratingTimeStamp = seconds;
  setUpLogger();
  coreConfig_ = loadCoreConfig(config_, settings_, random_, seconds);
  sceneOptions_ = loadEngineConfig(config_);
  gameConfig_ = loadGameConfig(config_, settings_, platformName(p_.profile));
  config_.reduceSize = reducedLayout(p_.profile);
  makeModules();
  setAndroidImmersive();
  chooseLogLevel();
  // Before anything is read or written: what writes cut short by a kill left behind.
  for (const auto* dir : {&p_.dirs.documents, &p_.dirs.caches})
    if (int n = engine::files::removeTemporaries(*dir); n > 0)
      logger_.warning("System", "Removed " + std::to_string(n) + " unfinished writes from", dir->string());
  // Every save, the first file's included, is written behind the event thread.
  userData_->setWriter(&fileWriter_);
  userData_->init();
  deviceType_->check(*p_.stage.topLevel(), p_.stage.contentCenterX(), p_.stage.contentCenterY(),
                     p_.stage.actualContentWidth(), p_.stage.actualContentHeight(), [this] { userData_->save(); });
  applyDeviceRules();
  registerDefaultScenes();
  systemListener_ = p_.events.addListener([this](const engine::SystemEvent& e) { onSystemEvent(e); });
  p_.runtime.setUnhandledErrorHandler(lifetime_.guard(
      [this](const engine::UnhandledError& err) { return unhandledErrorListener(err.message, err.stackTrace); }));
}

void Core::chooseMarket() {
  config_.Market = p_.profile.targetStore;
  if (config_.Market == "none") {
    if (p_.profile.isIos()) config_.Market = "apple";
    else if (p_.profile.isAndroid()) config_.Market = "google";
  }
}

void Core::setUpLogger() {
  // Set before the settings problems are logged below, so that those lines already go to the
  // replaced console.
  if (hooks_.console) logger_.setConsole(hooks_.console);
  logger_.setSimulator(p_.profile.isSimulator());
  logger_.setPlatformFolder(p_.profile.platform);
  for (const auto& problem : settings_.problems) logger_.error("Core", problem);
}

void Core::makeModules() {
  deviceType_ = std::make_unique<DeviceType>(g_, config_, logger_, p_.profile, p_.native, settings_);
  logger_.setDebugDeviceQuery(lifetime_.guard([this] { return isDebugDevice(); }));
  userData_ = std::make_unique<UserData>(g_, config_, logger_, p_.dirs.documents, gameConfig_,
                                         [this] { return p_.runtime.wallSeconds(); });
  translation_ = std::make_unique<Translation>(logger_, p_.dirs.resource / kTranslationsFile, p_.profile.locale);
  config_.currentLocaleShort = translation_->currentLocaleShort();
  screen_.refresh(metricsOf(p_.stage));
  resizeListener_ = p_.stage.addResizeListener([this](engine::Stage& s) { screen_.refresh(metricsOf(s)); });
  toasts_ = std::make_unique<ToastMessagingService>(p_.runtime, p_.tweens, p_.stage, screen_);
  loghandler_ = std::make_unique<Loghandler>(g_, config_, logger_, settings_, p_.profile, &p_.http, deviceType_.get(),
                                             &p_.scenes);
  errorReporter_ =
      std::make_unique<ErrorReporter>(g_, config_, logger_, settings_, p_.profile, &p_.http, deviceType_.get());
  memoryWarning_ = std::make_unique<MemoryWarningHandler>(logger_, p_.runtime, p_.events, p_.profile);
  memoryWarning_->init();
}

// The simulator logs more than a phone, a developer device everything.
void Core::chooseLogLevel() {
  int level = 2;
  if (p_.profile.isSimulator()) level = 3;
  else if (deviceType_->isDebugDevice()) level = 4;
  logLevel_.start(level);
  logger_.printLogLevels();
  logger_.debug("App", "Market: " + config_.Market);
  logger_.debug("App", "Package: " + config_.packageName);
}

void Core::applyDeviceRules() {
  // Vibration crashes on these Android versions.
  if (!p_.profile.isSimulator() && p_.profile.isAndroid() &&
      (p_.profile.androidApiLevel == 26 || p_.profile.androidApiLevel == 27)) {
    logger_.debug("System", "Android API level " + std::to_string(p_.profile.androidApiLevel) + " - disabling vibrate");
    config_._disableVibrate = true;
    g_.vibrateSetting = false;
  }
  if (gameConfig_.showSettingsButton == false) config_.showSettingsButton = false;
}

void Core::setAndroidImmersive() {
  if (!config_.immersive) return;
  try {
    p_.native.setAndroidImmersive();
  } catch (...) {
    // A system without the mode: nothing to do.
  }
}

std::string Core::gameFontPath() const {
  std::error_code ec;
  const std::string& font = config_.gameFont;
  for (const auto& candidate :
       {p_.dirs.resource / font, p_.dirs.resource / "Resource/Fonts" / font, p_.dirs.resource / "Fonts" / font}) {
    if (!font.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return engine::kSystemFontBold;
}

engine::SoundId Core::sound(const std::string& relative) {
  auto it = sounds_.find(relative);
  if (it != sounds_.end()) return it->second;
  auto handle = p_.audio.loadSound(p_.dirs.resource / relative);
  if (!handle) logger_.warning("System", "Sound missing:", relative);
  sounds_[relative] = handle;
  return handle;
}

void Core::registerDefaultScenes() {
  ParentLock::registerScene(*this);
  if (!p_.scenes.hasScene(kErrorScene)) {
    // A relay: on show it records itself, drops the hidden scenes and goes on to
    // the scene named in its parameters; once hidden it removes itself.
    p_.scenes.registerScene(kErrorScene, [this] {
      auto scene = std::make_unique<engine::FunctionScene>();
      scene->onShow = [this](engine::Scene&, engine::SceneEvent& e) {
        if (!e.did()) return;
        loghandler_->track("scene", kErrorScene);
        p_.scenes.removeHidden();
        std::string next;
        if (auto* name = e.argsAs<std::string>()) next = *name;
        else if (auto* j = e.argsAs<nlohmann::json>();
                 j && j->is_object() && j->contains("scene") && (*j)["scene"].is_string())
          next = (*j)["scene"].get<std::string>();
        if (!next.empty()) p_.scenes.gotoScene(next);
      };
      scene->onHide = [this](engine::Scene&, engine::SceneEvent& e) {
        if (!e.did()) return;
        p_.runtime.post(lifetime_.guard([this] { p_.scenes.removeScene(kErrorScene); }));
      };
      return scene;
    });
  }
}

void Core::onSystemEvent(const engine::SystemEvent& event) {
  logger_.dump("System", event.name());
  switch (event.type) {
    case engine::SystemEventType::applicationStart: onApplicationStart(); break;
    case engine::SystemEventType::applicationSuspend: onSuspend(); break;
    case engine::SystemEventType::applicationResume: onResume(); break;
    case engine::SystemEventType::applicationExit: onExit(); break;
    default: break;
  }
}

void Core::onApplicationStart() {
  setAndroidImmersive();
  ++g_.numberOfLaunches;
  logger_.debug("Stats", "Launches: " + std::to_string(g_.numberOfLaunches));
  ++g_.sessions;
  g_.DlcPacksLoaded = 0;
  startIntro();
  g_.shouldPromptForIosReview = false;
  if (p_.profile.isIos() && !config_.offlineMode) {
    if (auto v = leadingVersion(p_.profile.platformVersion); v && *v >= 10.3) {
      g_.shouldPromptForIosReview = g_.sessions > 2;
    }
  }
}

void Core::onSuspend() {
  if (memoryWarning_->shouldExitOnSuspend() && !g_.suspendedByAd) p_.native.requestExit();
  // A suspend within 500 ms of a resume would otherwise leave that timer pending, and it would
  // restart the audio after the pause below.
  resumeAudioTimer_.cancel();
  p_.audio.pauseAll();
  // With an ad on screen the save waits: for the resume, or for an exit.
  saveSkippedOnSuspend_ = g_.suspendedByAd;
  if (!g_.suspendedByAd) userData_->save();
  // The app may be killed while suspended: what was saved must be on disk.
  flushWrites();
}

// Saves are written behind, so a failure is known only once the queue is empty. That is why the
// failed writes are logged after the flush and not at the save.
void Core::flushWrites() {
  fileWriter_.flush();
  logFailedWrites(fileWriter_, logger_);
}

void Core::onExit() {
  // The data were saved on the suspend before, unless an ad was on screen then.
  if (saveSkippedOnSuspend_) userData_->save();
  // Cleared so that a second exit event does not save again.
  saveSkippedOnSuspend_ = false;
  flushWrites();
}

void Core::onResume() {
  saveSkippedOnSuspend_ = false;
  setAndroidImmersive();
  g_.DlcPacksLoaded = 1;
  // Two resumes in a row leave one timer, counted from the later one.
  resumeAudioTimer_.cancel();
  resumeAudioTimer_ = p_.runtime.after(500, [this] {
    resumeAudioTimer_.reset();
    p_.audio.resumeAll();
  });
}

bool Core::unhandledErrorListener(const std::string& message, const std::string& stackTrace) {
  return errorReporter_->unhandledErrorListener(message, stackTrace);
}

// Channel 1 carries music at 0.3 and the channels from 2 up carry effects at full volume; a
// setting that is off gives 0. The channels keep playing silently.
void Core::applyAudioSettings() {
  p_.audio.setVolume(1, g_.musicSetting ? 0.3f : 0.0f);
  for (int c = 2; c <= p_.audio.channelCount(); ++c) p_.audio.setVolume(c, g_.soundSetting ? 1.0f : 0.0f);
}

void Core::startIntro() {
  if (intro_) return;
  const double cx = p_.stage.contentCenterX();
  const double cy = p_.stage.contentCenterY();
  intro_ = engine::make<engine::Group>(p_.stage.topLevel().get());
  intro_->name = "intro";

  auto cover = engine::make<engine::Rect>(intro_.get(), coverSide_, coverSide_);
  cover->x = cx;
  cover->y = cy;
  cover->setFillColor(engine::Color{1, 1, 1, 1});
  cover->name = "introCover";

  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
  char line[64];
  std::snprintf(line, sizeof line, "CPU time spent: %.2f ms", cpuMs);
  logger_.debug("System", std::string(line));

  auto logo = engine::Image::createRect(intro_.get(), p_.dirs, "Resource/Images/Backgrounds/Logo_color_medium.png",
                                        engine::BaseDir::Resource, 204.8, 132.6, p_.stage.contentScale());
  if (!logo->isLoaded()) logger_.warning("System", "Studio logo missing");
  std::shared_ptr<engine::DisplayObject> logoObj = logo;
  logoObj->x = cx;
  logoObj->y = cy;
  logoObj->alpha = 0;
  logoObj->name = "introLogo";
  logo_ = logoObj;

  lifetime_ += p_.tweens.to(
      logoObj, {.time = 100, .alpha = 1, .xScale = 1.3, .yScale = 1.3, .easing = "outBack", .onComplete = [this] {
                  introLogoEntered();
                }});
}

void Core::introLogoEntered() {
  applyAudioSettings();
  prepareHandOverImages();
  std::uniform_int_distribution<int> pick(1, 2);
  splashPath_ = "Resource/Sounds/splash" + std::to_string(pick(random_)) + ".mp3";
  splash_ = p_.audio.loadSound(p_.dirs.resource / splashPath_);
  if (splash_) {
    // Sound effects play on the first free channel from 2 (1 carries music).
    engine::PlayOptions options;
    options.channel = p_.audio.findFreeChannel(2);
    splashChannel_ = p_.audio.play(splash_, options);
  } else {
    logger_.warning("System", "Splash sound missing:", splashPath_);
  }

  auto logo = logo_.lock();
  if (!logo) return;
  lifetime_ += p_.tweens.to(logo, {.time = 100, .delay = 1000, .alpha = 0, .onComplete = [this] { introLogoGone(); }});
}

void Core::introLogoGone() {
  if (!intro_) return;
  const double cx = p_.stage.contentCenterX();
  const double cy = p_.stage.contentCenterY();
  auto notice = engine::make<engine::Group>(intro_.get());
  notice->name = "introNotice";
  notice->alpha = 0;
  notice_ = notice;

  const double w = 409.6, h = 293.2;
  auto picture = engine::Image::createRect(notice.get(), p_.dirs, "Resource/Images/Backgrounds/enviro.jpg",
                                           engine::BaseDir::Resource, w, h, p_.stage.contentScale());
  picture->x = cx;
  picture->y = cy;
  picture->name = "introNoticePicture";
  if (!picture->isLoaded()) logger_.warning("System", "Notice picture missing");
  auto text = engine::make<engine::Text>(notice.get(), translation_->getString(133), gameFontPath(), 16);
  text->setFillColor(engine::Color::rgb255(41, 61, 55));
  text->x = cx;
  text->y = cy + h / 2 - 19;
  text->name = "introNoticeText";
  if (text->width() > w - 30) {
    const double s = (w - 30) / text->width();
    text->xScale = s;
    text->yScale = s;
  }

  lifetime_ += p_.tweens.to(notice, {.time = 100, .alpha = 1, .onComplete = [this] { introNoticeShown(); }});
}

void Core::introNoticeShown() {
  if (!config_.offlineMode && hooks_.startPromo) hooks_.startPromo();
  adsTimer_ = p_.runtime.after(200, [this] {
    adsTimer_.reset();
    if (hooks_.startAds) hooks_.startAds();
  });
  handOverTimer_ = p_.runtime.after(1000, [this] {
    handOverTimer_.reset();
    introHandOver();
  });
}

void Core::prepareHandOverImages() {
  if (hooks_.handOverThumbnails && handOverThumbnails_.empty()) {
    for (const auto& want : hooks_.handOverThumbnails())
      if (auto pending = thumbnails_->request(want.file, want.fitW, want.fitH, {}))
        handOverThumbnails_.push_back(std::move(pending));
  }
  if (!hooks_.handOverImages || handOverDecode_) return;
  if (!handOverWorker_) handOverWorker_ = std::make_unique<engine::BackgroundWorker>(p_.runtime);
  handOverDecode_ = handOverWorker_->run([this, files = hooks_.handOverImages()] {
    // Shared decodes: the screen's own loads of the same files find these copies.
    std::vector<engine::BitmapPtr> bitmaps;
    for (const auto& file : files)
      if (auto b = engine::Bitmap::loadShared(file)) bitmaps.push_back(std::move(b));
    return [this, bitmaps = std::move(bitmaps)]() mutable {
      handOverDecode_.release();
      handOverBitmaps_ = std::move(bitmaps);
      // Drawn beneath the white cover, unseen, so that their textures are made
      // during the intro and the menu's first frame uploads none of them.
      if (!intro_) return;
      for (const auto& bitmap : handOverBitmaps_) {
        auto warm = std::make_shared<engine::Image>(bitmap, 1, 1);
        warm->name = "introWarmUp";
        warm->x = p_.stage.contentCenterX();
        warm->y = p_.stage.contentCenterY();
        intro_->insert(0, warm);
      }
    };
  });
}

void Core::introHandOver() {
  if (intro_) {
    intro_->removeSelf();
    intro_.reset();
  }
  if (splashChannel_ > 0 && p_.audio.soundOn(splashChannel_) == splash_) p_.audio.stop(splashChannel_);
  if (splash_) {
    p_.audio.dispose(splash_);
    splash_ = {};
  }
  splashChannel_ = 0;
  if (hooks_.handOver) hooks_.handOver();
  else p_.scenes.gotoScene(kMenuScene, {.effect = "crossFade", .time = 300});
  // The next screen has been built and holds what it shows.
  handOverDecode_.cancel();
  handOverBitmaps_.clear();
  handOverThumbnails_.clear();
}

}  // namespace game
