/*
 * Builds the download overlay as one group on the stage's top level and takes it apart again.
 * show() keeps the group itself but only weak references to the bar fill and the percent text, so
 * updateProgress() skips them once they are gone. The cancel action waits in onCancel_ until the
 * close button takes it or hide() drops it unrun.
 */
#include "game/packs/downloader.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/widgets/button.hpp"

namespace game {

Downloader::Downloader(engine::Stage& stage, engine::WidgetEnv env, const Screen& screen, const engine::BaseDirs& dirs,
                       Look look)
    : stage_(stage), env_(env), screen_(screen), dirs_(dirs), look_(std::move(look)) {}

Downloader::~Downloader() { hide(); }

std::string Downloader::percentText(double pc) {
  // std::clamp lets NaN through, and casting NaN to int is undefined, so it is replaced first.
  // Infinity also becomes 0 here, not 100%.
  if (!std::isfinite(pc)) pc = 0;
  pc = std::clamp(pc, 0.0, 1.0);
  // A small epsilon keeps 0.29 from showing 28 through rounding of 100 * 0.29.
  return std::to_string(static_cast<int>(std::floor(pc * 100 + 1e-9))) + "%";
}

void Downloader::show(std::function<void()> onCancel) {
  // Must come before onCancel_ is set, because hide() clears that field and would drop the new
  // action.
  hide();
  onCancel_ = std::move(onCancel);
  auto group = std::make_shared<engine::Group>();
  group->name = "downloadOverlay";
  const double cx = screen_.centerX, cy = screen_.centerY;

  // The dimmer takes every touch so nothing below reacts while the overlay is up.
  auto dim = engine::make<engine::Rect>(group.get(), screen_.width, screen_.height);
  dim->name = "downloadDimmer";
  dim->x = cx;
  dim->y = cy;
  dim->setFillColor(engine::Color::rgb(0, 0, 0, 0.75f));
  dim->isHitTestable = true;
  dim->onTouch = [](engine::TouchEvent&) { return true; };
  dim->onTap = [](engine::TapEvent&) { return true; };

  auto frame = engine::make<engine::Rect>(group.get(), kBarWidth, kBarHeight);
  frame->name = "downloadBarFrame";
  frame->x = cx;
  frame->y = cy - 20;
  frame->setFillColor(engine::Color::rgb(0, 0, 0, 0));
  frame->strokeWidth = 2;
  frame->setStrokeColor(engine::Color::rgb(1, 1, 1));

  auto fill = engine::make<engine::Rect>(group.get(), 1, kBarHeight);
  fill->name = "downloadBarFill";
  fill->anchorX = 0;
  // The left edge stays fixed, so the bar grows to the right: at 0.25 it is 37.5 wide and ends at
  // cx - 37.5.
  fill->x = cx - kBarWidth / 2;
  fill->y = cy - 20;
  fill->setFillColor(engine::Color::rgb(1, 1, 1));
  barFill_ = fill;

  auto text = engine::make<engine::Text>(group.get(), "0%", look_.font, 20.0);
  text->name = "downloadPercent";
  text->x = cx;
  text->y = cy + 10;
  progText_ = text;

  auto label = engine::make<engine::Text>(group.get(), look_.label, look_.font, 18.0);
  label->name = "downloadLabel";
  label->x = cx;
  label->y = cy - 60;

  engine::ButtonOptions o;
  o.id = "downloadClose";
  o.width = o.height = kCloseSize;
  o.defaultFile = dirs_.resource / kCloseImage;
  o.contentScale = look_.contentScale;
  o.onRelease = [this](engine::ButtonEvent&) {
    // The action may hide (and so destroy) this overlay: take it out first.
    auto action = std::move(onCancel_);
    // A moved-from std::function may still hold something; clearing it makes a second release do
    // nothing.
    onCancel_ = nullptr;
    if (action) action();
  };
  auto close = engine::Button::create(group.get(), env_, o);
  close->name = "downloadClose";
  // Placed by its top-left corner (a button is centred on its origin).
  close->x = screen_.maxX - kCloseSize - kCloseInset + kCloseSize / 2;
  // With minY at 0 the centre is 0 + 5 + 15 = 20, so the button spans 5 to 35.
  close->y = screen_.minY + kCloseInset + kCloseSize / 2;

  stage_.topLevel()->insert(group);
  group_ = group;
}

void Downloader::updateProgress(double pc) {
  if (!std::isfinite(pc)) pc = 0;
  pc = std::clamp(pc, 0.0, 1.0);
  if (auto fill = barFill_.lock()) fill->setWidth(std::max(kBarWidth * pc, 0.0));
  if (auto text = progText_.lock()) text->setText(percentText(pc));
}

void Downloader::hide() {
  onCancel_ = nullptr;
  if (!group_) return;
  // The member is emptied before the parts go, so isShown() is already false during the removal
  // and a nested hide() returns early.
  auto group = std::move(group_);
  group_.reset();
  // The last created first, as the parts were stacked.
  while (group->numChildren() > 0) group->child(group->numChildren() - 1)->removeSelf();
  group->removeSelf();
}

}  // namespace game
