/*
 * Runs one win effect per board: prepare picks the effect and builds its emitters and particle
 * types, start sets the main emitter going, and the run then ends from one of two sides. Each main
 * particle's death is counted and moves the burst emitter to that spot, while a per-frame check
 * catches the case where the emitter has stopped and no main particle is left. Both sides meet in
 * finish, which the running_ flag lets through once. A prepare must come before each start, since
 * clear and a finished run both bar another.
 */
#include "game/puzzle/celebration.hpp"

#include <iterator>

#include "engine/device/system_events.hpp"
#include "game/core/log_level_control.hpp"
#include "game/core/logger.hpp"

namespace game {

Celebration::Celebration(CelebrationServices services)
    : s_(std::move(services)), catalogue_(s_.screen), layer_(std::make_shared<engine::ParticleSystem>(s_.runtime)) {
  layer_->name = "celebration";
  layer_->setVisibleBounds({s_.screen.minX, s_.screen.minY, s_.screen.maxX, s_.screen.maxY});
  if (s_.events) layer_->pauseWhileSuspended(*s_.events);
}

// Callbacks are cut off first, so that emptying the layer cannot call back into an object being
// destroyed. The layer is shared with the host, so it also takes itself out of the display tree.
Celebration::~Celebration() {
  lifetime_.clear();
  frameCheck_.cancel();
  layer_->removeAll();
  layer_->stopUpdates();
  layer_->removeSelf();
  releaseSound();
}

std::filesystem::path Celebration::imagePath(const std::string& image) const {
  return s_.dirs.pathFor(std::string(ParticleConfigGlobal::kImageFolder) + image);
}

void Celebration::releaseSound() {
  if (effectSound_ && s_.audio) s_.audio->dispose(effectSound_);
  effectSound_ = {};
}

// Returns a reference into the catalogue, or effect_ itself when there is nothing to draw. A known
// name is returned without touching the bag.
const WinEffect& Celebration::choose(const std::string& winParticle) {
  const auto& all = catalogue_.particles();
  if (auto it = all.find(winParticle); winParticle != ParticleConfigGlobal::kRandom && it != all.end())
    return it->second;
  // "random" (or a name the catalogue lacks): draw without repeats.
  for (auto it = bag_.begin(); it != bag_.end();) it = all.count(*it) ? std::next(it) : bag_.erase(it);
  if (bag_.empty())
    for (const auto& [name, effect] : all) bag_.insert(name);
  if (bag_.empty()) return effect_;  // an empty catalogue: nothing to draw
  // Both bounds are inclusive: four names give an index from 0 to 3.
  std::uniform_int_distribution<std::size_t> pick(0, bag_.size() - 1);
  auto chosen = std::next(bag_.begin(), static_cast<std::ptrdiff_t>(pick(s_.rng)));
  // Copied before the erase, which would destroy the string that chosen points at.
  const std::string name = *chosen;
  bag_.erase(chosen);
  return all.at(name);
}

void Celebration::prepare(const std::string& winParticle, const std::optional<std::string>& appId) {
  // A new run: forget the emitters and the last effect's sound.
  frameCheck_.cancel();
  emitterName1_.clear();
  emitterName2_.clear();
  subParticleName_.clear();
  releaseSound();
  running_ = false;
  ended_ = false;
  deathCount_ = 0;
  // An empty pack id counts as none.
  catalogue_.getParticleConfig(appId && !appId->empty() ? *appId : s_.config.packageName);
  layer_->removeAll();
  effect_ = choose(winParticle);
  // effect_.name is the list of images, so this also keeps the division by its size below from
  // dividing by zero.
  prepared_ = !effect_.name.empty();
  if (!prepared_) {
    if (s_.logger) s_.logger->warning("Game", "no win effect for", winParticle);
    return;
  }
  // The main emitter, placed and turned by the effect's position.
  emitterName1_ = kMainEmitter;
  if (!effect_.sound.empty() && s_.audio) {
    // A sound effect, not a stream: a stream would stop the music on channel 1.
    effectSound_ = s_.audio->loadSound(imagePath(effect_.sound));
  }
  layer_->startUpdates();
  layer_->createEmitter(kMainEmitter, s_.screen.centerX, s_.screen.maxY, 0);
  if (auto e1 = layer_->emitter(kMainEmitter)) {
    const auto place = emitterPlacement(effect_.position, s_.screen);
    e1->x = place.x;
    e1->y = place.y;
    e1->rotation = place.direction;
  }
  layer_->setDeathListener(kMainEmitter,
                           lifetime_.guard([this](const engine::ParticleDeathEvent& e) { mainParticleDestroyed(e); }));
  // The burst.
  if (!effect_.subParticle.name.empty()) {
    emitterName2_ = kBurstEmitter;
    subParticleName_ = effect_.subParticle.name;
    layer_->createEmitter(kBurstEmitter, s_.screen.centerX, s_.screen.maxY, 0);
    auto burst = effect_.subParticle.params;
    burst.imagePath = imagePath(subParticleName_);
    layer_->createParticleType(subParticleName_, burst);
    // 100 a second for 100 ms is about ten sparks per burst.
    layer_->attach(subParticleName_, kBurstEmitter, kBurstRate, kBurstMs, 0);
  }
  // One type per image, each half a second after the one before.
  const auto images = static_cast<std::int64_t>(effect_.name.size());
  // Rounded up to whole milliseconds, so that rounding never costs a particle:
  // three images of 1667 ms at 3 a second emit 5 each, 15 in all, the limit.
  const std::int64_t duration = (kMainMs + images - 1) / images;
  // Two images get 2500 ms each, which at 3 a second is 7 whole particles each, so 14.
  particleLimit_ = images == 2 ? 14 : 15;
  auto params = effect_.params;
  std::int64_t delay = 0;
  for (const auto& image : effect_.name) {
    if (effect_.isImageSheetType) {
      if (!params.frameSheet) params.frameSheet = engine::ParticleFrameSheet{};
      params.imageSheet = engine::makeParticleSheet(imagePath(image), *params.frameSheet);
    } else {
      params.imagePath = imagePath(image);
    }
    params.onTouch = lifetime_.guard([this](engine::ParticleTouchEvent& e) { mainParticleTouched(e); });
    layer_->createParticleType(image, params);
    layer_->attach(image, kMainEmitter, kMainRate, duration, delay);
    delay += kImageDelayMs;
  }
}

void Celebration::start() {
  // After a run has ended, a new prepare is needed, as it clears ended_.
  if (!prepared_ || running_ || ended_) return;
  running_ = true;
  startedAt_ = s_.runtime.now();
  layer_->startUpdates();
  layer_->startEmitter(kMainEmitter);
  frameCheck_ = s_.runtime.addEnterFrame([this](double) { checkDone(); });
}

void Celebration::clear() {
  frameCheck_.cancel();
  layer_->removeAll();
  running_ = false;
  prepared_ = false;
}

void Celebration::teardown() {
  clear();
  bag_.clear();
}

// Sparks of the burst emitter are left out, so they do not hold up the end.
bool Celebration::mainParticlesAlive() const {
  for (const auto& p : layer_->particles())
    if (p.emitterName == kMainEmitter) return true;
  return false;
}

void Celebration::checkDone() {
  if (!running_) return;
  // The frame of the start has not updated the layer yet.
  if (s_.runtime.now() <= startedAt_) return;
  if (!layer_->isEmitting(kMainEmitter) && !mainParticlesAlive()) finish();
}

void Celebration::finish() {
  if (!running_) return;
  // The flags change before onEnd is called, so a handler that prepares the next run is not
  // overwritten afterwards.
  running_ = false;
  ended_ = true;
  frameCheck_.cancel();
  if (onEnd) onEnd();
}

void Celebration::mainParticleDestroyed(const engine::ParticleDeathEvent& event) {
  ++deathCount_;
  if (!emitterName2_.empty()) {
    if (auto e2 = layer_->emitter(kBurstEmitter)) {
      e2->x = event.x;
      e2->y = event.y;
    }
    std::string image = event.typeName;
    // Drops a four-character extension to get the tint's key: "star.png" becomes "star". Without a
    // tint the sparks start black.
    if (image.size() >= 4) image.resize(image.size() - 4);
    const auto tint = catalogue_.tintFor(image);
    const Rgb c = tint ? burstColor(*tint, s_.rng) : Rgb{0, 0, 0};
    layer_->setColorStart(subParticleName_,
                          engine::Color{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1});
    layer_->startEmitter(kBurstEmitter);
  }
  if (deathCount_ >= particleLimit_ || (s_.logLevel && s_.logLevel->quickFinish())) finish();
  else if (running_ && !layer_->isEmitting(kMainEmitter) && !mainParticlesAlive()) finish();
}

void Celebration::mainParticleTouched(engine::ParticleTouchEvent& event) {
  if (effectSound_ && s_.audio) {
    // The search starts at channel 2 because channel 1 carries the music; with no free channel the
    // tap is silent.
    const int channel = s_.audio->findFreeChannel(2);
    if (channel > 0) s_.audio->play(effectSound_, {.channel = channel, .loops = 0});
  }
  // Ending the particle's life now sends it through the death listener, which counts it and fires
  // the burst.
  event.target.setDeathTime(layer_->now());
}

}  // namespace game
