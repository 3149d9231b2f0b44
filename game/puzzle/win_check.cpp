/*
 * Picks and loads the sound for a finished picture, runs the win steps in a fixed order and can
 * fade that sound out early. A sound must be chosen before the win, otherwise the sequence runs
 * without one. The win stores the channel it took in channel_, which the fade reads later.
 * Callbacks and timers are held by lifetime_, so they end with the object.
 */
#include "game/puzzle/win_check.hpp"

#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/log_level_control.hpp"
#include "game/core/logger.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/celebration.hpp"
#include "game/puzzle/puzzle_progress.hpp"

namespace game {

WinCheck::WinCheck(WinCheckServices services) : s_(std::move(services)) {}

WinCheck::~WinCheck() {
  // Ended first because the completion callback and the fade timer hold a raw audio pointer; the
  // sound is disposed of after them.
  lifetime_.clear();
  if (completion_ && s_.audio) s_.audio->dispose(completion_);
}

void WinCheck::chooseCompletionSound(const std::optional<std::string>& appId) {
  std::filesystem::path chosen = s_.dirs.pathFor(kDefaultCompletionSound);
  // The id becomes a folder in a path, so it must pass isSafeName first. The error_code form of
  // the file test keeps the shipped sound on a failed lookup instead of throwing.
  if (appId && engine::isSafeName(*appId)) {
    const auto own = s_.dirs.documents / "Resource" / *appId / "Sounds" / "levelCompleted.mp3";
    std::error_code ec;
    if (std::filesystem::is_regular_file(own, ec)) chosen = own;
  }
  // A loaded sound with the same path is kept; a failed load left completion_ empty and is tried
  // again.
  if (chosen == completionPath_ && completion_) return;
  if (completion_ && s_.audio) s_.audio->dispose(completion_);
  completion_ = {};
  completionPath_ = chosen;
  // Loaded as a sound effect: a stream would stop the music playing on channel 1.
  if (s_.audio) completion_ = s_.audio->loadSound(completionPath_);
}

void WinCheck::raiseHighestPieces(ProgressMap& highest, const std::string& packKey, int levelId, int gameMode) {
  PuzzleProgress::raiseHighest(highest, packKey, levelId, gameMode);
}

void WinCheck::winSequence(Manager& board, Celebration& celebration) {
  auto& g = s_.state;
  const int n = board.model().count();
  const int placed = board.model().placedCount();
  if (s_.logLevel && s_.logLevel->quickFinish() && s_.logger)
    s_.logger->warning("Game", "Logger in level 5, puzzle completes with single piece");
  // The whole picture.
  for (auto* piece : board.pieces()) piece->hideOutline();
  if (s_.logger) s_.logger->dump("Game", "DID WIN: " + std::to_string(placed) + "/" + std::to_string(n));
  if (board.colorPuzzle()) board.colorPuzzle()->alpha = 1;
  if (s_.celebrationStarts) s_.celebrationStarts();
  // The completion sound on the first free channel from 3; the channel gets its
  // volume back when the sound ends.
  if (s_.audio && completion_) {
    const int channel = s_.audio->findFreeChannel(kCompletionChannel);
    if (channel > 0) {
      // Read before playing: a fade may leave the channel at 0, and onComplete puts this value
      // back.
      const float volume = s_.audio->volume(channel);
      engine::Audio* audio = s_.audio;
      channel_ = channel;
      audio->play(completion_, {.channel = channel, .loops = 0});
      lifetime_ += audio->onComplete(
          channel, [audio, volume](const engine::AudioCompletion& c) { audio->setVolume(c.channel, volume); });
    }
  }
  // The celebration, or the navigation at once.
  if (g.rewardSetting) celebration.start();
  else if (s_.celebrationEnds) s_.celebrationEnds();
  if (auto* ads = s_.adManager ? s_.adManager() : nullptr; ads && !s_.config.offlineMode) ads->addFinishedPuzzle();
  board.clearSavedBoard();
  // The first win ever tells the parent the celebration can be switched off.
  if (g.highestPieces.empty() && g.rewardSetting && s_.showToast)
    s_.showToast(s_.getString ? s_.getString(kDisableRewardsText) : std::string());
  // Comes after the empty test above, so this win cannot count as an earlier one.
  board.progress().raiseHighest(g.gameMode);
}

void WinCheck::stopRewardSound(engine::Runtime& runtime) {
  if (!s_.audio || channel_ <= 0 || !s_.audio->isPlaying(channel_)) return;
  constexpr int kSteps = 20;
  const float from = s_.audio->volume(channel_);
  engine::Audio* audio = s_.audio;
  const int channel = channel_;
  lifetime_ += runtime.timer(
      1000.0 / kSteps,
      [audio, from, channel](int count) {
        // With 20 steps of 50 ms, count 10 gives half the starting volume and count 20 gives 0.
        audio->setVolume(channel, from * static_cast<float>(kSteps - count) / kSteps);
      },
      kSteps);
}

}  // namespace game
