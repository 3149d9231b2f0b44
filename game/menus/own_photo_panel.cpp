/*
 * Builds a detached group of veil, white panel and picture buttons, inserted in that order so the
 * buttons lie over the panel and the panel over the veil. Placing the group on the display is left
 * to the owner. The touch handlers hold a raw pointer to this object and act only while open_ is
 * set; close(), which the destructor also calls, clears that flag and takes the group out.
 */
#include "game/menus/own_photo_panel.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"

namespace game {

OwnPhotoPanel::OwnPhotoPanel(const engine::BaseDirs& dirs, const EditorArea& area, Shape shape,
                             std::vector<ButtonSpec> buttons, std::string name, double contentScale) {
  group_ = std::make_shared<engine::Group>();
  group_->name = std::move(name);
  const double cx = area.centerX(), cy = area.centerY();

  veil_ = engine::make<engine::Rect>(group_.get(), area.width, area.height);
  veil_->setFillColor(engine::Color::rgb(0, 0, 0));
  veil_->alpha = kVeilAlpha;
  veil_->x = cx;
  veil_->y = cy;
  veil_->name = group_->name + "Veil";
  veil_->onTouch = [this](engine::TouchEvent& e) {
    if (open_ && e.phase == engine::TouchPhase::ended && onVeilTouched) onVeilTouched();
    return true;
  };

  auto panel = engine::make<engine::RoundedRect>(group_.get(), shape.width, shape.height, shape.cornerRadius);
  panel->setFillColor(engine::Color::rgb(1, 1, 1));
  panel->x = cx;
  panel->y = cy;
  panel->name = group_->name + "Panel";
  panel->onTouch = [](engine::TouchEvent&) { return true; };

  for (auto& b : buttons) {
    auto img =
        engine::Image::createRect(group_.get(), dirs, b.file, engine::BaseDir::Resource, b.side, b.side, contentScale);
    img->x = cx + b.dx;
    img->y = cy;
    img->name = b.name;
    img->isHitTestable = true;
    // Consumes each phase of the touch, so pressing a button never reaches the veil behind it.
    img->onTouch = [this, action = std::move(b.action)](engine::TouchEvent& e) {
      if (open_ && e.phase == engine::TouchPhase::ended && action) action();
      return true;
    };
  }
}

OwnPhotoPanel::~OwnPhotoPanel() { close(); }

void OwnPhotoPanel::setVeilAlpha(double alpha) { veil_->alpha = alpha; }
double OwnPhotoPanel::veilAlpha() const { return veil_->alpha; }

void OwnPhotoPanel::close() {
  if (!open_) return;
  // Cleared before the removal, so a second call, or one made during the removal, returns at once.
  open_ = false;
  group_->removeSelf();
}

}  // namespace game
