/*
 * Builds the objects a promo environment needs and hands them out through env(). get() makes the
 * world on its first call and keeps it for the whole process, so state left by one input is there
 * for the next.
 */
#pragma once
// One promo environment on scratch folders for the promo fuzz targets, made once.

#include <random>

#include "engine/device/device_profile.hpp"
#include "engine/files/paths.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/runtime.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"
#include "game/promo/promo_env.hpp"

namespace fuzzsupport {

struct PromoWorld {
  game::GlobalState g;
  game::AppConfig config;
  game::Logger logger;
  // Must stay declared before http, which is built from it; members are built in order of
  // declaration.
  engine::Runtime runtime{engine::Runtime::Options{true, 60, 1767225600}};
  engine::HttpClient http{runtime};
  engine::BaseDirs dirs;
  engine::DeviceProfile profile;
  game::Settings settings;
  // A fixed seed, so that random choices repeat from run to run.
  std::mt19937 random{1};

  PromoWorld() {
    logger.setConsole([](const std::string&) {});
    dirs.resource = scratch() / "resource";
    dirs.documents = scratch() / "documents";
    dirs.caches = scratch() / "caches";
    dirs.temporary = scratch() / "tmp";
    // Needs the four folders set above.
    dirs.ensureWritable();
    // Nothing leaves this machine: addresses that refuse at once.
    settings.promoUrlBase = "http://127.0.0.1:9/";
    config.Market = "google";
  }
  game::PromoEnv env() { return game::PromoEnv{g, config, logger, runtime, http, dirs, profile, settings, random}; }

  static PromoWorld& get() {
    static PromoWorld world;
    return world;
  }
};

}  // namespace fuzzsupport
