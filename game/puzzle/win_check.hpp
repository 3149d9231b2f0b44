#pragma once
// What a finished board does: the whole picture shows, the completion sound plays,
// the celebration starts (unless the player switched it off), the ad manager
// counts the puzzle, the picture's saved board is cleared and its progress reset,
// the very first win ever shows a toast about the celebration switch, and the
// picture's best piece count is raised.
//
//   WinCheck wins(services);
//   wins.chooseCompletionSound(appId);        // each time a visit builds its first board
//   board.setWinSequence([&] { wins.winSequence(board, celebration); });
//
// The board runs the sequence at most once per board, also when two slides end
// after the last placement.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/files/paths.hpp"
#include "engine/runtime/handle.hpp"
#include "game/core/global_state.hpp"

namespace game {

class Logger;
class LogLevelControl;
class Manager;
class Celebration;

class AdManagerApi;

struct WinCheckServices {
  engine::Audio* audio = nullptr;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  const AppConfig& config;
  Logger* logger = nullptr;
  // The run's log level; at its top a win warns that one piece completed it
  // (unset: never).
  const LogLevelControl* logLevel = nullptr;
  // Shows a toast with the text (the host keeps it to clean it up).
  std::function<void(const std::string& text)> showToast;
  // Texts by id.
  std::function<std::string(int id)> getString;
  // As the board's: the host's navigation around the celebration.
  std::function<void()> celebrationStarts;
  std::function<void()> celebrationEnds;
  // The ad manager, once the start-up has made it (none before, or unset).
  std::function<AdManagerApi*()> adManager;
};

class WinCheck {
 public:
  static constexpr const char* kDefaultCompletionSound = "Resource/Sounds/levelCompleted.mp3";
  static constexpr int kDisableRewardsText = 120;
  static constexpr int kCompletionChannel = 3;

  explicit WinCheck(WinCheckServices services);
  ~WinCheck();
  WinCheck(const WinCheck&) = delete;
  WinCheck& operator=(const WinCheck&) = delete;

  // An installed pack may bring its own completion sound ("Resource/<pack>/Sounds/
  // levelCompleted.mp3" in the documents); every other board uses the shipped one.
  void chooseCompletionSound(const std::optional<std::string>& appId);
  const std::filesystem::path& completionSound() const { return completionPath_; }

  // The win sequence of a finished board.
  void winSequence(Manager& board, Celebration& celebration);

  // Fades the completion sound's channel out over a second while it plays.
  void stopRewardSound(engine::Runtime& runtime);
  int completionChannel() const { return channel_; }

  // Raises the picture's best piece count to gameMode when the stored one (read as
  // a number, missing or unreadable: 0) is smaller.
  static void raiseHighestPieces(ProgressMap& highest, const std::string& packKey, int levelId, int gameMode);

 private:
  WinCheckServices s_;
  std::filesystem::path completionPath_;
  engine::SoundId completion_;
  int channel_ = 0;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
