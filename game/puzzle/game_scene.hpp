#pragma once
// The puzzle screen. It hosts one board (Manager) in a group of its own and,
// around it, the tool buttons (home, reset, difficulty, piece count, edges), the
// edges-mode indicator, the previous and next buttons and the finished time that
// show after a win, and the piece-count panel that covers the screen on the very
// first visit. It keeps the play time, plays the music and the button sounds, asks
// the ad manager for an interstitial after every show and change of picture,
// saves the board when it is left (or the window is closed) and goes back to the
// level scene.
//
//   scenes.registerScene(kGameSceneName, [&] { return std::make_unique<GameScene>(core, input, services); });
//   scenes.gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{...}});
//
// The scene takes the pack and the picture from its GameSceneArgs; the picture it
// shows (levelId) is its own from then on, and previous and next change it. The
// home button hands the level scene the pack back, with the picture and whether
// it changed. The piece count comes from GlobalState gameMode or the picture's
// saved board.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/core.hpp"
#include "game/core/scene_args.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/celebration.hpp"
#include "game/puzzle/kept_background.hpp"
#include "game/puzzle/saved_board.hpp"
#include "game/puzzle/win_check.hpp"

namespace engine {
class Button;
class Image;
class Text;
class Rect;
class RoundedRect;
class CommandLine;
}  // namespace engine

namespace game {

class Core;
class Toast;

// What the game scene takes from modules above the puzzle engine, bound by the
// composition root. Unset hooks mean: no own photos (only the slot that adds
// one), the app's own music and no ads.
struct GameSceneServices {
  std::function<std::vector<LevelEntry>()> loadUserPuzzles;
  std::function<std::string()> userPuzzlesMainPackage;
  // The ad manager, once the start-up has made it (none before).
  std::function<AdManagerApi*()> adManager;
  // The web-analytics client, when one runs.
  WebAnalyticsApi* webAnalytics = nullptr;
  // The background kept from one visit to the next (shared by every game screen
  // made from these services).
  std::shared_ptr<KeptBackground> background = std::make_shared<KeptBackground>();
};

class GameScene : public engine::Scene {
 public:
  static constexpr const char* kNavigationSound = "Resource/Sounds/navigation.mp3";
  static constexpr const char* kBlockedSound = "Resource/Sounds/navigationBlocked.mp3";
  static constexpr int kResetToastText = 121;
  static constexpr double kFadeMs = 250;
  static constexpr double kAdDelayMs = 100;
  static constexpr int kPieceCounts[7] = {6, 9, 12, 16, 30, 56, 72};

  GameScene(Core& core, engine::InputManager& input, GameSceneServices services = {});
  ~GameScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // "m:ss" of a play time in ms: 9990 gives "0:09", 725000 gives "12:05".
  static std::string formatTime(double ms);
  // The background a game screen of the pack shows (its own floor, else the
  // game's) and the pixels it is composed at; the strip composes it ahead.
  struct Background {
    std::filesystem::path file;
    int outW = 0, outH = 0;
  };
  static Background backgroundFor(Core& core, const std::optional<std::string>& appID,
                                  std::optional<bool> isBundled);

  // --- actions (the buttons call these; public for tests and scripts) ---
  void onHome();
  void onReset();
  void onDifficulty();
  void onEdges();
  void onPrevious() { changePicture(-1); }
  void onNext() { changePicture(+1); }
  void openPanel();
  void closePanel();
  void choosePieces(int count);

  // --- what tests read ---
  Manager* board() { return board_.get(); }
  Celebration& celebration() { return *celebration_; }
  SavePuzzle& saves() { return saves_; }
  const GameSceneArgs& args() const { return args_; }
  // The picture shown: the one the scene was opened with, or where previous and
  // next went since.
  int levelId() const { return levelId_; }
  const std::vector<LevelEntry>& levels() const { return levels_; }
  bool puzzleCompleted() const { return puzzleCompleted_; }
  bool navigationBlocked() const { return navigationBlocked_; }
  bool timerRunning() const { return timerListener_.active(); }
  bool panelShowing() const;
  bool resetLocked() const { return resetLock_; }
  bool resetArmed() const { return resetMark_; }
  engine::Group* childGroup() const { return group_.get(); }
  engine::Group* panel() const { return panel_.get(); }
  engine::Text* finishedTime() const { return finishedTime_.get(); }
  engine::DisplayObject* button(const std::string& name) const;

 private:
  // The steps of create, in the order it runs them.
  // The pack, the picture and the pictures around it from the scene's arguments
  // (the own photos are read afresh; none gives the one empty slot).
  void takeArgs(engine::SceneEvent& event);
  // Saved boards keep their pieces within the safe area of this screen.
  void limitSavesToSafeArea();
  // The picture's own floor from its pack, else the game's background, into the
  // child group (which must exist) beneath everything else.
  void addBackground();
  // From here until hide, the navigation comes back when a celebration ends.
  void followCelebration();
  // The tools into the child group above the board, the particles above them all.
  void addToolsAndParticles();
  // Closing the window keeps the board as it lies and writes it before the end.
  void listenForExit();

  void layOut();
  void buildPanel();
  void buildFirstBoard(std::optional<int> freshCount = std::nullopt);
  void hookBoard();
  void musicRule();
  void playNavigationSound();
  void playSound(const std::string& path);
  void startTimer();
  void stopTimer(bool reset);
  // Every new board of the visit (reset, piece count, another picture): ends a
  // celebration still running and brings back the tools of a board in play.
  void backToPlay();
  void hideNavigation();
  void showNavigation();
  void changePicture(int step);
  void edgesButtonRule();
  void toolsToFront();
  void fade(const std::shared_ptr<engine::DisplayObject>& obj, double alpha, double scale = -1);
  void requestAd();
  void saveOnLeave();
  void finishSlides();
  bool onKey(const engine::KeyEvent& key);
  bool iconTouch(int i, engine::TouchEvent& event);
  std::shared_ptr<engine::Button> makeButton(const std::string& name, const std::string& file, double w, double h,
                                             double x, double y, std::function<void()> action);
  std::optional<LevelEntry> entryAt(int levelId) const;
  BoardParams boardParams() const;
  CelebrationServices celebrationServices();
  WinCheckServices winCheckServices();
  BoardServices boardServices();
  std::shared_ptr<Toast> toast(const std::string& text, std::function<void()> callback = {});

  Core& core_;
  Platform p_;  // the platform's services, which outlive the app
  engine::InputManager& input_;
  GameSceneServices services_;
  GameSceneArgs args_;
  int levelId_ = 1;
  // Previous or next changed the picture in this visit.
  bool pictureChanged_ = false;
  std::vector<LevelEntry> levels_;
  SavePuzzle saves_;

  std::shared_ptr<engine::Group> group_;  // the scene's child group
  std::shared_ptr<engine::Image> background_;
  std::shared_ptr<engine::Button> home_, reset_, pieces_, difficulty_, edges_, previous_, next_;
  std::shared_ptr<engine::Image> edgesToggle_;
  std::shared_ptr<engine::Text> finishedTime_;
  std::shared_ptr<engine::Group> panel_;
  std::shared_ptr<engine::RoundedRect> card_;
  std::shared_ptr<engine::Group> close_;
  std::vector<std::shared_ptr<engine::Image>> icons_;
  std::vector<bool> iconEnabled_;
  std::vector<engine::TouchId> iconTouch_;
  double buttonY_ = 0, homeY_ = 0;

  bool puzzleCompleted_ = false;
  bool navigationBlocked_ = true;
  bool resetMark_ = false;
  bool resetLock_ = false;
  bool leaving_ = false;
  bool boardBuilt_ = false;
  // The navigation follows the celebration from the scene's creation until its
  // slides are finished.
  bool navigationHooked_ = false;
  double timerBase_ = 0;
  // After the display objects they draw into, so they go before them. The
  // handles below capture the scene and these, so they end before any goes.
  std::unique_ptr<Celebration> celebration_;
  std::unique_ptr<WinCheck> winCheck_;
  std::unique_ptr<Manager> board_;
  engine::Handle timerListener_;
  engine::Handle adTimer_;
  engine::Handle keyListener_;
  engine::Handle exitListener_;
  engine::SoundId music_;
  std::vector<std::weak_ptr<Toast>> toasts_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

// A developer entry: the game scene for one picture, straight from the command line.
struct GameSceneLaunch {
  std::optional<int> level;         // --level N
  std::optional<std::string> pack;  // --pack ID
  std::optional<int> pieces;        // --pieces K: as if K had been chosen on the panel
  bool wanted() const { return level.has_value(); }
};

// Adds --level, --pack and --pieces to the command line.
void registerGameSceneOptions(engine::CommandLine& cl, GameSceneLaunch& launch);

// Opens the game scene for the launch's picture: its pack and level id, gameMode and
// a fresh board for --pieces; the first-visit panel does not cover it.
void openGameScene(Core& core, const GameSceneLaunch& launch);

}  // namespace game
