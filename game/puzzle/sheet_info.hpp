#pragma once
// The piece geometry table of one piece count: for every piece, the rectangle of the
// 768 by 512 picture that holds it, tabs included. Pieces are named "1" to "N" row by
// row over the count's grid; a frame is found only through its name (getFrameIndex),
// never by where it is stored.
//
// The tables are generated at build time with the piece masks, piece outlines and cut
// lines of the same cut (tools/assetgen). This reader is the one place that knows
// where they lie. Masks are RGBA PNG files whose alpha is the piece's coverage (the
// colour channels carry the same value, so a luminance reading agrees); mask pixel
// (u, v) is picture pixel (sourceX + u, sourceY + v), and the masks of neighbouring
// pieces add up to full coverage along every cut.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/files/paths.hpp"

namespace game {

// One piece's rectangle, in whole pixels. The board reads width, height, sourceX and
// sourceY; x and y (place in a packed texture) and sourceWidth, sourceHeight (the
// picture size) are carried along.
struct PieceFrame {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int sourceX = 0, sourceY = 0;
  int sourceWidth = 0, sourceHeight = 0;
};

struct Sheet {
  std::vector<PieceFrame> frames;
  int sheetContentWidth = 0, sheetContentHeight = 0;
};

class SheetInfo {
 public:
  // The piece counts that ship a table.
  static const std::vector<int>& pieceCounts();

  // Resource paths (relative to the resource directory) of one count's assets.
  static std::string tablePath(int pieceCount);               // "Resource/Images/Pieces/<N>/<N>_sheet.json"
  static std::string maskPath(int pieceCount, int piece);     // "Resource/Images/Masks/<N>/<i>.png"
  static std::string outlinePath(int pieceCount, int piece);  // "Resource/Images/PieceOutlines/<N>/<i>.png"
  static std::string cutLinesPath(int pieceCount);            // "Resource/Images/Outlines/<N>.png"

  // The table of a piece count from the resource directory; nullopt (with the reason
  // in *error) when it is missing or malformed.
  static std::optional<SheetInfo> load(const engine::BaseDirs& dirs, int pieceCount, std::string* error = nullptr);
  static std::optional<SheetInfo> loadFile(const std::filesystem::path& file, std::string* error = nullptr);
  // The same table, kept parsed for the next board of the count: parsed again only
  // when the file's path, time of change or size differ from the kept one. Keeps
  // at most kKeptTables (the least recently asked for goes). Any thread.
  static std::shared_ptr<const SheetInfo> loadKept(const engine::BaseDirs& dirs, int pieceCount,
                                                   std::string* error = nullptr);
  static constexpr std::size_t kKeptTables = 8;
  // A table of 72 frames is a few KiB; a file longer than this is refused unread.
  static constexpr std::uint64_t kMaxFileBytes = 1u << 20;
  // A table from its JSON text. Accepted only when every frame has whole-number
  // width and height above 0 and sourceX, sourceY of 0 or more, and frameIndex maps
  // exactly the names "1" to "N" (N frames) onto distinct positions 1 to N. Unread
  // fields that are absent or not whole numbers read as 0. Never throws.
  static std::optional<SheetInfo> parse(std::string_view text, std::string* error = nullptr);

  const Sheet& getSheet() const { return sheet_; }
  // The 1-based position in getSheet().frames of the piece's frame; nullopt for a
  // name the table lacks.
  std::optional<int> getFrameIndex(std::string_view name) const;
  // The frame of piece i (1 to N), found through its name; nullptr when absent.
  const PieceFrame* frameOf(int piece) const;

 private:
  Sheet sheet_;
  std::unordered_map<std::string, int> frameIndex_;
};

}  // namespace game
