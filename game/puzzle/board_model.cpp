/*
 * Builds the pieces of a jigsaw from a sheet's frames and runs the play on them, from the shuffle
 * to the saved record. The constructor turns descriptors into pieces, a cell grid and a list
 * order; the snap search finds neighbours through the grid, and the order settles ties between
 * them, hands out tray slots and sorts the record. A group is nothing more than an equal nonzero
 * number on its pieces, so group work scans the piece list. Placing, joining and moving all change
 * the same piece fields, which makes the order of steps inside drop and restore matter. Piece
 * indices are used unchecked, so callers must pass valid ones.
 */
#include "game/puzzle/board_model.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/util/json.hpp"

namespace game {

namespace {

// The piece counts isPieceCount accepts; no other number passes.
constexpr int kPieceCounts[] = {6, 9, 12, 16, 30, 56, 72};

bool finite(double v) { return std::isfinite(v); }

}  // namespace

// Turns frames 1 to N into descriptors, halving pixels into content units so that the 768 by 512
// picture covers 384 by 256. The grid cell comes from the frame number alone, so a skipped frame
// leaves its cell empty and does not shift later pieces.
std::vector<PieceDescriptor> BoardModel::descriptors(const SheetInfo& sheet, int pieceCount, const PieceLayout& layout,
                                                     double left, double top) {
  std::vector<PieceDescriptor> out;
  const int n = static_cast<int>(sheet.getSheet().frames.size());
  // A layout without columns counts as one column, which keeps the divisions below away from zero.
  // Missing rows are worked out by rounding up: 30 frames in 7 columns give (30 + 6) / 7 = 5 rows.
  const int cols = layout.cols > 0 ? layout.cols : 1;
  const int rows = layout.rows > 0 ? layout.rows : (n + cols - 1) / cols;
  out.reserve(n);
  for (int i = 1; i <= n; ++i) {
    const PieceFrame* f = sheet.frameOf(i);
    if (!f) continue;
    PieceDescriptor d;
    d.origin = {f->sourceX / 2.0, f->sourceY / 2.0};
    d.width = f->width / 2.0;
    d.height = f->height / 2.0;
    d.offset_x = left;
    d.offset_y = top;
    d.mask = SheetInfo::maskPath(pieceCount, i);
    d.frameNum = i;
    d.scale = layout.scale.value_or(0.3);
    // Row by row from 1: with 6 columns, frame 8 gives 7 % 6 + 1 = 2 and 7 / 6 + 1 = 2, so column
    // 2 of row 2.
    d.myCol = (i - 1) % cols + 1;
    d.myRow = (i - 1) / cols + 1;
    d.isEdgePiece = d.myRow == 1 || d.myRow == rows || d.myCol == 1 || d.myCol == cols;
    d.frameX = f->sourceX;
    d.frameY = f->sourceY;
    d.frameWidth = f->width;
    d.frameHeight = f->height;
    out.push_back(std::move(d));
  }
  return out;
}

BoardModel::BoardModel(const std::vector<PieceDescriptor>& descriptors) {
  pieces_.reserve(descriptors.size());
  for (const auto& d : descriptors) {
    PieceModel p;
    p.frameNum = d.frameNum;
    p.myCol = d.myCol;
    p.myRow = d.myRow;
    p.isEdgePiece = d.isEdgePiece;
    p.width = d.frameWidth;
    p.height = d.frameHeight;
    // The descriptor's scale is halved once here; the default 0.3 becomes a tray scale of 0.15.
    // Later code uses trayScale as it is.
    p.trayScale = d.scale / 2;
    p.scale = p.trayScale;
    p.rightPlace = {d.origin.x + d.offset_x, d.origin.y + d.offset_y, d.width, d.height, false};
    // The grid size is the largest column and row met, so it must be complete before cells_ is
    // sized below. The board offset is taken from the last descriptor, which works because
    // descriptors() gives them all the same one.
    cols_ = std::max(cols_, d.myCol);
    rows_ = std::max(rows_, d.myRow);
    left_ = d.offset_x;
    top_ = d.offset_y;
    pieces_.push_back(p);
  }
  // -1 marks a cell without a piece, and indexAt passes it on to its callers.
  cells_.assign(static_cast<std::size_t>(cols_) * rows_, -1);
  for (int i = 0; i < count(); ++i) {
    const auto& p = pieces_[i];
    if (p.myCol >= 1 && p.myRow >= 1) cells_[(p.myRow - 1) * cols_ + (p.myCol - 1)] = i;
  }
  std::vector<int> order(pieces_.size());
  std::iota(order.begin(), order.end(), 0);
  setOrder(std::move(order));
}

// Replaces the list order and rebuilds its inverse, position_, so the two cannot drift apart.
// Entries must be valid piece indices, since they index position_ directly.
void BoardModel::setOrder(std::vector<int> order) {
  order_ = std::move(order);
  // A piece that the order leaves out ranks behind every listed one, because listed positions end
  // at size - 1.
  position_.assign(pieces_.size(), static_cast<int>(pieces_.size()));
  for (std::size_t k = 0; k < order_.size(); ++k) position_[order_[k]] = static_cast<int>(k);
}

// Cells count from 1. Coordinates outside the grid answer -1, so the snap search can ask for all
// four neighbours of a border piece without checking first.
int BoardModel::indexAt(int col, int row) const {
  if (col < 1 || row < 1 || col > cols_ || row > rows_) return -1;
  return cells_[(row - 1) * cols_ + (col - 1)];
}

// --- groups ---

std::vector<int> BoardModel::snapPieces(int index) const {
  std::vector<int> out;
  const int g = pieces_[index].group;
  if (g == 0) return out;
  for (int i = 0; i < count(); ++i)
    if (i != index && pieces_[i].group == g) out.push_back(i);
  return out;
}

// The group of a survives when it has one, otherwise that of b, otherwise a new number is made.
// With a in group 2 and b in group 4, every piece of 4 is renumbered to 2; with a alone, it simply
// takes 4.
void BoardModel::updateSnapTable(int a, int b) {
  if (a == b) return;
  int ga = pieces_[a].group, gb = pieces_[b].group;
  if (ga != 0 && ga == gb) return;
  int target = ga != 0 ? ga : (gb != 0 ? gb : newGroupId());
  pieces_[a].group = target;
  if (gb != 0 && gb != target) {
    for (auto& p : pieces_)
      if (p.group == gb) p.group = target;
  }
  pieces_[b].group = target;
}

// The piece's own number is cleared before the count, so the scan sees just those who stay behind.
// From a group of two, one is left and is set to 0 as well; from a group of three, the other two
// stay joined.
void BoardModel::leaveGroup(int index) {
  int g = pieces_[index].group;
  pieces_[index].group = 0;
  if (g == 0) return;
  // A group left with one member dissolves.
  int last = -1, members = 0;
  for (int i = 0; i < count(); ++i)
    if (pieces_[i].group == g) {
      last = i;
      ++members;
    }
  if (members == 1) pieces_[last].group = 0;
}

// --- tests ---

bool BoardModel::pointInRect(const PieceModel& p) {
  // The box is measured at the current scale, so the test fits both a tray-size and a board-size
  // piece. For a right place at x = 100 with width 40, the centre must lie between 110 and 130,
  // the limits themselves excluded.
  const double cx = p.x + p.width * p.scale / 2;
  const double cy = p.y + p.height * p.scale / 2;
  const auto& r = p.rightPlace;
  return cx > r.x + r.width / 4 && cx < r.x + 3 * r.width / 4 && cy > r.y + r.height / 4 && cy < r.y + 3 * r.height / 4;
}

bool BoardModel::pointInRect(int index) const { return pointInRect(pieces_[index]); }

std::optional<BoardPoint> BoardModel::cansnapToPiece(int a, int b) const {
  const auto& pa = pieces_[a];
  const auto& pb = pieces_[b];
  const bool rowNeighbour = pa.myRow == pb.myRow && std::abs(pa.myCol - pb.myCol) == 1;
  const bool colNeighbour = pa.myCol == pb.myCol && std::abs(pa.myRow - pb.myRow) == 1;
  if (!rowNeighbour && !colNeighbour) return std::nullopt;
  // How far b lies from its own right place. Two joined pieces share this offset, so adding it to
  // the right place of a gives the spot where a would fit.
  const double ox = pb.x - pb.rightPlace.x, oy = pb.y - pb.rightPlace.y;
  BoardPoint pt{pa.rightPlace.x + ox, pa.rightPlace.y + oy};
  const double dx = pa.x - pt.x, dy = pa.y - pt.y;
  // Squared distances save the root. The limit is strict: a piece 12 across and 16 down from the
  // spot is exactly 20 away and does not snap.
  if (dx * dx + dy * dy < kSnapDistance * kSnapDistance) return pt;
  return std::nullopt;
}

int BoardModel::placedCount() const {
  int n = 0;
  for (const auto& p : pieces_) n += p.rightPlace.state ? 1 : 0;
  return n;
}

// Placement is tested apart from isDropped because placeOne leaves isDropped alone: a piece that
// went straight from the tray into its place never had it set.
bool BoardModel::allEdgesPlacedOrDropped() const {
  for (const auto& p : pieces_)
    if (p.isEdgePiece && !p.rightPlace.state && !p.isDropped) return false;
  return true;
}

// --- play ---

void BoardModel::shuffle(std::mt19937& rng) {
  const int n = count();
  if (n == 0) return;
  std::vector<char> taken(n + 1, 0);
  std::uniform_int_distribution<int> pick(1, n);
  // Draws again until a number is free, so the placeIds are a permutation of 1 to N. There are as
  // many numbers as pieces, so one is always left to find.
  for (auto& p : pieces_) {
    int id;
    do id = pick(rng);
    while (taken[id]);
    taken[id] = 1;
    p.placeId = id;
    p.alpha = 1;
  }
  std::vector<int> order(n);
  // Inverts the permutation: a piece with placeId 5 goes to list position 4. Since no placeId
  // repeats, every slot of order is filled.
  for (int i = 0; i < n; ++i) order[pieces_[i].placeId - 1] = i;
  setOrder(std::move(order));
}

void BoardModel::keepPieceOrder() {
  std::vector<int> order(pieces_.size());
  std::iota(order.begin(), order.end(), 0);
  setOrder(std::move(order));
}

// Small boards and narrow sides get one column. With 30 pieces, a side of 100 and a tray width of
// 30, 100 - 37.5 allows two columns and 100 - 90 allows three, but 100 - 105 is negative, so the
// spacing factor stays 1. A null spacing is allowed.
int BoardModel::trayColumns(int pieceCount, double freeSide, double firstTrayWidth, int* spacing) {
  int columns = 1, k = 1;
  if (pieceCount > 9 && freeSide - 1.25 * firstTrayWidth > 0) {
    columns = 2;
    if (freeSide - 3 * firstTrayWidth > 0) {
      columns = 3;
      k = freeSide - 3.5 * firstTrayWidth > 0 ? 2 : 1;
    }
  }
  if (spacing) *spacing = k;
  return columns;
}

// Fills the left side column by column and then the right, walking the list order once. The column
// count is decided by the first listed piece, while the gap between columns follows the widest
// one.
TrayLayout BoardModel::layoutTrays(const Screen& screen, std::mt19937& rng) {
  TrayLayout out;
  const int n = count();
  if (n == 0) return out;
  const auto& first = pieces_[order_[0]];
  const double w1 = first.width * first.trayScale;
  const double freeSide = (screen.width - kPictureWidth) / 2;
  int k = 1;
  out.columns = trayColumns(n, freeSide, w1, &k);
  // Half the pieces spread over the columns, rounded up so that both sides together have enough
  // slots. For 9 pieces in one column this is 5: the left side takes 5 and the right the remaining
  // 4.
  out.perColumn = static_cast<int>(std::ceil((n / 2.0) / out.columns));
  double widest = 0;
  for (const auto& p : pieces_) widest = std::max(widest, p.width * p.trayScale);

  const double pictureLeft = left_, pictureRight = left_ + kPictureWidth;
  const double sideCentre[2] = {(screen.safe.minX + pictureLeft) / 2, (pictureRight + screen.safe.maxX) / 2};
  const double pitch = kPictureHeight / out.perColumn;
  std::uniform_int_distribution<int> jitter(1, 3);
  std::uniform_real_distribution<double> coin(0, 1);

  std::size_t next = 0;
  for (int side = 0; side < 2; ++side) {
    const double c = sideCentre[side];
    std::vector<double> centres;
    if (out.columns == 1) centres = {c};
    else if (out.columns == 2) centres = {c - 0.4 * widest, c + 0.4 * widest};
    else centres = {c, c - 0.4 * widest * k, c + 0.4 * widest * k};
    auto& list = side == 0 ? out.left : out.right;
    for (double centre : centres) {
      for (int j = 0; j < out.perColumn && next < order_.size(); ++j) {
        const int index = order_[next++];
        auto& p = pieces_[index];
        // The sideways jitter is 1 to 3 units either way and never 0.
        int shift = jitter(rng);
        if (coin(rng) > 0.5) shift = -shift;
        p.place = {centre - 0.55 * p.width * p.trayScale + shift, top_ + j * pitch};
        // Must follow the assignment of place, because reset copies the slot's x into the piece.
        // The slot's y is not used until landInTray.
        reset(index, false, screen.minY);
        list.push_back(index);
      }
    }
  }
  return out;
}

// With userDropped the piece keeps its x and y, which returnToTray relies on. Leaving the group
// also dissolves a pair, so the former partner may become a lone piece.
void BoardModel::reset(int index, bool userDropped, double screenTop) {
  auto& p = pieces_[index];
  p.isDropped = false;
  p.scale = p.trayScale;
  if (!userDropped) {
    p.x = p.place.x;
    p.y = screenTop - p.height * p.trayScale;
  }
  p.rightPlace.state = false;
  leaveGroup(index);
  p.isTouched = true;
}

void BoardModel::placeOne(int index) {
  auto& p = pieces_[index];
  p.rightPlace.state = true;
  p.isTouched = false;
  p.scale = kBoardScale;
  p.x = p.rightPlace.x;
  p.y = p.rightPlace.y;
}

// For a group, just the dropped piece's centre is tested; when it fits, the others go to their
// places with it, wherever they lie. On a miss, isDropped is set on the dropped piece, which makes
// it a candidate for later snap searches.
bool BoardModel::letGo(int index) {
  if (pointInRect(index)) {
    placeOne(index);
    for (int m : snapPieces(index)) placeOne(m);
    return true;
  }
  pieces_[index].isDropped = true;
  return false;
}

// An already placed piece skips the search and reports just the counts, which are taken after any
// join.
DropResult BoardModel::onPieceDrop(int index) {
  DropResult r = pieces_[index].rightPlace.state ? DropResult{} : snapSearch(index);
  r.placed = placedCount();
  r.allEdgesPlacedOrDropped = allEdgesPlacedOrDropped();
  return r;
}

// A lone piece looks around itself; a group tries its members in turn, the dropped one first, and
// stops at the first that fits. At most one join is made per call.
DropResult BoardModel::snapSearch(int index) {
  DropResult r;
  auto& p = pieces_[index];

  // Finds the fitting neighbour of one mover. It writes best in every case but point only on
  // success, so callers must test the result before they use point.
  auto candidateOf = [&](int mover, int& best, BoardPoint& point) {
    const auto& m = pieces_[mover];
    const int cells[4][2] = {
        {m.myCol - 1, m.myRow}, {m.myCol + 1, m.myRow}, {m.myCol, m.myRow - 1}, {m.myCol, m.myRow + 1}};
    best = -1;
    for (const auto& cell : cells) {
      const int c = indexAt(cell[0], cell[1]);
      if (c < 0 || c == mover) continue;
      const auto& cp = pieces_[c];
      // Tray pieces, placed pieces, pieces hidden by edges mode and members of the mover's own
      // group cannot be joined.
      if (!cp.isDropped || cp.rightPlace.state || cp.hidden || sameGroup(mover, c)) continue;
      // Among several fitting neighbours the one earliest in the list order wins, whichever side
      // it lies on. Testing the position first spares the distance test for one that could not
      // win.
      if (best >= 0 && position_[c] > position_[best]) continue;
      if (auto pt = cansnapToPiece(mover, c)) {
        best = c;
        point = *pt;
      }
    }
    return best >= 0;
  };

  int best;
  BoardPoint point;
  if (p.group == 0) {
    if (candidateOf(index, best, point)) {
      p.x = point.x;
      p.y = point.y;
      updateSnapTable(index, best);
      r.joined = true;
      r.mover = index;
      r.candidate = best;
      r.moved = {index};
    }
    return r;
  }
  r.fromGroup = true;
  std::vector<int> movers = withMembers(index);
  for (int m : movers) {
    if (!candidateOf(m, best, point)) continue;
    const double dx = point.x - pieces_[m].x, dy = point.y - pieces_[m].y;
    // The group moves before the tables are joined. The other way round, the candidate would
    // already share the number and be pushed along, and the gap would remain.
    moveGroupBy(m, dx, dy);
    r.moved = movers;
    updateSnapTable(m, best);
    r.joined = true;
    r.mover = m;
    r.candidate = best;
    break;
  }
  return r;
}

// --- dragging ---

bool BoardModel::acceptsTouch(int index, engine::TouchId id) const {
  const auto& p = pieces_[index];
  if (!p.isTouched || p.hidden) return false;  // placed, or hidden by edges mode
  if (p.group != 0)
    for (int i = 0; i < count(); ++i)
      if (i != index && pieces_[i].group == p.group && pieces_[i].isFocus) return false;
  // A piece held by one touch ignores every other touch.
  return !(p.isFocus && id != p.touchId);
}

// A touch may take over a piece that is held but has not moved yet, since only isMoved refuses it.
// A tray piece is centred by a quarter of its unscaled size, which is half of its size at scale
// 0.5.
BoardModel::PickUp BoardModel::pickUp(int index, engine::TouchId id, double x, double y) {
  PickUp out;
  auto& p = pieces_[index];
  if (p.isMoved) return out;
  p.isFocus = true;
  p.touchId = id;
  out.held = true;
  if (!p.isDropped) {
    // From a tray: at the board scale, its centre under the finger.
    p.scale = kBoardScale;
    p.x = x - p.width / 4;
    p.y = y - p.height / 4;
    out.centred = true;
  }
  // Stored after the centring above, so that the drag starts from the new position and not from
  // the tray slot.
  for (int i : withMembers(index)) {
    pieces_[i].sx = pieces_[i].x;
    pieces_[i].sy = pieces_[i].y;
  }
  return out;
}

// dx and dy are totals since the touch began, not steps: calls with 5 and then 8 leave the piece
// at sx + 8. Setting isMoved makes pickUp refuse another touch until release.
std::vector<int> BoardModel::dragBy(int index, double dx, double dy) {
  pieces_[index].isMoved = true;
  auto members = withMembers(index);
  for (int i : members) {
    auto& q = pieces_[i];
    q.x = q.sx + dx;
    q.y = q.sy + dy;
  }
  return members;
}

// Leaves position and group alone. A second call answers nullopt, so a touch is not reported
// twice.
std::optional<engine::TouchId> BoardModel::release(int index) {
  auto& p = pieces_[index];
  if (!p.isFocus) return std::nullopt;
  const auto id = p.touchId;
  p.isFocus = false;
  p.isMoved = false;
  p.touchId = 0;
  return id;
}

bool BoardModel::groupHeld(int index) const {
  const auto& p = pieces_[index];
  if (p.isFocus) return true;
  if (p.group == 0) return false;
  for (const auto& q : pieces_)
    if (q.group == p.group && q.isFocus) return true;
  return false;
}

std::vector<int> BoardModel::withMembers(int index) const {
  std::vector<int> out{index};
  const int g = pieces_[index].group;
  if (g == 0) return out;
  for (int i = 0; i < count(); ++i)
    if (i != index && pieces_[i].group == g) out.push_back(i);
  return out;
}

void BoardModel::landInTray(int index) { pieces_[index].y = pieces_[index].place.y; }

namespace {
void addOnce(std::vector<int>& list, int index) {
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}
}  // namespace

// The steps build on each other: placement decides whether a search follows, the search decides
// whether the piece is still alone, and only a lone piece can return to the tray. Placed pieces
// leave early and are neither returned nor clamped.
DropOutcome BoardModel::drop(int index, const DropArea& area, const std::optional<BoardRecordInfo>& record) {
  DropOutcome out;
  release(index);
  // Into its place with its whole group, or onto the table.
  out.placed = letGo(index);
  if (out.placed) out.sliding = withMembers(index);
  out.count = count();
  out.placedCount = placedCount();
  out.finished = out.count > 0 && out.placedCount == out.count;
  // Once every edge piece is placed or on the table, edges mode ends for this
  // board, before the search, so the pieces it shows again can be joined at once.
  if (!allEdgesPlaced_ && edgesHidden_ && allEdgesPlacedOrDropped()) out.edges = exitEdges();
  if (!out.placed) {
    // snapSearch is called directly and not through onPieceDrop, as the placed count is already in
    // the outcome and a join does not change it.
    const DropResult snap = snapSearch(index);
    if (snap.joined) {
      out.joined = true;
      out.fromGroup = snap.fromGroup;
      out.moved = snap.moved;
      // Nobody may keep dragging a member of the new group from an old start point.
      for (int i : withMembers(snap.candidate))
        if (auto id = release(i)) out.released.push_back(*id);
    }
  }
  // The board is recorded as it lies now; a return to tray size shows in the next save.
  if (record) out.record = savedPuzzle(*record, area.safe);
  if (out.placed) return out;
  // The return comes before the clamp, which then measures the piece at its tray scale. moved may
  // already hold the index from either step, hence addOnce.
  if (area.beside && returnToTray(index, *area.beside, area.screenTop)) {
    out.backToTray = true;
    addOnce(out.moved, index);
  }
  for (int i : clamp(index, area.safe)) {
    out.clamped = true;
    addOnce(out.moved, i);
  }
  return out;
}

void BoardModel::moveGroupBy(int index, double dx, double dy) {
  auto& p = pieces_[index];
  p.x += dx;
  p.y += dy;
  if (p.group == 0) return;
  for (int i = 0; i < count(); ++i)
    if (i != index && pieces_[i].group == p.group) {
      pieces_[i].x += dx;
      pieces_[i].y += dy;
    }
}

// Refuses grouped and placed pieces. A piece that has just been joined is therefore never taken
// back out of its group here.
bool BoardModel::returnToTray(int index, const RestoreArea& area, double screenTop) {
  auto& p = pieces_[index];
  if (p.group != 0 || p.rightPlace.state) return false;
  // The tested point lies one full tray-size width and height from the corner. It becomes the
  // centre of the shrunken piece, because the corner moves by half that size below: at width 100
  // and tray scale 0.15, the point is x + 15, the new corner x + 7.5 and the new centre again x +
  // 15.
  const double px = p.x + p.width * p.trayScale;
  const double py = p.y + p.height * p.trayScale;
  if (!(py > area.yMin && py < area.yMax && (px < area.xMin || px > area.xMax))) return false;
  reset(index, true, screenTop);
  p.x += p.width * p.trayScale / 2;
  p.y += p.height * p.trayScale / 2;
  return true;
}

namespace {
// The shift that keeps a box of w by h at (x, y) at most half outside the safe area.
BoardPoint clampShift(double x, double y, double w, double h, const SafeArea& safe) {
  // With minX = 0 and w = 40 the left limit is -20, so a box at x = -35 is shifted by 15. The two
  // limits lie at least w apart as long as maxX is not below minX, so both sides cannot be crossed
  // at once.
  BoardPoint d;
  const double left = safe.minX - w / 2, right = safe.maxX + w / 2;
  const double top = safe.minY - h / 2, bottom = safe.maxY + h / 2;
  if (x < left) d.x = left - x;
  else if (x + w > right) d.x = right - w - x;
  if (y < top) d.y = top - y;
  else if (y + h > bottom) d.y = bottom - h - y;
  return d;
}
}  // namespace

// The shift is measured on this piece's box alone and then applied to its whole group, so the
// members keep their places relative to each other. An empty answer means nothing moved.
std::vector<int> BoardModel::clamp(int index, const SafeArea& safe) {
  auto& p = pieces_[index];
  const BoardPoint d = clampShift(p.x, p.y, p.width * p.scale, p.height * p.scale, safe);
  if (d.x == 0 && d.y == 0) return {};
  moveGroupBy(index, d.x, d.y);
  return withMembers(index);
}

bool BoardModel::takesPartInEdges(int index) const {
  const auto& p = pieces_[index];
  if (p.isEdgePiece) return false;
  if (p.group == 0) return true;
  for (const auto& q : pieces_)
    if (q.group == p.group && q.isEdgePiece) return false;
  return true;
}

std::optional<EdgesChange> BoardModel::toggleEdges(std::span<const double> shownAlpha) {
  if (allEdgesPlaced_) return std::nullopt;
  EdgesChange change;
  for (int i : order_) {
    auto& p = pieces_[i];
    if (!p.isTouched || !takesPartInEdges(i)) continue;
    // A piece that shows faded (hidden, or in the middle of a fade) is shown again.
    const double shown = static_cast<std::size_t>(i) < shownAlpha.size() ? shownAlpha[i] : p.alpha;
    const bool hide = !(shown < 1);
    edgesHidden_ = hide;
    p.hidden = hide;
    p.alpha = hide ? 0 : 1;
    // A piece that vanishes must not stay held, so its touch is let go and reported to the caller.
    if (hide)
      if (auto id = release(i)) change.released.push_back(*id);
    change.fades.push_back(i);
  }
  return change;
}

// The switch comes first, because toggleEdges refuses once allEdgesPlaced_ is set. Both callers
// check edgesHidden_ beforehand, since toggling a board that shows its pieces would hide them.
std::optional<EdgesChange> BoardModel::exitEdges() {
  auto change = toggleEdges();
  allEdgesPlaced_ = true;
  return change;
}

// Stricter than the test in drop: edge pieces that merely lie on the table do not count here.
std::optional<EdgesChange> BoardModel::endEdgesWhenFramed() {
  if (!edgesHidden_) return std::nullopt;
  for (const auto& p : pieces_)
    if (p.isEdgePiece && !p.rightPlace.state) return std::nullopt;
  return exitEdges();
}

void BoardModel::clearEdgesMode() {
  edgesHidden_ = false;
  allEdgesPlaced_ = false;
  for (auto& p : pieces_) {
    p.hidden = false;
    p.alpha = 1;
  }
}

bool BoardModel::anyDropped() const {
  for (const auto& p : pieces_)
    if (p.isDropped) return true;
  return false;
}

// --- saved board ---

SavedPuzzle BoardModel::savedPuzzle(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                                    const SafeArea& safe) const {
  SavedPuzzle out;
  out.pieceTable.reserve(order_.size());
  // Walking order_ makes the entries follow the list order, and a piece missing from it would get
  // no entry. Group members are clamped one by one, so their recorded shifts can differ; restore
  // lines them up again.
  for (int index : order_) {
    const auto& p = pieces_[index];
    SavedPiece e;
    e.myCol = p.myCol;
    e.myRow = p.myRow;
    // Placed pieces lie in their places already; loose ones are recorded within reach.
    const BoardPoint d =
        p.rightPlace.state ? BoardPoint{} : clampShift(p.x, p.y, p.width * p.scale, p.height * p.scale, safe);
    e.x = p.x + d.x;
    e.y = p.y + d.y;
    e.xScale = e.yScale = p.scale;
    e.alpha = p.hidden ? 0 : 1;
    e.isDropped = p.isDropped;
    e.isTouched = p.isTouched;
    e.rightPlace = {p.rightPlace.x, p.rightPlace.y, p.rightPlace.width, p.rightPlace.height, p.rightPlace.state};
    // Links are stored as column and row, not as indices, and restore looks them up again through
    // indexAt.
    if (p.group != 0)
      for (int k : order_)
        if (k != index && pieces_[k].group == p.group) e.snapPieces.push_back({pieces_[k].myCol, pieces_[k].myRow});
    out.pieceTable.push_back(std::move(e));
  }
  out.gameMode = gameMode;
  // NaN, infinite and negative times are all recorded as 0.
  out.timePlayed = finite(timePlayed) && timePlayed > 0 ? timePlayed : 0.0;
  out.edgesHidden = edgesHidden;
  out.difficulty = difficulty;
  return out;
}

SavedPuzzle BoardModel::savedPuzzle(const BoardRecordInfo& info, const SafeArea& safe) const {
  return savedPuzzle(info.gameMode, info.timePlayed, edgesHidden_, info.difficulty, safe);
}

nlohmann::json BoardModel::saveRecord(int gameMode, double timePlayed, bool edgesHidden, int difficulty,
                                      const SafeArea& safe) const {
  return encodeSavedPuzzle(savedPuzzle(gameMode, timePlayed, edgesHidden, difficulty, safe));
}

bool BoardModel::restore(const nlohmann::json& record, const SafeArea& safe) {
  auto decoded = decodeSavedPuzzle(record);
  return decoded && restore(*decoded, safe);
}

// Works in passes: entries, groups, clamp, then edges mode. Each needs the one before it complete.
// Pieces without an entry keep the state they had.
bool BoardModel::restore(const SavedPuzzle& record, const SafeArea& safe) {
  if (record.pieceTable.empty()) return false;
  const int n = count();
  std::vector<char> seen(n, 0);
  std::vector<std::vector<int>> links(n);

  for (const auto& entry : record.pieceTable) {
    const int index = indexAt(entry.myCol, entry.myRow);
    // Entries for a cell the board lacks are skipped, and of several entries for one cell the
    // first counts.
    if (index < 0 || seen[index]) continue;
    seen[index] = 1;
    auto& p = pieces_[index];
    const auto& rp = entry.rightPlace;
    const bool placed = rp.state;
    // The board may lie elsewhere on this screen: move by the change of the right place.
    const double dx = finite(rp.x) ? p.rightPlace.x - rp.x : 0, dy = finite(rp.y) ? p.rightPlace.y - rp.y : 0;
    // If the saved right place was at x = 100 and is now at 130, a piece saved at 210 lands at
    // 240. A coordinate that is not finite leaves the piece where it was.
    if (finite(entry.x)) p.x = entry.x + dx;
    if (finite(entry.y)) p.y = entry.y + dy;
    p.isDropped = entry.isDropped;
    p.group = 0;
    if (placed) {
      // Overwrites the position just set, so a placed piece lies exactly in its place whatever the
      // record says.
      placeOne(index);
    } else {
      p.rightPlace.state = false;
      p.isTouched = true;
      p.scale = p.isDropped ? kBoardScale : p.trayScale;
    }
    // Links are merely collected here. Whether both ends are loose can be told only after every
    // entry has been read.
    for (const auto& cell : entry.snapPieces) {
      const int other = indexAt(cell.myCol, cell.myRow);
      if (other >= 0 && other != index) links[index].push_back(other);
    }
  }

  // Groups: connected components of the listed links between loose grid neighbours.
  auto loose = [&](int i) { return seen[i] && pieces_[i].isDropped && !pieces_[i].rightPlace.state; };
  auto neighbours = [&](int a, int b) {
    const auto &pa = pieces_[a], &pb = pieces_[b];
    return (pa.myRow == pb.myRow && std::abs(pa.myCol - pb.myCol) == 1) ||
           (pa.myCol == pb.myCol && std::abs(pa.myRow - pb.myRow) == 1);
  };
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Finds the root of a component and shortens the path on the way, pointing each visited node at
  // its grandparent.
  auto find = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  // A link listed by one of the two pieces is enough to join them. Links that fail the tests are
  // dropped, which can split a saved group into several.
  for (int a = 0; a < n; ++a)
    for (int b : links[a])
      if (loose(a) && loose(b) && neighbours(a, b)) parent[find(a)] = find(b);
  std::vector<std::vector<int>> components(n);
  for (int k = 0; k < n; ++k) {
    const int i = order_[k];
    if (loose(i)) components[find(i)].push_back(i);  // in list order
  }
  for (auto& members : components) {
    if (members.size() < 2) continue;
    const int g = newGroupId();
    // The member earliest in this board's list order sets the offset, and the others are laid out
    // around it, so small differences between saved positions disappear.
    const auto& anchor = pieces_[members.front()];
    const double ox = anchor.x - anchor.rightPlace.x, oy = anchor.y - anchor.rightPlace.y;
    for (int m : members) {
      pieces_[m].group = g;
      pieces_[m].x = pieces_[m].rightPlace.x + ox;
      pieces_[m].y = pieces_[m].rightPlace.y + oy;
    }
  }

  // Clamp: a group moves by the largest shift any member needs.
  std::vector<char> done(n, 0);
  for (int i = 0; i < n; ++i) {
    if (done[i] || pieces_[i].rightPlace.state) continue;
    std::vector<int> members{i};
    for (int m : snapPieces(i)) members.push_back(m);
    BoardPoint shift;
    // Each axis keeps the shift of greatest size: members that need 5 and 12 move the group by 12.
    // Marking them done stops the group from being shifted again at its next member.
    for (int m : members) {
      done[m] = 1;
      const auto& q = pieces_[m];
      const BoardPoint d = clampShift(q.x, q.y, q.width * q.scale, q.height * q.scale, safe);
      if (std::abs(d.x) > std::abs(shift.x)) shift.x = d.x;
      if (std::abs(d.y) > std::abs(shift.y)) shift.y = d.y;
    }
    if (shift.x != 0 || shift.y != 0) moveGroupBy(i, shift.x, shift.y);
  }

  edgesHidden_ = record.edgesHidden;
  // Runs last because takesPartInEdges looks at the groups: an inner piece joined to an edge piece
  // must stay visible.
  for (int i = 0; i < n; ++i) {
    auto& p = pieces_[i];
    p.hidden = edgesHidden_ && !p.rightPlace.state && takesPartInEdges(i);
    p.alpha = p.hidden ? 0 : 1;
  }
  return true;
}

// --- helpers ---

std::string BoardModel::progressText(int placed, int total) {
  if (total <= 0) return "0";
  // Whole percent, rounded down: 29 of 30 gives 2900 / 30 = 96, so 100 does not appear before the
  // last piece is placed.
  return std::to_string(100 * placed / total);
}

// Cycles 1, 2, 3 and back to 1; a value outside that range leads to 2.
int BoardModel::nextDifficulty(int difficulty) {
  if (difficulty == 3) return 1;
  if (difficulty == 2) return 3;
  return 2;
}

// Step 1 and any unknown value share the default, a faint picture with cut lines; step 2 drops the
// picture and step 3 the lines as well.
DifficultyAlphas BoardModel::difficultyAlphas(int difficulty) {
  switch (difficulty) {
    case 2: return {0, 1};
    case 3: return {0, 0};
    default: return {0.1, 1};
  }
}

bool BoardModel::isPieceCount(int n) {
  return std::find(std::begin(kPieceCounts), std::end(kPieceCounts), n) != std::end(kPieceCounts);
}

}  // namespace game
