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
//
// A drag is three calls: pickUp when a touch begins on a piece, dragBy while it
// moves, drop when it ends. drop answers everything the drop changed in one
// DropOutcome (placed, joined, back to tray size, clamped, finished, the end of
// edges mode, the board's record to save), and the board on screen shows that;
// it never writes a piece's fields itself. The model also keeps which touch holds
// which piece and the edges-mode state, since both decide what a drop may do.

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input_events.hpp"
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
  BoardPoint origin;                  // frame's sourceX, sourceY / 2
  double width = 0, height = 0;       // size: frame's width, height / 2
  double offset_x = 0, offset_y = 0;  // the picture's top-left corner on screen
  std::string mask;                   // "Resource/Images/Masks/<N>/<i>.png"
  int frameNum = 0;
  double scale = 0.3;  // the count's tray entry; the tray scale is scale / 2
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
  // Drag state: held by the touch touchId, moved since that touch began, and
  // where it lay then (sx, sy; also kept by every member of the held piece's group).
  bool isFocus = false;
  engine::TouchId touchId = 0;
  bool isMoved = false;
  double sx = 0, sy = 0;
};

// Tray split of one layout: the pieces (indices) of each side in walk order.
struct TrayLayout {
  int columns = 1;
  int perColumn = 0;
  std::vector<int> left, right;
};

// What the snap search of one drop found (onPieceDrop).
struct DropResult {
  int placed = 0;  // P: placed pieces after the drop
  bool allEdgesPlacedOrDropped = false;
  bool joined = false;             // the snap search joined two groups
  int mover = -1, candidate = -1;  // indices of the join
  bool fromGroup = false;          // the dropped piece was in a group already
  std::vector<int> moved;          // pieces whose position changed
};

// A change of edges mode: the pieces whose alpha changes (each goes to its model
// alpha, in list order) and the touches that held a piece it hid.
struct EdgesChange {
  std::vector<int> fades;
  std::vector<engine::TouchId> released;
  bool changed() const { return !fades.empty(); }
};

// Where a drop settles: beside which part of the board a lone piece goes back to
// tray size (none: it never does), the area it must stay within reach of, and
// the top of the visible area.
struct DropArea {
  std::optional<RestoreArea> beside;
  SafeArea safe;
  double screenTop = 0;
};

// What a saved board holds besides its pieces and edges mode.
struct BoardRecordInfo {
  int gameMode = 6;
  double timePlayed = 0;  // ms
  int difficulty = 1;
};

// Everything one drop changed.
struct DropOutcome {
  bool placed = false;                    // it went into its place, with its whole group
  std::vector<int> sliding;               // the pieces placed by it, the dropped one first
  bool joined = false;                    // it, or its group, joined a loose neighbour
  bool fromGroup = false;                 // it was in a group before
  std::vector<engine::TouchId> released;  // touches that held a member of the joined group
  bool backToTray = false;                // let go beside the board: a tray piece again where it lay
  bool clamped = false;                   // pulled back within reach
  std::vector<int> moved;                 // pieces that lie elsewhere now than where they were let go
  std::optional<EdgesChange> edges;       // edges mode ended: the frame is laid
  int placedCount = 0, count = 0;         // P and N after the drop
  bool finished = false;                  // every piece is placed
  // The board as the drop left it before a tray return or a clamp, when asked for.
  std::optional<SavedPuzzle> record;

  int loose() const { return count - placedCount; }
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

  // --- dragging ---
  // Whether a touch may act on the piece: it can be dragged and is shown, no other
  // member of its group is held, and no other touch holds it.
  bool acceptsTouch(int index, engine::TouchId id) const;
  struct PickUp {
    bool held = false;     // refused while another touch still moves the piece
    bool centred = false;  // a tray piece: now at the board scale, centred under (x, y)
  };
  // A touch begins on the piece at (x, y) and holds it. The piece and every member
  // of its group remember where they lie.
  PickUp pickUp(int index, engine::TouchId id, double x, double y);
  // The holding touch is (dx, dy) from where it began: the piece and its group
  // follow. Answers them.
  std::vector<int> dragBy(int index, double dx, double dy);
  // The holding touch ends: the piece is let go (placed with its group, or on the
  // table), edges mode ends once the frame is laid, a piece on the table joins
  // the first matching loose neighbour, then goes back to tray size beside the
  // board and is kept within reach. With record, the outcome holds the board as
  // saved after the join (gameMode etc. from record, positions within reach).
  DropOutcome drop(int index, const DropArea& area, const std::optional<BoardRecordInfo>& record = std::nullopt);
  // Ends a hold without a drop. Answers the touch that held the piece.
  std::optional<engine::TouchId> release(int index);
  // Whether the piece or a member of its group is held.
  bool groupHeld(int index) const;
  // The piece followed by the other members of its group.
  std::vector<int> withMembers(int index) const;
  // The end of a drop-in: the piece lies at its tray slot.
  void landInTray(int index);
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
  bool edgesHidden() const { return edgesHidden_; }
  // Edges mode ended by itself on this board; it is refused until the next restart.
  bool allEdgesPlaced() const { return allEdgesPlaced_; }
  // Switches edges mode: every draggable piece that takes part is hidden, or shown
  // when it shows faded now (shownAlpha by index below 1; the model's alpha where
  // shownAlpha is empty). nullopt once edges mode ended by itself.
  std::optional<EdgesChange> toggleEdges(std::span<const double> shownAlpha = {});
  // Ends edges mode when every edge piece is placed (the end of a slide into place).
  std::optional<EdgesChange> endEdgesWhenFramed();
  // A new round: edges mode off and allowed again, every piece shown.
  void clearEdgesMode();
  bool anyDropped() const;

  // --- saved board ---
  // The saved board: one entry per piece in list order, with nominal scales and
  // positions clamped to the safe area; gameMode, timePlayed, edgesHidden and
  // difficulty complete it.
  SavedPuzzle savedPuzzle(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                          const SafeArea& safe) const;
  // The same with this board's edges mode.
  SavedPuzzle savedPuzzle(const BoardRecordInfo& info, const SafeArea& safe) const;
  // The same as the JSON object written to the file.
  nlohmann::json saveRecord(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                            const SafeArea& safe) const;
  // Applies a saved board's pieceTable. Right places come from this board's
  // geometry (the saved placed flag kept); positions follow the change of board
  // offset; scales are the nominal ones; positions are clamped; groups are rebuilt
  // as connected, unplaced grid neighbours sharing one offset; isTouched follows
  // the placed flag; with edgesHidden, exactly the pieces that take part are
  // hidden, and edges mode is the record's. Answers whether the record held any
  // piece entry.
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
  // The one place a piece becomes placed: at its right place at the board scale,
  // no longer draggable.
  void placeOne(int index);
  // The first loose neighbour that the piece (or its group) fits, joined.
  DropResult snapSearch(int index);
  std::optional<EdgesChange> exitEdges();

  std::vector<PieceModel> pieces_;
  std::vector<int> order_;
  std::vector<int> position_;  // index -> place in order_
  std::vector<int> cells_;     // (row - 1) * cols + (col - 1) -> index
  int cols_ = 0, rows_ = 0;
  double left_ = 0, top_ = 0;
  int lastGroup_ = 0;
  bool edgesHidden_ = false;
  bool allEdgesPlaced_ = false;
};

}  // namespace game
