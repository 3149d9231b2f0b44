// A long random session on the composed program: taps, drags, back keys,
// suspends, resumes and memory warnings on every screen, on the virtual clock.
// No crash, no stuck screen (the back key always leads home) and memory that
// stays bounded.
//
// GLINTWOOD_SOAK_MINUTES sets the virtual minutes (2 by default; scripts/test's
// soak stage runs it under ASan), GLINTWOOD_SOAK_SEED the random seed (printed).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/core/scene_args.hpp"
#include "game/packs/dlc_view.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

// Resident memory of this process in MiB.
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class SoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    documents = fs::temp_directory_path() / ("glintwood-soak-" + std::to_string(::getpid()));
    fs::remove_all(documents);
    fs::create_directories(documents);
    launch();
  }
  void TearDown() override {
    app.reset();
    h.reset();
    std::error_code ec;
    fs::remove_all(documents, ec);
  }
  // Starts the program on the documents of the session so far, as a phone does
  // after the system ended it.
  void launch() {
    app.reset();
    h.reset();
    engine::testing::Harness::Options o;
    o.standins.ads.consentStatus = "obtained";
    const fs::path docs = documents;
    o.configure = [docs](engine::EngineOptions& eo) { eo.documents = docs; };
    h = std::make_unique<engine::testing::Harness>(o);
    if (!fs::exists(h->dirs().pathFor("Configs/settings.json"))) GTEST_SKIP() << "resources not built";
    std::string error;
    app = makeApp(h->engine(), GameOptions{}, &error);
    ASSERT_TRUE(app) << error;
    h->start();
    ASSERT_TRUE(h->runUntil([&] { return home(); }, 20000)) << "the intro never handed over to the menu";
  }
  bool home() { return h->scenes().currentSceneName() == kMenuSceneName; }
  bool left() { return h->engine().systemEvents().hasExited() || h->runtime().exitRequested(); }

  // Presses back until the menu shows; false when it never does.
  bool backLeadsHome() {
    for (int press = 0; press < 12; ++press) {
      if (home()) return true;
      h->pressKey("back");
      h->advance(1500);  // a scene change and its fade
    }
    return home();
  }

  fs::path documents;
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
};

TEST_F(SoakTest, RandomInputOnEveryScreenNeverCrashesNorSticks) {
  const double minutes = envNumber("GLINTWOOD_SOAK_MINUTES", 2);
  // A fixed seed by default, so that a run in CI is the same run each time.
  constexpr unsigned kDefaultSeed = 3;
  const auto seed = static_cast<unsigned>(envNumber("GLINTWOOD_SOAK_SEED", kDefaultSeed));
  std::printf("soak: %.1f virtual minutes, seed %u\n", minutes, seed);
  std::mt19937 random(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const double w = h->stage().contentWidth(), ht = h->stage().contentHeight();
  const double end = minutes * 60000;
  double nextHomeCheck = h->now() + 20000;
  double firstMinuteMiB = 0;
  double peakMiB = 0;
  std::set<std::string> screens;
  int homeChecks = 0;
  // Virtual time of the runs before the current one: a suspend soon after a
  // memory warning ends the app, as the system would, and it is started again.
  double before = 0;
  int restarts = 0;
  auto elapsed = [&] { return before + h->now(); };
  while (elapsed() < end) {
    if (left()) {
      before += h->now();
      ++restarts;
      launch();
      if (HasFatalFailure()) return;
      nextHomeCheck = h->now() + 20000;
    }
    screens.insert(h->scenes().currentSceneName());
    const int what = std::uniform_int_distribution<int>(0, 99)(random);
    if (what < 30) {
      // Something that takes touches: buttons, tiles, pieces. This is what walks
      // the screens; taps anywhere rarely find a button.
      // Only what a finger at its centre would reach: not clipped away by its
      // scroll view, nor under an overlay (an ad, an alert), whose own buttons
      // are then the ones to find.
      std::vector<engine::DisplayObject*> touchable;
      h->find([&](const engine::DisplayObject& o) {
        if (!(o.onTouch || o.onTap) || !o.canReceiveTouches() || !engine::testing::Harness::isShown(o)) return false;
        const engine::Point c = engine::testing::Harness::centreOf(o);
        const auto under = h->input().listenersAt(c.x, c.y, !o.onTouch);
        if (!under.empty() && under.front() == &o) touchable.push_back(const_cast<engine::DisplayObject*>(&o));
        return false;
      });
      // Mostly a pack on the device, a picture or a button that is tapped (an
      // ad's or an alert's, over everything): they lead on, to levels and a
      // game (a pack still to download mostly ends in an ad and a failed
      // download, there is no network); the rest mostly leads back, and the back
      // key comes often enough.
      std::vector<engine::DisplayObject*> deeper;
      for (auto* o : touchable) {
        const auto* tile = dynamic_cast<const DlcView::Tile*>(o->parent());
        if (o->onTap || o->name == "levelTile" || (tile && !tile->remote)) deeper.push_back(o);
      }
      if (!deeper.empty() && std::uniform_int_distribution<int>(0, 3)(random) != 0) touchable = std::move(deeper);
      if (!touchable.empty())
        h->tap(*touchable[std::uniform_int_distribution<std::size_t>(0, touchable.size() - 1)(random)]);
    } else if (what < 55) {
      h->tap(uniform(0, w), uniform(0, ht));
    } else if (what < 80) {
      h->drag(uniform(0, w), uniform(0, ht), uniform(0, w), uniform(0, ht), uniform(16, 800),
              std::uniform_int_distribution<int>(1, 3)(random));
    } else if (what < 88) {
      // On the menu two presses leave the app, as on a phone: random presses stay off it.
      if (!home()) h->pressKey("back");
    } else if (what < 94) {
      h->engine().systemEvents().suspend();
      h->advance(uniform(16, 2000));
      h->engine().systemEvents().resume();
    } else {
      h->engine().systemEvents().dispatch(engine::SystemEventType::memoryWarning);
    }
    h->advance(uniform(16, 1500));
    if (h->now() >= nextHomeCheck) {
      SCOPED_TRACE("at " + std::to_string(static_cast<long>(h->now())) + " ms on " + h->scenes().currentSceneName());
      ASSERT_TRUE(backLeadsHome()) << "stuck on " << h->scenes().currentSceneName() << " (seed " << seed << ")";
      ++homeChecks;
      nextHomeCheck = h->now() + 20000;
    }
    const double mib = residentMiB();
    if (firstMinuteMiB == 0 && elapsed() > 60000) firstMinuteMiB = mib;
    peakMiB = std::max(peakMiB, mib);
  }
  EXPECT_GT(homeChecks, 0);
  EXPECT_GT(screens.size(), 1u) << "the random input never left the menu";
  EXPECT_TRUE(screens.count(kLevelSceneName)) << "the random input never opened a pack (seed " << seed << ")";
  // A short run may not get as far as a game with every seed; a long one does.
  if (minutes >= 5 || seed == kDefaultSeed) {
    EXPECT_TRUE(screens.count(kGameSceneName)) << "the random input never started a game (seed " << seed << ")";
  }
  // Bounded: after the first minute (caches, pictures once loaded), memory may
  // grow by little more than a few pictures.
  if (firstMinuteMiB > 0) {
    EXPECT_LT(peakMiB - firstMinuteMiB, 256) << "seed " << seed;
  }
  std::string seen;
  for (const auto& s : screens) seen += " " + s;
  std::printf("soak: screens seen%s; %d restarts, memory %.0f MiB after a minute, peak %.0f MiB\n", seen.c_str(),
              restarts, firstMinuteMiB, peakMiB);
}

}  // namespace
}  // namespace game
