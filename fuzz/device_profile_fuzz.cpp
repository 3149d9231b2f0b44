// A --profile file laid over the desktop default.
#include <stdexcept>

#include "engine/device/device_profile.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)engine::DeviceProfile::fromJsonText(fuzzsupport::text(data, size), engine::DeviceProfile{}, "fuzz");
  } catch (const std::runtime_error&) {
    // a clear refusal is what a bad profile gets
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
