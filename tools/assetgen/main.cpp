// assetgen: the build-time generator of the piece assets.
//
//   assetgen pieces <resource dir> [--report]
//
// For every piece count it makes one cut and writes from it, under the resource dir:
//   Resource/Images/Pieces/<N>/<N>_sheet.json   the geometry table
//   Resource/Images/Masks/<N>/<i>.png           piece masks
//   Resource/Images/PieceOutlines/<N>/<i>.png   piece outlines
//   Resource/Images/Outlines/<N>.png            the cut lines
//   Resource/Images/PieceAtlas/<N>.png, .json   masks and outlines in one image
//   Resource/Images/PieceAtlas/<N>_lines.png    the cut lines as an 8-bit field
// --report also prints every table's boxes. Exits non-zero when anything fails.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/piece_atlas.hpp"
#include "tools/assetgen/piece_cut.hpp"
#include "tools/assetgen/piece_raster.hpp"
#include "tools/assetgen/png_out.hpp"
#include "tools/assetgen/sheet_pack.hpp"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Used for the tinted outline files and again for the atlas table, so both sources give the same
// colour.
constexpr Rgb kOutlineColour{34, 40, 56};
constexpr Rgb kCutLineColour{72, 92, 112};

// Writes to a sibling ".part" file and renames it only after a good flush, so a failed write never
// leaves a half-written table under the final name.
void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  fs::path temp = file;
  temp += ".part";
  {
    // The inner block closes the stream before the rename, which Windows may refuse for a file
    // still open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // A stream that failed to open stays failed, so this one test covers opening, writing and
    // flushing.
    if (!out.flush()) throw CutError("cannot write " + file.string());
  }
  fs::rename(temp, file);
}

std::string report(const Cut& cut) {
  std::string s = std::to_string(cut.layout->count) + " pieces:\n";
  for (int i = 0; i < cut.layout->count; ++i) {
    const PieceBox& b = cut.boxes[i];
    s += "  " + std::to_string(i + 1) + ": " + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " +
         std::to_string(b.width()) + " x " + std::to_string(b.height()) + "\n";
  }
  return s;
}

// Makes all the files of one piece count from a single cut. Any failure throws out of here; files
// already written stay, and text already in `log` is still printed.
void generate(const PieceLayout& layout, const fs::path& root, bool withReport, std::string& log) {
  Cut cut = makeCut(layout);
  if (withReport) {
    long area = 0;
    // Each box counts with two extra pixels per dimension: 100 x 80 adds 102 * 82 = 8364. The cast
    // widens the product before it is computed.
    for (const auto& b : cut.boxes) area += static_cast<long>(b.width() + 2) * (b.height() + 2);
    log += report(cut) + "  area " + std::to_string(area) + " of " +
           std::to_string(static_cast<long>(layout.sheetContentWidth) * layout.sheetContentHeight) + "\n";
  }
  // The sheet table and the atlas share these places, so their positions agree.
  auto places = packFrames(cut);
  CutImages images = renderCut(cut);
  const std::string n = std::to_string(layout.count);
  const fs::path images_dir = root / "Resource" / "Images";
  // File names count pieces from 1, while the image vectors count from 0.
  for (int i = 1; i <= layout.count; ++i) {
    const std::string name = std::to_string(i) + ".png";
    writeMaskPng(images_dir / "Masks" / n / name, images.masks[i - 1]);
    writeTintedPng(images_dir / "PieceOutlines" / n / name, images.outlines[i - 1], kOutlineColour);
  }
  writeTintedPngQuick(images_dir / "Outlines" / (n + ".png"), images.cutLines, kCutLineColour);
  writeText(images_dir / "Pieces" / n / (n + "_sheet.json"), sheetJson(cut, places));
  writePieceAtlas(images_dir, cut, places, images, kOutlineColour, kCutLineColour);
  // Nothing may go missing quietly.
  std::vector<fs::path> written{images_dir / "Pieces" / n / (n + "_sheet.json"), images_dir / "Outlines" / (n + ".png"),
                                images_dir / "PieceAtlas" / (n + ".png"), images_dir / "PieceAtlas" / (n + ".json"),
                                images_dir / "PieceAtlas" / (n + "_lines.png")};
  // This list is kept by hand: a new kind of output is checked only if it is added here too.
  for (int i = 1; i <= layout.count; ++i) {
    written.push_back(images_dir / "Masks" / n / (std::to_string(i) + ".png"));
    written.push_back(images_dir / "PieceOutlines" / n / (std::to_string(i) + ".png"));
  }
  for (const auto& f : written)
    if (!fs::is_regular_file(f)) throw CutError("missing after writing: " + f.string());
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when it exists. Wrong usage exits with 2,
  // failed generation with 1.
  if (argc < 3 || std::string(argv[1]) != "pieces") {
    std::fprintf(stderr, "usage: assetgen pieces <resource dir> [--report]\n");
    return 2;
  }
  const fs::path root = argv[2];
  const bool withReport = argc > 3 && std::string(argv[3]) == "--report";
  const auto& layouts = pieceLayouts();
  // One slot per layout, sized before any thread starts: each worker writes only its own elements,
  // so no lock is needed.
  std::vector<std::string> logs(layouts.size()), errors(layouts.size());
  std::vector<std::thread> workers;
  for (std::size_t k = 0; k < layouts.size(); ++k)
    workers.emplace_back([&, k] {
      // An exception leaving a thread's function would end the whole program; stored as text, it
      // lets the other layouts finish.
      try {
        generate(layouts[k], root, withReport, logs[k]);
      } catch (const std::exception& e) {
        errors[k] = std::to_string(layouts[k].count) + " pieces: " + e.what();
      }
    });
  // The logs and errors may be read only after every worker has ended.
  for (auto& w : workers) w.join();
  int failures = 0;
  // Printing follows the order of the layouts, not the order in which the threads finish.
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    std::fputs(logs[k].c_str(), stdout);
    if (!errors[k].empty()) {
      std::fprintf(stderr, "assetgen: %s\n", errors[k].c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
