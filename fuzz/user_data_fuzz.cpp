// data.json as the game reads it at start, and saved again.
#include "engine/files/files.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/user_data.hpp"

// The logger is static and silenced once, while the folder is emptied and the game data made anew
// for each input, so no saved file carries over to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static game::Logger logger;
  static const bool quiet = [] {
    logger.setConsole([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  const auto dir = fuzzsupport::scratch() / "documents";
  engine::files::removeAll(dir);
  engine::files::makeDirectories(dir);
  engine::files::writeFile(dir / "data.json", fuzzsupport::text(data, size));
  game::PersistedData g;
  game::AppConfig appConfig;
  game::GameConfigRecord config;
  // The fixed clock, and the fixed id below, make the result depend on the input and not on when
  // it runs.
  game::UserData user(g, appConfig, logger, dir, config, [] { return std::int64_t{1767225600}; });
  user.setUuidGenerator([] { return std::string("00000000-0000-4000-8000-000000000000"); });
  user.init();
  user.save();
  return 0;
}
