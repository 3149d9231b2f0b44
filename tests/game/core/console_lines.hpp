#pragma once
// The lines a logger prints, kept for a test to look through.
//
//   ConsoleLines console;
//   console.attachTo(logger);
//   ...
//   EXPECT_TRUE(console.has("No app info for id '5'"));
//
// The logger calls it on the thread that logs (the event thread in these tests).

#include <string>
#include <vector>

#include "game/core/logger.hpp"

namespace game::testing {

struct ConsoleLines {
  std::vector<std::string> lines;

  void attachTo(Logger& logger) {
    logger.setConsole([this](const std::string& line) { lines.push_back(line); });
  }
  // Whether a line holds the text.
  bool has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void clear() { lines.clear(); }
};

}  // namespace game::testing
