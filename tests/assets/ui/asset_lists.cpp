/*
 * Reads the render list and the sound list of the asset build into records for the tests. Both go
 * through readTable, which splits a file into rows of words; renders and sounds then check the row
 * length and convert the fields. A missing file or a row of the wrong length throws, so a broken
 * list cannot pass as a short one.
 */
#include "tests/assets/ui/asset_lists.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assets {

namespace {

std::vector<std::vector<std::string>> readTable(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    // Blank lines are tested first, because row[0] does not exist for them.
    if (row.empty() || row[0][0] == '#') continue;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::filesystem::path sourceDir() { return GLINTWOOD_SOURCE_DIR; }
std::filesystem::path resourceDir() { return GLINTWOOD_RESOURCE_DIR; }
std::filesystem::path binaryDir() { return GLINTWOOD_BINARY_DIR; }

std::vector<Render> renders() {
  std::vector<Render> out;
  for (const auto& row : readTable(sourceDir() / "resources/art/ui/renders.txt")) {
    if (row.size() < 3) throw std::runtime_error("renders.txt: short line " + row[0]);
    Render r;
    r.drawing = row[0];
    r.file = row[1];
    // "1440x960" splits into 1440 and 960. Without an "x" both substrings are the whole word, so
    // "64" gives 64 x 64.
    auto x = row[2].find('x');
    r.width = std::stoi(row[2].substr(0, x));
    r.height = std::stoi(row[2].substr(x + 1));
    r.variants = row.size() > 3 && row[3] == "variants";
    out.push_back(r);
  }
  return out;
}

std::vector<Sound> sounds() {
  std::vector<Sound> out;
  for (const auto& row : readTable(sourceDir() / "resources/sounds/sounds.txt")) {
    if (row.size() != 2) throw std::runtime_error("sounds.txt: bad line " + row[0]);
    out.push_back({row[0], row[1]});
  }
  return out;
}

std::filesystem::path soundPath(const Sound& s) {
  const std::string prefix = "@build/";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (s.file.rfind(prefix, 0) == 0) return binaryDir() / s.file.substr(prefix.size());
  return resourceDir() / s.file;
}

std::string variantName(const std::string& file, int scale) {
  auto dot = file.rfind('.');
  return file.substr(0, dot) + "@" + std::to_string(scale) + "x" + file.substr(dot);
}

}  // namespace assets
