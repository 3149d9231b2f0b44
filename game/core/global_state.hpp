#pragma once
// The player's persisted data (PersistedData, what data.json holds) and the few
// values of the run that one module keeps and others read. It holds no services,
// no callbacks, no configuration (AppConfig, read-only after the start-up) and
// nothing that one screen hands to another (each scene gets its arguments as a
// value, see scene_args.hpp). One instance lives in the game's core; modules get
// a reference to it. A field that may be unset is std::optional, and readers
// treat an unset switch as off.

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/app_config.hpp"
#include "game/core/persisted_data.hpp"

namespace game {

struct RestoreArea {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct GlobalState : PersistedData {
  // The values of the run, each with the module that writes it.
  // The error reporter: the cut message of the last unhandled error it handled.
  std::string logMessage;
  // The start-up (resume), then the pack grid: the downloads of the session.
  int DlcPacksLoaded = 0;
  // The start-up, then the rating prompt once it has asked: the iOS review prompt
  // may be used in this run.
  bool shouldPromptForIosReview = false;
  // The AdMob adapter: its ad is on screen (the suspend handler waits for it).
  bool suspendedByAd = false;
  // The promo data ("promodata.json"), kept by the promo module.
  std::optional<double> promoFrequency;
  std::optional<int> promoLastGame;
  std::optional<int> promoLastLaunch;
  // The board engine: the area fixed by the first board of the run.
  std::optional<RestoreArea> pieceRestoreArea;
  // The game scene and its board: the play time of the board (ms of the frame clock).
  std::optional<double> puzzleTimePlayed;
  // The rating prompt: muted for the rest of the run.
  bool dontShowRateForSession = false;
  // The pack grid: wall-clock seconds of the first grid of the run, then of the last
  // completed download.
  std::optional<std::int64_t> lastDownloadTime;
};

}  // namespace game
