/*
 * Writes one picture's progress into two borrowed maps, by pack and then by level. An empty pack
 * key turns each write into a no-op, as does a missing map.
 */
#include "game/puzzle/puzzle_progress.hpp"

#include <charconv>
#include <system_error>
#include <utility>

#include "game/puzzle/board_model.hpp"

namespace game {

PuzzleProgress::PuzzleProgress(ProgressMap& completion, ProgressMap& highest, std::string pack, int levelId)
    : completion_(&completion),
      highest_(&highest),
      pack_(std::move(pack)),
      levelId_(levelId),
      level_(std::to_string(levelId)) {}

std::string PuzzleProgress::packKey(const std::optional<std::string>& appId, const std::string& packageName) {
  return appId ? *appId : packageName;
}

void PuzzleProgress::open() {
  // Tested before operator[], which would add an entry for the pack. try_emplace then leaves a
  // level's existing mark alone.
  if (!completion_ || pack_.empty()) return;
  (*completion_)[pack_].try_emplace(level_, "0");
}

void PuzzleProgress::setCompletion(int placed, int total) { writeCompletion(BoardModel::progressText(placed, total)); }

void PuzzleProgress::resetCompletion() { writeCompletion(std::string(1, '0')); }

void PuzzleProgress::writeCompletion(std::string value) {
  if (!completion_ || pack_.empty()) return;
  (*completion_)[pack_][level_] = std::move(value);
}

void PuzzleProgress::raiseHighest(int pieceCount) {
  if (highest_) raiseHighest(*highest_, pack_, levelId_, pieceCount);
}

void PuzzleProgress::raiseHighest(ProgressMap& highest, const std::string& pack, int levelId, int pieceCount) {
  if (pack.empty()) return;
  auto& best = highest[pack][std::to_string(levelId)];
  long stored = 0;
  // A new entry is an empty string, which fails to parse and counts as 0. With "30" stored, 72
  // replaces it, while 16 or 30 leaves it.
  if (std::from_chars(best.data(), best.data() + best.size(), stored).ec != std::errc()) stored = 0;
  if (stored < pieceCount) best = std::to_string(pieceCount);
}

}  // namespace game
