#pragma once
// What widgets need from the platform: the clock, tweens and touch focus.
// Engine::widgetEnv() hands one out; tests may build their own.

namespace engine {

class Runtime;
class Tweens;
class InputManager;

struct WidgetEnv {
  Runtime* runtime = nullptr;
  Tweens* tweens = nullptr;
  InputManager* input = nullptr;
};

}  // namespace engine
