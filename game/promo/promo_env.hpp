#pragma once
// What the promo modules need of the app: its state, its configuration, logger,
// clock, web client, directories, device facts, settings and random generator.
// App hands one out; tests build their own on fresh directories. The promo loader
// starts at the intro's notice and takes the promo values of the run into the
// configuration then; nothing of the promo modules writes it afterwards.

#include <random>
#include <string>
#include <string_view>

#include "engine/device/device_profile.hpp"
#include "engine/files/file_writer.hpp"
#include "engine/files/paths.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"

namespace game {

struct PromoEnv {
  GlobalState& g;
  AppConfig& config;
  Logger& logger;
  engine::Runtime& runtime;
  engine::HttpClient& http;
  const engine::BaseDirs& dirs;
  const engine::DeviceProfile& profile;
  const Settings& settings;
  std::mt19937& random;
  // Where promodata.json is written behind the event thread (null: written at
  // once, as a test without a writer wants).
  engine::files::FileWriter* writer = nullptr;
};

namespace promo {

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~),
// for query values and for file names in a URL path.
std::string encodeUriComponent(std::string_view text);

// A server address from the configuration, moved onto the host the settings name:
// when `address` starts with the maker's default base (`makerBase`) and the setting
// (`configuredBase`) differs from it, that start is replaced by the setting.
std::string rebase(const std::string& address, const std::string& makerBase, const std::string& configuredBase);

// The language code of a locale identifier, lower case ("pt_BR" -> "pt").
std::string languageOf(std::string_view locale);

// The day of the month (1-31) of a wall-clock time in seconds, in the local calendar.
int localDayOfMonth(std::int64_t wallSeconds);

}  // namespace promo
}  // namespace game
