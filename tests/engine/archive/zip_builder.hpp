#pragma once
// Builds zip archives for tests with libzip.

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace testsupport {

struct ZipEntry {
  enum Kind { File, Dir, Link };
  std::string name;
  std::string data;  // for a link: its target
  Kind kind = File;
  bool store = false;  // no compression, so the bytes appear as they are in the archive
};

inline void makeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) throw std::runtime_error("zip_open failed");
  for (const auto& e : entries) {
    zip_int64_t idx;
    if (e.kind == ZipEntry::Dir) {
      idx = zip_dir_add(za, e.name.c_str(), 0);
    } else {
      zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_OVERWRITE);
      if (idx < 0) zip_source_free(src);
    }
    if (idx < 0) throw std::runtime_error("cannot add " + e.name + ": " + zip_strerror(za));
    if (e.store) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    if (e.kind == ZipEntry::Link)
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  if (zip_close(za) != 0) throw std::runtime_error("zip_close failed");
}

// Bytes that look like a picture: varied enough that they do not compress to nothing.
inline std::string pictureBytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<char>((i % 4 == 0) ? (x & 0xff) : ((i / 64) & 0xff));
  }
  return s;
}

// Bytes that compress as image files do (hardly at all), with a little structure,
// as headers and flat areas give: reproducible by seed.
inline std::string imageLikeBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; i += 4) {
    std::uint32_t v = rng();
    for (std::size_t k = 0; k < 4 && i + k < n; ++k) s[i + k] = static_cast<char>(v >> (8 * k));
  }
  for (std::size_t i = 0; i < n; i += 1024) s.replace(i, std::min<std::size_t>(64, n - i), 64, '\0');
  return s;
}

}  // namespace testsupport
