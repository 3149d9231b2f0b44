#pragma once
// The list of the player's own photo puzzles (the pseudo pack "userPuzzles"):
// "userPuzzles.json" in the documents directory, a JSON array of {"id", "image"}
// records in slot order. "id" is the record's 1-based position; "image" is the
// photo's file name in the documents directory ("<seconds>.jpg", or
// "<seconds>_<n>.jpg" when that second was taken) or "empty". The last record is
// always the add slot {"id": n, "image": "empty"}; an "empty" record before it is
// a hole left by a deletion.
//
// Progress and saved boards of own photos are keyed by the record's id
// (completionPercentages / highestPieces "userPuzzles", and
// "puzzle_data_userPuzzles_<id>.json").
//
// Loading never loses photos: a list that is missing (nothing at all in its
// place) is written as the add slot alone, after the photo files present if there
// are any; a list that cannot be read (a folder, a FIFO, a device, a link that
// leads nowhere, a file longer than kMaxFileBytes), does not decode or holds
// records of the wrong form is kept aside as "userPuzzles.json.bad-<seconds>" and
// rebuilt from the photo files present. Every write goes through a temporary file
// and a rename.
//
// A photo file is written before the list that names it, and a deletion writes
// the list before it removes the file, so a run cut short between the two leaves
// a photo file that no record names; removeUnlistedPhotos() clears those at
// start.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/file_writer.hpp"
#include "engine/files/files.hpp"
#include "engine/files/paths.hpp"
#include "game/core/global_state.hpp"

namespace game {

class Logger;
class SavePuzzle;

// What a deletion did.
struct PhotoDeletion {
  engine::files::Result written;  // writing the list; on failure nothing changed
  bool compacted = false;         // the later records moved down by one
  // The photo file that no record names any more, to be removed once the level
  // scene has gone (removePhoto); nullopt for a hole or a file still in use.
  std::optional<std::string> imageToRemove;
};

class OwnPhotoList {
 public:
  static constexpr const char* kFileName = "userPuzzles.json";
  static constexpr const char* kEmpty = "empty";
  static constexpr const char* kPackId = "userPuzzles";
  // Some forty bytes a record: room for tens of thousands of photos.
  static constexpr std::uint64_t kMaxFileBytes = 1u << 20;

  // mainPackage is read from the pack list now; fallback is the app's
  // packagenameFree. wallClock gives seconds (the name of a kept-aside list).
  // writer (may be null; not owned): what load() writes (a missing or mended
  // list) goes behind the event thread. save() and deleteRecord() write the list
  // at once, on the calling thread; the own-photo handler hands a deletion's list
  // to the writer itself and finishes it with deletionWritten() once it is on disk.
  OwnPhotoList(const engine::BaseDirs& dirs, std::string packagenameFree, Logger* logger = nullptr,
               std::function<std::int64_t()> wallClock = {}, engine::files::FileWriter* writer = nullptr);

  // Reads the list (recovering it as above), stores it in levels() and returns it.
  const std::vector<LevelEntry>& load();

  const std::vector<LevelEntry>& levels() const { return levels_; }
  // For the own-photo editor and the delete mode, which change the list and
  // then save() it.
  std::vector<LevelEntry>& levels() { return levels_; }
  const std::string& mainPackage() const { return mainPackage_; }

  // Writes levels() atomically. A failure is logged and reported; the file on
  // disk is then the one before.
  engine::files::Result save();

  // Removes the photo files of the documents directory that the list on disk
  // does not name: a photo accepted or deleted by a run that was cut short. Call
  // it at start, before the list is first loaded. Nothing is removed when the
  // list is missing or cannot be used (load() then rebuilds it from the photos).
  // Gives how many files went.
  int removeUnlistedPhotos();

  // Deletes the record with this id (a photo or a hole; never the add slot).
  // The last photo before the add slot, or a hole, is taken out and every later
  // record, with its progress and its saved board, moves down by one; any other
  // photo leaves a hole, its progress and saved board cleared. The list is written
  // first, atomically: when that fails nothing is changed (list, progress, boards).
  // Progress maps are the "userPuzzles" entries of completionPercentages and
  // highestPieces; the caller saves the user data afterwards.
  PhotoDeletion deleteRecord(int id, ProgressMap& completionPercentages, ProgressMap& highestPieces,
                             SavePuzzle& boards);
  // The same deletion in steps, for a list written behind the event thread: the
  // list that deleting record `id` makes (nullopt for the add slot or an unknown
  // id) and the moves of the saved boards it makes, asked for before it; once
  // that list is on disk, the boards moved (moveBoards, on any thread) and the
  // rest of the deletion (the list taken, the progress renumbered).
  struct BoardStep {
    int from = 0, to = 0;  // the board of record `from` moves to `to`; to 0: it is removed
  };
  std::optional<std::vector<LevelEntry>> listWithout(int id) const;
  std::vector<BoardStep> boardStepsOfDeletion(int id) const;
  // Any thread; logs nothing and answers what failed.
  static std::vector<std::string> moveBoards(const engine::BaseDirs& dirs, const std::vector<BoardStep>& steps);
  PhotoDeletion deletionWritten(int id, std::vector<LevelEntry> next, ProgressMap& completionPercentages,
                                ProgressMap& highestPieces);
  // Removes a photo file that no record names; logs the outcome. False when the
  // name fails the check, a record still names it or the removal failed.
  bool removePhoto(const std::string& image);

  // The photo file of a record, or nullopt for "empty" and for names that fail
  // the check.
  std::optional<std::filesystem::path> photoPath(const LevelEntry& record) const;
  // A name for a photo accepted at these wall-clock seconds that no file and no
  // record uses: "<seconds>.jpg", else "<seconds>_1.jpg", "<seconds>_2.jpg", ...
  std::string freePhotoName(std::int64_t seconds) const;

  // Digits, optionally "_" and digits, then ".jpg"; or "empty".
  static bool isRecordImage(std::string_view name);
  static bool isPhotoFileName(std::string_view name);  // as above without "empty"

  // The records of a decoded list, normalised (ids are positions, an add slot
  // ends it); nullopt when it is not an array of {"id": integer, "image": checked
  // name} records, or holds none.
  static std::optional<std::vector<LevelEntry>> decode(const nlohmann::json& doc);
  static nlohmann::json encode(const std::vector<LevelEntry>& levels);
  // The list of the add slot alone.
  static std::vector<LevelEntry> addSlotOnly();

 private:
  std::vector<LevelEntry> rebuildFromPhotos() const;
  // Whether deleting record `id` takes it out (the later records moving down)
  // rather than leaving a hole.
  bool compactsOnDeletion(int id) const;
  engine::files::Result write(const std::vector<LevelEntry>& levels);
  // Hands the list to the writer (write() without one); a failure is logged later.
  void writeBehind(const std::vector<LevelEntry>& levels);

  engine::BaseDirs dirs_;
  Logger* logger_ = nullptr;
  std::function<std::int64_t()> wallClock_;
  engine::files::FileWriter* writer_ = nullptr;
  std::string mainPackage_;
  std::vector<LevelEntry> levels_;
};

}  // namespace game
