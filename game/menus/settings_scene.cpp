/*
 * Builds the settings window from a JSON style sheet and turns touches on it into changes of the
 * shared state, the audio volumes and the current scene. create lays everything out: the builders
 * read sizes from the active style with number() and leave the drawing keys to addStyle. A switch
 * sends its touches to controlSwitch, which reports the new state through a callback on release,
 * while the close button and the back key meet in onHomeEvent. The navigation sound sits in a
 * shared record that counts its running plays, so it can outlast the scene. hide cleans up, and
 * the destructor covers a scene that was never hidden.
 */
#include "game/menus/settings_scene.hpp"

#include <algorithm>
#include <sstream>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/core/global_state.hpp"
#include "game/core/log_handler.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"
#include "game/core/translation.hpp"
#include "game/core/user_data.hpp"
#include "game/core/utils.hpp"

namespace game {
namespace {

using nlohmann::json;

constexpr const char* kNavigationSound = "Resource/Sounds/navigation.mp3";
constexpr const char* kCloseImage = "Resource/Images/Buttons/close.png";
constexpr const char* kFallbackBackground = "Resource/Images/Backgrounds/splash.jpg";

json grey(double v) { return v; }
// Scales byte channels to the 0 to 1 range of the sheet; the divisor is a double because 75 / 255
// in integers would be 0 instead of about 0.294.
json rgb255(int r, int g, int b) { return json::array({r / 255.0, g / 255.0, b / 255.0}); }
json gradient(json top, json bottom) { return {{"type", "gradient"}, {"color1", top}, {"color2", bottom}}; }

// Picks the form by type and array length: 0.9 is a grey, [0.1, 0.5] is grey 0.1 at half opacity,
// three numbers are red, green and blue, and a fourth is alpha. A channel that is not a number
// counts as 0, and a value that is neither number nor array gives black.
engine::Color colourOf(const json& c) {
  auto f = [](const json& v) { return v.is_number() ? v.get<float>() : 0.f; };
  if (c.is_number()) return engine::Color::rgb(f(c), f(c), f(c));
  if (!c.is_array()) return engine::Color::rgb(0, 0, 0);
  switch (c.size()) {
    case 1: return engine::Color::rgb(f(c[0]), f(c[0]), f(c[0]));
    case 2: return engine::Color::rgb(f(c[0]), f(c[0]), f(c[0]), f(c[1]));
    case 3: return engine::Color::rgb(f(c[0]), f(c[1]), f(c[2]));
    default: return engine::Color::rgb(f(c[0]), f(c[1]), f(c[2]), f(c[3]));
  }
}

// A gradient with a missing end takes black for it. Anything that is not a gradient goes to
// colourOf as one solid colour, so an object of another type ends up black.
engine::Paint paintOf(const json& v) {
  if (v.is_object() && v.value("type", "") == "gradient")
    return engine::Paint::vertical(colourOf(v.value("color1", json(0))), colourOf(v.value("color2", json(0))));
  return engine::Paint::solid(colourOf(v));
}

// The fallback covers a missing key as well as a value of the wrong type, so a style may leave
// sizes out. find on a JSON value that is not an object returns end(), which leads to the fallback
// too.
double number(const json& entry, const char* key, double fallback) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_number() ? it->get<double>() : fallback;
}

// The least room between a switch's label and the switch.
constexpr double kLabelGap = 6;

// The top-left corner of a shape at (x, y).
template <class T>
std::shared_ptr<T> placedTopLeft(std::shared_ptr<T> obj, double x, double y) {
  // These anchors put the left edge at x and the vertical middle at y. The parts of a switch can
  // therefore share one centre line, and a bar that changes its width keeps its left edge in
  // place.
  obj->anchorX = 0;
  obj->anchorY = 0.5;
  obj->x = x;
  obj->y = y;
  return obj;
}

}  // namespace

// ---------------------------------------------------------------- style sheet

SettingsStyleConfig SettingsStyleConfig::defaults(const std::string& gameFont) {
  const json white = grey(1);
  json def = {
      {"font", gameFont},
      {"window",
       {{"strokeWidth", 4},
        {"stroke", gradient(rgb255(116, 218, 247), white)},
        {"fill", gradient(rgb255(75, 191, 250), rgb255(116, 218, 247))}}},
      {"button",
       {{"label", {{"fontSize", 12}, {"fillColor", grey(0)}}},
        {"bg",
         {{"width", 128},
          {"height", 28},
          {"rounding", 4},
          {"strokeWidth", 2},
          {"stroke", gradient(grey(0.9), grey(0.2))},
          {"fill", gradient(white, grey(0.9))}}}}},
      {"switch",
       {{"label", {{"fontSize", 16}, {"shadowAlpha", 0.75}, {"fillColor", white}}},
        {"bg",
         {{"width", 60},
          {"height", 26},
          {"rounding", 4},
          {"strokeWidth", 2},
          {"stroke", gradient(grey(0.85), grey(0.45))},
          {"fill", gradient(grey(0.85), grey(0.45))}}},
        {"bar",
         {{"rounding", 2},
          {"padding", 2},
          {"strokeWidth", 2},
          {"strokeColor", rgb255(48, 160, 13)},
          {"fill", gradient(rgb255(162, 247, 30), rgb255(40, 132, 21))}}},
        {"emptyBar",
         {{"strokeWidth", 1}, {"strokeColor", json::array({0.1, 0.5})}, {"fill", gradient(grey(0.4), grey(0.7))}}},
        {"handle",
         {{"width", 24},
          {"height", 30},
          {"rounding", 6},
          {"strokeWidth", 1},
          {"strokeColor", grey(0.1)},
          {"fill", gradient(grey(0.95), grey(0.55))}}}}},
      // Sliders this window never shows keep their entries for a window that would.
      {"slider",
       {{"label", {{"fontSize", 14}, {"fillColor", white}}},
        {"bg", {{"width", 200}, {"height", 10}, {"rounding", 4}, {"fill", grey(0.5)}}},
        {"handle", {{"width", 20}, {"height", 20}, {"rounding", 10}, {"fill", white}}},
        {"textBar", {{"width", 40}, {"height", 20}, {"rounding", 4}, {"fill", grey(0.2)}}},
        {"text", {{"fontSize", 12}, {"fillColor", white}}}}},
  };
  SettingsStyleConfig c;
  // The name has to match the initial activeStyle: active() looks it up with at(), which throws
  // for a name the sheet lacks.
  c.styles = {{"default", def}};
  return c;
}

// These keys are read by newSwitch and newButton when they construct a shape or text, so they
// carry nothing for addStyle to paint.
bool SettingsStyleConfig::isIgnored(const std::string& key) {
  static const char* const kIgnored[] = {"fontSize", "width", "height", "rounding", "padding", "yOffset"};
  return std::any_of(std::begin(kIgnored), std::end(kIgnored), [&](const char* k) { return key == k; });
}

// nlohmann::json hands out object keys in sorted order, so in an entry with both fill and
// fillColor the latter is applied last. Keys without a branch here, such as shadowAlpha, pass
// without effect.
void SettingsStyleConfig::addStyle(engine::Shape& shape, const json& entry) {
  for (const auto& [key, value] : entry.items()) {
    if (isIgnored(key)) continue;
    if (key == "fillColor") shape.setFillColor(colourOf(value));
    else if (key == "strokeColor") shape.setStrokeColor(colourOf(value));
    else if (key == "strokeWidth" && value.is_number()) shape.strokeWidth = value.get<double>();
    else if (key == "stroke") shape.stroke = paintOf(value);
    else if (key == "fill") shape.fill = paintOf(value);
  }
}

void SettingsStyleConfig::addStyle(engine::Text& text, const json& entry) {
  for (const auto& [key, value] : entry.items()) {
    if (isIgnored(key)) continue;
    if (key == "fillColor") text.setFillColor(colourOf(value));
  }
}

// ---------------------------------------------------------------- the scene

SettingsScene::SettingsScene(SettingsSceneServices services)
    : s_(std::move(services)), style_(SettingsStyleConfig::defaults(s_.gameFont)) {}

// The guarded callbacks end first, so none can reach a half-destroyed scene. The key listener
// captures this without a guard and has to be cancelled by its handle. After a normal hide the
// sound is already marked as released and the last call does nothing.
SettingsScene::~SettingsScene() {
  lifetime_.clear();
  keyListener_.cancel();
  releaseNavigation();
}

void SettingsScene::create(engine::SceneEvent& event) {
  auto& g = s_.state;
  const Screen& screen = s_.screen;
  s_.logger.dump("Core", "Create Scene");
  const auto* args = event.argsAs<SettingsSceneArgs>();
  // A visit without arguments works with default ones; onHomeEvent then passes no level on unless
  // the defaults hold one.
  args_ = args ? *args : SettingsSceneArgs{};
  if (s_.profile.isAndroid()) {
    keyListener_ = s_.input.addKeyListener([this](const engine::KeyEvent& k) { return onKeyEvent(k); });
  }
  // A sound that fails to load may leave an empty id; playNavigation and releaseNavigation both
  // test for it.
  navigation_->sound = s_.audio.loadSound(engine::basePath(s_.dirs, kNavigationSound, engine::BaseDir::Resource));

  engine::Group& view = *this->view();
  // Background, covering the visible area from its top-left corner.
  const std::string bgFile = s_.config.bgImages.settings.empty() ? kFallbackBackground : s_.config.bgImages.settings;
  auto bg = engine::Image::create(&view, s_.dirs, bgFile);
  bg->name = "settingsBackground";
  bg->anchorX = bg->anchorY = 0;
  bg->x = screen.minX;
  bg->y = screen.minY;
  Utils::scaleDisplayObject(*bg, screen.width, screen.height);
  bg->isVisible = !g.cviSetting;

  // The window.
  const json& style = style_.active();
  // A square screen counts as landscape and gets the wider window.
  const double w = screen.height > screen.width ? kPortraitWindowWidth : kWindowWidth;
  const double cx = s_.stage.contentCenterX(), cy = s_.stage.contentCenterY();
  // Switches and buttons are placed by fractions of these bounds. With the content centre at (240,
  // 160) and the wide window they run from 30 to 450 across and from 12 to 308 down.
  window_ = {cx - w / 2, cy - kWindowHeight / 2, cx + w / 2, cy + kWindowHeight / 2};
  auto frame = engine::make<engine::RoundedRect>(&view, w, kWindowHeight, 8);
  frame->name = "settingsWindow";
  frame->x = cx;
  frame->y = cy;
  SettingsStyleConfig::addStyle(*frame, style["window"]);

  // Close button, acting when a touch on it ends.
  auto close = engine::Image::createRect(&view, s_.dirs, kCloseImage, engine::BaseDir::Resource, 32, 32,
                                         s_.stage.contentScale());
  close->name = "settingsClose";
  close->x = window_.xMax - 6;
  close->y = window_.yMin + 6;
  // Every phase is consumed, but leaving waits for the end of the touch. A second touch during the
  // fade is stopped by leaving_ in onHomeEvent.
  close->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) onHomeEvent();
    return true;
  });

  // The log viewer's hidden square.
  auto square = engine::make<engine::Rect>(&view, 40, 40);
  square->name = "settingsLogButton";
  square->anchorX = square->anchorY = 0;
  square->x = screen.minX;
  square->y = screen.minY;
  square->isVisible = false;
  // An invisible object needs this flag to go on receiving touches.
  square->isHitTestable = true;
  square->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    onShowLogButton(e);
    return true;
  });

  // Title, with its shadow.
  const std::string title = s_.translation.getString(70);
  // The first pass makes the black shadow, one unit right and down, and the second the white title
  // at the exact place.
  for (int copy = 0; copy < 2; ++copy) {
    auto t = engine::make<engine::Text>(&view, title, s_.gameFont, 20.0);
    t->name = copy == 0 ? "settingsTitleShadow" : "settingsTitle";
    t->anchorY = 0;
    t->x = cx + (copy == 0 ? 1 : 0);
    t->y = window_.yMin + 4 + (copy == 0 ? 1 : 0);
    t->setFillColor(copy == 0 ? engine::Color::rgb(0, 0, 0) : engine::Color::rgb(1, 1, 1));
  }

  // Switches.
  engine::Audio& audio = s_.audio;
  // The setters capture the state and the audio by reference and not the scene, so both have to
  // outlive the window. Channel 1 carries the music here, with 0.3 as its full volume.
  newSwitch(view, window_, s_.translation.getString(71), 0.1, 0.9, 0.18, g.musicSetting, [&g, &audio](bool on) {
    g.musicSetting = on;
    audio.setVolume(1, on ? 0.3f : 0.f);
  })->name = "musicSwitch";
  newSwitch(view, window_, s_.translation.getString(72), 0.1, 0.9, 0.31, g.soundSetting, [&g, &audio](bool on) {
    g.soundSetting = on;
    // Channels from 2 up are the effects, the same range playNavigation searches, so this switch
    // governs the navigation sound as well.
    for (int ch = 2; ch <= audio.channelCount(); ++ch) audio.setVolume(ch, on ? 1.f : 0.f);
  })->name = "soundSwitch";
  // The row at 0.44 is filled when rewards may be switched off and the other settings button is
  // not configured.
  if (s_.config.showDisableRewardsButton && !s_.config.showCVISettingsButton) {
    newSwitch(view, window_, s_.translation.getString(76), 0.1, 0.9, 0.44, g.rewardSetting, [&g](bool on) {
      g.rewardSetting = on;
    })->name = "rewardSwitch";
  }

  // Buttons, placed by their count.
  if (!s_.config.offlineMode) {
    struct Entry {
      int text;
      const char* name;
      std::function<void()> action;
    };
    std::vector<Entry> row = {{75, "rateButton", lifetime_.guard([this] { rate(); })},
                              {55, "dataPolicyButton", lifetime_.guard([this] { openDataPolicy(); })}};
    // One button sits in the middle and two sit left and right: in a 420 wide window their centres
    // are about 112 and 307 from its left edge. The loop stops at the shorter list, so a third
    // button needs a third position here.
    const std::vector<double> xs = row.size() == 1 ? std::vector<double>{0.5} : std::vector<double>{0.266, 0.732};
    for (std::size_t i = 0; i < row.size() && i < xs.size(); ++i)
      newButton(view, window_, s_.translation.getString(row[i].text), xs[i], 0.8, row[i].action)->name = row[i].name;
  }
}

// Lays out one row from the switch's right edge R. With the default style the body is 60 by 26,
// the track 60 - 2 - 4 = 54 by 22, and the bar 2 * 4 = 8 wide when off and 54 - 8 = 46 when on. In
// a 420 wide window a switchX of 0.9 puts R 378 from the left edge.
engine::GroupPtr SettingsScene::newSwitch(engine::Group& parent, const engine::Bounds& window, const std::string& label,
                                          double labelX, double switchX, double y, bool initial,
                                          std::function<void(bool)> onRelease) {
  // Single numbers have fallbacks, but the sections themselves must exist in the style: operator[]
  // on a const JSON object has undefined behaviour for a missing key.
  const json& style = style_.active()["switch"];
  const json& bgStyle = style["bg"];
  const double bodyW = number(bgStyle, "width", 60), bodyH = number(bgStyle, "height", 26);
  const double rounding = number(bgStyle, "rounding", 4), padding = number(style["bar"], "padding", 2);
  const double R = window.xMin + switchX * window.width();
  const double cy = window.yMin + y * window.height();
  const double lx = window.xMin + labelX * window.width();
  const double trackW = bodyW - padding - rounding, trackH = bodyH - 2 * padding;
  const double offWidth = 2 * rounding, onWidth = trackW - 8;
  const double left = R - bodyW + padding;

  auto group = engine::make<engine::Group>(&parent);
  const double shadowAlpha = number(style["label"], "shadowAlpha", 0.75);
  const double fontSize = number(style["label"], "fontSize", 16);
  // The label's room: from its left edge to a little short of the switch, as high
  // as a row (the rows lie 0.13 of the window apart).
  const engine::TextFit room{.width = R - bodyW - kLabelGap - lx, .height = 0.13 * window.height() - 2};
  for (int copy = 0; copy < 2; ++copy) {
    auto t = engine::make<engine::Text>(group.get(), label, s_.gameFont, fontSize);
    t->name = copy == 0 ? "switchLabelShadow" : "switchLabel";
    SettingsStyleConfig::addStyle(*t, style["label"]);
    t->fitInto(room);
    // This has to follow addStyle, which has just given the shadow the label's own fill colour.
    if (copy == 0) t->setFillColor(engine::Color::rgb(0, 0, 0, static_cast<float>(shadowAlpha)));
    placedTopLeft(t, lx + (copy == 0 ? 1 : 0), cy + (copy == 0 ? 1 : 0));
  }
  auto body = engine::make<engine::RoundedRect>(group.get(), bodyW, bodyH, rounding);
  body->name = "switchBody";
  body->x = R - bodyW / 2;
  body->y = cy;
  SettingsStyleConfig::addStyle(*body, bgStyle);
  auto track = placedTopLeft(engine::make<engine::RoundedRect>(group.get(), trackW, trackH, 2), left, cy);
  track->name = "switchTrack";
  SettingsStyleConfig::addStyle(*track, style["emptyBar"]);
  // The bar lies over the track from the same left edge, so its width alone shows the state.
  auto bar = placedTopLeft(engine::make<engine::RoundedRect>(group.get(), initial ? onWidth : offWidth, trackH,
                                                             number(style["bar"], "rounding", 2)),
                           left, cy);
  bar->name = "switchBar";
  SettingsStyleConfig::addStyle(*bar, style["bar"]);
  const json& handle = style["handle"];
  auto knob = engine::make<engine::RoundedRect>(group.get(), number(handle, "width", 24), number(handle, "height", 30),
                                                number(handle, "rounding", 6));
  knob->name = "switchKnob";
  knob->x = initial ? R - 12 : left + 8;
  knob->y = cy;
  SettingsStyleConfig::addStyle(*knob, handle);

  // The callback is stored in the body, so a shared pointer to the body would keep it alive
  // through itself; the raw pointer avoids that cycle. The knob and bar are held weakly, and once
  // either is gone the touch is consumed without a change.
  std::weak_ptr<engine::DisplayObject> wk = knob, wb = bar;
  engine::DisplayObject* bodyRaw = body.get();
  body->onTouch = lifetime_.guard([this, bodyRaw, wk, wb, R, onRelease = std::move(onRelease)](engine::TouchEvent& e) {
    auto k = wk.lock();
    auto b = wb.lock();
    if (!k || !b) return true;
    return controlSwitch(e, *bodyRaw, *k, *b, R, onRelease);
  });
  return group;
}

// Follows the finger while it is down and settles the switch when the touch ends or is cancelled.
// The distances from R are fixed numbers that fit the default style (60 wide body, padding 2,
// rounding 4), and kOff and kOn equal the bar widths newSwitch works out from it. A change of
// those sizes has to be carried over to here.
bool SettingsScene::controlSwitch(engine::TouchEvent& e, engine::DisplayObject& body, engine::DisplayObject& knob,
                                  engine::DisplayObject& bar, double R, const std::function<void(bool)>& onRelease) {
  constexpr double kOff = 8, kOn = 46;
  if (e.began()) {
    // The focus ties the rest of this touch to the body, so a drag that slides off the switch
    // still ends here. It is given back below on both end and cancel.
    s_.input.setFocus(&body, e.id);
    knob.x = std::max(e.x - 2, R - 50);
    bar.setWidth(std::max(e.x - (R - 56), kOff));
    return true;
  }
  // The clamp keeps a drag within the 60 units of the body, however far the finger goes. With R =
  // 378 and a touch at 360 the knob goes to 358 and the bar becomes 360 - 328 = 32 wide.
  const double x = std::clamp(e.x, R - 60, R);
  knob.x = std::max(x - 2, R - 50);
  bar.setWidth(std::max(x - (R - 50), kOff));
  if (!e.endedOrCancelled()) return true;
  s_.input.releaseFocus(e.id);
  // The sound starts before the setter runs. When the sound switch goes off, the setter then turns
  // down the channel this play has just taken as well.
  playNavigation();
  // The state is read from the side of the release alone.
  const bool on = x > R - 30;
  // This runs on each release, even if the state stays the same, so the setters must bear being
  // called again with the same value.
  if (onRelease) onRelease(on);
  // Both parts glide from where the finger left them to the resting place of the new state. The
  // handles are let go, which leaves the shared tag as the means for hide to stop them.
  s_.tweens.to(&knob, {.time = 50, .x = on ? R - 8 : R - 50, .tag = kTweenTag}).release();
  s_.tweens.to(&bar, {.time = 50, .width = on ? kOn : kOff, .tag = kTweenTag}).release();
  return true;
}

// Unlike the close button, it acts as soon as the touch begins; later phases are consumed without
// effect. The given x and y are fractions of the window and mark the centre of the body.
engine::GroupPtr SettingsScene::newButton(engine::Group& parent, const engine::Bounds& window, const std::string& label,
                                          double x, double y, std::function<void()> onPress) {
  const json& style = style_.active()["button"];
  const double w = number(style["bg"], "width", 128), h = number(style["bg"], "height", 28);
  auto group = engine::make<engine::Group>(&parent);
  auto body = engine::make<engine::RoundedRect>(group.get(), w, h, number(style["bg"], "rounding", 4));
  body->name = "buttonBody";
  body->x = window.xMin + x * window.width();
  body->y = window.yMin + y * window.height();
  SettingsStyleConfig::addStyle(*body, style["bg"]);
  auto text = engine::make<engine::Text>(group.get(), label, s_.gameFont, number(style["label"], "fontSize", 12));
  text->name = "buttonLabel";
  SettingsStyleConfig::addStyle(*text, style["label"]);
  text->x = body->x;
  text->y = body->y;
  // A long label wraps onto two lines inside the body, 5 units clear of its
  // sides, before it is set smaller, and never below a legible size.
  text->setAlign(engine::TextAlign::Center);
  // With the default body of 128 by 28 the label has 118 by 26 units.
  text->fitInto({.width = w - 10, .height = h - 2});
  body->onTouch = lifetime_.guard([this, onPress = std::move(onPress)](engine::TouchEvent& e) {
    if (e.began()) {
      playNavigation();
      if (onPress) onPress();
    }
    return true;
  });
  return group;
}

void SettingsScene::rate() {
  auto& g = s_.state;
  // The flag is set before the store is chosen, whether or not a popup or page then appears.
  g.rateApp = true;
  if (s_.config.Market == s_.config.MarketSet.google) {
    s_.storeReview.showRatingPopup(s_.config.packageName, {s_.config.MarketSet.google});
  } else if (s_.config.Market == s_.config.MarketSet.amazon) {
    s_.native.openUrl(s_.config.urlAppAmazon + s_.config.packageName);
  } else if (s_.config.Market == s_.config.MarketSet.apple) {
    s_.native.openUrl(s_.appStoreHost + "/app/id" + s_.config.appleID + "?action=write-review&mt=8");
  }
  // Any other store: the flag alone.
}

void SettingsScene::openDataPolicy() {
  // The scheme is tested before the address reaches the platform; any other scheme leaves a
  // warning in the log and opens nothing.
  const std::string url = s_.translation.getString(54);
  // The address comes from the texts file: only web pages are opened.
  const std::string scheme = engine::NativeServices::schemeOf(url);
  if (scheme != "http" && scheme != "https") {
    s_.logger.warning("Core", "Data policy address is not a web page: " + url);
    return;
  }
  s_.native.openUrl(url);
}

void SettingsScene::onShowLogButton(engine::TouchEvent& e) {
  if (e.phase != engine::TouchPhase::ended) return;
  // Testing for equality builds the panel once: the third release opens it, and a fourth merely
  // raises the count.
  if (++logReleases_ == kLogReleases) showLog();
}

void SettingsScene::showLog() {
  const Screen& screen = s_.screen;
  const double top = window_.yMin + 22;
  auto panel = engine::make<engine::Rect>(view().get(), s_.stage.contentWidth(), s_.stage.contentHeight());
  panel->name = "logPanel";
  panel->setFillColor(engine::Color::rgb(0, 0, 0, 0.8f));
  panel->anchorX = panel->anchorY = 0;
  panel->x = 0;
  panel->y = top;

  // Only the lines that fit above the visible bottom are laid out: the device log
  // can hold thousands of lines.
  const double lineHeight = std::max(1.0, engine::Text("Ag", engine::kSystemFont, 8).textHeight());
  const auto fit = static_cast<std::size_t>(std::max(0.0, (screen.maxY - top) / lineHeight));
  std::istringstream in(s_.logger.getLogString());
  std::string line, shown;
  // The count is tested before getline, so no line is read beyond those that fit.
  for (std::size_t n = 0; n < fit && std::getline(in, line); ++n) {
    // getline splits at the line feed alone and leaves the carriage return of a CRLF ending in the
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 400) line.resize(400);
    if (n) shown += "\n";
    shown += line;
  }
  auto text = engine::make<engine::Text>(view().get(), shown, engine::kSystemFont, 8.0);
  text->name = "logText";
  text->setFillColor(engine::Color::rgb(1, 1, 1));
  text->anchorX = text->anchorY = 0;
  text->x = 0;
  text->y = top;
}

// Starts one play on an effect channel and counts it until it completes. Overlapping plays each
// add one to the count, which lets the record tell when the sound is no longer in use.
void SettingsScene::playNavigation() {
  auto nav = navigation_;
  if (!nav->sound) return;
  engine::Audio& audio = s_.audio;
  const int ch = audio.play(nav->sound, {.channel = audio.findFreeChannel(2), .loops = 0});
  // A play that got no channel must not be counted, as no completion would follow to lower the
  // count again.
  if (!ch) return;
  ++nav->playing;
  // Unowned: it captures only the shared sound record and the audio, which
  // outlives every scene, so the last play frees a released sound even after
  // the scene has gone.
  audio
      .onComplete(ch,
                  [nav, &audio](const engine::AudioCompletion&) {
                    // Three things must hold before the sound is freed: this was the last play,
                    // the scene has given the sound up, and it is still loaded. If two plays run
                    // when the window hides, the first completion leaves the count at 1 and the
                    // second disposes of the sound.
                    if (--nav->playing == 0 && nav->released && nav->sound) {
                      audio.dispose(nav->sound);
                      nav->sound = {};
                    }
                  })
      .release();
}

// Frees the sound at once when nothing plays, or else leaves that to the last completion. Both
// hide and the destructor call it, and the released flag makes the second call harmless.
void SettingsScene::releaseNavigation() {
  auto nav = navigation_;
  if (!nav->sound || nav->released) return;
  nav->released = true;
  if (nav->playing == 0) {
    s_.audio.dispose(nav->sound);
    nav->sound = {};
  }
}

void SettingsScene::onHomeEvent() {
  // Close button and back key can both fire during the fade; the latch lets one scene change
  // through until show clears it.
  if (leaving_) return;
  leaving_ = true;
  playNavigation();
  std::string previous = s_.scenes.previousSceneName();
  // Without a usable previous scene, or if that is this one, the way back leads to the menu.
  if (previous.empty() || previous == kSettingsSceneName) previous = kMenuSceneName;
  // Back to the level scene with its pack, as neither the pack grid nor the game.
  engine::SceneOptions back{.effect = "fade", .time = 100};
  if (args_.levelScene) {
    // The copy leaves args_ as it came in, so args() still reports what the scene was opened with.
    LevelSceneArgs level = *args_.levelScene;
    level.fromMenu = false;
    back.args = std::move(level);
  }
  s_.scenes.gotoScene(previous, std::move(back));
}

// Both press and release of the back key are reported as handled, while leaving waits for the
// release. Other keys are passed on.
bool SettingsScene::onKeyEvent(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  if (key.phase == engine::KeyPhase::up) onHomeEvent();
  return true;
}

void SettingsScene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  s_.loghandler.track("scene", kSettingsSceneName);
  s_.logger.dump("Core", "Enter Scene");
  // Leaving becomes possible again once the scene is fully shown.
  leaving_ = false;
  s_.scenes.removeHidden();
}

// Runs before the transition out: the back key is cut off first, then the switch tweens are
// stopped. Settings are written here once for the whole visit, not at each switch.
void SettingsScene::hide(engine::SceneEvent& event) {
  if (!event.will()) return;
  s_.logger.dump("Core", "Exit Scene");
  keyListener_.cancel();
  s_.tweens.cancelTag(kTweenTag);
  s_.userData.save();
  releaseNavigation();
}

// Nothing is freed here, since hide and the destructor release what the scene holds.
void SettingsScene::destroy(engine::SceneEvent&) { s_.logger.dump("Core", "Destroy Scene"); }

}  // namespace game
