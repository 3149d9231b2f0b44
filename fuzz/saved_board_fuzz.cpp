// A saved board as the game scene restores it.
#include "fuzz/fuzz_support.hpp"
#include "game/puzzle/saved_board.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)game::decodeSavedPuzzle(fuzzsupport::text(data, size));
  return 0;
}
