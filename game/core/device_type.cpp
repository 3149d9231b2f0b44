/*
 * The constructor decides once whether this is a developer device and sets the debug and
 * no-reporting answers from that. On such a device check() covers the content with an overlay, and
 * taps on its text step the saved type. Both check() and those taps go through onTextTouchEnded,
 * which derives the debug answer anew from the saved type, while the no-reporting answer keeps its
 * constructed value.
 */
#include "game/core/device_type.hpp"

#include <algorithm>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_services.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_events.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"

namespace game {

DeviceType::DeviceType(GlobalState& state, AppConfig& config, Logger& logger, const engine::DeviceProfile& profile,
                       engine::NativeServices& native, const Settings& settings)
    : g_(state), config_(config), logger_(logger), profile_(profile) {
  if (!profile.isSimulator()) {
    const std::string& market = config_.Market;
    const std::string& id = settings.companionPackageId;
    if (market == "google" || market == "amazon") {
      companion_ = native.loadInstalledAppIcon(id).has_value() || profile.companionAppPresent;
    } else if (market == "apple") {
      companion_ = native.canOpenUrl(id + "://") || profile.companionAppPresent;
    }
  }
  // Provisional: until check() applies the saved type, a developer device counts as debug even if
  // "noErrorReporting" was saved.
  debugMode_ = companion_;
  noReporting_ = profile.isSimulator() || companion_;
}

DeviceType::~DeviceType() {
  // The touch callbacks capture this, so they end before the overlay is taken down.
  lifetime_.clear();
  if (auto o = overlay_.lock()) o->removeSelf();
}

void DeviceType::check(engine::Group& parent, double cx, double cy, double actualWidth, double actualHeight,
                       std::function<void()> save) {
  if (profile_.isSimulator() || !companion_) return;
  save_ = std::move(save);

  auto group = engine::make<engine::Group>(&parent);
  group->name = "devModeOverlay";
  overlay_ = group;
  if (!g_.devDeviceType) g_.devDeviceType = kTypes[0];

  // Twice the longer side covers the content from its centre: 320 x 480 gives a 960 square,
  // reaching 480 each way.
  const double side = 2 * std::max(actualWidth, actualHeight);
  auto bg = engine::make<engine::Rect>(group.get(), side, side);
  bg->x = cx;
  bg->y = cy;
  bg->setFillColor(engine::Color{0, 0, 0, 1});
  bg->alpha = 0.8;
  bg->name = "devModeBackground";
  background_ = bg;

  config_.developerEnableAds = true;

  auto text = engine::make<engine::Text>(group.get(), std::string(), engine::kSystemFontBold, 24);
  text->x = cx;
  text->y = cy;
  text->name = "devModeText";
  text_ = text;

  text->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) onTextTouchEnded();
    return true;
  });
  bg->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) {
      if (auto o = overlay_.lock()) o->removeSelf();
    }
    return true;
  });

  onTextTouchEnded();
}

void DeviceType::onTextTouchEnded() {
  // The call from check() brings the counter to 1 and only fills in the label; later calls are
  // taps, which advance the type, wrapping from the last to the first, and save it.
  if (++textTouches_ > 1) {
    const std::string current = g_.devDeviceType.value_or("");
    const auto* begin = std::begin(kTypes);
    const auto* end = std::end(kTypes);
    const auto* it = std::find_if(begin, end, [&](const char* t) { return current == t; });
    if (it != end) {
      ++it;
      g_.devDeviceType = (it == end) ? *begin : *it;
    }
    if (save_) save_();
  }
  debugMode_ = g_.devDeviceType.value_or("") == "debug";
  std::string label = "Test device: " + g_.devDeviceType.value_or("") + " (tap to toggle)";
  if (profile_.isAndroid() && profile_.androidApiLevel == 27) label += "\nAds enabled for developer on Android API 27 ";
  if (auto t = text_.lock()) t->setText(label);
}

}  // namespace game
