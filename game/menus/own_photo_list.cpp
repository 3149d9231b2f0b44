/*
 * Keeps the player's photos as an ordered list in one JSON document next to the photo files. A
 * record's id is its position plus one, and the last record is empty: the add slot. load() fills
 * levels_ from the newest text or from the photo files, and the other members work from there.
 * deleteRecord() runs a deletion in one go; listWithout(), boardStepsOfDeletion(), moveBoards()
 * and deletionWritten() are its steps for a caller that writes the list itself. Either way the
 * board steps must be computed while levels_ is still the old list, and levels_ changes only after
 * the new list is written.
 */
#include "game/menus/own_photo_list.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "engine/util/json.hpp"
#include "game/core/logger.hpp"
#include "game/core/user_data.hpp"
#include "game/packs/pack_list.hpp"
#include "game/puzzle/saved_board.hpp"

namespace game {

namespace {

constexpr const char* kTag = "Custom Images";

// Empty text is refused, which is what rejects names such as "_1.jpg" and "17_.jpg".
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LevelEntry record(int id, std::string image) {
  LevelEntry e;
  e.id = id;
  e.image = std::move(image);
  return e;
}

// Sort key of a photo name: the seconds, then the suffix number.
std::tuple<std::size_t, std::string, std::size_t, std::string> photoKey(std::string_view name) {
  // Cuts the four characters of ".jpg" unchecked, so the name must have passed isPhotoFileName()
  // first; a shorter one would wrap the length.
  std::string_view stem = name.substr(0, name.size() - 4);
  // Without an underscore the suffix stays empty and sorts first: 1700.jpg, 1700_2.jpg,
  // 1700_10.jpg, where plain text order would put _10 before _2.
  std::string_view secs = stem, suffix;
  if (auto u = stem.find('_'); u != std::string_view::npos) {
    secs = stem.substr(0, u);
    suffix = stem.substr(u + 1);
  }
  // Compare numbers of any length: longer is larger, then text order.
  return {secs.size(), std::string(secs), suffix.size(), std::string(suffix)};
}

// The progress entries of own photos after deleting record `id` of n records:
// with compaction the entries of id+1..n move down by one and that of id goes;
// without it only the entry of id goes. Keys that are not ids stay.
std::map<std::string, std::string> renumbered(const std::map<std::string, std::string>& in, int id, int n,
                                              bool compaction) {
  // With id 2, n 4 and compaction, key 1 stays, 2 goes, 3 becomes 2 and 4 becomes 3. Without
  // compaction only 2 goes.
  std::map<std::string, std::string> out;
  std::vector<std::pair<int, std::string>> moved;
  for (const auto& [key, value] : in) {
    int k = 0;
    // Fewer than nine digits always fit an int, so stoi cannot throw; longer keys count as not
    // being ids and are kept.
    bool numeric = allDigits(key) && key.size() < 9;
    if (numeric) k = std::stoi(key);
    if (!numeric || k < id || k > n) {
      out[key] = value;
    } else if (k > id) {
      if (compaction) {
        moved.emplace_back(k - 1, value);
      } else {
        out[key] = value;
      }
    }
  }
  for (auto& [k, v] : moved) out[std::to_string(k)] = std::move(v);
  return out;
}

}  // namespace

OwnPhotoList::OwnPhotoList(const engine::BaseDirs& dirs, std::string packagenameFree, Logger* logger,
                           std::function<std::int64_t()> wallClock, engine::files::FileWriter* writer)
    : dirs_(dirs), logger_(logger), wallClock_(std::move(wallClock)), writer_(writer) {
  // A caller may pass its own clock; the default counts whole seconds of system time. The clock
  // dates the name of a list that is put aside.
  if (!wallClock_) {
    wallClock_ = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  mainPackage_ = PackList::mainPackage(dirs_, packagenameFree, logger_);
  // Until load() runs the list is the add slot alone, so n is 1 and listWithout() refuses every
  // id.
  levels_ = addSlotOnly();
}

// Accepts digits, or digits, one underscore and digits, before ".jpg". A second underscore lands
// in the suffix and fails the digit test. No path separator can pass, so an accepted name joined
// to the documents directory stays directly inside it.
bool OwnPhotoList::isPhotoFileName(std::string_view name) {
  constexpr std::string_view ext = ".jpg";
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext) return false;
  std::string_view stem = name.substr(0, name.size() - ext.size());
  auto u = stem.find('_');
  if (u == std::string_view::npos) return allDigits(stem);
  return allDigits(stem.substr(0, u)) && allDigits(stem.substr(u + 1));
}

bool OwnPhotoList::isRecordImage(std::string_view name) { return name == kEmpty || isPhotoFileName(name); }

std::vector<LevelEntry> OwnPhotoList::addSlotOnly() { return {record(1, kEmpty)}; }

// All or nothing: one bad record makes the whole list unusable, so load() rebuilds rather than
// dropping entries. An id must be present as a number, but its value is ignored and replaced by
// the position, so ids 1, 3, 7 come out as 1, 2, 3.
std::optional<std::vector<LevelEntry>> OwnPhotoList::decode(const nlohmann::json& doc) {
  if (!doc.is_array() || doc.empty()) return std::nullopt;
  std::vector<LevelEntry> out;
  for (const nlohmann::json& r : doc) {
    if (!r.is_object()) return std::nullopt;
    auto id = engine::jsonOpt<int>(r, "id");
    auto image = engine::jsonOpt<std::string>(r, "image");
    if (!id || !image || !isRecordImage(*image)) return std::nullopt;
    out.push_back(record(static_cast<int>(out.size()) + 1, *image));
  }
  // Restores the rule that the list ends in an add slot: two photos and nothing after them gain an
  // empty record 3. The array was not empty, so back() is valid.
  if (out.back().image != kEmpty) out.push_back(record(static_cast<int>(out.size()) + 1, kEmpty));
  return out;
}

nlohmann::json OwnPhotoList::encode(const std::vector<LevelEntry>& levels) {
  nlohmann::json out = nlohmann::json::array();
  for (const LevelEntry& e : levels) out.push_back({{"id", e.id}, {"image", e.image.value_or(kEmpty)}});
  return out;
}

// Lists the photos by age as their names tell it, then the add slot, so the result is never empty.
// Holes leave no file behind and are not restored: photos that had ids 1 and 3 around a hole get 1
// and 2.
std::vector<LevelEntry> OwnPhotoList::rebuildFromPhotos() const {
  std::vector<std::string> names;
  for (const auto& name : engine::files::list(dirs_.documents))
    if (isPhotoFileName(name) && engine::files::exists(dirs_.documents / name)) names.push_back(name);
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return photoKey(a) < photoKey(b); });
  std::vector<LevelEntry> out;
  for (const auto& n : names) out.push_back(record(static_cast<int>(out.size()) + 1, n));
  out.push_back(record(static_cast<int>(out.size()) + 1, kEmpty));
  return out;
}

// The reference returned is to levels_ itself, so its contents change with the next load or
// deletion.
const std::vector<LevelEntry>& OwnPhotoList::load() {
  const auto path = dirs_.documents / kFileName;
  // A list handed over and not on disk yet is the newest one.
  auto text = writer_ ? writer_->pending(path) : std::nullopt;
  engine::files::ReadFailure failure;
  if (!text) text = engine::files::readFile(path, kMaxFileBytes, &failure);
  // Only nothing at all in the list's place is a first use: the add slot alone,
  // unless photo files lie there already (a list lost, not a first use), which
  // are listed rather than left for the start-up sweep. A FIFO, a device, a link
  // that leads nowhere or a file too large is a list that cannot be read, and
  // the photos are rebuilt from their files like those of a garbled one.
  if (!text && failure.kind == engine::files::ReadFailure::Kind::missing) {
    levels_ = rebuildFromPhotos();
    // The rebuilt list has the add slot in any case, so more than one record means photo files
    // were found.
    if (levels_.size() > 1 && logger_) logger_->warning(kTag, "no photo list, rebuilt from photos");
    writeBehind(levels_);
    return levels_;
  }
  std::string error = text ? "does not decode" : failure.text;
  std::optional<nlohmann::json> doc;
  std::optional<std::vector<LevelEntry>> list;
  if (text) doc = engine::parseJson(*text);
  if (doc) list = decode(*doc);
  if (!list) {
    // Keep the unusable file for inspection, then rebuild from the photos present.
    auto aside = dirs_.documents / (std::string(kFileName) + ".bad-" + std::to_string(wallClock_()));
    // The move comes before the rebuilt list is written, which would otherwise replace the
    // unusable file. A failed move is logged and the rebuild goes on.
    if (auto kept = engine::files::move(path, aside); !kept && logger_)
      logger_->error(kTag, "cannot keep aside the photo list", kept.error);
    if (logger_) logger_->error(kTag, "photo list unusable, rebuilt from photos", error);
    levels_ = rebuildFromPhotos();
    writeBehind(levels_);
    return levels_;
  }
  levels_ = std::move(*list);
  // A list that needed mending is written back in its mended form.
  if (encode(levels_) != *doc) writeBehind(levels_);
  return levels_;
}

// Writes at once and leaves levels_ alone, so a caller can try a new list and adopt it only if
// this succeeds.
engine::files::Result OwnPhotoList::write(const std::vector<LevelEntry>& levels) {
  if (auto made = engine::files::makeDirectories(dirs_.documents); !made) {
    if (logger_) logger_->error(kTag, "cannot save the photo list", made.error);
    return made;
  }
  // A list handed over earlier must not land after this one.
  if (writer_ && writer_->pending(dirs_.documents / kFileName)) writer_->flush();
  auto result = engine::files::writeFileAtomic(dirs_.documents / kFileName, engine::dumpJson(encode(levels)));
  if (!result && logger_) logger_->error(kTag, "cannot save the photo list", result.error);
  return result;
}

// Returns nothing: failures reach the log only. While the text waits in the writer, load() finds
// it there through pending().
void OwnPhotoList::writeBehind(const std::vector<LevelEntry>& levels) {
  if (!writer_) {
    write(levels);
    return;
  }
  if (auto made = engine::files::makeDirectories(dirs_.documents); !made) {
    if (logger_) logger_->error(kTag, "cannot save the photo list", made.error);
    return;
  }
  if (logger_) logFailedWrites(*writer_, *logger_);
  writer_->write(dirs_.documents / kFileName, engine::dumpJson(encode(levels)));
}

engine::files::Result OwnPhotoList::save() { return write(levels_); }

int OwnPhotoList::removeUnlistedPhotos() {
  // Only a list read whole says which photos are kept: without one, or with one
  // that cannot be used, every photo file stays for load() to rebuild it from.
  auto text = engine::files::readFile(dirs_.documents / kFileName, kMaxFileBytes);
  auto doc = text ? engine::parseJson(*text) : std::nullopt;
  auto list = doc ? decode(*doc) : std::nullopt;
  if (!list) return 0;
  int removed = 0;
  for (const auto& name : engine::files::list(dirs_.documents)) {
    if (!isPhotoFileName(name) || !engine::files::exists(dirs_.documents / name)) continue;
    if (std::any_of(list->begin(), list->end(), [&](const LevelEntry& e) { return e.image == name; })) continue;
    if (engine::files::remove(dirs_.documents / name)) {
      ++removed;
      if (logger_) logger_->warning(kTag, "Removed a photo no record names:", name);
    }
  }
  return removed;
}

std::optional<std::vector<LevelEntry>> OwnPhotoList::listWithout(int id) const {
  const int n = static_cast<int>(levels_.size());
  // The last record is the add slot, so id n is refused along with ids out of range.
  if (id < 1 || id >= n) return std::nullopt;
  std::vector<LevelEntry> next = levels_;
  // For A, B, C and the add slot, deleting 2 leaves a hole so that C keeps id 3; deleting 2 again
  // closes the hole and C becomes 2. Deleting 3, the last photo, shortens the list at once.
  if (compactsOnDeletion(id)) {
    next.erase(next.begin() + (id - 1));
    for (std::size_t k = 0; k < next.size(); ++k) next[k].id = static_cast<int>(k) + 1;
  } else {
    next[id - 1].image = kEmpty;
  }
  return next;
}

// Needs an id from 1 to n, as it indexes unchecked, and must be asked before levels_ is replaced,
// since the answer depends on the old record and the old length.
bool OwnPhotoList::compactsOnDeletion(int id) const {
  const int n = static_cast<int>(levels_.size());
  return levels_[id - 1].image.value_or(kEmpty) == kEmpty || id == n - 1;
}

PhotoDeletion OwnPhotoList::deleteRecord(int id, ProgressMap& completionPercentages, ProgressMap& highestPieces,
                                         SavePuzzle& boards) {
  PhotoDeletion out;
  auto next = listWithout(id);
  if (!next) {
    out.written = engine::files::Result::failure("no such photo");
    return out;
  }
  // A failed write returns here with levels_, progress and boards untouched.
  out.written = write(*next);
  if (!out.written) return out;
  // Taken before deletionWritten() replaces levels_; afterwards the same id would describe another
  // record.
  const auto steps = boardStepsOfDeletion(id);
  out = deletionWritten(id, std::move(*next), completionPercentages, highestPieces);
  for (const auto& step : steps) {
    if (step.to > 0) boards.moveFile(kPackId, step.from, step.to);
    else boards.removeFile(kPackId, step.from);
  }
  return out;
}

// Each step moves one level's board, and a target of 0 means removal. With n 4, closing the hole
// at 2 gives 3 to 2, 4 to 3, then 4 to 0. The rising order matters: a board has moved down before
// the next one takes its place.
std::vector<OwnPhotoList::BoardStep> OwnPhotoList::boardStepsOfDeletion(int id) const {
  const int n = static_cast<int>(levels_.size());
  if (id < 1 || id >= n) return {};
  std::vector<BoardStep> out;
  if (compactsOnDeletion(id)) {
    for (int k = id; k < n; ++k) out.push_back({k + 1, k});
    out.push_back({n, 0});
  } else {
    out.push_back({id, 0});
  }
  return out;
}

// Works from the steps and the directories alone, without the list or a logger. A failed step is
// noted as text and the remaining ones still run.
std::vector<std::string> OwnPhotoList::moveBoards(const engine::BaseDirs& dirs, const std::vector<BoardStep>& steps) {
  std::vector<std::string> failures;
  auto removeBoard = [&](int levelId) {
    const auto path = savedBoardPath(dirs, kPackId, levelId);
    if (!path || !engine::files::exists(*path)) return;
    if (auto r = engine::files::remove(*path); !r)
      failures.push_back("cannot remove board " + path->filename().string() + ": " + r.error);
  };
  for (const auto& step : steps) {
    if (step.to <= 0) {
      removeBoard(step.from);
      continue;
    }
    const auto source = savedBoardPath(dirs, kPackId, step.from), target = savedBoardPath(dirs, kPackId, step.to);
    if (!source || !target) continue;
    // No board of its own: the place it moves to keeps none either.
    if (!engine::files::exists(*source)) {
      removeBoard(step.to);
      continue;
    }
    if (auto r = engine::files::move(*source, *target); !r)
      failures.push_back("cannot move board " + source->filename().string() + ": " + r.error);
  }
  return failures;
}

// Call only once `next` is on disk and while levels_ still holds the list it was made from, with
// an id listWithout() accepted. It adopts the list and renumbers progress; boards and the photo
// file are left to the caller.
PhotoDeletion OwnPhotoList::deletionWritten(int id, std::vector<LevelEntry> next, ProgressMap& completionPercentages,
                                            ProgressMap& highestPieces) {
  PhotoDeletion out;
  out.written = engine::files::Result::success();
  // The old length, image and compaction answer are taken before the list is replaced below.
  const int n = static_cast<int>(levels_.size());
  const std::string image = levels_[id - 1].image.value_or(kEmpty);
  const bool hole = image == kEmpty;
  out.compacted = compactsOnDeletion(id);
  levels_ = std::move(next);

  for (ProgressMap* map : {&completionPercentages, &highestPieces}) {
    // A pack without progress gets no entry created for it.
    auto it = map->find(kPackId);
    if (it != map->end()) it->second = renumbered(it->second, id, n, out.compacted);
  }
  // Two records may name the same file, as decode() does not refuse duplicates; the file is
  // offered for removal only when the last of them goes.
  const bool stillUsed =
      std::any_of(levels_.begin(), levels_.end(), [&](const LevelEntry& e) { return e.image == image; });
  if (!hole && !stillUsed) out.imageToRemove = image;
  return out;
}

// Checks levels_ again, so it does nothing while a record still names the file; the deletion must
// have been adopted first.
bool OwnPhotoList::removePhoto(const std::string& image) {
  if (!isPhotoFileName(image)) return false;
  if (std::any_of(levels_.begin(), levels_.end(), [&](const LevelEntry& e) { return e.image == image; })) return false;
  auto result = engine::files::remove(dirs_.documents / image);
  if (logger_) {
    if (result) {
      logger_->debug(kTag, "Successfully removed image: " + image);
    } else {
      logger_->debug(kTag, "Failed to remove image: " + image);
    }
  }
  return static_cast<bool>(result);
}

// Gives no path for a hole or the add slot. A path does not mean the file exists.
std::optional<std::filesystem::path> OwnPhotoList::photoPath(const LevelEntry& r) const {
  if (!r.image || !isPhotoFileName(*r.image)) return std::nullopt;
  return engine::safeJoin(dirs_.documents, *r.image);
}

// If 1700.jpg and 1700_1.jpg are taken, the answer is 1700_2.jpg. Nothing is reserved: until the
// file or a record exists, a second call gives the same name.
std::string OwnPhotoList::freePhotoName(std::int64_t seconds) const {
  auto used = [&](const std::string& name) {
    if (std::filesystem::exists(dirs_.documents / name)) return true;
    return std::any_of(levels_.begin(), levels_.end(), [&](const LevelEntry& e) { return e.image == name; });
  };
  // Negative seconds become 0, because a minus sign would fail isPhotoFileName().
  const std::string base = std::to_string(seconds < 0 ? 0 : seconds);
  std::string name = base + ".jpg";
  for (int n = 1; used(name); ++n) name = base + "_" + std::to_string(n) + ".jpg";
  return name;
}

}  // namespace game
