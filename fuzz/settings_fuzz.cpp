// A --settings file laid over the shipped settings, and its "device" section read
// over the stand-ins' settings.
#include "engine/device/standin_settings.hpp"
#include "engine/util/json.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/core/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = engine::parseJsonObject(fuzzsupport::text(data, size));
  if (!doc) return 0;
  game::Settings settings;
  settings.overlay(*doc);
  (void)engine::dumpJson(settings.redacted());
  (void)engine::StandinSettings::fromJson(settings.device, engine::StandinSettings::fromJson(settings.device));
  return 0;
}
