// The celebration on a headless engine with the real particle images and win
// effects: set-up, the draw bag, bursts, taps and the end of a run.

#include "game/puzzle/celebration.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/testing/harness.hpp"
#include "game/core/logger.hpp"
#include "game/puzzle/win_check.hpp"
#include "tests/game/puzzle/scene/celebration_services.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh celebration whose layer hangs in a group on the harness stage. Time
// moves only when a test steps or advances the harness, so the tests can call the celebration's
// handlers directly between frames.
class CelebrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>();
    if (!fs::exists(h->dirs().pathFor("Resource/Images/Particles/heart.png")))
      GTEST_SKIP() << "particle images not built";
    screen.refresh(DisplayMetrics::letterbox(h->stage().windowWidth(), h->stage().windowHeight()));
    // Tests that pass no package compare the result with the effects of "app", so the two names
    // must agree.
    config.packageName = "app";
    logger.setConsole([](const std::string&) {});
    host = engine::make<engine::Group>(h->stage().scenes().get());
    make();
    h->start();
  }
  void TearDown() override {
    fx.reset();
    // TearDown also runs after a skip in SetUp, when host has not been made yet.
    if (host) host->removeSelf();
  }
  void make() {
    fx = std::make_unique<Celebration>(celebrationServices(*h, g, config, screen, rng, &logLevel));
    host->insert(fx->layer());
    // Counting the calls, rather than setting a flag, lets the tests notice an end that is
    // reported twice.
    fx->onEnd = [this] { ++ends; };
  }
  // Steps frames until the celebration ends or the limit passes.
  void runOut(double limitMs = 20000) {
    // The limit is in milliseconds of the harness clock and stops a run that never ends. The loop
    // also stops at once if ends is not 0, so a caller running several effects must reset it
    // first.
    const double until = h->now() + limitMs;
    while (ends == 0 && h->now() < until) h->step();
  }

  // Members are destroyed in reverse order, so the harness, declared first, outlives everything
  // that uses its stage and audio.
  std::unique_ptr<engine::testing::Harness> h;
  GlobalState g;
  AppConfig config;
  Logger logger;
  LogLevelControl logLevel{logger};
  Screen screen;
  // A fixed seed makes the draws and flights repeat from run to run.
  std::mt19937 rng{5};
  std::shared_ptr<engine::Group> host;
  std::unique_ptr<Celebration> fx;
  int ends = 0;
};

TEST_F(CelebrationTest, EveryEffectOfEverySetEndsOnceWithItsLimit) {
  std::vector<std::string> packages = ParticleConfigGlobal::packagesWithSets();
  packages.push_back("app");
  int checked = 0;
  for (const auto& package : packages) {
    ParticleConfigGlobal catalogue(screen);
    catalogue.getParticleConfig(package);
    for (const auto& [name, effect] : catalogue.particles()) {
      ends = 0;
      fx->prepare(name, package);
      ASSERT_EQ(fx->effectName(), name);
      EXPECT_EQ(fx->emitterName1(), "E1");
      // The second emitter exists only for effects that have a sub-particle; without one its name
      // must be empty.
      EXPECT_EQ(fx->emitterName2().empty(), effect.subParticle.name.empty()) << name;
      fx->start();
      runOut();
      EXPECT_EQ(ends, 1) << package << " " << name;
      // Untouched, every emitted main particle dies on its own: the celebration
      // must end at the death that reaches the limit, not by the all-gone fallback.
      EXPECT_EQ(fx->deathCount(), fx->particleLimit()) << package << " " << name << ": emitted count";
      EXPECT_FALSE(fx->isRunning());
      // Some more frames after the end give a second report the chance to show itself.
      h->advance(100);
      EXPECT_EQ(ends, 1) << "once only";
      ++checked;
    }
  }
  // With no effects found the loops would pass without testing anything, hence a least number.
  EXPECT_GE(checked, 10);
}

TEST_F(CelebrationTest, RandomDrawsEveryEffectOnceBeforeAnyRepeats) {
  ParticleConfigGlobal catalogue(screen);
  catalogue.getParticleConfig("app");
  const std::size_t n = catalogue.particles().size();
  ASSERT_GE(n, 2u);
  std::set<std::string> seen;
  // The bag holds n names, so n draws must give n different ones; a single repeat would leave the
  // set at n - 1 or fewer.
  for (std::size_t i = 0; i < n; ++i) {
    fx->prepare("random", std::nullopt);
    seen.insert(fx->effectName());
  }
  EXPECT_EQ(seen.size(), n);
  EXPECT_TRUE(fx->drawBag().empty());
  fx->prepare("random", std::nullopt);
  // The draw from an empty bag refills it and takes one out: with 10 effects, 9 are left.
  EXPECT_EQ(fx->drawBag().size(), n - 1) << "a new round";
  fx->clear();
  EXPECT_EQ(fx->drawBag().size(), n - 1) << "a restart of the same board keeps the bag";
  fx->teardown();
  EXPECT_TRUE(fx->drawBag().empty()) << "a new board starts from a full bag";
  // A name the catalogue lacks draws too.
  fx->prepare("noSuchEffect", std::nullopt);
  EXPECT_TRUE(catalogue.particles().count(fx->effectName()));
}

TEST_F(CelebrationTest, ADeathBurstsInItsImagesTintAndCounts) {
  fx->prepare("heartBalloon", std::nullopt);
  ASSERT_EQ(fx->subParticleName(), "heartp.png");
  // The known image gives a red burst, while a type without a tint of its own falls back to opaque
  // black.
  const struct {
    const char* type;
    engine::Color tint;
  } cases[] = {{"heart.png", {1, 0, 0, 1}}, {"unknown.png", {0, 0, 0, 1}}};
  int deaths = 0;
  for (const auto& c : cases) {
    // The handler is called without start(), so no particle dies by itself and the count is
    // exactly 1, then 2. The burst emitter must move to the place of the death.
    fx->mainParticleDestroyed({.x = 100, .y = 120, .typeName = c.type, .emitterName = "E1"});
    ++deaths;
    const auto* burst = fx->layer()->particleType("heartp.png");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->colorStart, c.tint) << c.type;
    EXPECT_DOUBLE_EQ(fx->layer()->emitter("E2")->x, 100);
    EXPECT_DOUBLE_EQ(fx->layer()->emitter("E2")->y, 120);
    EXPECT_TRUE(fx->layer()->isEmitting("E2"));
    EXPECT_EQ(fx->deathCount(), deaths);
  }
}

TEST_F(CelebrationTest, ATappedParticlePlaysTheEffectSoundAndBursts) {
  fx->prepare("heartBalloon", std::nullopt);
  fx->start();
  // Wait for a particle well inside the screen.
  std::optional<engine::ParticleInfo> target;
  const double until = h->now() + 5000;
  auto found = [&] {
    for (const auto& p : fx->layer()->particles())
      if (p.emitterName == "E1" && p.y < screen.maxY - 60 && p.y > screen.minY + 40 && p.opacity > 0.2) {
        // The particle is copied, handle included, because it is needed after the frame in which
        // it dies.
        target = p;
        return true;
      }
    return false;
  };
  while (!found() && h->now() < until) h->step();
  ASSERT_TRUE(target);
  auto* null = h->engine().audio().nullBackend();
  ASSERT_NE(null, nullptr);
  // Starting the effect may already have played something, so only the difference counts.
  const auto playsBefore =
      std::count_if(null->calls().begin(), null->calls().end(), [](const auto& c) { return c.op == "play"; });
  engine::ParticleTouchEvent touch;
  touch.target = target->handle;
  fx->mainParticleTouched(touch);
  const auto playsAfter =
      std::count_if(null->calls().begin(), null->calls().end(), [](const auto& c) { return c.op == "play"; });
  EXPECT_EQ(playsAfter, playsBefore + 1);
  // The sound is checked right after the touch, but the death only after the next frame. Other
  // particles may die in that same frame, so the count has to grow by at least one, not by exactly
  // one.
  const int deaths = fx->deathCount();
  h->step();
  EXPECT_FALSE(target->handle.isAlive());
  EXPECT_GE(fx->deathCount(), deaths + 1) << "the tapped particle counts as a death";
  EXPECT_TRUE(fx->layer()->isEmitting("E2"));
}

TEST_F(CelebrationTest, AtLogLevelFiveTheFirstDeathEndsIt) {
  logLevel.start(4);
  // One step up from 4 must give 5, or the rest would test an ordinary run that goes on after its
  // first death.
  ASSERT_EQ(logLevel.step(), 5);
  fx->prepare("starDrop", std::nullopt);
  fx->start();
  fx->mainParticleDestroyed({.x = 1, .y = 1, .typeName = "bigstar.png", .emitterName = "E1"});
  EXPECT_EQ(ends, 1);
}

TEST_F(CelebrationTest, ARestartPreparesAfreshAndForgetsTheRun) {
  fx->prepare("heartBalloon", std::nullopt);
  fx->start();
  h->advance(1500);
  EXPECT_GT(fx->layer()->particleCount(), 0u);
  fx->prepare("starDrop", std::nullopt);
  EXPECT_EQ(fx->layer()->particleCount(), 0u) << "what flew is gone";
  EXPECT_EQ(fx->deathCount(), 0);
  EXPECT_FALSE(fx->isRunning());
  // Long enough for anything left from the first run, such as a late death, to end the celebration
  // by mistake.
  h->advance(8000);
  EXPECT_EQ(ends, 0) << "prepared, not started";
}

TEST(HighestPieces, RaisesOnlyToALargerCount) {
  const struct {
    const char* stored;  // nullptr: no entry
    int gameMode;
    const char* expected;
  } cases[] = {{nullptr, 30, "30"}, {"56", 30, "56"}, {"30", 56, "56"},
               {"72", 72, "72"},    {"junk", 9, "9"}, {"", 6, "6"}};
  // Counts are stored as text but compared as numbers. "junk" sorts after "9" as text, yet the 9
  // replaces it, because text that is not a number loses to any count played here. The first case
  // has no entry at all, so the call must create it.
  for (const auto& c : cases) {
    ProgressMap m;
    if (c.stored) m["pack"]["4"] = c.stored;
    WinCheck::raiseHighestPieces(m, "pack", 4, c.gameMode);
    EXPECT_EQ(m["pack"]["4"], c.expected) << (c.stored ? c.stored : "none") << " " << c.gameMode;
  }
}

}  // namespace
}  // namespace game
