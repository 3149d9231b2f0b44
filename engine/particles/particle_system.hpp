#pragma once
// A 2D particle facility: a display object that holds named emitters, named
// particle types and the live particles, updates them once a frame and draws
// them through the renderer. The game inserts it into a scene.
//
//   auto fx = std::make_shared<engine::ParticleSystem>(runtime);
//   scene->insert(fx);
//   fx->setVisibleBounds({minX, minY, maxX, maxY});
//   fx->pauseWhileSuspended(systemEvents);
//   fx->startUpdates();
//   fx->createEmitter("E1", centerX, maxY, 0);           // degrees clockwise from up
//   fx->setDeathListener("E1", [](const engine::ParticleDeathEvent& e) { ... });
//   fx->createParticleType("heart.png", params);          // takes a copy of params
//   fx->attach("heart.png", "E1", 3, 5000, 0);            // 3 a second for 5 s, no delay
//   fx->startEmitter("E1");
//
// Emitters. An emitter stands at x, y (this object's local coordinates) and
// points along `rotation`, in degrees clockwise from straight up (0 up, 90 right,
// 180 down, 270 left). It is never drawn. Each start runs every attached type
// once (a looping emitter starts again when all its attachments have finished).
//
// Emission counts. An attachment of rate r (particles per second), duration D
// and delay d (whole milliseconds) emits, at elapsed time t since the start,
// floor(r * e / 1000) particles in all, where e = clamp(floor(t) - d, 0, D):
// exactly floor(r * D / 1000) per start. Time counts from the frame on which the
// emitter was started; a restart begins a new count (the particles already out
// keep flying).
//
// The update (an enterFrame listener once startUpdates() ran), in order:
//   1. existing particles: a death time at or before now kills; otherwise the
//      particle ages, moves, fades and grows, and dies at the end of its lifespan,
//      when its opacity falls below 0, or when it is off screen;
//   2. the death listeners of the dead particles' emitters, in order of death;
//   3. emission: new particles start at their emitter and first move on the next
//      update.
// While the pause predicate answers true (the app is suspended) the update does
// nothing and that time does not count: particles, emission and lifespans resume
// where they stood.
//
// Choices where the parameters leave room:
//   - speedRate is exponential damping of the whole velocity: dv/dt = speedRate * v
//     + gravity, so -1.7 leaves e^-1.7 (about a fifth) of a speed after a second
//     and a falling particle settles at a steady speed of gravity / 1.7;
//   - opacity never exceeds 1, also at emission (startOpacity + spread is capped);
//   - off screen means the centre strictly outside the visible bounds, so a
//     particle emitted on an edge lives;
//   - motion is integrated exactly over each update, so a long frame moves a
//     particle as far as many short ones would.
//
// Touches. A touch on a live particle whose type has onTouch goes to the topmost
// such particle (the newest drawn) with a handle to it; the layer answers the
// touch as handled. A particle whose death time has passed takes no touches. The
// layer sets its own DisplayObject::onTouch; do not replace it.
//
// Lifetime: the object must not outlive the runtime it was made with.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/input/input_events.hpp"
#include "engine/particles/particle_params.hpp"
#include "engine/particles/random.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class SystemEvents;

enum class ParticleDeath {
  lifeEnded,  // its lifespan ran out
  offScreen,  // its centre left the visible bounds
  fadedOut,   // its opacity fell below 0
  deathTime,  // its death time passed (a tap, or set by the game)
};

struct ParticleDeathEvent {
  double x = 0, y = 0;  // where it died, in the layer's coordinates
  std::string typeName;
  std::string emitterName;
  ParticleDeath cause = ParticleDeath::lifeEnded;
};

class ParticleSystem;

// A weak reference to one particle: does nothing once the particle is gone.
class ParticleHandle {
 public:
  ParticleHandle() = default;
  bool isAlive() const;
  // Frame-clock milliseconds; the particle dies at the first update at or after it.
  void setDeathTime(double ms) const;
  // Dies at the next update.
  void kill() const;
  std::optional<Point> position() const;
  std::string typeName() const;
  std::uint64_t id() const { return id_; }

 private:
  friend class ParticleSystem;
  ParticleHandle(std::weak_ptr<void> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  std::weak_ptr<void> core_;
  std::uint64_t id_ = 0;
};

struct ParticleTouchEvent {
  TouchEvent touch;  // phase, touch point (content coordinates), time
  ParticleHandle target;
  std::string typeName;
  double x = 0, y = 0;  // the particle, in the layer's coordinates
};

// The handle of an emitter: move and turn it at any time. After removeAll() it is
// detached and changing it does nothing.
class ParticleEmitter {
 public:
  double x = 0, y = 0;
  double rotation = 0;  // degrees clockwise from up
  bool isLooping = false;
  const std::string& name() const { return name_; }
  bool isAttached() const { return attached_; }

 private:
  friend class ParticleSystem;
  std::string name_;
  bool attached_ = true;
};

// What a test or a debug view sees of one live particle.
struct ParticleInfo {
  std::uint64_t id = 0;
  std::string typeName, emitterName;
  double x = 0, y = 0, vx = 0, vy = 0;
  double opacity = 0, scale = 0, rotation = 0;
  double ageMs = 0;
  int frame = 1;  // sheet frame shown (1 for plain images)
  Color tint;
  std::optional<double> deathTime;
  ParticleHandle handle;
};

class ParticleSystem : public DisplayObject {
 public:
  explicit ParticleSystem(Runtime& runtime);
  ~ParticleSystem() override;

  // --- the per-frame update ---
  // Registers the enterFrame listener (once); stopUpdates() removes it.
  void startUpdates();
  void stopUpdates();
  bool isUpdating() const;
  // The update does nothing while pred() answers true.
  void pauseWhile(std::function<bool()> pred);
  // Pauses while the app is suspended; events must outlive this object.
  void pauseWhileSuspended(const SystemEvents& events);
  // One update at the runtime's current frame time (what the listener runs).
  void update();
  double now() const;

  // The visible screen in this object's coordinates (off-screen deaths and
  // bounces). Default: the 480 by 320 content area.
  void setVisibleBounds(const Bounds& bounds);
  Bounds visibleBounds() const;

  Random& random();
  void seed(std::uint64_t seed) { random().reseed(seed); }

  // --- emitters ---
  // False when the name is taken (the existing emitter stays).
  bool createEmitter(const std::string& name, double x, double y, double rotation, bool looping = false);
  std::shared_ptr<ParticleEmitter> emitter(const std::string& name) const;
  bool setDeathListener(const std::string& emitterName, std::function<void(const ParticleDeathEvent&)> fn);
  // Starts every attached type again from its delay. False for an unknown emitter.
  bool startEmitter(const std::string& name);
  // Ends the current run; particles already out keep flying.
  bool stopEmitter(const std::string& name);
  // True while any attachment of the emitter has particles still to emit.
  bool isEmitting(const std::string& name) const;

  // --- particle types ---
  // Copies params (and loads its image). False when the name is taken.
  bool createParticleType(const std::string& name, const ParticleParams& params);
  bool hasParticleType(const std::string& name) const;
  // The type's current parameters (nullptr for an unknown name).
  const ParticleParams* particleType(const std::string& name) const;
  // Changes the type for the particles emitted from now on; those out already
  // keep what they were made with.
  bool changeParticleType(const std::string& name, const std::function<void(ParticleParams&)>& change);
  bool setColorStart(const std::string& name, Color color);
  // Attaches a type to an emitter; one type may be attached several times.
  bool attach(const std::string& typeName, const std::string& emitterName, double ratePerSecond,
              std::int64_t durationMs, std::int64_t delayMs = 0);
  // Particles one start of such an attachment emits: floor(rate * duration / 1000).
  static std::int64_t emissionCount(double ratePerSecond, std::int64_t durationMs);

  // Removes every particle, type and emitter at once; no death listener runs and
  // the names are free again.
  void removeAll();

  // --- particles ---
  std::size_t particleCount() const;
  std::vector<ParticleInfo> particles() const;
  // The topmost live particle under a point of this object's coordinates that
  // takes touches (its type has onTouch); an empty handle when none.
  ParticleHandle touchableAt(double x, double y) const;

  // --- DisplayObject ---
  bool hitTest(double cx, double cy) const override;
  void hashContent(std::uint64_t& h) const override;

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;

 private:
  friend class ParticleHandle;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
