/*
 * Lays a pack's pictures out in two rows and builds them as tiles in a horizontal scroll view
 * between a background and an overlay. create() clears the last strip, measures the promo tile,
 * has layoutStrip() work out the places and builds the tiles from them. Tile pictures and a pack's
 * own backdrops arrive later, so the backdrops go in as empty slots that are filled in place, and
 * requestPictures() sorts the waiting tiles again after a jump of the view. remove() cancels what
 * is still under way.
 */
#include "game/menus/level_strip.hpp"

#include <algorithm>
#include <limits>

#include "engine/display/image.hpp"
#include "engine/display/stage.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/core/core.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/menu_services.hpp"

namespace game {

namespace {
constexpr double kTileWidth = 162;

// One gap fewer than tiles: with a gap of 20, 3 tiles take 3 * 162 + 2 * 20 = 526 units. An empty
// row is 0 wide, not minus a gap.
double rowWidth(int count) { return count > 0 ? count * kTileWidth + (count - 1) * PageView::kTileGap : 0; }
}  // namespace

// Levels are numbered page by page, not along the whole row: n = 8 and k = 6 give pages 1-6 and
// 7-8, so the top row holds 1, 2, 3, 7 and the bottom row 4, 5, 6, 8. No levels give no slots at
// all, not even the promo one.
StripLayout layoutStrip(int n, int k, double H, std::optional<double> promoWidth, bool alignBottomLeft) {
  StripLayout out;
  if (n <= 0) return out;
  if (k <= 0) k = 6;
  std::vector<int> top, bottom;
  const int pages = (n + k - 1) / k;
  for (int p = 0; p < pages; ++p) {
    const int first = p * k + 1;
    const int m = p < pages - 1 ? k : n - (pages - 1) * k;
    // An odd page puts its spare tile on top (5 gives 3 and 2), so the top row is never the
    // shorter one.
    const int up = (m + 1) / 2;
    for (int i = 0; i < m; ++i) (i < up ? top : bottom).push_back(first + i);
  }
  out.topCount = static_cast<int>(top.size());
  out.bottomCount = static_cast<int>(bottom.size());
  const double offsetTop = PageView::kLeftMargin;
  // A shorter bottom row is centred under the top one: with 4 over 3 tiles and a gap of 20, (708 -
  // 526) / 2 moves it 91 units in.
  const double offsetBottom =
      alignBottomLeft ? offsetTop : offsetTop + (rowWidth(out.topCount) - rowWidth(out.bottomCount)) / 2;
  // Columns and positions count from 1. y is the edge facing the middle, not the centre:
  // tileDescOf() places top tiles by their bottom left and bottom tiles by their top left, which
  // leaves 20 units between the rows.
  auto slot = [&](bool onTop, int column) {
    StripSlot s;
    s.onTopRow = onTop;
    s.column = column;
    s.position = (onTop ? top : bottom)[column - 1];
    s.x = (onTop ? offsetTop : offsetBottom) + PageView::kStep * (column - 1);
    s.y = onTop ? H / 2 - 10 : H / 2 + 10;
    return s;
  };
  // The first half of each row comes before the promo place, rounded down: of 3 tiles, 1 goes
  // before and 2 after.
  for (int c = 1; c <= out.topCount / 2; ++c) out.slots.push_back(slot(true, c));
  for (int c = 1; c <= out.bottomCount / 2; ++c) out.slots.push_back(slot(false, c));
  const std::size_t before = out.slots.size();
  for (int c = out.topCount / 2 + 1; c <= out.topCount; ++c) out.slots.push_back(slot(true, c));
  for (int c = out.bottomCount / 2 + 1; c <= out.bottomCount; ++c) out.slots.push_back(slot(false, c));
  if (!promoWidth) return out;

  // The promo tile goes 20 units after the right edge of the tiles built before
  // it (the rows may end at different places), and every later tile moves right
  // far enough to leave 20 units after it.
  StripSlot promo;
  // Stands when no tile comes before the promo, as with one or two levels, where half of each row
  // rounds down to 0.
  promo.x = kTileWidth + PageView::kTileGap;
  if (before > 0) {
    double rightmost = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < before; ++i) rightmost = std::max(rightmost, out.slots[i].x);
    promo.x = rightmost + kTileWidth + PageView::kTileGap;
  }
  promo.y = H / 2;
  if (before < out.slots.size()) {
    double leftmost = std::numeric_limits<double>::infinity();
    for (std::size_t i = before; i < out.slots.size(); ++i) leftmost = std::min(leftmost, out.slots[i].x);
    // The leftmost later tile of either row sets the shift, and all later tiles move by it, so the
    // rows keep their offset. With promo.x 384, a width of 200, a gap of 20 and leftmost 384 the
    // shift is 220; max() keeps tiles from moving left.
    const double shift = std::max(0.0, promo.x + *promoWidth + PageView::kTileGap - leftmost);
    for (std::size_t i = before; i < out.slots.size(); ++i) out.slots[i].x += shift;
  }
  out.slots.insert(out.slots.begin() + static_cast<std::ptrdiff_t>(before), promo);
  return out;
}

PageView::PageView(Core& core, MenuServices& services) : core_(core), services_(services) {}

// Scenes may outlive the app at exit: the destructor touches nothing but its own.
PageView::~PageView() { preview_.clear(); }

// The order matters: the promo tile is made for the scroll view, the layout needs the promo tile's
// scaled width, and the bottom row can be aligned only when the tiles exist and know whether they
// hold a photo.
void PageView::create(engine::Group& parentGroup, std::function<void(MenuItem&)> callback, int iconsPerPage,
                      const std::optional<std::string>& appID, const std::filesystem::path& directory,
                      const std::vector<LevelEntry>& levels, bool progressIndicator,
                      const nlohmann::json& levelSceneAdConfig) {
  remove();
  appID_ = appID;
  const bool userPuzzles = appID && *appID == kUserPuzzles;
  addBackground(parentGroup, appID, directory);
  const int n = static_cast<int>(levels.size());
  if (n % 2 == 1 && !userPuzzles)
    core_.logger().warning("Core", "Number of levels in puzzle pack should be divisible by 2.");
  makeScrollView();
  engine::DisplayPtr promo = userPuzzles ? nullptr : makePromoTile(levelSceneAdConfig);
  // No promo tile gives no width and so no promo slot; placePromoTile() thus never gets a null
  // tile.
  const auto layout =
      layoutStrip(n, iconsPerPage, core_.screen().height,
                  promo ? std::optional<double>(promo->width() * promo->xScale) : std::nullopt, userPuzzles);
  addTiles(layout, promo, callback, appID, directory, levels, progressIndicator);
  if (userPuzzles) alignOwnPhotosBottomRow(layout);
  requestPictures();
  // Scroll view, then overlay, on top of what the parent holds.
  parentGroup.insert(scrollView_);
  addOverlay(parentGroup, appID, directory);
}

void PageView::addBackground(engine::Group& parentGroup, const std::optional<std::string>& appID,
                             const std::filesystem::path& directory) {
  // Takes its place in the drawing order now, under the scroll view, however late the picture
  // comes.
  auto slot = addBackdropSlot(parentGroup, "levelBackground");
  background_ = slot;
  // The app's own background, scaled to cover the visible area, is kept decoded
  // from the first visit on: a return to the strip decodes nothing.
  auto appBackground = [this]() -> engine::DisplayPtr {
    const auto file = engine::basePath(core_.platform().dirs, core_.config().bgImages.level, engine::BaseDir::Resource);
    auto bitmap = core_.backgrounds().load(file);
    // A picture that will not load becomes an empty image, so the slot is filled all the same and
    // place() has an object to work on.
    if (!bitmap) return std::make_shared<engine::Image>(nullptr, 0, 0);
    return std::make_shared<engine::Image>(std::move(bitmap));
  };
  auto place = [this](engine::DisplayObject& bg) {
    const auto& screen = core_.screen();
    Utils::scaleDisplayObject(bg, screen.width, screen.height);
    bg.x = screen.centerX;
    bg.y = screen.centerY;
  };
  std::error_code ec;
  const auto own =
      appID ? directory / ("Resource/" + *appID + "/Backgrounds/floor_levelscene.jpg") : std::filesystem::path();
  if (!appID || !std::filesystem::is_regular_file(own, ec)) {
    fillBackdropSlot(background_, appBackground(), place);
    return;
  }
  // A pack's own: the first visit has it decoded on the cache's worker (the slot
  // stays empty for the frame or two the scene fades in over), later visits find it.
  backgroundRequest_ = core_.thumbnails().request(own, 0, 0, [this, appBackground, place](engine::BitmapPtr b) {
    fillBackdropSlot(background_, b ? std::make_shared<engine::Image>(std::move(b)) : appBackground(), place);
  });
}

std::shared_ptr<engine::DisplayObject> PageView::addBackdropSlot(engine::Group& parentGroup, const char* name) {
  auto slot = std::make_shared<engine::Group>();
  slot->name = std::string(name) + "Slot";
  parentGroup.insert(slot);
  return slot;
}

void PageView::fillBackdropSlot(std::weak_ptr<engine::DisplayObject>& slot, engine::DisplayPtr picture,
                                const std::function<void(engine::DisplayObject&)>& place) {
  auto held = slot.lock();
  auto* parent = held ? held->parent() : nullptr;
  if (!parent) return;
  picture->name = held->name.substr(0, held->name.size() - 4);  // without "Slot"
  place(*picture);
  // Read before the slot is removed: the last of 3 children has index 2, and after the removal
  // inserting at 2 appends. The weak reference then follows the picture, so remove() finds it.
  const std::size_t at = parent->indexOf(held.get());
  held->removeSelf();
  parent->insert(std::min(at, parent->numChildren()), picture);
  slot = picture;
}

void PageView::makeScrollView() {
  const auto& screen = core_.screen();
  engine::ScrollViewOptions so;
  so.id = "levelStrip";
  so.left = screen.minX;
  so.top = screen.minY;
  so.width = screen.width;
  so.height = screen.height;
  so.hideBackground = true;
  so.verticalScrollDisabled = true;
  so.rightPadding = kRightMargin;
  scrollView_ = engine::ScrollView::create(
      nullptr, engine::WidgetEnv{&core_.platform().runtime, &core_.platform().tweens, core_.input()}, so);
  scrollView_->name = "levelStrip";
}

engine::DisplayPtr PageView::makePromoTile(const nlohmann::json& levelSceneAdConfig) {
  // Asked for only when the band has a place for it.
  bool promoWanted = false;
  if (levelSceneAdConfig.is_object()) {
    auto it = levelSceneAdConfig.find("enabled");
    // Only a JSON true counts; 1 or "true" leaves the promo out, and the type is checked first
    // because get<bool>() throws on other types.
    promoWanted = it != levelSceneAdConfig.end() && it->is_boolean() && it->get<bool>();
  }
  if (!promoWanted || !services_.newPromoTile) return nullptr;
  return services_.newPromoTile(levelSceneAdConfig, *scrollView_);
}

void PageView::placePromoTile(const engine::DisplayPtr& promo, const StripSlot& s) {
  // Its left edge at x, its vertical centre at y, whatever its anchor.
  promo->x = s.x;
  promo->y = s.y;
  const auto b = promo->localBounds();
  const auto lt = promo->localTransform();
  // Finds where the left middle of the bounds lands in the parent and moves the tile by the
  // difference. A centre-anchored tile 200 wide, put at x 384, has its left edge at 284, so x
  // becomes 484.
  const auto corner = lt.apply({b.xMin, (b.yMin + b.yMax) / 2});
  promo->x += s.x - corner.x;
  promo->y += s.y - corner.y;
  promo->name = promo->name.empty() ? "stripPromoTile" : promo->name;
  scrollView_->insert(promo);
  promo_ = promo;
}

TileDesc PageView::tileDescOf(const StripSlot& s, const LevelEntry& entry, const std::optional<std::string>& appID,
                              const std::filesystem::path& directory) const {
  const auto& g = core_.config();
  const auto& dirs = core_.platform().dirs;
  TileDesc d;
  d.width = g.iconImage.width > 0 ? g.iconImage.width : 162;
  d.height = g.iconImage.height > 0 ? g.iconImage.height : 108;
  d.x = s.x;
  d.y = s.y;
  // The tile's id is its place in the strip, while the file is named by the entry's own id: entry
  // 17 in place 3 gives id 3 and 17.png. The level scene passes the tile's id on to the game.
  d.id = s.position;
  d.refPoint = s.onTopRow ? "BL" : "TL";
  const std::string file = std::to_string(entry.id) + ".png";
  if (appID && *appID == kUserPuzzles) {
    d.directory = dirs.resource;
    d.image = "Resource/Images/Buttons/customEmpty.png";
  } else if (appID) {
    d.directory = directory;
    d.image = "Resource/" + *appID + "/Levels/" + file;
  } else {
    d.directory = dirs.resource;
    d.image = "Resource/Levels/" + file;
  }
  return d;
}

void PageView::addTiles(const StripLayout& layout, const engine::DisplayPtr& promo,
                        const std::function<void(MenuItem&)>& callback, const std::optional<std::string>& appID,
                        const std::filesystem::path& directory, const std::vector<LevelEntry>& levels,
                        bool progressIndicator) {
  const bool userPuzzles = appID && *appID == kUserPuzzles;
  MenuItem::OwnPhotoHooks hooks;
  if (userPuzzles) {
    // The hooks point at a member copy because the caller's list need not last as long as the
    // tiles.
    ownLevels_ = levels;
    hooks.levels = &ownLevels_;
    hooks.showCustomSelect = services_.showCustomSelect;
    hooks.deleteImage = services_.deleteImage;
    hooks.deleteMode = services_.puzzleDeleteMode && services_.puzzleDeleteMode();
  }
  for (const auto& s : layout.slots) {
    if (s.position == 0) {
      placePromoTile(promo, s);
      continue;
    }
    const TileDesc d = tileDescOf(s, levels[static_cast<std::size_t>(s.position - 1)], appID, directory);
    auto tile =
        MenuItem::create(core_, *scrollView_, d, callback, progressIndicator, appID, userPuzzles ? &hooks : nullptr);
    tile->onTopRow = s.onTopRow;
    tile->column = s.column;
    tiles_.push_back(tile);
  }
}

void PageView::alignOwnPhotosBottomRow(const StripLayout& layout) {
  // The bottom row starts under tile 1: centre under centre when tile 1 is a
  // framed photo, left edge under left edge otherwise.
  if (layout.bottomCount == 0 || layout.topCount <= layout.bottomCount) return;
  MenuItem* first = nullptr;
  MenuItem* under = nullptr;
  for (auto& t : tiles_) {
    if (t->onTopRow && t->column == 1) first = t.get();
    if (!t->onTopRow && t->column == 1) under = t.get();
  }
  if (!first || !under) return;
  // x is the centre of a framed photo and the left edge of any other tile, so the lower tile's x
  // is first put in the terms of the upper one. With the upper photo centred at 101 and a lower
  // tile without a photo starting at 20 and 142 wide, start is 20 + 71 = 91 and the row moves 10
  // right.
  const double start = first->hasImage ? (under->hasImage ? under->x : under->x + under->width() / 2)
                                       : (under->hasImage ? under->x - under->width() / 2 : under->x);
  const double offset = first->x - start;
  for (auto& t : tiles_)
    if (!t->onTopRow) t->shift(offset);
}

void PageView::addOverlay(engine::Group& parentGroup, const std::optional<std::string>& appID,
                          const std::filesystem::path& directory) {
  overlay_ = addBackdropSlot(parentGroup, "levelOverlay");
  const double scale = core_.platform().stage.contentScale();
  const double W = core_.screen().width, H = core_.screen().height;
  // The app's own overlay is kept decoded from the first visit on, as the background is.
  auto appOverlay = [this, scale, W, H]() -> engine::DisplayPtr {
    const auto file = engine::imageVariant(
        engine::basePath(core_.platform().dirs, core_.config().bgImages.overlay, engine::BaseDir::Resource), scale);
    auto bitmap = core_.backgrounds().load(file);
    if (!bitmap) return std::make_shared<engine::Image>(nullptr, 0, 0);
    // Given the screen's size outright, so its proportions may change, unlike the background's,
    // which is scaled to cover.
    return std::make_shared<engine::Image>(std::move(bitmap), W, H);
  };
  auto place = [this](engine::DisplayObject& overlay) {
    overlay.anchorX = 0;
    overlay.anchorY = 0;
    overlay.x = core_.screen().minX;
    overlay.y = core_.screen().minY;
  };
  std::error_code ec;
  const auto own = appID ? directory / ("Resource/" + *appID + "/Backgrounds/overlay.png") : std::filesystem::path();
  if (!appID || !std::filesystem::is_regular_file(own, ec)) {
    fillBackdropSlot(overlay_, appOverlay(), place);
    return;
  }
  overlayRequest_ = core_.thumbnails().request(
      engine::imageVariant(own, scale), 0, 0, [this, appOverlay, place, W, H](engine::BitmapPtr b) {
        fillBackdropSlot(overlay_, b ? std::make_shared<engine::Image>(std::move(b), W, H) : appOverlay(), place);
      });
}

// Can be called on an empty strip, as on the first create(). Requests and preview end first, so no
// late picture or preview callback arrives while the strip is taken down.
void PageView::remove() {
  backgroundRequest_.cancel();
  overlayRequest_.cancel();
  preview_.clear();
  previewRunning_ = false;
  for (auto& t : tiles_) t->removeSelf();
  // Holds raw pointers to the tiles, so it is emptied before tiles_ lets them go.
  requestOrder_.clear();
  tiles_.clear();
  if (scrollView_) {
    scrollView_->removeSelf();
    scrollView_.reset();
  }
  for (auto* w : {&background_, &overlay_, &promo_})
    if (auto o = w->lock()) o->removeSelf();
}

void PageView::requestPictures() {
  if (!scrollView_) return;
  // The tiles in view first, then the others by how far they lie from the view.
  const double left = -scrollView_->getContentPosition().x;
  const double right = left + core_.screen().width;
  std::vector<std::pair<double, MenuItem*>> waiting;
  for (auto& t : tiles_) {
    if (!t->picturePending()) continue;
    const double start = t->left(), end = start + t->width();
    // Distance from the view, 0 inside it: with the view from 300 to 1100, a tile ending at 250 is
    // 50 away and one starting at 1182 is 82 away.
    waiting.emplace_back(end < left ? left - end : start > right ? start - right : 0.0, t.get());
  }
  // Stable, so tiles at the same distance, such as all those in view, keep the order they were
  // built in.
  std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MenuItem*> order;
  for (const auto& w : waiting) order.push_back(w.second);
  // Asked in this order already (the view moved within the same order): nothing to change.
  std::vector<MenuItem*> asked;
  // Tiles whose pictures have come are left out of both lists, so an arrival alone does not start
  // the requests anew.
  for (auto* t : requestOrder_)
    if (t->picturePending()) asked.push_back(t);
  if (asked == order) return;
  // The worker takes its jobs in turn: asked anew, those still waiting go in the new order.
  for (auto* t : order) t->dropPictureRequest();
  for (auto* t : order) t->requestPicture();
  requestOrder_ = std::move(order);
}

std::size_t PageView::picturesPending() const {
  return static_cast<std::size_t>(
      std::count_if(tiles_.begin(), tiles_.end(), [](const auto& t) { return t->picturePending(); }));
}

engine::Point PageView::getContentPosition() const {
  return scrollView_ ? scrollView_->getContentPosition() : engine::Point{0, 0};
}

void PageView::setContentPosition(double x, double y) {
  if (!scrollView_) return;
  scrollView_->setContentPosition(x, y);
  requestPictures();
}

void PageView::prepareForPreview() {
  if (!scrollView_) return;
  for (auto& t : tiles_) t->noTouches = true;
  scrollView_->setIsLocked(true);
  // Starts a fifth of the content in, at -400 for content 2000 wide, for runPreview() to scroll
  // back to 0. The tiles take no touches until that run ends, so the two calls belong together.
  scrollView_->setContentPosition(-scrollView_->content()->width() * 0.2, 0);
  requestPictures();
}

void PageView::runPreview(std::function<void()> callback) {
  if (!scrollView_) return;
  // Drops the end of a preview still running, so its callback cannot unlock the strip early.
  preview_.clear();
  previewRunning_ = true;
  engine::ScrollToOptions o;
  o.x = 0;
  o.time = 1000;
  // A strip removed meanwhile does nothing more.
  o.onComplete = preview_.guard([this, callback = std::move(callback)] {
    previewRunning_ = false;
    for (auto& t : tiles_) t->noTouches = false;
    if (scrollView_) scrollView_->setIsLocked(false, "horizontal");
    if (callback) callback();
  });
  scrollView_->scrollToPosition(std::move(o));
}

void PageView::scrollToLevel(std::optional<int> levelId) {
  if (!scrollView_ || !levelId) return;
  std::shared_ptr<MenuItem> target;
  for (auto& t : tiles_)
    if (t->id == *levelId) target = t;
  if (!target) return;
  std::vector<std::shared_ptr<MenuItem>> top;
  for (auto& t : tiles_)
    if (t->onTopRow) top.push_back(t);
  if (top.size() <= 2) return;
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a->column < b->column; });
  // The furthest place to scroll to is the third top tile from the end, so the view does not run
  // past the last columns: with 5 on top, a level in column 5 stops at column 3.
  const auto& stop = top[top.size() - 3];  // column T - 2
  const auto& chosen = stop->x < target->x ? stop : target;
  const double position = appID_ && *appID_ == kUserPuzzles ? chosen->left() : chosen->x;
  // Leaves 20 units to the left of the tile: one at 384 gives -364.
  scrollView_->setContentPosition(-position + 20, 0);
  requestPictures();
}

}  // namespace game
