/*
 * Builds the main menu in create, starts its movement in show, and stops its listeners and timers
 * in hide and destroy. The view's group tree owns the buttons, the corner and the promo group,
 * which the scene holds through weak pointers and locks before use; the pack grid and the rating
 * view are held strongly. Tapping play, the cog or the promo tile can lead to another scene, and
 * leavingScene, shared by those handlers, keeps a second tap from starting another change. The
 * promo tile is chosen and laid out below the screen during create, and slides in once the menu
 * has come in. Button callbacks go through lifetime_, so none runs into a scene that has ended.
 */
#include "game/menus/menu_scene.hpp"

#include <algorithm>
#include <random>

#include "engine/device/device_profile.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/core.hpp"
#include "game/core/parent_lock.hpp"
#include "game/core/scene_args.hpp"
#include "game/core/toast.hpp"
#include "game/menus/level_scene.hpp"

namespace game {

namespace {
constexpr const char* kNavigationSound = "Resource/Sounds/navigation.mp3";
constexpr const char* kBlockedSound = "Resource/Sounds/navigationBlocked.mp3";

// A missing key, a value of another type or a j that is no object gives the fallback. Without the
// type check, get would throw on a wrongly typed setting.
double numberOr(const nlohmann::json& j, const char* key, double fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}
std::string textOr(const nlohmann::json& j, const char* key, const std::string& fallback = "") {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
// Only a JSON true counts: the number 1 and the text "true" both read as false.
bool flagOf(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}
}  // namespace

MenuScene::MenuScene(MenusModule& module) : module_(module), core_(module.core()) {}

// Ends the guarded callbacks before the members they use are destroyed.
MenuScene::~MenuScene() { lifetime_.clear(); }

// The raw pointer holds nothing alive: it is null before create and valid only while the view
// keeps the button, so callers should not store it.
engine::Button* MenuScene::playButton() const { return play_.lock().get(); }
engine::Button* MenuScene::settingsButton() const { return cog_.lock().get(); }

// Has to name the same files that create loads, or the decoding done ahead is wasted: the
// background as it stands, the overlay and buttons in their variant for the content scale, the cog
// only when it is shown.
std::vector<std::filesystem::path> MenuScene::firstImages(Core& core) {
  const auto& g = core.config();
  const auto& dirs = core.platform().dirs;
  const double scale = core.platform().stage.contentScale();
  const auto button = [&](const char* file) { return engine::imageVariant(dirs.resource / file, scale); };
  std::vector<std::filesystem::path> files{
      engine::basePath(dirs, g.bgImages.menu, engine::BaseDir::Resource),
      engine::imageVariant(engine::basePath(dirs, g.bgImages.overlay, engine::BaseDir::Resource), scale),
      button("Resource/Images/Buttons/playbutton.png"), button("Resource/Images/Buttons/playbuttonon.png")};
  if (g.showSettingsButton) files.push_back(button("Resource/Images/Buttons/cogwheel.png"));
  return files;
}

void MenuScene::create(engine::SceneEvent&) {
  auto& view = *this->view();
  // The state is reset here and not only in the member initialisers, so that building the same
  // scene object again starts afresh.
  leavingScene = false;
  doAnimate = true;
  buttonSize = kButtonSize;
  backKeyTapped = 0;
  core_.logger().dump("Core", "Create Scene");
  chooseRatingHook();
  prepareSounds();
  addBackground(view);
  addButtons(view);
  frameListener_ = core_.platform().runtime.addEnterFrame([this](double) { animate(); });
  addLogLevelCorner(view);
  const bool packGrid = addPackGrid(view);
  // Lets the next show make a rating view for this newly built view.
  ratingMade_ = false;
  addPromoGroup(view, packGrid);
  fitGridBesideControls();
}

void MenuScene::chooseRatingHook() {
  const auto& g = core_.state();
  const auto& config = core_.config();
  // The rating prompt belongs to the menu only when the settings name it.
  const std::string ratingScene = core_.sceneOptions().ratingPopup.value_or("menuScene");
  // All three conditions must hold. When the options name no scene, value_or fills in "menuScene",
  // so the prompt belongs to the menu by default.
  ratingHook_ = !g.rateApp && config.Market != config.MarketSet.apple && ratingScene == "menuScene";
  if (config.Market == config.MarketSet.apple)
    core_.logger().debug("Rating", "Market is apple, not showing rate prompt in MenuScene");
}

void MenuScene::prepareSounds() {
  if (core_.state().musicSetting) core_.platform().audio.setVolume(1, 0.3f);
  navigation_ = core_.sound(kNavigationSound);
  blocked_ = core_.sound(kBlockedSound);
}

void MenuScene::addBackground(engine::Group& view) {
  const auto& config = core_.config();
  const auto& p = core_.platform();
  const auto& screen = core_.screen();
  auto bg = engine::Image::create(nullptr, p.dirs, config.bgImages.menu);
  bg->name = "menuBackground";
  Utils::scaleDisplayObject(*bg, screen.width, screen.height);
  bg->x = screen.centerX;
  bg->y = screen.centerY;
  auto overlay = engine::Image::createRect(nullptr, p.dirs, config.bgImages.overlay, engine::BaseDir::Resource,
                                           screen.width, screen.height, p.stage.contentScale());
  overlay->name = "menuOverlay";
  overlay->anchorX = 0;
  overlay->anchorY = 0;
  overlay->x = screen.minX;
  overlay->y = screen.minY;
  view.insert(bg);
  view.insert(overlay);
}

void MenuScene::addButtons(engine::Group& view) {
  const auto& config = core_.config();
  const auto& p = core_.platform();
  const auto& screen = core_.screen();
  const double scale = p.stage.contentScale();
  // Faded in on show.
  auto buttons = std::make_shared<engine::Group>();
  buttons->name = "menuButtons";
  buttons->alpha = 0;
  // The local pointer keeps the group alive until the view takes it at the end of this method;
  // buttons_ alone would not.
  buttons_ = buttons;
  const engine::WidgetEnv env{&p.runtime, &p.tweens, core_.input()};
  {
    engine::ButtonOptions o;
    o.id = "playButton";
    o.width = o.height = kButtonSize;
    o.defaultFile = p.dirs.resource / "Resource/Images/Buttons/playbutton.png";
    o.overFile = p.dirs.resource / "Resource/Images/Buttons/playbuttonon.png";
    o.contentScale = scale;
    o.onRelease = lifetime_.guard([this](engine::ButtonEvent&) { playGameEvent(); });
    auto b = engine::Button::create(buttons.get(), env, o);
    b->name = "playButton";
    b->x = screen.centerX;
    b->y = screen.centerY;
    play_ = b;
  }

  // The reduced layout of larger displays (the start-up has told which this is).
  const bool iPad = p.profile.model == "iPad";
  // Comes after the play button is made, so halving changes the cog alone: its side is 90 * 0.3 =
  // 27, or 45 * 0.3 = 13.5 in the reduced layout.
  if (config.reduceSize && !iPad) buttonSize = kButtonSize / 2;

  if (config.showSettingsButton) {
    const double side = buttonSize * 0.3;
    engine::ButtonOptions o;
    o.id = "menuSettings";
    o.width = o.height = side;
    o.defaultFile = p.dirs.resource / "Resource/Images/Buttons/cogwheel.png";
    o.overFile = o.defaultFile;
    o.contentScale = scale;
    o.onRelease = lifetime_.guard([this](engine::ButtonEvent&) { gotoSettings(); });
    auto b = engine::Button::create(buttons.get(), env, o);
    b->name = "menuSettings";
    // Placed by its top-right corner (a button is centred on its origin).
    b->x = screen.maxX - side / 5 - p.profile.safeArea.right / 6 - side / 2;
    // The top edge lies 3 below minY: with a side of 27 the centre is at minY + 16.5.
    b->y = screen.minY + 3 + side / 2;
    cog_ = b;
  }
  view.insert(buttons);
}

void MenuScene::addLogLevelCorner(engine::Group& view) {
  const auto& screen = core_.screen();
  auto corner = std::make_shared<engine::Rect>(40, 40);
  corner->name = "logLevelCorner";
  corner->anchorX = 0;
  corner->anchorY = 0;
  corner->x = screen.minX;
  corner->y = screen.minY;
  corner->alpha = 0;
  // At alpha 0 the rectangle is not drawn; this flag keeps it receiving touches all the same.
  corner->isHitTestable = true;
  // Returns true in each phase, not just the last, so a touch that starts in the corner is not
  // passed on to what lies beneath.
  corner->onTouch = lifetime_.guard([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) onLogLevelButton();
    return true;
  });
  corner_ = corner;
  view.insert(corner);
}

bool MenuScene::addPackGrid(engine::Group& view) {
  auto& services = module_.services();
  if (!core_.gameConfig().enableDLC || !services.createPackGrid) return false;
  // The button is hidden, not removed: play_ still finds it and animate goes on pulsing it.
  if (auto b = play_.lock()) b->isVisible = false;
  grid_ = services.createPackGrid(view);
  // Just above the background; removing and re-inserting would leave its
  // children marked as removed, so a grid already placed stays where it is.
  if (grid_ && grid_->parent() != &view) view.insert(std::min<std::size_t>(1, view.numChildren()), grid_);
  return true;
}

void MenuScene::addRatingView() {
  if (ratingMade_) return;
  // Set before the service is looked up, so the question is settled once per build even when no
  // popup is registered. A view that hide has dropped is therefore not made again until the next
  // create.
  ratingMade_ = true;
  if (auto& services = module_.services(); services.createRatingPopup) rating_ = services.createRatingPopup(*view());
}

void MenuScene::addPromoGroup(engine::Group& view, bool besideGrid) {
  auto promo = std::make_shared<engine::Group>();
  promo->name = "menuPromo";
  // Set before the tile is built, because buildPromoTile reads the scale when it places the group.
  if (besideGrid) promo->xScale = promo->yScale = 0.65;
  promo_ = promo;
  view.insert(promo);
  // Offline the group stays empty; showPromo and fitGridBesideControls take an empty group to mean
  // that there is no tile.
  if (!core_.config().offlineMode) buildPromoTile();
}

// Starts from the full screen width, takes off the strip of each control that shares rows with the
// tiles, and moves or shrinks the grid into what is left. The arithmetic takes the grid to be
// unscaled and at the origin when this runs. It must follow addPromoGroup, whose tile is one of
// the controls measured.
void MenuScene::fitGridBesideControls() {
  if (!grid_) return;
  engine::ScrollView* scroll = nullptr;
  for (const auto& child : grid_->children())
    if ((scroll = dynamic_cast<engine::ScrollView*>(child.get()))) break;
  if (!scroll || scroll->content()->numChildren() == 0) return;
  const auto& screen = core_.screen();
  // Every tile, also those scrolled out of view, and the heights they can reach:
  // the whole view when the grid scrolls.
  const engine::Bounds tiles = scroll->content()->contentBounds();
  const engine::Bounds view = scroll->contentBounds();
  // A negative minY means that the content is taller than its view. Tiles can then pass through
  // the view's whole height, so their present rows say too little.
  const bool scrolls = scroll->minY() < 0 && !scroll->isLocked("vertical");
  const double reachTop = scrolls ? view.yMin : tiles.yMin;
  const double reachBottom = scrolls ? view.yMax : std::min(tiles.yMax, view.yMax);

  std::vector<engine::Bounds> controls;
  if (auto corner = corner_.lock()) controls.push_back(corner->contentBounds());
  if (auto cog = cog_.lock()) controls.push_back(cog->contentBounds());
  if (auto promo = promo_.lock(); promo && promo->numChildren() > 0) {
    // Where the tile comes to rest once it has slid in.
    const auto b = promo->localBounds();
    // The tile still waits below the screen, so its present bounds would overlap nothing. This is
    // the resting place that showPromo slides to; change the two together.
    const double restY = screen.maxY - b.yMax * promo->yScale;
    controls.push_back({promo->x + b.xMin * promo->xScale, restY + b.yMin * promo->yScale,
                        promo->x + b.xMax * promo->xScale, restY + b.yMax * promo->yScale});
  }
  double left = screen.minX, right = screen.maxX;
  for (const auto& c : controls) {
    // A control above or below the rows that tiles can reach takes no room; edges that merely
    // touch do not count as overlap.
    if (c.yMax <= reachTop || c.yMin >= reachBottom) continue;
    // The half of the screen in which a control's centre lies decides which edge it pushes in. The
    // innermost control on each side wins through max and min.
    if ((c.xMin + c.xMax) / 2 < screen.centerX) left = std::max(left, c.xMax + kGridGap);
    else right = std::min(right, c.xMin - kGridGap);
  }
  if (tiles.xMin >= left && tiles.xMax <= right) return;  // the grid's own layout leaves them room
  const double room = right - left, width = tiles.width();
  // Without this check, room or width at zero or below would give a zero, negative or undefined
  // scale. The grid then stays as it was laid out.
  if (room <= 0 || width <= 0) return;
  // Never enlarges. When s is 1 the room is at least the width, so right - width is not below
  // left, as clamp requires.
  const double s = std::min(1.0, room / width);
  // As near its own place as the room allows.
  const double newLeft = s < 1 ? left : std::clamp(tiles.xMin, left, right - width);
  // With a screen from 0 to 600, a promo tile starting at 404 and tiles from 40 to 540, the room
  // is 400 and s is 0.8. x becomes 0 - 0.8 * 40 = -32, which draws the tiles from 0 to 400.
  grid_->xScale = grid_->yScale = s;
  grid_->x = newLeft - s * tiles.xMin;
  grid_->y = view.yMin * (1 - s);  // the view's top stays at the visible top
  // Makes up for the shrinking: a view 320 high at s = 0.8 is set to 400, which is drawn 320 high
  // again.
  if (s < 1) scroll->setHeight(view.height() / s);
  core_.logger().debug("Core", "pack grid fitted beside the menu's controls: scale " + std::to_string(s));
}

// Picks the app to promote, fills target_ for the tap and returns the icon as a path relative to
// iconDir. With no ad manager the answer stays empty and is handled like no app found. It can
// return false after target_ is already set, so the caller clears target_ on failure.
bool MenuScene::getNextPromoGame(std::string& iconFile, engine::BaseDir& iconDir) {
  const auto& g = core_.config();
  auto& log = core_.logger();
  const auto& p = core_.platform();
  PromoAnswer answer;
  if (auto* ads = module_.adManager()) answer = ads->getPromoAppInfo("current", module_.showMoreGamesScene());
  // Where the choice moved the rotation is the menu's to keep, whatever it found.
  if (answer.promoLastGame) module_.recordPromoRotation(*answer.promoLastGame);
  const auto& choice = answer.choice;
  if (!choice || !choice->app.is_object()) {
    log.debug("Promo", "User has all defined apps for market installed. Hiding MoreGamesScene.");
    module_.setShowMoreGamesScene(false);
    return false;
  }
  const auto& app = choice->app;
  log.debug("Promo", "Showing user a promotion for app: " + textOr(app, "package"));
  // From now on the button leads to the grid unless the app asks for its store page.
  module_.setShowMoreGamesScene(true);

  PromoTarget t;
  t.override = textOr(app, "override");
  // An override takes the place of the store id, which is then left empty. On the apple market the
  // id may be written as a number or as text; elsewhere the package name serves.
  if (t.override.empty()) {
    if (g.Market == g.MarketSet.apple) {
      const auto it = app.find("appleid");
      if (it != app.end() && it->is_number()) t.targetPackageName = std::to_string(it->get<long long>());
      else if (it != app.end() && it->is_string()) t.targetPackageName = it->get<std::string>();
    } else {
      t.targetPackageName = textOr(app, "package");
    }
  }
  t.appSpecificPromo = flagOf(app, "appSpecificPromo");
  t.openURL = choice->openURL || flagOf(app, "openURL");
  target_ = t;

  // The icon: cached, shipped, or the placeholder.
  const std::string imageDir = textOr(g.promoDefaults, "imageDir", "Promo/Bundle/Images/");
  std::string file = textOr(app, "icon");
  // The name gets joined to a directory, so one with a slash, a backslash or a leading dot is
  // turned down: "../x.png" ends up as the placeholder.
  const bool plain = !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
                     file.front() != '.';
  // An icon counts only when it decodes: a broken download would show a blank button.
  const auto usable = [&](const std::string& relative, engine::BaseDir base) {
    return core_.fileExists(relative, base) &&
           engine::Bitmap::loadWithin(p.dirs.root(base) / relative, engine::ImageLimits::promo()) != nullptr;
  };
  // The cache is tried first, so a downloaded icon wins over a shipped one of the same name.
  if (plain && usable(file, engine::BaseDir::Caches)) {
    module_.setPromoImagePath(file, engine::BaseDir::Caches);
    log.dump("Promo", "Found " + file + " in cache dir");
  } else if (plain && usable(imageDir + file, engine::BaseDir::Resource)) {
    module_.setPromoImagePath(file, engine::BaseDir::Resource);
    log.dump("Promo", "Found " + file + " in resource dir");
  } else {
    log.debug("Promo", "MenuScene icon " + file + " not found, using placeholder");
    file = "defaulticon.png";
    module_.setPromoImagePath(file, engine::BaseDir::Resource);
  }
  auto dir = module_.promoImagePath(file);
  if (!dir) {
    log.debug("Promo", "Image '" + file + "' not found (for mainmenu)");
    return false;
  }
  iconDir = *dir;
  // Shipped icons lie under imageDir, cached ones directly in the cache directory, so only the
  // former need the prefix.
  iconFile = *dir == engine::BaseDir::Resource ? imageDir + file : file;
  return true;
}

// Lays the tile out around the heading's centre as the group's origin, then places the group by
// its measured bounds. The bounds are taken last because they depend on the heading's length and
// the icon's size.
void MenuScene::buildPromoTile() {
  const auto& g = core_.config();
  const auto& p = core_.platform();
  const auto& screen = core_.screen();
  auto promo = promo_.lock();
  if (!promo) return;
  std::string iconFile;
  engine::BaseDir iconDir = engine::BaseDir::Resource;
  if (!getNextPromoGame(iconFile, iconDir)) {
    core_.logger().debug("Promo", "Some problem with the promo images");
    // Drops a target set before the icon lookup failed, so that a tap cannot act on an app that
    // has no tile.
    target_.reset();
    return;
  }
  const bool reduced = g.reduceSize;

  // Heading, box behind it, icon on top.
  nlohmann::json headingValue = module_.promoValue("mainmenu.heading", core_.getString(40));
  // A configured heading that is not text falls back to the app's own string 40.
  const std::string heading = headingValue.is_string() ? headingValue.get<std::string>() : core_.getString(40);
  auto text = std::make_shared<engine::Text>(heading, core_.gameFontPath(), reduced ? 12.0 : 18.0);
  text->setFillColor(engine::Color::rgb(0, 0, 0));
  text->name = "promoHeading";
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto& rng = core_.random();
  // Gives a value from 0.3 to 1, with draws of 0.7 and more cut off at 1. The lower limit keeps
  // the box from coming out as dark as the black heading on it.
  auto channel = [&] { return static_cast<float>(std::min(1.0, 0.3 + unit(rng))); };
  // The box needs the heading's measured size, so the text is made first but inserted after the
  // box, which puts it on top.
  const double boxW = text->width() + (reduced ? 12 : 10);
  const double boxH = text->height() + (reduced ? 50 : 70);
  auto box = engine::make<engine::RoundedRect>(promo.get(), boxW, boxH, 5.0);
  box->name = "promoBox";
  const float r = channel(), gr = channel(), b = channel();
  box->setFillColor(engine::Color::rgb(r, gr, b, 0.7f));
  box->strokeWidth = 3;
  box->setStrokeColor(engine::Color::rgb(0, 0, 0));
  // For a heading 20 high in the full layout the box is 90 high and spans -75 to 15 around the
  // heading. A 90-unit icon spans -102 to -12, so it stands 27 above the box.
  box->y = -(reduced ? 20 : 30);
  promo->insert(text);

  const double side = numberOr(g.promoDefaults, "promoSize", 90) * (reduced ? 0.75 : 1);
  engine::ButtonOptions o;
  o.id = "promoIcon";
  o.width = o.height = side;
  o.defaultFile = p.dirs.root(iconDir) / iconFile;
  o.overFile = o.defaultFile;
  o.contentScale = p.stage.contentScale();
  // Each phase of the button is passed on as a touch; onMoreGamesClick acts on the ended one
  // alone.
  o.onEvent = lifetime_.guard([this](engine::ButtonEvent& e) {
    engine::TouchEvent t;
    t.phase = e.phase;
    onMoreGamesClick(t);
  });
  auto icon = engine::Button::create(promo.get(), engine::WidgetEnv{&p.runtime, &p.tweens, core_.input()}, o);
  icon->name = "promoIcon";
  // Its right edge on the heading's, its bottom edge 12 above the heading's centre.
  icon->x = text->width() / 2 - side / 2;
  icon->y = -12 - side / 2;

  // Anchored at its contents' bottom-right corner, waiting below the bottom edge.
  const auto bounds = promo->localBounds();
  // Height as drawn, after the group's scale. With h = 100 the bottom edge waits 150 below the
  // screen and the top edge 50 below, so nothing of the tile shows before it slides.
  const double h = bounds.height() * promo->yScale;
  promo->x = screen.maxX - p.profile.safeArea.right / 6 - bounds.xMax * promo->xScale;
  promo->y = screen.maxY + 1.5 * h - bounds.yMax * promo->yScale;
}

void MenuScene::showPromo() {
  auto promo = promo_.lock();
  // Does nothing without a tile, or when a slide is already under way.
  if (!promo || promo->numChildren() == 0 || promoTween_) return;
  const auto bounds = promo->localBounds();
  engine::TweenParams t;
  t.time = 1500;
  // Brings the tile's bottom edge to maxY whatever its scale. The outBack easing carries it a
  // little past that point before it settles.
  t.y = core_.screen().maxY - bounds.yMax * promo->yScale;
  t.easing = engine::easing::byName("outBack");
  promoTween_ = core_.platform().tweens.to(promo, t);
}

void MenuScene::show(engine::SceneEvent& event) {
  // Only the phase after the transition counts, so movement, timers and the key listener do not
  // start while the menu is still coming in.
  if (!event.did()) return;
  const auto& g = core_.config();
  const auto& p = core_.platform();
  core_.loghandler().track("scene", kMenuSceneName);
  core_.logger().dump("Core", "Enter Scene");
  leavingScene = false;

  addRatingView();
  if (!g.offlineMode) {
    auto slide = lifetime_.guard([this] { showPromo(); });
    // With the rating hook on, the slide is handed to the rating view to call, so that the two do
    // not compete; with no view it runs at once. Otherwise it waits 500 ms.
    if (ratingHook_) {
      if (rating_) rating_->start(slide);
      else slide();
    } else {
      promoTimer_ = p.runtime.after(500, [this, slide] {
        promoTimer_.reset();
        slide();
      });
    }
  }
  if (auto buttons = buttons_.lock()) {
    engine::TweenParams t;
    // With the delay the buttons are fully visible 2250 ms after the menu has come in.
    t.time = 1500;
    t.delay = 750;
    t.alpha = 1;
    buttonsTween_ = p.tweens.to(buttons, t);
  }
  p.scenes.removeHidden();
  // The check on keyListener_ keeps repeated shows from adding a second listener, which would
  // count one press twice. hide cancels it, so the next show can add it again.
  if (p.profile.isAndroid() && core_.input() && !keyListener_) {
    keyListener_ = core_.input()->addKeyListener([this](const engine::KeyEvent& k) { return onKeyEvent(k); });
  }
}

// Runs on each frame from create until hide. It sets the promo group visible and opaque every
// time, so hiding or fading that group elsewhere does not last while this runs.
void MenuScene::animate() {
  const auto& g = core_.config();
  if (!g.offlineMode) {
    if (auto promo = promo_.lock()) {
      promo->isVisible = true;
      promo->alpha = 1;
      // From 5000 on the runtime's clock this is called on each frame, not once, so the service
      // has to accept the same value repeatedly.
      if (grid_ && core_.platform().runtime.now() > 5000) {
        if (auto& toggle = module_.services().toggleGridAd) toggle(1);
      }
    }
  }
  auto b = play_.lock();
  if (doAnimate && b) {
    // Moves between 1 and 1.1 in steps of 0.002, about 50 frames each way. The steps count frames,
    // not time: at 60 frames per second a full pulse takes about 1.7 seconds, at 30 twice that.
    if (pulseUp_) {
      b->xScale += 0.002;
      b->yScale += 0.002;
      if (b->xScale >= 1.1) pulseUp_ = false;
    } else {
      b->xScale -= 0.002;
      b->yScale -= 0.002;
      if (b->xScale <= 1) pulseUp_ = true;
    }
  }
}

void MenuScene::playGameEvent() {
  auto& audio = core_.platform().audio;
  if (navigation_) audio.play(navigation_, {.channel = audio.findFreeChannel(2), .loops = 0});
  doAnimate = false;
  if (leavingScene) return;
  // Set before the change is queued, so that a second tap arriving in between queues nothing.
  leavingScene = true;
  Core* core = &core_;
  // The change waits for the runtime's next turn instead of running inside the button's own
  // release callback. Keeping the timer in lifetime_ drops it if the scene ends first.
  lifetime_ += core_.platform().runtime.after(0, [core] {
    core->platform().scenes.gotoScene(kLevelSceneName,
                                      {.effect = "fade", .time = 100, .args = LevelSceneArgs{.fromMenu = true}});
  });
}

void MenuScene::gotoSettings() {
  if (leavingScene) return;
  doAnimate = false;
  Core* core = &core_;
  // leavingScene is left alone until the gate has been passed, because a closed gate leaves the
  // player in the menu, whose buttons must still work.
  lifetime_ += ParentLock::open(core_, [this, core] {
    // Checked before leavingScene is set; the other way round, a missing settings scene would
    // leave the menu's buttons dead.
    if (!core->platform().scenes.hasScene(kSettingsSceneName)) {
      core->logger().warning("Core", "no settings scene to open");
      return;
    }
    leavingScene = true;
    core->platform().scenes.gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100});
  });
  ;
}

void MenuScene::onMoreGamesClick(engine::TouchEvent& e) {
  if (leavingScene || e.phase != engine::TouchPhase::ended) return;
  doAnimate = false;
  if (!target_) return;
  const auto& g = core_.config();
  auto& audio = core_.platform().audio;
  const auto& t = *target_;
  // The in-app grid comes first, unless the app asks for its store page, the grid is switched off
  // or its scene is not registered. In those cases the code goes on to the link.
  if (!t.openURL && module_.showMoreGamesScene() && core_.platform().scenes.hasScene(kMoreGamesSceneName)) {
    leavingScene = true;
    if (navigation_) audio.play(navigation_, {.channel = audio.findFreeChannel(2), .loops = 0});
    core_.platform().scenes.gotoScene(kMoreGamesSceneName,
                                      {.effect = "fromBottom", .time = numberOr(g.promoDefaults, "fadeTime", 300)});
    return;
  }
  if (t.override.empty() && t.targetPackageName.empty()) return;
  const std::string label = t.appSpecificPromo ? "VelmoraAppSpecific" : "VelmoraAllIn";
  auto& services = module_.services();
  const auto gate = module_.promoValue("mainmenu.parentgate", nullptr);
  // On the apple market the gate is always used; elsewhere only when the setting is the number 1,
  // so a JSON true does not switch it on.
  const bool gated = (gate.is_number() && gate.get<double>() == 1) || g.Market == g.MarketSet.apple;
  // Takes its own copy of the target, since it may run later, after the gate. The services are
  // held by reference and must outlive it.
  auto open = [&services, t, label] {
    if (services.openLink) services.openLink(t.override, t.targetPackageName, label);
  };
  if (gated) {
    lifetime_ += ParentLock::open(core_, open);
  } else {
    if (navigation_) audio.play(navigation_, {.channel = audio.findFreeChannel(2), .loops = 0});
    open();
  }
}

void MenuScene::onLogLevelButton() { core_.logLevel().step(); }

// Returning true keeps the key from the platform, false lets it through. The first press is kept
// and shows a toast; a further press before the timer has reset the count is let through. Other
// keys, and the release of this one, are not counted.
bool MenuScene::onKeyEvent(const engine::KeyEvent& key) {
  if (!key.isBackOrDelete() || key.phase != engine::KeyPhase::down) return false;
  backKeyTapped += 1;
  if (backKeyTapped >= 2) return false;  // the platform's own handling leaves the app
  const bool landscape = core_.platform().profile.orientation.find("landscape") != std::string::npos;
  auto toast = core_.toasts().createMessage(core_.getString(landscape ? 23 : 27));
  toast->showDialogue();
  // Kept so that hide can clear away a toast that is still showing.
  toasts_.push_back(toast);
  backKeyTimer_ = core_.platform().runtime.after(kBackKeyWindowMs, [this] {
    backKeyTimer_.reset();
    backKeyTapped = 0;
  });
  return true;
}

void MenuScene::hide(engine::SceneEvent& event) {
  // Works before the transition begins, so that no frame, key or timer callback acts on a menu
  // that is going away.
  if (!event.will()) return;
  core_.logger().dump("Core", "Exit Scene");
  keyListener_.cancel();
  frameListener_.cancel();
  promoTimer_.cancel();
  // Must come before the group is moved below, or a running slide would pull the tile back up.
  promoTween_.cancel();
  if (auto promo = promo_.lock()) {
    const auto bounds = promo->localBounds();
    // Puts the tile's top edge one drawn height below the screen, out of sight and ready for
    // another slide.
    promo->y = core_.screen().maxY + bounds.height() * promo->yScale - bounds.yMin * promo->yScale;
  }
  module_.savePromoData();
  if (rating_) {
    rating_->stop();
    rating_.reset();
  }
  for (auto& t : toasts_) t->cleanUp();
  toasts_.clear();
}

// Repeats the cancelling done in hide, for a scene destroyed without being hidden. The back-key
// timer is cancelled only here, so after a hide it still runs out and resets the count.
void MenuScene::destroy(engine::SceneEvent&) {
  core_.logger().dump("Core", "Destroy Scene");
  frameListener_.cancel();
  backKeyTimer_.cancel();
  keyListener_.cancel();
  // The scene holds the grid strongly, so it has to be taken out of its parent as well as
  // released.
  if (grid_) grid_->removeSelf();
  grid_.reset();
}

}  // namespace game
