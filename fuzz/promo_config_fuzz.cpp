// A promo configuration from the server or the cache, looked through as the
// menus and the prefetch do.
#include "engine/util/json.hpp"
#include "fuzz/promo_env_fuzz.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_info.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = engine::parseJsonObject(fuzzsupport::text(data, size));
  if (!doc) return 0;
  auto& world = fuzzsupport::PromoWorld::get();
  game::PromoData promoData(world.env());
  game::PromoInfo info(world.env(), promoData);
  info.setConfig(std::move(*doc));
  const nlohmann::json apps = info.getValue("moregames.apps");
  if (apps.is_array()) {
    for (const auto& id : apps) {
      if (const nlohmann::json* app = info.getAppInfo(id)) (void)game::PromoInfo::experimentCandidates(*app);
      (void)info.getExperimentData(id);
    }
  }
  (void)info.getCurrentPromoGameId(false);
  (void)info.getCurrentPromoGameId(true);
  return 0;
}
