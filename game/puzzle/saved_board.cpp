#include "game/puzzle/saved_board.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "engine/util/json.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/user_data.hpp"

namespace game {

namespace {

constexpr const char* kTag = "SavePuzzle";
constexpr int kGameModes[] = {6, 9, 12, 16, 30, 56, 72};
constexpr int kMaxGameMode = 72;

using Json = nlohmann::json;

// A missing key, a wrong type and a non-finite number all give nullopt, so the positions and sizes
// that reach the clamping and grouping below can be compared and added without NaN spreading.
std::optional<double> finiteNumber(const Json& obj, std::string_view key) {
  auto v = engine::jsonOpt<double>(obj, key);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// "writePlace" is tried only when "rightPlace" is missing or not an object; a "rightPlace" object
// with a bad number fails the entry without a second try. Negative sizes are refused too, since
// the clamping treats a piece as a box whose end is not before its start.
std::optional<SavedRightPlace> decodeRightPlace(const Json& entry) {
  const Json* rp = engine::jsonFind(entry, "rightPlace");
  if (!rp || !rp->is_object()) rp = engine::jsonFind(entry, "writePlace");
  if (!rp || !rp->is_object()) return std::nullopt;
  auto x = finiteNumber(*rp, "x"), y = finiteNumber(*rp, "y");
  auto w = finiteNumber(*rp, "width"), h = finiteNumber(*rp, "height");
  if (!x || !y || !w || !h || *w < 0 || *h < 0) return std::nullopt;
  SavedRightPlace out;
  out.x = *x;
  out.y = *y;
  out.width = *w;
  out.height = *h;
  out.state = engine::jsonGet(*rp, "state", false);
  return out;
}

// Used for a piece's own cell as well as for the cells in its snapPieces, so both follow the same
// rule of whole numbers from 1.
std::optional<SavedCell> decodeCell(const Json& v) {
  auto col = engine::jsonOpt<int>(v, "myCol"), row = engine::jsonOpt<int>(v, "myRow");
  if (!col || !row || *col < 1 || *row < 1) return std::nullopt;
  return SavedCell{*col, *row};
}

// Column in the high 32 bits, row in the low 32, so two different cells never share a key: column
// 2, row 3 gives 2 * 2^32 + 3. The row goes through unsigned because a sign-extended negative row
// would overwrite the column bits.
long long cellKey(int col, int row) { return (static_cast<long long>(col) << 32) | static_cast<unsigned>(row); }

// Shown size of a piece: its right place is its size at the board scale.
double shownWidth(const SavedPiece& p, const SavedBoardLimits& limits) {
  // A width of 100 at board scale 0.5 shows as 50 for a tray piece scaled to 0.25, and as 100 once
  // the piece has the board scale.
  return p.rightPlace.width * p.xScale / limits.boardScale;
}
double shownHeight(const SavedPiece& p, const SavedBoardLimits& limits) {
  return p.rightPlace.height * p.yScale / limits.boardScale;
}

// The shift that keeps at least half of the box [x0, x1] inside [lo, hi].
double clampShift(double x0, double x1, double lo, double hi) {
  // For the box [-90, 10] in the area [0, 300] half is 50, so the start may lie from -50 to 250;
  // -90 becomes -50 and the shift is 40, leaving [-50, 50] with exactly half inside.
  double half = (x1 - x0) / 2;
  double minStart = lo - half, maxStart = hi - half;
  // An area whose end lies before its start would give std::clamp crossed bounds, which is
  // undefined; the box is then pinned to the lower bound.
  if (maxStart < minStart) maxStart = minStart;
  double start = std::clamp(x0, minStart, maxStart);
  return start - x0;
}

// Limits a caller may have left unset or out of order, made usable.
SavedBoardLimits usable(SavedBoardLimits limits) {
  if (!(limits.boardScale > 0) || !std::isfinite(limits.boardScale)) limits.boardScale = 0.5;
  if (!(limits.minScale > 0) || limits.minScale > limits.boardScale) limits.minScale = limits.boardScale;
  return limits;
}

// Where a piece of a record lies and how large it is, for every piece read from a
// file and every piece written to one: a placed piece lies exactly at its right
// place at the board scale and can no longer be dragged; a piece on the table has
// the board scale (never a pulse's); a tray piece has one scale within the tray's
// range.
void normalisePiece(SavedPiece& p, const SavedBoardLimits& limits) {
  p.isTouched = !p.rightPlace.state;
  if (p.rightPlace.state) {
    p.x = p.rightPlace.x;
    p.y = p.rightPlace.y;
    p.xScale = p.yScale = limits.boardScale;
  } else if (p.isDropped) {
    p.xScale = p.yScale = limits.boardScale;
  } else {
    const double scale = std::isfinite(p.xScale) ? p.xScale : limits.boardScale;
    p.xScale = p.yScale = std::clamp(scale, limits.minScale, limits.boardScale);
  }
}

// Disjoint sets over list positions: each piece starts as its own root, join() merges two sets and
// find() names the root. find() shortens the chain as it walks by pointing nodes at their
// grandparent, so with 3 -> 2 -> 1 -> 0 a find(3) leaves 3 pointing at 1 and returns 0.
struct Groups {
  std::vector<int> parent;
  explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a == b) return;
    // The smaller index (earlier in list order) stays the root.
    if (b < a) std::swap(a, b);
    parent[b] = a;
  }
};

// One entry of the piece table, or nothing when it lacks what a piece needs.
std::optional<SavedPiece> decodePiece(const Json& entry, const SavedBoardLimits& limits) {
  if (!entry.is_object()) return std::nullopt;
  auto cell = decodeCell(entry);
  auto rp = decodeRightPlace(entry);
  if (!cell || !rp) return std::nullopt;
  SavedPiece p;
  p.myCol = cell->myCol;
  p.myRow = cell->myRow;
  p.rightPlace = *rp;
  p.isDropped = engine::jsonGet(entry, "isDropped", false);
  double alpha = finiteNumber(entry, "alpha").value_or(1);
  p.alpha = std::clamp(alpha, 0.0, 1.0);
  if (!p.rightPlace.state) {
    // A loose piece needs its position; a placed one lies in its place.
    auto x = finiteNumber(entry, "x"), y = finiteNumber(entry, "y");
    if (!x || !y) return std::nullopt;
    p.x = *x;
    p.y = *y;
    // Only a tray piece keeps a scale of its own.
    if (!p.isDropped) p.xScale = finiteNumber(entry, "xScale").value_or(limits.boardScale);
  }
  normalisePiece(p, limits);
  return p;
}

// The cells an entry names as its group. A member names at most every other
// piece of the board; names beyond that count cannot all be of this board.
std::vector<SavedCell> decodeSnapNames(const Json& entry, std::size_t cap) {
  std::vector<SavedCell> snaps;
  if (const Json* list = engine::jsonFind(entry, "snapPieces"); list && list->is_array())
    for (const Json& s : *list) {
      if (snaps.size() == cap) break;
      if (auto c = decodeCell(s)) snaps.push_back(*c);
    }
  return snaps;
}

// The pieces of the table as read, with what each names as its group.
struct ReadTable {
  std::vector<SavedPiece> pieces;
  std::vector<std::vector<SavedCell>> named;  // by piece
  std::map<long long, int> byCell;            // piece index by cell
};

// Reads at most cap pieces; of two entries for one cell the first counts.
ReadTable readPieceTable(const Json& table, std::size_t cap, const SavedBoardLimits& limits) {
  ReadTable read;
  for (const Json& entry : table) {
    if (read.pieces.size() == cap) break;
    auto p = decodePiece(entry, limits);
    if (!p) continue;
    const long long key = cellKey(p->myCol, p->myRow);
    if (read.byCell.count(key)) continue;
    read.byCell[key] = static_cast<int>(read.pieces.size());
    read.pieces.push_back(std::move(*p));
    read.named.push_back(decodeSnapNames(entry, cap));
  }
  return read;
}

// The board's own values; false when neither the stated mode nor the piece count is a game mode.
bool decodeBoardValues(const Json& doc, int statedMode, SavedPuzzle& out) {
  int mode = statedMode;
  if (!isSavedGameMode(mode)) {
    int n = static_cast<int>(out.pieceTable.size());
    if (!isSavedGameMode(n)) return false;
    mode = n;
  }
  out.gameMode = mode;
  int difficulty = engine::jsonGet(doc, "difficulty", 1);
  out.difficulty = difficulty >= 1 && difficulty <= 3 ? difficulty : 1;
  double played = finiteNumber(doc, "timePlayed").value_or(0);
  out.timePlayed = played > 0 ? played : 0;
  out.edgesHidden = engine::jsonGet(doc, "edgesHidden", false);
  return true;
}

// Groups: named links between unplaced pieces on the table that are neighbours.
// The members of each group by its root (the smallest index); empty for a non-root.
std::vector<std::vector<int>> joinGroups(const ReadTable& read) {
  const auto& pieces = read.pieces;
  const std::size_t n = pieces.size();
  Groups groups(n);
  auto loose = [&](const SavedPiece& p) { return !p.rightPlace.state && p.isDropped; };
  for (std::size_t i = 0; i < n; ++i) {
    const SavedPiece& a = pieces[i];
    if (!loose(a)) continue;
    for (const SavedCell& c : read.named[i]) {
      auto it = read.byCell.find(cellKey(c.myCol, c.myRow));
      if (it == read.byCell.end() || it->second == static_cast<int>(i)) continue;
      const SavedPiece& b = pieces[it->second];
      if (!loose(b)) continue;
      if (std::abs(a.myCol - b.myCol) + std::abs(a.myRow - b.myRow) != 1) continue;
      groups.join(static_cast<int>(i), it->second);
    }
  }
  std::vector<std::vector<int>> members(n);
  for (std::size_t i = 0; i < n; ++i) members[groups.find(static_cast<int>(i))].push_back(static_cast<int>(i));
  return members;
}

// Lays a group out as its first member lies, each member naming the others, and
// shifts it whole into the area.
void placeGroup(std::vector<SavedPiece>& pieces, const std::vector<int>& group, const SavedBoardLimits& limits) {
  SavedPiece& first = pieces[group.front()];
  if (first.rightPlace.state) return;  // placed: exactly at its right place
  double dx = first.x - first.rightPlace.x, dy = first.y - first.rightPlace.y;
  for (int m : group) {
    SavedPiece& p = pieces[m];
    p.snapPieces.clear();
    if (group.size() > 1) {
      p.x = p.rightPlace.x + dx;
      p.y = p.rightPlace.y + dy;
      for (int o : group)
        if (o != m) p.snapPieces.push_back({pieces[o].myCol, pieces[o].myRow});
    }
  }
  if (!limits.area) return;
  double x0 = first.x, y0 = first.y;
  double x1 = x0 + shownWidth(first, limits), y1 = y0 + shownHeight(first, limits);
  for (int m : group) {
    const SavedPiece& p = pieces[m];
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + shownWidth(p, limits));
    y1 = std::max(y1, p.y + shownHeight(p, limits));
  }
  double sx = clampShift(x0, x1, limits.area->minX, limits.area->maxX);
  double sy = clampShift(y0, y1, limits.area->minY, limits.area->maxY);
  for (int m : group) {
    pieces[m].x += sx;
    pieces[m].y += sy;
  }
}

}  // namespace

// The pointer goes into pieceTable, so it is good only until that vector is changed.
const SavedPiece* SavedPuzzle::find(int myCol, int myRow) const {
  for (const auto& p : pieceTable)
    if (p.myCol == myCol && p.myRow == myRow) return &p;
  return nullptr;
}

bool isSavedGameMode(int n) {
  return std::find(std::begin(kGameModes), std::end(kGameModes), n) != std::end(kGameModes);
}

// Writes the record as it is given, without normalising; save() does that beforehand. getValue()
// reads from the same encoding, so a key renamed here changes what its callers can ask for as well
// as the file format.
Json encodeSavedPuzzle(const SavedPuzzle& record) {
  // An explicit array keeps an empty list as [] where a default Json would be written as null.
  Json table = Json::array();
  for (const auto& p : record.pieceTable) {
    Json snaps = Json::array();
    for (const auto& c : p.snapPieces) snaps.push_back({{"myCol", c.myCol}, {"myRow", c.myRow}});
    table.push_back({
        {"myCol", p.myCol},
        {"myRow", p.myRow},
        {"x", p.x},
        {"y", p.y},
        {"xScale", p.xScale},
        {"yScale", p.yScale},
        {"alpha", p.alpha},
        {"isDropped", p.isDropped},
        {"isTouched", p.isTouched},
        {"rightPlace",
         {{"x", p.rightPlace.x},
          {"y", p.rightPlace.y},
          {"width", p.rightPlace.width},
          {"height", p.rightPlace.height},
          {"state", p.rightPlace.state}}},
        {"snapPieces", std::move(snaps)},
    });
  }
  return Json{{"pieceTable", std::move(table)},
              {"gameMode", record.gameMode},
              {"timePlayed", record.timePlayed},
              {"edgesHidden", record.edgesHidden},
              {"difficulty", record.difficulty}};
}

std::string encodeSavedPuzzleText(const SavedPuzzle& record) { return engine::dumpJson(encodeSavedPuzzle(record)); }

std::optional<SavedPuzzle> decodeSavedPuzzle(const Json& doc, const SavedBoardLimits& limitsIn) {
  if (!doc.is_object()) return std::nullopt;
  const Json* table = engine::jsonFind(doc, "pieceTable");
  if (!table || !table->is_array()) return std::nullopt;

  const SavedBoardLimits limits = usable(limitsIn);

  // A board has the pieces of its count and no more: entries past the count are
  // not read, so a table of any length costs no more than a board's. Without a
  // valid count the entries themselves must make one, so one past the largest
  // is enough to refuse them.
  const int statedMode = engine::jsonGet(doc, "gameMode", 0);
  const std::size_t cap = static_cast<std::size_t>(isSavedGameMode(statedMode) ? statedMode : kMaxGameMode + 1);

  ReadTable read = readPieceTable(*table, cap, limits);
  if (read.pieces.empty()) return std::nullopt;
  const auto members = joinGroups(read);
  SavedPuzzle out;
  out.pieceTable = std::move(read.pieces);
  if (!decodeBoardValues(doc, statedMode, out)) return std::nullopt;
  for (const auto& group : members)
    if (!group.empty()) placeGroup(out.pieceTable, group, limits);
  return out;
}

std::optional<SavedPuzzle> decodeSavedPuzzle(std::string_view text, const SavedBoardLimits& limits) {
  auto doc = engine::parseJson(text);
  if (!doc) return std::nullopt;
  return decodeSavedPuzzle(*doc, limits);
}

// The pack id is checked before it becomes part of a file name, so separators cannot get into the
// path. An empty id is valid and selects the name without a pack part.
std::optional<std::string> savedBoardFileName(std::string_view packId, int levelId) {
  if (packId.empty()) return "puzzle_data_" + std::to_string(levelId) + ".json";
  if (!engine::isPackageId(packId)) return std::nullopt;
  return "puzzle_data_" + std::string(packId) + "_" + std::to_string(levelId) + ".json";
}

std::optional<std::filesystem::path> savedBoardPath(const engine::BaseDirs& dirs, std::string_view packId,
                                                    int levelId) {
  auto name = savedBoardFileName(packId, levelId);
  if (!name) return std::nullopt;
  return engine::safeJoin(dirs.documents, *name);
}

SavePuzzle::SavePuzzle(const engine::BaseDirs& dirs, GlobalState* state, Logger* logger,
                       engine::files::FileWriter* writer)
    : dirs_(dirs), state_(state), logger_(logger), writer_(writer) {}

std::optional<SavedPuzzle> SavePuzzle::read(std::string_view packId, int levelId) const {
  auto path = savedBoardPath(dirs_, packId, levelId);
  if (!path) {
    if (logger_) logger_->warning(kTag, "refused pack id", std::string(packId));
    return std::nullopt;
  }
  auto text = writer_ ? writer_->pending(*path) : std::nullopt;
  engine::files::ReadFailure failure;
  if (!text) text = engine::files::readFile(*path, kMaxFileBytes, &failure);
  if (!text) {
    if (logger_ && failure.kind != engine::files::ReadFailure::Kind::missing)
      logger_->warning(kTag, "no usable board in", path->filename().string(), failure.text);
    return std::nullopt;
  }
  auto record = decodeSavedPuzzle(std::string_view(*text), limits_);
  if (!record && logger_ && !text->empty() && *text != "{}" && *text != "[]")
    logger_->debug(kTag, "no usable board in", path->filename().string());
  return record;
}

// The returned reference is to saveData_ itself, so the next load() or clear() changes what it
// shows. The play time is reset to 0 when there is no board, so the previous picture's time does
// not carry over.
const std::optional<SavedPuzzle>& SavePuzzle::load(std::string_view packId, int levelId) {
  saveData_ = read(packId, levelId);
  if (state_) state_->puzzleTimePlayed = saveData_ ? saveData_->timePlayed : 0.0;
  return saveData_;
}

// With a writer, success means only that the text was handed over. Its outcome is not known yet,
// so failures of earlier writes are logged at the start of a later call.
engine::files::Result SavePuzzle::write(std::string_view packId, int levelId, const std::string& text) {
  auto path = savedBoardPath(dirs_, packId, levelId);
  if (!path) {
    if (logger_) logger_->warning(kTag, "refused pack id", std::string(packId));
    return engine::files::Result::failure("invalid pack id");
  }
  if (auto made = engine::files::makeDirectories(dirs_.documents); !made) {
    if (logger_) logger_->error(kTag, "cannot save board", made.error);
    return made;
  }
  if (writer_) {
    if (logger_) logFailedWrites(*writer_, *logger_);
    writer_->write(*path, text);
    return engine::files::Result::success();
  }
  auto result = engine::files::writeFileAtomic(*path, text);
  if (!result && logger_) logger_->error(kTag, "cannot save board", path->filename().string(), result.error);
  return result;
}

engine::files::Result SavePuzzle::save(std::string_view packId, int levelId, const SavedPuzzle& record) {
  SavedPuzzle nominal = record;
  const SavedBoardLimits limits = usable(limits_);
  for (SavedPiece& p : nominal.pieceTable) normalisePiece(p, limits);
  return write(packId, levelId, encodeSavedPuzzleText(nominal));
}

// The record in memory is dropped first, so it is gone even when the write fails.
engine::files::Result SavePuzzle::clear(std::string_view packId, int levelId) {
  saveData_.reset();
  return write(packId, levelId, "{}");
}

// A cleared board still counts as existing, because its file stays with the empty record in it.
bool SavePuzzle::fileExists(std::string_view packId, int levelId) const {
  if (writer_) writer_->flush();
  auto path = savedBoardPath(dirs_, packId, levelId);
  return path && engine::files::exists(*path);
}

engine::files::Result SavePuzzle::removeFile(std::string_view packId, int levelId) {
  auto path = savedBoardPath(dirs_, packId, levelId);
  if (!path) return engine::files::Result::failure("invalid pack id");
  // A board still waiting to be written would come back after the removal.
  if (writer_) writer_->flush();
  if (!engine::files::exists(*path)) return engine::files::Result::success();
  auto result = engine::files::remove(*path);
  if (!result && logger_) logger_->error(kTag, "cannot remove board", path->filename().string(), result.error);
  return result;
}

engine::files::Result SavePuzzle::moveFile(std::string_view packId, int from, int to) {
  if (from == to) return engine::files::Result::success();
  auto source = savedBoardPath(dirs_, packId, from), target = savedBoardPath(dirs_, packId, to);
  if (!source || !target) return engine::files::Result::failure("invalid pack id");
  // Waiting boards must land before the move: a late write of the source would recreate it
  // afterwards, and a late write of the target would replace the board just moved there.
  if (writer_) writer_->flush();
  if (!engine::files::exists(*source)) return removeFile(packId, to);
  auto result = engine::files::move(*source, *target);
  if (!result && logger_) logger_->error(kTag, "cannot move board", source->filename().string(), result.error);
  return result;
}

// Answers from the record last loaded, not from one saved since. The value is copied out because
// the encoded document lives only for this call.
std::optional<Json> SavePuzzle::getValue(std::string_view key) const {
  if (!saveData_) return std::nullopt;
  Json doc = encodeSavedPuzzle(*saveData_);
  const Json* v = engine::jsonFind(doc, key);
  if (!v) return std::nullopt;
  return *v;
}

}  // namespace game
