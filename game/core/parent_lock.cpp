/*
 * Puts a modal overlay with a small sum in front of an action and runs that action only after the
 * right digit was tapped. open() stores the action in the core and shows the overlay; create()
 * builds the window and show() picks a new sum each time. Digit keys, the close button, the back
 * key and the timeout all end in answer(), which records the result and starts the fade-out. The
 * action runs at the end of hide(), and active_, fadedIn_ and block decide which input counts in
 * between.
 */
#include "game/core/parent_lock.hpp"

#include <random>

#include "engine/device/device_profile.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_manager.hpp"
#include "game/core/core.hpp"

namespace game {
namespace {

const engine::Color kGateColor{0.173f, 0.212f, 0.286f, 1};

}  // namespace

ParentLock::ParentLock(Core& core) : core_(core), runtime_(core.platform().runtime) {}

ParentLock::~ParentLock() {
  lifetime_.clear();
  cancelTimeout();
  stopListening();
}

void ParentLock::registerScene(Core& core) {
  auto& scenes = core.platform().scenes;
  if (scenes.hasScene(kSceneName)) return;
  // The factory holds the core by reference, so the core must outlive the registration.
  scenes.registerScene(kSceneName, [&core] { return std::make_unique<ParentLock>(core); });
}

// True from the start of the fade-in to the end of the fade-out, and false when no gate scene
// exists.
bool ParentLock::holdsBackKey(const engine::SceneManager& scenes) {
  const auto* gate = scenes.getSceneAs<ParentLock>(kSceneName);
  return gate && gate->active_;
}

engine::Handle ParentLock::open(Core& core, std::function<void()> action) {
  // The action is stored before the overlay is requested, so hide() finds it however soon the gate
  // is answered. The handle goes back to the caller.
  engine::Handle held = core.setParentLockCallback(std::move(action));
  auto& audio = core.platform().audio;
  if (auto sound = core.sound("Resource/Sounds/navigationBlocked.mp3")) {
    engine::PlayOptions options;
    options.channel = audio.findFreeChannel(2);
    audio.play(sound, options);
  }
  engine::SceneOptions options;
  options.effect = "fade";
  options.time = kFadeMs;
  options.isModal = true;
  core.platform().scenes.showOverlay(kSceneName, options);
  return held;
}

std::string ParentLock::question() const { return std::to_string(val1) + " + " + std::to_string(val2) + " = ?"; }

void ParentLock::create(engine::SceneEvent&) {
  auto& view = *this->view();
  auto& stage = core_.platform().stage;
  const double cx = stage.contentCenterX();
  const double cy = stage.contentCenterY();
  const std::string font = core_.gameFontPath();

  auto dimmer = engine::make<engine::Rect>(&view, stage.actualContentWidth(), stage.actualContentHeight());
  dimmer->x = cx;
  dimmer->y = cy;
  dimmer->setFillColor(engine::Color{0, 0, 0, 1});
  dimmer->alpha = 0.5;
  dimmer->name = "gateDimmer";

  const double winW = 284, winH = 270;
  const double winY = cy + 4;
  const double winTop = winY - winH / 2;
  auto window = engine::make<engine::RoundedRect>(&view, winW, winH, 16);
  window->x = cx;
  window->y = winY;
  window->name = "gateWindow";

  auto heading = engine::make<engine::Text>(&view, core_.getString(30), font, 20);
  heading->setFillColor(kGateColor);
  heading->x = cx;
  heading->y = winTop + 6 + heading->height() / 2;
  heading->name = "gateHeading";

  auto questionText = engine::make<engine::Text>(&view, std::string(), font, 16);
  questionText->setFillColor(kGateColor);
  questionText->x = cx;
  questionText->y = heading->y + heading->height() / 2 + 6 + questionText->height() / 2;
  questionText->name = "gateQuestion";
  questionText_ = questionText;

  // Makes the touch handler for one value; 0 stands for giving up. Only the start of a touch
  // answers, and a touch during the fade-in already counts, unlike the back key.
  auto handler = [this](int value) {
    return lifetime_.guard([this, value](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::began && !block) answer(value);
      return true;
    });
  };

  auto close = engine::Image::createRect(&view, core_.platform().dirs, "Resource/Images/Buttons/close.png",
                                         engine::BaseDir::Resource, 40, 40, stage.contentScale());
  close->x = cx + winW / 2 - 4;
  close->y = winTop + 4;
  close->name = "gateClose";
  close->isHitTestable = true;
  close->onTouch = handler(0);

  for (int i = 1; i <= 9; ++i) {
    const int col = (i - 1) % 3;
    const int row = (i - 1) / 3;
    // Three columns 84 apart and three rows 59 apart, with 28 added to leave room for the heading
    // and question. Key 6 has column 2 and row 1, which puts it at cx + 84 and winY + 28.
    auto key = engine::make<engine::RoundedRect>(&view, 50, 46, 18);
    key->x = cx + 84.0 * (col - 1);
    key->y = winY + 59.0 * (row - 1) + 28;
    key->strokeWidth = 2;
    key->setStrokeColor(kGateColor);
    key->name = "gateKey" + std::to_string(i);
    key->onTouch = handler(i);
    auto digit = engine::make<engine::Text>(&view, std::to_string(i), font, 21);
    digit->setFillColor(kGateColor);
    digit->x = key->x;
    digit->y = key->y + 1;
    digit->name = "gateDigit" + std::to_string(i);
  }
}

void ParentLock::show(engine::SceneEvent& event) {
  if (event.will()) {
    success = false;
    block = false;
    active_ = true;
    fadedIn_ = false;
    // The sum lies between 2 and 9, so one of the nine keys always matches it and the value 0
    // never does. On a debug device the sum is 1 + 1 and the answer 2.
    std::uniform_int_distribution<int> first(1, 5), second(1, 4);
    val1 = first(core_.random());
    val2 = second(core_.random());
    if (core_.isDebugDevice()) val1 = val2 = 1;
    res = val1 + val2;
    if (auto q = std::dynamic_pointer_cast<engine::Text>(questionText_.lock())) q->setText(question());
    // The gate holds the back key from now on, so that no press during the
    // fade-in reaches the scene below; it answers only once faded in.
    if (core_.platform().profile.isAndroid() && core_.input() && !keyListener_) {
      input_ = core_.input();
      keyListener_ = input_->captureKeys([this](const engine::KeyEvent& k) { return onKey(k); });
    }
    return;
  }
  // A key tapped during the fade-in has already closed the gate, so no timeout may start for it.
  if (!active_ || block) return;
  fadedIn_ = true;
  cancelTimeout();
  timeoutTimer = runtime_.after(kTimeoutMs, [this] {
    // The handle is dropped first, so that cancelTimeout() inside answer() does not cancel the
    // timer that is just running.
    timeoutTimer.reset();
    if (active_ && !block) answer(0);
  });
}

bool ParentLock::onKey(const engine::KeyEvent& k) {
  if (!active_ || !k.isBackOrDelete()) return false;
  // A back press gives up like the close button. Presses during either fade and the key's release
  // do nothing but are still consumed.
  if (k.phase == engine::KeyPhase::down && fadedIn_ && !block) answer(0);
  return true;  // the gate's key: neither the scene below nor the default handler acts on it
}

void ParentLock::hide(engine::SceneEvent& event) {
  cancelTimeout();
  if (event.will()) {
    fadedIn_ = false;
    return;
  }
  // The back key is held until the fade-out has ended, and the state is cleared before the action
  // runs, so holdsBackKey() is already false if the action asks.
  stopListening();
  active_ = false;
  fadedIn_ = false;
  if (success && core_.parentLockCallback()) {
    // Calling a local copy keeps the running function alive even if it puts another action in the
    // slot, for example by opening the gate again.
    auto action = core_.parentLockCallback();  // the slot keeps its action
    action();
  }
}

void ParentLock::destroy(engine::SceneEvent&) {
  // Removed while on screen (no hide): nothing of this opening may act later.
  cancelTimeout();
  stopListening();
  active_ = false;
  fadedIn_ = false;
}

// The first answer wins: block stays set until the next show(), so a second tap or a late timeout
// changes nothing. Right and wrong answers both close the gate and differ only in success.
void ParentLock::answer(int value) {
  if (block || !active_) return;
  block = true;
  if (value == res) success = true;
  cancelTimeout();
  if (auto* scenes = manager()) scenes->hideOverlay(kSceneName, "fade", kFadeMs);
}

void ParentLock::cancelTimeout() {
  if (timeoutTimer) {
    timeoutTimer.cancel();
  }
}

void ParentLock::stopListening() {
  keyListener_.cancel();
  input_ = nullptr;
}

}  // namespace game
