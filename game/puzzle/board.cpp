#include "game/puzzle/board.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <SDL.h>

#include "engine/files/files.hpp"
#include "engine/runtime/parallel_for.hpp"
#include "game/core/log_level_control.hpp"
#include "game/core/logger.hpp"
#include "game/puzzle/sheet_info.hpp"

namespace game {

namespace {
constexpr double kSlideMs = 200;
constexpr double kEdgesFadeMs = 150;
constexpr double kDifficultyFadeMs = 200;

// An ARGB picture of one colour whose alpha is the field: what a tinted PNG of that
// field decodes to.
engine::BitmapPtr tinted(const engine::AlphaView& field, std::uint32_t rgb) {
  auto b = engine::Bitmap::createForOverwrite(field.width, field.height);
  if (!b) return nullptr;
  SDL_Surface* s = b->surface();
  for (int v = 0; v < field.height; ++v) {
    // Rows are reached through the pitch, as a surface row may be longer in memory than its
    // visible pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(v) * s->pitch);
    const std::uint8_t* a = field.data + static_cast<std::ptrdiff_t>(v) * field.stride;
    // Colour is the same in each pixel and not multiplied by alpha: a field value of 128 with rgb
    // 0x102030 gives 0x80102030.
    for (int u = 0; u < field.width; ++u) row[u] = static_cast<std::uint32_t>(a[u]) << 24 | (rgb & 0xffffffu);
  }
  return b;
}
}  // namespace

// ------------------------------------------------------------------ the board's face

namespace {
// Missing, hidden and fully transparent layers all count as 0, so switching between these states
// does not cause a new composition.
double shownAlpha(const engine::DisplayObject* o) { return o && o->isVisible ? o->alpha : 0; }

// Identifies the bitmap by id and version, so replacing it changes the look even when alpha stays
// the same. 0 stands for no bitmap.
std::uint64_t bitmapKey(const engine::Image* image) {
  if (!image || !image->bitmap()) return 0;
  std::uint64_t h = 1469598103934665603ull;
  engine::DisplayObject::hashMix(h, image->bitmap()->id());
  engine::DisplayObject::hashMix(h, image->bitmap()->version());
  return h;
}

// Clamps before rounding: 0.5 becomes 128, and 1.2 becomes 255 instead of running into the
// neighbouring channel.
std::uint32_t toByte(double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// An image's bitmap as a layer of target's size w by h: the bitmap itself when it
// has that size, else its source rectangle (the whole bitmap, as composeOver would
// scale it) scaled into keep. Only reads the image: layers may be made side by side.
engine::OverLayer layerOf(const engine::Image& image, double opacity, int w, int h, engine::BitmapPtr& keep) {
  const auto& b = image.bitmap();
  if (!b || opacity <= 0) return {};
  const auto& src = image.source();
  const bool whole = src.x == 0 && src.y == 0 && src.w == b->width() && src.h == b->height();
  if (whole && b->width() == w && b->height() == h) return {b.get(), opacity};
  keep = engine::scaleBitmap(*b, whole ? nullptr : &src, w, h);
  return {keep.get(), opacity};
}
}  // namespace

BoardFace::BoardFace(std::shared_ptr<engine::Rect> square, std::shared_ptr<engine::Image> picture,
                     std::shared_ptr<engine::Image> cutLines)
    : square_(std::move(square)), picture_(std::move(picture)), cutLines_(std::move(cutLines)) {
  // The face takes its size and place from the square, or from the picture when there is no
  // square, so it lies exactly over the layers it stands for.
  const engine::DisplayObject* box = square_ ? static_cast<const engine::DisplayObject*>(square_.get())
                                             : static_cast<const engine::DisplayObject*>(picture_.get());
  if (box) {
    width_ = box->width();
    height_ = box->height();
    x = box->x;
    y = box->y;
    anchorX = box->anchorX;
    anchorY = box->anchorY;
  }
  // The border is an object of its own with a clear fill, so that the stroke can be drawn over the
  // composed bitmap. Its width stays 0 until the first composition copies the square's.
  border_ = std::make_shared<engine::Rect>(width_, height_);
  border_->setFillColor({0, 0, 0, 0});
  border_->x = x;
  border_->y = y;
  border_->anchorX = anchorX;
  border_->anchorY = anchorY;
  border_->strokeWidth = 0;
}

// Collects what decides the composed pixels: alphas, bitmaps and the fill. A new property that
// affects the pixels has to be added here, to the comparison and to hashContent(), or the old
// bitmap would go on being shown.
BoardFace::Look BoardFace::look() const {
  Look l;
  l.picture = shownAlpha(picture_.get());
  l.cutLines = shownAlpha(cutLines_.get());
  l.square = shownAlpha(square_.get());
  l.pictureBitmap = bitmapKey(picture_.get());
  l.cutLinesBitmap = bitmapKey(cutLines_.get());
  if (square_) l.fill = square_->fill.top;
  return l;
}

bool BoardFace::upToDate() const { return bitmap_ && composed_ == look(); }

void BoardFace::compose(double pixelScale) {
  if (pixelScale <= 0) pixelScale = pixelScale_;
  const int pw = std::max(1, static_cast<int>(std::lround(width_ * pixelScale)));
  const int ph = std::max(1, static_cast<int>(std::lround(height_ * pixelScale)));
  const Look now = look();
  lastDrawn_ = now;  // the look holds: the next draw shows the image
  if (bitmap_ && now == composed_ && pw == pixelWidth_ && ph == pixelHeight_) return;
  // The same size keeps its bitmap (and the renderer its texture).
  engine::BitmapPtr out =
      bitmap_ && pw == pixelWidth_ && ph == pixelHeight_ ? bitmap_ : engine::Bitmap::createForOverwrite(pw, ph);
  if (!out) return;
  const engine::Color fill = square_ ? square_->fill.top : engine::Color{0, 0, 0, 0};
  // One pass: the square's fill, the picture over it, the cut lines over both.
  // The two layers are brought to the face's size side by side.
  engine::BitmapPtr keep[2];
  engine::OverLayer layers[2];
  const std::pair<const engine::Image*, double> sources[] = {{picture_.get(), now.picture},
                                                             {cutLines_.get(), now.cutLines}};
  engine::parallelFor(
      2,
      [&](std::size_t k) {
        if (sources[k].first) layers[k] = layerOf(*sources[k].first, sources[k].second, pw, ph, keep[k]);
      },
      2);
  engine::composeOver(
      *out, toByte(fill.a * now.square) << 24 | toByte(fill.r) << 16 | toByte(fill.g) << 8 | toByte(fill.b), layers);
  bitmap_ = std::move(out);
  src_ = engine::PixelRect{0, 0, pw, ph};
  composed_ = now;
  pixelWidth_ = pw;
  pixelHeight_ = ph;
  pixelScale_ = pixelScale;
  ++compositions_;
  // The square's border, drawn over the image.
  if (square_) {
    border_->strokeWidth = square_->strokeWidth;
    border_->stroke = square_->stroke;
    border_->antialias = square_->antialias;
  }
  border_->alpha = now.square;
}

void BoardFace::drawLayers(engine::Renderer& r, const engine::Affine& parentToContent, double a) {
  for (auto* layer :
       {static_cast<engine::DisplayObject*>(square_.get()), static_cast<engine::DisplayObject*>(picture_.get()),
        static_cast<engine::DisplayObject*>(cutLines_.get())})
    if (layer) layer->draw(r, parentToContent, a);
}

// Composing waits for two draws in a row with the same look. During a fade each frame differs from
// the last and draws the layers, which saves building a full bitmap per frame; the first unchanged
// frame composes.
void BoardFace::draw(engine::Renderer& r, const engine::Affine& parentToContent, double parentAlpha) {
  if (!isVisible) return;
  const double a = parentAlpha * alpha;
  if (a <= 0) return;
  const Look now = look();
  if (!(now == lastDrawn_)) {
    // Changing (a fade): drawn as it is, composed once it holds still.
    lastDrawn_ = now;
    drawLayers(r, parentToContent, a);
    return;
  }
  const engine::Affine t = parentToContent * localTransform();
  // The bitmap is made at the size it takes on screen, using the larger of the two axis scales:
  // pixelScale 2 with a local scale of 1.5 composes at 3.
  compose(r.pixelScale() * std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)));
  if (!bitmap_) {
    drawLayers(r, parentToContent, a);
    return;
  }
  engine::Image::draw(r, parentToContent, parentAlpha);
  if (border_->strokeWidth > 0) border_->draw(r, parentToContent, a);
}

// The layers are not in the display group themselves, so their state is mixed in here; otherwise a
// fade, which leaves the composed bitmap alone, would not show in the hash.
void BoardFace::hashContent(std::uint64_t& h) const {
  engine::Image::hashContent(h);
  const Look l = look();
  for (double v : {l.picture, l.cutLines, l.square}) hashMix(h, v);
  hashMix(h, l.pictureBitmap);
  hashMix(h, l.cutLinesBitmap);
  for (float v : {l.fill.r, l.fill.g, l.fill.b, l.fill.a}) hashMix(h, static_cast<double>(v));
}

// ------------------------------------------------------------------ the board

Manager::Manager(BoardServices services) : s_(std::move(services)) {}

Manager::~Manager() {
  // Ended first, so that no guarded callback reaches this object while the pieces are being taken
  // down.
  lifetime_.clear();
  hintTimer_.cancel();
  for (auto& p : byIndex_)
    if (p) p->cleanup(s_.tweens);
  if (placedSound_ && s_.audio) s_.audio->dispose(placedSound_);
}

// The pointers follow pieces_, not the model index, and are owned by byIndex_: they become invalid
// when destroy() or initPuzzle() clears it.
std::vector<PuzzlePiece*> Manager::pieces() const {
  std::vector<PuzzlePiece*> out;
  out.reserve(pieces_.size());
  for (int i : pieces_) out.push_back(byIndex_[i].get());
  return out;
}

// ------------------------------------------------------------------ set-up

void Manager::initWithLevelConfig(const std::shared_ptr<engine::Group>& group, const LevelEntry& levelConfig,
                                  const BoardParams& params) {
  if (s_.state.soundSetting && s_.audio) s_.audio->setVolume(3, 0.3f);
  initPuzzle(levelConfig, params, group);
}

// An empty path means there is no usable picture. Level 12 without an appID is
// "Resource/Levels/12.jpg"; with an appID it is "Resource/<appID>/Levels/12.jpg" under the
// resource or documents root; the user's own puzzles name their image in the level entry.
std::filesystem::path Manager::picturePath(const LevelEntry& level, const BoardParams& params) const {
  const std::string name = std::to_string(level.id) + ".jpg";
  if (!params.appID) return s_.dirs.pathFor("Resource/Levels/" + name);
  if (*params.appID == kUserPuzzles) {
    if (!level.image) return {};
    return engine::safeJoin(s_.dirs.documents, *level.image).value_or(std::filesystem::path{});
  }
  if (!engine::isSafeName(*params.appID)) return {};
  const auto& root = params.isBundled ? s_.dirs.resource : s_.dirs.documents;
  return root / "Resource" / *params.appID / "Levels" / name;
}

SavedBoardLimits Manager::limits() const {
  SavedBoardLimits l;
  l.area = SavedBoardLimits::Area{s_.screen.safe.minX, s_.screen.safe.minY, s_.screen.safe.maxX, s_.screen.safe.maxY};
  return l;
}

void Manager::initPuzzle(const LevelEntry& levelConfig, const BoardParams& params,
                         const std::shared_ptr<engine::Group>& group) {
  auto& g = s_.state;
  ++boardsBuilt_;
  // The picture and where it comes from.
  levelId_ = levelConfig.id;
  appId_ = params.appID;
  params_ = params;
  parent_ = group;
  won_ = false;

  // Its saved board.
  s_.saves.setLimits(limits());
  const auto& saved = s_.saves.load(appId_.value_or(""), levelId_);
  g.puzzleTimePlayed = saved ? saved->timePlayed : 0.0;
  restoredBoard_ = saved.has_value() && !saved->pieceTable.empty();
  if (saved && BoardModel::isPieceCount(saved->gameMode)) g.gameMode = saved->gameMode;
  if (!BoardModel::isPieceCount(g.gameMode)) g.gameMode = 6;

  // Its progress entry.
  progress_ = PuzzleProgress(g.completionPercentages, g.highestPieces,
                             PuzzleProgress::packKey(appId_, s_.config.packageName), levelId_);
  progress_.open();

  // A fresh piece list (and no trace of a board that was not torn down).
  hintTimer_.cancel();
  if (boardGroup_) boardGroup_->removeSelf();
  for (auto& p : byIndex_)
    if (p) p->cleanup(s_.tweens);
  byIndex_.clear();
  pieces_.clear();
  levelConfig_ = levelConfig;

  // The board's centre, measured from the top of the visible area.
  const double share = s_.deviceModel == "iPad" ? 0.55 : 0.58;
  centre_ = {s_.screen.centerX, s_.screen.minY + share * s_.screen.height};
  const double left = centre_.x - BoardModel::kPictureWidth / 2, top = centre_.y - BoardModel::kPictureHeight / 2;

  // The first board of the run fixes the area beside which pieces go back to tray size.
  if (!g.pieceRestoreArea)
    g.pieceRestoreArea = RestoreArea{left, left + BoardModel::kPictureWidth, top, top + BoardModel::kPictureHeight};

  // The board group: backing square, picture, cut lines.
  boardGroup_ = std::make_shared<engine::Group>();
  boardGroup_->name = "board";
  if (parent_) parent_->insert(boardGroup_);
  bgSquare_ = std::make_shared<engine::Rect>(BoardModel::kPictureWidth, BoardModel::kPictureHeight);
  bgSquare_->name = "bgSquare";
  bgSquare_->x = centre_.x;
  bgSquare_->y = centre_.y;
  bgSquare_->strokeWidth = 1;
  bgSquare_->setStrokeColor({0, 0, 0, 1});
  const Rgb bg = params.gameSceneBgColor.value_or(Rgb{220 / 255.0, 245 / 255.0, 247 / 255.0});
  bgSquare_->setFillColor({static_cast<float>(bg.r), static_cast<float>(bg.g), static_cast<float>(bg.b), 1});

  // The count's art decodes beside the picture.
  auto art = startArt(g.gameMode);
  const auto picturePath_ = picturePath(levelConfig, params);
  engine::BitmapPtr picture = picturePath_.empty() ? nullptr : loadPicture(picturePath_);
  if (!picture && s_.logger) s_.logger->error("Game", "picture missing", picturePath_.string());
  colorPuzzle_ = std::make_shared<engine::Image>(picture, BoardModel::kPictureWidth, BoardModel::kPictureHeight);
  colorPuzzle_->name = "colorPuzzle";
  colorPuzzle_->x = centre_.x;
  colorPuzzle_->y = centre_.y;
  finishArt(g.gameMode, std::move(art));
  outlineImage_ = std::make_shared<engine::Image>(cutLines_, BoardModel::kPictureWidth, BoardModel::kPictureHeight);
  outlineImage_->name = "outlineImage";
  outlineImage_->x = centre_.x;
  outlineImage_->y = centre_.y;
  // The square, the picture and the cut lines are drawn as one image, the square lowest.
  boardFace_ = std::make_shared<BoardFace>(bgSquare_, colorPuzzle_, outlineImage_);
  boardFace_->name = "boardFace";
  // The face is composed beside the pieces (buildPieces).
  showDifficulty();
  boardGroup_->insert(boardFace_);

  // The win effect.
  if (!appId_) {
    winParticle_ = levelConfig.winParticle;
  } else if (*appId_ == kUserPuzzles) {
    winParticle_ = "random";
  } else {
    winParticle_ = "random";
    if (params.winParticles)
      for (const auto& e : *params.winParticles)
        if (e.id == levelId_) winParticle_ = e.winParticle;
  }

  // The pieces.
  buildPieces(picture, g.gameMode);
  composeFace();

  // Shuffle and drop in (or restore).
  restart(false, params);

  // A restored board may need its hints at once; a finished one its win check.
  if (restoredBoard_) {
    hintStartTest();
    if (hasBoard() && model_.placedCount() == model_.count()) win();
  }
}

void Manager::buildPieces(const engine::BitmapPtr& picture, int pieceCount) {
  std::string error;
  const auto sheet = SheetInfo::loadKept(s_.dirs, pieceCount, &error);
  if (!sheet) {
    if (s_.logger) s_.logger->error("Game", "no geometry table for", pieceCount, error);
    model_ = BoardModel();
    return;
  }
  const auto entry = s_.config.pieces.find(std::to_string(pieceCount));
  PieceLayout layout = entry != s_.config.pieces.end() ? entry->second : PieceLayout{};
  if (layout.cols <= 0)
    layout.cols = pieceCount == 6 || pieceCount == 9 ? 3
                  : pieceCount <= 16                 ? 4
                  : pieceCount == 30                 ? 6
                  : pieceCount == 56                 ? 8
                                                     : 9;
  if (layout.rows <= 0) layout.rows = pieceCount / layout.cols;
  const double left = centre_.x - BoardModel::kPictureWidth / 2, top = centre_.y - BoardModel::kPictureHeight / 2;
  const auto descs = BoardModel::descriptors(*sheet, pieceCount, layout, left, top);
  model_ = BoardModel(descs);

  finishArt(pieceCount, {});

  // Frames address pixels of the picture as stored (an own photo may differ in size).
  const double fx = picture ? picture->width() / 768.0 : 1, fy = picture ? picture->height() / 512.0 : 1;
  std::vector<PuzzlePiece::Art> arts(descs.size());
  for (std::size_t i = 0; i < descs.size(); ++i) {
    const auto& d = descs[i];
    PuzzlePiece::Art& art = arts[i];
    art.picture = picture.get();
    art.region = {static_cast<int>(std::lround(d.frameX * fx)), static_cast<int>(std::lround(d.frameY * fy)),
                  static_cast<int>(std::lround(d.frameWidth * fx)), static_cast<int>(std::lround(d.frameHeight * fy))};
    if (atlas_) {
      art.mask = atlas_->mask(d.frameNum);
      art.outline = atlas_->outline(d.frameNum);
      art.outlineRgb = atlas_->outlineColour();
    }
    // At the board scale, composed at most at the picture's own resolution.
    art.pixelScale = std::min(1.0, s_.contentScale * BoardModel::kBoardScale);
  }
  // The looks are composed side by side, the board's face beside them (first, as
  // it takes longest); the pieces are made here, in order.
  engine::parallelFor(descs.size() + 1, [&](std::size_t i) {
    if (i == 0) composeFace();
    else arts[i - 1].composed = PuzzlePiece::composeLooks(descs[i - 1], arts[i - 1]);
  });
  byIndex_.reserve(descs.size());
  for (std::size_t i = 0; i < descs.size(); ++i)
    byIndex_.push_back(std::make_unique<PuzzlePiece>(*this, static_cast<int>(i), *boardGroup_, descs[i], arts[i]));
  pieces_ = model_.order();
}

// Keeps the last picture so that playing the same level again needs no decoding. Path, write time
// and size must all match, so a photo overwritten under the same name is read anew.
engine::BitmapPtr Manager::loadPicture(const std::filesystem::path& file) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(file, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
  // If the file's time or size cannot be read there is nothing to compare later, so the kept
  // picture is dropped and this one is loaded without being kept.
  if (ec) {
    keptPicture_.reset();
    return engine::Bitmap::loadShared(file);
  }
  if (keptPicture_ && keptPicturePath_ == file && keptPictureTime_ == time && keptPictureSize_ == size)
    return keptPicture_;
  keptPicture_ = engine::Bitmap::loadShared(file);
  keptPicturePath_ = file;
  keptPictureTime_ = time;
  keptPictureSize_ = size;
  return keptPicture_;
}

// May run on another thread, so it works from its arguments alone and collects its errors as text;
// finishArt() logs them on the calling thread. A missing atlas falls back to the single piece
// files, and missing cut lines fall back to the picture file.
Manager::Art Manager::decodeArt(const engine::BaseDirs& dirs, int pieceCount) {
  Art art;
  std::string error;
  art.atlas = PieceAtlas::load(dirs, pieceCount, &error);
  if (!art.atlas) {
    art.errors.push_back("piece atlas unreadable, reading the piece files: " + error);
    art.atlas = PieceAtlas::loadPieceFiles(dirs, pieceCount, &error);
    if (!art.atlas) art.errors.push_back("no masks for " + std::to_string(pieceCount) + ": " + error);
  }
  // The atlas's field of the cut lines, tinted, is pixel for pixel the tinted
  // cut-line picture, at a fraction of its decoding.
  if (art.atlas && art.atlas->cutLines()) art.cutLines = tinted(art.atlas->cutLines(), art.atlas->cutLineColour());
  if (!art.cutLines) art.cutLines = engine::Bitmap::loadShared(dirs.pathFor(SheetInfo::cutLinesPath(pieceCount)));
  return art;
}

// The count alone is not enough: finishArt() records it even when decoding failed, so the atlas
// and cut lines are tested too.
bool Manager::artKept(int pieceCount) const { return artCount_ == pieceCount && atlas_ && cutLines_; }

// An invalid future means either that the art is already kept or that no thread could be started.
// finishArt() tells the two apart with artKept(). The lambda copies dirs, so it needs nothing from
// this object.
std::future<Manager::Art> Manager::startArt(int pieceCount) const {
  if (artKept(pieceCount)) return {};
  try {
    return std::async(std::launch::async, [dirs = s_.dirs, pieceCount] { return decodeArt(dirs, pieceCount); });
  } catch (const std::system_error&) {
    return {};  // no thread to be had: finishArt decodes it here
  }
}

void Manager::finishArt(int pieceCount, std::future<Art> pending) {
  if (!pending.valid() && artKept(pieceCount)) return;
  // get() blocks until the thread is done. Art that was started replaces what is kept; without a
  // future the decoding happens right here.
  Art art = pending.valid() ? pending.get() : decodeArt(s_.dirs, pieceCount);
  if (s_.logger)
    for (const auto& e : art.errors) s_.logger->error("Game", e);
  atlas_ = std::move(art.atlas);
  cutLines_ = std::move(art.cutLines);
  artCount_ = pieceCount;
}

// ------------------------------------------------------------------ restart

void Manager::restart(bool fromButton, const BoardParams& params) {
  if (pieces_.empty()) return;
  params_ = params;
  // Nobody holds a piece any more.
  for (int i : pieces_) removeTouchFocus(i);
  stopHints();
  // Edges mode off, every piece shown (also on test devices, whose shuffle leaves
  // alphas alone: a piece hidden by edges mode must not stay hidden).
  model_.clearEdgesMode();
  won_ = false;
  // Shuffle into the trays.
  const bool keepOrder = s_.simulator || (s_.isDebugDevice && s_.isDebugDevice());
  if (keepOrder) model_.keepPieceOrder();
  else model_.shuffle(s_.rng);
  pieces_ = model_.order();
  trays_ = model_.layoutTrays(s_.screen, s_.rng);
  for (int i = 0; i < model_.count(); ++i) {
    const auto& m = model_.piece(i);
    byIndex_[i]->cancelTransition(s_.tweens);
    byIndex_[i]->pulseStop(s_.tweens, m.scale);
    s_.tweens.cancel(byIndex_[i]->view().get());
    byIndex_[i]->showOutline();
    byIndex_[i]->show(m);
    byIndex_[i]->view()->isVisible = true;  // hidden by a finished picture
  }
  for (int i : pieces_) byIndex_[i]->view()->toFront();
  // The celebration's set-up.
  if (restartHook_) restartHook_();
  // The difficulty of the saved board as loaded, else 1.
  const auto& saved = s_.saves.saveData();
  s_.state.difficulty = saved && saved->difficulty >= 1 && saved->difficulty <= 3 ? saved->difficulty : 1;
  applyDifficulty(false);
  // Drop in, or skip it for a restored board.
  const bool skip = !fromButton && saved && !saved->pieceTable.empty();
  runDropIn(trays_.left, skip);
  runDropIn(trays_.right, skip);
  if (fromButton) {
    clearSavedBoard();
  } else if (saved && !saved->pieceTable.empty()) {
    model_.restore(*saved, s_.screen.safe);
    for (int i = 0; i < model_.count(); ++i) {
      byIndex_[i]->show(model_.piece(i));
      if (model_.piece(i).rightPlace.state) byIndex_[i]->view()->toBack();
    }
    // Loose pieces above placed ones, in list order; the square and picture below all.
    for (int i : pieces_)
      if (model_.piece(i).isTouched) byIndex_[i]->view()->toFront();
    if (boardFace_) boardFace_->toBack();
  }
  // Edges mode as saved (the restore took it).
  if (auto t = edgesToggle_.lock()) t->isVisible = model_.edgesHidden();
}

void Manager::runDropIn(const std::vector<int>& side, bool skip) {
  piecesInPlace_ = false;
  const int n = static_cast<int>(side.size());
  const double step = n > 0 ? std::min(100.0, 1000.0 / n) : 0;
  for (int k = 0; k < n; ++k) {
    const int index = side[n - 1 - k];
    model_.landInTray(index);  // where it is heading
    byIndex_[index]->moveToPlaceWithDelay(s_.tweens, k * step, skip, model_.piece(index).place.y,
                                          lifetime_.guard([this] { checkDropInOver(); }));
  }
  if (skip) piecesInPlace_ = true;
  else checkDropInOver();
}

void Manager::checkDropInOver() {
  for (const auto& p : byIndex_)
    if (p->hasTransition()) return;
  piecesInPlace_ = true;
}

void Manager::resetPieces(int pieces, const BoardParams& params, const std::shared_ptr<engine::Group>& group) {
  // The order counts: a save left in place would be loaded by initPuzzle(), and its piece count
  // would replace the one chosen here. The level itself survives destroy() in levelConfig_.
  clearSavedBoard();
  s_.state.gameMode = BoardModel::isPieceCount(pieces) ? pieces : 6;
  destroy();
  initPuzzle(levelConfig_, params, group);
}

void Manager::initFresh(const std::shared_ptr<engine::Group>& group, const LevelEntry& levelConfig, int pieces,
                        const BoardParams& params) {
  if (s_.state.soundSetting && s_.audio) s_.audio->setVolume(3, 0.3f);
  auto& g = s_.state;
  levelId_ = levelConfig.id;
  appId_ = params.appID;
  progress_ = PuzzleProgress(g.completionPercentages, g.highestPieces,
                             PuzzleProgress::packKey(appId_, s_.config.packageName), levelId_);
  progress_.open();
  clearSavedBoard();
  g.gameMode = BoardModel::isPieceCount(pieces) ? pieces : 6;
  destroy();
  initPuzzle(levelConfig, params, group);
}

void Manager::destroy() {
  stopHints();
  hintTimer_.cancel();
  for (auto& p : byIndex_)
    if (p) p->cleanup(s_.tweens);
  byIndex_.clear();
  pieces_.clear();
  for (auto* obj :
       {static_cast<engine::DisplayObject*>(colorPuzzle_.get()),
        static_cast<engine::DisplayObject*>(outlineImage_.get()), static_cast<engine::DisplayObject*>(bgSquare_.get()),
        static_cast<engine::DisplayObject*>(boardFace_.get()), static_cast<engine::DisplayObject*>(boardGroup_.get())})
    if (obj) obj->removeSelf();
  colorPuzzle_.reset();
  outlineImage_.reset();
  bgSquare_.reset();
  boardFace_.reset();
  boardGroup_.reset();
  model_ = BoardModel();
  if (s_.saveUserData) s_.saveUserData();
}

// ------------------------------------------------------------------ touches

bool Manager::touch(int index, engine::TouchEvent& event) {
  if (index < 0 || index >= model_.count()) return false;
  if (!model_.acceptsTouch(index, event.id)) return false;
  auto& piece = *byIndex_[index];

  if (event.began()) {
    const auto pick = model_.pickUp(index, event.id, event.x, event.y);
    if (!pick.held) return false;
    s_.input.setFocus(piece.view().get(), event.id);
    for (int i : model_.withMembers(index)) byIndex_[i]->pulseStop(s_.tweens, model_.piece(i).scale);
    if (boardGroup_) boardGroup_->toFront();
    piece.view()->toFront();
    if (piece.hasTransition()) {
      // Its fall ends here; it goes under the finger.
      piece.cancelTransition(s_.tweens);
      checkDropInOver();
    }
    if (pick.centred) piece.show(model_.piece(index));
    return true;
  }
  if (!model_.piece(index).isFocus) return true;
  if (event.moved()) {
    for (int i : model_.dragBy(index, event.x - event.xStart, event.y - event.yStart))
      byIndex_[i]->setPosition(model_.piece(i).x, model_.piece(i).y);
    return true;
  }
  // Ended or cancelled: let go.
  s_.input.releaseFocus(event.id);
  onPieceDrop(index);
  return true;
}

void Manager::slideIntoPlace(int index, bool withCallback) {
  auto& piece = *byIndex_[index];
  const auto& m = model_.piece(index);
  piece.pulseStop(s_.tweens, m.scale);
  piece.view()->xScale = piece.view()->yScale = m.scale;
  lifetime_ += s_.tweens.to(
      piece.view(), {.time = kSlideMs, .x = m.rightPlace.x, .y = m.rightPlace.y, .onComplete = [this, withCallback] {
                       if (withCallback) win();
                     }});
}

void Manager::removeTouchFocus(int index) {
  if (auto id = model_.release(index)) s_.input.releaseFocus(*id);
}

void Manager::releaseTouches(const std::vector<engine::TouchId>& touches) {
  for (auto id : touches) s_.input.releaseFocus(id);
}

void Manager::showPieces(const std::vector<int>& indices) {
  for (int i : indices) byIndex_[i]->show(model_.piece(i));
}

// ------------------------------------------------------------------ drop handler

DropArea Manager::dropArea() const { return {s_.state.pieceRestoreArea, s_.screen.safe, s_.screen.minY}; }

BoardRecordInfo Manager::recordInfo() const {
  const auto& g = s_.state;
  return {g.gameMode, g.puzzleTimePlayed.value_or(0), g.difficulty};
}

void Manager::onPieceDrop(int index) {
  // Progress and the saved board wait for the end of the drop-in.
  const DropOutcome out = model_.drop(index, dropArea(), piecesInPlace_ ? std::optional(recordInfo()) : std::nullopt);
  if (out.placed) {
    // One sound; every member slides to its own place, the dropped piece's slide
    // ends with the win check.
    playPlacedSound();
    for (std::size_t k = 0; k < out.sliding.size(); ++k) slideIntoPlace(out.sliding[k], k == 0);
  }
  if (out.edges) showEdges(*out.edges);
  // Hints for the last pieces.
  if (!hintStarted() && out.loose() <= s_.config.hintPiecesLeft) startHints();
  if (piecesInPlace_) progress_.setCompletion(out.placedCount, out.count);
  if (out.joined) {
    if (s_.logger) {
      s_.logger->dump("Game", "CAN_SNAP_TO_PIECE");
      s_.logger->dump("Game", out.fromGroup ? "CAN SNAP TO GROUPED PIECE" : "CAN SNAP TO SINGLE PIECE");
    }
    releaseTouches(out.released);
    playPlacedSound();
  }
  if (out.record) writeRecord(*out.record);
  showPieces(out.moved);
}

void Manager::playPlacedSound() {
  if (!s_.audio) return;
  if (!placedSound_) placedSound_ = s_.audio->loadSound(s_.dirs.pathFor(kPlacedSound));
  if (!placedSound_) return;
  const int channel = s_.audio->findFreeChannel(2);
  if (channel > 0) s_.audio->play(placedSound_, {.channel = channel, .loops = 0});
}

// ------------------------------------------------------------------ saving

bool Manager::saveState() {
  if (pieces_.empty()) return false;
  return writeRecord(model_.savedPuzzle(recordInfo(), s_.screen.safe));
}

bool Manager::writeRecord(const SavedPuzzle& record) { return s_.saves.save(appId_.value_or(""), levelId_, record).ok; }

void Manager::clearSavedBoard() {
  s_.saves.clear(appId_.value_or(""), levelId_);
  progress_.resetCompletion();
}

// ------------------------------------------------------------------ win check

void Manager::win() {
  if (s_.logger) s_.logger->dump("Game", "CHECKING WIN");
  const int n = model_.count(), placed = model_.placedCount();
  for (int i : pieces_)
    if (!model_.piece(i).rightPlace.state) byIndex_[i]->view()->toFront();
  // Edges mode ends once every edge piece is placed.
  if (auto change = model_.endEdgesWhenFramed()) showEdges(*change);
  if (n > 0 && (placed == n || (s_.logLevel && s_.logLevel->quickFinish()))) {
    if (won_) return;  // one win sequence per board
    won_ = true;
    if (placed == n) showWholePicture();
    if (s_.logger) s_.logger->dump("Game", "DID WIN: " + std::to_string(placed) + "/" + std::to_string(n));
    if (winSequence_) winSequence_();
    else finishPlainly();
    return;
  }
  if (s_.logger) s_.logger->dump("Game", "NO WIN: " + std::to_string(placed) + "/" + std::to_string(n));
}

void Manager::showWholePicture() {
  // Where two placed pieces meet their soft mask edges leave part of what lies
  // under them showing; the finished picture is the board's own, whole, so the
  // pieces step aside and no cut line shows through.
  if (colorPuzzle_) colorPuzzle_->alpha = 1;
  if (outlineImage_) outlineImage_->alpha = 0;
  // restart() makes the views visible again.
  for (auto& p : byIndex_) p->view()->isVisible = false;
  // Composes at once at the last scale, so the next frame shows the finished picture as one image.
  if (boardFace_) boardFace_->compose();
}

void Manager::finishPlainly() {
  auto& g = s_.state;
  for (auto& p : byIndex_) p->hideOutline();
  if (colorPuzzle_) colorPuzzle_->alpha = 1;
  if (s_.celebrationStarts) s_.celebrationStarts();
  clearSavedBoard();
  progress_.raiseHighest(g.gameMode);
  if (s_.celebrationEnds) s_.celebrationEnds();
}

// ------------------------------------------------------------------ helps

void Manager::showDifficulty() {
  const auto a = BoardModel::difficultyAlphas(s_.state.difficulty);
  if (colorPuzzle_) colorPuzzle_->alpha = a.picture;
  if (outlineImage_) outlineImage_->alpha = a.cutLines;
}

void Manager::composeFace() {
  if (boardFace_) boardFace_->compose(boardFace_->compositions() == 0 ? s_.contentScale : 0);
}

void Manager::applyDifficulty(bool animate) {
  const auto a = BoardModel::difficultyAlphas(s_.state.difficulty);
  if (!animate) {
    showDifficulty();
    composeFace();
    return;
  }
  // The face draws the layers while they fade and composes them once they are still.
  std::weak_ptr<BoardFace> face = boardFace_;
  auto composeFace = [face] {
    if (auto f = face.lock()) f->compose();
  };
  if (colorPuzzle_)
    s_.tweens.to(colorPuzzle_, {.time = kDifficultyFadeMs, .alpha = a.picture, .onComplete = composeFace}).release();
  if (outlineImage_)
    s_.tweens.to(outlineImage_, {.time = kDifficultyFadeMs, .alpha = a.cutLines, .onComplete = composeFace}).release();
}

void Manager::toggleDifficulty() {
  s_.state.difficulty = BoardModel::nextDifficulty(s_.state.difficulty);
  applyDifficulty(true);
  if (piecesInPlace_ && model_.anyDropped()) saveState();
}

bool Manager::toggleEdges() {
  if (pieces_.empty() || s_.state.gameMode == 6) return false;
  // A piece caught in its fade counts as faded: pressing again brings it back.
  std::vector<double> shown(byIndex_.size());
  for (std::size_t i = 0; i < byIndex_.size(); ++i) shown[i] = byIndex_[i]->view()->alpha;
  const auto change = model_.toggleEdges(shown);
  if (!change) return false;
  showEdges(*change);
  return change->changed();
}

void Manager::showEdges(const EdgesChange& change) {
  releaseTouches(change.released);
  for (int i : change.fades)
    lifetime_ += s_.tweens.to(byIndex_[i]->view(), {.time = kEdgesFadeMs,
                                                    .alpha = model_.piece(i).alpha,
                                                    .easing = engine::Easing("inQuad"),
                                                    .onComplete = [this] {
                                                      if (piecesInPlace_ && model_.anyDropped()) saveState();
                                                    }});
  if (auto t = edgesToggle_.lock()) t->isVisible = model_.edgesHidden();
}

void Manager::hintStartTest() {
  if (hintStarted() || pieces_.empty()) return;
  if (model_.count() - model_.placedCount() <= s_.config.hintPiecesLeft) startHints();
}

void Manager::startHints() {
  if (hintStarted() || pieces_.empty()) return;
  hintTimer_ = s_.runtime.timer(
      s_.config.hintDelay,
      [this](int) {
        for (int i : pieces_)
          if (!model_.piece(i).rightPlace.state && !model_.groupHeld(i))
            byIndex_[i]->pulse(s_.tweens, s_.rng, model_.piece(i).scale);
      },
      0);
}

void Manager::stopHints() {
  hintTimer_.cancel();
  // Cancelling the timer does not end a pulse already under way, so each view is also put back to
  // its model scale.
  for (int i : pieces_) byIndex_[i]->pulseStop(s_.tweens, model_.piece(i).scale);
}

}  // namespace game
