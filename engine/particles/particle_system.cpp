/*
 * Runs a particle system: named emitters send out particles of named types, and each update moves,
 * fades, scales and finally removes them. Emitters, types and live particles sit in one shared
 * Impl; the frame listener, the touch closure and the particle handles reach it through weak
 * pointers, so they go quiet once the system is gone. An update first ages the particles already
 * out, then calls death listeners, then emits new ones. Emission needs an emitter, a type, an
 * attachment joining the two, and a start. Drawing and hit testing read the same particle list
 * from opposite ends.
 */
#include "engine/particles/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "engine/device/system_events.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGravityUnit = 980;  // units per second squared
// Floor for every particle's scale, so that shrinking never reaches zero or turns negative, which
// would mirror the image.
constexpr double kMinScale = 0.0001;

double radians(double deg) { return deg * kPi / 180; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

ImageSheetPtr makeParticleSheet(const std::filesystem::path& file, const ParticleFrameSheet& layout) {
  return ImageSheet::grid(file, layout.frameWidth, layout.frameHeight, layout.frameCount);
}

// ------------------------------------------------------------------ the state

namespace particle_detail {

// What a particle type draws and how it moves. Immutable once made: a change of
// the type makes a new one, so particles out already keep theirs.
struct TypeState {
  std::string name;
  ParticleParams params;
  BitmapPtr bitmap;     // plain image
  ImageSheetPtr sheet;  // animated image
  // Size in units at scale 1, used for both drawing and hit testing, so what is seen and what is
  // touched agree.
  double drawW = 0, drawH = 0;
};
using TypeStatePtr = std::shared_ptr<const TypeState>;

// One live particle. It holds its own reference to the type, so it keeps its look and motion after
// the type is changed.
struct Particle {
  std::uint64_t id = 0;
  TypeStatePtr type;
  // An index rather than a pointer, because the emitters vector may reallocate when one is added.
  // It stays valid since emitters are only appended, and removeAll clears emitters and particles
  // together.
  std::size_t emitter = 0;  // index into emitters
  double x = 0, y = 0, vx = 0, vy = 0;
  double opacity = 1, scale = 1, rotation = 0;
  double age = 0;  // ms
  // On the runtime's clock, unlike age, which counts only update time; meaningful only while
  // hasDeathTime is set.
  double deathTime = 0;
  bool hasDeathTime = false;
};

// A type joined to an emitter, with its emission plan and the progress of the current run. The
// type is looked up by name when particles are due, so a changed type takes effect in the middle
// of a run.
struct Attachment {
  std::string typeName;
  double rate = 0;
  std::int64_t duration = 0, delay = 0;
  std::int64_t total = 0;  // per start
  bool running = false;
  double startedAt = 0;  // frame clock of the start
  double elapsed = 0;    // ms of update time since the start
  // Particles already accounted for in this run; each update emits only the difference between
  // this and the number due.
  std::int64_t emitted = 0;
};

struct EmitterState {
  std::shared_ptr<ParticleEmitter> handle;
  std::vector<Attachment> attachments;
  std::function<void(const ParticleDeathEvent&)> onDeath;
};

}  // namespace particle_detail

using namespace particle_detail;

struct ParticleSystem::Impl {
  explicit Impl(Runtime& rt) : runtime(rt) {}

  Runtime& runtime;
  Handle listener;
  std::function<bool()> paused;
  // Negative until the first update, which then takes a step of zero instead of one measured from
  // an arbitrary origin.
  double lastUpdate = -1;
  Bounds bounds{0, 0, 480, 320};
  Random random;
  std::vector<EmitterState> emitters;
  std::map<std::string, std::size_t, std::less<>> emitterIndex;
  std::map<std::string, TypeStatePtr, std::less<>> types;
  // The order holds because ids only grow, new particles are appended and the removal pass in
  // update keeps the sequence. findParticle's binary search depends on it.
  std::vector<Particle> particles;  // ordered by id: oldest first (drawn first)
  // Not reset by removeAll, so a handle to a removed particle can never match a later one.
  std::uint64_t nextId = 1;
  std::uint64_t generation = 0;  // bumped by removeAll
  std::uint64_t version = 0;     // bumped by every change that shows

  // The pointer is good only until the next createEmitter or removeAll, so don't keep it across a
  // listener call.
  EmitterState* findEmitter(std::string_view name) {
    auto it = emitterIndex.find(name);
    return it == emitterIndex.end() ? nullptr : &emitters[it->second];
  }
  const EmitterState* findEmitter(std::string_view name) const {
    auto it = emitterIndex.find(name);
    return it == emitterIndex.end() ? nullptr : &emitters[it->second];
  }
  Particle* findParticle(std::uint64_t id) {
    auto it = std::lower_bound(particles.begin(), particles.end(), id,
                               [](const Particle& p, std::uint64_t v) { return p.id < v; });
    return it != particles.end() && it->id == id ? &*it : nullptr;
  }

  // Builds the state for a parameter set, loading the image if it has to. A sheet or bitmap
  // already in memory wins over imagePath. With no image at all the type still works: its
  // particles move, die and take touches but draw nothing.
  static TypeStatePtr makeType(const std::string& name, const ParticleParams& params) {
    auto t = std::make_shared<TypeState>();
    t->name = name;
    t->params = params;
    if (params.frameSheet) {
      t->sheet = params.imageSheet;
      if (!t->sheet && !params.imagePath.empty()) t->sheet = makeParticleSheet(params.imagePath, *params.frameSheet);
      t->drawW = params.frameSheet->frameWidth;
      t->drawH = params.frameSheet->frameHeight;
      // The size of the first cut frame replaces the declared one, which stays as the fallback
      // when the sheet has no frames.
      if (t->sheet && t->sheet->frameCount() > 0) {
        SheetFrame f = t->sheet->frame(1);
        t->drawW = f.width;
        t->drawH = f.height;
      }
    } else {
      t->bitmap = params.bitmap;
      if (!t->bitmap && !params.imagePath.empty()) t->bitmap = Bitmap::loadShared(params.imagePath);
      t->drawW = t->drawH = params.imageSize;
    }
    return t;
  }

  // Which sheet frame (from 1) a particle of this age shows.
  static int frameOf(const TypeState& t, double age) {
    if (!t.params.frameSheet) return 1;
    const ParticleFrameSheet& fs = *t.params.frameSheet;
    const int n = std::max(1, fs.frameCount);
    if (fs.cycleMs <= 0) return 1;
    // After the last pass the last frame stays. With the default layout (2 frames, 500 ms, 10
    // cycles) each frame lasts 250 ms: age 300 gives floor(1.2) + 1 = frame 2, age 500 wraps to
    // frame 1, and from 5000 on it is frame 2.
    if (age >= fs.cycleMs * std::max(0, fs.cycles)) return n;
    return static_cast<int>(std::floor(age / (fs.cycleMs / n))) % n + 1;
  }

  // Adds one particle at the emitter's present position and rotation; moving the emitter later
  // does not move it. Appending may reallocate the list, so Particle pointers and references don't
  // survive this call. Most spreads draw a random number only when set, and the order of the draws
  // decides what a given generator state produces.
  void emit(std::size_t emitterIdx, const TypeStatePtr& type) {
    const ParticleParams& p = type->params;
    const ParticleEmitter& em = *emitters[emitterIdx].handle;
    Particle q;
    q.id = nextId++;
    q.type = type;
    q.emitter = emitterIdx;
    double dirDeg = em.rotation;
    if (p.directionSpread != 0) dirDeg += random.uniform(-p.directionSpread / 2, p.directionSpread / 2);
    double speed = p.startSpeed;
    if (p.speedSpread > 0) speed += random.uniform(0, p.speedSpread);
    const double dir = radians(dirDeg);
    // Direction 0 points up and angles run clockwise, with y growing downward: at 0 degrees the
    // velocity is (0, -speed), at 90 degrees (speed, 0).
    q.vx = speed * std::sin(dir);
    q.vy = -speed * std::cos(dir);
    q.x = em.x;
    q.y = em.y;
    if (p.emitLine) {
      // Across the emitter's direction: (cos, sin) is perpendicular to (sin, -cos).
      const double across = radians(em.rotation);
      const double u = random.uniform(-p.emitHalfLength, p.emitHalfLength);
      q.x += u * std::cos(across);
      q.y += u * std::sin(across);
    }
    q.opacity = p.startOpacity;
    if (p.opacitySpread > 0) q.opacity += random.uniform(0, p.opacitySpread);
    q.opacity = std::min(q.opacity, 1.0);
    q.scale = p.startScale <= 0 ? kMinScale : p.startScale;
    if (p.scaleSpread > 0) q.scale += random.uniform(0, p.scaleSpread);
    if (p.maxScale > 0) q.scale = std::min(q.scale, p.maxScale);
    q.scale = std::max(q.scale, kMinScale);
    q.rotation = em.rotation + p.startRotation;
    // Whole degrees only, so a spread below 1 could only give 0 and is skipped.
    if (p.rotationSpread >= 1)
      q.rotation += static_cast<double>(random.integer(0, static_cast<std::int64_t>(p.rotationSpread)));
    // The inverse of the velocity formula above: (speed, 0) gives atan2(speed, 0), 90 degrees.
    // Without speed there is no direction to read, so the emitter-based rotation stays.
    if (p.facesMotion && speed != 0) q.rotation = std::atan2(q.vx, -q.vy) * 180 / kPi;
    particles.push_back(std::move(q));
  }

  // Moves one particle by dt ms; answers why it died, if it did.
  std::optional<ParticleDeath> advance(Particle& q, double dtMs) const {
    const ParticleParams& p = q.type->params;
    q.age += dtMs;
    if (q.age >= p.lifespan) return ParticleDeath::lifeEnded;
    const double dt = dtMs / 1000;
    const double g = p.gravity * kGravityUnit;
    // Exact for dv/dt = k * v + (0, g) over the step, whatever its length.
    const double k = p.speedRate;
    if (k == 0) {
      // Position comes before velocity here and in the other branch, since both position formulas
      // need the speed at the start of the step.
      q.x += q.vx * dt;
      q.y += q.vy * dt + g * dt * dt / 2;
      q.vy += g * dt;
    } else {
      // expm1 keeps its precision when k * dt is tiny, where exp(x) - 1 would lose most of its
      // digits. The divisions by k are why a zero rate has its own branch.
      const double grow = std::expm1(k * dt);  // e^(k dt) - 1
      q.x += q.vx * grow / k;
      q.y += q.vy * grow / k + g / k * (grow / k - dt);
      q.vx += q.vx * grow;
      q.vy += q.vy * grow + g * grow / k;
    }
    if (p.facesMotion) {
      if (q.vx != 0 || q.vy != 0) q.rotation = std::atan2(q.vx, -q.vy) * 180 / kPi;
    } else {
      q.rotation += p.spin * dt;
    }
    if (p.growRate != 0) {
      q.scale += p.growRate * dt;
      if (p.maxScale > 0) q.scale = std::min(q.scale, p.maxScale);
      q.scale = std::max(q.scale, kMinScale);
    }
    // The part of the step before fadeDelay fades in, the rest at fadeOutRate.
    const double inMs = p.fadeOutRate == 0 ? dtMs : std::clamp(p.fadeDelay - (q.age - dtMs), 0.0, dtMs);
    q.opacity = std::min(1.0, q.opacity + p.fadeInRate * inMs / 1000);
    q.opacity = std::min(1.0, q.opacity + p.fadeOutRate * (dtMs - inMs) / 1000);
    // Strictly below 0: a particle that sits at exactly 0 is invisible but lives on.
    if (q.opacity < 0) return ParticleDeath::fadedOut;
    if (p.bouncesVertically) {
      // The overshoot is mirrored back inside: with yMax 320, a particle at 325 moving down is put
      // at 315 moving up. The test of the speed's sign keeps one that is already heading back from
      // being turned round again.
      if (q.y < bounds.yMin && q.vy < 0) {
        q.vy = -q.vy;
        q.y = bounds.yMin + (bounds.yMin - q.y);
      } else if (q.y > bounds.yMax && q.vy > 0) {
        q.vy = -q.vy;
        q.y = bounds.yMax - (q.y - bounds.yMax);
      }
    }
    if (p.diesOffScreen) {
      const bool outX = q.x < bounds.xMin || q.x > bounds.xMax;
      // A bouncing particle may still lie past the top or bottom edge after a long step, so only
      // the sides can kill it.
      const bool outY = !p.bouncesVertically && (q.y < bounds.yMin || q.y > bounds.yMax);
      if (outX || outY) return ParticleDeath::offScreen;
    }
    return std::nullopt;
  }

  // One step up to `now`. The list is brought into its final shape before listeners run, because
  // they may call back into the system; particles emitted in this step are first moved in the next
  // one.
  void update(double now) {
    if (paused && paused()) {
      // Keeps the clock moving while paused, so the first step afterwards covers one frame and not
      // the whole pause.
      lastUpdate = now;
      return;
    }
    double dt = lastUpdate < 0 ? 0 : std::max(0.0, now - lastUpdate);
    lastUpdate = now;
    ++version;

    // 1. the particles out already
    struct Death {
      std::size_t emitter;
      ParticleDeathEvent event;
    };
    std::vector<Death> deaths;
    auto kill = [&](const Particle& q, ParticleDeath cause) {
      // Without a listener at the moment of death no event is recorded, even if another death
      // listener sets one a moment later.
      if (!emitters[q.emitter].onDeath) return;
      deaths.push_back(
          {q.emitter, ParticleDeathEvent{q.x, q.y, q.type->name, emitters[q.emitter].handle->name(), cause}});
    };
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
      Particle& q = particles[i];
      std::optional<ParticleDeath> cause;
      // Checked before advance, so a particle due to die does not move again and reports deathTime
      // even if its lifespan also runs out in this step.
      if (q.hasDeathTime && now >= q.deathTime) {
        cause = ParticleDeath::deathTime;
      } else {
        cause = advance(q, dt);
      }
      if (cause) {
        kill(q, *cause);
        continue;
      }
      // Survivors slide down over the gaps in a single pass, keeping their order. The index test
      // avoids moving a particle onto itself, which could lose its type pointer.
      if (out != i) particles[out] = std::move(q);
      ++out;
    }
    particles.resize(out);

    // 2. death listeners; removeAll() in one of them drops the rest
    const std::uint64_t gen = generation;
    for (auto& d : deaths) {
      if (generation != gen) break;
      auto fn = emitters[d.emitter].onDeath;  // a copy: the listener may replace itself
      if (fn) runtime.guarded([&] { fn(d.event); }, "particle death");
    }
    // Repeated after the loop because the last listener may be the one that called removeAll.
    if (generation != gen) return;

    // 3. emission
    for (std::size_t e = 0; e < emitters.size(); ++e) {
      bool anyRan = false, allDone = true;
      for (std::size_t a = 0; a < emitters[e].attachments.size(); ++a) {
        Attachment& att = emitters[e].attachments[a];
        if (!att.running) continue;
        anyRan = true;
        // Time before the start (a start within this frame) does not count.
        att.elapsed += std::clamp(now - att.startedAt, 0.0, dt);
        // The small allowance keeps a sum of fractional steps that lands a hair under a whole
        // millisecond from being floored to the one before.
        const auto ms = static_cast<std::int64_t>(std::floor(att.elapsed + 1e-6));
        const std::int64_t into = std::clamp<std::int64_t>(ms - att.delay, 0, att.duration);
        // Counted from the start of the run rather than per frame, so rounding never adds up. At
        // 20 per second with a delay of 200, elapsed 450 gives 250 ms of emission and 5 due; if 3
        // are out, 2 are emitted now.
        const std::int64_t due = std::min(att.total, emissionCount(att.rate, into));
        if (due > att.emitted) {
          auto type = types.find(att.typeName);
          if (type != types.end()) {
            for (std::int64_t k = att.emitted; k < due; ++k) emit(e, type->second);
          }
          att.emitted = due;
        }
        if (into >= att.duration) att.running = false;
        if (att.running) allDone = false;
      }
      // Loops only when every attachment that was running has finished, so the longest sets the
      // period. A stopped emitter has none running and does not restart. The new run starts all
      // attachments, including those added during the last one.
      if (anyRan && allDone && emitters[e].handle->isLooping) start(emitters[e], now);
    }
  }

  // Starting again during a run begins it anew from zero; particles already out are left alone.
  void start(EmitterState& em, double now) {
    for (auto& att : em.attachments) {
      att.running = true;
      att.startedAt = now;
      att.elapsed = 0;
      att.emitted = 0;
    }
  }

  // Local coordinates; the newest particle first.
  const Particle* touchable(double x, double y) const {
    const double now = runtime.now();
    for (auto it = particles.rbegin(); it != particles.rend(); ++it) {
      const Particle& q = *it;
      if (!q.type->params.onTouch) continue;
      // A killed particle stays in the list until the next update, but must not take touches
      // meanwhile.
      if (q.hasDeathTime && now >= q.deathTime) continue;
      const double r = radians(q.rotation);
      const double dx = x - q.x, dy = y - q.y;
      // Into the particle's own frame (undo its clockwise rotation).
      const double lx = dx * std::cos(r) + dy * std::sin(r);
      const double ly = -dx * std::sin(r) + dy * std::cos(r);
      // Half extents around the centre: a 16 unit image at scale 2 reaches 16 units each way.
      const double hw = q.type->drawW * q.scale / 2, hh = q.type->drawH * q.scale / 2;
      if (std::abs(lx) <= hw && std::abs(ly) <= hh) return &q;
    }
    return nullptr;
  }

  ParticleInfo info(const std::shared_ptr<Impl>& self, const Particle& q) const {
    ParticleInfo i;
    i.id = q.id;
    i.typeName = q.type->name;
    i.emitterName = emitters[q.emitter].handle->name();
    i.x = q.x;
    i.y = q.y;
    i.vx = q.vx;
    i.vy = q.vy;
    i.opacity = q.opacity;
    i.scale = q.scale;
    i.rotation = q.rotation;
    i.ageMs = q.age;
    i.frame = frameOf(*q.type, q.age);
    i.tint = q.type->params.colorStart;
    if (q.hasDeathTime) i.deathTime = q.deathTime;
    i.handle = ParticleHandle(self, q.id);
    return i;
  }
};

// ------------------------------------------------------------------ handle

namespace {
template <class Impl>
std::shared_ptr<Impl> lockCore(const std::weak_ptr<void>& core) {
  // The cast is unchecked, so the pointer must have come from an Impl. The result is null once the
  // system is gone, and otherwise keeps the state alive while the caller holds it.
  return std::static_pointer_cast<Impl>(core.lock());
}
}  // namespace

bool ParticleHandle::isAlive() const {
  auto c = lockCore<ParticleSystem::Impl>(core_);
  return c && c->findParticle(id_) != nullptr;
}

// Takes a time on the runtime's clock. One already past removes the particle at the next update,
// and a second call replaces the first; for a dead particle nothing happens.
void ParticleHandle::setDeathTime(double ms) const {
  if (auto c = lockCore<ParticleSystem::Impl>(core_)) {
    if (Particle* q = c->findParticle(id_)) {
      q->deathTime = ms;
      q->hasDeathTime = true;
    }
  }
}

// Doesn't remove at once, so it can be called from listeners while the list is in use. The
// particle takes no more touches, and its death is reported by the next update that isn't paused.
void ParticleHandle::kill() const {
  if (auto c = lockCore<ParticleSystem::Impl>(core_)) setDeathTime(c->runtime.now());
}

std::optional<Point> ParticleHandle::position() const {
  if (auto c = lockCore<ParticleSystem::Impl>(core_)) {
    if (Particle* q = c->findParticle(id_)) return Point{q->x, q->y};
  }
  return std::nullopt;
}

std::string ParticleHandle::typeName() const {
  if (auto c = lockCore<ParticleSystem::Impl>(core_)) {
    if (Particle* q = c->findParticle(id_)) return q->type->name;
  }
  return {};
}

// ------------------------------------------------------------------ system

ParticleSystem::ParticleSystem(Runtime& runtime) : impl_(std::make_shared<Impl>(runtime)) {
  name = "particles";
  // Weak, so the closure does not extend the life of the state. The lock inside then holds it for
  // the length of the call, even if the listener destroys the system.
  std::weak_ptr<Impl> weak = impl_;
  onTouch = [weak](TouchEvent& ev) {
    auto impl = weak.lock();
    if (!impl || !ev.target) return false;
    Point p = ev.target->contentToLocal(ev.x, ev.y);
    const Particle* q = impl->touchable(p.x, p.y);
    if (!q) return false;
    // Everything needed from the particle is read before the listener runs; the listener may
    // change the list, after which q may dangle.
    ParticleTouchEvent pe{ev, ParticleHandle(impl, q->id), q->type->name, q->x, q->y};
    auto fn = q->type->params.onTouch;  // a copy: the listener may change the type
    fn(pe);
    return true;
  };
}

ParticleSystem::~ParticleSystem() { stopUpdates(); }

void ParticleSystem::startUpdates() {
  // A second listener would run the update twice a frame.
  if (impl_->listener.active()) return;
  // Time spent stopped is not made up in the first step.
  impl_->lastUpdate = impl_->runtime.now();
  std::weak_ptr<Impl> weak = impl_;
  impl_->listener = impl_->runtime.addEnterFrame([weak](double now) {
    if (auto impl = weak.lock()) impl->update(now);
  });
}

void ParticleSystem::stopUpdates() { impl_->listener.cancel(); }

bool ParticleSystem::isUpdating() const { return impl_->listener.active(); }

void ParticleSystem::pauseWhile(std::function<bool()> pred) { impl_->paused = std::move(pred); }

void ParticleSystem::pauseWhileSuspended(const SystemEvents& events) {
  // Only the address is kept, so `events` must outlive this system's use of the predicate.
  const SystemEvents* ev = &events;
  pauseWhile([ev] { return ev->isSuspended(); });
}

// A step by hand, the same as the frame listener's. A second call at the same clock time has a
// step of 0 and moves nothing.
void ParticleSystem::update() { impl_->update(impl_->runtime.now()); }

double ParticleSystem::now() const { return impl_->runtime.now(); }

void ParticleSystem::setVisibleBounds(const Bounds& bounds) { impl_->bounds = bounds; }
Bounds ParticleSystem::visibleBounds() const { return impl_->bounds; }

Random& ParticleSystem::random() { return impl_->random; }

bool ParticleSystem::createEmitter(const std::string& emitterName, double ex, double ey, double rot, bool looping) {
  if (impl_->emitterIndex.contains(emitterName)) return false;
  EmitterState em;
  em.handle = std::make_shared<ParticleEmitter>();
  em.handle->name_ = emitterName;
  em.handle->x = ex;
  em.handle->y = ey;
  em.handle->rotation = rot;
  em.handle->isLooping = looping;
  // The size before the push is the index the new emitter will get, so this has to come first.
  impl_->emitterIndex.emplace(emitterName, impl_->emitters.size());
  impl_->emitters.push_back(std::move(em));
  return true;
}

std::shared_ptr<ParticleEmitter> ParticleSystem::emitter(const std::string& emitterName) const {
  const EmitterState* em = impl_->findEmitter(emitterName);
  return em ? em->handle : nullptr;
}

bool ParticleSystem::setDeathListener(const std::string& emitterName,
                                      std::function<void(const ParticleDeathEvent&)> fn) {
  EmitterState* em = impl_->findEmitter(emitterName);
  if (!em) return false;
  em->onDeath = std::move(fn);
  return true;
}

bool ParticleSystem::startEmitter(const std::string& emitterName) {
  EmitterState* em = impl_->findEmitter(emitterName);
  if (!em) return false;
  impl_->start(*em, impl_->runtime.now());
  return true;
}

bool ParticleSystem::stopEmitter(const std::string& emitterName) {
  EmitterState* em = impl_->findEmitter(emitterName);
  if (!em) return false;
  for (auto& att : em->attachments) att.running = false;
  return true;
}

bool ParticleSystem::isEmitting(const std::string& emitterName) const {
  const EmitterState* em = impl_->findEmitter(emitterName);
  if (!em) return false;
  // False as soon as the last particle is out, even if the attachment's duration still has time to
  // run.
  return std::any_of(em->attachments.begin(), em->attachments.end(),
                     [](const Attachment& a) { return a.running && a.emitted < a.total; });
}

bool ParticleSystem::createParticleType(const std::string& typeName, const ParticleParams& params) {
  if (impl_->types.contains(typeName)) return false;
  impl_->types.emplace(typeName, Impl::makeType(typeName, params));
  return true;
}

bool ParticleSystem::hasParticleType(const std::string& typeName) const { return impl_->types.contains(typeName); }

// The pointer is for immediate use: changing the type or calling removeAll may free what it points
// to.
const ParticleParams* ParticleSystem::particleType(const std::string& typeName) const {
  auto it = impl_->types.find(typeName);
  return it == impl_->types.end() ? nullptr : &it->second->params;
}

bool ParticleSystem::changeParticleType(const std::string& typeName,
                                        const std::function<void(ParticleParams&)>& change) {
  auto it = impl_->types.find(typeName);
  if (it == impl_->types.end()) return false;
  const TypeState& old = *it->second;
  // The change is made on a copy and put in place as a new state, since live particles share the
  // old one and must not alter.
  ParticleParams params = old.params;
  change(params);
  const bool sameImage = params.imagePath == old.params.imagePath && params.bitmap == old.params.bitmap &&
                         params.imageSheet == old.params.imageSheet &&
                         params.frameSheet.has_value() == old.params.frameSheet.has_value();
  // With the image unchanged, copying the old state reuses the loaded bitmap or sheet instead of
  // reading the file again.
  auto next = std::make_shared<TypeState>(old);
  next->params = std::move(params);
  if (!sameImage) {
    auto fresh = Impl::makeType(typeName, next->params);
    next = std::make_shared<TypeState>(*fresh);
  } else if (!next->params.frameSheet) {
    // The drawn size comes from imageSize, which may have changed while the image did not.
    next->drawW = next->drawH = next->params.imageSize;
  }
  it->second = std::move(next);
  return true;
}

bool ParticleSystem::setColorStart(const std::string& typeName, Color color) {
  return changeParticleType(typeName, [&](ParticleParams& p) { p.colorStart = color; });
}

bool ParticleSystem::attach(const std::string& typeName, const std::string& emitterName, double ratePerSecond,
                            std::int64_t durationMs, std::int64_t delayMs) {
  EmitterState* em = impl_->findEmitter(emitterName);
  if (!em || !impl_->types.contains(typeName)) return false;
  // Starts out idle: it emits only from the next start of the emitter, or the next loop. Attaching
  // the same type twice gives two independent attachments.
  Attachment att;
  att.typeName = typeName;
  att.rate = std::max(0.0, ratePerSecond);
  att.duration = std::max<std::int64_t>(0, durationMs);
  att.delay = std::max<std::int64_t>(0, delayMs);
  att.total = emissionCount(att.rate, att.duration);
  em->attachments.push_back(std::move(att));
  return true;
}

std::int64_t ParticleSystem::emissionCount(double ratePerSecond, std::int64_t durationMs) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(ratePerSecond > 0) || durationMs <= 0) return 0;
  // The small allowance keeps products such as 0.3 * 10000 from falling just short.
  return static_cast<std::int64_t>(std::floor(ratePerSecond * static_cast<double>(durationMs) / 1000 + 1e-9));
}

void ParticleSystem::removeAll() {
  // Emitter handles held by callers outlive the removal, so they are told that they no longer
  // belong to a system.
  for (auto& em : impl_->emitters) em.handle->attached_ = false;
  impl_->emitters.clear();
  impl_->emitterIndex.clear();
  impl_->types.clear();
  impl_->particles.clear();
  // Tells an update that is in the middle of calling death listeners to stop, as its recorded
  // emitter indexes no longer exist.
  ++impl_->generation;
  ++impl_->version;
}

std::size_t ParticleSystem::particleCount() const { return impl_->particles.size(); }

std::vector<ParticleInfo> ParticleSystem::particles() const {
  std::vector<ParticleInfo> out;
  out.reserve(impl_->particles.size());
  for (const auto& q : impl_->particles) out.push_back(impl_->info(impl_, q));
  return out;
}

ParticleHandle ParticleSystem::touchableAt(double lx, double ly) const {
  const Particle* q = impl_->touchable(lx, ly);
  return q ? ParticleHandle(impl_, q->id) : ParticleHandle();
}

bool ParticleSystem::hitTest(double cx, double cy) const {
  if (impl_->particles.empty()) return false;
  Point p = contentToLocal(cx, cy);
  return impl_->touchable(p.x, p.y) != nullptr;
}

void ParticleSystem::hashContent(std::uint64_t& h) const {
  // Every update bumps the version; with no particle out nothing is drawn, and a
  // still window need not draw an empty system again.
  hashMix(h, static_cast<std::uint64_t>(impl_->particles.size()));
  if (!impl_->particles.empty()) hashMix(h, impl_->version);
}

void ParticleSystem::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  for (const Particle& q : impl_->particles) {
    const TypeState& t = *q.type;
    const float a = static_cast<float>(q.opacity * alpha * t.params.colorStart.a);
    // An alpha that would round to 0 of 255 draws nothing, so the call is saved.
    if (a * 255 < 0.5f) continue;
    const BitmapPtr* bitmap = nullptr;
    PixelRect src;
    if (t.sheet) {
      if (!t.sheet->bitmap()) continue;
      bitmap = &t.sheet->bitmap();
      src = t.sheet->pixelRect(Impl::frameOf(t, q.age));
    } else {
      if (!t.bitmap) continue;
      bitmap = &t.bitmap;
      src = PixelRect{0, 0, t.bitmap->width(), t.bitmap->height()};
    }
    if (src.w <= 0 || src.h <= 0) continue;
    const double rad = radians(q.rotation);
    const double cs = q.rotation == 0 ? 1 : std::cos(rad), sn = q.rotation == 0 ? 0 : std::sin(rad);
    const double s = q.scale, w = t.drawW, h = t.drawH;
    // translate(x, y) * rotate * scale * translate(-w/2, -h/2)
    const Affine local{
        cs * s, sn * s, -sn * s, cs * s, q.x - (cs * w - sn * h) * s / 2, q.y - (sn * w + cs * h) * s / 2};
    Color c = t.params.colorStart;
    c = Color{clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(a)};
    r.drawBitmap(*bitmap, src, toContent * local, w, h, c);
  }
}

}  // namespace engine
