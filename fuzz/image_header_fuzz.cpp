// Image headers, and decodes within the limits they allow.
#include "engine/display/bitmap.hpp"
#include "engine/display/image_header.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzzsupport::text(data, size);
  (void)engine::readImageHeader(bytes);
  (void)engine::Bitmap::decode(bytes, engine::ImageLimits{512, 512 * 512});
  (void)engine::Bitmap::decodeFitting(bytes, 64, 64);
  return 0;
}
