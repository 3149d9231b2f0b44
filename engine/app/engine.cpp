/*
 * Builds the platform's services, turns scripted input into a time-sorted list of steps, and runs
 * the loop until the app ends. The windowed and headless loops both go through stepFrame(), which
 * steps the runtime, takes due screenshots and then looks for a reason to end. Input comes in
 * through a hook at the start of each runtime step: window events first, then the script steps and
 * drags due by the frame clock. ended_ stops the loops, and exitCode_ keeps failures until
 * finish() returns it.
 */
#include "engine/app/engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/audio/audio_backend.hpp"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Runtime::Options runtimeOptions(const EngineOptions& o) {
  Runtime::Options r;
  r.virtualClock = o.headless;
  r.framesPerSecond = 60;
  r.wallClockStart = o.wallClockStart;
  return r;
}

// Each directory is overridden on its own: an empty option keeps the default derived from the
// executable.
BaseDirs baseDirs(const EngineOptions& o) {
  BaseDirs d = BaseDirs::defaults(o.executable);
  if (!o.resources.empty()) d.resource = o.resources;
  if (!o.documents.empty()) d.documents = o.documents;
  if (!o.caches.empty()) d.caches = o.caches;
  if (!o.temp.empty()) d.temporary = o.temp;
  return d;
}

// An explicit audio option wins over the mode. Left unset, it follows the window: a headless run
// gets the null backend, a windowed one the real one.
std::unique_ptr<AudioBackend> audioBackend(const EngineOptions& o) {
  if (o.audio.value_or(!o.headless)) return makeAudioBackend();
  return std::make_unique<NullAudioBackend>();
}

}  // namespace

// sdl_ is declared before the services, so it is destroyed after them and after the body of
// ~Engine() has destroyed the window. The flag keeps SDL_QuitSubSystem matched to an init that
// succeeded.
Engine::SdlSession::~SdlSession() {
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Members are initialised in the order the class declares them, so runtime_ must stay declared
// ahead of the services that take a reference to it, and options_ ahead of all that read it. The
// argument is moved from at once: from here on read options_, not options.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      profile_(options_.profile),
      dirs_(baseDirs(options_)),
      runtime_(std::make_unique<Runtime>(runtimeOptions(options_))),
      systemEvents_(std::make_unique<SystemEvents>(*runtime_)),
      stage_(std::make_shared<Stage>(options_.windowWidth, options_.windowHeight, profile_.safeArea)),
      // Tweens come first among the enterFrame listeners.
      tweens_(std::make_unique<Tweens>(*runtime_)),
      input_(std::make_unique<InputManager>(*runtime_, [this] { return static_cast<DisplayObject*>(stage_.get()); })),
      scenes_(std::make_unique<SceneManager>(*runtime_, *tweens_, *stage_)) {
  dirs_.ensureWritable();
  audio_ = std::make_unique<Audio>(*runtime_, audioBackend(options_));
  HttpClient::Options httpOptions;
  httpOptions.loopbackOnly = options_.networkLoopbackOnly;
  http_ = std::make_unique<HttpClient>(*runtime_, httpOptions);
  zip_ = std::make_unique<ZipExtractor>(*runtime_);
  native_ = std::make_unique<NativeServices>(*runtime_, profile_, options_.standins.native);
  alerts_ = std::make_unique<NativeAlerts>(*runtime_);
  ads_ = std::make_unique<AdSdkStandin>(*runtime_, options_.standins.ads);
  ads_->rememberConsentIn(dirs_.documents / "adsdk_consent.json");
  ads_->setInput(input_.get());
  photos_ = std::make_unique<PhotoSource>(*runtime_, options_.standins.photos);
  storeReview_ = std::make_unique<StoreReview>(*runtime_, profile_);
  // With overlays off presenter_ stays null and none of the four services is given a presenter.
  // They hold a plain pointer, which ~Engine() takes back before the presenter goes.
  if (options_.standinOverlays) {
    presenter_ = std::make_unique<StagePresenter>(*runtime_, *stage_);
    alerts_->setPresenter(presenter_.get());
    ads_->setPresenter(presenter_.get());
    photos_->setPresenter(presenter_.get());
    storeReview_->setPresenter(presenter_.get());
  }

  // A finger that is down when the app goes to the background is cancelled.
  suspendListener_ = systemEvents_->addListener(SystemEventType::applicationSuspend,
                                                [this](const SystemEvent&) { input_->cancelAllTouches(); });
  // An unhandled back key leaves the app, as on the phone; but not one pressed
  // while the scenes change: each scene hears keys only while it is shown, so
  // from one scene's way out to the next one's way in nobody takes the key, and a
  // second press, or one as a picture opens, would close the game.
  // (The press is judged by its down, as the window and the script deliver it,
  // and by its up.)
  input_->setDefaultKeyHandler([this](const KeyEvent& e) {
    // Two checks cover a press that straddles a scene change. Down during the change and up after
    // it: the flag is still true. Down before it and up during it: isTransitioning() is true.
    // Neither press exits.
    if (e.keyName == "back" && !backDownInSceneChange_ && !scenes_->isTransitioning()) runtime_->requestExit();
  });

  if (!options_.headless) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      // Set as soon as the subsystem is up, so that it is shut down even when no window can be
      // created.
      sdl_.video = true;
      // SDL reads this hint when a renderer is created, so it has to be set before forWindow().
      SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
      window_ = SDL_CreateWindow(profile_.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options_.windowWidth, options_.windowHeight,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    // On a high-DPI display the renderer's output is larger than the window's size in points:
    // 400x300 points at scale 2 is 800x600 pixels. The stage takes the pixel size; without a
    // usable one it keeps the size from the options.
    if (window_) {
      windowRenderer_ = SdlRenderer::forWindow(window_);
      int w = 0, h = 0;
      if (windowRenderer_) {
        w = windowRenderer_->outputWidth();
        h = windowRenderer_->outputHeight();
      }
      if (w > 0 && h > 0) stage_->resize(w, h);
    } else {
      std::fprintf(stderr, "glintwood: no window (%s); running without one\n", SDL_GetError());
    }
  }

  // Scripted input, broken down into touch steps.
  const double frame = runtime_->frameMs();
  // Each scripted tap or drag gets an id of its own, counted up from 1000, so gestures that
  // overlap in time stay separate touches.
  TouchId nextId = 1000;
  for (const ScriptAction& a : options_.inputScript.actions) {
    switch (a.kind) {
      case ScriptAction::Kind::tap: {
        TouchId id = nextId++;
        // A tap is held for one frame so that its down and up fall in different frames. At 60
        // frames per second a tap at 500 ms begins at 500 and ends at about 516.667.
        steps_.push_back({a.atMs, Step::began, id, a.x1, a.y1, {}});
        steps_.push_back({a.atMs + frame, Step::ended, id, a.x1, a.y1, {}});
        break;
      }
      case ScriptAction::Kind::drag: {
        TouchId id = nextId++;
        drags_.emplace_back(a, frame);
        // Only the start of a drag becomes a step; deliverScript() works out its moves and its end
        // from drags_. The step holds an index because drags_ may reallocate as it grows.
        steps_.push_back({a.atMs, Step::began, id, a.x1, a.y1, {}, static_cast<int>(drags_.size() - 1)});
        // A drag's end is not in steps_, so the loop over steps_ below would miss it.
        headlessEndMs_ = std::max(headlessEndMs_, drags_.back().endMs());
        break;
      }
      case ScriptAction::Kind::key:
        steps_.push_back({a.atMs, Step::keyDown, 0, 0, 0, a.keyName});
        steps_.push_back({a.atMs + frame, Step::keyUp, 0, 0, 0, a.keyName});
        break;
      case ScriptAction::Kind::suspend: steps_.push_back({a.atMs, Step::suspend}); break;
      case ScriptAction::Kind::resume: steps_.push_back({a.atMs, Step::resume}); break;
      case ScriptAction::Kind::memoryWarning: steps_.push_back({a.atMs, Step::memoryWarning}); break;
      case ScriptAction::Kind::dropFile: steps_.push_back({a.atMs, Step::dropFile, 0, 0, 0, a.path.string()}); break;
    }
  }
  // deliverScript() stops at the first step that is not due, so the list must be in time order.
  // The stable sort keeps steps with equal times in the order the script gave them.
  std::stable_sort(steps_.begin(), steps_.end(), [](const Step& l, const Step& r) { return l.atMs < r.atMs; });
  shots_ = options_.screenshots;
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const ScreenshotRequest& l, const ScreenshotRequest& r) { return l.atMs < r.atMs; });
  // The end is the latest time of all steps, drags and screenshots: a last step at 516.667 and a
  // screenshot at 2000 give 2000. With none of them it stays 0, which the first frame already
  // reaches.
  for (const auto& s : steps_) headlessEndMs_ = std::max(headlessEndMs_, s.atMs);
  for (const auto& s : shots_) headlessEndMs_ = std::max(headlessEndMs_, s.atMs);

  if (options_.frameLog) {
    std::string why;
    // A log that cannot be opened does not stop the run. It only makes the exit code 1, and later
    // calls on the closed log do nothing.
    if (!frameLog_.open(*options_.frameLog, &why)) {
      std::fprintf(stderr, "glintwood: cannot write the frame log %s: %s\n", options_.frameLog->string().c_str(),
                   why.c_str());
      exitCode_ = 1;
    }
  }

  frameHook_ = runtime_->addFrameStartHook([this] {
    if (window_) pollWindowEvents();
    deliverScript();
  });
}

Engine::~Engine() {
  // Both callbacks capture this and use members that are torn down below, so they are cancelled
  // first.
  frameHook_.cancel();
  suspendListener_.cancel();
  // The game's scenes go before the services they use; the stand-ins before what they draw on.
  scenes_.reset();
  if (presenter_) {
    alerts_->setPresenter(nullptr);
    ads_->setPresenter(nullptr);
    photos_->setPresenter(nullptr);
    storeReview_->setPresenter(nullptr);
    presenter_.reset();
  }
  shotRenderer_.reset();
  // The renderer draws into window_, so it goes before the window is destroyed.
  windowRenderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

// Safe to repeat: a caller may call start() and later run() without a second applicationStart.
void Engine::start() {
  if (started_) return;
  started_ = true;
  systemEvents_->postApplicationStart();
}

// Does nothing once the app has ended, so the suspend and exit events are not sent again after an
// exit that stepFrame() has already seen.
void Engine::quit() {
  if (ended_) return;
  systemEvents_->windowClosed();
  ended_ = true;
}

void Engine::deliverScript() {
  // The small tolerance absorbs rounding in the summed frame times: a step at 100 ms is taken by a
  // frame whose clock reads 99.9999999 instead of one frame later.
  const double now = runtime_->now() + 1e-6;
  while (nextStep_ < steps_.size() && steps_[nextStep_].atMs <= now) {
    const Step s = steps_[nextStep_++];
    switch (s.kind) {
      case Step::began:
        input_->touchBegan(s.id, s.x, s.y);
        // The drag joins the loop below in this same frame, after its touch has begun.
        if (s.drag >= 0) runningDrags_.emplace_back(s.id, static_cast<std::size_t>(s.drag));
        break;
      case Step::moved: input_->touchMoved(s.id, s.x, s.y); break;
      case Step::ended: input_->touchEnded(s.id, s.x, s.y); break;
      case Step::keyDown: deliverKey({s.key, KeyPhase::down}); break;
      case Step::keyUp: deliverKey({s.key, KeyPhase::up}); break;
      case Step::suspend: systemEvents_->suspend(); break;
      case Step::resume: systemEvents_->resume(); break;
      case Step::memoryWarning: systemEvents_->dispatch(SystemEventType::memoryWarning); break;
      case Step::dropFile: photos_->fileDropped(s.key); break;
    }
  }
  // The index advances only when nothing is erased, because erasing moves the next drag into the
  // current slot.
  for (std::size_t i = 0; i < runningDrags_.size();) {
    auto [id, index] = runningDrags_[i];
    DragMotion& drag = drags_[index];
    if (auto p = drag.moveDue(now)) input_->touchMoved(id, p->x, p->y);
    // The end comes after any move due in this frame and uses the script's exact end point,
    // wherever the last move landed.
    if (drag.finished(now)) {
      input_->touchEnded(id, drag.action().x2, drag.action().y2);
      runningDrags_.erase(runningDrags_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The order matters: the log line is opened by stepped() before a screenshot adds its draw time to
// it, and screenshots show the state after the update. Exit is tested last, so a screenshot due on
// the final frame is still taken.
void Engine::stepFrame(double dtMs) {
  if (ended_) return;
  const auto start = Clock::now();
  runtime_->step(dtMs);
  frameLog_.stepped(runtime_->now(), msSince(start));
  takeDueScreenshots();
  if (systemEvents_->hasExited()) ended_ = true;
  if (!ended_ && (runtime_->exitRequested() || (options_.quitAtMs && runtime_->now() + 1e-6 >= *options_.quitAtMs))) {
    quit();
  }
}

bool Engine::awaitWork() {
  // Nothing to wait for when a result is already waiting to be taken.
  if (runtime_->pendingPosts() > 0) return true;
  // Only this wait can end the run, by answering false when the limit passes. The network wait
  // below ignores a timeout, and the frame goes ahead without the answer.
  if (runtime_->workInFlight() > 0) return runtime_->waitForPost(options_.workWaitLimitMs);
  if (http_->activeCount() > 0) runtime_->waitForPost(kHeadlessNetworkWaitMs);
  return true;
}

int Engine::stepElapsed(FramePacer& pacer, double elapsedMs) {
  int stepped = 0;
  // The app may end partway through a catch-up: if three frames are granted and the second ends
  // it, the third is skipped and the answer is 2.
  for (int n = pacer.framesFor(elapsedMs); n > 0 && !ended_; --n, ++stepped) stepFrame();
  return stepped;
}

void Engine::takeDueScreenshots() {
  // Several requests can fall due in one frame, and each is taken. A failed one sets the exit code
  // and is passed over, not retried.
  while (nextShot_ < shots_.size() && shots_[nextShot_].atMs <= runtime_->now() + 1e-6) {
    if (!screenshot(shots_[nextShot_].file)) exitCode_ = 1;
    ++nextShot_;
  }
}

void Engine::drawOffscreen() {
  const int w = stage_->windowWidth(), h = stage_->windowHeight();
  // The renderer is kept between screenshots and made anew only when the stage's size has changed.
  // If it cannot be made, capture() answers null and the draw is not logged.
  if (!shotRenderer_ || shotRenderer_->outputWidth() != w || shotRenderer_->outputHeight() != h) {
    shotRenderer_ = SdlRenderer::offscreen(w, h);
  }
  if (!shotRenderer_) return;
  const auto start = Clock::now();
  shotRenderer_->renderFrame(*stage_, runtime_->now());
  frameLog_.drawn(msSince(start));
}

BitmapPtr Engine::capture() {
  drawOffscreen();
  return shotRenderer_ ? shotRenderer_->readPixels() : nullptr;
}

bool Engine::screenshot(const std::filesystem::path& file) {
  BitmapPtr pixels = capture();
  std::error_code ec;
  // The error code is not looked at here: if the directory cannot be created, saving the PNG fails
  // and is reported below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!pixels || !pixels->savePng(file)) {
    std::fprintf(stderr, "glintwood: cannot save the screenshot %s\n", file.string().c_str());
    return false;
  }
  return true;
}

void Engine::renderWindow() {
  if (!windowRenderer_) return;
  const auto start = Clock::now();
  windowRenderer_->drawFrame(*stage_, runtime_->now());
  frameLog_.drawn(msSince(start));
  // Waiting for the display (vsync) is not the frame's work.
  windowRenderer_->present();
  stage_->markDrawn();
}

// Frames stepped to catch up share one drawing: three frames in a turn give at most one draw. A
// turn without a frame draws nothing, even if the stage has changed.
Engine::LoopTurn Engine::windowTurn(FramePacer& pacer, double elapsedMs) {
  LoopTurn turn;
  turn.frames = stepElapsed(pacer, elapsedMs);
  if (turn.frames > 0 && !ended_ && window_ && stage_->changedSinceDraw()) {
    renderWindow();
    turn.drew = true;
  }
  return turn;
}

void Engine::handleKey(const SDL_KeyboardEvent& key, bool down) {
  // A held key counts as one press, so the system's repeated downs are dropped.
  if (key.repeat) return;
  std::string name;
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: name = "back"; break;
    case SDLK_BACKSPACE: name = "deleteBack"; break;
    default: {
      const char* n = SDL_GetKeyName(key.keysym.sym);
      // SDL answers an empty string for a key without a name; such a key is ignored.
      if (!n || !*n) return;
      name = n;
      // The parameter is unsigned char because std::tolower is undefined for negative values,
      // which plain char can give for non-ASCII names.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    }
  }
  deliverKey({name, down ? KeyPhase::down : KeyPhase::up});
}

void Engine::deliverKey(const KeyEvent& key) {
  // Noted before the key is passed on, since the default key handler reads it. It holds until the
  // next back key goes down, so the matching up is judged by it too.
  if (key.keyName == "back" && key.phase == KeyPhase::down) backDownInSceneChange_ = scenes_->isTransitioning();
  input_->key(key);
}

void Engine::pollWindowEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // This only asks for the exit. The current step runs to its end, and stepFrame() then calls
      // quit().
      case SDL_QUIT: runtime_->requestExit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: runtime_->requestExit(); break;
          case SDL_WINDOWEVENT_MINIMIZED: systemEvents_->suspend(); break;
          case SDL_WINDOWEVENT_RESTORED:
            stage_->invalidate();
            systemEvents_->resume();
            break;
          // The window's pixels may be gone: the next frame draws them again.
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED: stage_->invalidate(); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = e.window.data1, h = e.window.data2;
            // The event gives the size in points while the stage is measured in the renderer's
            // pixels, so the renderer's size is preferred. An unchanged size sends no resize
            // event.
            if (windowRenderer_) {
              w = windowRenderer_->outputWidth();
              h = windowRenderer_->outputHeight();
            }
            if (w > 0 && h > 0 && (w != stage_->windowWidth() || h != stage_->windowHeight())) {
              stage_->resize(w, h);
              SystemEvent ev{SystemEventType::resize, w, h};
              systemEvents_->dispatch(ev);
            }
            break;
          }
          default: break;
        }
        break;
      case SDL_APP_LOWMEMORY: systemEvents_->dispatch(SystemEventType::memoryWarning); break;
      // The renderer lost what it had drawn: draw it again, changed or not.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: stage_->invalidate(); break;
      case SDL_KEYDOWN: handleKey(e.key, true); break;
      case SDL_KEYUP: handleKey(e.key, false); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID)
          break;  // fingers arrive as finger events
        // Window coordinates are in points; the renderer's output may be in pixels (high DPI).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Scales points to stage pixels: with a window 400 points wide and a stage of 800, the
        // factor is 2 and a click at 100 lands at 200. The max() avoids dividing by zero.
        const double sx = static_cast<double>(stage_->windowWidth()) / std::max(1, ww);
        const double sy = static_cast<double>(stage_->windowHeight()) / std::max(1, wh);
        const int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        const int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        const Point p = stage_->windowToContent(mx * sx, my * sy);
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
          // Motion and release count only while this is set, so hovering, or a release without its
          // press, never reaches the input manager as a touch.
          mouseDown_ = true;
          input_->touchBegan(InputManager::kMouseId, p.x, p.y);
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          input_->touchEnded(InputManager::kMouseId, p.x, p.y);
        } else if (e.type == SDL_MOUSEMOTION && mouseDown_) {
          input_->touchMoved(InputManager::kMouseId, p.x, p.y);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0, ww = 1, wh = 1;
        SDL_GetMouseState(&mx, &my);
        SDL_GetWindowSize(window_, &ww, &wh);
        const Point p = stage_->windowToContent(mx * static_cast<double>(stage_->windowWidth()) / std::max(1, ww),
                                                my * static_cast<double>(stage_->windowHeight()) / std::max(1, wh));
        // With flipped (natural) scrolling SDL reports the opposite sign; multiplying by -1 gives
        // both settings the same direction.
        const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        input_->wheel({p.x, p.y, flip * e.wheel.x, flip * e.wheel.y, (SDL_GetModState() & KMOD_SHIFT) != 0});
        break;
      }
      case SDL_DROPFILE: {
        if (e.drop.file) {
          // The path is copied first because SDL hands over ownership of the string, which is
          // freed on the next line.
          const std::filesystem::path file = std::filesystem::u8path(e.drop.file);
          SDL_free(e.drop.file);
          photos_->fileDropped(file);
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // stage's size directly: 0.5 on a stage 800 wide is 400.
        const Point p =
            stage_->windowToContent(e.tfinger.x * stage_->windowWidth(), e.tfinger.y * stage_->windowHeight());
        const TouchId id = 1 + static_cast<TouchId>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input_->touchBegan(id, p.x, p.y);
        if (e.type == SDL_FINGERMOTION) input_->touchMoved(id, p.x, p.y);
        if (e.type == SDL_FINGERUP) input_->touchEnded(id, p.x, p.y);
        break;
      }
      default: break;
    }
  }
}

int Engine::run() {
  start();
  if (!window_) {
    // Headless (or no window could be made): virtual frames back to back.
    const bool bounded = options_.quitAtMs.has_value();
    if (!options_.headless && !bounded) {
      // A window was asked for and none could be made: run as the window would,
      // but without drawing, until the app exits.
      while (!ended_) {
        stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
      return finish();
    }
    while (!ended_) {
      if (!awaitWork()) {
        std::fprintf(stderr, "glintwood: work on this machine gave no result within %.0f s; the run ends\n",
                     options_.workWaitLimitMs / 1000);
        exitCode_ = 1;
        // Going through quit() rather than just leaving the loop still sends the suspend and exit
        // events.
        quit();
        break;
      }
      stepFrame();
      // Reaching the end time is not enough: the steps, running drags and screenshots must all be
      // used up as well. With --quit-at set, stepFrame() decides the end instead.
      if (!bounded && runtime_->now() + 1e-6 >= headlessEndMs_ && nextStep_ >= steps_.size() && runningDrags_.empty() &&
          nextShot_ >= shots_.size()) {
        quit();
      }
    }
    return finish();
  }
  // The same fixed frames as headless; real time only decides how many. Between
  // frames the loop sleeps, drawn or not, so a still window costs next to nothing.
  FramePacer pacer(runtime_->frameMs());
  auto last = Clock::now();
  while (!ended_) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - last).count();
    // Taken before the turn, so the time spent stepping, drawing and sleeping counts towards the
    // next turn's elapsed time and the frame clock does not fall behind.
    last = now;
    windowTurn(pacer, elapsed);
    if (ended_) break;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pacer.msUntilNextFrame()));
  }
  return finish();
}

int Engine::finish() {
  // An open log implies that options_.frameLog is set, so reading it for the message is valid.
  // Closing here, not in the destructor, lets a failed write still change the exit code.
  if (frameLog_.isOpen() && !frameLog_.close()) {
    std::fprintf(stderr, "glintwood: cannot write the frame log %s\n", options_.frameLog->string().c_str());
    exitCode_ = 1;
  }
  return exitCode_;
}

}  // namespace engine
