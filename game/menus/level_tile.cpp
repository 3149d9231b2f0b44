#include "game/menus/level_tile.hpp"

#include <cmath>

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/core/app.hpp"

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

MenuItem::MenuItem(App& app, TileDesc desc) : app_(app), desc_(std::move(desc)) {
  id = desc_.id;
  name = "levelTile";
  onTouch = [this](engine::TouchEvent& e) { return handleTouch(e); };
}

MenuItem::~MenuItem() = default;

std::shared_ptr<MenuItem> MenuItem::create(App& app, engine::ScrollView& parentGroup, const TileDesc& desc,
                                           std::function<void(MenuItem&)> callback, bool progressIndicator,
                                           const std::optional<std::string>& appID) {
  auto tile = std::make_shared<MenuItem>(app, desc);
  tile->callback = std::move(callback);
  tile->scrollView_ = std::static_pointer_cast<engine::ScrollView>(parentGroup.shared_from_this());
  const double scale = app.platform().stage.contentScale();

  // The thumbnail, with its top-left corner at the tile's origin moved to the anchor corner.
  std::shared_ptr<engine::Image> picture;
  const auto file = desc.directory / desc.image;
  std::error_code ec;
  if (!desc.image.empty() && std::filesystem::is_regular_file(file, ec))
    picture = engine::Image::createRect(nullptr, file, desc.width, desc.height, scale);
  if (!picture || !picture->isLoaded()) {
    app.logger().warning("Core", "Level thumbnail missing:", desc.image);
    picture = engine::Image::createRect(nullptr, app.platform().dirs, kMissingImage, engine::BaseDir::Resource,
                                        desc.width, desc.height, scale);
    tile->isMissing = true;
  }
  picture->name = "levelPicture";
  picture->anchorX = 0;
  picture->anchorY = desc.refPoint == "TL" ? 0 : 1;
  tile->insert(picture);
  tile->xScaleOrig = tile->xScale;
  tile->yScaleOrig = tile->yScale;
  tile->x = desc.x;
  tile->y = desc.y;
  parentGroup.insert(tile);

  if (!progressIndicator) return tile;
  auto& g = app.state();
  const std::string pack = appID ? *appID : g.packageName;

  // The percentage of an unfinished board.
  if (const auto* entry = progressEntry(g.completionPercentages, pack, desc.id); entry && *entry != "0") {
    auto box = std::make_shared<engine::Group>();
    box->name = "progressBox";
    auto bg = engine::make<engine::RoundedRect>(box.get(), kBoxWidth, kBoxHeight, 2.0);
    bg->setFillColor(engine::Color::rgb(51 / 256.f, 153 / 256.f, 51 / 256.f));
    bg->strokeWidth = 2;
    bg->setStrokeColor(engine::Color::rgb(1, 1, 1));
    auto label = engine::make<engine::Text>(box.get(), *entry + "%", app.gameFontPath(), 16.0);
    label->setFillColor(engine::Color::rgb(1, 1, 1));
    label->name = "progressText";
    const auto c = markCentre(desc, desc.x + desc.width - kBoxWidth, kBoxWidth, kBoxHeight);
    box->x = c.x;
    box->y = c.y;
    parentGroup.insert(box);
    tile->indicator = box;
  }

  // The most pieces this picture was solved with.
  if (const auto* entry = progressEntry(g.highestPieces, pack, desc.id)) {
    auto badge = std::make_shared<engine::Group>();
    badge->name = "pieceBadge";
    engine::Image::createRect(badge.get(), app.platform().dirs, kBadgeImage, engine::BaseDir::Resource, kBadgeWidth,
                              kBadgeHeight, scale);
    auto label = engine::make<engine::Text>(badge.get(), *entry, app.gameFontPath(), 16.0);
    label->setFillColor(engine::Color::rgb(1, 1, 1));
    label->x = -1;
    label->y = 3;
    label->name = "badgeText";
    const auto c = markCentre(desc, desc.x - 0.1 * kBadgeWidth, kBadgeWidth, kBadgeHeight);
    badge->x = c.x;
    badge->y = c.y;
    parentGroup.insert(badge);
    tile->highScore = badge;
  }
  return tile;
}

void MenuItem::shift(double dx) {
  x += dx;
  for (auto* w : {&indicator, &highScore})
    if (auto o = w->lock()) o->x += dx;
}

void MenuItem::restScale() {
  xScale = xScaleOrig;
  yScale = yScaleOrig;
}

bool MenuItem::handleTouch(engine::TouchEvent& e) {
  if (noTouches) return false;
  auto* input = app_.input();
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
