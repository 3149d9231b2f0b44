// promodata.json as it is read at start.
#include "engine/files/files.hpp"
#include "fuzz/promo_env_fuzz.hpp"
#include "game/promo/promo_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& world = fuzzsupport::PromoWorld::get();
  game::PromoData promoData(world.env());
  // load() takes no text, so the input has to be on disk at the object's own path before the call.
  engine::files::writeFile(promoData.path(), fuzzsupport::text(data, size));
  promoData.load();
  return 0;
}
