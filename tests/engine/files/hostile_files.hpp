#pragma once
// What may lie in the place of a file the program reads, other than a file it
// wrote: a sparse file that states a terabyte (it costs no disk), a FIFO that no
// one writes to, a link to an endless device, a link that leads nowhere. Every
// reader of outside data must take each of these as it takes an unreadable file,
// at once and without taking it into memory.
//
//   for (Hostile h : kHostileFiles) {
//     SCOPED_TRACE(hostileName(h));
//     plantHostile(h, dir / "data.json");
//     ...
//   }

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

enum class Hostile { sparseTerabyte, fifo, linkToDevZero, danglingLink };

inline constexpr Hostile kHostileFiles[] = {Hostile::sparseTerabyte, Hostile::fifo, Hostile::linkToDevZero,
                                            Hostile::danglingLink};

inline const char* hostileName(Hostile h) {
  switch (h) {
    case Hostile::sparseTerabyte: return "a sparse file of a terabyte";
    case Hostile::fifo: return "a FIFO";
    case Hostile::linkToDevZero: return "a link to /dev/zero";
    case Hostile::danglingLink: return "a link that leads nowhere";
  }
  return "?";
}

// Replaces whatever is at path (its folder must exist). Throws when it cannot.
inline void plantHostile(Hostile h, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  auto fail = [&](const char* what) {
    throw std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
  };
  switch (h) {
    case Hostile::sparseTerabyte: {
      std::FILE* f = std::fopen(path.c_str(), "w");
      if (!f) fail("cannot create");
      std::fclose(f);
      if (::truncate(path.c_str(), static_cast<off_t>(1ll << 40)) != 0) fail("cannot extend");
      break;
    }
    case Hostile::fifo:
      if (::mkfifo(path.c_str(), 0644) != 0) fail("cannot make a FIFO at");
      break;
    case Hostile::linkToDevZero: std::filesystem::create_symlink("/dev/zero", path); break;
    case Hostile::danglingLink: std::filesystem::create_symlink(path.parent_path() / ".nothing-here", path); break;
  }
}

}  // namespace testsupport
