// Installing a downloaded pack: unpacking a pack-sized archive (40 pictures of a
// few hundred KB, thumbnails, music) with the extractor, beside the unzip tool on
// the same archive.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/archive/zip_extractor.hpp"
#include "engine/files/files.hpp"
#include "tests/engine/archive/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;

// Owns one temporary folder that holds the archive and also takes the output of both benchmarks,
// so removing the folder clears up everything.
struct Pack {
  fs::path dir;
  fs::path archive;
  // Sum of the entries' unpacked sizes, not the archive's size on disk; both benchmarks base their
  // throughput on it.
  std::uint64_t bytes = 0;
  Pack() {
    dir = fs::temp_directory_path() / ("glintwood-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    archive = dir / "pack.zip";
    std::vector<testsupport::ZipEntry> entries;
    entries.push_back({"Levels/", "", testsupport::ZipEntry::Dir});
    for (int i = 1; i <= 40; ++i) {
      // Odd numbers ask for 320 KiB and get .png, even ones 220 KiB and .jpg: 20 of each make
      // 10800 KiB of pictures.
      std::size_t size = (i % 2 ? 320 : 220) * 1024;  // PNG-like and JPEG-like pictures
      entries.push_back(
          {"Levels/" + std::to_string(i) + (i % 2 ? ".png" : ".jpg"), testsupport::imageLikeBytes(size, i)});
    }
    for (int i = 1; i <= 40; ++i)
      entries.push_back({"Icons/" + std::to_string(i) + ".png", testsupport::imageLikeBytes(24 * 1024, 100 + i)});
    entries.push_back({"Sounds/music1.mp3", testsupport::imageLikeBytes(900 * 1024, 7)});
    entries.push_back({"Config/settings.json", std::string(2000, ' ')});
    for (const auto& e : entries) bytes += e.data.size();
    testsupport::makeZip(archive, entries);
  }
  ~Pack() {
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Pack& pack() {
  // Built on the first call and then shared. Both benchmarks call this before their loop, so
  // building the archive is never timed.
  static Pack p;
  return p;
}

void BM_InstallPack_Extractor(benchmark::State& state) {
  Pack& p = pack();
  fs::path out = p.dir / "out-extractor";
  for (auto _ : state) {
    // Clearing the previous output is kept off the clock, and each pass starts without an output
    // folder.
    state.PauseTiming();
    engine::files::removeAll(out);
    state.ResumeTiming();
    engine::ZipResult r = engine::extractZip(p.archive, out);
    if (r.isError) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.bytesWritten);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes));
  engine::files::removeAll(out);
}
BENCHMARK(BM_InstallPack_Extractor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstallPack_UnzipTool(benchmark::State& state) {
  Pack& p = pack();
  fs::path out = p.dir / "out-unzip";
  // -o overwrites without asking, so the tool cannot stop at a prompt; the quotes keep a path with
  // spaces in one piece.
  const std::string command = "unzip -q -o '" + p.archive.string() + "' -d '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    engine::files::removeAll(out);
    state.ResumeTiming();
    // The time includes starting a shell and the tool. A missing unzip also gives a non-zero
    // status and ends up here.
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes));
  engine::files::removeAll(out);
}
// Real time matters here because the unpacking happens in a child process, whose CPU time is not
// counted as this one's.
BENCHMARK(BM_InstallPack_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
