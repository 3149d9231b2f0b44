#pragma once
// Per-pack settings: the colour of the square behind the board and the pack's
// pictures with the win effect of each, keyed by package id. The level scene puts
// a pack's row in force through setCustomGlobals; the board reads the values from
// GlobalState afterwards.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/global_state.hpp"

namespace game {

struct PackSettings {
  std::optional<Rgb> gameSceneBgColor;             // every row has one
  std::optional<std::vector<LevelEntry>> winParticles;  // {id, winParticle} per picture
  std::optional<Rgb> menuSceneHeadingColor;        // no row sets it
  std::optional<nlohmann::json> levelFrameConfig;  // no row sets it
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

  // Clears gameSceneBgColor and winParticles, then sets every field of the row of
  // packageName (or of "default" when it has none). Fields the row does not have
  // keep their values.
  static void setCustomGlobals(GlobalState& state, std::string_view packageName);

  // count entries {id = i, winParticle = "random"}, i from 1.
  static std::vector<LevelEntry> createWinParticles(int count);

  // The effect of a pack's picture in force: entry levelId of winParticles, or
  // "random" when the list or the entry is missing.
  static std::string winParticleFor(const GlobalState& state, int levelId);
};

}  // namespace game
