#pragma once
// The progress marks of one picture in the player's data: how far its unfinished
// board is (completionPercentages: the whole percent of its pieces placed) and
// the largest piece count it was finished with (highestPieces). Both maps are
// keyed by pack (its id, "userPuzzles" for own photos, the app's package for the
// app's own pictures) and then by level id as decimal text; values are decimal
// text. The level strip, the own-photo list and the pack grid read them; the
// board and its win sequence write them, only through this.
//
//   PuzzleProgress progress(state.completionPercentages, state.highestPieces,
//                           PuzzleProgress::packKey(appId, state.packageName), levelId);
//   progress.open();                 // "0" for a picture seen for the first time
//   progress.setCompletion(7, 72);   // "9"
//   progress.resetCompletion();      // "0": finished, reset or a new piece count
//   progress.raiseHighest(30);       // the best count becomes 30 unless it is larger
//
// It refers to the maps it was given (they outlive it); a default-made one, or one
// with an empty pack key, writes nothing. Event thread only.

#include <optional>
#include <string>

#include "game/core/global_state.hpp"

namespace game {

class PuzzleProgress {
 public:
  PuzzleProgress() = default;
  PuzzleProgress(ProgressMap& completion, ProgressMap& highest, std::string pack, int levelId);

  // The pack key of a board: its pack id, else the app's package.
  static std::string packKey(const std::optional<std::string>& appId, const std::string& packageName);

  // Gives the picture the entry "0" when it has none.
  void open();
  // The share of pieces placed, as its whole percent.
  void setCompletion(int placed, int total);
  void resetCompletion();
  // Raises the best piece count to pieceCount when the stored one (read as a number;
  // missing or unreadable: 0) is smaller.
  void raiseHighest(int pieceCount);
  // The same rule on a map of best piece counts.
  static void raiseHighest(ProgressMap& highest, const std::string& pack, int levelId, int pieceCount);

 private:
  void writeCompletion(std::string value);

  ProgressMap* completion_ = nullptr;
  ProgressMap* highest_ = nullptr;
  std::string pack_;
  int levelId_ = 0;
  std::string level_;  // levelId_ as the maps' key
};

}  // namespace game
