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

const std::string* progressEntry(const ProgressMap& map, const std::string& pack, int id) {
  auto p = map.find(pack);
  if (p == map.end()) return nullptr;
  auto l = p->second.find(std::to_string(id));
  return l == p->second.end() ? nullptr : &l->second;
}

// Centre of a mark of size w x h placed like the tile at its anchor corner.
engine::Point markCentre(const TileDesc& d, double left, double w, double h) {
  const double top = d.refPoint == "TL" ? d.y + d.height - h : d.y - h;
  return {left + w / 2, top + h / 2};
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
  tile->callback = std::move(callback);
  tile->scrollView_ = std::static_pointer_cast<engine::ScrollView>(parentGroup.shared_from_this());
  MenuItem* t = tile.get();
  engine::TapInScroll::attach(
      *tile, engine::WidgetEnv{&core.platform().runtime, &core.platform().tweens, core.input()},
      {.slop = kDragSlop,
       .scrollView = tile->scrollView_,
       .onPress = [t](engine::DisplayObject&, bool down) { down ? t->pressScale() : t->restScale(); },
       .onTap = [t](engine::DisplayObject&) { t->tapped(); },
       .isEnabled = [t] { return !t->noTouches; }});
  const auto& dirs = core.platform().dirs;
  const double scale = core.platform().stage.contentScale();
  auto& g = core.state();
  std::error_code ec;
  auto picture = [&](const std::filesystem::path& file) -> std::shared_ptr<engine::Image> {
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto img = engine::Image::createRect(nullptr, file, desc.width, desc.height, scale);
    return img && img->isLoaded() ? img : nullptr;
  };
  // A thumbnail of the pack or a photo: from the cache when it holds it, else a
  // placeholder that waits for it. Nothing when there is no such file.
  const int fitW = static_cast<int>(std::lround(desc.width * scale));
  const int fitH = static_cast<int>(std::lround(desc.height * scale));
  auto thumbnail = [&](const std::filesystem::path& shown, const char* name) -> engine::DisplayPtr {
    const auto file = engine::imageVariant(shown, scale);
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    if (auto b = core.thumbnails().find(file, fitW, fitH)) {
      auto img = std::make_shared<engine::Image>(b, desc.width, desc.height);
      img->name = name;
      return img;
    }
    auto placeholder = std::make_shared<engine::Rect>(desc.width, desc.height);
    placeholder->setFillColor(engine::Color::rgb(0.86f, 0.86f, 0.86f));
    placeholder->alpha = 0.5;
    placeholder->name = "picturePlaceholder";
    tile->pending_ = PendingPicture{file, fitW, fitH, placeholder, name, {}};
    return placeholder;
  };
  // A picture with its top-left corner at the tile's origin moved to the anchor corner.
  auto anchored = [&](engine::DisplayPtr img) {
    img->anchorX = 0;
    img->anchorY = desc.refPoint == "TL" ? 0 : 1;
    tile->insert(img);
  };

  const bool own = ownPhotos && ownPhotos->levels;
  if (own) {
    const auto& list = *ownPhotos->levels;
    const auto index = static_cast<std::size_t>(desc.id - 1);
    const LevelEntry* record = index < list.size() ? &list[index] : nullptr;
    const bool last = index + 1 >= list.size();
    const bool empty = !record || !record->image || *record->image == "empty";
    if (last || empty) {
      tile->addCustom = true;
      if (!last) tile->isCustom = tile->offsetDelete = true;  // a hole
      auto slot = picture(dirs.resource / kEmptySlotImage);
      if (!slot) {
        slot = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc.width,
                                         desc.height, scale);
      }
      slot->name = "emptySlot";
      anchored(slot);
    } else {
      // A framed photo, standing at its centre; a photo gone from the disk shows the empty slot.
      tile->hasImage = tile->isCustom = true;
      engine::DisplayPtr photo;
      if (OwnPhotoList::isPhotoFileName(*record->image)) photo = thumbnail(dirs.documents / *record->image, "ownPhoto");
      if (!photo) {
        photo = picture(dirs.resource / kEmptySlotImage);
        tile->addCustom = true;
      }
      if (!photo) {
        photo = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc.width,
                                          desc.height, scale);
      }
      if (photo->name.empty()) photo->name = "ownPhoto";
      if (tile->pending_) tile->pending_->addHook = ownPhotos->showCustomSelect;
      auto shadow = engine::Image::createRect(tile.get(), dirs, kDropShadowImage, engine::BaseDir::Resource,
                                              desc.width + 8, desc.height + 8, scale);
      shadow->x = shadow->y = 6;
      auto border = engine::make<engine::Rect>(tile.get(), desc.width + 8, desc.height + 8);
      border->setFillColor(engine::Color::rgb(1, 1, 1));
      border->name = "photoBorder";
      tile->insert(photo);
      if (core.platform().profile.isSimulator()) {
        auto label =
            engine::make<engine::Text>(tile.get(), std::to_string(desc.id), std::string(engine::kSystemFontBold), 20.0);
        label->y = 32;
      }
      tile->xScale = tile->yScale = 0.85;
    }
    if (tile->addCustom) {
      tile->callback = [hook = ownPhotos->showCustomSelect](MenuItem& item) {
        if (hook) hook(item);
      };
    }
  } else {
    engine::DisplayPtr img = thumbnail(desc.directory / desc.image, "levelPicture");
    if (!img) {
      core.logger().warning("Core", "Level thumbnail missing:", desc.image);
      img = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc.width, desc.height,
                                      scale);
      tile->isMissing = true;
      img->name = "levelPicture";
    }
    anchored(img);
  }
  tile->xScaleOrig = tile->xScale;
  tile->yScaleOrig = tile->yScale;
  tile->x = desc.x;
  tile->y = desc.y;
  if (tile->hasImage) {
    // Moved right and off the row's line by half its size, and tilted by
    // (-1 for an even id, +1 for an odd one) x (2 id mod 8) degrees.
    tile->x += desc.width / 2;
    tile->w_ = desc.width + 14;
    tile->h_ = desc.height + 14;
    tile->rotation = (desc.id % 2 == 0 ? -1 : 1) * ((2 * desc.id) % 8);
    tile->y += desc.refPoint == "TL" ? tile->h_ / 2 : -tile->h_ / 2;
  }
  parentGroup.insert(tile);

  // The centre of the tile, for the own-photo marks.
  const double cx = tile->hasImage ? tile->x : tile->x + tile->w_ / 2;
  const double cy =
      tile->hasImage ? tile->y : (desc.refPoint == "TL" ? tile->y + tile->h_ / 2 : tile->y - tile->h_ / 2);

  const std::string pack = appID ? *appID : core.config().packageName;
  if (progressIndicator) {
    // The percentage of an unfinished board.
    if (const auto* entry = progressEntry(g.completionPercentages, pack, desc.id); entry && *entry != "0") {
      auto box = std::make_shared<engine::Group>();
      box->name = "progressBox";
      auto bg = engine::make<engine::RoundedRect>(box.get(), kBoxWidth, kBoxHeight, 2.0);
      bg->setFillColor(engine::Color::rgb(51 / 256.f, 153 / 256.f, 51 / 256.f));
      bg->strokeWidth = 2;
      bg->setStrokeColor(engine::Color::rgb(1, 1, 1));
      auto label = engine::make<engine::Text>(box.get(), *entry + "%", core.gameFontPath(), 16.0);
      label->setFillColor(engine::Color::rgb(1, 1, 1));
      label->name = "progressText";
      if (tile->isCustom) {
        box->x = cx + tile->w_ / 2 - kBoxWidth / 2;
        box->y = cy + tile->h_ / 2 - kBoxHeight / 2;
      } else {
        const auto c = markCentre(desc, desc.x + desc.width - kBoxWidth, kBoxWidth, kBoxHeight);
        box->x = c.x;
        box->y = c.y;
      }
      parentGroup.insert(box);
      tile->indicator = box;
    }
  }
  if (own && tile->isCustom) {
    // The delete icon, shown in delete mode.
    auto icon = engine::Image::createRect(nullptr, dirs, kDeleteImage, engine::BaseDir::Resource, 28, 28, scale);
    icon->name = "deleteIcon";
    if (tile->offsetDelete) {
      icon->x = cx + tile->w_ / 2;
      icon->y = cy + tile->h_ / 2 - 14;
    } else {
      icon->x = cx + tile->w_ / 2 - 14;
      icon->y = cy + tile->h_ / 2 - 14;
    }
    icon->isVisible = ownPhotos->deleteMode;
    const int tileId = desc.id;
    icon->onTouch = [hook = ownPhotos->deleteImage, tileId](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::ended && hook) hook(tileId);
      return true;
    };
    parentGroup.insert(icon);
    tile->deleteIcon = icon;
  }
  if (!progressIndicator) return tile;

  // The most pieces this picture was solved with.
  if (const auto* entry = progressEntry(g.highestPieces, pack, desc.id)) {
    auto badge = std::make_shared<engine::Group>();
    badge->name = "pieceBadge";
    engine::Image::createRect(badge.get(), dirs, kBadgeImage, engine::BaseDir::Resource, kBadgeWidth, kBadgeHeight,
                              scale);
    auto label = engine::make<engine::Text>(badge.get(), *entry, core.gameFontPath(), 16.0);
    label->setFillColor(engine::Color::rgb(1, 1, 1));
    label->x = -1;
    label->y = 3;
    label->name = "badgeText";
    if (tile->isCustom) {
      badge->x = cx - tile->w_ / 2 + kBadgeWidth / 2;
      badge->y = cy + tile->h_ / 2 - kBadgeHeight / 2;
    } else {
      const auto c = markCentre(desc, desc.x - 0.1 * kBadgeWidth, kBadgeWidth, kBadgeHeight);
      badge->x = c.x;
      badge->y = c.y;
    }
    parentGroup.insert(badge);
    tile->highScore = badge;
  }
  return tile;
}

void MenuItem::loadPictureNow() {
  if (!pending_) return;
  request_.cancel();
  showPicture(core_.thumbnails().load(pending_->file, pending_->fitW, pending_->fitH));
}

std::optional<engine::ThumbnailCache::Want> MenuItem::pictureWanted() const {
  if (!pending_) return std::nullopt;
  return engine::ThumbnailCache::Want{pending_->file, pending_->fitW, pending_->fitH};
}

void MenuItem::requestPicture() {
  if (!pending_ || request_) return;
  request_ = core_.thumbnails().request(pending_->file, pending_->fitW, pending_->fitH,
                                        [this](engine::BitmapPtr b) { showPicture(std::move(b)); });
}

void MenuItem::showPicture(engine::BitmapPtr bitmap) {
  if (!pending_) return;
  request_.cancel();
  PendingPicture p = std::move(*pending_);
  pending_.reset();
  const auto& dirs = core_.platform().dirs;
  const double scale = core_.platform().stage.contentScale();
  std::shared_ptr<engine::Image> img;
  if (bitmap) {
    img = std::make_shared<engine::Image>(std::move(bitmap), desc_.width, desc_.height);
  } else if (hasImage) {
    // A photo that does not decode is an empty slot that adds a photo, as a gone one is.
    core_.logger().warning("Custom Images", "Photo does not decode:", p.file.filename().string());
    img = engine::Image::createRect(nullptr, dirs, kEmptySlotImage, engine::BaseDir::Resource, desc_.width,
                                    desc_.height, scale);
    addCustom = true;
    callback = [hook = std::move(p.addHook)](MenuItem& t) {
      if (hook) hook(t);
    };
  } else {
    core_.logger().warning("Core", "Level thumbnail missing:", desc_.image);
    img = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc_.width, desc_.height,
                                    scale);
    isMissing = true;
  }
  img->name = p.name;
  img->anchorX = p.placeholder->anchorX;
  img->anchorY = p.placeholder->anchorY;
  img->x = p.placeholder->x;
  img->y = p.placeholder->y;
  const std::size_t at = indexOf(p.placeholder.get());
  p.placeholder->removeSelf();
  insert(std::min(at, numChildren()), img);
}

void MenuItem::shift(double dx) {
  x += dx;
  for (auto* w : {&indicator, &highScore, &deleteIcon})
    if (auto o = w->lock()) o->x += dx;
}

void MenuItem::restScale() {
  xScale = xScaleOrig;
  yScale = yScaleOrig;
}

void MenuItem::pressScale() {
  xScale = xScaleOrig - 0.02;
  yScale = yScaleOrig - 0.02;
}

void MenuItem::tapped() {
  if (isMissing || !callback) return;
  auto keep = std::static_pointer_cast<MenuItem>(shared_from_this());
  callback(*this);
}

}  // namespace game
