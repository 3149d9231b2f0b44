/*
 * Loads the mask and outline fields of a whole piece count, either from one atlas image with a
 * JSON table of rectangles or from separate files per piece. Both loaders fill pieces_ with views
 * and move the decoded maps into maps_, which keeps the pixels behind those views alive. A fault
 * in any piece abandons the whole load, so a returned atlas has both fields for each of its
 * pieces. Cut lines are optional and come from the atlas route alone.
 */
#include "game/puzzle/piece_atlas.hpp"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"
#include "engine/files/files.hpp"
#include "game/puzzle/sheet_info.hpp"

namespace game {
namespace {

// The reason is dropped when the caller passed no error string.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Writes a and b only when both entries are integers, so a refused pair leaves them as they were.
// The type checks come before get<int>(), which throws on a value that is not a number.
bool readPair(const nlohmann::json& v, int& a, int& b) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return false;
  a = v[0].get<int>();
  b = v[1].get<int>();
  return true;
}

// 0xRRGGBB of an [r, g, b] array; parts that are not integers count as 0.
std::uint32_t readColour(const nlohmann::json& colour) {
  // Each part pushes the earlier ones up a byte: [18, 52, 86] becomes 0x12, 0x1234, then 0x123456.
  // An array of another length gives 0.
  std::uint32_t rgb = 0;
  if (colour.is_array() && colour.size() == 3)
    for (const auto& c : colour) rgb = rgb << 8 | (c.is_number_integer() ? (c.get<std::uint32_t>() & 255) : 0);
  return rgb;
}

}  // namespace

std::string PieceAtlas::imagePath(int pieceCount) {
  return "Resource/Images/PieceAtlas/" + std::to_string(pieceCount) + ".png";
}

std::string PieceAtlas::tablePath(int pieceCount) {
  return "Resource/Images/PieceAtlas/" + std::to_string(pieceCount) + ".json";
}

std::string PieceAtlas::cutLinesPath(int pieceCount) {
  return "Resource/Images/PieceAtlas/" + std::to_string(pieceCount) + "_lines.png";
}

std::optional<PieceAtlas> PieceAtlas::load(const engine::BaseDirs& dirs, int pieceCount, std::string* error) {
  const auto tableFile = dirs.pathFor(tablePath(pieceCount));
  std::string why;
  const auto text = engine::files::readFile(tableFile, SheetInfo::kMaxFileBytes, &why);
  if (!text) {
    fail(error, "cannot read the piece atlas table " + tableFile.string() + ": " + why);
    return std::nullopt;
  }
  // With exceptions switched off, text that is not JSON yields a discarded value, which the
  // is_object() test below turns away.
  const auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains("pieces") || !doc["pieces"].is_object()) {
    fail(error, "malformed piece atlas table " + tableFile.string());
    return std::nullopt;
  }
  auto map = engine::AlphaMap::load(dirs.pathFor(imagePath(pieceCount)));
  if (!map) {
    fail(error, "cannot decode the piece atlas " + imagePath(pieceCount));
    return std::nullopt;
  }
  PieceAtlas atlas;
  atlas.outlineColour_ = readColour(doc.value("outlineColour", nlohmann::json::array()));
  const auto& pieces = doc["pieces"];
  atlas.pieces_.resize(pieceCount);
  for (int i = 1; i <= pieceCount; ++i) {
    const auto it = pieces.find(std::to_string(i));
    int mx = 0, my = 0, ox = 0, oy = 0, w = 0, h = 0;
    // The object test must precede value(), which throws on other types. A missing key falls back
    // to a null, which readPair refuses, so absent and malformed pairs end alike.
    if (it == pieces.end() || !it->is_object() || !readPair(it->value("mask", nlohmann::json()), mx, my) ||
        !readPair(it->value("outline", nlohmann::json()), ox, oy) ||
        !readPair(it->value("size", nlohmann::json()), w, h)) {
      fail(error, "piece " + std::to_string(i) + " missing from the piece atlas table " + tableFile.string());
      return std::nullopt;
    }
    auto& f = atlas.pieces_[i - 1];
    // Mask and outline share one size, so the same (u, v) addresses both fields of a piece.
    f.mask = map->view(engine::PixelRect{mx, my, w, h});
    f.outline = map->view(engine::PixelRect{ox, oy, w, h});
    if (!f.mask || !f.outline) {
      fail(error, "piece " + std::to_string(i) + " lies outside the piece atlas " + imagePath(pieceCount));
      return std::nullopt;
    }
  }
  // Moves the pointer, not the pixels, so the views taken above stay good.
  atlas.maps_.push_back(std::move(map));
  // The cut lines as a field, when the build wrote them so; without them the caller
  // reads the tinted cut-line picture.
  const auto lineColour = doc.find("cutLineColour");
  // Both the colour and the image file are needed. If either is absent, or the image does not
  // decode, the load still succeeds with an empty cutLines_.
  if (lineColour != doc.end() && lineColour->is_array() && lineColour->size() == 3 &&
      std::filesystem::is_regular_file(dirs.pathFor(cutLinesPath(pieceCount)))) {
    if (auto lines = engine::AlphaMap::load(dirs.pathFor(cutLinesPath(pieceCount)));
        lines && lines->width() > 0 && lines->height() > 0) {
      // The view is taken before lines is moved away below.
      atlas.cutLines_ = lines->view(engine::PixelRect{0, 0, lines->width(), lines->height()});
      atlas.cutLineColour_ = readColour(*lineColour);
      atlas.maps_.push_back(std::move(lines));
    }
  }
  return atlas;
}

std::optional<PieceAtlas> PieceAtlas::loadPieceFiles(const engine::BaseDirs& dirs, int pieceCount, std::string* error) {
  PieceAtlas atlas;
  atlas.pieces_.resize(pieceCount);
  for (int i = 1; i <= pieceCount; ++i) {
    auto mask = engine::AlphaMap::load(dirs.pathFor(SheetInfo::maskPath(pieceCount, i)));
    auto outline = engine::AlphaMap::load(dirs.pathFor(SheetInfo::outlinePath(pieceCount, i)));
    if (!mask || !outline) {
      fail(error, "cannot decode the mask or outline of piece " + std::to_string(i));
      return std::nullopt;
    }
    auto& f = atlas.pieces_[i - 1];
    f.mask = mask->view(engine::PixelRect{0, 0, mask->width(), mask->height()});
    f.outline = outline->view(engine::PixelRect{0, 0, outline->width(), outline->height()});
    atlas.maps_.push_back(std::move(mask));
    atlas.maps_.push_back(std::move(outline));
  }
  // The outlines' colour: that of their most solid pixel.
  for (int i = 1; i <= pieceCount && atlas.outlineColour_ == 0; ++i)
    if (auto b = engine::Bitmap::load(dirs.pathFor(SheetInfo::outlinePath(pieceCount, i)))) {
      // The strict comparison keeps the first of equally opaque pixels. A fully transparent
      // outline leaves best at 0, so the outer loop goes on to the next piece's file.
      std::uint32_t best = 0, bestAlpha = 0;
      for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
          if ((b->pixel(x, y) >> 24) > bestAlpha) bestAlpha = b->pixel(x, y) >> 24, best = b->pixel(x, y);
      // Drops the alpha byte at the top, leaving 0xRRGGBB.
      atlas.outlineColour_ = best & 0xffffffu;
    }
  return atlas;
}

engine::AlphaView PieceAtlas::mask(int piece) const {
  // Pieces count from 1 while the vector counts from 0, so piece 1 is entry 0.
  return piece >= 1 && piece <= pieceCount() ? pieces_[piece - 1].mask : engine::AlphaView{};
}

engine::AlphaView PieceAtlas::outline(int piece) const {
  return piece >= 1 && piece <= pieceCount() ? pieces_[piece - 1].outline : engine::AlphaView{};
}

}  // namespace game
