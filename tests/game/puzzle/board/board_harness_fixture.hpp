#pragma once
// One board on a headless engine, for the tests that need real piece assets and
// pictures: a virtual clock, simulated touches, a plain group as the board's host
// and a board saved into the harness's own documents.
//
//   class MyTest : public game::testing::BoardHarnessFixture {};
//   TEST_F(MyTest, ...) { auto& b = build(30); h->advance(2500); ... }
//
// SetUp skips the test when the built resources are missing. build() makes a new
// board and then replaces the one before, as the game scene does; TearDown destroys
// the board before the harness, which owns the stage the board draws on. A fixture changes what it needs
// (the harness options, the random seed, the audio, the state) before build().

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/testing/harness.hpp"
#include "game/core/logger.hpp"
#include "game/puzzle/board.hpp"

namespace game::testing {

class BoardHarnessFixture : public ::testing::Test {
 protected:
  virtual engine::testing::Harness::Options harnessOptions() { return {}; }

  void SetUp() override {
    h = std::make_unique<engine::testing::Harness>(harnessOptions());
    if (!std::filesystem::exists(h->dirs().pathFor("Resource/Levels/1.jpg")) ||
        !std::filesystem::exists(h->dirs().pathFor("Resource/Images/Pieces/72/72_sheet.json")))
      GTEST_SKIP() << "pictures or piece assets not built";
    config.pieces = {{"6", {3, 2, 0.5}},  {"9", {3, 3, 0.5}},  {"12", {4, 3, 0.5}}, {"16", {4, 4, 0.5}},
                     {"30", {6, 5, 0.5}}, {"56", {8, 7, 0.6}}, {"72", {9, 8, 0.6}}};
    config.packageName = "app";
    screen.refresh(DisplayMetrics::letterbox(h->stage().windowWidth(), h->stage().windowHeight()));
    host = engine::make<engine::Group>(h->stage().scenes().get());
    saves = std::make_unique<SavePuzzle>(h->dirs(), &g, nullptr);
    logger.setConsole([](const std::string&) {});
    h->start();
  }
  void TearDown() override {
    board.reset();
    if (host) host->removeSelf();
  }

  static LevelEntry levelEntry(int id) {
    LevelEntry e;
    e.id = id;
    return e;
  }

  // What a board of this fixture is built with.
  BoardServices services(bool simulator = true) {
    return BoardServices{
        .runtime = h->runtime(),
        .tweens = h->tweens(),
        .input = h->input(),
        .audio = withAudio ? &h->engine().audio() : nullptr,
        .dirs = h->dirs(),
        .state = g,
        .config = config,
        .screen = screen,
        .rng = rng,
        .saves = *saves,
        .logger = &logger,
        .contentScale = h->stage().contentScale(),
        .simulator = simulator,
        .deviceModel = "",
        .saveUserData = [this] { ++userDataSaves; },
        .isDebugDevice = {},
        .celebrationStarts = {},
        .celebrationEnds = {},
    };
  }

  // A new board of the given piece count on picture `level` of the app.
  Manager& build(int pieces, int level = 1, bool simulator = true) {
    g.gameMode = pieces;
    board = std::make_unique<Manager>(services(simulator));
    board->setWinSequence([this] { ++wins; });
    board->initWithLevelConfig(host, levelEntry(level), params);
    return *board;
  }

  std::unique_ptr<engine::testing::Harness> h;
  GlobalState g;
  AppConfig config;
  Screen screen;
  Logger logger;
  std::mt19937 rng{11};
  bool withAudio = true;
  BoardParams params;
  std::unique_ptr<SavePuzzle> saves;
  std::shared_ptr<engine::Group> host;
  std::unique_ptr<Manager> board;
  int wins = 0;
  int userDataSaves = 0;
};

}  // namespace game::testing
