#pragma once
// A celebration's services on a headless engine: its runtime, audio, folders and
// system events, with the test's own state, screen, random numbers and log level
// (none: never at its top), and no logger.
//
//   auto fx = std::make_unique<Celebration>(celebrationServices(*h, g, config, screen, rng));

#include <random>

#include "engine/testing/harness.hpp"
#include "game/core/log_level_control.hpp"
#include "game/puzzle/celebration.hpp"

namespace game {

inline CelebrationServices celebrationServices(engine::testing::Harness& h, GlobalState& g, const AppConfig& config,
                                               const Screen& screen, std::mt19937& rng,
                                               const LogLevelControl* logLevel = nullptr) {
  return CelebrationServices{
      .runtime = h.runtime(),
      .audio = &h.engine().audio(),
      .dirs = h.dirs(),
      .state = g,
      .config = config,
      .screen = screen,
      .rng = rng,
      .logger = nullptr,
      .logLevel = logLevel,
      .events = &h.engine().systemEvents(),
  };
}

}  // namespace game
