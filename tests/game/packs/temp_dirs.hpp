/*
 * Gives a test its own directory tree for as long as a TempDirs object lives, with helpers that
 * write and read whole files in binary mode, so line endings stay as they are.
 */
#pragma once
// Fresh base directories under the system temporary directory, removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/files.hpp"
#include "engine/files/paths.hpp"

namespace game::testing {

struct TempDirs {
  TempDirs() {
    root = engine::files::uniquePath(std::filesystem::temp_directory_path(), "glintwood_data_test_");
    dirs.resource = root / "Resource";
    dirs.documents = root / "Documents";
    dirs.caches = root / "Caches";
    dirs.temporary = root / "Temporary";
    std::filesystem::create_directories(dirs.resource);
    dirs.ensureWritable();
  }
  ~TempDirs() { engine::files::removeAll(root); }
  // A copy would share the root, and whichever object died first would delete the tree under the
  // other.
  TempDirs(const TempDirs&) = delete;
  TempDirs& operator=(const TempDirs&) = delete;

  static void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root;
  engine::BaseDirs dirs;
};

}  // namespace game::testing
