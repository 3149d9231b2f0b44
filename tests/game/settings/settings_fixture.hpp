#pragma once
// The menus, the settings window and the rating prompt on a headless engine with
// the built resources, composed as the program composes them, with a stand-in game
// scene. `restart()` starts a second run on the same documents directory.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/harness.hpp"
#include "engine/widgets/button.hpp"
#include "game/app/app.hpp"
#include "game/core/parent_lock.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/menus/settings_scene.hpp"

namespace game::settingstest {

namespace fs = std::filesystem;

// Steps frames while a real server answers, at most 10 s of real time; the frame
// clock then runs about 16 times as fast as the wall clock, not as fast as it can.
inline bool waitForServer(engine::Runtime& rt, const std::function<bool()>& pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (rt.pendingPosts() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt.step();
  }
  return true;
}

struct SettingsFixture : ::testing::Test {
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
  std::vector<std::string> lines;
  engine::testing::Harness::Options options;
  std::function<void(Settings&)> editSettings;
  std::function<void(AppSeams&)> editSeams;
  fs::path keptDocuments;

  void TearDown() override { shutdown(); }

  void shutdown() {
    if (h) {
      for (const char* n : {kMenuSceneName, kLevelSceneName, kGameSceneName, kSettingsSceneName})
        h->scenes().removeScene(n);
      h->scenes().removeHidden();
    }
    app.reset();
    h.reset();
  }

  void build() {
    h = std::make_unique<engine::testing::Harness>(options);
    if (!keptDocuments.empty())
      fs::copy(keptDocuments, h->dirs().documents, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    AppSeams seams;
    seams.console = [this](const std::string& s) { lines.push_back(s); };
    seams.promoLoader = false;
    // No ad network (and so no consent form over the menu).
    seams.makeAdManager = [] { return std::make_unique<AdsOffManager>(); };
    if (editSeams) editSeams(seams);
    auto& e = h->engine();
    Settings settings = Core::loadSettings(e.dirs().resource, std::nullopt);
    if (editSettings) editSettings(settings);
    app = std::make_unique<App>(e, settings, GameSceneLaunch{}, std::move(seams));
    // A stand-in for the game scene; as the game does, the level scene is built
    // afresh on return.
    engine::SceneManager* scenes = &e.scenes();
    scenes->registerScene(kGameSceneName, [scenes] {
      auto scene = std::make_unique<engine::FunctionScene>();
      scene->onShow = [scenes](engine::Scene&, engine::SceneEvent& ev) {
        if (ev.did()) scenes->removeHidden();
      };
      return scene;
    });
  }
  Core& core() { return app->core(); }

  // Ends this run, keeping its documents, and starts the next one on them.
  void restart() {
    const fs::path keep = fs::temp_directory_path() / ("settings_docs_" + std::to_string(::getpid()));
    fs::remove_all(keep);
    fs::copy(h->dirs().documents, keep, fs::copy_options::recursive);
    shutdown();
    keptDocuments = keep;
    lines.clear();
    build();
    fs::remove_all(keep);
    keptDocuments.clear();
  }

  void toMenu() {
    h->start();
    h->advance(2300 + 300 + 2400);
    ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  }

  ParentLock* gate() { return h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName); }
  // Answers the open gate correctly and waits for its fade-out and the window's fade-in.
  void passGate() {
    h->advance(500);
    ASSERT_NE(gate(), nullptr);
    ASSERT_TRUE(h->tap("gateKey" + std::to_string(gate()->res)));
    h->advance(600);
  }
  // The cog of the main menu, the gate, and the window.
  void openFromMenu() {
    auto* menu = h->scenes().getSceneAs<MenuScene>(kMenuSceneName);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(h->tap(*menu->settingsButton()));
    passGate();
    ASSERT_EQ(h->scenes().currentSceneName(), kSettingsSceneName);
  }
  SettingsScene* window() { return h->scenes().getSceneAs<SettingsScene>(kSettingsSceneName); }
  LevelScene* levelScene() { return h->scenes().getSceneAs<LevelScene>(kLevelSceneName); }

  // The parts of a switch by the switch's name.
  engine::Group* switchGroup(const std::string& name) { return dynamic_cast<engine::Group*>(h->findByName(name)); }
  engine::DisplayObject* part(const std::string& switchName, const std::string& partName) {
    auto* g = switchGroup(switchName);
    if (!g) return nullptr;
    for (auto& c : g->children())
      if (c->name == partName) return c.get();
    return nullptr;
  }
  // The switch's right edge.
  double rightOf(const std::string& switchName) {
    auto* body = part(switchName, "switchBody");
    return body->x + body->width() / 2;
  }

  bool waitForServer(const std::function<bool()>& pred) { return settingstest::waitForServer(h->runtime(), pred); }

  int countLines(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
};

}  // namespace game::settingstest
