// The JSON helpers every reader goes through: decode, then copy, dump and walk.
#include "engine/util/json.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = engine::parseJson(fuzzsupport::text(data, size));
  if (!doc) return 0;
  nlohmann::json copy = *doc;
  (void)engine::dumpJson(copy);
  (void)engine::jsonPathGet(copy, "moregames.apps.0.id", 0);
  (void)engine::jsonGet(copy, "name", "");
  return 0;
}
