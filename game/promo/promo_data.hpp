#pragma once
// "promodata.json" in the documents directory: the rotation index, the day of the
// last completed configuration fetch and the fetch frequency, between runs. The
// values live in GlobalState (promoLastGame, promoLastLaunch, promoFrequency).

#include <cstdint>
#include <filesystem>

#include "game/promo/promo_env.hpp"

namespace game {

class PromoData {
 public:
  static constexpr const char* kFile = "promodata.json";
  // Three numbers; a longer file is not one of ours and is read as unreadable.
  static constexpr std::uint64_t kMaxFileBytes = 4096;
  // promoLastLaunch after a recovery: forces a fetch.
  static constexpr int kForceFetch = 100;

  explicit PromoData(PromoEnv env) : env_(env) {}

  // Sets 0, 1, 1 in memory, then load().
  void init();
  // Reads the file: missing -> written at once with the values in memory; a JSON
  // object -> each key replaces the value in memory (absent: 0, 1, 1); anything
  // else (unreadable, not a regular file, too large, not an object) leaves the
  // values in memory and the file as it is.
  void load();
  // Writes the three values (through a temporary file); a failure is logged.
  void save();

  // The day of a completed fetch (saved as two-digit text).
  void recordFetchDay(int day);
  // A recovery: promoLastLaunch 100 (saved as a number).
  void forceFetch();

  std::filesystem::path path() const;

 private:
  PromoEnv env_;
  bool lastLaunchIsDay_ = false;
};

}  // namespace game
