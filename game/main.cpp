// Glintwood: a jigsaw-puzzle game for young children.

#include <cstdio>

#include "engine/app/command_line.hpp"
#include "engine/app/engine.hpp"
#include "game/game_modules.hpp"

int main(int argc, char** argv) {
  engine::CommandLine cl;
  game::GameOptions gameOptions;
  game::registerGameOptions(cl, gameOptions);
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
