// Installing a downloaded pack as the game does it, timed whole from the archive
// on disk (the download is not timed) to the record on disk: unpack with the
// entry checks, count the pictures, move the files into the documents directory,
// sync the folder once, rename it into place, sync its parent, and write the
// data.json that records the pack (as the writer's worker does: temporary file,
// fsync, rename, folder sync). Beside `unzip -q` of the same 24-picture archive
// onto the same disk. Prints the ratio of the medians at the end; the goal is at
// most 1.2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/files/files.hpp"
#include "game/packs/content_handler.hpp"
#include "tests/engine/archive/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;

struct Pack {
  fs::path dir, archive;
  Pack() {
    dir = engine::files::uniquePath(fs::temp_directory_path(), "glintwood-pack-bench-");
    fs::create_directories(dir);
    archive = dir / "pack.zip";
    std::vector<testsupport::ZipEntry> e;
    for (int i = 1; i <= 24; ++i) {
      e.push_back({"Levels/" + std::to_string(i) + ".png", testsupport::imageLikeBytes(60 * 1024, i)});
      e.push_back({"Levels/" + std::to_string(i) + ".jpg", testsupport::imageLikeBytes(180 * 1024, 100 + i)});
    }
    e.push_back({"Backgrounds/floor_levelscene.jpg", testsupport::imageLikeBytes(200 * 1024, 1)});
    e.push_back({"Backgrounds/overlay.png", testsupport::imageLikeBytes(120 * 1024, 2)});
    e.push_back({"Backgrounds/floor.jpg", testsupport::imageLikeBytes(200 * 1024, 3)});
    e.push_back({"Sounds/music1.mp3", testsupport::imageLikeBytes(900 * 1024, 4)});
    e.push_back({"Sounds/levelCompleted.mp3", testsupport::imageLikeBytes(60 * 1024, 5)});
    testsupport::makeZip(archive, e);
  }
  ~Pack() { engine::files::removeAll(dir); }
};

Pack& pack() {
  static Pack p;
  return p;
}

double installOnce() {
  const fs::path run = engine::files::uniquePath(pack().dir, "run-");
  const fs::path staging = run / "tmp" / "pack-x", documents = run / "docs";
  fs::create_directories(staging);
  fs::create_directories(documents / "Resource");
  // The download leaves the archive in the staging folder.
  fs::copy_file(pack().archive, staging / "p.zip");
  game::PackFileSystem files;
  const auto t0 = std::chrono::steady_clock::now();
  auto r = game::ContentHandler::unpackAndInstall(staging / "p.zip", staging, documents, "se.velmora.puzzle.x", files,
                                                  {}, [] { return false; });
  // The record: a user data file of the size a player's has.
  const std::string record = "{\"downloadedAppIDs\":[{\"id\":\"se.velmora.puzzle.x\",\"levelCount\":24}],\"pad\":\"" +
                             std::string(6000, 'x') + "\"}";
  if (!engine::files::writeFileAtomic(documents / "data.json", record)) std::abort();
  const auto t1 = std::chrono::steady_clock::now();
  if (r.step != game::ContentHandler::InstallReport::Step::Installed || r.levelCount != 24) std::abort();
  engine::files::removeAll(run);
  return std::chrono::duration<double>(t1 - t0).count();
}

double unzipOnce() {
  const fs::path run = engine::files::uniquePath(pack().dir, "run-");
  fs::create_directories(run);
  fs::copy_file(pack().archive, run / "p.zip");
  const std::string cmd = "unzip -q '" + (run / "p.zip").string() + "' -d '" + (run / "out").string() + "'";
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) std::abort();
  const auto t1 = std::chrono::steady_clock::now();
  engine::files::removeAll(run);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_InstallPack(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(installOnce());
}
BENCHMARK(BM_InstallPack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UnzipTool(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(unzipOnce());
}
BENCHMARK(BM_UnzipTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Interleaved, so both see the same state of the disk cache.
  std::vector<double> install, unzip;
  for (int i = 0; i < 9; ++i) {
    install.push_back(installOnce());
    unzip.push_back(unzipOnce());
  }
  const double a = median(install), b = median(unzip);
  std::printf("install %.2f ms, unzip -q %.2f ms, ratio %.2f (goal <= 1.2)\n", a * 1e3, b * 1e3, a / b);
  return 0;
}
