#include "game/menus/level_scene.hpp"

#include <cstdio>
#include <functional>

#include "engine/device/device_profile.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/core.hpp"
#include "game/core/parent_lock.hpp"
#include "game/packs/pack_settings.hpp"
#include "game/menus/menu_scene.hpp"

namespace game {

namespace {
constexpr const char* kNavigationSound = "Resource/Sounds/navigation.mp3";
constexpr const char* kBlockedSound = "Resource/Sounds/navigationBlocked.mp3";
constexpr const char* kPartnerPack = "com.quorvane.plimbo";
constexpr int kIconsPerPage = 6;
}  // namespace

// --- MenusModule ---

MenusModule::MenusModule(Core& core, MenuServices services) : core_(core), services_(std::move(services)) {}

MenusModule::~MenusModule() = default;

void MenusModule::playMusic(const std::filesystem::path& file) {
  auto& audio = core_.platform().audio;
  if (music_ && musicFile_ == file && audio.soundOn(1) == music_ && audio.isActive(1)) return;
  stopMusic();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    core_.logger().debug("Core", "No music for this pack:", file.filename().string());
    return;
  }
  music_ = audio.loadStream(file);
  if (!music_) return;
  musicFile_ = file;
  audio.play(music_, {.channel = 1, .loops = -1, .onComplete = {}});
}

void MenusModule::stopMusic() {
  auto& audio = core_.platform().audio;
  if (!music_) return;
  if (audio.soundOn(1) == music_) audio.stop(1);
  audio.dispose(music_);
  music_ = {};
  musicFile_.clear();
}

// --- LevelScene ---

LevelScene::LevelScene(MenusModule& module) : module_(module), core_(module.core()), strip_(core_, module.services()) {}

LevelScene::~LevelScene() { lifetime_.clear(); }

engine::Button* LevelScene::backButton() const { return back_.lock().get(); }
engine::Button* LevelScene::settingsButton() const { return cog_.lock().get(); }

void LevelScene::create(engine::SceneEvent& event) {
  auto& g = core_.state();
  auto& log = core_.logger();
  auto& services = module_.services();
  const auto& p = core_.platform();
  const auto& screen = core_.screen();
  log.dump("Core", "Create Scene");
  params_ = event.paramsAs<SceneParams>();
  if (!params_) params_ = std::make_shared<SceneParams>();
  backLock_ = false;
  leaving_ = false;
  blocked_ = core_.sound(kBlockedSound);

  // Pack settings and music.
  DlcConfig::setCustomGlobals(g, g.packageName);
  appID_ = params_->appID;
  std::optional<std::vector<LevelEntry>> levels;
  std::filesystem::path directory = p.dirs.resource;
  if (appID_) {
    const bool userPuzzles = params_->isUserPuzzles();
    const std::string settingsPack = userPuzzles ? module_.userPuzzlesMainPackage() : *appID_;
    if (params_->isBundled != true) {
      levels = params_->levels;
      directory = p.dirs.documents;
    }
    const auto musicDir = userPuzzles ? p.dirs.resource : directory;
    module_.playMusic(musicDir / ("Resource/" + settingsPack + "/Sounds/music1.mp3"));
    DlcConfig::setCustomGlobals(g, settingsPack);
    if (userPuzzles) levels = module_.loadUserPuzzles();
  }
  // A copy of the shared list, so nothing the strip does reaches it.
  if (!levels) levels = std::vector<LevelEntry>(g.levels.begin(), g.levels.end());

  nlohmann::json adConfig = nlohmann::json::object();
  if (auto* ads = module_.adManager()) {
    adConfig = ads->getConfigForAdType(PromoTilePlace::levelScene);
    if (!adConfig.is_object()) adConfig = nlohmann::json::object();
  }

  auto& view = *this->view();
  const auto& opts = core_.sceneOptions();
  strip_.create(
      view,
      lifetime_.guard([this](MenuItem& tile) {
        levelSelectedEvent(tile);
      }),
      opts.iconsPerPage.value_or(kIconsPerPage), appID_, directory, *levels, opts.showProgressIndicator, adConfig);
  strip_.setContentPosition(g.scrollPositionX, g.scrollPositionY);
  if (params_->fromMenu == true && opts.runScrollPreview) {
    strip_.prepareForPreview();
  } else if (opts.scrollToLastLevel || g.navigationChangedPuzzle) {
    strip_.scrollToLevel();
  }

  // Controls: a back arrow at the top left, the cog at the top right.
  double buttonWidth = 90;
  if (g.reduceSize && p.profile.model != "iPad") buttonWidth = 45;
  const double side = buttonWidth * 0.3;
  const auto& inset = p.profile.safeArea;
  const double scale = p.stage.contentScale();
  const engine::WidgetEnv env{&p.runtime, &p.tweens, core_.input()};
  const double topY = screen.minY + inset.top / 3 + side / 5;
  // A square button from a picture, placed by its centre (x, topY + side / 2),
  // disabled until the strip is ready.
  auto cornerButton = [&](const char* id, const char* file, double x, std::function<void()> action) {
    engine::ButtonOptions o;
    o.id = id;
    o.width = o.height = side;
    o.defaultFile = p.dirs.resource / file;
    o.overFile = o.defaultFile;
    o.contentScale = scale;
    o.isEnabled = false;
    o.onRelease = lifetime_.guard([action = std::move(action)](engine::ButtonEvent&) {
      action();
    });
    auto b = engine::Button::create(&view, env, o);
    b->name = id;
    b->x = x;
    b->y = topY + side / 2;
    return b;
  };
  // The back arrow by its top-left corner, the cog by its top-right.
  back_ = cornerButton("levelBack", "Resource/Images/Buttons/game_left.png",
                       screen.minX + inset.left / 6 + side / 5 + side / 2, [this] { onBackButton(); });
  if (g.showSettingsButton) {
    auto cog = cornerButton("levelSettings", "Resource/Images/Buttons/cogwheel.png",
                            screen.maxX - inset.right / 6 - side / 5 - side / 2, [this] { gotoSettings(); });
    cog_ = cog;

    if (params_->isUserPuzzles()) {
      // The own photos' delete toggle, left of the cog; it works at once.
      auto toggle = engine::make<engine::Group>(&view);
      toggle->name = "deleteToggle";
      deleteActive_ = g.puzzleDeleteMode;
      for (const char* file :
           {"Resource/Images/Buttons/deleteActive.png", "Resource/Images/Buttons/deleteInactive.png"}) {
        auto img = engine::Image::createRect(toggle.get(), p.dirs, file, engine::BaseDir::Resource, side, side, scale);
        img->name = file;
      }
      toggle->child(0)->isVisible = deleteActive_;
      toggle->child(1)->isVisible = !deleteActive_;
      toggle->x = cog->x - side - 4;
      toggle->y = cog->y;
      deleteToggle_ = toggle;
      toggle->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::ended) {
          setDeleteActive(!deleteActive_);
          if (auto& toggleDelete = module_.services().toggleDelete) toggleDelete(deleteActive_);
        }
        return true;
      });
    }
  }

  // The simulator's build label.
  if (p.profile.isSimulator()) {
    std::string label = "Build: " + g.Market;
    if (g.offlineMode) label += " Offline Mode";
    auto t = engine::make<engine::Text>(&view, label, std::string(engine::kSystemFont), 16.0);
    t->setFillColor(engine::Color::rgb(0, 0, 0));
    t->anchorX = 0;
    t->anchorY = 0;
    t->x = screen.minX + 100;
    t->y = screen.minY + 20;
    t->name = "buildLabel";
    buildLabel_ = t;
  }

  navigation_ = core_.sound(kNavigationSound);

  if (g.userInteraction) {
    unlockTimer_ = p.runtime.after(g.timeToUnlockLevelScreen, [this] {
      unlockTimer_.reset();
      core_.state().userInteraction = false;
    });
  }

  if (appID_ && *appID_ == kPartnerPack) {
    auto t = engine::make<engine::Text>(&view, std::string("Frog pictures made together with our friends at Plimbo"),
                                        core_.gameFontPath(), 10.0);
    t->setFillColor(engine::Color::rgb(1, 1, 1));
    t->x = screen.centerX;
    t->y = screen.maxY - 15;
    t->name = "partnerCredit";
    credit_ = t;
  }

  if (services.createRatingPopup) rating_ = services.createRatingPopup(view);
}

void LevelScene::setDeleteActive(bool active) {
  deleteActive_ = active;
  core_.state().puzzleDeleteMode = active;
  if (auto t = deleteToggle_.lock()) {
    t->child(0)->isVisible = active;
    t->child(1)->isVisible = !active;
  }
}

void LevelScene::enableControls() {
  if (auto b = back_.lock()) b->setEnabled(true);
  if (auto b = cog_.lock()) b->setEnabled(true);
}

void LevelScene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  auto& g = core_.state();
  const auto& p = core_.platform();
  core_.loghandler().track("scene", kLevelSceneName);
  core_.logger().dump("Core", "Enter Scene");
  leaving_ = false;
  core_.setAndroidImmersive();
  p.scenes.removeHidden();
  if (p.profile.isAndroid() && core_.input() && !keyListener_) {
    keyListener_ = core_.input()->addKeyListener(
        [this](const engine::KeyEvent& k) { return onKey(k); });
  }
  auto enable = lifetime_.guard([this] {
    enableControls();
  });
  if (params_->fromMenu == true && core_.sceneOptions().runScrollPreview) {
    strip_.runPreview(enable);
  } else if (rating_) {
    rating_->start(enable);
  } else {
    enable();
  }
  g.navigationChangedPuzzle = false;
}

bool LevelScene::onKey(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  if (key.phase == engine::KeyPhase::down) onBackButton();
  return true;
}

void LevelScene::levelSelectedEvent(MenuItem& tile) {
  auto& g = core_.state();
  // Once the game is on its way, a later tap changes nothing (not even levelId).
  if (g.userInteraction || leaving_) return;
  g.levelId = tile.id;
  const auto pos = strip_.getContentPosition();
  g.scrollPositionX = pos.x;
  g.scrollPositionY = pos.y;
  if (navigation_) core_.platform().audio.play(navigation_, {.channel = 2, .loops = 0, .onComplete = {}});
  gotoLevel();
}

void LevelScene::gotoLevel() {
  if (leaving_) return;
  leaving_ = true;
  core_.platform().scenes.gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .params = params_});
}

void LevelScene::onBackButton() {
  if (backLock_ || leaving_) return;
  backLock_ = true;
  leaving_ = true;
  auto& audio = core_.platform().audio;
  if (navigation_) audio.play(navigation_, {.channel = audio.findFreeChannel(2), .loops = 0, .onComplete = {}});
  module_.stopMusic();
  core_.platform().scenes.gotoScene(kMenuSceneName, {.effect = "fade", .time = 100});
}

void LevelScene::gotoSettings() {
  if (leaving_) return;
  auto& g = core_.state();
  const auto pos = strip_.getContentPosition();
  g.scrollPositionX = pos.x;
  g.scrollPositionY = pos.y;
  auto params = params_;
  Core* core = &core_;
  // The leaving flag is set only once the gate has been passed.
  ParentLock::open(core_, lifetime_.guard([this, params, core] {
    if (core->platform().scenes.hasScene(kSettingsSceneName)) {
      leaving_ = true;
      core->platform().scenes.gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100, .params = params});
    } else {
      core->logger().warning("Core", "no settings scene to open");
    }
  }));
}

void LevelScene::hide(engine::SceneEvent& event) {
  auto& g = core_.state();
  if (event.will()) {
    core_.logger().dump("Core", "Exit Scene");
    strip_.remove();
    for (auto* w : {&buildLabel_, &credit_})
      if (auto o = w->lock()) o->removeSelf();
    if (rating_) {
      rating_->stop();
      rating_.reset();
    }
    return;
  }
  // The back key stays handled until the next scene listens: a second press
  // during the transition must not fall through to leaving the app.
  keyListener_.cancel();
  if (params_ && params_->isUserPuzzles() && !(module_.services().userPuzzleDeleted && module_.services().userPuzzleDeleted())) g.puzzleDeleteMode = false;
}

void LevelScene::destroy(engine::SceneEvent&) {
  core_.logger().dump("Core", "Destroy Scene");
  unlockTimer_.cancel();
  keyListener_.cancel();
  strip_.remove();
}

}  // namespace game
