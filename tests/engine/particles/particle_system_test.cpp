/*
 * Checks a ParticleSystem by moving a Runtime's time forward in frames and looking at what is then
 * out, dead or drawn. The usual order is emitter, particle type, attachment, start, then rt.step()
 * or rt.advance(), after which particles(), particleCount() or the recorded deaths are compared
 * with numbers worked out by hand. Times are in milliseconds and speeds in units a second; y grows
 * downwards and directions run clockwise from up. The two tables cover emission counts and causes
 * of death, and single tests cover suspension, removal, motion, images, drawing and touches.
 * Drawing is checked through a renderer that records bitmap calls, touches through the
 * InputManager.
 */
#include "engine/particles/particle_system.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/device/system_events.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/input/input_manager.hpp"

namespace engine {
namespace {

// Fills a w by h bitmap with one colour by writing straight into its SDL surface. touch() follows
// once the last pixel has been written.
BitmapPtr solidBitmap(int w, int h, std::uint32_t argb) {
  auto b = Bitmap::create(w, h);
  SDL_Surface* s = b->surface();
  for (int y = 0; y < h; ++y) {
    // The pitch is the row length in bytes and may exceed w * 4, so the row address is worked out
    // on a byte pointer before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = argb;
  }
  b->touch();
  return b;
}

// Records what the particle layer draws.
struct RecordingRenderer : Renderer {
  struct Draw {
    PixelRect src;
    double w, h;
    Color tint;
    Point centre;
  };
  // Kept in call order, which the tests rely on when they index it: a later entry was drawn over
  // an earlier one.
  std::vector<Draw> draws;
  void drawTriangles(const Vertex*, int, const int*, int) override {}
  void drawBitmap(const std::shared_ptr<Bitmap>&, const PixelRect& src, const Affine& t, double w, double h,
                  Color tint) override {
    // The drawn box has its top left corner at the local origin, so its midpoint (w / 2, h / 2)
    // put through the transform gives the centre on the stage. For a 20 by 20 box that is the
    // local point (10, 10).
    draws.push_back({src, w, h, tint, t.apply({w / 2, h / 2})});
  }
  void pushClip(const Bounds&) override {}
  void popClip() override {}
  // Returns no bitmap and does not call the given function, so anything drawn inside it would be
  // missing from draws.
  std::shared_ptr<Bitmap> drawOffscreen(int, int, double, const std::function<void(Renderer&)>&) override {
    return nullptr;
  }
  double pixelScale() const override { return 1; }
};

// Shared setup: a running ParticleSystem on a stage, with touch input and suspend events connected
// to the same Runtime. The tests get their particles from still() and mostly build their emitter
// with oneEmitter().
class ParticlesTest : public ::testing::Test {
 protected:
  // Declared first because input, events and fx are built from it; members are destroyed in
  // reverse order, so it also outlives them. The tolerances below count on 60 frames a second,
  // about 16.7 ms each.
  Runtime rt{Runtime::Options{true, 60, 0}};
  Stage stage;
  InputManager input{rt, [this]() -> DisplayObject* { return &stage; }};
  SystemEvents events{rt};
  std::shared_ptr<ParticleSystem> fx = std::make_shared<ParticleSystem>(rt);
  // Filled in the order of the callbacks by the listener that oneEmitter() installs; a test that
  // sets its own listener may leave it empty.
  std::vector<ParticleDeathEvent> deaths;

  void SetUp() override {
    stage.scenes()->insert(fx);
    // A fixed seed makes the random spreads the same on each run, so a test with spreads cannot
    // pass one time and fail the next.
    fx->seed(1);
    fx->pauseWhileSuspended(events);
    fx->startUpdates();
  }

  // A particle that stays where it is born for as long as a test needs.
  static ParticleParams still(double lifespan = 1e9) {
    ParticleParams p;
    // An image in memory spares most tests a file. A test that wants imagePath or imageSheet to be
    // used sets bitmap to null first.
    p.bitmap = solidBitmap(4, 4, 0xffffffff);
    // The default of 1e9 ms is far longer than a test runs, so particleCount() equals the number
    // emitted so far.
    p.lifespan = lifespan;
    p.diesOffScreen = false;
    return p;
  }

  // Emitter "E" at (x, y) pointing along rot, one type "t.png" from params,
  // deaths recorded.
  void oneEmitter(const ParticleParams& params, double rate, std::int64_t duration, std::int64_t delay = 0,
                  double x = 240, double y = 160, double rot = 0) {
    // A failed ASSERT leaves only this helper, not the test that called it. The names must be
    // free: a second call in one test needs removeAll() before it, or createEmitter() returns
    // false.
    ASSERT_TRUE(fx->createEmitter("E", x, y, rot));
    ASSERT_TRUE(fx->setDeathListener("E", [this](const ParticleDeathEvent& e) { deaths.push_back(e); }));
    ASSERT_TRUE(fx->createParticleType("t.png", params));
    ASSERT_TRUE(fx->attach("t.png", "E", rate, duration, delay));
  }
};

// ------------------------------------------------------------ emission counts

struct EmissionCase {
  // Particles a second; the two times below are in milliseconds.
  double rate;
  std::int64_t duration, delay;
  // Particles for one start, not the total over both starts in the test.
  std::int64_t expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the row in its
// messages, so it has to stay in the namespace of EmissionCase.
void PrintTo(const EmissionCase& c, std::ostream* os) {
  *os << c.rate << "/s for " << c.duration << " ms after " << c.delay << " ms";
}

class EmissionCounts : public ParticlesTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(EmissionCounts, EachStartEmitsFloorOfRateTimesDurationAfterTheDelay) {
  const EmissionCase c = GetParam();
  // The count is checked twice: here as pure arithmetic, then below by letting the emitter run and
  // counting what came out.
  EXPECT_EQ(ParticleSystem::emissionCount(c.rate, c.duration), c.expected);
  oneEmitter(still(), c.rate, c.duration, c.delay);
  ASSERT_TRUE(fx->startEmitter("E"));
  // Stopping 20 ms short leaves more than one frame before the delay ends: a delay of 500 is
  // checked at 480. Rows without a delay skip this, since the time to advance would be negative.
  if (c.delay > 20) {
    rt.advance(static_cast<double>(c.delay) - 20);
    EXPECT_EQ(fx->particleCount(), 0u) << "nothing before the delay";
  }
  // Runs at least 500 ms past the end of the emission, so a particle too many would show up as
  // well as one too few.
  rt.advance(static_cast<double>(c.delay + c.duration) + 500);
  EXPECT_EQ(static_cast<std::int64_t>(fx->particleCount()), c.expected);
  EXPECT_FALSE(fx->isEmitting("E"));
  // A second start emits the same number again.
  ASSERT_TRUE(fx->startEmitter("E"));
  rt.advance(static_cast<double>(c.delay + c.duration) + 500);
  // The particles of the first start are still alive, so the total doubles: 15 becomes 30 in the
  // first row.
  EXPECT_EQ(static_cast<std::int64_t>(fx->particleCount()), 2 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EmissionCounts,
                         ::testing::Values(EmissionCase{3, 5000, 0, 15},    // one image
                                           EmissionCase{3, 2500, 500, 7},   // two images, the second
                                           EmissionCase{3, 1666, 1000, 4},  // three images: 4.998 is 4
                                           EmissionCase{3, 1000, 2000, 3},  // five images, the last
                                           EmissionCase{100, 100, 0, 10},   // a burst
                                           EmissionCase{0.3, 10000, 0, 3},  // 2.9999... is not 2
                                           EmissionCase{7, 300, 0, 2},      // 2.1
                                           EmissionCase{1000, 50, 0, 50},   // several in one frame
                                           EmissionCase{3, 0, 0, 0},        // no duration
                                           EmissionCase{0, 1000, 0, 0},     // no rate
                                           EmissionCase{-5, 1000, 0, 0}));  // a negative rate emits nothing

TEST_F(ParticlesTest, EmissionIsSpreadOverTheDurationFromTheStartFrame) {
  oneEmitter(still(), 3, 5000, 500);
  rt.advance(1000);  // time before the start does not count
  fx->startEmitter("E");
  std::vector<double> times;
  std::size_t seen = 0;
  // The start is at 1000 and the last particle is due 500 + 5000 ms later, at 6500, so 8000 leaves
  // time for a late or extra one.
  while (rt.now() < 8000) {
    rt.step();
    // Stepping one frame at a time dates each birth to its frame. The inner loop adds one entry
    // per new particle, even when several come in the same frame.
    for (; seen < fx->particleCount(); ++seen) times.push_back(rt.now() - 1000);
  }
  ASSERT_EQ(times.size(), 15u);
  // Particle k (from 1) is due at the delay plus k / 3 s, and comes on that frame.
  for (std::size_t k = 0; k < times.size(); ++k) {
    // k counts from 0 here, so the first is due at 500 + 333.3 = 833.3 ms and the fifteenth at
    // 5500. The limits allow 1 ms of rounding before that and one frame after it.
    double due = 500 + (k + 1) * 1000.0 / 3;
    EXPECT_GE(times[k], due - 1) << k;
    EXPECT_LT(times[k], due + 17) << k;
  }
}

// A window draws only when its stage changed: a system that updates every frame
// with nothing out must not keep a still screen drawing, and one with particles
// out must draw every frame they move.
TEST_F(ParticlesTest, TheStageChangesWhileParticlesAreOutAndOnlyThen) {
  // Two particles, due at 100 and 200 ms and living 300 ms each, so at least one is out from the
  // first birth until about 500 ms.
  oneEmitter(still(300), 10, 200);
  // Counts the frames that changed the stage. Marking it drawn after each frame keeps one change
  // from being counted again in the next.
  auto drawnFrames = [&](int frames) {
    int changed = 0;
    for (int i = 0; i < frames; ++i) {
      rt.step();
      if (stage.changedSinceDraw()) ++changed;
      stage.markDrawn();
    }
    return changed;
  };
  // Clears the changes made by the setup, so that the count covers only the frames that follow.
  stage.markDrawn();
  EXPECT_EQ(drawnFrames(30), 0) << "updating with nothing out";
  fx->startEmitter("E");
  rt.advance(120);  // the first is out
  ASSERT_GT(fx->particleCount(), 0u);
  stage.markDrawn();
  // Ten frames take about 167 ms, from 120 to 287, when the first particle is still alive. These
  // particles stand still, yet each frame with one out must count as a change.
  EXPECT_EQ(drawnFrames(10), 10) << "particles out";
  rt.advance(1000);  // the last one has died
  ASSERT_EQ(fx->particleCount(), 0u);
  stage.markDrawn();
  EXPECT_EQ(drawnFrames(30), 0) << "all gone again";
}

TEST_F(ParticlesTest, SeveralAttachmentsOnOneEmitterEachKeepTheirCount) {
  ASSERT_TRUE(fx->createEmitter("E1", 240, 320, 0));
  const char* images[] = {"blue.png", "red.png", "yellow.png"};
  std::int64_t delay = 0;
  for (const char* image : images) {
    ASSERT_TRUE(fx->createParticleType(image, still()));
    ASSERT_TRUE(fx->attach(image, "E1", 3, 1000, delay));
    // The attachments begin at 0, 500 and 1000 ms and overlap; the last ends at 2000, well within
    // the 4000 that are run.
    delay += 500;
  }
  // An unknown type or an unknown emitter makes attach() return false, and the counts below show
  // that nothing was added.
  EXPECT_FALSE(fx->attach("missing.png", "E1", 3, 1000));
  EXPECT_FALSE(fx->attach("red.png", "missing", 3, 1000));
  fx->startEmitter("E1");
  rt.advance(4000);
  std::map<std::string, int> byType;
  for (auto& p : fx->particles()) ++byType[p.typeName];
  EXPECT_EQ(byType, (std::map<std::string, int>{{"blue.png", 3}, {"red.png", 3}, {"yellow.png", 3}}));
}

TEST_F(ParticlesTest, ALoopingEmitterStartsAgainWhenItsRunEnds) {
  ASSERT_TRUE(fx->createEmitter("L", 240, 160, 0, true));
  ASSERT_TRUE(fx->createParticleType("t.png", still()));
  ASSERT_TRUE(fx->attach("t.png", "L", 10, 500));
  fx->startEmitter("L");
  rt.advance(2050);  // four runs of five; the fifth run's first is due at 2100
  EXPECT_EQ(fx->particleCount(), 20u);
  // Stopping ends the repetition but leaves the particles that are out: the count stays at 20
  // instead of falling or growing.
  fx->stopEmitter("L");
  rt.advance(1000);
  EXPECT_EQ(fx->particleCount(), 20u);
}

// ------------------------------------------------------------ deaths

struct DeathCase {
  // Also becomes part of the test's name, and "tapped" is compared in the test body, so renaming
  // that row changes what is expected.
  const char* label;
  // Changes the still() parameters before the type is created from them.
  std::function<void(ParticleParams&)> params;
  double rot;
  // Runs once the particle is out; may touch it or set its death time.
  std::function<void(ParticleSystem&, InputManager&)> act;
  ParticleDeath cause;
  // Both limits are measured from the second frame after the start, when the particle is already
  // about one frame old. A life of 500 ms therefore ends about 483 ms later, inside 480 to 500.
  double minMs, maxMs;  // when the death comes, after the particle is out
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.label; }

class Deaths : public ParticlesTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(Deaths, EachDeathReachesTheEmittersListenerWithPlaceAndTypeName) {
  const DeathCase& c = GetParam();
  ParticleParams p = still();
  int touches = 0;
  // Each row gets this listener, so the touch count also proves that rows without a tap receive no
  // touch. kill() reports its death as deathTime.
  p.onTouch = [&touches](ParticleTouchEvent& e) {
    ++touches;
    e.target.kill();
  };
  c.params(p);
  oneEmitter(p, 1000, 1, 0, 240, 160, c.rot);  // exactly one particle, on the first update
  fx->startEmitter("E");
  rt.step();
  rt.step();
  ASSERT_EQ(fx->particleCount(), 1u);
  const double out = rt.now();
  Point last{240, 160};
  c.act(*fx, input);
  // The 20 s limit turns a death that never comes into a failed size check instead of an endless
  // loop.
  while (deaths.empty() && rt.now() < out + 20000) {
    // Noted before each step because the particle is gone after the step that kills it. At 600
    // units a second it covers 10 units a frame, so the tolerance of 20 is two frames of travel.
    if (auto ps = fx->particles(); !ps.empty()) last = {ps[0].x, ps[0].y};
    rt.step();
  }
  ASSERT_EQ(deaths.size(), 1u) << c.label;
  const ParticleDeathEvent& d = deaths[0];
  EXPECT_EQ(d.cause, c.cause) << c.label;
  EXPECT_EQ(d.typeName, "t.png");
  EXPECT_EQ(d.emitterName, "E");
  EXPECT_GE(rt.now() - out, c.minMs) << c.label;
  EXPECT_LE(rt.now() - out, c.maxMs) << c.label;
  // The place is where the particle was last seen, or just beyond it.
  EXPECT_NEAR(d.x, last.x, 20) << c.label;
  EXPECT_NEAR(d.y, last.y, 20) << c.label;
  EXPECT_EQ(fx->particleCount(), 0u);
  // A tap and a set death time share the cause deathTime, so the label has to tell which row
  // expects one touch.
  EXPECT_EQ(touches, c.cause == ParticleDeath::deathTime && std::string(c.label) == "tapped" ? 1 : 0);
  rt.advance(500);
  EXPECT_EQ(deaths.size(), 1u) << "one callback per death";
}

// The off-screen times are distance over speed from (240, 160): 160 units up at 600 a second take
// about 267 ms, 240 to the right take 400 ms. The limits leave about a frame on either side.
INSTANTIATE_TEST_SUITE_P(
    Table, Deaths,
    ::testing::Values(DeathCase{"life end", [](ParticleParams& p) { p.lifespan = 500; }, 0,
                                [](ParticleSystem&, InputManager&) {}, ParticleDeath::lifeEnded, 480, 500},
                      DeathCase{"off the top", [](ParticleParams& p) { p.diesOffScreen = true, p.startSpeed = 600; }, 0,
                                [](ParticleSystem&, InputManager&) {}, ParticleDeath::offScreen, 250, 290},
                      DeathCase{"off the right", [](ParticleParams& p) { p.diesOffScreen = true, p.startSpeed = 600; },
                                90, [](ParticleSystem&, InputManager&) {}, ParticleDeath::offScreen, 380, 420},
                      DeathCase{"faded out",
                                [](ParticleParams& p) {
                                  // The spread cannot lift the opacity above 1, so after the 500
                                  // ms delay a loss of 1 a second reaches zero at 1500 ms. Without
                                  // that cap the death could come up to 300 ms later.
                                  p.startOpacity = 1, p.opacitySpread = 0.3, p.fadeDelay = 500, p.fadeOutRate = -1;
                                },
                                0, [](ParticleSystem&, InputManager&) {}, ParticleDeath::fadedOut, 1480, 1520},
                      DeathCase{"tapped", [](ParticleParams&) {}, 0,
                                [](ParticleSystem&, InputManager& in) { in.touchBegan(1, 241, 159); },
                                ParticleDeath::deathTime, 0, 17},
                      DeathCase{"death time", [](ParticleParams&) {}, 0,
                                [](ParticleSystem& layer, InputManager&) {
                                  // The death time is a moment on the layer's clock, not a length
                                  // of life, so now() has to be added.
                                  layer.particles()[0].handle.setDeathTime(layer.now() + 300);
                                },
                                ParticleDeath::deathTime, 300, 317}),
    [](const auto& row) {
      // GoogleTest allows only letters, digits and underscores in a test name, so "off the top"
      // becomes "off_the_top".
      std::string n = row.param.label;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(ParticlesTest, OffScreenMeansStrictlyOutsideAndBouncingKeepsTheVerticalEdges) {
  fx->setVisibleBounds({0, 0, 480, 320});
  ParticleParams edge = still();
  edge.diesOffScreen = true;  // born exactly on the bottom edge, not moving
  ParticleParams bounce = still();
  bounce.diesOffScreen = true;
  bounce.bouncesVertically = true;
  bounce.startSpeed = 400;  // straight up from the bottom edge
  ASSERT_TRUE(fx->createEmitter("E", 240, 320, 0));
  ASSERT_TRUE(fx->setDeathListener("E", [this](const ParticleDeathEvent& e) { deaths.push_back(e); }));
  ASSERT_TRUE(fx->createParticleType("edge", edge));
  ASSERT_TRUE(fx->createParticleType("bounce", bounce));
  ASSERT_TRUE(fx->attach("edge", "E", 1000, 1));
  ASSERT_TRUE(fx->attach("bounce", "E", 1000, 1));
  fx->startEmitter("E");
  double minY = 1e9, maxYAfterTop = -1e9;
  bool turned = false;
  // 150 frames are 2.5 s. Crossing 320 units at 400 a second takes 0.8 s, so the particle turns at
  // the top, at the bottom and at the top again.
  for (int i = 0; i < 150; ++i) {
    rt.step();
    for (auto& p : fx->particles()) {
      if (p.typeName != "bounce") continue;
      minY = std::min(minY, p.y);
      // A positive vy means moving down, which for this particle can only follow a turn at the
      // top.
      if (p.vy > 0) turned = true;
      if (turned) maxYAfterTop = std::max(maxYAfterTop, p.y);
    }
  }
  // The message is evaluated only when the check fails, and then deaths has a first element to
  // read.
  EXPECT_TRUE(deaths.empty()) << deaths.size() << " died, first " << deaths[0].typeName;
  EXPECT_EQ(fx->particleCount(), 2u);
  EXPECT_TRUE(turned) << "reversed at the top";
  EXPECT_GE(minY, 0.0);
  EXPECT_GT(maxYAfterTop, 300.0) << "came back down";
  // Moving the bounds so that the edge particle lies outside kills it.
  fx->setVisibleBounds({0, 0, 480, 319.5});
  rt.step();
  ASSERT_FALSE(deaths.empty());
  EXPECT_EQ(deaths[0].typeName, "edge");
  EXPECT_EQ(deaths[0].cause, ParticleDeath::offScreen);
}

TEST_F(ParticlesTest, ADeathListenerMayRestartAnotherEmitterAtThePlace) {
  // The celebration's pattern: each main death moves the burst emitter there and starts it.
  ParticleParams main = still(300);
  ParticleParams spark = still(100000);
  oneEmitter(main, 1000, 1, 0, 100, 50);
  ASSERT_TRUE(fx->createEmitter("E2", 0, 0, 0));
  ASSERT_TRUE(fx->createParticleType("ballp.png", spark));
  ASSERT_TRUE(fx->attach("ballp.png", "E2", 100, 100));
  ASSERT_TRUE(fx->setDeathListener("E", [this](const ParticleDeathEvent& e) {
    auto burst = fx->emitter("E2");
    // emitter() gives access to the live emitter, so a new x and y take effect for the particles
    // it emits from then on.
    burst->x = e.x;
    burst->y = e.y;
    // The colour is set before the start because it reaches only particles born later; all ten
    // sparks are checked for it.
    fx->setColorStart("ballp.png", Color{1, 0, 0, 1});
    fx->startEmitter("E2");
  }));
  fx->startEmitter("E");
  rt.advance(1000);
  auto ps = fx->particles();
  // The main particle died at about 300 ms and the burst of 100 a second for 100 ms ended about
  // 100 ms later, so only its ten sparks are left.
  ASSERT_EQ(ps.size(), 10u);
  for (auto& p : ps) {
    EXPECT_EQ(p.typeName, "ballp.png");
    EXPECT_EQ(p.emitterName, "E2");
    EXPECT_DOUBLE_EQ(p.x, 100);
    EXPECT_DOUBLE_EQ(p.y, 50);
    EXPECT_EQ(p.tint, (Color{1, 0, 0, 1}));
  }
}

// ------------------------------------------------------------ suspend

TEST_F(ParticlesTest, NothingMovesEmitsOrDiesWhileSuspended) {
  ParticleParams p = still(2000);
  p.startSpeed = 30;
  p.diesOffScreen = true;
  oneEmitter(p, 2, 3000);  // 6 particles, one every 500 ms
  fx->startEmitter("E");
  rt.advance(1200);
  auto before = fx->particles();
  ASSERT_EQ(before.size(), 2u);
  events.suspend();
  rt.advance(10000);  // longer than every lifespan and the whole run
  auto during = fx->particles();
  ASSERT_EQ(during.size(), before.size());
  // Compared exactly, not within a tolerance: a suspended particle must not move or age at all.
  for (std::size_t i = 0; i < during.size(); ++i) {
    EXPECT_EQ(during[i].y, before[i].y);
    EXPECT_EQ(during[i].ageMs, before[i].ageMs);
  }
  EXPECT_TRUE(deaths.empty());
  events.resume();
  rt.advance(100);
  EXPECT_LT(fx->particles()[0].y, before[0].y) << "moving again";
  // The run completes as if the pause had not been: 6 emitted, each living 2 s.
  rt.advance(6000);
  EXPECT_EQ(deaths.size(), 6u);
  for (auto& d : deaths) EXPECT_EQ(d.cause, ParticleDeath::lifeEnded);
  // The first lived 2 s at 30 units a second, moving from the update after its birth.
  EXPECT_NEAR(deaths[0].y, 160 - 30 * (2000 - 1000.0 / 60) / 1000, 0.01);
}

// ------------------------------------------------------------ types

TEST_F(ParticlesTest, TypesCopyTheirParametersAndAChangeReachesOnlyLaterParticles) {
  ParticleParams shared = still();
  shared.gravity = 0;
  oneEmitter(shared, 2, 2000);  // one every 500 ms
  shared.imageSize = 99;        // the set is the caller's: the type keeps its copy
  shared.gravity = 1;
  EXPECT_EQ(fx->particleType("t.png")->imageSize, 16);
  fx->startEmitter("E");
  rt.advance(600);
  ASSERT_EQ(fx->particleCount(), 1u);
  ASSERT_TRUE(fx->setColorStart("t.png", Color{1, 0.5f, 0, 1}));
  // The function edits the type's stored copy. The particle born at 500 ms keeps its old values,
  // while those due at 1000 and 1500 ms get the new ones.
  ASSERT_TRUE(fx->changeParticleType("t.png", [](ParticleParams& p) { p.gravity = 0.1; }));
  EXPECT_FALSE(fx->setColorStart("missing.png", Color{}));
  rt.advance(1000);
  auto ps = fx->particles();
  ASSERT_EQ(ps.size(), 3u);
  // particles() lists the oldest first, so index 0 is the one born before the change.
  EXPECT_EQ(ps[0].tint, (Color{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(ps[0].y, 160) << "the first keeps its own gravity (none)";
  for (std::size_t i = 1; i < ps.size(); ++i) {
    EXPECT_EQ(ps[i].tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_GT(ps[i].y, 160) << "falls under the new gravity";
  }
  // The names are taken until removeAll.
  EXPECT_FALSE(fx->createParticleType("t.png", still()));
  EXPECT_FALSE(fx->createEmitter("E", 0, 0, 0));
}

TEST_F(ParticlesTest, RemoveAllClearsEverythingWithoutCallbacksAndFreesTheNames) {
  oneEmitter(still(100), 100, 1000);
  fx->startEmitter("E");
  rt.advance(200);
  ASSERT_GT(fx->particleCount(), 0u);
  // The emitter and the particle handle are held across removeAll() to show that both can still be
  // asked about their state afterwards.
  auto emitter = fx->emitter("E");
  auto particle = fx->particles()[0].handle;
  ASSERT_TRUE(particle.isAlive());
  // Particles living 100 ms have already died by 200 ms. Emptying the list leaves only callbacks
  // that come after the removal.
  deaths.clear();
  fx->removeAll();
  rt.advance(2000);
  EXPECT_TRUE(deaths.empty());
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_FALSE(emitter->isAttached());
  EXPECT_FALSE(particle.isAlive());
  particle.kill();  // a stale handle does nothing
  EXPECT_EQ(fx->emitter("E"), nullptr);
  EXPECT_FALSE(fx->hasParticleType("t.png"));
  EXPECT_FALSE(fx->startEmitter("E"));
  // Creating both names again would fail in the helper if removeAll() had left either behind.
  oneEmitter(still(), 10, 1000);  // the same names again
  fx->startEmitter("E");
  rt.advance(1100);
  EXPECT_EQ(fx->particleCount(), 10u);
}

TEST_F(ParticlesTest, RemoveAllInsideADeathListenerDropsTheDeathsStillToBeReported) {
  oneEmitter(still(500), 1000, 5);  // five particles born together, dying together
  int calls = 0;
  fx->setDeathListener("E", [&](const ParticleDeathEvent&) {
    ++calls;
    // This removes the emitter whose listener is running while four more deaths of the same frame
    // wait to be reported. They must be dropped, so calls stays at 1.
    fx->removeAll();
  });
  fx->startEmitter("E");
  rt.advance(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fx->particleCount(), 0u);
}

// ------------------------------------------------------------ motion

TEST_F(ParticlesTest, MotionFollowsTheParameters) {
  // One parameter setting and the state it must lead to. check receives the only particle, afterMs
  // after the frame in which it was born.
  struct Row {
    const char* label;
    std::function<void(ParticleParams&)> set;
    double rot;
    double afterMs;
    std::function<void(const ParticleInfo&)> check;
  };
  // Gravity 0.1 pulls at 98 units a second squared. Against a damping of 1.7 the fall settles at
  // 98 / 1.7 = 57.6 units a second, and a gravity of -0.1 lifts by 0.5 * 98 * 0.25 = 12.25 units
  // in half a second.
  const std::vector<Row> rows = {
      {"speedRate damps exponentially", [](ParticleParams& p) { p.startSpeed = 100, p.speedRate = -1.7; }, 90, 1000,
       [](const ParticleInfo& q) {
         // The speed must come to 100 * exp(-1.7) = 18.27. Multiplying by 1 - 1.7 / 60 in each
         // frame would give about 17.83, so this tolerance demands the exact exponential.
         EXPECT_NEAR(q.vx, 100 * std::exp(-1.7), 0.01);
         EXPECT_NEAR(q.x - 240, 100 * (1 - std::exp(-1.7)) / 1.7, 0.01);
       }},
      {"gravity with damping settles at a steady speed", [](ParticleParams& p) { p.gravity = 0.1, p.speedRate = -1.7; },
       0, 6000, [](const ParticleInfo& q) { EXPECT_NEAR(q.vy, 98 / 1.7, 0.01); }},
      {"negative gravity lifts", [](ParticleParams& p) { p.gravity = -0.1; }, 0, 500,
       [](const ParticleInfo& q) { EXPECT_NEAR(q.y, 160 - 0.5 * 98 * 0.25, 0.01); }},
      {"direction clockwise from up: 180 is down", [](ParticleParams& p) { p.startSpeed = 100; }, 180, 500,
       [](const ParticleInfo& q) {
         EXPECT_NEAR(q.x, 240, 1e-6);
         EXPECT_NEAR(q.y, 210, 0.5);
       }},
      {"fade in stops at full opacity",
       [](ParticleParams& p) { p.startOpacity = 0, p.fadeInRate = 2, p.fadeDelay = 500, p.fadeOutRate = 0.01; }, 0,
       2000, [](const ParticleInfo& q) { EXPECT_DOUBLE_EQ(q.opacity, 1); }},
      {"fade in half way", [](ParticleParams& p) { p.startOpacity = 0, p.fadeInRate = 2; }, 0, 250,
       [](const ParticleInfo& q) { EXPECT_NEAR(q.opacity, 0.5, 0.04); }},
      {"start scale 0 grows to its bound", [](ParticleParams& p) { p.startScale = 0, p.growRate = 5, p.maxScale = 1; },
       0, 500, [](const ParticleInfo& q) { EXPECT_DOUBLE_EQ(q.scale, 1); }},
      {"spin turns clockwise from the start rotation", [](ParticleParams& p) { p.startRotation = 120, p.spin = 35; },
       90, 1000, [](const ParticleInfo& q) { EXPECT_NEAR(q.rotation, 90 + 120 + 35, 0.7); }},
      {"facing the motion", [](ParticleParams& p) { p.startSpeed = 200, p.facesMotion = true, p.spin = 500; }, 40, 100,
       [](const ParticleInfo& q) { EXPECT_NEAR(q.rotation, 40, 1e-6); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row uses the names "E" and "t.png" again, which are free only after this.
    fx->removeAll();
    ParticleParams p = still();
    row.set(p);
    oneEmitter(p, 1000, 1, 0, 240, 160, row.rot);
    fx->startEmitter("E");
    rt.step();  // out, not moved yet
    ASSERT_EQ(fx->particleCount(), 1u);
    rt.advance(row.afterMs);
    auto ps = fx->particles();
    ASSERT_EQ(ps.size(), 1u);
    row.check(ps[0]);
  }
}

TEST_F(ParticlesTest, SpreadsStayWithinTheirRanges) {
  ParticleParams p = still();
  p.emitLine = true;
  p.emitHalfLength = 100;
  p.directionSpread = 30;
  p.startSpeed = 100;
  p.speedSpread = 50;
  p.rotationSpread = 80;
  p.startScale = 0.6;
  p.scaleSpread = 0.4;
  p.startOpacity = 0.5;
  p.opacitySpread = 0.8;  // capped at 1
  // 1000 a second for 200 ms gives 200 particles, enough for the checks below that the spreads are
  // really used and not merely respected.
  oneEmitter(p, 1000, 200, 0, 240, 320, 0);
  fx->startEmitter("E");
  rt.advance(400);
  auto ps = fx->particles();
  ASSERT_EQ(ps.size(), 200u);
  std::set<int> rotations;
  double minX = 1e9, maxX = -1e9;
  bool capped = false;
  for (auto& q : ps) {
    // Emitted on the horizontal line through (240, 320); moving up within +-15 degrees.
    double speed = std::hypot(q.vx, q.vy);
    EXPECT_GE(speed, 100 - 1e-9);
    EXPECT_LT(speed, 150);
    // atan2(vx, -vy) measures the angle clockwise from up, and acos(-1) is pi. A directionSpread
    // of 30 is the full width, so 15 degrees lie on either side.
    double dir = std::atan2(q.vx, -q.vy) * 180 / std::acos(-1.0);
    EXPECT_LE(std::abs(dir), 15 + 1e-9);
    // Without gravity or damping the speed is constant, so going back by vx times the age gives
    // the x of birth. It must lie within 100 of 240, from 140 to 340.
    minX = std::min(minX, q.x - q.vx * q.ageMs / 1000);
    maxX = std::max(maxX, q.x - q.vx * q.ageMs / 1000);
    EXPECT_GE(q.scale, 0.6);
    EXPECT_LT(q.scale, 1.0);
    EXPECT_LE(q.opacity, 1.0);
    capped = capped || q.opacity == 1.0;
    double whole = q.rotation;
    EXPECT_DOUBLE_EQ(whole, std::round(whole)) << "a whole number of degrees";
    EXPECT_GE(whole, 0);
    EXPECT_LE(whole, 80);
    rotations.insert(static_cast<int>(whole));
  }
  EXPECT_GE(minX, 140 - 1e-6);
  EXPECT_LE(maxX, 340 + 1e-6);
  // These two prove that births come near both ends of the line; a system that ignored
  // emitHalfLength would pass the two checks above.
  EXPECT_LT(minX, 160);
  EXPECT_GT(maxX, 320);
  EXPECT_TRUE(capped);
  // Whole degrees from 0 to 80 give 81 possible values, and 200 particles must hit more than half
  // of them.
  EXPECT_GT(rotations.size(), 40u);
}

TEST_F(ParticlesTest, TheSameSeedReplaysTheSameParticles) {
  auto run = [this](std::uint64_t seed) {
    fx->removeAll();
    // Seeded before anything is emitted, so a run depends on its seed and not on the random
    // numbers used by the run before it.
    fx->seed(seed);
    ParticleParams p = still();
    p.directionSpread = 360;
    p.startSpeed = 50;
    p.speedSpread = 50;
    oneEmitter(p, 100, 300);
    fx->startEmitter("E");
    rt.advance(500);
    std::vector<double> xs;
    for (auto& q : fx->particles()) xs.push_back(q.x);
    return xs;
  };
  auto a = run(9), b = run(9), c = run(10);
  ASSERT_EQ(a.size(), 30u);
  ASSERT_EQ(b.size(), a.size());
  ASSERT_EQ(c.size(), a.size());
  double sameSeed = 0, otherSeed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sameSeed = std::max(sameSeed, std::abs(a[i] - b[i]));
    otherSeed = std::max(otherSeed, std::abs(a[i] - c[i]));
  }
  // The runs start at different clock times, so the positions are compared with room for rounding.
  EXPECT_LT(sameSeed, 1e-6);
  // One particle that differs by more than a unit is enough, since otherSeed holds the largest
  // difference.
  EXPECT_GT(otherSeed, 1.0);
}

TEST_F(ParticlesTest, AnimatedImagesPlayTheirFramesThenRest) {
  auto sheetBitmap = solidBitmap(8, 4, 0xffffffff);
  ParticleParams p = still();
  p.bitmap = nullptr;
  p.frameSheet = ParticleFrameSheet{4, 4, 2, 500, 2};
  p.imageSheet = std::make_shared<ImageSheet>(sheetBitmap, std::vector<SheetFrame>{{0, 0, 4, 4}, {4, 0, 4, 4}});
  oneEmitter(p, 1000, 1);
  fx->startEmitter("E");
  rt.step();
  const double born = rt.now();
  // Frames count from 1. A pass of two frames lasts 500 ms, so age 300 shows frame 2 and age 600,
  // 100 ms into the second pass, shows frame 1. After two passes, at 1000 ms, the last frame
  // stays.
  std::vector<std::pair<double, int>> expect = {{100, 1}, {300, 2}, {600, 1}, {800, 2}, {1100, 2}, {3000, 2}};
  for (auto [age, frame] : expect) {
    // Advances to a moment counted from the birth, so frame rounding in one row does not add up in
    // the next; the ages must therefore rise.
    rt.advance(born + age - rt.now());
    auto ps = fx->particles();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].frame, frame) << "at " << ps[0].ageMs << " ms";
  }
  RecordingRenderer r;
  stage.draw(r, Affine{}, 1);
  ASSERT_EQ(r.draws.size(), 1u);
  EXPECT_EQ(r.draws[0].src.x, 4) << "the right-hand frame";
  EXPECT_EQ(r.draws[0].w, 4);
}

// ------------------------------------------------------------ drawing

TEST_F(ParticlesTest, DrawsEachVisibleParticleAtItsPlaceSizeAndTint) {
  // The process id keeps test processes running at the same time from writing or removing each
  // other's file.
  auto file = std::filesystem::temp_directory_path() / ("particle_fixture_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(solidBitmap(8, 8, 0xffff0000)->savePng(file));
  ParticleParams p = still();
  p.bitmap = nullptr;
  p.imagePath = file;
  p.imageSize = 20;
  p.startScale = 2;
  p.colorStart = Color{1.5f, 0.5f, 0.25f, 1};
  ParticleParams hidden = still();
  hidden.startOpacity = 0;
  ASSERT_TRUE(fx->createEmitter("E", 100, 80, 0));
  ASSERT_TRUE(fx->createParticleType("file.png", p));
  ASSERT_TRUE(fx->createParticleType("hidden.png", hidden));
  ASSERT_TRUE(fx->attach("file.png", "E", 1000, 1));
  ASSERT_TRUE(fx->attach("hidden.png", "E", 1000, 1));
  fx->startEmitter("E");
  rt.advance(50);
  // The file goes before the drawing, which must work from the image already loaded.
  std::filesystem::remove(file);
  fx->alpha = 0.5;
  RecordingRenderer r;
  stage.draw(r, Affine{}, 1);
  ASSERT_EQ(r.draws.size(), 1u) << "the transparent one is skipped";
  const auto& d = r.draws[0];
  EXPECT_EQ(d.src.w, 8);
  // The width stays at imageSize although startScale is 2: the scale reaches the renderer through
  // the transform, not through w and h.
  EXPECT_EQ(d.w, 20);
  EXPECT_NEAR(d.centre.x, 100, 1e-9);
  EXPECT_NEAR(d.centre.y, 80, 1e-9);
  EXPECT_EQ(d.tint, (Color{1, 0.5f, 0.25f, 0.5f})) << "channels above 1 show as 1; alpha from the layer";
}

TEST_F(ParticlesTest, ImagesComeFromFilesAndAChangedImageReachesOnlyLaterParticles) {
  const auto dir = std::filesystem::temp_directory_path() / ("particle_images_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto sheet = solidBitmap(8, 4, 0xffff0000);  // two 4 by 4 frames
  ASSERT_TRUE(sheet->savePng(dir / "santa.png"));
  ASSERT_TRUE(solidBitmap(6, 6, 0xff0000ff)->savePng(dir / "blue.png"));
  ASSERT_TRUE(solidBitmap(2, 2, 0xff00ff00)->savePng(dir / "green.png"));

  ParticleParams animated = still();
  animated.bitmap = nullptr;
  animated.imagePath = dir / "santa.png";
  animated.frameSheet = ParticleFrameSheet{4, 4, 2, 500, 10};
  ParticleParams plain = still();
  plain.bitmap = nullptr;
  plain.imagePath = dir / "blue.png";
  ASSERT_TRUE(fx->createEmitter("E", 100, 100, 0));
  ASSERT_TRUE(fx->createParticleType("santa.png", animated));
  ASSERT_TRUE(fx->createParticleType("blue.png", plain));
  ASSERT_TRUE(fx->attach("santa.png", "E", 1000, 1));
  ASSERT_TRUE(fx->attach("blue.png", "E", 2, 1000));  // at 500 and 1000 ms
  fx->startEmitter("E");
  rt.advance(600);
  ASSERT_TRUE(fx->changeParticleType("blue.png", [&](ParticleParams& p) { p.imagePath = dir / "green.png"; }));
  rt.advance(500);
  // The old and the new image are both drawn after their files are gone.
  std::filesystem::remove_all(dir);

  RecordingRenderer r;
  stage.draw(r, Affine{}, 1);
  // Drawn in order of birth: the sheet particle at the start, the blue one at 500 ms and the green
  // one at 1000 ms.
  ASSERT_EQ(r.draws.size(), 3u);
  EXPECT_EQ(r.draws[0].src.w, 4) << "a frame of the sheet";
  EXPECT_EQ(r.draws[0].w, 4) << "shown at the frame size";
  EXPECT_EQ(r.draws[1].src.w, 6) << "the first keeps the old image";
  EXPECT_EQ(r.draws[2].src.w, 2) << "the later one has the new image";
  EXPECT_EQ(r.draws[2].w, 16) << "both at imageSize";
}

// ------------------------------------------------------------ touches

TEST_F(ParticlesTest, TouchesReachTheTopmostTouchableParticleOnly) {
  auto below = std::make_shared<Rect>(480, 320);
  below->x = 240;
  below->y = 160;
  int belowTouches = 0;
  // The comma expression counts the touch and then returns true.
  below->onTouch = [&](TouchEvent&) { return ++belowTouches, true; };
  // Index 0 puts the rectangle under the particle layer, so it gets a touch only when no particle
  // takes it.
  stage.scenes()->insert(0, below);

  std::vector<std::pair<std::uint64_t, std::string>> touched;
  ParticleParams touchable = still();
  touchable.imageSize = 20;
  touchable.onTouch = [&](ParticleTouchEvent& e) {
    touched.emplace_back(e.target.id(), std::string(e.touch.phaseName()));
    EXPECT_EQ(e.typeName, "touch.png");
    if (e.touch.began()) e.target.kill();
  };
  ParticleParams plain = still();
  plain.imageSize = 20;
  ASSERT_TRUE(fx->createEmitter("A", 100, 100, 0));
  ASSERT_TRUE(fx->createEmitter("B", 300, 100, 0));
  ASSERT_TRUE(fx->createParticleType("touch.png", touchable));
  ASSERT_TRUE(fx->createParticleType("plain.png", plain));
  ASSERT_TRUE(fx->attach("touch.png", "A", 1000, 2));  // two, one above the other
  ASSERT_TRUE(fx->attach("plain.png", "B", 1000, 1));
  fx->startEmitter("A");
  fx->startEmitter("B");
  rt.advance(50);
  // A snapshot: the ids and handles in it stay usable for the checks after ps[1] has been killed.
  auto ps = fx->particles();
  ASSERT_EQ(ps.size(), 3u);

  using Seen = std::vector<std::pair<std::uint64_t, std::string>>;
  // The point is 5 units from the centre at (100, 100) on each axis, inside the half size of 10.
  input.touchBegan(1, 105, 95);  // both touchable ones lie here; the newer is on top
  EXPECT_EQ(touched, (Seen{{ps[1].id, "began"}}));
  // No frame has run since the kill, so the end of the same touch shows that a killed particle is
  // passed over at once, not only after the next update.
  input.touchEnded(1, 105, 95);
  EXPECT_EQ(touched, (Seen{{ps[1].id, "began"}, {ps[0].id, "ended"}})) << "one past its death time takes no touch";
  EXPECT_EQ(belowTouches, 0);
  rt.step();
  EXPECT_FALSE(ps[1].handle.isAlive());
  EXPECT_TRUE(ps[0].handle.isAlive());

  touched.clear();
  input.touchBegan(2, 300, 100);  // a particle without a touch listener
  input.touchEnded(2, 300, 100);
  // 11 units from the centre at x = 100, one more than the half size of 10. With the beginning and
  // end of touch 2, that makes the three touches counted below.
  input.touchBegan(3, 111, 100);  // beyond the 20-unit square
  EXPECT_TRUE(touched.empty());
  EXPECT_EQ(belowTouches, 3) << "those fell through to the object below";
}

}  // namespace
}  // namespace engine
