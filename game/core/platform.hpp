#pragma once
// The engine services the game runs on, as its modules take them. Every
// reference outlives the game's modules (the engine owns them).
//
//   game::Platform p{e.runtime(), e.stage(), e.tweens(), e.scenes(), e.audio(), e.http(),
//                    e.profile(), e.systemEvents(), e.native(), e.dirs()};

namespace engine {
class Runtime;
class Stage;
class Tweens;
class SceneManager;
class Audio;
class HttpClient;
struct DeviceProfile;
class SystemEvents;
class NativeServices;
struct BaseDirs;
}  // namespace engine

namespace game {

struct Platform {
  engine::Runtime& runtime;
  engine::Stage& stage;
  engine::Tweens& tweens;
  engine::SceneManager& scenes;
  engine::Audio& audio;
  engine::HttpClient& http;
  const engine::DeviceProfile& profile;
  engine::SystemEvents& events;
  engine::NativeServices& native;
  const engine::BaseDirs& dirs;
};

}  // namespace game
