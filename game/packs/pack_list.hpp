#pragma once
// The pack list: "Dynamic_Content/Resource/Config/content.json" among the
// resources, one object whose "apps" array gives the packs in the order of the
// pack grid's tiles.
//
//   {"apps": [{"package": "se.velmora.puzzle.glintwood.free", "source": "bundled"},
//             {"package": "userPuzzles", "source": "bundled"},
//             {"package": "se.velmora.puzzle.critterly.free"},
//             {"source": "advertisement"}]}
//
// "source" is absent for a pack to download, "bundled" for a pack shipped with
// the app, "advertisement" for the slot of the inline promo tile (no package).
// The first entry's package is the app's main pack.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/paths.hpp"

namespace game {

class Logger;

enum class PackSource { Download, Bundled, Advertisement };

struct PackEntry {
  std::string package;  // empty only for the advertisement slot
  PackSource source = PackSource::Download;
  bool operator==(const PackEntry&) const = default;
};

class PackList {
 public:
  static constexpr const char* kPath = "Dynamic_Content/Resource/Config/content.json";
  // The list names a few dozen packs; a longer file is read as a missing one.
  static constexpr std::uint64_t kMaxFileBytes = 1u << 20;
  static constexpr const char* kUserPuzzles = "userPuzzles";

  // The entries of a decoded list. An entry that is not an object, has a source
  // other than the three, has a package that is not a package id, or lacks a
  // package outside the advertisement slot is skipped (and logged).
  static std::vector<PackEntry> decode(const nlohmann::json& doc, Logger* logger = nullptr);
  // Reads the list from the resource directory; empty when it is missing or does
  // not decode.
  static std::vector<PackEntry> load(const engine::BaseDirs& dirs, Logger* logger = nullptr);

  // The package of the first entry of the file, when the file, that entry and its
  // package are all there and valid; else fallback.
  static std::string mainPackage(const engine::BaseDirs& dirs, const std::string& fallback, Logger* logger = nullptr);

  static const char* sourceName(PackSource s);  // "", "bundled", "advertisement"
};

}  // namespace game
