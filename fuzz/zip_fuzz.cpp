// A downloaded pack archive, extracted into a fresh folder.
#include "engine/archive/zip_extractor.hpp"
#include "engine/files/files.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = fuzzsupport::scratch() / "zip";
  // This removes the last archive and its out folder together, so files extracted from an earlier
  // input can't mix with those of this one.
  engine::files::removeAll(dir);
  engine::files::makeDirectories(dir);
  engine::files::writeFile(dir / "pack.zip", fuzzsupport::text(data, size));
  (void)engine::extractZip(dir / "pack.zip", dir / "out");
  return 0;
}
