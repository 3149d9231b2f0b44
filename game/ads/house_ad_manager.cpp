#include "game/ads/house_ad_manager.hpp"

#include <algorithm>

#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/widgets/button.hpp"

namespace game {

HouseAdManager::HouseAdManager(engine::Stage& stage, engine::Tweens& tweens, engine::WidgetEnv widgets, std::string font,
                               std::function<std::string()> heading, std::function<std::vector<HouseAdApp>()> apps)
    : stage_(stage),
      tweens_(tweens),
      widgets_(widgets),
      font_(std::move(font)),
      heading_(std::move(heading)),
      apps_(std::move(apps)) {}

HouseAdManager::~HouseAdManager() {
  listenForBack(false);
  for (auto& s : shown_)
    if (auto g = s.group.lock()) g->removeSelf();
}

void HouseAdManager::load(const std::string&, const nlohmann::json&, LoadListener listener) {
  if (listener) listener(kNetwork, "interstitial", true);
}

std::vector<std::shared_ptr<engine::Group>> HouseAdManager::overlays() const {
  std::vector<std::shared_ptr<engine::Group>> out;
  for (const auto& s : shown_)
    if (auto g = s.group.lock()) out.push_back(g);
  return out;
}

void HouseAdManager::show(const std::string&) {
  const double w = stage_.actualContentWidth();
  const double h = stage_.actualContentHeight();
  const double left = stage_.screenOriginX();
  const double top = stage_.screenOriginY();
  auto group = engine::make<engine::Group>(stage_.topLevel().get());
  group->name = "houseAd";

  auto shade = engine::make<engine::Rect>(group.get(), w, h);
  shade->x = left + w / 2;
  shade->y = top + h / 2;
  shade->setFillColor(engine::Color::rgb255(136, 190, 228));
  shade->name = "houseAdBackground";
  shade->onTouch = [](engine::TouchEvent&) { return true; };  // the overlay is modal

  auto title = engine::make<engine::Text>(group.get(), heading_ ? heading_() : std::string("More games"), font_, 28);
  title->x = stage_.contentCenterX();
  title->y = stage_.contentCenterY() - 95;
  title->setFillColor(engine::Color::rgb255(255, 255, 255));
  title->name = "houseAdTitle";

  // The apps in one row of icons with their names, as many as fit.
  std::vector<HouseAdApp> apps = apps_ ? apps_() : std::vector<HouseAdApp>{};
  constexpr double kIcon = 80, kGap = 24;
  const std::size_t fit = static_cast<std::size_t>(std::max(1.0, (w - kGap) / (kIcon + kGap)));
  if (apps.size() > fit) apps.resize(fit);
  const double rowWidth = apps.size() * kIcon + (apps.empty() ? 0 : (apps.size() - 1) * kGap);
  double x = stage_.contentCenterX() - rowWidth / 2 + kIcon / 2;
  for (std::size_t i = 0; i < apps.size(); ++i, x += kIcon + kGap) {
    if (auto bitmap = engine::Bitmap::load(apps[i].icon)) {
      auto icon = engine::make<engine::Image>(group.get(), bitmap, kIcon, kIcon);
      icon->x = x;
      icon->y = stage_.contentCenterY();
      icon->name = "houseAdIcon";
    }
    engine::TextOptions label;
    label.text = apps[i].name;
    label.font = font_;
    label.fontSize = 13;
    label.width = kIcon + kGap - 4;
    label.align = engine::TextAlign::Center;
    auto text = engine::make<engine::Text>(group.get(), label);
    text->x = x;
    text->y = stage_.contentCenterY() + kIcon / 2 + 14;
    text->setFillColor(engine::Color::rgb255(255, 255, 255));
  }

  std::weak_ptr<engine::Group> weakGroup = group;
  engine::ButtonOptions opts;
  opts.id = "houseAdClose";
  opts.shape = "circle";
  opts.width = 36;
  opts.height = 36;
  opts.fillDefault = engine::Color::rgb255(255, 255, 255);
  opts.fillOver = engine::Color::rgb255(220, 220, 220);
  opts.label = "X";
  opts.font = font_;
  opts.fontSize = 18;
  opts.labelColorDefault = engine::Color::rgb255(41, 61, 55);
  opts.labelColorOver = opts.labelColorDefault;
  opts.onRelease = lifetime_.guard([this, weakGroup](engine::ButtonEvent&) {
    if (auto g = weakGroup.lock()) close(g);
  });
  auto button = engine::Button::create(group.get(), widgets_, std::move(opts));
  button->x = left + w - 28;
  button->y = top + 28;

  shown_.push_back(Shown{group, std::move(callback_)});
  callback_ = nullptr;
  listenForBack(true);

  group->y = h;
  tweens_.to(group, {.time = kSlideMs, .y = 0.0}).release();  // bound to the ad's group
}

void HouseAdManager::listenForBack(bool on) {
  if (!widgets_.input) return;
  if (!on) {
    keyListener_.cancel();
    return;
  }
  if (keyListener_) return;
  keyListener_ = widgets_.input->captureKeys([this](const engine::KeyEvent& k) {
    if (k.keyName != "back") return false;
    if (k.phase == engine::KeyPhase::down) closeTop();
    return true;
  });
}

bool HouseAdManager::closeTop() {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (auto g = it->group.lock()) {
      close(g);
      return true;
    }
  return false;
}

void HouseAdManager::close(const std::shared_ptr<engine::Group>& group) {
  // Overlays that went away some other way still owe their callback.
  std::vector<CloseCallback> due;
  for (auto it = shown_.begin(); it != shown_.end();) {
    auto g = it->group.lock();
    if (!g || g == group) {
      if (it->callback) due.push_back(std::move(it->callback));
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  group->removeSelf();
  if (shown_.empty()) listenForBack(false);
  for (auto& cb : due) cb(false);
}

}  // namespace game
