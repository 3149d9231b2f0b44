#pragma once
// A fresh directory under the system temporary directory, removed with everything
// in it when the test ends.

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    std::error_code ec;
    for (;;) {
      path_ =
          std::filesystem::temp_directory_path() / ("glintwood-test-" + std::to_string(rd()) + std::to_string(rd()));
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Every entry below dir, as relative paths, sorted ("a", "a/b.txt").
inline std::vector<std::string> treeOf(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(std::filesystem::relative(it->path(), dir, ec).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testsupport
