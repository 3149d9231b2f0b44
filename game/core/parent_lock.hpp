#pragma once
// The parental gate: a modal overlay that asks for the sum of two small numbers on
// a keypad of the digits 1 to 9 and runs the guarded action (GlobalState
// parentLockCallback) only after a correct answer, once the gate has faded out.
// A wrong digit, the close button, the back key and 7 s without an answer close it
// with nothing done.
//
//   ParentLock::open(app, [&] { scenes.showOverlay("SettingsScene", ...); });

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"

namespace game {

class App;

class ParentLock : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "ParentLock";
  static constexpr double kTimeoutMs = 7000;
  static constexpr double kFadeMs = 400;

  explicit ParentLock(App& app);
  ~ParentLock() override;

  // Stores the action, plays the blocked-navigation sound on the first free channel
  // from 2 and opens the gate as a modal overlay with a 400 ms fade.
  static void open(App& app, std::function<void()> action);
  // Registers the gate scene with the app's scene manager.
  static void registerScene(App& app);

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

  // The answer of a key (its digit) or of the close button (0).
  void answer(int value);

  int val1 = 0, val2 = 0, res = 0;
  bool success = false;
  bool block = false;
  std::optional<engine::TimerId> timeoutTimer;
  std::string question() const;

 private:
  void cancelTimeout();
  App& app_;
  std::weak_ptr<engine::DisplayObject> questionText_;
  std::optional<engine::ListenerId> keyListener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
