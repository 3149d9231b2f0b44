// The list of packs shipped, bought and advertised.
#include "engine/util/json.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/packs/pack_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = engine::parseJson(fuzzsupport::text(data, size));
  if (doc) (void)game::PackList::decode(*doc);
  return 0;
}
