#pragma once
// The jigsaw board without its display: the pieces cut by a geometry table, their
// right places and tray slots, the groups they form on the table, the tests that
// place and join them, the tray layout and the saved-board record. The board on
// screen (board.hpp, puzzle_piece.hpp) keeps one BoardModel and mirrors it; this
// file is what is tested and benchmarked on its own.
//
// Coordinates are content units; a piece's (x, y) is the top-left corner of its
// box. A piece's unscaled size is its frame in pixels of the 768 by 512 picture,
// so at the board scale 0.5 it covers exactly its right place.
//
// Pieces are numbered 1 to N row by row (frameNum); index = frameNum - 1 in
// pieces(). order() is the board's list order (the shuffled order), which decides
// the trays and the first candidate of a snap search.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/global_state.hpp"
#include "game/core/screen.hpp"
#include "game/puzzle/saved_board.hpp"
#include "game/puzzle/sheet_info.hpp"

namespace game {

struct BoardPoint {
  double x = 0, y = 0;
};

// What the board set-up hands to each piece.
struct PieceDescriptor {
  BoardPoint origin;            // frame's sourceX, sourceY / 2
  double width = 0, height = 0;  // size: frame's width, height / 2
  double offset_x = 0, offset_y = 0;  // the picture's top-left corner on screen
  std::string mask;             // "Resource/Images/Masks/<N>/<i>.png"
  int frameNum = 0;
  double scale = 0.3;           // the count's tray entry; the tray scale is scale / 2
  int myCol = 0, myRow = 0;
  bool isEdgePiece = false;
  // The piece's rectangle in pixels of the picture (the texture frame).
  int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};

struct RightPlace {
  double x = 0, y = 0, width = 0, height = 0;
  bool state = false;  // placed
};

struct PieceModel {
  int frameNum = 0;
  int myCol = 0, myRow = 0;
  bool isEdgePiece = false;
  double width = 0, height = 0;  // unscaled (pixels of the picture)
  double trayScale = 0.15;
  RightPlace rightPlace;
  BoardPoint place;  // tray slot (top-left corner)
  int placeId = 1;
  double x = 0, y = 0;
  double scale = 0.15;  // xScale and yScale alike
  double alpha = 1;
  bool isDropped = false;  // lies on the table
  bool isTouched = false;  // can be dragged (not placed)
  bool hidden = false;     // hidden by edges mode (alpha going to 0)
  int group = 0;           // 0: alone; members of one group share the number
};

// Tray split of one layout: the pieces (indices) of each side in walk order.
struct TrayLayout {
  int columns = 1;
  int perColumn = 0;
  std::vector<int> left, right;
};

// Where a drop ended.
struct DropResult {
  int placed = 0;                  // P: placed pieces after the drop
  bool allEdgesPlacedOrDropped = false;
  bool joined = false;             // the snap search joined two groups
  int mover = -1, candidate = -1;  // indices of the join
  bool fromGroup = false;          // the dropped piece was in a group already
  std::vector<int> moved;          // pieces whose position changed
};

// The difficulty steps: alpha of the picture and of the cut lines.
struct DifficultyAlphas {
  double picture = 0.1, cutLines = 1;
};

class BoardModel {
 public:
  static constexpr double kBoardScale = 0.5;
  static constexpr double kSnapDistance = 20;
  static constexpr double kPictureWidth = 384, kPictureHeight = 256;

  // The descriptors of a board whose picture's top-left corner is (left, top).
  // Missing frames are skipped (the geometry tables are checked when they load).
  static std::vector<PieceDescriptor> descriptors(const SheetInfo& sheet, int pieceCount, const PieceLayout& layout,
                                                  double left, double top);

  BoardModel() = default;
  explicit BoardModel(const std::vector<PieceDescriptor>& descriptors);

  int count() const { return static_cast<int>(pieces_.size()); }
  std::vector<PieceModel>& pieces() { return pieces_; }
  const std::vector<PieceModel>& pieces() const { return pieces_; }
  PieceModel& piece(int index) { return pieces_[index]; }
  const PieceModel& piece(int index) const { return pieces_[index]; }
  // The list order, as indices.
  const std::vector<int>& order() const { return order_; }
  void setOrder(std::vector<int> order);
  // Index of the piece in a cell, or -1.
  int indexAt(int col, int row) const;
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  double boardLeft() const { return left_; }
  double boardTop() const { return top_; }

  // --- groups ---
  // The other members of a piece's group (the piece's snapPieces), in index order.
  std::vector<int> snapPieces(int index) const;
  bool sameGroup(int a, int b) const { return pieces_[a].group != 0 && pieces_[a].group == pieces_[b].group; }
  // Joins the groups of a and b into one.
  void updateSnapTable(int a, int b);
  void leaveGroup(int index);

  // --- tests ---
  // The centre of the piece's box lies strictly inside the middle half of its right place.
  bool pointInRect(int index) const;
  static bool pointInRect(const PieceModel& p);
  // Where a would lie joined to b, or nothing (grid neighbours only, closer than 20).
  std::optional<BoardPoint> cansnapToPiece(int a, int b) const;
  int placedCount() const;
  bool allEdgesPlacedOrDropped() const;

  // --- play ---
  // Shuffle: a random placeId 1..N per piece and the list sorted by it; alphas 1.
  void shuffle(std::mt19937& rng);
  // Keeps the list in piece order (test devices).
  void keepPieceOrder();
  // The tray slots of the current order on this screen, and every piece reset to a
  // tray piece just above the visible area at its slot's x.
  TrayLayout layoutTrays(const Screen& screen, std::mt19937& rng);
  // Tray piece again: tray scale, not placed, alone, draggable. Unless userDropped
  // it also moves above the visible area at its slot's x.
  void reset(int index, bool userDropped, double screenTop);
  // The placement of a let-go piece: placed (with its whole group) or on the table.
  // Returns whether it was placed.
  bool letGo(int index);
  // The snap search after a drop of a piece that lies on the table.
  DropResult onPieceDrop(int index);
  // Tray return after a drop: a lone piece let go beside the board, within its
  // height, becomes a tray piece where it lies. True when it did.
  bool returnToTray(int index, const RestoreArea& area, double screenTop);
  // Moves the piece (and its group) so that at most half of it lies outside the
  // safe area. Answers the pieces moved.
  std::vector<int> clamp(int index, const SafeArea& safe);
  void moveGroupBy(int index, double dx, double dy);

  // --- edges mode ---
  // Whether a loose piece takes part in edges mode: inner, and no member of its
  // group on the edge.
  bool takesPartInEdges(int index) const;

  // --- saved board ---
  // The saved board: one entry per piece in list order, with nominal scales and
  // positions clamped to the safe area; gameMode, timePlayed, edgesHidden and
  // difficulty complete it.
  SavedPuzzle savedPuzzle(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                          const SafeArea& safe) const;
  // The same as the JSON object written to the file.
  nlohmann::json saveRecord(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                            const SafeArea& safe) const;
  // Applies a saved board's pieceTable. Right places come from this board's
  // geometry (the saved placed flag kept); positions follow the change of board
  // offset; scales are the nominal ones; positions are clamped; groups are rebuilt
  // as connected, unplaced grid neighbours sharing one offset; isTouched follows
  // the placed flag; with edgesHidden, exactly the pieces that take part are
  // hidden. Answers whether the record held any piece entry.
  bool restore(const SavedPuzzle& record, const SafeArea& safe);
  // A record as read from a file (decoded and normalised first); false when it is
  // no saved board.
  bool restore(const nlohmann::json& record, const SafeArea& safe);

  // --- helpers ---
  static std::string progressText(int placed, int total);
  static int nextDifficulty(int difficulty);
  static DifficultyAlphas difficultyAlphas(int difficulty);
  static bool isPieceCount(int n);
  // Columns per side for N pieces, a free side width E and the first piece's tray width.
  static int trayColumns(int pieceCount, double freeSide, double firstTrayWidth, int* spacing = nullptr);

 private:
  int newGroupId() { return ++lastGroup_; }
  void placeOne(int index);

  std::vector<PieceModel> pieces_;
  std::vector<int> order_;
  std::vector<int> position_;  // index -> place in order_
  std::vector<int> cells_;     // (row - 1) * cols + (col - 1) -> index
  int cols_ = 0, rows_ = 0;
  double left_ = 0, top_ = 0;
  int lastGroup_ = 0;
};

}  // namespace game
