// Every file the win-effect catalogue names is one the asset manifest promises,
// so no celebration loads a missing image or sound.

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/puzzle/win_effects.hpp"

namespace game {
namespace {

// The manifest's particle lines, with {a,b,c} alternatives expanded.
std::set<std::string> manifestParticleFiles() {
  // If the file cannot be opened, the loop reads nothing and the set stays empty, which the test
  // reports separately.
  std::ifstream in(std::string(GLINTWOOD_SOURCE_DIR) + "/resources/manifest.txt");
  const std::string folder = ParticleConfigGlobal::kImageFolder;
  std::set<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    // Searching from position 0 only makes this a test for the folder as a prefix.
    if (line.rfind(folder, 0) != 0) continue;
    std::string rest = line.substr(folder.size());
    auto open = rest.find('{'), close = rest.find('}');
    if (open == std::string::npos || close == std::string::npos) {
      out.insert(rest);
      continue;
    }
    std::string head = rest.substr(0, open), tail = rest.substr(close + 1);
    std::string alternatives = rest.substr(open + 1, close - open - 1);
    std::size_t start = 0;
    // For "a,b" the pieces start at 0 and 2. After the last one start becomes 4, past the length
    // 3, which ends the loop. Only the first brace pair of a line is expanded.
    while (start <= alternatives.size()) {
      auto comma = alternatives.find(',', start);
      if (comma == std::string::npos) comma = alternatives.size();
      out.insert(head + alternatives.substr(start, comma - start) + tail);
      start = comma + 1;
    }
  }
  return out;
}

TEST(WinEffectAssets, EveryNamedFileIsInTheManifest) {
  const auto files = manifestParticleFiles();
  ASSERT_FALSE(files.empty()) << "manifest not found or without particle files";
  Screen screen;
  screen.width = 480;
  screen.height = 320;
  ParticleConfigGlobal catalogue(screen);
  auto packages = ParticleConfigGlobal::packagesWithSets();
  // The empty id selects the default set, which is then checked along with the packages that have
  // their own.
  packages.push_back("");
  for (const auto& package : packages) {
    SCOPED_TRACE(package);
    catalogue.getParticleConfig(package);
    // Checks the streamed images, the sound and the image of the burst, since each is a separate
    // file.
    for (const auto& [name, e] : catalogue.particles()) {
      for (const auto& image : e.name) EXPECT_TRUE(files.count(image)) << name << ": " << image;
      EXPECT_TRUE(files.count(e.sound)) << name << ": " << e.sound;
      EXPECT_TRUE(files.count(e.subParticle.name)) << name << ": " << e.subParticle.name;
    }
  }
}

}  // namespace
}  // namespace game
