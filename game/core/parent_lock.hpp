#pragma once
// The parental gate: a modal overlay that asks for the sum of two small numbers on
// a keypad of the digits 1 to 9 and runs the guarded action (the core's
// parentLockCallback slot) only after a correct answer, once the gate has faded out.
// A wrong digit, the close button, the back key and 7 s without an answer close it
// with nothing done. Only the first answer counts.
//
//   lifetime_ += ParentLock::open(core, [this] { scenes.gotoScene("SettingsScene", ...); });
//
// The action is held by the handle open answers: dropped, the action is gone
// and a right answer does nothing; kept, it stays in the slot after it ran.
//
// The back key: from its show until it has faded out, the gate handles the back
// (and delete) key: the first press after the fade-in closes it, presses during
// the fades do nothing. The gate captures the keys (InputManager::captureKeys),
// so a key it handles never reaches the scenes' own listeners below it.
//
// The 7 s time-out is cancelled whenever the gate goes away, by whatever path
// (an answer, another scene's hideOverlay or gotoScene, removal of the scene).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"

namespace engine {
class InputManager;
}

namespace game {

class Core;

class ParentLock : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "ParentLock";
  static constexpr double kTimeoutMs = 7000;
  static constexpr double kFadeMs = 400;

  explicit ParentLock(Core& core);
  ~ParentLock() override;

  // Stores the action, plays the blocked-navigation sound on the first free channel
  // from 2 and opens the gate as a modal overlay with a 400 ms fade.
  [[nodiscard]] static engine::Handle open(Core& core, std::function<void()> action);
  // Registers the gate scene with the app's scene manager.
  static void registerScene(Core& core);
  // Whether a gate is on screen (fading in, waiting or fading out) and so owns the
  // back key: scenes below then leave the key alone.
  static bool holdsBackKey(const engine::SceneManager& scenes);

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // The answer of a key (its digit) or of the close button (0).
  void answer(int value);

  int val1 = 0, val2 = 0, res = 0;
  bool success = false;
  bool block = false;
  engine::Handle timeoutTimer;
  std::string question() const;
  bool isActive() const { return active_; }

 private:
  bool onKey(const engine::KeyEvent& key);
  void cancelTimeout();
  void stopListening();
  Core& core_;
  engine::Runtime& runtime_;
  std::weak_ptr<engine::DisplayObject> questionText_;
  engine::InputManager* input_ = nullptr;  // where the key listener is
  engine::Handle keyListener_;
  bool active_ = false;        // from show (will) to hide (did)
  bool fadedIn_ = false;       // from show (did) to hide
  engine::Lifetime lifetime_;  // last: the gate's touch handlers end first
};

}  // namespace game
