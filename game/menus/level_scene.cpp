/*
 * Carries one visit to a pack's pictures from create() to destroy(), and loads, swaps and frees
 * the music stream that outlives the visit. create() settles the pack first, since the strip, the
 * music and the game's arguments depend on it, then builds the strip and puts the corner buttons
 * over it, still disabled. show() enables them at once or when the scroll preview or the rating
 * view calls back. hide() takes the strip down, so its scroll position has to be stored before a
 * scene change is asked for.
 */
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
#include "game/menus/menu_scene.hpp"
#include "game/packs/pack_settings.hpp"

namespace game {

namespace {
constexpr const char* kNavigationSound = "Resource/Sounds/navigation.mp3";
constexpr const char* kBlockedSound = "Resource/Sounds/navigationBlocked.mp3";
constexpr const char* kPartnerPack = "com.quorvane.plimbo";
// Used when the scene options name no page size; a full page of 6 puts 3 tiles above and 3 below.
constexpr int kIconsPerPage = 6;
}  // namespace

// --- MenusModule ---

MenusModule::MenusModule(Core& core, MenuServices services) : core_(core), services_(std::move(services)) {}

MenusModule::~MenusModule() = default;

void MenusModule::playMusic(const std::filesystem::path& file) {
  auto& audio = core_.platform().audio;
  // If channel 1 has ended or plays another sound, the checks fail and the stream is loaded afresh
  // even for the same file.
  if (music_ && musicFile_ == file && audio.soundOn(1) == music_ && audio.isActive(1)) return;
  // Comes before the file check, so a pack without music falls silent instead of keeping the last
  // pack's tune.
  stopMusic();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    core_.logger().debug("Core", "No music for this pack:", file.filename().string());
    return;
  }
  music_ = audio.loadStream(file);
  if (!music_) return;
  musicFile_ = file;
  audio.play(music_, {.channel = 1, .loops = -1});
}

void MenusModule::stopMusic() {
  auto& audio = core_.platform().audio;
  if (!music_) return;
  // Another sound that has taken channel 1 is left playing; our own is stopped before its stream
  // is freed.
  if (audio.soundOn(1) == music_) audio.stop(1);
  audio.dispose(music_);
  music_ = {};
  musicFile_.clear();
}

// --- LevelScene ---

LevelScene::LevelScene(MenusModule& module) : module_(module), core_(module.core()), strip_(core_, module.services()) {}

LevelScene::~LevelScene() { lifetime_.clear(); }

// The scene holds its buttons weakly: null before create(), after the view lets them go, and for
// the cog also when showSettingsButton is off.
engine::Button* LevelScene::backButton() const { return back_.lock().get(); }
engine::Button* LevelScene::settingsButton() const { return cog_.lock().get(); }

void LevelScene::create(engine::SceneEvent& event) {
  core_.logger().dump("Core", "Create Scene");
  const auto* args = event.argsAs<LevelSceneArgs>();
  args_ = args ? *args : LevelSceneArgs{};
  backLock_ = false;
  leaving_ = false;
  // Holds back tile taps alone; the back arrow, the back key and the cog do not look at this flag.
  tapsLocked_ = args_.userInteraction;
  blocked_ = core_.sound(kBlockedSound);
  const PackShown pack = choosePack();
  buildStrip(pack);
  addControls();
  if (core_.platform().profile.isSimulator()) addBuildLabel();
  navigation_ = core_.sound(kNavigationSound);
  if (tapsLocked_) {
    unlockTimer_ = core_.platform().runtime.after(core_.config().timeToUnlockLevelScreen, [this] {
      unlockTimer_.reset();
      tapsLocked_ = false;
    });
  }
  if (appID_ && *appID_ == kPartnerPack) addPartnerCredit();
  auto& services = module_.services();
  if (services.createRatingPopup) rating_ = services.createRatingPopup(*view());
  // A picture tapped here opens a game screen over this background.
  if (services.prepareGameBackground) gameBackgroundAhead_ = services.prepareGameBackground(args_);
}

// Without an appID the app's own settings apply and the music is left as it is. With appID "frogs"
// and isBundled true, files come from the resource directory and the music is
// Resource/frogs/Sounds/music1.mp3. The own photos take settings and music from their main package
// and read their list afresh, whatever levels came in.
LevelScene::PackShown LevelScene::choosePack() {
  // Pack settings and music: the app's own, or those of the pack shown.
  const auto& p = core_.platform();
  packSettings_ = &DlcConfig::settingsFor(core_.config().packageName);
  appID_ = args_.appID;
  PackShown pack{p.dirs.resource, args_.levels};
  if (appID_) {
    const bool userPuzzles = args_.isUserPuzzles();
    const std::string settingsPack = userPuzzles ? module_.userPuzzlesMainPackage() : *appID_;
    // An unset isBundled counts as not bundled, so the pack is looked for under documents.
    if (args_.isBundled != true) pack.directory = p.dirs.documents;
    const auto musicDir = userPuzzles ? p.dirs.resource : pack.directory;
    module_.playMusic(musicDir / ("Resource/" + settingsPack + "/Sounds/music1.mp3"));
    packSettings_ = &DlcConfig::settingsFor(settingsPack);
    if (userPuzzles) pack.levels = module_.loadUserPuzzles();
  }
  // Without a list of the pack's own: the level list last put in place.
  if (!pack.levels) pack.levels = core_.state().levels;
  return pack;
}

void LevelScene::buildStrip(const PackShown& pack) {
  // Stays an empty object without an ad manager or when the answer is no object; the strip then
  // finds no "enabled" and makes no promo tile.
  nlohmann::json adConfig = nlohmann::json::object();
  if (auto* ads = module_.adManager()) {
    adConfig = ads->getConfigForAdType(PromoTilePlace::levelScene);
    if (!adConfig.is_object()) adConfig = nlohmann::json::object();
  }
  const auto& opts = core_.sceneOptions();
  strip_.create(*view(), lifetime_.guard([this](MenuItem& tile) { levelSelectedEvent(tile); }),
                opts.iconsPerPage.value_or(kIconsPerPage), appID_, pack.directory, *pack.levels,
                opts.showProgressIndicator, adConfig);
  // The remembered place goes in first and the branches below may override it; scrollToLevel()
  // without a level id leaves it standing.
  const auto stood = module_.scrollPosition();
  strip_.setContentPosition(stood.x, stood.y);
  if (args_.fromMenu && opts.runScrollPreview) {
    strip_.prepareForPreview();
  } else if (opts.scrollToLastLevel || args_.navigationChangedPuzzle) {
    strip_.scrollToLevel(args_.levelId);
  }
}

std::shared_ptr<engine::Button> LevelScene::addCornerButton(const char* id, const char* file, double x,
                                                            std::function<void()> action) {
  // A square button from a picture, placed by its centre (x, controlsTop() + side
  // / 2), disabled until the strip is ready.
  const auto& p = core_.platform();
  const double side = controlSide();
  engine::ButtonOptions o;
  o.id = id;
  o.width = o.height = side;
  o.defaultFile = p.dirs.resource / file;
  o.overFile = o.defaultFile;
  o.contentScale = p.stage.contentScale();
  o.isEnabled = false;
  o.onRelease = lifetime_.guard([action = std::move(action)](engine::ButtonEvent&) { action(); });
  auto b = engine::Button::create(view().get(), engine::WidgetEnv{&p.runtime, &p.tweens, core_.input()}, o);
  b->name = id;
  b->x = x;
  b->y = controlsTop() + side / 2;
  return b;
}

// 90 * 0.3 gives 27 units; with reduceSize on anything but an iPad, 45 * 0.3 gives 13.5.
double LevelScene::controlSide() const {
  double buttonWidth = 90;
  if (core_.config().reduceSize && core_.platform().profile.model != "iPad") buttonWidth = 45;
  return buttonWidth * 0.3;
}

// With minY 0, a top inset of 30 and a side of 27 this is 10 + 5.4 = 15.4, which puts the button
// centres at 28.9.
double LevelScene::controlsTop() const {
  return core_.screen().minY + core_.platform().profile.safeArea.top / 3 + controlSide() / 5;
}

void LevelScene::addControls() {
  // A back arrow at the top left by its top-left corner, the cog at the top right
  // by its top-right corner.
  const auto& screen = core_.screen();
  const auto& inset = core_.platform().profile.safeArea;
  const double side = controlSide();
  back_ = addCornerButton("levelBack", "Resource/Images/Buttons/game_left.png",
                          screen.minX + inset.left / 6 + side / 5 + side / 2, [this] { onBackButton(); });
  // No cog means no delete toggle either, as the toggle is placed from the cog.
  if (!core_.config().showSettingsButton) return;
  auto cog = addCornerButton("levelSettings", "Resource/Images/Buttons/cogwheel.png",
                             screen.maxX - inset.right / 6 - side / 5 - side / 2, [this] { gotoSettings(); });
  cog_ = cog;
  if (args_.isUserPuzzles()) addDeleteToggle(*cog);
}

void LevelScene::addDeleteToggle(const engine::Button& cog) {
  // The own photos' delete toggle, left of the cog; it works at once.
  const auto& p = core_.platform();
  const double side = controlSide();
  auto& services = module_.services();
  auto toggle = engine::make<engine::Group>(view().get());
  toggle->name = "deleteToggle";
  // Read from the service, so a reload in the middle of delete mode comes back with the toggle
  // still on.
  deleteActive_ = services.puzzleDeleteMode && services.puzzleDeleteMode();
  // The order fixes the child numbers: 0 is the active picture, 1 the inactive one, as
  // setDeleteActive() expects.
  for (const char* file : {"Resource/Images/Buttons/deleteActive.png", "Resource/Images/Buttons/deleteInactive.png"}) {
    auto img = engine::Image::createRect(toggle.get(), p.dirs, file, engine::BaseDir::Resource, side, side,
                                         p.stage.contentScale());
    img->name = file;
  }
  toggle->child(0)->isVisible = deleteActive_;
  toggle->child(1)->isVisible = !deleteActive_;
  // Both are placed by their centres, so the toggle ends 4 units short of the cog: at side 27 and
  // cog.x 600 it stands at 569.
  toggle->x = cog.x - side - 4;
  toggle->y = cog.y;
  deleteToggle_ = toggle;
  toggle->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) {
      setDeleteActive(!deleteActive_);
      if (auto& toggleDelete = module_.services().toggleDelete) toggleDelete(deleteActive_);
    }
    return true;
  });
}

void LevelScene::addBuildLabel() {
  const auto& config = core_.config();
  const auto& screen = core_.screen();
  std::string label = "Build: " + config.Market;
  if (config.offlineMode) label += " Offline Mode";
  auto t = engine::make<engine::Text>(view().get(), label, std::string(engine::kSystemFont), 16.0);
  t->setFillColor(engine::Color::rgb(0, 0, 0));
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = screen.minX + 100;
  t->y = screen.minY + 20;
  t->name = "buildLabel";
  buildLabel_ = t;
}

void LevelScene::addPartnerCredit() {
  const auto& screen = core_.screen();
  auto t = engine::make<engine::Text>(view().get(), std::string("Frog pictures made together with our friends at Plimbo"),
                                      core_.gameFontPath(), 10.0);
  t->setFillColor(engine::Color::rgb(1, 1, 1));
  t->x = screen.centerX;
  t->y = screen.maxY - 15;
  t->name = "partnerCredit";
  credit_ = t;
}

// Changes the flag and the picture without calling toggleDelete, so the own-photo module can
// switch it off without being called back.
void LevelScene::setDeleteActive(bool active) {
  deleteActive_ = active;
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
  const auto& p = core_.platform();
  core_.loghandler().track("scene", kLevelSceneName);
  core_.logger().dump("Core", "Enter Scene");
  leaving_ = false;
  core_.setAndroidImmersive();
  p.scenes.removeHidden();
  // The check on keyListener_ keeps a repeated show from adding a second listener.
  if (p.profile.isAndroid() && core_.input() && !keyListener_) {
    keyListener_ = core_.input()->addKeyListener([this](const engine::KeyEvent& k) { return onKey(k); });
  }
  // Goes to exactly one of the three branches, so the corner buttons stay disabled until the
  // preview or the rating view calls back; when the preview runs, the rating view is not started.
  auto enable = lifetime_.guard([this] { enableControls(); });
  if (args_.fromMenu && core_.sceneOptions().runScrollPreview) {
    strip_.runPreview(enable);
  } else if (rating_) {
    rating_->start(enable);
  } else {
    enable();
  }
}

// Acts on the press but claims the release as well, so neither half of a back key is reported as
// unhandled.
bool LevelScene::onKey(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  if (key.phase == engine::KeyPhase::down) onBackButton();
  return true;
}

void LevelScene::rememberScrollPosition() {
  if (strip_.exists()) module_.setScrollPosition(strip_.getContentPosition());
}

void LevelScene::levelSelectedEvent(MenuItem& tile) {
  // Once the game is on its way, a later tap changes nothing (not even the picture).
  if (tapsLocked_ || leaving_) return;
  // Must run before the scene change, since hide() removes the strip the position is read from.
  rememberScrollPosition();
  if (navigation_) core_.platform().audio.play(navigation_, {.channel = 2, .loops = 0});
  gotoLevel(tile.id);
}

// Sets the flag before asking for the scene, so a second tap during the 100 ms fade finds it and
// returns.
void LevelScene::gotoLevel(int levelId) {
  if (leaving_) return;
  leaving_ = true;
  GameSceneArgs game{.appID = args_.appID, .isBundled = args_.isBundled, .levels = args_.levels, .levelId = levelId};
  if (packSettings_) {
    game.gameSceneBgColor = packSettings_->gameSceneBgColor;
    game.winParticles = packSettings_->winParticles;
  }
  core_.platform().scenes.gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = std::move(game)});
}

// Reached from both the arrow and the back key. The strip's place is not stored here, so the next
// visit opens at the place stored before. The music has to be stopped by hand because the module,
// which owns it, outlives the scene.
void LevelScene::onBackButton() {
  if (backLock_ || leaving_) return;
  backLock_ = true;
  leaving_ = true;
  auto& audio = core_.platform().audio;
  if (navigation_) audio.play(navigation_, {.channel = audio.findFreeChannel(2), .loops = 0});
  module_.stopMusic();
  core_.platform().scenes.gotoScene(kMenuSceneName, {.effect = "fade", .time = 100});
}

void LevelScene::gotoSettings() {
  if (leaving_) return;
  rememberScrollPosition();
  // The window brings the pack back; the marks of a return from the game stay behind.
  SettingsSceneArgs settings{
      .levelScene = LevelSceneArgs{.appID = args_.appID, .isBundled = args_.isBundled, .levels = args_.levels}};
  Core* core = &core_;
  // The leaving flag is set only once the gate has been passed.
  lifetime_ += ParentLock::open(core_, [this, settings, core] {
    // Checked before leaving_ is set: with no such scene to go to, the flag would stay up and
    // block later taps.
    if (core->platform().scenes.hasScene(kSettingsSceneName)) {
      leaving_ = true;
      core->platform().scenes.gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100, .args = settings});
    } else {
      core->logger().warning("Core", "no settings scene to open");
    }
  });
}

void LevelScene::hide(engine::SceneEvent& event) {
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
  // Delete mode ends on every way out but the reload after a change of the list.
  auto& services = module_.services();
  // While userPuzzleDeleted() answers true the mode stays on, and the next create() picks it up
  // again through puzzleDeleteMode().
  if (args_.isUserPuzzles() && !(services.userPuzzleDeleted && services.userPuzzleDeleted()) && services.toggleDelete)
    services.toggleDelete(false);
}

void LevelScene::destroy(engine::SceneEvent&) {
  core_.logger().dump("Core", "Destroy Scene");
  // The timer's callback captures this without the lifetime guard, so it must not run once the
  // scene is gone.
  unlockTimer_.cancel();
  keyListener_.cancel();
  strip_.remove();
}

}  // namespace game
