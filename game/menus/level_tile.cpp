/*
 * Builds one tile of the strip: it picks the tile's picture, stands the tile in its slot and puts
 * the progress box, delete icon and piece badge beside it in the scroll view. The order in
 * create() matters, because the picture step sets the flags and scale that place() reads, and the
 * marks are laid out from the position and size place() leaves. A picture the thumbnail cache
 * lacks leaves a placeholder and a pending record; requestPicture() asks the worker for it and
 * showPicture() swaps the result in. The marks are siblings of the tile, not its children, so
 * shift() has to move them along.
 */
#include "game/menus/level_tile.hpp"

#include <algorithm>
#include <cmath>

#include "engine/device/device_profile.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/core/core.hpp"
#include "game/menus/own_photo_list.hpp"

namespace game {

namespace {

constexpr double kBoxWidth = 45, kBoxHeight = 25;
constexpr double kBadgeWidth = 38.4, kBadgeHeight = 31.8;

// Ids are keyed as decimal text, so id 7 is looked up as "7". The result points into the map, or
// is null when the pack or the id has no entry.
const std::string* progressEntry(const ProgressMap& map, const std::string& pack, int id) {
  auto p = map.find(pack);
  if (p == map.end()) return nullptr;
  auto l = p->second.find(std::to_string(id));
  return l == p->second.end() ? nullptr : &l->second;
}

// Centre of a mark of size w x h placed like the tile at its anchor corner.
engine::Point markCentre(const TileDesc& d, double left, double w, double h) {
  // The mark's bottom edge meets the tile's bottom edge under both anchors. For a tile 150 high
  // and a mark 25 high, "TL" with y = 100 gives top = 225, and a bottom anchor with y = 250 gives
  // 225 as well.
  const double top = d.refPoint == "TL" ? d.y + d.height - h : d.y - h;
  return {left + w / 2, top + h / 2};
}

// A picture of the app's own (a slot, a frame's shadow, an icon) at w by h, as
// Image::createRect makes it, but kept decoded: a strip built again, as after a
// change of the own photos, decodes none of them.
std::shared_ptr<engine::Image> keptPicture(Core& core, engine::Group* parent, const std::filesystem::path& file,
                                           double w, double h) {
  auto bitmap = core.backgrounds().load(engine::imageVariant(file, core.platform().stage.contentScale()));
  // A file that does not load still gives an image object, empty and of size 0, so callers can set
  // its name and position without a null check.
  if (!bitmap) return engine::make<engine::Image>(parent, nullptr, 0, 0);
  return engine::make<engine::Image>(parent, std::move(bitmap), w, h);
}

std::shared_ptr<engine::Image> keptPicture(Core& core, engine::Group* parent, const char* relative, double w,
                                           double h) {
  return keptPicture(core, parent, engine::basePath(core.platform().dirs, relative, engine::BaseDir::Resource), w, h);
}

}  // namespace

MenuItem::MenuItem(Core& core, TileDesc desc) : core_(core), desc_(std::move(desc)) {
  id = desc_.id;
  w_ = desc_.width;
  h_ = desc_.height;
  name = "levelTile";
}

MenuItem::~MenuItem() = default;

std::shared_ptr<MenuItem> MenuItem::create(Core& core, engine::ScrollView& parentGroup, const TileDesc& desc,
                                           std::function<void(MenuItem&)> callback, bool progressIndicator,
                                           const std::optional<std::string>& appID, const OwnPhotoHooks* ownPhotos) {
  auto tile = std::make_shared<MenuItem>(core, desc);
  // Stored before the picture step, which replaces it on an own-photo tile that adds a photo.
  tile->callback = std::move(callback);
  // Must precede attachTap(), which passes scrollView_ on. The strip has to be owned by a
  // shared_ptr already, or shared_from_this() throws.
  tile->scrollView_ = std::static_pointer_cast<engine::ScrollView>(parentGroup.shared_from_this());
  tile->attachTap();
  const bool own = ownPhotos && ownPhotos->levels;
  if (own) tile->addOwnPhotoPicture(*ownPhotos);
  else tile->addLevelPicture();
  tile->place();
  parentGroup.insert(tile);

  // Without an appID, progress is looked up under the app's own package name.
  const std::string pack = appID ? *appID : core.config().packageName;
  if (progressIndicator) tile->addProgressBox(parentGroup, pack);
  // Photos and holes are custom and get the icon; the add slot at the end of the list is not, so
  // it has none.
  if (own && tile->isCustom) tile->addDeleteIcon(parentGroup, *ownPhotos);
  if (progressIndicator) tile->addPieceBadge(parentGroup, pack);
  return tile;
}

void MenuItem::attachTap() {
  MenuItem* t = this;
  engine::TapInScroll::attach(
      *this, engine::WidgetEnv{&core_.platform().runtime, &core_.platform().tweens, core_.input()},
      {.slop = kDragSlop,
       .scrollView = scrollView_,
       .onPress = [t](engine::DisplayObject&, bool down) { down ? t->pressScale() : t->restScale(); },
       .onTap = [t](engine::DisplayObject&) { t->tapped(); },
       .isEnabled = [t] { return !t->noTouches; }});
}

// Null both when the file is absent and when it does not load, so the caller can go on to its next
// fallback.
std::shared_ptr<engine::Image> MenuItem::resourcePicture(const std::filesystem::path& file) const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  auto img = keptPicture(core_, nullptr, file, desc_.width, desc_.height);
  return img->isLoaded() ? img : nullptr;
}

std::shared_ptr<engine::Image> MenuItem::missingPicture() const {
  return keptPicture(core_, nullptr, kMissingImage, desc_.width, desc_.height);
}

engine::DisplayPtr MenuItem::thumbnailOf(const std::filesystem::path& shown, const char* pictureName) {
  // From the cache when it holds it, else a placeholder that waits for it.
  // Nothing when there is no such file.
  const double scale = core_.platform().stage.contentScale();
  // The size is in device pixels: a width of 162 at scale 2 asks for 324. It is stored in pending_
  // so that the later request uses the same size as this lookup.
  const int fitW = static_cast<int>(std::lround(desc_.width * scale));
  const int fitH = static_cast<int>(std::lround(desc_.height * scale));
  const auto file = engine::imageVariant(shown, scale);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  if (auto b = core_.thumbnails().find(file, fitW, fitH)) {
    auto img = std::make_shared<engine::Image>(b, desc_.width, desc_.height);
    img->name = pictureName;
    return img;
  }
  auto placeholder = std::make_shared<engine::Rect>(desc_.width, desc_.height);
  placeholder->setFillColor(engine::Color::rgb(0.86f, 0.86f, 0.86f));
  placeholder->alpha = 0.5;
  placeholder->name = "picturePlaceholder";
  pending_ = PendingPicture{file, fitW, fitH, placeholder, pictureName, {}};
  return placeholder;
}

void MenuItem::insertAnchored(const engine::DisplayPtr& img) {
  // Its top-left corner at the tile's origin moved to the anchor corner.
  img->anchorX = 0;
  img->anchorY = desc_.refPoint == "TL" ? 0 : 1;
  insert(img);
}

void MenuItem::addOwnPhotoPicture(const OwnPhotoHooks& ownPhotos) {
  const auto& list = *ownPhotos.levels;
  // Ids count from 1. With five records, id 5 has index 4 and is the last, so it becomes the add
  // slot whatever its record holds; an "empty" record at id 3 is a hole.
  const auto index = static_cast<std::size_t>(desc_.id - 1);
  const LevelEntry* record = index < list.size() ? &list[index] : nullptr;
  const bool last = index + 1 >= list.size();
  const bool empty = !record || !record->image || *record->image == "empty";
  if (last || empty) {
    addCustom = true;
    if (!last) isCustom = offsetDelete = true;  // a hole
    auto slot = resourcePicture(core_.platform().dirs.resource / kEmptySlotImage);
    if (!slot) slot = missingPicture();
    slot->name = "emptySlot";
    insertAnchored(slot);
  } else {
    addFramedPhoto(*record->image, ownPhotos);
  }
  if (addCustom) {
    // The hook is copied into the callback, so it does not depend on ownPhotos outliving this
    // call. This also covers a photo that addFramedPhoto() found gone.
    callback = [hook = ownPhotos.showCustomSelect](MenuItem& item) {
      if (hook) hook(item);
    };
  }
}

void MenuItem::addFramedPhoto(const std::string& image, const OwnPhotoHooks& ownPhotos) {
  // Standing at its centre; a photo gone from the disk shows the empty slot.
  const auto& dirs = core_.platform().dirs;
  hasImage = isCustom = true;
  engine::DisplayPtr photo;
  // A name that is not a photo file name is never looked up on disk and is treated like a gone
  // photo.
  if (OwnPhotoList::isPhotoFileName(image)) photo = thumbnailOf(dirs.documents / image, "ownPhoto");
  if (!photo) {
    photo = resourcePicture(dirs.resource / kEmptySlotImage);
    addCustom = true;
  }
  if (!photo) photo = missingPicture();
  if (photo->name.empty()) photo->name = "ownPhoto";
  // Whether a waiting photo decodes is known only in showPicture(), which needs this hook if it
  // turns the tile into an add slot.
  if (pending_) pending_->addHook = ownPhotos.showCustomSelect;
  // Shadow, border and photo are added from back to front. The border is 8 larger than the photo,
  // which leaves a rim of 4 on each side.
  auto shadow = keptPicture(core_, this, kDropShadowImage, desc_.width + 8, desc_.height + 8);
  shadow->x = shadow->y = 6;
  auto border = engine::make<engine::Rect>(this, desc_.width + 8, desc_.height + 8);
  border->setFillColor(engine::Color::rgb(1, 1, 1));
  border->name = "photoBorder";
  insert(photo);
  if (core_.platform().profile.isSimulator()) {
    auto label = engine::make<engine::Text>(this, std::to_string(desc_.id), std::string(engine::kSystemFontBold), 20.0);
    label->y = 32;
  }
  // Has to be set before place(), which records it as the scale the tile returns to after a press.
  xScale = yScale = 0.85;
}

void MenuItem::addLevelPicture() {
  engine::DisplayPtr img = thumbnailOf(desc_.directory / desc_.image, "levelPicture");
  if (!img) {
    core_.logger().warning("Core", "Level thumbnail missing:", desc_.image);
    img = missingPicture();
    // Makes tapped() ignore the tile.
    isMissing = true;
    img->name = "levelPicture";
  }
  insertAnchored(img);
}

void MenuItem::place() {
  xScaleOrig = xScale;
  yScaleOrig = yScale;
  x = desc_.x;
  y = desc_.y;
  if (!hasImage) return;
  // A photo moves right and off the row's line by half its size, and tilts by
  // (-1 for an even id, +1 for an odd one) x (2 id mod 8) degrees.
  x += desc_.width / 2;
  // Only framed photos grow here; the marks are then laid out against the larger size.
  w_ = desc_.width + 14;
  h_ = desc_.height + 14;
  // Id 3 tilts by +6 degrees, id 6 by -(12 mod 8) = -4, and id 4 by 0.
  rotation = (desc_.id % 2 == 0 ? -1 : 1) * ((2 * desc_.id) % 8);
  // h_ already includes the extra 14, so a photo 150 high moves by 82, not 75.
  y += desc_.refPoint == "TL" ? h_ / 2 : -h_ / 2;
}

// Valid only after place(): a framed photo's x and y are its centre by then, while other tiles
// still stand at their anchor corner.
engine::Point MenuItem::centre() const {
  if (hasImage) return {x, y};
  return {x + w_ / 2, desc_.refPoint == "TL" ? y + h_ / 2 : y - h_ / 2};
}

void MenuItem::addProgressBox(engine::ScrollView& parentGroup, const std::string& pack) {
  // The percentage of an unfinished board.
  const auto* entry = progressEntry(core_.state().completionPercentages, pack, desc_.id);
  if (!entry || *entry == "0") return;
  auto box = std::make_shared<engine::Group>();
  box->name = "progressBox";
  auto bg = engine::make<engine::RoundedRect>(box.get(), kBoxWidth, kBoxHeight, 2.0);
  bg->setFillColor(engine::Color::rgb(51 / 256.f, 153 / 256.f, 51 / 256.f));
  bg->strokeWidth = 2;
  bg->setStrokeColor(engine::Color::rgb(1, 1, 1));
  auto label = engine::make<engine::Text>(box.get(), *entry + "%", core_.gameFontPath(), 16.0);
  label->setFillColor(engine::Color::rgb(1, 1, 1));
  label->name = "progressText";
  if (isCustom) {
    const auto c = centre();
    // Puts the box in the bottom right corner of the w_ by h_ bounds, taken upright and at full
    // size; the photo's tilt and 0.85 scale do not enter.
    box->x = c.x + w_ / 2 - kBoxWidth / 2;
    box->y = c.y + h_ / 2 - kBoxHeight / 2;
  } else {
    const auto c = markCentre(desc_, desc_.x + desc_.width - kBoxWidth, kBoxWidth, kBoxHeight);
    box->x = c.x;
    box->y = c.y;
  }
  parentGroup.insert(box);
  indicator = box;
}

void MenuItem::addDeleteIcon(engine::ScrollView& parentGroup, const OwnPhotoHooks& ownPhotos) {
  // Shown in delete mode.
  auto icon = keptPicture(core_, nullptr, kDeleteImage, 28, 28);
  icon->name = "deleteIcon";
  const auto c = centre();
  // The icon is 28 wide. On a hole its centre lies on the right edge, so half of it sticks out; on
  // a photo it ends flush with the edge.
  if (offsetDelete) {
    icon->x = c.x + w_ / 2;
    icon->y = c.y + h_ / 2 - 14;
  } else {
    icon->x = c.x + w_ / 2 - 14;
    icon->y = c.y + h_ / 2 - 14;
  }
  icon->isVisible = ownPhotos.deleteMode;
  const int tileId = desc_.id;
  // Holds copies of the hook and the id rather than the tile, so it relies on neither the tile nor
  // ownPhotos. Each phase returns true, but only the end of a touch deletes.
  icon->onTouch = [hook = ownPhotos.deleteImage, tileId](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended && hook) hook(tileId);
    return true;
  };
  parentGroup.insert(icon);
  deleteIcon = icon;
}

void MenuItem::addPieceBadge(engine::ScrollView& parentGroup, const std::string& pack) {
  // The most pieces this picture was solved with.
  const auto* entry = progressEntry(core_.state().highestPieces, pack, desc_.id);
  // Unlike the progress box, an entry of "0" is still shown.
  if (!entry) return;
  auto badge = std::make_shared<engine::Group>();
  badge->name = "pieceBadge";
  keptPicture(core_, badge.get(), kBadgeImage, kBadgeWidth, kBadgeHeight);
  auto label = engine::make<engine::Text>(badge.get(), *entry, core_.gameFontPath(), 16.0);
  label->setFillColor(engine::Color::rgb(1, 1, 1));
  label->x = -1;
  label->y = 3;
  label->name = "badgeText";
  if (isCustom) {
    const auto c = centre();
    badge->x = c.x - w_ / 2 + kBadgeWidth / 2;
    badge->y = c.y + h_ / 2 - kBadgeHeight / 2;
  } else {
    // The badge overhangs the tile's left edge by a tenth of its width, 3.84; on a custom tile it
    // is flush with the left edge.
    const auto c = markCentre(desc_, desc_.x - 0.1 * kBadgeWidth, kBadgeWidth, kBadgeHeight);
    badge->x = c.x;
    badge->y = c.y;
  }
  parentGroup.insert(badge);
  highScore = badge;
}

void MenuItem::requestPicture() {
  // Repeated calls are harmless: nothing happens without a pending picture or while a request is
  // held.
  if (!pending_ || request_) return;
  request_ = core_.thumbnails().request(pending_->file, pending_->fitW, pending_->fitH,
                                        [this](engine::BitmapPtr b) { showPicture(std::move(b)); });
}

void MenuItem::showPicture(engine::BitmapPtr bitmap) {
  if (!pending_) return;
  request_.cancel();
  // Taken out of pending_ first, so a second call returns at once; p keeps the placeholder alive
  // while its place is read and it is removed.
  PendingPicture p = std::move(*pending_);
  pending_.reset();
  std::shared_ptr<engine::Image> img;
  if (bitmap) {
    img = std::make_shared<engine::Image>(std::move(bitmap), desc_.width, desc_.height);
  } else if (hasImage) {
    // A photo that does not decode is an empty slot that adds a photo, as a gone one is.
    core_.logger().warning("Custom Images", "Photo does not decode:", p.file.filename().string());
    img = keptPicture(core_, nullptr, kEmptySlotImage, desc_.width, desc_.height);
    addCustom = true;
    callback = [hook = std::move(p.addHook)](MenuItem& t) {
      if (hook) hook(t);
    };
  } else {
    core_.logger().warning("Core", "Level thumbnail missing:", desc_.image);
    img = missingPicture();
    isMissing = true;
  }
  img->name = p.name;
  // Copying the anchor and position serves both kinds of tile, corner-anchored level pictures and
  // centred photos.
  img->anchorX = p.placeholder->anchorX;
  img->anchorY = p.placeholder->anchorY;
  img->x = p.placeholder->x;
  img->y = p.placeholder->y;
  // The index is read before the removal so that the picture returns to the same layer, above the
  // border and below the simulator's label. The clamp keeps it within the children left.
  const std::size_t at = indexOf(p.placeholder.get());
  p.placeholder->removeSelf();
  insert(std::min(at, numChildren()), img);
}

void MenuItem::shift(double dx) {
  x += dx;
  // A mark that was not made, or is gone, fails to lock and is skipped.
  for (auto* w : {&indicator, &highScore, &deleteIcon})
    if (auto o = w->lock()) o->x += dx;
}

void MenuItem::restScale() {
  xScale = xScaleOrig;
  yScale = yScaleOrig;
}

void MenuItem::pressScale() {
  // Worked out from the resting scale, so repeated presses do not add up: 1 becomes 0.98 and a
  // photo's 0.85 becomes 0.83.
  xScale = xScaleOrig - 0.02;
  yScale = yScaleOrig - 0.02;
}

void MenuItem::tapped() {
  if (isMissing || !callback) return;
  // Keeps the tile alive until the callback returns, even if the callback removes it from the
  // strip.
  auto keep = std::static_pointer_cast<MenuItem>(shared_from_this());
  callback(*this);
}

}  // namespace game
