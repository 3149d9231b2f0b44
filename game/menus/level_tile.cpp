#include "game/menus/level_tile.hpp"

#include <cmath>

#include "engine/device/device_profile.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/widgets/scroll_view.hpp"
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
  onTouch = [this](engine::TouchEvent& e) { return handleTouch(e); };
}

MenuItem::~MenuItem() = default;

std::shared_ptr<MenuItem> MenuItem::create(Core& core, engine::ScrollView& parentGroup, const TileDesc& desc,
                                           std::function<void(MenuItem&)> callback, bool progressIndicator,
                                           const std::optional<std::string>& appID, const OwnPhotoHooks* ownPhotos) {
  auto tile = std::make_shared<MenuItem>(core, desc);
  tile->callback = std::move(callback);
  tile->scrollView_ = std::static_pointer_cast<engine::ScrollView>(parentGroup.shared_from_this());
  const auto& dirs = core.platform().dirs;
  const double scale = core.platform().stage.contentScale();
  auto& g = core.state();
  std::error_code ec;
  auto picture = [&](const std::filesystem::path& file) -> std::shared_ptr<engine::Image> {
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto img = engine::Image::createRect(nullptr, file, desc.width, desc.height, scale);
    return img && img->isLoaded() ? img : nullptr;
  };
  // A picture with its top-left corner at the tile's origin moved to the anchor corner.
  auto anchored = [&](std::shared_ptr<engine::Image> img) {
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
      std::shared_ptr<engine::Image> photo;
      if (OwnPhotoList::isPhotoFileName(*record->image)) photo = picture(dirs.documents / *record->image);
      if (!photo) {
        photo = picture(dirs.resource / kEmptySlotImage);
        tile->addCustom = true;
      }
      if (!photo) {
        photo = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc.width,
                                          desc.height, scale);
      }
      photo->name = "ownPhoto";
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
      tile->callback = [hook = ownPhotos->showCustomSelect](MenuItem& t) {
        if (hook) hook(t);
      };
    }
  } else {
    auto img = picture(desc.directory / desc.image);
    if (!img) {
      core.logger().warning("Core", "Level thumbnail missing:", desc.image);
      img = engine::Image::createRect(nullptr, dirs, kMissingImage, engine::BaseDir::Resource, desc.width, desc.height,
                                      scale);
      tile->isMissing = true;
    }
    img->name = "levelPicture";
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

void MenuItem::shift(double dx) {
  x += dx;
  for (auto* w : {&indicator, &highScore, &deleteIcon})
    if (auto o = w->lock()) o->x += dx;
}

void MenuItem::restScale() {
  xScale = xScaleOrig;
  yScale = yScaleOrig;
}

bool MenuItem::handleTouch(engine::TouchEvent& e) {
  if (noTouches) return false;
  auto* input = core_.input();
  switch (e.phase) {
    case engine::TouchPhase::began:
      tracking_ = true;
      touchId_ = e.id;
      if (input) input->setFocus(this, e.id);
      xScale = xScaleOrig - 0.02;
      yScale = yScaleOrig - 0.02;
      return true;
    case engine::TouchPhase::moved:
      if (!tracking_ || e.id != touchId_) return true;
      if (std::abs(e.x - e.xStart) > 5 || std::abs(e.y - e.yStart) > 50) {
        tracking_ = false;
        restScale();
        if (auto sv = scrollView_.lock()) {
          if (input) input->releaseFocus(e.id);
          sv->takeFocus(e);
        }
      }
      return true;
    case engine::TouchPhase::ended:
      if (!tracking_ || e.id != touchId_) return true;
      tracking_ = false;
      if (input) input->releaseFocus(e.id);
      restScale();
      if (!isMissing && callback) {
        auto keep = std::static_pointer_cast<MenuItem>(shared_from_this());
        callback(*this);
      }
      return true;
    case engine::TouchPhase::cancelled:
      tracking_ = false;
      if (input) input->releaseFocus(e.id);
      restScale();
      return true;
  }
  return true;
}

}  // namespace game
