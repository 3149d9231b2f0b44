// A photo handed over by the picker or dropped on the window: any kind of file,
// decoded as the player's own photo is.
#include <fstream>

#include "engine/device/photo_decoder.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzsupport::scratch() / "photo";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)engine::decodePhoto(file);
  return 0;
}
