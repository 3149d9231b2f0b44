// The list of the player's own photos, decoded and written back.
#include "engine/util/json.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/menus/own_photo_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = engine::parseJson(fuzzsupport::text(data, size));
  if (!doc) return 0;
  if (auto levels = game::OwnPhotoList::decode(*doc)) (void)engine::dumpJson(game::OwnPhotoList::encode(*levels));
  return 0;
}
