#pragma once
// Per-pack settings: the colour of the square behind the board and the pack's
// pictures with the win effect of each, keyed by package id. The level scene
// looks up the row of the pack it shows (settingsFor) and hands its colour and
// effects to the game scene with the picture; the board takes them from there.
//
//   const PackSettings& row = DlcConfig::settingsFor(packId);
//   args.gameSceneBgColor = row.gameSceneBgColor;
//
// The table is built once and never changes; any thread may read it.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/app_config.hpp"
#include "game/core/persisted_data.hpp"

namespace game {

struct PackSettings {
  std::optional<Rgb> gameSceneBgColor;                  // every row has one
  std::optional<std::vector<LevelEntry>> winParticles;  // {id, winParticle} per picture
  std::optional<Rgb> menuSceneHeadingColor;             // no row sets it
  std::optional<nlohmann::json> levelFrameConfig;       // no row sets it
  bool operator==(const PackSettings&) const = default;
};

class DlcConfig {
 public:
  static constexpr const char* kDefault = "default";
  static constexpr const char* kRandom = "random";

  // Every row, the "default" row (only a colour) included.
  static const std::map<std::string, PackSettings, std::less<>>& config();
  // The row of a package id, or nullptr.
  static const PackSettings* find(std::string_view packageName);

  // The settings in force for a pack: its row, or the "default" row (a colour and
  // no pictures) when it has none.
  static const PackSettings& settingsFor(std::string_view packageName);

  // count entries {id = i, winParticle = "random"}, i from 1.
  static std::vector<LevelEntry> createWinParticles(int count);

  // The effect of a pack's picture: entry levelId of winParticles, or "random"
  // when the list or the entry is missing.
  static std::string winParticleFor(const std::optional<std::vector<LevelEntry>>& winParticles, int levelId);
};

}  // namespace game
