/*
 * Moves a level counter through 1..5 and sets the logger's global level, which sits one lower
 * after each step.
 */
#include "game/core/log_level_control.hpp"

#include <string>

#include "game/core/logger.hpp"

namespace game {

void LogLevelControl::start(int level) {
  logger_.setLogLevel(level);
  level_ = level;
}

int LogLevelControl::step() {
  level_ += 1;
  if (level_ > kLevels) level_ = 1;
  logger_.log(nullptr, "SET LOG LEVEL: " + std::to_string(level_));
  logger_.setLogLevel(level_ - 1);
  return level_;
}

}  // namespace game
