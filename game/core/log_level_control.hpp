#pragma once
// The run's LOG_LEVEL and the logger's global level it steers. The start-up
// chooses the level; the main menu's hidden corner steps it through 1..5; the
// board, its win check and its celebration read it, for at the top level a board
// finishes on its first placed piece and its celebration at its first particle's
// death. The core owns the one instance and hands it to the menu and to the
// board's services; nothing else writes the level.
//
//   LogLevelControl control(logger);
//   control.start(2);                          // LOG_LEVEL 2, the logger at LOG
//   control.step();                            // LOG_LEVEL 3, the logger at LOG
//   if (control.quickFinish()) ...             // LOG_LEVEL 5
//
// Event thread only. The logger must outlive the control.

namespace game {

class Logger;

class LogLevelControl {
 public:
  // The levels of the logger's table: the step wraps from the last back to 1.
  static constexpr int kLevels = 5;

  explicit LogLevelControl(Logger& logger) : logger_(logger) {}
  LogLevelControl(const LogLevelControl&) = delete;
  LogLevelControl& operator=(const LogLevelControl&) = delete;

  // The start-up: LOG_LEVEL is the chosen logger level itself (0..4), and the
  // logger's global level is set to it.
  void start(int level);
  // One step of the hidden corner: LOG_LEVEL grows by one (after kLevels, 1),
  // the new value is logged at LOG under the level in force so far, and then the
  // logger's global level becomes LOG_LEVEL - 1. Returns the new LOG_LEVEL.
  int step();

  int LOG_LEVEL() const { return level_; }
  // At the top level a board finishes on its first placed piece, and its
  // celebration ends at its first particle's death.
  bool quickFinish() const { return level_ == kLevels; }

 private:
  Logger& logger_;
  int level_ = 2;  // LOG until the start-up chooses
};

}  // namespace game
