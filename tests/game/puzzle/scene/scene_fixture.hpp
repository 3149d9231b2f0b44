#pragma once
// The game scene in a whole app on a headless engine: the built resources, fresh
// documents, a virtual clock and simulated touches. The level scene is a stub that
// counts its visits; the ad manager records what was asked of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_backend.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/core.hpp"
#include "game/puzzle/game_scene.hpp"

namespace game::scenetest {

namespace fs = std::filesystem;

class RecordingAds : public AdsOffManager {
 public:
  void showAd(const std::string& tag) override { asked.push_back(tag); }
  std::vector<std::string> asked;
};

class GameSceneFixture : public ::testing::Test {
 protected:
  virtual engine::testing::Harness::Options harnessOptions() { return {}; }

  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>(harnessOptions());
    if (!fs::exists(h->dirs().pathFor("Resource/Levels/1.jpg")) ||
        !fs::exists(h->dirs().pathFor("Resource/Images/Pieces/72/72_sheet.json")) ||
        !fs::exists(h->dirs().pathFor("Configs/translations.json")))
      GTEST_SKIP() << "pictures, piece assets or configuration not built";
    CoreHooks hooks;
    hooks.console = [](const std::string&) {};
    hooks.startAds = [this] { ads = std::make_unique<RecordingAds>(); };
    core =
        std::make_unique<Core>(platformOf(*h), Core::loadSettings(h->dirs().resource, std::nullopt), std::move(hooks));
    core->attachInput(h->input());
    h->scenes().registerScene(kLevelSceneName, [this] {
      auto s = std::make_unique<engine::FunctionScene>();
      s->onCreate = [this](engine::Scene&, engine::SceneEvent& e) {
        const auto* args = e.argsAs<LevelSceneArgs>();
        levelArgs = args ? std::optional<LevelSceneArgs>(*args) : std::nullopt;
      };
      s->onShow = [this](engine::Scene&, engine::SceneEvent& e) {
        if (!e.did()) return;
        ++levelSceneShows;
        h->scenes().removeHidden();  // as the level scene does: the game is built afresh
      };
      return s;
    });
    GameSceneServices services;
    services.adManager = [this] { return ads.get(); };
    h->scenes().registerScene(kGameSceneName,
                              [this, services] { return std::make_unique<GameScene>(*core, h->input(), services); });
    h->start();
    h->advance(2500);  // the intro ends (no main menu is registered here)
  }
  void TearDown() override {
    // The scenes go before the core they refer to.
    if (h) {
      for (const char* n : {kGameSceneName, kLevelSceneName}) {
        h->scenes().removeScene(n);
        h->scenes().unregisterScene(n);
      }
    }
    core.reset();
    h.reset();
  }

  static Platform platformOf(engine::testing::Harness& hh) {
    auto& e = hh.engine();
    return Platform{e.runtime(), e.stage(),   e.tweens(),       e.scenes(), e.audio(),
                    e.http(),    e.profile(), e.systemEvents(), e.native(), e.dirs()};
  }

  GlobalState& g() { return core->state(); }
  const AppConfig& config() { return core->config(); }
  GameScene* scene() { return h->scenes().getSceneAs<GameScene>(kGameSceneName); }
  Manager& board() { return *scene()->board(); }
  const PieceModel& model(int index) { return board().model().piece(index); }

  // Opens the game scene for a picture of a pack, as the level scene does.
  void enter(int level, GameSceneArgs args = {}) {
    args.levelId = level;
    h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100, .args = args});
    h->advance(150);
  }
  // Enters with a board of n pieces (a player who has chosen before) and lets it drop in.
  void play(int n, int level = 1) {
    g().didEnterGameScene = true;
    g().gameMode = n;
    enter(level);
    settle();
  }
  void settle() { h->advance(2500); }
  // Steps frames of the virtual clock until pred holds or limitMs have passed.
  bool stepUntil(const std::function<bool()>& pred, double limitMs) {
    const double until = h->now() + limitMs;
    while (!pred() && h->now() < until) h->step();
    return pred();
  }
  void leave() {
    ASSERT_TRUE(h->tap(*scene()->button("homeButton")));
    h->advance(200);
  }

  engine::Point centreOf(int index) {
    const auto& v = *board().piece(index)->view();
    const auto& m = model(index);
    return {v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
  }
  engine::Point placeCentre(int index) {
    const auto& r = model(index).rightPlace;
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Picks a piece up at its centre and lets go with its box centred on (x, y).
  void dragTo(int index, double x, double y, engine::TouchId id = 1) {
    board().piece(index)->view()->toFront();  // the finger finds it, not a tray neighbour lying over it
    auto c = centreOf(index);
    h->touchBegin(id, c.x, c.y);
    c = centreOf(index);  // a tray piece grows to board scale around the finger
    h->touchMove(id, (c.x + x) / 2, (c.y + y) / 2);
    h->touchMove(id, x, y);
    h->touchEnd(id, x, y);
    finishSounds();
  }
  void place(int index) { dragTo(index, placeCentre(index).x, placeCentre(index).y); }
  // Every piece dragged to its place, in list order; the last slide ends.
  void solve() {
    for (auto* piece : board().pieces())
      if (!model(piece->index()).rightPlace.state) place(piece->index());
    h->advance(250);
  }

  // The null audio backend never ends a sound by itself: short sounds end here, as
  // they would on a phone, so that later sounds find free channels.
  void finishSounds() {
    auto* null = h->engine().audio().nullBackend();
    if (!null) return;
    for (int c = 2; c <= h->engine().audio().channelCount(); ++c)
      if (h->engine().audio().isActive(c) && c != completionChannel) null->finish(c);
  }
  // How often a sound file was started.
  int plays(const std::string& fileName) {
    auto* null = h->engine().audio().nullBackend();
    if (!null) return 0;
    std::vector<engine::BackendSoundId> ids;
    for (const auto& c : null->calls())
      if (c.op == "load" && c.path.filename() == fileName) ids.push_back(c.sound);
    int n = 0;
    for (const auto& c : null->calls())
      if (c.op == "play" && std::find(ids.begin(), ids.end(), c.sound) != ids.end()) ++n;
    return n;
  }

  fs::path savedFile(int level, const std::string& pack = "") const {
    return h->dirs().documents / (pack.empty() ? "puzzle_data_" + std::to_string(level) + ".json"
                                               : "puzzle_data_" + pack + "_" + std::to_string(level) + ".json");
  }
  // What is on disk once every save handed over has been written.
  nlohmann::json readJson(const fs::path& file) const {
    if (core) core->flushWrites();
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  }
  bool hasSavedBoard(int level) const {
    const auto j = readJson(savedFile(level));
    return j.is_object() && j.contains("pieceTable");
  }

  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<RecordingAds> ads;  // made at the intro, as the program does
  std::unique_ptr<Core> core;
  // What the game handed the level scene on its last return.
  std::optional<LevelSceneArgs> levelArgs;
  int levelSceneShows = 0;
  int completionChannel = -1;
};

}  // namespace game::scenetest
