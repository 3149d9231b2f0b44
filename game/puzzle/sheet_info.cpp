/*
 * Turns the JSON piece table of one piece count into a validated SheetInfo and builds the resource
 * paths of the assets that belong to it. Both load and loadKept resolve the path and go through
 * loadFile, which reads the text under a size limit and hands it to parse. Parsing is all or
 * nothing: the first broken rule ends it with a reason and no table. The lookups can therefore
 * index frames without checking ranges again. loadKept adds a process-wide list of parsed tables,
 * guarded by a mutex, whose entries are shared and immutable.
 */
#include "game/puzzle/sheet_info.hpp"

#include <fstream>
#include <limits>
#include <list>
#include <mutex>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"

namespace game {
namespace {

using nlohmann::json;

// Accepts a null error, so callers can report a reason without testing whether anyone wants it.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A JSON whole number that fits an int (also a float with an integral value).
std::optional<int> wholeNumber(const json& v) {
  if (v.is_number_integer()) {
    // Unsigned values are compared as unsigned first; reading a huge one as int64 could wrap to a
    // value that looks valid. For example, 3000000000 exceeds 2147483647 and gives nullopt.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (d == static_cast<double>(static_cast<long long>(d)) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max())
      return static_cast<int>(d);
  }
  return std::nullopt;
}

// An absent key and a value of the wrong type look the same here. The caller decides whether that
// means 0 (value_or) or a rejected table.
std::optional<int> field(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  return wholeNumber(*it);
}

}  // namespace

const std::vector<int>& SheetInfo::pieceCounts() {
  static const std::vector<int> counts{6, 9, 12, 16, 30, 56, 72};
  return counts;
}

// The count isn't checked against pieceCounts(); a count without a table only shows up as a failed
// read in loadFile.
std::string SheetInfo::tablePath(int pieceCount) {
  const std::string n = std::to_string(pieceCount);
  return "Resource/Images/Pieces/" + n + "/" + n + "_sheet.json";
}

std::string SheetInfo::maskPath(int pieceCount, int piece) {
  return "Resource/Images/Masks/" + std::to_string(pieceCount) + "/" + std::to_string(piece) + ".png";
}

std::string SheetInfo::outlinePath(int pieceCount, int piece) {
  return "Resource/Images/PieceOutlines/" + std::to_string(pieceCount) + "/" + std::to_string(piece) + ".png";
}

std::string SheetInfo::cutLinesPath(int pieceCount) {
  return "Resource/Images/Outlines/" + std::to_string(pieceCount) + ".png";
}

std::optional<SheetInfo> SheetInfo::load(const engine::BaseDirs& dirs, int pieceCount, std::string* error) {
  return loadFile(dirs.pathFor(tablePath(pieceCount)), error);
}

std::shared_ptr<const SheetInfo> SheetInfo::loadKept(const engine::BaseDirs& dirs, int pieceCount,
                                                     std::string* error) {
  struct Kept {
    std::filesystem::path file;
    std::filesystem::file_time_type time;
    std::uintmax_t size;
    std::shared_ptr<const SheetInfo> info;
  };
  static std::mutex mutex;
  static std::list<Kept> kept;  // the most recently asked for first
  const auto file = dirs.pathFor(tablePath(pieceCount));
  std::error_code ec;
  // The stamp is taken before the file is read. If the file changes in between, the entry carries
  // the older stamp, fails to match on the next call and is parsed again.
  const auto time = std::filesystem::last_write_time(file, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
  // Held through the parse as well, so threads asking for the same new table at once parse it
  // once; calls for other counts wait too.
  std::lock_guard lock(mutex);
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->file == file) {
      if (!ec && it->time == time && it->size == size) {
        // Moves the node to the front without copying, which keeps the list in order of use for
        // the eviction below.
        kept.splice(kept.begin(), kept, it);
        return kept.front().info;
      }
      // A stale entry goes before the reload, so a path never has two entries, and a failed reload
      // leaves none.
      kept.erase(it);
      break;
    }
  auto info = loadFile(file, error);
  if (!info) return nullptr;
  auto shared = std::make_shared<const SheetInfo>(std::move(*info));
  // Without a readable stamp a later change could not be noticed, so the table is returned but not
  // kept.
  if (!ec) {
    kept.push_front({file, time, size, shared});
    // Eviction drops only the list's reference; a board still holding the pointer keeps its table
    // alive.
    if (kept.size() > kKeptTables) kept.pop_back();
  }
  return shared;
}

std::optional<SheetInfo> SheetInfo::loadFile(const std::filesystem::path& file, std::string* error) {
  std::string why;
  auto text = engine::files::readFile(file, kMaxFileBytes, &why);
  if (!text) {
    fail(error, "cannot read the piece table " + file.string() + ": " + why);
    return std::nullopt;
  }
  auto info = parse(*text, &why);
  if (!info) fail(error, "piece table " + file.string() + ": " + why);
  return info;
}

std::optional<SheetInfo> SheetInfo::parse(std::string_view text, std::string* error) {
  auto parsed = engine::parseJsonObject(text);
  if (!parsed) {
    fail(error, "not a JSON object");
    return std::nullopt;
  }
  const json& doc = *parsed;
  auto sheetIt = doc.find("sheet");
  if (sheetIt == doc.end() || !sheetIt->is_object()) {
    fail(error, "no sheet");
    return std::nullopt;
  }
  auto framesIt = sheetIt->find("frames");
  if (framesIt == sheetIt->end() || !framesIt->is_array() || framesIt->empty()) {
    fail(error, "no frames");
    return std::nullopt;
  }
  SheetInfo info;
  info.sheet_.sheetContentWidth = field(*sheetIt, "sheetContentWidth").value_or(0);
  info.sheet_.sheetContentHeight = field(*sheetIt, "sheetContentHeight").value_or(0);
  for (std::size_t k = 0; k < framesIt->size(); ++k) {
    const json& f = (*framesIt)[k];
    if (!f.is_object()) {
      fail(error, "frame " + std::to_string(k + 1) + " is not an object");
      return std::nullopt;
    }
    PieceFrame frame;
    auto width = field(f, "width"), height = field(f, "height"), sx = field(f, "sourceX"), sy = field(f, "sourceY");
    // The presence tests come first, so the dereferences after them are reached only when all four
    // values exist.
    if (!width || !height || !sx || !sy || *width <= 0 || *height <= 0 || *sx < 0 || *sy < 0) {
      fail(error, "frame " + std::to_string(k + 1) + " has no usable rectangle");
      return std::nullopt;
    }
    frame.width = *width;
    frame.height = *height;
    frame.sourceX = *sx;
    frame.sourceY = *sy;
    frame.x = field(f, "x").value_or(0);
    frame.y = field(f, "y").value_or(0);
    frame.sourceWidth = field(f, "sourceWidth").value_or(0);
    frame.sourceHeight = field(f, "sourceHeight").value_or(0);
    info.sheet_.frames.push_back(frame);
  }
  const int n = static_cast<int>(info.sheet_.frames.size());
  auto indexIt = doc.find("frameIndex");
  // An equal size, together with the loop below finding every name from 1 to n, rules out extra
  // names. With 6 frames, the names 1 to 5 plus "07" pass here but fail at piece 6.
  if (indexIt == doc.end() || !indexIt->is_object() || static_cast<int>(indexIt->size()) != n) {
    fail(error, "frameIndex does not name the " + std::to_string(n) + " frames");
    return std::nullopt;
  }
  std::unordered_set<int> used;
  for (int i = 1; i <= n; ++i) {
    const std::string name = std::to_string(i);
    auto it = indexIt->find(name);
    std::optional<int> pos = it == indexIt->end() ? std::nullopt : wholeNumber(*it);
    // The range is tested before the insert, and insert reports a repeat. With n distinct
    // positions within 1 to n, every frame belongs to exactly one piece.
    if (!pos || *pos < 1 || *pos > n || !used.insert(*pos).second) {
      fail(error, "frameIndex has no distinct frame for piece " + name);
      return std::nullopt;
    }
    info.frameIndex_.emplace(name, *pos);
  }
  return info;
}

std::optional<int> SheetInfo::getFrameIndex(std::string_view name) const {
  auto it = frameIndex_.find(std::string(name));
  if (it == frameIndex_.end()) return std::nullopt;
  return it->second;
}

// Positions are 1-based: if piece 3 maps to position 5, the result is frames[4]. The pointer
// refers into this object and must not outlive it.
const PieceFrame* SheetInfo::frameOf(int piece) const {
  auto pos = getFrameIndex(std::to_string(piece));
  if (!pos) return nullptr;
  return &sheet_.frames[static_cast<std::size_t>(*pos - 1)];
}

}  // namespace game
