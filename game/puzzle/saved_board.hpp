#pragma once
// The saved board of one picture: a file of its own in the documents directory
// that brings an unfinished board back as it was left (piece count, difficulty,
// edges mode, groups, play time).
//
// File: "puzzle_data_<levelId>.json", or "puzzle_data_<packId>_<levelId>.json"
// when a pack id is given ("userPuzzles" for own photos). One JSON object:
//
//   pieceTable   array    one entry per piece, in the board's list order
//   gameMode     number   the board's piece count (6, 9, 12, 16, 30, 56 or 72)
//   timePlayed   number   play time in ms
//   edgesHidden  boolean  edges mode is on
//   difficulty   number   1, 2 or 3
//
// Piece entry:
//   myCol, myRow    number   grid cell, from 1; identifies the piece
//   x, y            number   top-left corner in content units
//   xScale, yScale  number   nominal scale (tray scale or the board scale 0.5)
//   alpha           number   0 for a piece hidden by edges mode
//   isDropped       boolean  lies on the table
//   isTouched       boolean  can still be dragged (not placed)
//   rightPlace      object   {x, y, width, height, state}; "writePlace" is read
//                            where "rightPlace" is missing
//   snapPieces      array    {myCol, myRow} of every other member of its group
//
// A cleared board is the empty object "{}". A file that is missing, does not
// decode, is not an object or has no valid "pieceTable" is no saved board. Every
// write goes through a temporary file and a rename, so a board already on disk
// survives a failed or interrupted save.
//
// The in-memory record (saveData) is the one last loaded or cleared; save() writes
// the file and leaves it alone, so saveData()->difficulty answers the value the
// board was loaded with.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/file_writer.hpp"
#include "engine/files/files.hpp"
#include "engine/files/paths.hpp"

namespace game {

class Logger;
struct GlobalState;

struct SavedCell {
  int myCol = 0, myRow = 0;
  bool operator==(const SavedCell&) const = default;
};

struct SavedRightPlace {
  double x = 0, y = 0, width = 0, height = 0;
  bool state = false;  // placed
  bool operator==(const SavedRightPlace&) const = default;
};

struct SavedPiece {
  int myCol = 0, myRow = 0;
  double x = 0, y = 0;
  double xScale = 0.5, yScale = 0.5;
  double alpha = 1;
  bool isDropped = false;
  bool isTouched = true;
  SavedRightPlace rightPlace;
  std::vector<SavedCell> snapPieces;  // the other members of its group
  bool operator==(const SavedPiece&) const = default;
};

struct SavedPuzzle {
  std::vector<SavedPiece> pieceTable;
  int gameMode = 6;
  double timePlayed = 0;  // ms
  bool edgesHidden = false;
  int difficulty = 1;
  bool operator==(const SavedPuzzle&) const = default;

  // The entry of a cell, or nullptr.
  const SavedPiece* find(int myCol, int myRow) const;
};

// What a decoded record is normalised against.
struct SavedBoardLimits {
  // The area a piece must reach into: a piece's position is clamped so that at
  // least half of it lies inside. Unset: positions are kept (finite values only).
  struct Area {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  std::optional<Area> area;
  double boardScale = 0.5;  // scale of a piece on the table or placed
  double minScale = 0.05;   // smallest tray scale accepted
};

// The piece counts a board can have.
bool isSavedGameMode(int n);

// --- encoding ---
nlohmann::json encodeSavedPuzzle(const SavedPuzzle& record);
std::string encodeSavedPuzzleText(const SavedPuzzle& record);

// --- normalising decode ---
// nullopt for no saved board: not an object, no "pieceTable" array, or no usable
// entry. Otherwise the record normalised:
//  - at most the pieces of the count are taken: entries after the gameMode-th
//    usable one are not read (without a valid gameMode, a table of more than 72
//    usable entries is no board), and an entry's snapPieces are read up to as
//    many cells; so a table of any length restores in the time and memory of a
//    board;
//  - entries without integer cells from 1, or without a right place of four finite
//    numbers, or repeating a cell already seen, are dropped; other wrong-typed
//    values take their defaults;
//  - gameMode is one of the seven counts (else the number of entries when that is
//    one, else no board); difficulty 1 to 3 (else 1); timePlayed finite and not
//    negative (else 0); alpha within 0 to 1;
//  - a placed piece lies exactly at its right place at the board scale; a piece on
//    the table has the board scale; a tray piece keeps its scale within
//    minScale..boardScale; isTouched is !rightPlace.state;
//  - positions are clamped to limits.area;
//  - groups are rebuilt: pieces that name each other (either way), both lie
//    unplaced on the table and are grid neighbours are joined, a group is every piece connected
//    that way, its members take the offset of its first member in list order, and
//    snapPieces lists every other member in list order.
std::optional<SavedPuzzle> decodeSavedPuzzle(const nlohmann::json& doc, const SavedBoardLimits& limits = {});
std::optional<SavedPuzzle> decodeSavedPuzzle(std::string_view text, const SavedBoardLimits& limits = {});

// --- files ---
// "puzzle_data_<levelId>.json" for an empty pack id, else
// "puzzle_data_<packId>_<levelId>.json"; nullopt when the pack id is not a
// package id (letters, digits, '.', '_', '-').
std::optional<std::string> savedBoardFileName(std::string_view packId, int levelId);
// The file in the documents directory, or nullopt as above.
std::optional<std::filesystem::path> savedBoardPath(const engine::BaseDirs& dirs, std::string_view packId, int levelId);

// The saved-board module: one per app, on the event thread.
class SavePuzzle {
 public:
  // A board of 72 pieces in one group, every member naming every other, is some
  // 140 KiB; a longer file is no saved board and is not read.
  static constexpr std::uint64_t kMaxFileBytes = 512u << 10;

  // state (may be null): load() sets its puzzleTimePlayed. logger (may be null):
  // failed writes and rejected files are logged.
  // writer (may be null; not owned): boards are written behind the event thread,
  // and reads see the newest board handed over even before it is on disk.
  SavePuzzle(const engine::BaseDirs& dirs, GlobalState* state = nullptr, Logger* logger = nullptr,
             engine::files::FileWriter* writer = nullptr);

  // Normalisation applied by load() (the board sets the screen's area).
  void setLimits(const SavedBoardLimits& limits) { limits_ = limits; }
  const SavedBoardLimits& limits() const { return limits_; }

  // Reads the file into saveData (nullopt: no saved board) and sets the
  // GlobalState's puzzleTimePlayed to its timePlayed, or 0.
  const std::optional<SavedPuzzle>& load(std::string_view packId, int levelId);
  // Reads and decodes the file without touching saveData.
  std::optional<SavedPuzzle> read(std::string_view packId, int levelId) const;
  // Writes the record atomically; saveData is not changed. Every piece is written
  // by the same rule a read applies: placed ones at their right place, placed ones
  // and those on the table at limits().boardScale (never a pulse's scale), tray
  // ones within the tray's range; isTouched is !rightPlace.state. A failure is
  // logged and reported; the file on disk is
  // then the one before. With a writer the write is handed over and a failure is
  // logged once it is known.
  engine::files::Result save(std::string_view packId, int levelId, const SavedPuzzle& record);
  // Empties saveData and writes the empty record; the file stays.
  engine::files::Result clear(std::string_view packId, int levelId);

  // The own-photo list renumbers boards when a photo is deleted.
  // Removes the file of (packId, levelId); a missing file is success.
  engine::files::Result removeFile(std::string_view packId, int levelId);
  // The file of `from` replaces that of `to` when it exists; otherwise the file of
  // `to` is removed, so `to` never keeps a board that belonged to it before.
  engine::files::Result moveFile(std::string_view packId, int from, int to);
  bool fileExists(std::string_view packId, int levelId) const;

  const std::optional<SavedPuzzle>& saveData() const { return saveData_; }
  // A top-level value of saveData by key ("difficulty", "gameMode", ...), as it
  // is stored; nullopt when absent or when there is no saved board.
  std::optional<nlohmann::json> getValue(std::string_view key) const;

 private:
  engine::files::Result write(std::string_view packId, int levelId, const std::string& text);

  engine::BaseDirs dirs_;
  GlobalState* state_ = nullptr;
  Logger* logger_ = nullptr;
  engine::files::FileWriter* writer_ = nullptr;
  SavedBoardLimits limits_;
  std::optional<SavedPuzzle> saveData_;
};

}  // namespace game
