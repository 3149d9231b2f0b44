#pragma once
// The game's core on a headless engine: fresh directories, a resource directory with
// the shipped configuration, intro hooks that record when they run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/display/text.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/core.hpp"

namespace game::coretest {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

// A resource directory with the shipped configuration files and the two splash sounds.
inline fs::path makeResources(const fs::path& root) {
  const fs::path res = root / "resource";
  fs::create_directories(res);
  fs::copy(fs::path(GLINTWOOD_SOURCE_DIR) / "resources/tree", res,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(res / "Resource/Sounds");
  std::ofstream(res / "Resource/Sounds/splash1.mp3") << "x";
  std::ofstream(res / "Resource/Sounds/splash2.mp3") << "x";
  return res;
}

// What the intro's hooks saw: the log lines and the moments the promo loader and
// the ad manager were started.
struct Recorder {
  std::vector<std::string> lines;
  double promoInitAt = -1;
  double adManagerAt = -1;
};

struct AppFixture : ::testing::Test {
  fs::path root;
  fs::path resources;
  fs::path documents;
  Recorder rec;
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<Core> core;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           ("core_app_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(root);
    resources = makeResources(root);
    documents = root / "documents";
    fs::create_directories(documents);
  }
  void TearDown() override {
    if (h) {
      h->scenes().removeScene(Core::kMenuScene);
      h->scenes().unregisterScene(Core::kMenuScene);
    }
    core.reset();
    h.reset();
    fs::remove_all(root);
  }

  engine::DeviceProfile profile() const {
    engine::DeviceProfile p;  // an Android phone on the google store
    p.locale = "en_US";
    return p;
  }

  engine::StandinSettings standins;
  // Set: the caches folder of every build (else each harness has its own).
  std::optional<fs::path> caches;

  void build(engine::DeviceProfile p, Settings settings = Settings{}) {
    core.reset();
    h.reset();
    engine::testing::Harness::Options o;
    o.standins = standins;
    o.resources = resources;
    o.profile = p;
    const fs::path docs = documents;
    o.configure = [docs, cachesDir = caches](engine::EngineOptions& eo) {
      eo.documents = docs;
      if (cachesDir) eo.caches = *cachesDir;
    };
    h = std::make_unique<engine::testing::Harness>(o);
    CoreHooks hooks;
    hooks.console = [this](const std::string& s) { rec.lines.push_back(s); };
    hooks.startPromo = [this] { rec.promoInitAt = h->runtime().now(); };
    hooks.startAds = [this] { rec.adManagerAt = h->runtime().now(); };
    core = std::make_unique<Core>(platformOf(*h), std::move(settings), std::move(hooks));
    // The core hands over to a main menu that the program around it registers:
    // here one that shows the game's name.
    h->scenes().registerScene(Core::kMenuScene, [this] {
      auto scene = std::make_unique<engine::FunctionScene>();
      scene->onCreate = [](engine::Scene& s, engine::SceneEvent&) {
        engine::make<engine::Text>(s.view().get(), std::string("Glintwood"), engine::kSystemFont, 40);
      };
      scene->onShow = [this](engine::Scene&, engine::SceneEvent& e) {
        if (e.did()) core->loghandler().track("scene", Core::kMenuScene);
      };
      return scene;
    });
  }

  static Platform platformOf(engine::testing::Harness& hh) {
    auto& e = hh.engine();
    return Platform{e.runtime(), e.stage(),   e.tweens(),       e.scenes(), e.audio(),
                    e.http(),    e.profile(), e.systemEvents(), e.native(), e.dirs()};
  }

  json dataFile() const {
    if (core) core->flushWrites();  // saves are written behind
    std::ifstream in(documents / "data.json");
    return json::parse(in);
  }
  void writeData(const json& j) const { std::ofstream(documents / "data.json") << j.dump(); }

  std::size_t lineIndex(const std::string& needle) const {
    for (std::size_t i = 0; i < rec.lines.size(); ++i)
      if (rec.lines[i].find(needle) != std::string::npos) return i;
    return rec.lines.size();
  }

  // Starts the app and answers the frame time at which applicationStart arrived.
  double start() {
    double t0 = -1;
    h->engine()
        .systemEvents()
        .addListener(engine::SystemEventType::applicationStart,
                     [&](const engine::SystemEvent&) { t0 = h->runtime().now(); })
        .release();
    h->start();
    h->step();
    EXPECT_GE(t0, 0);
    return t0;
  }
  std::vector<engine::NullAudioBackend::Call> audioCalls() { return h->engine().audio().nullBackend()->calls(); }
  int countAudio(const std::string& op) {
    int n = 0;
    for (const auto& c : audioCalls()) n += c.op == op;
    return n;
  }
};

}  // namespace game::coretest
