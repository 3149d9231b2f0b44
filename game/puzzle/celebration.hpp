#pragma once
// The particle celebration of a finished board: a main emitter ("E1") streams the
// board's win effect across the screen, and, for effects with a burst, a second
// emitter ("E2") bursts sparks wherever a main particle dies. Tapping a particle
// plays the effect's sound and bursts it at once.
//
//   Celebration fx(services);
//   scene->view()->insert(fx.layer());            // above the board
//   board.setRestartHook([&] { fx.prepare(board.winParticle(), appId); });
//   fx.onEnd = [&] { showNavigation(); };
//   ...                                            // at the win:
//   fx.start();
//
// Every restart of a board prepares the celebration (it is ready before the board
// is played). "random" draws the effect from a bag without repeats: every effect
// of the catalogue once before any comes again. The bag belongs to the board: a
// restart of the same board (the reset button) clears the particles and keeps it;
// the board's teardown (a new picture, a new piece count, leaving) empties it. The main emitter sends 15 particles (14
// for a two-image effect). The run ends, calling onEnd once, at the death that reaches that count, or as soon as the
// emitter has sent everything and no main particle is alive any more, whichever
// comes first, so it always ends whatever the library did with the particles.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/files/paths.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/core/global_state.hpp"
#include "game/core/screen.hpp"
#include "game/puzzle/win_effects.hpp"

namespace engine {
class SystemEvents;
}

namespace game {

class Logger;
class LogLevelControl;

struct CelebrationServices {
  engine::Runtime& runtime;
  engine::Audio* audio = nullptr;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  const AppConfig& config;
  const Screen& screen;
  std::mt19937& rng;
  Logger* logger = nullptr;
  // The run's log level; at its top the first particle's death ends the
  // celebration (unset: never).
  const LogLevelControl* logLevel = nullptr;
  const engine::SystemEvents* events = nullptr;  // the update pauses while the app is suspended
};

class Celebration {
 public:
  static constexpr const char* kMainEmitter = "E1";
  static constexpr const char* kBurstEmitter = "E2";
  static constexpr double kMainRate = 3;         // particles a second
  static constexpr std::int64_t kMainMs = 5000;  // shared among the effect's images
  static constexpr std::int64_t kImageDelayMs = 500;
  static constexpr double kBurstRate = 100;
  static constexpr std::int64_t kBurstMs = 100;

  explicit Celebration(CelebrationServices services);
  ~Celebration();
  Celebration(const Celebration&) = delete;
  Celebration& operator=(const Celebration&) = delete;

  // The layer the particles fly in (content coordinates); the host inserts it.
  const std::shared_ptr<engine::ParticleSystem>& layer() const { return layer_; }

  // Sets up the board's effect (every restart): fills the catalogue for the pack
  // (or the app's package), clears the layer and builds the emitters and types.
  void prepare(const std::string& winParticle, const std::optional<std::string>& appId);
  // Starts the main emitter (the win). Does nothing before a prepare.
  void start();
  // A restart of the same board: every particle goes and a run still going ends
  // without onEnd; the draw bag stays.
  void clear();
  // The board's teardown: clear(), and the draw bag empties.
  void teardown();

  // Called once per run when the celebration ends.
  std::function<void()> onEnd;

  // --- the library's callbacks (public for tests) ---
  void mainParticleDestroyed(const engine::ParticleDeathEvent& event);
  void mainParticleTouched(engine::ParticleTouchEvent& event);

  // --- state ---
  const std::string& emitterName1() const { return emitterName1_; }
  const std::string& emitterName2() const { return emitterName2_; }
  const std::string& subParticleName() const { return subParticleName_; }
  const std::string& effectName() const { return effect_.effectName; }
  const WinEffect& effect() const { return effect_; }
  int deathCount() const { return deathCount_; }
  int particleLimit() const { return particleLimit_; }
  bool isRunning() const { return running_; }
  bool hasEnded() const { return ended_; }
  const std::set<std::string>& drawBag() const { return bag_; }
  const ParticleConfigGlobal& catalogue() const { return catalogue_; }
  engine::SoundId effectSound() const { return effectSound_; }

 private:
  const WinEffect& choose(const std::string& winParticle);
  void releaseSound();
  void finish();
  void checkDone();
  bool mainParticlesAlive() const;
  std::filesystem::path imagePath(const std::string& image) const;

  CelebrationServices s_;
  ParticleConfigGlobal catalogue_;
  std::shared_ptr<engine::ParticleSystem> layer_;
  WinEffect effect_;
  std::set<std::string> bag_;
  std::string emitterName1_, emitterName2_, subParticleName_;
  engine::SoundId effectSound_;
  int deathCount_ = 0;
  int particleLimit_ = 15;
  bool prepared_ = false;
  bool running_ = false;
  bool ended_ = false;
  double startedAt_ = 0;
  engine::Handle frameCheck_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
