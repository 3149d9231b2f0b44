#pragma once
// The lists the asset build renders from (resources/art/ui/renders.txt and
// resources/sounds/sounds.txt), read back so the tests check every file they name.

#include <filesystem>
#include <string>
#include <vector>

namespace assets {

struct Render {
  std::string drawing;  // SVG under resources/art/ui
  std::string file;     // path in the resource directory
  int width = 0, height = 0;
  bool variants = false;
};

struct Sound {
  std::string recipe;
  std::string file;  // path in the resource directory, or "@build/..." in the build tree
};

std::filesystem::path sourceDir();
std::filesystem::path resourceDir();
std::filesystem::path binaryDir();

std::vector<Render> renders();
std::vector<Sound> sounds();
// Where a sound of the list lands.
std::filesystem::path soundPath(const Sound& s);
// "a/b/name.png" -> "a/b/name@2x.png"
std::string variantName(const std::string& file, int scale);

}  // namespace assets
