// The composed program in a real window (SDL's dummy video driver: a window and a
// renderer without a display), its keys arriving as the window's events and the
// frames run by the window's own loop: the back key (Escape) in the game scene
// goes back to the strip however the press arrives, and only closing the window
// ends the game.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/puzzle/game_scene.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

class WindowKeys : public ::testing::Test {
 protected:
  static engine::testing::Harness::Options windowOptions() {
    engine::testing::Harness::Options o;
    o.standins.ads.consentStatus = "obtained";
    o.configure = [](engine::EngineOptions& e) { e.headless = false; };
    return o;
  }
  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>(windowOptions());
    if (!fs::exists(h->dirs().pathFor("Resource/Images/Pieces/12/12_sheet.json")))
      GTEST_SKIP() << "resources not built";
    if (!h->engine().hasWindow()) GTEST_SKIP() << "no window to be had";
    GameOptions options;
    options.launch.level = 2;
    options.launch.pieces = 12;
    std::string error;
    app = makeApp(h->engine(), options, &error);
    ASSERT_TRUE(app) << error;
    listener = h->engine().systemEvents().addListener([this](const engine::SystemEvent& e) {
      if (e.type == engine::SystemEventType::applicationSuspend || e.type == engine::SystemEventType::applicationExit)
        heard.push_back(e.name());
    });
    h->engine().start();
    ASSERT_TRUE(turnsUntil([&] { return scene() && scene()->board() && scene()->board()->hasBoard(); }, 600));
    turns(300);  // the drop-in, and the ad request on entry passes
    ASSERT_EQ(h->scenes().currentSceneName(), kGameSceneName);
  }
  void TearDown() override {
    listener.cancel();
    app.reset();
    h.reset();
  }

  GameScene* scene() { return h->scenes().getSceneAs<GameScene>(kGameSceneName); }

  // One turn of the window's loop per frame of real time.
  void turns(int n) {
    for (int i = 0; i < n && !h->engine().hasEnded(); ++i) h->engine().windowTurn(pacer, h->runtime().frameMs());
  }
  bool turnsUntil(const std::function<bool()>& pred, int limit) {
    for (int i = 0; i < limit && !h->engine().hasEnded(); ++i) {
      if (pred()) return true;
      turns(1);
    }
    return pred();
  }
  static void pushKey(Uint32 type, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
  engine::FramePacer pacer{1000.0 / 60};
  engine::Handle listener;
  std::vector<std::string> heard;
};

TEST_F(WindowKeys, OneEscapeInTheGameGoesBackToTheStripHoweverThePressArrives) {
  const struct {
    const char* name;
    std::vector<std::pair<Uint32, bool>> events;  // type, repeat; a frame after each
    int framesBetween;
  } presses[] = {
      {"a press over two frames", {{SDL_KEYDOWN, false}, {SDL_KEYUP, false}}, 1},
      {"down and up within one frame", {{SDL_KEYDOWN, false}, {SDL_KEYUP, false}}, 0},
      {"held until the key repeats",
       {{SDL_KEYDOWN, false}, {SDL_KEYDOWN, true}, {SDL_KEYDOWN, true}, {SDL_KEYDOWN, true}, {SDL_KEYUP, false}},
       2},
      {"held across the change of scene",
       {{SDL_KEYDOWN, false}, {SDL_KEYDOWN, true}, {SDL_KEYDOWN, true}, {SDL_KEYUP, false}},
       30},
  };
  bool first = true;
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    if (!first) {
      // Back into the game for the next press, as a tile tap does.
      h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{.levelId = 2}});
      ASSERT_TRUE(turnsUntil([&] { return h->scenes().currentSceneName() == kGameSceneName; }, 300));
      turns(120);
    }
    first = false;
    for (const auto& [type, repeat] : p.events) {
      pushKey(type, repeat);
      turns(p.framesBetween);
    }
    turns(60);
    EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
    EXPECT_FALSE(h->engine().hasEnded()) << "the game was closed";
    EXPECT_FALSE(h->runtime().exitRequested());
    EXPECT_TRUE(heard.empty());
  }
}

// Each scene hears the back key only while it is shown: from the start of one
// scene's way out to the end of the next one's way in, nobody does. A press
// then (a child pressing again at once, or as the picture opens) must not close
// the game either.
TEST_F(WindowKeys, AnEscapeWhileTheScenesChangeDoesNotCloseTheGame) {
  const struct {
    const char* name;
    int framesAfterTheFirst;  // when the second press comes; -1: no first press
  } cases[] = {
      {"pressed twice at once", 1},
      {"the second press in the middle of the fade", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (h->scenes().currentSceneName() != kGameSceneName) {
      h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{.levelId = 2}});
      ASSERT_TRUE(turnsUntil([&] { return h->scenes().currentSceneName() == kGameSceneName; }, 300));
      turns(120);
    }
    pushKey(SDL_KEYDOWN, false);
    pushKey(SDL_KEYUP, false);
    turns(c.framesAfterTheFirst);
    ASSERT_TRUE(h->scenes().isTransitioning()) << "the second press comes while the scenes change";
    pushKey(SDL_KEYDOWN, false);
    pushKey(SDL_KEYUP, false);
    turns(60);
    EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
    EXPECT_FALSE(h->engine().hasEnded()) << "the game was closed";
    EXPECT_TRUE(heard.empty());
    if (h->engine().hasEnded()) return;
  }
  // And as the picture opens from the strip.
  h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = GameSceneArgs{.levelId = 2}});
  turns(2);
  ASSERT_TRUE(h->scenes().isTransitioning());
  pushKey(SDL_KEYDOWN, false);
  pushKey(SDL_KEYUP, false);
  turns(60);
  EXPECT_FALSE(h->engine().hasEnded()) << "the game was closed";
  EXPECT_TRUE(heard.empty());
}

TEST_F(WindowKeys, ClosingTheWindowSuspendsThenEndsTheGame) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  turns(2);
  EXPECT_TRUE(h->engine().hasEnded());
  EXPECT_EQ(heard, (std::vector<std::string>{"applicationSuspend", "applicationExit"}));
}

}  // namespace
}  // namespace game
