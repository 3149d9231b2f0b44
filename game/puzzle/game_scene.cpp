/*
 * Plays one picture at a time: create builds the board, its celebration, the win check, the
 * buttons and the piece-count panel, show starts the clock, and hide saves and takes everything
 * apart. A win hides the tools, and the end of the celebration brings up the arrows, the time and
 * larger home and reset buttons. Reset, a new picture and a new piece count follow one order: stop
 * the clock at zero, return the tools to play, rebuild the board, raise the tools, start the
 * clock. The played time and the first-visit flag live in the core state, shared with the board
 * and the saves.
 */
#include "game/puzzle/game_scene.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/app/command_line.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/system_events.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/widgets/button.hpp"
#include "game/core/core.hpp"
#include "game/core/logger.hpp"
#include "game/core/toast.hpp"

namespace game {

namespace {
constexpr double kButtonSize = 32;
constexpr double kArrowWidth = 40, kArrowHeight = 35;
// Also the divisor when the icons shrink to button size in choosePieces.
constexpr double kIconSize = 65;
constexpr double kCardWidth = 450, kCardHeight = 125;
}  // namespace

// ------------------------------------------------------------------ life

GameScene::GameScene(Core& core, engine::InputManager& input, GameSceneServices services)
    : core_(core),
      p_(core.platform()),
      input_(input),
      services_(std::move(services)),
      saves_(core.platform().dirs, &core.state(), &core.logger(), &core.fileWriter()) {}

// The scene's own parts end by the members' order; only its music, loaded into
// the shared audio, is handed back here (unless it plays on into the next scene).
GameScene::~GameScene() {
  if (music_ && !p_.audio.isActive(1)) p_.audio.dispose(music_);
}

std::string GameScene::formatTime(double ms) {
  // Written as a negated test so that NaN becomes zero along with negative times. Minutes are not
  // folded into hours: 3725000 ms gives "62:05".
  if (!(ms > 0)) ms = 0;
  const auto total = static_cast<long long>(std::floor(ms / 1000));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", total / 60, total % 60);
  return buf;
}

// The two celebration callbacks test navigationHooked_ when they are called, not when they are
// made. They do nothing until followCelebration sets it, and again after hide clears it.
BoardServices GameScene::boardServices() {
  const auto& p = core_.platform();
  return BoardServices{
      .runtime = p.runtime,
      .tweens = p.tweens,
      .input = input_,
      .audio = &p.audio,
      .dirs = p.dirs,
      .state = core_.state(),
      .config = core_.config(),
      .screen = core_.screen(),
      .rng = core_.random(),
      .saves = saves_,
      .logger = &core_.logger(),
      .logLevel = &core_.logLevel(),
      .contentScale = p.stage.contentScale(),
      .simulator = p.profile.isSimulator(),
      .deviceModel = p.profile.model,
      .saveUserData = [this] { core_.userData().save(); },
      .isDebugDevice = [this] { return core_.isDebugDevice(); },
      .celebrationStarts = lifetime_.guard([this] {
        if (navigationHooked_) hideNavigation();
      }),
      .celebrationEnds = lifetime_.guard([this] {
        if (navigationHooked_) showNavigation();
      }),
  };
}

// Built anew for each board from args_, so a reset, a new count and a new picture get the same
// pack settings.
BoardParams GameScene::boardParams() const {
  BoardParams p;
  p.appID = args_.appID;
  // Shipped packs and own photos; an installed pack lies in the documents.
  p.isBundled = packShipsWithTheProgram(args_.appID, args_.isBundled);
  // The pack's settings came with the picture; without them the game's own colour.
  p.gameSceneBgColor = args_.gameSceneBgColor ? args_.gameSceneBgColor : core_.config().gameSceneBgColor;
  p.winParticles = args_.winParticles;
  return p;
}

// Looks up by id, not by position, so ids need not start at 1 or be without gaps. The entry is
// returned as a copy and does not depend on levels_ afterwards.
std::optional<LevelEntry> GameScene::entryAt(int levelId) const {
  for (const auto& e : levels_)
    if (e.id == levelId) return e;
  return std::nullopt;
}

// The order matters: the arguments decide the music and the background, the buttons must exist
// before a board can hide them, and later inserts lie on top. Background, board and tools share
// group_, with the particle layer above it and the panel above both.
void GameScene::create(engine::SceneEvent& event) {
  core_.logger().dump("Core", "Create Scene");
  // Cleared before any board exists, because building the first board may already set it.
  puzzleCompleted_ = false;
  takeArgs(event);
  limitSavesToSafeArea();
  celebration_ = std::make_unique<Celebration>(celebrationServices());
  winCheck_ = std::make_unique<WinCheck>(winCheckServices());
  board_ = std::make_unique<Manager>(boardServices());
  musicRule();
  group_ = engine::make<engine::Group>(view().get());
  group_->name = "gameGroup";
  addBackground();
  layOut();
  // Must come before the first board: one restored with every piece placed wins while it is being
  // built, and until the hook is set its calls to hide and show the navigation are dropped.
  followCelebration();
  // The first board, once the player has chosen a count at least once.
  if (core_.state().didEnterGameScene) buildFirstBoard();
  addToolsAndParticles();
  core_.sound(kNavigationSound);
  buildPanel();
  // The panel's alpha doubles as its open state, which panelShowing reads. On a first visit it
  // starts open and no board lies behind it yet.
  panel_->alpha = core_.state().didEnterGameScene ? 0 : 1;
  // Depends on the piece count, so it runs after the board; with no board it picks the two-button
  // layout.
  edgesButtonRule();
  listenForExit();
}

void GameScene::takeArgs(engine::SceneEvent& event) {
  // Without arguments args_ keeps what it held before.
  if (const auto* args = event.argsAs<GameSceneArgs>()) args_ = *args;
  levelId_ = args_.levelId;
  pictureChanged_ = false;
  if (args_.isUserPuzzles()) {
    levels_ = services_.loadUserPuzzles ? services_.loadUserPuzzles() : std::vector<LevelEntry>{};
    // An empty collection still yields picture 1, marked "empty", so that a board can be built.
    // showNavigation leaves such an entry out when it looks for neighbours.
    if (levels_.empty()) levels_.push_back(LevelEntry{1, "random", std::string("empty"), std::nullopt});
  } else if (args_.levels) {
    levels_ = *args_.levels;
  } else {
    levels_ = core_.state().levels;
  }
}

// Hands the safe rectangle to saves_, the same object the board receives through its services.
void GameScene::limitSavesToSafeArea() {
  const auto& safe = core_.screen().safe;
  SavedBoardLimits l;
  l.area = SavedBoardLimits::Area{safe.minX, safe.minY, safe.maxX, safe.maxY};
  saves_.setLimits(l);
}

CelebrationServices GameScene::celebrationServices() {
  const auto& p = core_.platform();
  return CelebrationServices{
      .runtime = p.runtime,
      .audio = &p.audio,
      .dirs = p.dirs,
      .state = core_.state(),
      .config = core_.config(),
      .screen = core_.screen(),
      .rng = core_.random(),
      .logger = &core_.logger(),
      .logLevel = &core_.logLevel(),
      .events = &p.events,
  };
}

WinCheckServices GameScene::winCheckServices() {
  const auto& p = core_.platform();
  return WinCheckServices{
      .audio = &p.audio,
      .dirs = p.dirs,
      .state = core_.state(),
      .config = core_.config(),
      .logger = &core_.logger(),
      .logLevel = &core_.logLevel(),
      .showToast = lifetime_.guard([this](const std::string& text) {
        // Goes through the scene's own toast method, so the message is recorded and hide can clean
        // it up.
        if (auto t = toast(text)) t->showDialogue();
      }),
      .getString = [this](int id) { return core_.getString(id); },
      .celebrationStarts = lifetime_.guard([this] {
        if (navigationHooked_) hideNavigation();
      }),
      .celebrationEnds = lifetime_.guard([this] {
        if (navigationHooked_) showNavigation();
      }),
      .adManager = services_.adManager,
  };
}

GameScene::Background GameScene::backgroundFor(Core& core, const std::optional<std::string>& appID,
                                               std::optional<bool> isBundled) {
  const auto& p = core.platform();
  const auto& screen = core.screen();
  // Left empty when there is no pack, and the test for emptiness below is what allows appID to be
  // dereferenced after it.
  const std::string own = appID ? "Resource/" + *appID + "/Backgrounds/floor.jpg" : "";
  const auto base = packShipsWithTheProgram(appID, isBundled) ? engine::BaseDir::Resource : engine::BaseDir::Documents;
  // The error_code form reports a missing or unreadable path as false instead of throwing.
  std::error_code ec;
  const bool hasOwn =
      !own.empty() && engine::isSafeName(*appID) && std::filesystem::is_regular_file(p.dirs.pathFor(own, base), ec);
  Background b;
  b.file = hasOwn ? p.dirs.pathFor(own, base) : p.dirs.pathFor(core.config().bgImages.game);
  const double px = p.stage.contentScale();
  // The size is in device pixels, not content units: 480 units at a content scale of 2 give 960.
  // At least 1, so a tiny screen does not round to an empty image.
  b.outW = std::max(1, static_cast<int>(std::lround(screen.width * px)));
  b.outH = std::max(1, static_cast<int>(std::lround(screen.height * px)));
  return b;
}

void GameScene::addBackground() {
  const auto& screen = core_.screen();
  // Composed once at the size it shows (cover, centred): a full-screen image
  // scaled every frame would cost more than the whole board.
  const auto [file, outW, outH] = backgroundFor(core_, args_.appID, args_.isBundled);
  // With no keeper from outside, a temporary one composes the picture for this scene alone.
  auto kept = services_.background ? services_.background : std::make_shared<KeptBackground>();
  engine::BitmapPtr pixels = kept->compose(file, outW, outH);
  // A missing picture is logged and the image object is made all the same, so the stacking and the
  // removal in hide need no special case.
  if (!pixels) core_.logger().warning("Core", "game background missing:", file.string());
  background_ = std::make_shared<engine::Image>(pixels, screen.width, screen.height);
  group_->insert(background_);
  background_->name = "gameBackground";
  // With the anchor in the corner, x and y below are the top left of the screen.
  background_->anchorX = background_->anchorY = 0;
  background_->x = screen.minX;
  background_->y = screen.minY;
}

void GameScene::followCelebration() {
  // The board, the win check and the celebration can each ask for the navigation; this one flag
  // opens and closes all three ways.
  navigationHooked_ = true;
  celebration_->onEnd = lifetime_.guard([this] {
    if (navigationHooked_) showNavigation();
  });
}

void GameScene::addToolsAndParticles() {
  for (const auto& obj : std::vector<std::shared_ptr<engine::DisplayObject>>{
           previous_, next_, home_, reset_, difficulty_, edges_, edgesToggle_, pieces_, finishedTime_})
    group_->insert(obj);
  // Goes into the view rather than group_, so toolsToFront, which reorders within group_, cannot
  // lift the buttons above the particles.
  view()->insert(celebration_->layer());
}

void GameScene::listenForExit() {
  exitListener_ = core_.platform().events.addListener(engine::SystemEventType::applicationExit, [this](const auto&) {
    // hide has already landed the slides and saved by then, so a second pass is skipped.
    if (leaving_) return;
    // Closing the window: the board is kept as it lies. The suspend before this
    // has saved the user data already; a win that the last slide brings on the
    // way out changes the progress, so it is saved again.
    const bool wonBefore = puzzleCompleted_;
    // Comes before the save because landing the last piece can win, and saveOnLeave skips a won
    // board.
    finishSlides();
    saveOnLeave();
    if (puzzleCompleted_ && !wonBefore) core_.userData().save();
    // The process ends after this: what was just handed over must reach the disk.
    core_.flushWrites();
  });
}

std::shared_ptr<engine::Button> GameScene::makeButton(const std::string& name, const std::string& file, double w,
                                                      double h, double x, double y, std::function<void()> action) {
  const auto& p = core_.platform();
  engine::ButtonOptions o;
  o.id = name;
  o.width = w;
  o.height = h;
  o.defaultFile = p.dirs.pathFor(file);
  o.contentScale = p.stage.contentScale();
  // The action is wrapped by the scene's lifetime, so callers may pass a lambda that captures
  // this.
  o.onRelease = lifetime_.guard([action = std::move(action)](engine::ButtonEvent&) { action(); });
  // Created without a parent; addToolsAndParticles inserts the buttons later, above the board.
  auto b = engine::Button::create(nullptr, engine::WidgetEnv{&p.runtime, &p.tweens, &input_}, std::move(o));
  b->name = name;
  b->x = x;
  b->y = y;
  return b;
}

// Places the buttons by their centres and leaves them unparented. Home and reset keep to the
// corners and take in a sixth of the side inset: a left inset of 48 puts the centre of home at 8 +
// 6.4 + 16 = 30.4 from the edge.
void GameScene::layOut() {
  const auto& screen = core_.screen();
  const auto& g = core_.state();
  const double insetLeft = screen.safe.minX - screen.minX, insetTop = screen.safe.minY - screen.minY;
  const double insetRight = screen.maxX - screen.safe.maxX;
  const double half = kButtonSize / 2;
  // This is the top edge of home and reset, so their centres add half a button, while the finished
  // time, anchored at its top, uses it directly.
  homeY_ = screen.minY + insetTop / 3 + 6.4;
  buttonY_ = screen.minY + 20;
  home_ = makeButton("homeButton", "Resource/Images/Buttons/game_home.png", kButtonSize, kButtonSize,
                     screen.minX + insetLeft / 6 + 6.4 + half, homeY_ + half, [this] { onHome(); });
  reset_ = makeButton("resetButton", "Resource/Images/Buttons/game_reset.png", kButtonSize, kButtonSize,
                      screen.maxX - insetRight / 6 - 6.4 - half, homeY_ + half, [this] { onReset(); });
  pieces_ = makeButton("piecesButton", "Resource/Images/Buttons/game_pieces.png", kButtonSize, kButtonSize,
                       screen.centerX + 50, buttonY_, [this] { openPanel(); });
  difficulty_ = makeButton("difficultyButton", "Resource/Images/Buttons/game_difficulty.png", kButtonSize, kButtonSize,
                           screen.centerX, buttonY_, [this] { onDifficulty(); });
  edges_ = makeButton("edgesButton", "Resource/Images/Buttons/edge.png", kButtonSize, kButtonSize, screen.centerX - 50,
                      buttonY_, [this] { onEdges(); });
  // Stays hidden until edgesButtonRule finds a board with more than six pieces.
  edges_->isVisible = false;
  // A plain image laid exactly over the edges button; hookBoard hands it to the board.
  edgesToggle_ = engine::Image::createRect(nullptr, core_.platform().dirs, "Resource/Images/Buttons/edge_enabled.png",
                                           engine::BaseDir::Resource, kButtonSize, kButtonSize,
                                           core_.platform().stage.contentScale());
  edgesToggle_->name = "edgesToggle";
  edgesToggle_->x = edges_->x;
  edgesToggle_->y = edges_->y;
  edgesToggle_->isVisible = false;
  previous_ = makeButton("previousButton", "Resource/Images/Buttons/game_left.png", kArrowWidth, kArrowHeight,
                         screen.minX + insetLeft + 25, screen.centerY, [this] { onPrevious(); });
  // Transparent rather than invisible, so that showNavigation can fade it in.
  previous_->alpha = 0;
  next_ = makeButton("nextButton", "Resource/Images/Buttons/game_right.png", kArrowWidth, kArrowHeight,
                     screen.maxX - 25, screen.centerY, [this] { onNext(); });
  next_->alpha = 0;
  finishedTime_ = std::make_shared<engine::Text>("", core_.gameFontPath(), 20.0);
  finishedTime_->name = "finishedTime";
  finishedTime_->setFillColor({1, 1, 1, 1});
  finishedTime_->anchorY = 0;
  finishedTime_->x = screen.centerX;
  finishedTime_->y = homeY_ - 2;
  finishedTime_->alpha = 0;
  (void)g;
}

void GameScene::buildPanel() {
  const auto& screen = core_.screen();
  const auto& dirs = core_.platform().dirs;
  const double scale = core_.platform().stage.contentScale();
  const double cx = core_.platform().stage.contentCenterX(), cy = core_.platform().stage.contentCenterY();
  panel_ = engine::make<engine::Group>(view().get());
  panel_->name = "piecesPanel";
  auto backdrop = engine::make<engine::Rect>(panel_.get(), screen.width, screen.height);
  backdrop->name = "panelBackdrop";
  backdrop->x = screen.minX + screen.width / 2;
  backdrop->y = screen.minY + screen.height / 2;
  backdrop->setFillColor({0, 0, 0, 0.6f});
  backdrop->strokeWidth = 0;
  // Claims every touch that misses the icons and the close button, so that it does not go on to
  // the board behind.
  backdrop->onTouch = [](engine::TouchEvent&) { return true; };
  card_ = engine::make<engine::RoundedRect>(panel_.get(), kCardWidth, kCardHeight, 10.0);
  card_->name = "panelCard";
  card_->x = cx;
  card_->y = cy;
  card_->setFillColor({1, 1, 1, 1});
  card_->strokeWidth = 0;
  icons_.clear();
  // These two lists and icons_ share the index of kPieceCounts, and iconTouch relies on their
  // equal length.
  iconEnabled_.assign(std::size(kPieceCounts), true);
  iconTouch_.assign(std::size(kPieceCounts), 0);
  for (std::size_t i = 0; i < std::size(kPieceCounts); ++i) {
    const std::string n = std::to_string(kPieceCounts[i]);
    auto icon = engine::Image::createRect(panel_.get(), dirs, "Resource/Images/Buttons/" + n + ".png",
                                          engine::BaseDir::Resource, kIconSize, kIconSize, scale);
    icon->name = "pieces" + n;
    // Icons stand 60 apart: the first at cx - 180, the fourth exactly at cx. choosePieces repeats
    // this formula to put them back.
    icon->x = cx - 240 + 60 * static_cast<double>(i + 1);
    icon->y = cy;
    icon->isHitTestable = true;  // the whole box takes touches
    icon->onTouch = lifetime_.guard([this, i](engine::TouchEvent& e) { return iconTouch(static_cast<int>(i), e); });
    icons_.push_back(icon);
  }
  close_ = engine::make<engine::Group>(panel_.get());
  close_->name = "panelClose";
  close_->x = cx + 0.485 * kCardWidth;
  close_->y = cy - 0.475 * kCardHeight;
  // A transparent 50 by 50 target around the 30 by 30 picture, easier to hit with a finger. Being
  // transparent, it has to be marked as hit-testable.
  auto area = engine::make<engine::Rect>(close_.get(), 50.0, 50.0);
  area->alpha = 0;
  area->isHitTestable = true;
  area->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::began && panelShowing()) closePanel();
    return true;
  });
  engine::Image::createRect(close_.get(), dirs, "Resource/Images/Buttons/close.png", engine::BaseDir::Resource, 30, 30,
                            scale);
  // On a first visit there is no board to return to, so the panel offers no close button.
  close_->isVisible = core_.state().didEnterGameScene;
}

// Must run before the board is initialised, since that can already restart or win. changePicture
// and choosePieces go on using the same board object and do not hook it again.
void GameScene::hookBoard() {
  board_->setEdgesToggle(edgesToggle_);
  board_->setWinSequence(lifetime_.guard([this] { winCheck_->winSequence(*board_, *celebration_); }));
  board_->setRestartHook(lifetime_.guard([this] { celebration_->prepare(board_->winParticle(), board_->appId()); }));
}

// With a count, a fresh board of that many pieces is made; without one, the board is set up from
// the level's own configuration.
void GameScene::buildFirstBoard(std::optional<int> freshCount) {
  hookBoard();
  winCheck_->chooseCompletionSound(args_.appID);
  // A level id missing from the list still gets a board, from a plain "random" entry.
  const auto entry = entryAt(levelId_).value_or(LevelEntry{levelId_, "random", std::nullopt, std::nullopt});
  if (freshCount) board_->initFresh(group_, entry, *freshCount, boardParams());
  else board_->initWithLevelConfig(group_, entry, boardParams());
  boardBuilt_ = true;
}

void GameScene::show(engine::SceneEvent& event) {
  // The event comes in two phases; the work waits until the scene is fully on screen.
  if (!event.did()) return;
  auto& p = core_.platform();
  core_.logger().dump("Core", "Enter Scene");
  // Web analytics name the screen by the picture's level id.
  if (services_.webAnalytics) services_.webAnalytics->enterScene(std::to_string(levelId_));
  // The level scene is built afresh on return.
  if (p.scenes.getScene(kLevelSceneName)) p.scenes.removeScene(kLevelSceneName);
  // The test on the handle keeps a second show from adding a second listener, which would handle
  // each key twice.
  if (p.profile.isAndroid() && !keyListener_) {
    keyListener_ = input_.addKeyListener([this](const engine::KeyEvent& k) { return onKey(k); });
  }
  // A board restored with every piece placed has already won during create.
  if (!puzzleCompleted_) startTimer();
  input_.setMultitouch(true);
  requestAd();
}

void GameScene::requestAd() {
  auto& rt = core_.platform().runtime;
  // A new request replaces a waiting one, so stepping quickly through pictures leads to one ad, a
  // full delay after the last step.
  adTimer_.cancel();
  adTimer_ = rt.after(kAdDelayMs, [this] {
    adTimer_.reset();
    if (auto* ads = services_.adManager ? services_.adManager() : nullptr) ads->showAd("gameScene");
  });
}

// Drops pieces that are already placed in the model but still moving on screen onto their final
// spot. Both ways out call it before saving.
void GameScene::finishSlides() {
  if (!board_ || !board_->hasBoard()) return;
  auto& tweens = core_.platform().tweens;
  bool any = false;
  for (auto* piece : board_->pieces()) {
    const auto& m = board_->model().piece(piece->index());
    auto& v = *piece->view();
    // A piece counts as sliding if a tween still runs on it or if its view is not yet at the place
    // the model gives.
    const bool sliding = tweens.count(piece->view().get()) > 0 || v.x != m.rightPlace.x || v.y != m.rightPlace.y;
    if (!m.rightPlace.state || !sliding) continue;
    // The tween goes first, or it would move the piece away from the spot set next.
    tweens.cancel(piece->view());
    v.x = m.rightPlace.x;
    v.y = m.rightPlace.y;
    v.xScale = v.yScale = m.scale;
    any = true;
  }
  // The slide's end runs the win check, as the slide itself would have.
  if (any) board_->win();
}

void GameScene::saveOnLeave() {
  auto& g = core_.state();
  // A finished picture is not saved, so a won board is not stored as one in progress.
  if (puzzleCompleted_ || !board_ || !board_->hasBoard()) return;
  bool moved = false;
  for (const auto& m : board_->model().pieces()) moved = moved || m.isDropped || m.rightPlace.state;
  // A board on which no piece was dropped or placed is saved with no time on its clock, so merely
  // looking at a picture does not count.
  if (!moved) g.puzzleTimePlayed = 0;
  board_->saveState();
}

void GameScene::hide(engine::SceneEvent& event) {
  // Acts before the transition starts, while the board and its pieces still exist to be saved.
  if (!event.will()) return;
  auto& p = core_.platform();
  core_.logger().dump("Core", "Exit Scene");
  // Set first: from here on the home button, the arrows and the exit listener do nothing.
  leaving_ = true;
  keyListener_.cancel();
  adTimer_.cancel();
  // A piece still sliding into its place lands first, so the save sees it placed.
  finishSlides();
  saveOnLeave();
  // Comes after the save and keeps the played time, which belongs to the board just saved.
  stopTimer(false);
  input_.setMultitouch(false);
  // Cancelled after the slides, because a win they bring on starts new fades on these same
  // objects.
  for (const auto& obj : std::vector<std::shared_ptr<engine::DisplayObject>>{
           home_, reset_, pieces_, difficulty_, edges_, edgesToggle_, previous_, next_, finishedTime_, card_, panel_})
    if (obj) p.tweens.cancel(obj);
  for (const auto& icon : icons_) p.tweens.cancel(icon);
  // After the save, which needs the board's model.
  if (board_) board_->destroy();
  if (celebration_) celebration_->teardown();
  for (const auto& obj : std::vector<std::shared_ptr<engine::DisplayObject>>{
           home_, reset_, pieces_, difficulty_, edges_, edgesToggle_, previous_, next_, background_, finishedTime_})
    if (obj) obj->removeSelf();
  // Newest first. The list holds weak references, so toasts that have already gone are skipped.
  for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it)
    if (auto t = it->lock()) t->cleanUp();
  toasts_.clear();
  // A late end of the celebration can no longer fade in buttons that have been removed.
  navigationHooked_ = false;
}

void GameScene::destroy(engine::SceneEvent&) { core_.logger().dump("Core", "Destroy Scene"); }

// ------------------------------------------------------------------ sounds

void GameScene::playSound(const std::string& path) {
  auto& audio = core_.platform().audio;
  const auto handle = core_.sound(path);
  if (!handle) return;
  // Searches from channel 2, leaving channel 1 to the music. If none is free, the sound is dropped
  // rather than cutting off another.
  const int channel = audio.findFreeChannel(2);
  if (channel > 0) audio.play(handle, {.channel = channel, .loops = 0});
}

void GameScene::playNavigationSound() { playSound(kNavigationSound); }

void GameScene::musicRule() {
  auto& audio = core_.platform().audio;
  const auto& dirs = core_.platform().dirs;
  // Music already playing goes on, even if it came from the scene before. Reset and picture
  // changes therefore call this freely: it starts a track when the channel has fallen silent.
  if (audio.isPlaying(1)) return;
  std::filesystem::path file;
  if (args_.isUserPuzzles()) {
    const std::string main = services_.userPuzzlesMainPackage ? services_.userPuzzlesMainPackage() : "";
    file = !main.empty() && engine::isSafeName(main) ? dirs.pathFor("Resource/" + main + "/Sounds/music1.mp3")
                                                     : dirs.pathFor("Resource/Sounds/music1.mp3");
  } else if (args_.appID) {
    // A pack id that does not pass as a plain name is kept out of the path, and the scene stays
    // without music.
    if (!engine::isSafeName(*args_.appID)) return;
    const auto base = boardParams().isBundled ? engine::BaseDir::Resource : engine::BaseDir::Documents;
    file = dirs.pathFor("Resource/" + *args_.appID + "/Sounds/music1.mp3", base);
  } else {
    file = dirs.pathFor("Resource/Sounds/music1.mp3");
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  // The old stream is no longer playing at this point, so its handle is given back before being
  // replaced.
  if (music_) audio.dispose(music_);
  music_ = audio.loadStream(file);
  if (music_) audio.play(music_, {.channel = 1, .loops = -1});
}

// ------------------------------------------------------------------ play timer

void GameScene::startTimer() {
  auto& rt = core_.platform().runtime;
  auto& g = core_.state();
  timerListener_.cancel();
  // The base is set back by the time already played: at 50000 ms with 12000 played it is 38000, so
  // one second later the clock reads 13000. Written to the core state each frame, the time is
  // ready for a save at any moment.
  timerBase_ = rt.now() - g.puzzleTimePlayed.value_or(0);
  timerListener_ =
      rt.addEnterFrame([this](double now) { core_.state().puzzleTimePlayed = std::max(0.0, now - timerBase_); });
}

// With reset false the time stays, for the save or for the finished display; with true it goes to
// zero and the next startTimer counts from there. Hints stop in both cases.
void GameScene::stopTimer(bool reset) {
  timerListener_.cancel();
  if (board_) board_->stopHints();
  if (reset) {
    core_.state().puzzleTimePlayed = 0;
    if (finishedTime_) finishedTime_->setText("");
  }
}

// ------------------------------------------------------------------ tools

void GameScene::fade(const std::shared_ptr<engine::DisplayObject>& obj, double alpha, double scale) {
  if (!obj) return;
  // A new fade replaces one still running, so the last one asked for wins.
  core_.platform().tweens.cancel(obj);
  engine::TweenParams t;
  t.time = kFadeMs;
  t.alpha = alpha;
  // A scale of zero means the object keeps its present size.
  if (scale > 0) {
    t.xScale = scale;
    t.yScale = scale;
  }
  // Released, so the fade goes on after this call without anyone holding its handle; hide cancels
  // it by object instead.
  core_.platform().tweens.to(obj, std::move(t)).release();
}

// A rebuilt board is inserted above the tools, so they are raised again after each rebuild. The
// list runs from back to front, which keeps edgesToggle_ over edges_.
void GameScene::toolsToFront() {
  for (const auto& obj : std::vector<std::shared_ptr<engine::DisplayObject>>{
           previous_, next_, home_, reset_, difficulty_, edges_, edgesToggle_, pieces_, finishedTime_})
    if (obj && obj->parent()) obj->toFront();
}

void GameScene::edgesButtonRule() {
  const auto& screen = core_.screen();
  // Boards of up to six pieces have no edges mode button. The others then close the gap: at 25
  // either side of the centre instead of 50, 0 and 50.
  const bool many = board_ && board_->hasBoard() && board_->model().count() > 6;
  edges_->isVisible = many;
  if (!many) edgesToggle_->isVisible = false;
  difficulty_->x = many ? screen.centerX : screen.centerX - 25;
  pieces_->x = many ? screen.centerX + 50 : screen.centerX + 25;
}

engine::DisplayObject* GameScene::button(const std::string& name) const {
  for (const auto& b : {home_, reset_, pieces_, difficulty_, edges_, previous_, next_})
    if (b && b->name == name) return b.get();
  // Looked up apart from the list because it is an image, not a button.
  if (name == "edgesToggle") return edgesToggle_.get();
  return nullptr;
}

std::shared_ptr<Toast> GameScene::toast(const std::string& text, std::function<void()> callback) {
  auto t = core_.toasts().createMessage(text, std::move(callback));
  // Remembered so that hide can take down messages still on screen.
  if (t) toasts_.push_back(t);
  return t;
}

void GameScene::onHome() {
  // Further taps during the transition are ignored.
  if (leaving_) return;
  playNavigationSound();
  auto& scenes = core_.platform().scenes;
  // Checked before leaving, so a run without a level scene stays in the game and logs it.
  if (!scenes.hasScene(kLevelSceneName)) {
    core_.logger().warning("Core", "no level scene to go back to");
    return;
  }
  // The pack back as it came, with the picture the player was on; tile taps wait a moment.
  const LevelSceneArgs back{.appID = args_.appID,
                            .isBundled = args_.isBundled,
                            .levels = args_.levels,
                            .fromMenu = false,
                            .userInteraction = true,
                            .navigationChangedPuzzle = pictureChanged_,
                            .levelId = levelId_};
  scenes.gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = back});
}

void GameScene::onDifficulty() {
  if (!board_ || !board_->hasBoard()) return;
  playNavigationSound();
  board_->toggleDifficulty();
}

void GameScene::onEdges() {
  // A refusal by the board, or no board at all, is answered with the blocked sound.
  if (board_ && board_->toggleEdges()) playNavigationSound();
  else playSound(kBlockedSound);
}

void GameScene::onReset() {
  // Reset takes two taps. The first sets the mark and shows a toast; the second, while the mark
  // stands, restarts the board and locks the button. The toast's callback clears both, so a third
  // tap under the same toast does nothing.
  if (resetLock_ || !board_ || !board_->hasBoard()) return;
  if (!resetMark_) {
    resetMark_ = true;
    if (auto t = toast(core_.getString(kResetToastText), lifetime_.guard([this] {
          resetMark_ = false;
          resetLock_ = false;
        })))
      t->showDialogue();
    return;
  }
  resetLock_ = true;
  // Keeps the arrows from acting during play; showNavigation lifts it after the win.
  navigationBlocked_ = true;
  stopTimer(true);
  musicRule();
  playNavigationSound();
  // Enlarged at once and shrunk by the fade in backToPlay, which makes the button pulse.
  reset_->xScale = reset_->yScale = 1.3;
  // Must come before the restart: it clears the celebration, and the restart hook then prepares it
  // again. The other way round the new effect would be lost and the win would show nothing.
  backToPlay();
  board_->restart(true, boardParams());
  toolsToFront();
  startTimer();
}

void GameScene::backToPlay() {
  // A celebration cut short by the new board ends here, without the navigation
  // its end would show: the board in play gets its tools instead. Its draw bag
  // stays: a reset restarts the same board, whose effects do not repeat.
  if (celebration_) celebration_->clear();
  fade(previous_, 0);
  fade(next_, 0);
  // A fade still bringing the time in would otherwise make it visible again after the next line.
  core_.platform().tweens.cancel(finishedTime_);
  finishedTime_->alpha = 0;
  // Also undoes the enlargement that showNavigation gives home and reset. The edges button is in
  // the list, but isVisible still decides whether it shows.
  for (const auto& obj :
       std::vector<std::shared_ptr<engine::DisplayObject>>{home_, reset_, pieces_, difficulty_, edges_, edgesToggle_})
    fade(obj, 1, 1.0);
}

void GameScene::hideNavigation() {
  // From here on saveOnLeave skips the board.
  puzzleCompleted_ = true;
  // Keeps the time, which showNavigation prints when the celebration is over.
  stopTimer(false);
  for (const auto& obj :
       std::vector<std::shared_ptr<engine::DisplayObject>>{home_, reset_, difficulty_, edges_, edgesToggle_, pieces_})
    fade(obj, 0);
}

// Can be reached through more than one callback for the same win; a second call sets the same
// values and restarts the same fades.
void GameScene::showNavigation() {
  auto& g = core_.state();
  navigationBlocked_ = false;
  puzzleCompleted_ = true;
  const int id = levelId_;
  // An arrow appears if a picture with the next id up or down exists, so the first picture gets no
  // left arrow and the last no right one. The placeholder of an empty collection does not count.
  auto neighbour = [&](int other) {
    const auto e = entryAt(other);
    return e && !(args_.isUserPuzzles() && e->image && *e->image == "empty");
  };
  if (neighbour(id - 1)) fade(previous_, 1);
  if (neighbour(id + 1)) fade(next_, 1);
  finishedTime_->setText(formatTime(g.puzzleTimePlayed.value_or(0)));
  fade(finishedTime_, 1);
  // Piece count, difficulty and edges stay hidden, since they have no use on a finished board.
  fade(home_, 1, 1.3);
  fade(reset_, 1, 1.3);
}

void GameScene::changePicture(int step) {
  if (navigationBlocked_ || leaving_ || !board_) return;
  const int id = levelId_ + step;
  const auto entry = entryAt(id);
  // Returns before anything is blocked or stopped, so stepping past either end leaves the finished
  // screen as it is.
  if (!entry) return;
  // Stays blocked until the new picture is won, so a quick second tap cannot skip a picture.
  navigationBlocked_ = true;
  stopTimer(true);
  musicRule();
  playNavigationSound();
  backToPlay();
  levelId_ = id;
  // The old board goes before the new picture is loaded into the same object. The teardown of the
  // celebration must precede that load too, since preparing the new effect is part of starting a
  // board.
  board_->destroy();
  celebration_->teardown();  // the new picture draws from a full bag
  requestAd();
  board_->initPuzzle(*entry, boardParams(), group_);
  // onHome passes this on, so the level scene knows the player moved to another picture.
  pictureChanged_ = true;
  toolsToFront();
  // Runs after the new board exists, as its piece count may differ.
  edgesButtonRule();
  startTimer();
}

// ------------------------------------------------------------------ piece-count panel

bool GameScene::panelShowing() const { return panel_ && panel_->alpha > 0; }

void GameScene::openPanel() {
  playNavigationSound();
  // Refreshed here because the flag may have been set since the panel was built.
  close_->isVisible = core_.state().didEnterGameScene;
  close_->alpha = 1;
  core_.platform().tweens.to(panel_, {.time = kFadeMs, .alpha = 1.0, .easing = engine::Easing("outQuad")}).release();
}

void GameScene::closePanel() {
  auto& g = core_.state();
  core_.platform().tweens.to(panel_, {.time = kFadeMs, .alpha = 0.0}).release();
  // With the close button hidden on a first visit, the back key leads here. No count was chosen,
  // so the first board comes from the level's configuration.
  if (!g.didEnterGameScene) {
    g.didEnterGameScene = true;
    core_.userData().save();
    buildFirstBoard();
    toolsToFront();
    edgesButtonRule();
  }
}

bool GameScene::iconTouch(int i, engine::TouchEvent& e) {
  // Icons are disabled from a choice until the panel has closed and they are back in place, so one
  // opening gives one choice.
  if (i < 0 || i >= static_cast<int>(icons_.size()) || !iconEnabled_[i]) return false;
  auto& icon = icons_[i];
  if (e.began()) {
    // Another finger already holds this icon; the new touch is swallowed without taking over.
    if (iconTouch_[i] != 0) return true;
    // Focus keeps this finger's later events coming to the icon even when it slides off.
    input_.setFocus(icon.get(), e.id);
    // Shifted by one because a touch id may itself be 0.
    iconTouch_[i] = e.id + 1;  // 0 means not held
    icon->xScale = icon->yScale = 0.98;
    return true;
  }
  if (iconTouch_[i] != e.id + 1) return true;
  if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) {
    input_.releaseFocus(e.id);
    iconTouch_[i] = 0;
    icon->xScale = icon->yScale = 1;
    // A cancelled touch restores the icon without choosing.
    if (e.phase == engine::TouchPhase::ended) {
      // Puts the clock at zero before the new board, since choosePieces ends by starting it from
      // the stored time.
      stopTimer(true);
      choosePieces(kPieceCounts[i]);
    }
  }
  return true;
}

void GameScene::choosePieces(int count) {
  auto& g = core_.state();
  auto& tweens = core_.platform().tweens;
  const auto& screen = core_.screen();
  int chosen = -1;
  for (std::size_t i = 0; i < std::size(kPieceCounts); ++i)
    if (kPieceCounts[i] == count) chosen = static_cast<int>(i);
  // A count without an icon changes nothing.
  if (chosen < 0) return;
  for (std::size_t i = 0; i < iconEnabled_.size(); ++i) iconEnabled_[i] = false;
  // The icons fly to the piece-count button, the chosen one last.
  const double targetX = count > 6 ? screen.centerX + 50 : screen.centerX + 25;
  // 32 / 65, about 0.49: the icons arrive at the size of the button they fly to.
  const double small = kButtonSize / kIconSize;
  double delay = 0;
  auto fly = [&](int i, double d) {
    icons_[i]->toFront();
    tweens
        .to(icons_[i], {.time = 300,
                        .delay = d,
                        .x = targetX,
                        .y = buttonY_,
                        .xScale = small,
                        .yScale = small,
                        .easing = engine::Easing("inOutQuad")})
        .release();
  };
  // The others leave 100 ms apart. With seven icons they start at 0 to 500 ms, and the chosen one
  // follows at 600 and lands at 900.
  for (int i = 0; i < static_cast<int>(icons_.size()); ++i) {
    if (i == chosen) continue;
    fly(i, delay);
    delay += 100;
  }
  fly(chosen, 600);
  // The new board, built once: on the first visit straight at the chosen count.
  backToPlay();
  // Done before the board is built, because building it prepares the next effect and a later
  // teardown would undo that.
  celebration_->teardown();  // a new board: its effects start from a full bag
  if (!g.didEnterGameScene) {
    // Set and saved before the board is built, so later visits open straight on a board instead of
    // the panel.
    g.didEnterGameScene = true;
    core_.userData().save();
    buildFirstBoard(count);
  } else {
    board_->resetPieces(count, boardParams(), group_);
  }
  toolsToFront();
  edgesButtonRule();
  // Hidden at once so it does not hang beside the shrinking card; the end of the animation
  // restores it.
  close_->alpha = 0;
  // The handle is kept in lifetime_ because the completion uses this scene, so the tween must not
  // outlive it. The card waits 100 ms and shrinks for 400, then the panel fades for 400, which
  // ends at about 900 ms.
  lifetime_ += tweens.to(card_, {.time = 400,
                                 .delay = 100,
                                 .xScale = 0.001,
                                 .yScale = 0.001,
                                 .easing = engine::Easing("inBack"),
                                 .onComplete = [this] {
                                   lifetime_ += core_.platform().tweens.to(
                                       panel_, {.time = 400, .alpha = 0.0, .onComplete = [this] {
                                                  // With the panel now invisible, card and icons
                                                  // return to their resting state for the next
                                                  // opening.
                                                  card_->xScale = card_->yScale = 1;
                                                  close_->alpha = 1;
                                                  const double cx = core_.platform().stage.contentCenterX();
                                                  const double cy = core_.platform().stage.contentCenterY();
                                                  for (std::size_t i = 0; i < icons_.size(); ++i) {
                                                    // The last icon lands at about the same moment as
                                                    // the fade ends, so a flight not quite finished is
                                                    // stopped before it can overwrite the position set
                                                    // here.
                                                    core_.platform().tweens.cancel(icons_[i]);
                                                    icons_[i]->x = cx - 240 + 60 * static_cast<double>(i + 1);
                                                    icons_[i]->y = cy;
                                                    icons_[i]->xScale = icons_[i]->yScale = 1;
                                                    iconEnabled_[i] = true;
                                                  }
                                                }});
                                 }});
  // The new game is played while the panel is still closing, and its time counts from now.
  startTimer();
}

bool GameScene::onKey(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  // The release of the key is claimed as well but does nothing, so one press acts once.
  if (key.phase != engine::KeyPhase::down) return true;
  if (panelShowing()) closePanel();
  else onHome();
  return true;
}

// ------------------------------------------------------------------ launch

void openGameScene(Core& core, const GameSceneLaunch& launch) {
  if (!launch.wanted()) return;
  auto& g = core.state();
  GameSceneArgs args;
  // Levels below 1 are raised to 1.
  const int level = std::max(1, *launch.level);
  args.levelId = level;
  if (launch.pack && engine::isSafeName(*launch.pack)) {
    args.appID = *launch.pack;
    // A pack found among the program's resources counts as shipped; otherwise it is looked for
    // among the installed ones.
    const bool shipped = core.platform().dirs.find("Resource/" + *launch.pack).has_value();
    args.isBundled = shipped;
    if (!shipped) {
      // An installed pack: its pictures as recorded.
      for (const auto& p : g.downloadedAppIDs)
        if (p.id == *launch.pack) {
          std::vector<LevelEntry> list;
          for (int i = 1; i <= p.pictureCount(); ++i)
            list.push_back(LevelEntry{i, "random", std::nullopt, std::nullopt});
          // A recorded list wins; without one, plain entries from 1 to the picture count stand in.
          args.levels = p.levels ? *p.levels : list;
        }
    } else {
      const auto folder = core.platform().dirs.pathFor("Resource/" + *launch.pack + "/Levels");
      std::vector<LevelEntry> list;
      for (int i = 1;; ++i) {
        std::error_code ec;
        // Counting stops at the first gap: with 1.jpg, 2.jpg and 4.jpg the list has two pictures.
        if (!std::filesystem::is_regular_file(folder / (std::to_string(i) + ".jpg"), ec)) break;
        list.push_back(LevelEntry{i, "random", std::nullopt, std::nullopt});
      }
      args.levels = list;
    }
  }
  if (launch.pieces && BoardModel::isPieceCount(*launch.pieces)) {
    // As if the count had been chosen on the panel: a fresh board of it.
    g.gameMode = *launch.pieces;
    // Makes create skip the panel and build the board at once.
    g.didEnterGameScene = true;
    SavePuzzle saves(core.platform().dirs, &g, &core.logger(), &core.fileWriter());
    // Removes the saved board of this picture before the scene opens, so a restored one does not
    // take the place of the fresh board.
    saves.clear(args.appID.value_or(""), level);
  }
  core.platform().scenes.gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = args});
}

namespace {
// Accepts a number only if it fills the whole text: "12x", "", " 5" and "+5" are refused, and so
// is a value too large for int. "-3" does pass, so callers check the range themselves.
std::optional<int> wholeNumber(const std::string& text) {
  int n = 0;
  const auto* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, n);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return n;
}
}  // namespace

// The handlers store into launch by reference, so it must live until the command line has been
// parsed. Bad values throw with the offending text, and because each handler stores just its own
// value, the options may come in any order.
void registerGameSceneOptions(engine::CommandLine& cl, GameSceneLaunch& launch) {
  cl.addOption("level", "N", "start in the game on picture N (a developer entry)", [&launch](const std::string& v) {
    auto n = wholeNumber(v);
    if (!n || *n < 1) throw std::invalid_argument("bad --level '" + v + "' (expected a picture number, 1 or more)");
    launch.level = *n;
  });
  cl.addOption("pack", "ID", "with --level: a picture of a shipped or installed pack", [&launch](const std::string& v) {
    if (!engine::isSafeName(v)) throw std::invalid_argument("bad --pack '" + v + "' (expected a pack id)");
    launch.pack = v;
  });
  cl.addOption("pieces", "K", "with --level: a fresh board of K pieces (6, 9, 12, 16, 30, 56 or 72)",
               [&launch](const std::string& v) {
                 auto n = wholeNumber(v);
                 if (!n || !BoardModel::isPieceCount(*n))
                   throw std::invalid_argument("bad --pieces '" + v + "' (expected 6, 9, 12, 16, 30, 56 or 72)");
                 launch.pieces = *n;
               });
}

}  // namespace game
