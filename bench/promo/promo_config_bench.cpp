// A promo configuration from the server as the event thread handles it: the text
// parsed, the configuration taken (lists cut, the index built) and every listed
// app looked up, for a configuration of the usual size, one listing as many apps
// as are kept, and the largest text taken at all (PromoConfig::kMaxConfigBytes;
// a larger one is refused unread). Each must stay within a few milliseconds, the
// budget of a frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/net/http_client.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/util/json.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_info.hpp"

namespace {

std::string configListing(int apps) {
  nlohmann::json list = nlohmann::json::array(), ids = nlohmann::json::array();
  for (int i = 1; i <= apps; ++i) {
    list.push_back(
        {{"id", i}, {"icon", "icon" + std::to_string(i) + ".png"}, {"package", "se.example.app" + std::to_string(i)}});
    ids.push_back(apps + 1 - i);  // the last app first: the worst case of a scan
  }
  return nlohmann::json{{"apps", list}, {"moregames", {{"apps", ids}}}, {"mainmenu", {{"apps", ids}}}}.dump();
}

// The most apps whose configuration still fits in PromoConfig::kMaxConfigBytes.
int appsInTheLargestConfiguration() {
  int apps = 1000;
  while (configListing(apps * 2).size() <= game::PromoConfig::kMaxConfigBytes) apps *= 2;
  while (configListing(apps + 100).size() <= game::PromoConfig::kMaxConfigBytes) apps += 100;
  return apps;
}

void BM_TakeAConfigurationAndLookUpEveryApp(benchmark::State& state) {
  const int apps = state.range(0) > 0 ? static_cast<int>(state.range(0)) : appsInTheLargestConfiguration();
  const std::string text = configListing(apps);
  state.SetLabel(std::to_string(apps) + " apps, " + std::to_string(text.size() / 1024) + " KiB");
  game::GlobalState g;
  game::AppConfig config;
  game::Logger logger;
  logger.setConsole([](const std::string&) {});
  engine::Runtime runtime(engine::Runtime::Options{true, 60, 1767225600});
  engine::HttpClient http(runtime);
  engine::BaseDirs dirs;
  dirs.documents = std::filesystem::temp_directory_path() / ("glintwood-bench-promo-" + std::to_string(::getpid()));
  dirs.caches = dirs.temporary = dirs.resource = dirs.documents;
  dirs.ensureWritable();
  engine::DeviceProfile profile;
  game::Settings settings;
  std::mt19937 random(1);
  game::PromoEnv env{g, config, logger, runtime, http, dirs, profile, settings, random};
  game::PromoData data(env);
  game::PromoInfo info(env, data);
  for (auto _ : state) {
    auto doc = engine::parseJsonObject(text);
    info.setConfig(std::move(*doc));
    const nlohmann::json listed = info.getValue("moregames.apps");
    for (const auto& id : listed) benchmark::DoNotOptimize(info.getAppInfo(id));
  }
  std::filesystem::remove_all(dirs.documents);
}
BENCHMARK(BM_TakeAConfigurationAndLookUpEveryApp)->Arg(30)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
