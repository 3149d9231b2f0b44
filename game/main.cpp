// Glintwood: a jigsaw-puzzle game for young children.

#include <cstdio>

#include "engine/app/command_line.hpp"
#include "engine/app/engine.hpp"
#include "engine/runtime/memory_policy.hpp"
#include "game/app/app.hpp"

int main(int argc, char** argv) {
  engine::keepFreedMemoryForReuse();
  engine::CommandLine cl;
  game::GameOptions gameOptions;
  game::registerGameOptions(cl, gameOptions);
  // The trays sit beside a 3:2 board: a phone-shaped window (about 20:9) gives
  // them room. --window chooses another size.
  cl.options().windowWidth = 1280;
  cl.options().windowHeight = 600;
  auto parsed = cl.parse(argc, argv);
  if (!parsed.run) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }

  engine::Engine engine(cl.options());
  std::string error;
  auto app = game::makeApp(engine, gameOptions, &error);
  if (!app) {
    std::fprintf(stderr, "glintwood: %s\n", error.c_str());
    return 2;
  }
  return engine.run();
}
