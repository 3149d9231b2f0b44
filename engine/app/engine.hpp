#pragma once
// Engine: the platform for one program, composed once and handed to the game.
//
//   int main(int argc, char** argv) {
//     engine::CommandLine cl;
//     registerProgramOptions(cl);                      // the program's own flags
//     auto parsed = cl.parse(argc, argv);
//     if (!parsed.run) {                               // --help, or a bad option (exit code 2)
//       std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
//       return parsed.exitCode;
//     }
//     engine::Engine engine(cl.options());
//     Program program(engine);                         // start-up: builds on the engine
//     return engine.run();                             // posts applicationStart, loops, returns the exit code
//   }
//
// The main loop. A frame: posted tasks; then input (the window's events, or the
// input script) and system events; due timers; tweens and enterFrame listeners;
// then, in a window, drawing. Every frame is the same fixed logical frame
// (Runtime::frameMs()) in a window and headless: in a window real time decides how
// many frames to step (FramePacer, with a bound on catch-up after a stall) and the
// frame clock keeps up with it; headless, both clocks are virtual and frames are
// stepped back to back without drawing, except for screenshots.
//
// Work a headless frame waits for (awaitWork, before each frame of run()): work
// on this machine (Runtime::workStarted: unpacking, decoding) is waited for until
// its result is posted, however long that takes in real time, so that the same
// script gives the same run on an idle and on a busy machine; only a result that
// has not come after EngineOptions::workWaitLimitMs ends the run, with a line on
// stderr and exit code 1, as a hang would otherwise. Answers from the network
// (HTTP requests and downloads) are waited for at most kHeadlessNetworkWaitMs per
// frame: the clock moves on while a server is slow, as a player's would.
//
// System events: application start is posted when run() (or start()) begins, after
// the game's start-up returned, so the first frame delivers it. Minimising the
// window is a suspend, restoring it a resume; closing it (or --quit-at, or an exit
// request, or an unhandled back key) is a suspend (when not suspended) followed by
// an exit, after which the loop ends. A back key pressed while the scenes change
// is dropped instead: neither scene is listening then. A suspend cancels the
// touches that are down. Headless without --quit-at the run ends after the last
// screenshot or scripted action (after the first frame when there is none).
//
// Screenshots (--screenshot FILE --at MS) are drawn with SDL's software renderer at
// the window size, in both modes, on the first frame at or after MS.
//
// Drawing the window: after the frames of a turn of the loop, the window is drawn
// only when the stage changed since its last drawing (Stage::changedSinceDraw);
// a still window keeps pumping events and stepping timers at 60 Hz, sleeping
// between frames, and draws nothing. --frame-log FILE writes a line per frame
// (FrameLog): its frame-clock time, the real ms of its update (the runtime's
// step) and of its draw (the stage drawn into the window or a screenshot, without
// the wait for the display; 0 when nothing was drawn).

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/command_line.hpp"
#include "engine/app/frame_log.hpp"
#include "engine/app/frame_pacer.hpp"
#include "engine/archive/zip_extractor.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/ad_sdk.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/device/native_services.hpp"
#include "engine/device/photo_source.hpp"
#include "engine/device/stage_presenter.hpp"
#include "engine/device/store_review.hpp"
#include "engine/device/system_events.hpp"
#include "engine/display/stage.hpp"
#include "engine/effects/filter_effects.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/net/http_client.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/tweens/tweens.hpp"
#include "engine/widgets/widget_env.hpp"

namespace engine {

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- the platform ---
  Runtime& runtime() { return *runtime_; }
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
  Tweens& tweens() { return *tweens_; }
  InputManager& input() { return *input_; }
  SceneManager& scenes() { return *scenes_; }
  SystemEvents& systemEvents() { return *systemEvents_; }
  const BaseDirs& dirs() const { return dirs_; }
  DeviceProfile& profile() { return profile_; }
  const EngineOptions& options() const { return options_; }
  // Services
  Audio& audio() { return *audio_; }
  HttpClient& http() { return *http_; }
  ZipExtractor& zip() { return *zip_; }
  // Custom filter effects registered by name.
  FilterEffects& effects() { return effects_; }
  // Stand-ins for what only a phone has
  NativeServices& native() { return *native_; }
  NativeAlerts& alerts() { return *alerts_; }
  AdSdkStandin& ads() { return *ads_; }
  PhotoSource& photos() { return *photos_; }
  StoreReview& storeReview() { return *storeReview_; }
  // Draws the stand-ins (test ad, consent form, alerts, photo picker) on the stage's
  // top level; null when EngineOptions::standinOverlays is off.
  StagePresenter* presenter() { return presenter_.get(); }

  // What buttons and scroll views need (clock, tweens, touch focus).
  WidgetEnv widgetEnv() { return WidgetEnv{runtime_.get(), tweens_.get(), input_.get()}; }

  bool isHeadless() const { return options_.headless; }

  // --- running ---
  // Posts applicationStart (once), runs the loop until the app ends, and answers
  // the exit code (0; 1 when a screenshot could not be saved).
  int run();
  // Posts applicationStart once; run() and the test harness call it.
  void start();
  bool hasStarted() const { return started_; }
  // One frame of dtMs (a frame of the runtime by default), as the loop runs it:
  // the frame itself, then due screenshots, then --quit-at and exit requests.
  void stepFrame(double dtMs = -1);
  // Real time a headless frame waits at most for an answer from the network.
  static constexpr double kHeadlessNetworkWaitMs = 50;
  // Before a headless frame: waits for the work in flight as described above.
  // False when work on this machine gave no result within the limit.
  bool awaitWork();
  // What the window's loop does with elapsedMs of real time: the whole fixed
  // frames the pacer grants, each a stepFrame(); answers how many ran.
  int stepElapsed(FramePacer& pacer, double elapsedMs);
  // One turn of the window's loop: stepElapsed(), then the window drawn when a
  // frame ran and the stage changed since its last drawing.
  struct LoopTurn {
    int frames = 0;
    bool drew = false;
  };
  LoopTurn windowTurn(FramePacer& pacer, double elapsedMs);
  bool hasWindow() const { return window_ != nullptr; }
  // True once the app has ended (exit dispatched); the loop stops.
  bool hasEnded() const { return ended_; }
  // Ends the run as closing the window does: suspend (when not suspended), exit.
  void quit();

  // Draws the stage with the software renderer and saves a PNG; false (with a
  // line on stderr) when it cannot.
  bool screenshot(const std::filesystem::path& file);
  // The software-rendered screen as a bitmap.
  BitmapPtr capture();
  // Draws the stage with the software renderer at the window's size, as a frame
  // of the window would be drawn, and logs the draw; nothing is read back.
  void drawOffscreen();
  // Draws one frame into the window, changed or not (no-op headless).
  void renderWindow();

 private:
  void pollWindowEvents();
  void deliverScript();
  void takeDueScreenshots();
  void handleKey(const SDL_KeyboardEvent& key, bool down);
  // A key from the window or the script, to the input manager.
  void deliverKey(const KeyEvent& key);
  int finish();

  struct SdlSession {
    bool video = false;
    ~SdlSession();
  };

  EngineOptions options_;
  SdlSession sdl_;
  DeviceProfile profile_;
  BaseDirs dirs_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<SystemEvents> systemEvents_;
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<InputManager> input_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<ZipExtractor> zip_;
  FilterEffects effects_;
  std::unique_ptr<NativeServices> native_;
  std::unique_ptr<NativeAlerts> alerts_;
  std::unique_ptr<AdSdkStandin> ads_;
  std::unique_ptr<PhotoSource> photos_;
  std::unique_ptr<StoreReview> storeReview_;
  std::unique_ptr<StagePresenter> presenter_;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> windowRenderer_;
  std::unique_ptr<SdlRenderer> shotRenderer_;

  // Scripted input, broken into touch steps delivered frame by frame.
  struct Step {
    double atMs;
    enum Kind { began, moved, ended, keyDown, keyUp, suspend, resume, memoryWarning, dropFile } kind;
    TouchId id = 0;
    double x = 0, y = 0;
    std::string key{};  // the key name, or the dropped file's path
    int drag = -1;      // began: the index in drags_ of the drag it starts
  };
  std::vector<Step> steps_;
  // Drags are moved as they run (see DragMotion); running_ holds the ones begun.
  std::vector<DragMotion> drags_;
  std::vector<std::pair<TouchId, std::size_t>> runningDrags_;
  std::size_t nextStep_ = 0;
  std::size_t nextShot_ = 0;
  std::vector<ScreenshotRequest> shots_;
  double headlessEndMs_ = 0;
  bool started_ = false;
  bool ended_ = false;
  int exitCode_ = 0;
  bool mouseDown_ = false;
  FrameLog frameLog_;
  Handle frameHook_;
  Handle suspendListener_;
  bool backDownInSceneChange_ = false;  // the last back key's down came while the scenes changed
};

}  // namespace engine
