/*
 * Fills a scrolling grid with the apps that may still be promoted and opens the tapped one's link.
 * Each showing rebuilds the scene: build lays out the fixed parts, then hands the ids, grouped or
 * flat, one by one to addApp, which filters, places and animates them. Cells follow from a running
 * cursor (x_, y_, count_, anyShown_), so ids must be added in display order, after makeScrollView
 * has set scroll_. Back keys are captured from the start of showing until hiding has finished.
 * With params_.actAsInterstitial the scene works as an overlay, with its own closing and callback
 * timing.
 */
#include "game/promo/more_games_scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/files/files.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/util/json.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/core/utils.hpp"
#include "game/promo/image_cache.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_links.hpp"
#include "game/promo/promo_utils.hpp"

namespace game {

namespace {
const char* kTag = "Promo";
constexpr engine::TapSlop kDragSlop{10, 10};

// Strings are not parsed: "80" gives the fallback, just as null or a missing key does.
double numberOr(const nlohmann::json& obj, const char* key, double fallback) {
  const nlohmann::json* v = engine::jsonFind(obj, key);
  return v && v->is_number() ? v->get<double>() : fallback;
}

// A string id is taken as it is because dump would wrap it in quotes; the number 7 becomes "7".
std::string idText(const nlohmann::json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

bool isZero(const nlohmann::json* v) { return v && v->is_number() && v->get<double>() == 0; }

// Numbers compare by value, so 8 and 8.0 are the same id, while 8 and "8" are not.
bool sameId(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}
}  // namespace

MoreGamesScene::MoreGamesScene(MoreGamesServices services) : s_(std::move(services)) {}

// Covers a scene that goes without having been hidden. After a hide, navigation_ is already empty
// and is not disposed of twice.
MoreGamesScene::~MoreGamesScene() {
  listenForKeys(false);
  if (navigation_.id) s_.audio.dispose(navigation_);
}

// Null before the first build and once the scroll view has gone, since scroll_ holds it only
// weakly.
engine::ScrollView* MoreGamesScene::scrollView() const { return scroll_.lock().get(); }

void MoreGamesScene::create(engine::SceneEvent&) {}

// Runs before every build. An items_ list left from an earlier showing would give the new grid a
// false scroll height whenever no app gets added.
void MoreGamesScene::clear() {
  popIns_.clear();
  view()->removeAll();
  items_.clear();
  headings_.clear();
  filteredOut_ = 0;
}

void MoreGamesScene::show(engine::SceneEvent& event) {
  if (event.will()) {
    const auto* p = event.argsAs<MoreGamesParams>();
    // Missing arguments reset the parameters to their defaults, so nothing carries over from an
    // earlier showing.
    params_ = p ? *p : MoreGamesParams{};
    build();
    if (auto sv = scroll_.lock()) sv->setContentPosition(0, 0);
    // Starting in the will phase means a back press is already handled while the scene is still
    // appearing.
    listenForKeys(true);
    return;
  }
  if (s_.track) s_.track("scene", kSceneName);
  leaving_ = false;
}

void MoreGamesScene::hide(engine::SceneEvent& event) {
  if (event.will()) {
    popIns_.clear();
    if (navigation_.id) s_.audio.dispose(navigation_);
    // An empty id makes the other users of navigation_ skip it and the next build load the sound
    // again.
    navigation_ = {};
    return;
  }
  // Capture lasts through the closing transition: a back press during it still ends here, and
  // close ignores it while leaving_ is set.
  listenForKeys(false);
  // An interstitial reports back as soon as it is hidden; otherwise the callback waits for
  // destroy.
  if (params_.actAsInterstitial) runCallback();
}

void MoreGamesScene::destroy(engine::SceneEvent&) {
  listenForKeys(false);
  runCallback();
}

void MoreGamesScene::runCallback() {
  // The callback is taken out before it is called, so hide followed by destroy runs it once, and a
  // callback that leads back here finds nothing to run.
  if (auto cb = std::exchange(params_.callback, nullptr)) cb();
}

// ------------------------------------------------------------------ building

void MoreGamesScene::build() {
  clear();
  leaving_ = false;
  built_ = true;
  iconSize_ = numberOr(s_.config.promoDefaults, "iconSize", 80);
  const double W = s_.screen.width;

  if (!navigation_.id) navigation_ = s_.audio.loadSound(s_.dirs.resource / "Resource/Sounds/navigation.mp3");

  // At least one icon per row, even on a very narrow screen, because the wrapping in placeNext
  // counts on it.
  iconsPerRow_ = std::max(1, Utils::howManyEntriesFit(1.3 * iconSize_, 10, 20, W));
  // Four icons on a 320 wide screen give a step of 64, the unit for the horizontal offsets in
  // placeNext.
  step_ = W / (iconsPerRow_ + 1);

  addBackground();
  auto title = makeTitle();
  const double titleH = title->height();
  auto closeButton = makeCloseButton();
  // The close button and the title scroll with the grid.
  auto scroll = makeScrollView();
  scroll->insert(closeButton);
  scroll->insert(title);

  const nlohmann::json list = appList();
  // The list is required even when groups exist. Without it the screen keeps just its background,
  // title and close button.
  if (!list.is_array()) {
    s_.logger.debug(kTag, "'moregames' section not found in promo config file");
    return;
  }

  // The first row starts under the title.
  x_ = 0;
  // Twice the title's lower edge: a title 30 high sits at y 30, its edge is at 45 and the first
  // row is centred at 90.
  y_ = 2 * (title->y + titleH / 2);
  count_ = 0;
  anyShown_ = false;

  const nlohmann::json groups = s_.info.getValue("moregames.groups");
  if (hasGroups(groups)) {
    // y_ is already computed, so this lifts the title alone and leaves the rows where they are.
    title->y -= 15;
    addGroupedApps(groups);
  } else {
    addFlatApps(list);
  }
  s_.logger.debug(kTag, "Filtered Out " + std::to_string(filteredOut_) + " apps");
  // Rows only move down once an app is shown, so the last item is also the lowest. At y 314 with
  // 80 unit icons the height becomes 398.
  if (!items_.empty()) scroll->setScrollHeight(items_.back().y + iconSize_ + 4);
}

// Cached, shipped, or the plain colour.
void MoreGamesScene::addBackground() {
  const std::string imageDir = engine::jsonGet(s_.config.promoDefaults, "imageDir", PromoConfig::kImageDir);
  const nlohmann::json bgValue = s_.info.getValue("moregames.background", "");
  const std::string bgFile = bgValue.is_string() ? bgValue.get<std::string>() : "";
  if (engine::isSafeName(bgFile)) {
    // A cached file wins over a shipped one of the same name. The location is recorded in the
    // image cache, where getImagePath looks it up below, so this has to come before
    // loadBackground.
    if (PromoUtils::fileExists(s_.dirs, bgFile, engine::BaseDir::Caches)) {
      s_.images.setImagePath(bgFile, engine::BaseDir::Caches);
      s_.logger.dump(kTag, "Found " + bgFile + " in cache dir");
    } else if (PromoUtils::androidImageFileExists(s_.dirs, imageDir + bgFile)) {
      s_.images.setImagePath(bgFile, engine::BaseDir::Resource);
      s_.logger.dump(kTag, "Found " + bgFile + " in resource dir");
    }
  }
  auto bg = PromoUtils::loadBackground(*view(), s_.stage, s_.dirs, bgFile, s_.images.getImagePath(bgFile));
  bg->name = "moreGamesBackground";
}

// The configuration's heading, else the app's own title text; centred, its top at the screen's.
engine::DisplayPtr MoreGamesScene::makeTitle() const {
  const nlohmann::json headingValue = s_.info.getValue("mainmenu.heading");
  // An empty or non-string heading counts as missing, and without getString the title is simply
  // empty.
  const std::string heading = headingValue.is_string() && !headingValue.get_ref<const std::string&>().empty()
                                  ? headingValue.get<std::string>()
                                  : (s_.getString ? s_.getString(40) : std::string());
  const double W = s_.screen.width;
  engine::TextOptions to;
  to.text = heading;
  to.font = s_.gameFont;  // promoFont names the game font, whose file the app resolves
  to.fontSize = numberOr(s_.config.promoDefaults, "titleFontSize", 22);
  to.width = W;
  to.align = engine::TextAlign::Center;
  auto title = std::make_shared<engine::EmbossedText>(to);
  title->name = "moreGamesTitle";
  title->setFillColor(engine::Color{0, 0, 0, 1});
  title->setEmbossColor(engine::Color{1, 1, 1, 1}, engine::Color{0, 0, 0, 1});
  title->x = W / 2;
  title->y = title->height();
  return title;
}

// Top right, inside the safe area.
engine::DisplayPtr MoreGamesScene::makeCloseButton() {
  engine::ButtonOptions bo;
  bo.id = "moreGamesClose";
  bo.defaultFile = s_.dirs.resource / "Resource/Images/Buttons/close.png";
  bo.width = 40;
  bo.height = 40;
  bo.onRelease = lifetime_.guard([this](engine::ButtonEvent&) { close(!params_.actAsInterstitial); });
  auto closeButton = engine::Button::create(nullptr, s_.widgets, std::move(bo));
  closeButton->name = "moreGamesClose";
  // On a 320 wide screen this gives 300 with no inset and 290 with a right inset of 40; a top
  // inset of 48 gives a y of 52.
  closeButton->x = s_.screen.width - 40 - s_.profile.safeArea.right / 4 + 20;
  closeButton->y = s_.profile.safeArea.top / 1.5 + 20;
  return closeButton;
}

// The scroll view of the whole screen, scrolling only up and down.
std::shared_ptr<engine::ScrollView> MoreGamesScene::makeScrollView() {
  engine::ScrollViewOptions so;
  so.id = "moreGamesScroll";
  so.left = s_.screen.minX;
  so.top = s_.screen.minY;
  so.width = s_.screen.width;
  so.height = s_.screen.height;
  so.hideBackground = true;
  so.horizontalScrollDisabled = true;
  auto scroll = engine::ScrollView::create(view().get(), s_.widgets, so);
  scroll->name = "moreGamesScroll";
  // The view keeps the scroll view alive, not this member. The add methods lock it without a
  // check, so they may run only while the scroll view is in place.
  scroll_ = scroll;
  return scroll;
}

// The apps of the grid (not an array when the configuration has none); the house
// interstitial shows its own list when the configuration gives one.
nlohmann::json MoreGamesScene::appList() const {
  nlohmann::json list = s_.info.getValue("moregames.apps");
  if (params_.actAsInterstitial) {
    const nlohmann::json alt = s_.info.getValue("gridinterstitial.apps");
    // An alternative that is missing or not an array leaves the ordinary list in use.
    if (alt.is_array()) list = alt;
  }
  return list;
}

// Whether the configuration's groups hold at least one app: then the grid shows them
// in place of the flat list.
bool MoreGamesScene::hasGroups(const nlohmann::json& groups) {
  if (!groups.is_array()) return false;
  // Empty arrays do not count: [[], []] still gives the flat list, while a single non-empty group
  // is enough to replace it.
  return std::any_of(groups.begin(), groups.end(),
                     [](const nlohmann::json& group) { return group.is_array() && !group.empty(); });
}

// Each group under its heading, the heading over the group's first app shown.
void MoreGamesScene::addGroupedApps(const nlohmann::json& groups) {
  int n = 1;
  for (const auto& group : groups) {
    if (!group.is_array() || group.empty()) continue;
    // The heading waits here until an app of the group is really shown, so a group whose apps are
    // all filtered out leaves no bare heading. A first entry without a "group" key gives an empty
    // heading, which still starts a new row.
    std::optional<std::string> pending =
        engine::jsonGet(group.front().is_object() ? group.front() : nlohmann::json::object(), "group", "");
    for (const auto& entry : group) {
      const nlohmann::json* id = entry.is_object() ? engine::jsonFind(entry, "id") : nullptr;
      const std::size_t before = items_.size();
      if (id) addApp(*id, n, pending);
      // A longer items_ means the app was shown and has used the heading; otherwise the next entry
      // gets it.
      if (items_.size() > before) pending.reset();
      // Filtered entries use up a number too, so they leave a gap of 50 ms in the pop-in sequence.
      ++n;
    }
  }
}

// The rotation's current app first, then the others in the list's order.
void MoreGamesScene::addFlatApps(const nlohmann::json& list) {
  const auto current = s_.info.getCurrentPromoGameId(params_.actAsInterstitial);
  if (current) addApp(*current, 1, std::nullopt);
  // The others count from 2 even when there is no current app, so the first of them then pops in
  // after 100 ms.
  int n = 2;
  for (const auto& id : list) {
    // The current app already leads the grid and must not appear a second time.
    if (current && sameId(id, *current)) continue;
    addApp(id, n, std::nullopt);
    ++n;
  }
}

// A store leaves an app out by the number 0 under its key; for Apple a 0 under either "apple" or
// "appleid" is enough.
bool MoreGamesScene::leftOutByStore(const nlohmann::json& app) const {
  const std::string& market = s_.config.Market;
  const bool self = engine::jsonGet(app, "package", "") == s_.config.packageName;
  // This app itself is never offered, on any store.
  if (self) return true;
  const bool known = market == "google" || market == "amazon" || market == "apple";
  // On an unknown market, or for a record without a "google" key, the store flags are not
  // consulted and the app stays in.
  if (!known || !engine::jsonFind(app, "google")) return false;
  if (market == "google") return isZero(engine::jsonFind(app, "google"));
  if (market == "amazon") return isZero(engine::jsonFind(app, "amazon"));
  return isZero(engine::jsonFind(app, "apple")) || isZero(engine::jsonFind(app, "appleid"));
}

bool MoreGamesScene::isInstalled(const std::string& package) const {
  // Text that is no package id, such as an empty one, counts as not installed and never reaches
  // the native calls.
  if (!engine::NativeServices::isPackageId(package)) return false;
  const std::string& market = s_.config.Market;
  if (market == "google" || market == "amazon") {
    // A simulator reports nothing as installed, so the grid offers every app the store allows.
    if (s_.profile.isSimulator()) return false;
    return s_.native.loadInstalledAppIcon(package).has_value();
  }
  return s_.native.canOpenUrl(package + "://");
}

void MoreGamesScene::placeHeading(const std::string& text) {
  auto scroll = scroll_.lock();
  const double W = s_.screen.width;
  // Scales the 1200 by 90 bar to leave 20 units at each side. On a 340 wide screen s is 0.25, the
  // bar is 300 by 22.5 and the label starts at x 26, 6 inside the bar's left end.
  const double s = (W - 40) / 1200;
  auto bar = engine::Image::createRect(nullptr, s_.dirs.resource / "Promo/Images/header.png", 1200 * s, 90 * s);
  bar->name = "moreGamesHeadingBar";
  bar->x = W / 2;
  bar->y = y_;
  bar->alpha = 0.5;
  scroll->insert(bar);
  auto label = std::make_shared<engine::Text>(text, s_.gameFont, 16);
  label->name = "moreGamesHeading";
  label->anchorX = 0;
  label->x = bar->x - 0.48 * (1200 * s);
  label->y = y_ - 2;
  scroll->insert(label);
  headings_.emplace_back(text, y_);
}

// Filtering comes before placeNext, so an app left out takes no cell and uses up no heading. From
// placeNext on, x_ and y_ are this app's centre, and the add methods below all place their objects
// by it.
void MoreGamesScene::addApp(const nlohmann::json& id, int n, const std::optional<std::string>& heading) {
  const nlohmann::json* app = offeredApp(id);
  if (!app) return;
  Choice choice = choose(id, *app);
  placeNext(heading);

  const std::string imageDir = engine::jsonGet(s_.config.promoDefaults, "imageDir", PromoConfig::kImageDir);
  // Image: cached, shipped, or the placeholder.
  auto picture = s_.images.loadPicture(choice.iconFile, imageDir, PromoConfig::kDefaultIcon);

  std::vector<engine::DisplayPtr> pops;
  std::shared_ptr<engine::RoundedRect> frame;
  // A missing or non-numeric pubid reads as 0 and gets neither frame nor notice. The frame is
  // inserted before the icon and label so that it lies behind them.
  if (numberOr(*app, "pubid", 0) == 9) {
    frame = addAdFrame();
    pops.push_back(frame);
    pops.push_back(addAdText());
  }
  auto icon = addIcon(picture.bitmap);
  auto label = addLabel(*app);
  // The frame can be sized only now, because it depends on the finished label's measurements.
  if (frame) fitAdFrame(*frame, *label);
  pops.push_back(icon);
  pops.push_back(label);
  attachItemTouch(*icon, *label, std::move(choice.tap));
  popIn(pops, n);
  // Only shown apps are recorded; addGroupedApps and the scroll height in build both depend on
  // that.
  items_.push_back(Item{id, x_, y_, n, picture.file});
}

// The app's record, or none when it has none, its store leaves it out or it is
// installed already (counted as filtered out).
const nlohmann::json* MoreGamesScene::offeredApp(const nlohmann::json& id) {
  const nlohmann::json* rec = s_.info.getAppInfo(id);
  if (!rec || !rec->is_object()) {
    s_.logger.warning(kTag, "No app info for id '" + idText(id) + "'");
    return nullptr;
  }
  // Apps left out by the store are not counted in filteredOut_, which covers installed ones alone.
  if (leftOutByStore(*rec)) return nullptr;
  const std::string package = engine::jsonGet(*rec, "package", "");
  if (isInstalled(package)) {
    s_.logger.debug(kTag, "App with package name  " + package + " installed, not showing");
    ++filteredOut_;
    return nullptr;
  }
  return rec;
}

// The record's icon, or the drawn variant of its experiment, which the tap then reports.
MoreGamesScene::Choice MoreGamesScene::choose(const nlohmann::json& id, const nlohmann::json& app) const {
  Choice choice;
  choice.iconFile = engine::jsonGet(app, "icon", "");
  // Copies the fields a tap needs, so the handler does not depend on the record's lifetime. Keys
  // the record lacks become null, and value needs an object, which offeredApp has already checked.
  choice.tap = {{"package", app.value("package", nlohmann::json())},
                {"appleid", app.value("appleid", nlohmann::json())},
                {"override", app.value("override", nlohmann::json())},
                {"name", app.value("name", nlohmann::json())}};
  if (const nlohmann::json* exp = s_.info.getExperimentData(id)) {
    auto it = s_.g.abExperiments.find(engine::jsonGet(app, "package", ""));
    if (it != s_.g.abExperiments.end() && !it->second.filename.empty()) {
      choice.iconFile = it->second.filename;
      s_.logger.debug(kTag, "A/B test: Using icon variant: " + choice.iconFile);
      // These two keys exist only when a variant is shown; onTapItem takes "experiment" as the
      // sign to log the click.
      choice.tap["experiment"] = engine::jsonGet(*exp, "name", "");
      choice.tap["file"] = choice.iconFile;
    }
  }
  return choice;
}

// Moves x_, y_ to the next icon's centre; a heading starts a new row under it.
void MoreGamesScene::placeNext(const std::optional<std::string>& heading) {
  const bool twoPerRow = iconsPerRow_ == 2;
  // The offsets leave equal margins for two and four icons. Two on a 300 wide screen (step 100)
  // stand at 80 and 220; four on a 320 wide one (step 64) stand at 44.8, 121.6, 198.4 and 275.2.
  const double first = (twoPerRow ? 0.8 : 0.7) * step_;
  const double next = (twoPerRow ? 1.4 : 1.2) * step_;
  if (heading) {
    count_ = 1;
    x_ = 0;
    // With 80 unit icons a later heading sits 96 below the previous row and its icons 64 below
    // that. The first heading ignores the start set in build: it goes to 70, its icons to 134.
    y_ = anyShown_ ? y_ + 1.2 * iconSize_ : 70;
    placeHeading(*heading);
    y_ += 0.8 * iconSize_;
  } else {
    ++count_;
  }
  // A heading has just set count_ to 1, so it never wraps here. A plain wrap moves down 112 for 80
  // unit icons.
  if (count_ > iconsPerRow_) {
    count_ = 1;
    x_ = first;
    y_ += 1.4 * iconSize_;
  } else {
    x_ += count_ == 1 ? first : next;
  }
  anyShown_ = true;
}

// The frame of an advertised app, behind its icon and name.
std::shared_ptr<engine::RoundedRect> MoreGamesScene::addAdFrame() {
  auto frame = std::make_shared<engine::RoundedRect>(1.1 * iconSize_, 1.35 * iconSize_, 10.0);
  frame->name = "moreGamesFrame";
  frame->setFillColor(engine::Color{1, 1, 1, 0.8f});
  frame->strokeWidth = 1;
  frame->setStrokeColor(engine::Color{0, 0, 0, 0.2f});
  frame->x = x_;
  frame->y = y_ + 7;
  scroll_.lock()->insert(frame);
  return frame;
}

// The advertisement notice over an advertised app's icon.
engine::DisplayPtr MoreGamesScene::addAdText() {
  auto adText = std::make_shared<engine::Text>(s_.getString ? s_.getString(41) : std::string(), engine::kSystemFont, 8);
  adText->name = "moreGamesAdvertisement";
  adText->setFillColor(engine::Color{0, 0, 0, 1});
  adText->x = x_;
  // For an 80 unit icon this is 44 above its centre, 4 above its top edge.
  adText->y = y_ - 0.55 * iconSize_;
  scroll_.lock()->insert(adText);
  return adText;
}

// The frame as wide as the name, and taller for a name of two lines.
void MoreGamesScene::fitAdFrame(engine::RoundedRect& frame, const engine::DisplayObject& label) {
  frame.setWidth(label.width() + 2);
  // A height above 20 is taken as two lines: for 80 unit icons the frame grows from 108 to 122 and
  // moves down 8 to take in the second line.
  if (label.height() > 20) {
    frame.setHeight(frame.height() + 14);
    frame.y += 8;
  }
}

engine::DisplayPtr MoreGamesScene::addIcon(engine::BitmapPtr bitmap) {
  auto icon = std::make_shared<engine::Image>(std::move(bitmap), iconSize_, iconSize_);
  icon->name = "moreGamesIcon";
  icon->x = x_;
  icon->y = y_;
  scroll_.lock()->insert(icon);
  return icon;
}

// The app's name under its icon.
engine::DisplayPtr MoreGamesScene::addLabel(const nlohmann::json& app) {
  engine::TextOptions lo;
  lo.text = engine::jsonGet(app, "name", "");
  lo.fontSize = numberOr(s_.config.promoDefaults, "iconFontSize", 12);
  lo.width = 1.3 * iconSize_;
  lo.align = engine::TextAlign::Center;
  auto label = std::make_shared<engine::EmbossedText>(lo);
  label->name = "moreGamesLabel";
  label->setFillColor(engine::Color{0, 0, 0, 1});
  label->setEmbossColor(engine::Color{1, 1, 1, 1}, engine::Color{0, 0, 0, 1});
  label->x = x_;
  // Half the icon plus slightly more than half the label: with an 80 unit icon and a label 20
  // high, y is 51 below the icon's centre, which leaves a gap of 1.
  label->y = y_ + iconSize_ / 2 + 0.55 * label->height();
  scroll_.lock()->insert(label);
  return label;
}

// The icon and the name are one item: either one takes the press, one touch at a time.
void MoreGamesScene::attachItemTouch(engine::DisplayObject& icon, engine::DisplayObject& label, nlohmann::json tap) {
  auto touch = engine::TapInScroll::attach(
      icon, s_.widgets,
      {.slop = kDragSlop,
       .scrollView = scroll_,
       .onPress = [](engine::DisplayObject& item, bool down) { item.xScale = item.yScale = down ? 0.9 : 1; },
       .onTap = lifetime_.guard([this, tap = std::move(tap)](engine::DisplayObject&) { onItemTap(tap); }),
       .isEnabled = lifetime_.guard([] { return true; })});
  // Adding the label to the icon's touch object, rather than giving it one of its own, is what
  // makes the two share a single press.
  touch->attach(label);
}

// The n-th app pops in after n x 50 ms.
void MoreGamesScene::popIn(const std::vector<engine::DisplayPtr>& pops, int n) {
  for (auto& o : pops) {
    o->xScale = o->yScale = 0.001;
    // All objects of one app get the same delay and move together: app 3 starts after 150 ms and
    // is at full size at 350 ms.
    popIns_.push_back(s_.tweens.to(
        o, {.time = 200, .delay = n * 50.0, .xScale = 1.0, .yScale = 1.0, .easing = engine::Easing("outBack")}));
  }
}

// ------------------------------------------------------------------ touches and keys

void MoreGamesScene::onItemTap(const nlohmann::json& tap) {
  if (navigation_.id) s_.audio.play(navigation_, {.channel = s_.audio.findFreeChannel(2)});
  onTapItem(tap);
}

void MoreGamesScene::onTapItem(const nlohmann::json& tap) {
  const std::string& market = s_.config.Market;
  const std::string target = PromoLinks::targetOf(tap, market);
  if (tap.contains("experiment"))
    s_.logger.debug(kTag, "A/B test: click - " + engine::jsonGet(tap, "experiment", "") + ", " + target + ", " +
                              engine::jsonGet(tap, "file", ""));
  // Without a store target nothing opens, even when the record has an override; the click has been
  // logged by then.
  if (target.empty()) return;
  const std::string overrideUrl = engine::jsonGet(tap, "override", "");
  const nlohmann::json gate =
      s_.info.getValue(market == "apple" ? "moregames.appleparentgate" : "moregames.parentgate");
  PromoLinks& links = s_.links;
  // Holds the links reference and copies of both strings but not the scene, so the gate can run it
  // after the scene has gone.
  auto open = [&links, overrideUrl, target] { links.openLink(overrideUrl, target, kSource); };
  if (gate.is_number() && gate.get<double>() == 1 && s_.openGate) {
    s_.openGate(open);
  } else {
    open();
  }
}

void MoreGamesScene::close(bool sound) {
  // A second press during the transition must not navigate again.
  if (leaving_) return;
  engine::SceneManager* scenes = manager();
  // Checked before leaving_ is set, so a call without a manager does not block a later close.
  if (!scenes) return;
  leaving_ = true;
  if (params_.actAsInterstitial) {
    // The overlay is hidden without a sound and without changing the scene beneath; hide then runs
    // the callback.
    scenes->hideOverlay(sceneName(), "fade", kCloseFadeMs);
    return;
  }
  if (sound && navigation_.id) s_.audio.play(navigation_, {.channel = s_.audio.findFreeChannel(2)});
  scenes->gotoPrevious({.effect = "fade", .time = kCloseFadeMs});
}

// Takes both phases of back and delete so that neither reaches the screen beneath; other keys pass
// through.
bool MoreGamesScene::onKey(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  if (key.phase == engine::KeyPhase::down) {
    // Remembers that the up of this press is still due, which swallowPendingUp needs if the
    // listener ends first.
    backDownTaken_ = true;
    close(false);
  } else {
    backDownTaken_ = false;
  }
  return true;
}

void MoreGamesScene::swallowPendingUp() {
  // The grid goes while the key that closed it is still down: its up belongs to
  // the same press and must not reach the screen beneath either.
  engine::InputManager* input = s_.widgets.input;
  // Reading the flag also clears it, so repeated calls from hide, destroy and the destructor
  // install one listener at most.
  if (!input || !std::exchange(backDownTaken_, false)) return;
  // The listener holds its own handle and drops it at the up; one left waiting
  // ends with the input manager.
  auto self = std::make_shared<engine::Handle>();
  *self = input->captureKeys([self](const engine::KeyEvent& k) {
    // Does not touch the scene, so it still works after the scene is destroyed. Repeated downs of
    // the held key are swallowed as well, until the first up ends the capture.
    if (!k.isBackOrDelete()) return false;
    if (k.phase == engine::KeyPhase::up) self->cancel();
    return true;
  });
}

// May be called repeatedly with the same value: on does nothing while a listener exists, and off
// does nothing without one.
void MoreGamesScene::listenForKeys(bool on) {
  engine::InputManager* input = s_.widgets.input;
  if (!input) return;
  if (!on) {
    if (keyListener_) {
      keyListener_.cancel();
      // Follows the cancel directly, so a key still held passes from the scene's listener to the
      // one that waits for its up.
      swallowPendingUp();
    }
    return;
  }
  if (keyListener_) return;
  keyListener_ = input->captureKeys([this](const engine::KeyEvent& k) { return onKey(k); });
}

}  // namespace game
