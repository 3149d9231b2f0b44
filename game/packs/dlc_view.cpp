/*
 * Builds the scrolling grid of pack tiles and carries a tap on a tile through to the level scene.
 * create() reads the pack list, picks a layout and fills slots with pack tiles and a promo tile. A
 * tap runs the tile's act: openPack() for a shipped or recorded pack, or downloadPrompt() for a
 * remote one, which leads through adStep() and startDownload() to downloadFinished(). Both entries
 * refuse while busy() holds, so adStepRunning_ has to be cleared on every way out of the ad step.
 * Alerts and ads hold the tile weakly, since the grid can go while they are open.
 */
#include "game/packs/dlc_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "engine/display/thumbnail_cache.hpp"
#include "engine/files/files.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"
#include "game/core/toast.hpp"
#include "game/core/translation.hpp"
#include "game/packs/pack_settings.hpp"

namespace game {

namespace {

const engine::Color kAvailableFill = engine::Color::rgb255(69, 167, 32);
const engine::Color kPromoFill{0, 0, 0, 0.5f};

// The components pass through unscaled, unlike the 0 to 255 values given to rgb255 above.
engine::Color colorOf(const Rgb& c) {
  return engine::Color::rgb(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

}  // namespace

// The first object given creates the tap handling and later ones join it, so icon, heading and
// arrow lead to the same act. input and scroll are read at that first call, so buildTile() sets
// them before it tracks anything.
void DlcView::Tile::track(engine::DisplayObject& obj) {
  if (tap_) {
    tap_->attach(obj);
    return;
  }
  tap_ = engine::TapInScroll::attach(
      obj, engine::WidgetEnv{.input = input},
      {.slop = kDragSlop,
       .scrollView = scroll,
       .onPress = [this](engine::DisplayObject& touched, bool down) { press(touched, down); },
       .onTap = [this](engine::DisplayObject&) { tapped(); }});
}

// The scale at press down is kept and put back on release, so a press leaves no drift: an arrow
// resting at 1.5 goes to 1.47 and returns to 1.5. Only xScale is kept and it is written to both
// axes, so a pressed object must be scaled evenly.
void DlcView::Tile::press(engine::DisplayObject& touched, bool down) {
  // The arrow is pressed on its own; a touch on the icon or heading presses the tile.
  engine::DisplayObject& pressed = &touched == arrow.get() ? touched : static_cast<engine::DisplayObject&>(*this);
  if (down) restScale_ = pressed.xScale;
  pressed.xScale = pressed.yScale = down ? restScale_ * 0.98 : restScale_;
}

void DlcView::Tile::tapped() {
  // Holds the tile while act runs: act can switch scenes, and the grid that owns the tile may be
  // gone before it returns.
  auto keep = std::static_pointer_cast<Tile>(shared_from_this());
  if (act) act(*this);
}

DlcView::DlcView(Deps deps, PackGridServices services) : d_(std::move(deps)), services_(std::move(services)) {}

DlcView::~DlcView() = default;

// Asked for anew on each call and not kept; null without the service, so callers check it.
AdManagerApi* DlcView::adManager() const { return services_.adManager ? services_.adManager() : nullptr; }

// adStep() subtracts the session's start and lastDownloadTime from this, so both have to be
// wall-clock seconds too.
double DlcView::now() const { return static_cast<double>(d_.runtime.wallSeconds()); }

// Null before the first grid and once its scroll view has gone. The bare pointer does not keep the
// view alive.
engine::ScrollView* DlcView::scrollView() const { return scroll_.lock().get(); }

IconLayout DlcView::getIconLayout(int n, bool wide, double width, double height) {
  IconLayout l;  // the two-column default
  double leftShift = 0, upShift = 0;
  // Up to three packs, or four on a narrow screen, keep the default; the empty branch lets the
  // later ones leave these counts out of their conditions.
  if (n < 4 || (!wide && n == 4)) {
  } else if (wide && n <= 6) {
    l = {3, 140, 160, 150, 30};
    leftShift = 20;
  } else if (wide) {
    l = {4, 115, 125, 130, 20};
  } else if (n == 5) {
    l = {3, 130, 150, 140, 30};
  } else if (n == 6) {
    l = {3, 130, 150, 140, 30};
    upShift = 30;
  } else {
    l = {3, 100, 140, 100, 20};
  }
  // Centres the columns: the first centre lies (columns - 1) / 2 steps left of the middle. With
  // three columns, a width of 480 and an xStep of 100 that is 240 - 150 + 50 = 140, before any
  // left shift.
  l.startX = width / 2 - l.xStep * l.columns / 2 + l.xStep / 2 - leftShift;
  // Above six packs the grid scrolls, so the rows start near the top. Otherwise the first row sits
  // half a step above the middle, lowered by half a heading because the heading rises above the
  // icon.
  l.startY = n > 6 ? 0.75 * l.yStep : height / 2 - l.yStep / 2 + l.heading / 2 - upShift;
  return l;
}

// Each bound belongs to the bucket above it: 5 gives "5-10" and 30 gives "30+". A negative time,
// as after the clock is set back, falls in "<5".
std::string DlcView::getSessionBucket(double s) {
  if (s < 5) return "<5";
  if (s < 10) return "5-10";
  if (s < 15) return "10-15";
  if (s < 20) return "15-20";
  if (s < 25) return "20-25";
  if (s < 30) return "25-30";
  return "30+";
}

std::optional<int> DlcView::badgePercent(int finished, int total) {
  if (finished <= 0 || total <= 0) return std::nullopt;
  // The small addend makes up for rounding: 29 of 100 computes as 28.999999999999996, which floor
  // alone would turn into 28. The cap below covers more finished levels than the total, as 12 of
  // 10 would give 120.
  const int p = static_cast<int>(std::floor(static_cast<double>(finished) / total * 100 + 1e-9));
  return std::min(p, 100);
}

std::vector<LevelEntry> DlcView::createLevels(int n) {
  std::vector<LevelEntry> out;
  for (int i = 1; i <= n; ++i) out.push_back(LevelEntry{.id = i, .winParticle = "random"});
  return out;
}

engine::GroupPtr DlcView::create(std::function<void()> releaseMusic) {
  auto& g = d_.state;
  releaseMusic_ = std::move(releaseMusic);
  tiles_.clear();
  // A rebuilt grid starts with no ad step pending; a flag left set by the earlier grid would keep
  // busy() true and its tiles dead.
  adStepRunning_ = false;
  auto group = std::make_shared<engine::Group>();
  group->name = "packGrid";
  group_ = group;

  // Without a recorded download the time starts now. Left unset it would count as 0 in adStep(),
  // and the wait since the last download would seem long over.
  if (!g.lastDownloadTime) g.lastDownloadTime = static_cast<std::int64_t>(now());
  auto list = d_.content.init();
  // The caller still gets a valid, empty group; init() has already shown whatever toast applies.
  if (!list) return group;

  const auto& screen = d_.screen;
  // Counts the list's entries, including those skipped below, so the layout, the scroll lock and
  // the promo tile's offset follow the list's length and not the number of tiles shown.
  const int n = static_cast<int>(list->size());
  engine::ScrollViewOptions so;
  so.id = "packGridScroll";
  so.left = screen.centerX - screen.width / 2;
  so.top = screen.centerY - screen.height / 2;
  so.width = screen.width;
  so.height = screen.height;
  so.horizontalScrollDisabled = true;
  so.hideBackground = true;
  so.bottomPadding = kScrollBottomPad;
  auto scroll = engine::ScrollView::create(group.get(), {&d_.runtime, &d_.tweens, d_.input}, so);
  scroll->name = "packGridScroll";
  if (n <= 6) scroll->setIsLocked(true, "vertical");
  scroll_ = scroll;

  // 480 by 320 is 1.5 and counts as narrow, 568 by 320 is 1.775 and counts as wide. A zero height
  // is taken as narrow before it can be divided by.
  const bool wide = screen.height > 0 && screen.width / screen.height > 1.55;
  layout_ = getIconLayout(n, wide, screen.width, screen.height);
  const auto ownPhoto = firstOwnPhoto(*list);
  // The icons not kept from an earlier grid (or decoded ahead) are decoded side
  // by side, not one by one.
  if (d_.thumbnails) (void)d_.thumbnails->loadAll(iconsOf(*list, ownPhoto));
  // Slots count from 1 and advance only when a tile is placed, so a skipped entry leaves no gap.
  int slot = 1;
  for (const auto& entry : *list) {
    if (entry.source == PackSource::Advertisement) {
      auto* ads = adManager();
      if (d_.config.offlineMode || !ads) continue;
      const auto config = ads->getConfigForAdType(PromoTilePlace::menuScene);
      const auto enabled = config.is_object() ? config.find("enabled") : config.end();
      // The type is tested before get<bool>(), which throws on a value that is not a boolean. A
      // missing or false "enabled" means no promo tile.
      if (!config.is_object() || enabled == config.end() || !enabled->is_boolean() || !enabled->get<bool>()) continue;
      promoTile_.reset();
      engine::DisplayPtr tile;
      if (services_.newPromoTile)
        tile = services_.newPromoTile(config, *scroll, {layout_.tileWidth, layout_.heading, kPromoFill});
      if (!tile) continue;  // the slot goes to the next entry
      tile->x = layout_.slotX(slot);
      tile->y = layout_.slotY(slot) - (n > 6 ? 4 : 9);
      // In place but invisible until toggleAd() raises its alpha.
      tile->alpha = 0;
      scroll->insert(tile);
      promoTile_ = tile;
      ++slot;
      continue;
    }
    if (d_.config.offlineMode && entry.source != PackSource::Bundled) continue;
    if (auto tile = buildTile(*scroll, entry, slot, ownPhoto)) {
      tiles_.push_back(tile);
      ++slot;
    }
  }
  return group;
}

// Tests only that the file exists; one that exists but does not decode is replaced later by the
// fallbacks in buildTile().
std::filesystem::path DlcView::iconFile(const PackEntry& entry) const {
  auto own = engine::basePath(d_.dirs, std::string(kIconFolder) + entry.package + ".jpg", engine::BaseDir::Resource);
  return engine::files::exists(own) ? own : engine::basePath(d_.dirs, kDefaultIcon, engine::BaseDir::Resource);
}

// Has to agree with the skips in create(), because iconsOf() uses it to decode just the icons that
// pack tiles will ask for. Advertisement entries get their tile from a service instead.
bool DlcView::shows(const PackEntry& entry) const {
  return entry.source != PackSource::Advertisement && (!d_.config.offlineMode || entry.source == PackSource::Bundled);
}

std::optional<std::filesystem::path> DlcView::firstOwnPhoto(const std::vector<PackEntry>& list) const {
  // The own-photo list is read only for a grid with the own-photo tile.
  const bool tile = std::any_of(list.begin(), list.end(), [this](const PackEntry& entry) {
    return entry.package == PackList::kUserPuzzles && shows(entry);
  });
  if (!tile || !services_.loadUserPuzzles) return std::nullopt;
  for (const auto& level : services_.loadUserPuzzles()) {
    // The first level with a real image decides. If its file is missing the search ends, and the
    // tile shows the package's icon, not a later photo.
    if (!level.image || *level.image == "empty") continue;
    auto file = d_.dirs.documents / *level.image;
    if (engine::files::exists(file)) return file;
    break;
  }
  return std::nullopt;
}

std::vector<engine::ThumbnailCache::Want> DlcView::iconsOf(const std::vector<PackEntry>& list,
                                                           const std::optional<std::filesystem::path>& ownPhoto) const {
  std::vector<engine::ThumbnailCache::Want> icons;
  for (const auto& entry : list) {
    if (!shows(entry)) continue;
    // The same preference as in buildTile(); if the two differed, the file decoded ahead would not
    // be the one the tile loads.
    const bool photo = entry.package == PackList::kUserPuzzles && ownPhoto;
    icons.push_back({photo ? *ownPhoto : iconFile(entry), 0, 0});
  }
  return icons;
}

// Names the files the next grid will want without building it, so that they can be decoded ahead.
// Empty without a cache, as nothing would keep the result.
std::vector<engine::ThumbnailCache::Want> DlcView::firstIcons() const {
  if (!d_.thumbnails) return {};
  const auto list = PackList::load(d_.dirs, &d_.logger);
  return iconsOf(list, firstOwnPhoto(list));
}

std::shared_ptr<DlcView::Tile> DlcView::buildTile(engine::ScrollView& scroll, const PackEntry& entry, int slot,
                                                  const std::optional<std::filesystem::path>& ownPhoto) {
  auto& g = d_.state;
  const auto& dirs = d_.dirs;
  auto tile = std::make_shared<Tile>();
  tile->name = "packTile:" + entry.package;
  tile->appID = entry.package;
  tile->url = d_.config.dlcUrlBase + entry.package + ".zip";
  tile->isUserPuzzles = entry.package == PackList::kUserPuzzles;
  tile->input = d_.input;
  tile->scroll = std::static_pointer_cast<engine::ScrollView>(scroll.shared_from_this());
  tile->x = layout_.slotX(slot);
  tile->y = layout_.slotY(slot);
  const double width = layout_.tileWidth;
  const double headingHeight = layout_.heading;

  // The icon, kept in the cache for the next build of the grid.
  auto iconImage = [&](const std::filesystem::path& file) -> std::shared_ptr<engine::Image> {
    if (d_.thumbnails) {
      auto b = d_.thumbnails->load(file);
      return b ? std::make_shared<engine::Image>(std::move(b)) : nullptr;
    }
    auto img = engine::Image::create(nullptr, file);
    return img && img->isLoaded() ? img : nullptr;
  };
  // Tried in order: own photo, the package's icon, the default icon, an empty image. iconImage
  // returns null for a file that does not load, which moves the chain on, and the empty image
  // spares the code below any null check.
  std::shared_ptr<engine::Image> icon;
  if (tile->isUserPuzzles && ownPhoto) icon = iconImage(*ownPhoto);
  if (!icon)
    icon =
        iconImage(engine::basePath(dirs, std::string(kIconFolder) + entry.package + ".jpg", engine::BaseDir::Resource));
  if (!icon) icon = iconImage(engine::basePath(dirs, kDefaultIcon, engine::BaseDir::Resource));
  if (!icon) icon = std::make_shared<engine::Image>(nullptr, 0, 0);
  // Fits the width alone, so the height follows the picture's shape: a 260-wide icon on a 130-wide
  // tile gets 0.5. The empty image has no width and takes 1, which avoids a division by zero.
  const double iconScale = icon->width() > 0 ? width / icon->width() : 1;
  icon->xScale = icon->yScale = iconScale;
  icon->name = "packIcon";
  const double shownW = icon->width() * iconScale, shownH = icon->height() * iconScale;

  // The heading, centred above the icon, its bottom edge 2 below the icon's top.
  auto heading = std::make_shared<engine::RoundedRect>(width, headingHeight, 3);
  heading->name = "packHeading";
  // For an icon shown 120 high and a heading of 20 this is -60 + 2 - 10 = -68, so the heading
  // spans -78 to -58 and overlaps the icon by 2.
  heading->y = -shownH / 2 + 2 - headingHeight / 2;
  auto label = std::make_shared<engine::Text>(d_.translation.getStringFromPackage(entry.package), d_.fontPath,
                                              headingHeight / 2);
  label->name = "packName";
  label->y = heading->y;
  label->setFillColor(engine::Color::rgb(1, 1, 1));
  // Shrinks a long name to leave 5 free on each side, and never enlarges a short one: 160 wide on
  // a 130-wide tile gets 120 / 160 = 0.75.
  if (label->width() > width - 10 && label->width() > 0) label->xScale = label->yScale = (width - 10) / label->width();
  tile->insert(heading);
  tile->insert(label);
  tile->insert(icon);
  tile->icon = icon;
  tile->heading = heading;

  // The download arrow.
  auto arrow =
      engine::Image::createRect(nullptr, dirs, kArrowImage, engine::BaseDir::Resource, 64, 64, d_.contentScale);
  arrow->name = "packDownloadArrow";
  // Tied to the icon's scale, as the badge is below: an icon at 0.5 gives 1.5. Icons of another
  // pixel width therefore change the size of both.
  arrow->xScale = arrow->yScale = 3 * iconScale;
  arrow->x = 0.375 * shownW;
  arrow->y = 0.325 * shownH;
  tile->insert(arrow);
  tile->arrow = arrow;

  // The place in downloadedAppIDs, through which openPack() reaches the record. If an id occurs
  // twice the later record wins. The tile keeps the number, so records must not be reordered while
  // the grid is up.
  std::optional<int> saveIndex;
  for (std::size_t i = 0; i < g.downloadedAppIDs.size(); ++i)
    if (g.downloadedAppIDs[i].id == entry.package) saveIndex = static_cast<int>(i);
  tile->bundled = entry.source == PackSource::Bundled;
  if (saveIndex || tile->bundled) {
    // An open tile.
    arrow->isVisible = false;
    const auto* settings = DlcConfig::find(entry.package);
    heading->setFillColor(settings && settings->menuSceneHeadingColor ? colorOf(*settings->menuSceneHeadingColor)
                                                                      : kAvailableFill);
    tile->saveIndex = saveIndex;
    tile->act = lifetime_.guard([this](Tile& t) { openPack(t); });
    int finished = 0;
    if (auto it = g.highestPieces.find(entry.package); it != g.highestPieces.end())
      finished = static_cast<int>(it->second.size());
    // A recorded pack counts its level list, or its levelCount when it has no list. A shipped pack
    // counts the pictures in its settings, and without those the level list now in the state.
    int total = 0;
    if (saveIndex) {
      const auto& record = g.downloadedAppIDs[static_cast<std::size_t>(*saveIndex)];
      total = record.levels ? static_cast<int>(record.levels->size()) : record.levelCount;
    } else if (settings && settings->winParticles) {
      total = static_cast<int>(settings->winParticles->size());
    } else {
      total = static_cast<int>(g.levels.size());
    }
    tile->percent = tile->isUserPuzzles ? std::nullopt : badgePercent(finished, total);
    auto badge = std::make_shared<engine::Group>();
    badge->name = "packBadge";
    badge->x = 0.38 * shownW;
    badge->y = 0.32 * shownH;
    badge->rotation = -10;
    badge->xScale = badge->yScale = 3 * iconScale;
    engine::Image::createRect(badge.get(), dirs, kBadgeImage, engine::BaseDir::Resource, 44.8, 37.1, d_.contentScale);
    auto text =
        engine::make<engine::Text>(badge.get(), std::to_string(tile->percent.value_or(0)) + "%", d_.fontPath, 14.0);
    text->name = "packBadgeText";
    text->x = -2;
    text->y = 3;
    // The badge is built even without a percentage and only hidden, so tile->badge is set on every
    // open tile.
    badge->alpha = tile->percent ? 1 : 0;
    tile->insert(badge);
    tile->badge = badge;
  } else {
    // A remote tile.
    tile->remote = true;
    heading->setFillColor(engine::Color::rgb(0, 0, 0, 0.6f));
    icon->alpha = 0.6;
    tile->act = lifetime_.guard([this](Tile& t) { downloadPrompt(t); });
    tile->track(*arrow);
  }
  // The name and the badge are not tracked themselves; the arrow is tracked only on a remote tile,
  // where it is visible.
  tile->track(*icon);
  tile->track(*heading);
  scroll.insert(tile);
  return tile;
}

void DlcView::toggleAd(double newAlpha) {
  if (auto tile = promoTile_.lock()) tile->alpha = newAlpha;
}

void DlcView::gotoLevels(const LevelSceneArgs& args) {
  if (releaseMusic_) {
    // Moved out and cleared before the call, so the music is released once per create(), even if
    // the release leads back here.
    auto release = std::move(releaseMusic_);
    releaseMusic_ = nullptr;
    release();
  }
  if (services_.gotoLevelScene) services_.gotoLevelScene(args);
}

// adStepRunning_ covers the question and the ad, when the content handler has no job yet.
bool DlcView::busy() const { return adStepRunning_ || d_.content.busy(); }

void DlcView::openPack(Tile& tile) {
  auto& g = d_.state;
  if (busy()) return;
  // A record takes precedence over the shipped copy. The index is checked again because the list
  // belongs to the shared state and may have changed since the tile was built.
  if (tile.saveIndex && static_cast<std::size_t>(*tile.saveIndex) < g.downloadedAppIDs.size()) {
    const auto& record = g.downloadedAppIDs[static_cast<std::size_t>(*tile.saveIndex)];
    const int count = record.levels ? static_cast<int>(record.levels->size()) : record.levelCount;
    gotoLevels({.appID = tile.appID, .isBundled = false, .levels = createLevels(count), .fromMenu = true});
    return;
  }
  LevelSceneArgs args{.appID = tile.appID, .isBundled = true, .fromMenu = true};
  if (const auto* settings = DlcConfig::find(tile.appID); settings && settings->winParticles) {
    // The shipped pack's pictures go to the level scene with it, and are kept as the
    // level list last put in place, which the player's data saves.
    args.levels = *settings->winParticles;
    g.levels = *settings->winParticles;
  }
  gotoLevels(args);
}

void DlcView::downloadPrompt(Tile& tile) {
  if (busy()) {
    d_.logger.debug(kTag, "A download is already under way");
    return;
  }
  auto* ads = adManager();
  std::weak_ptr<Tile> weak = std::static_pointer_cast<Tile>(tile.shared_from_this());
  if (ads && ads->areAdsEnabled() && ads->getNetwork(AdType::rewardedVideo)) {
    adStepRunning_ = true;
    adAlert_ = d_.alerts.showAlert(d_.translation.getString(93), d_.translation.getString(94),
                                   {d_.translation.getString(3), d_.translation.getString(4)},
                                   [this, weak](const engine::AlertResult& r) {
                                     // Cleared on any answer, so that declining leaves the grid
                                     // usable; adStep() sets it again if an ad is shown.
                                     adStepRunning_ = false;
                                     if (r.action == "clicked" && r.index == 1) adStep(weak);
                                   });
    return;
  }
  adStep(weak);
}

void DlcView::adStep(std::weak_ptr<Tile> weak) {
  auto& g = d_.state;
  // Each way out has to resume this: the refusal below does so itself, and the other paths do it
  // in startDownload(), which an ad reaches through onClose.
  d_.audio.pause(1);
  if (d_.input) d_.input->releaseAllFocus();
  const double t = now();
  const double sinceStart = t - static_cast<double>(d_.config.sessionTimeStamp);
  auto onClose = lifetime_.guard([this, weak](bool skipped) { startDownload(weak, skipped); });
  auto* ads = adManager();
  for (AdType type : {AdType::rewardedVideo, AdType::interstitial}) {
    auto network = ads ? ads->getNetwork(type) : std::nullopt;
    if (!network) continue;
    d_.logger.debug(kTag, (type == AdType::rewardedVideo ? "Rewarded Ad: " : "Interstitial Ad: ") + *network);
    // The flag and the callback are set before show(), so that an ad closing at once still finds
    // its callback and the flag is not set again after startDownload() has cleared it.
    adStepRunning_ = true;
    ads->setCallback(*network, onClose);
    ads->show(type);
    track("PackAdTypeShown", std::string(adTypeName(type)));
    return;
  }
  const double sinceDownload = t - static_cast<double>(g.lastDownloadTime.value_or(0));
  d_.logger.debug(kTag, "No ad (pack " + std::to_string(g.DlcPacksLoaded) + ", " + getSessionBucket(sinceStart) +
                            "s after start. Last DL completed " +
                            std::to_string(static_cast<long long>(sinceDownload)) + "s ago)");
  // Without an ad, a download has to wait until kPleaseWaitSeconds have passed both since the
  // session began and since the last download. A simulator is exempt.
  if (!d_.profile.isSimulator() && (sinceStart < kPleaseWaitSeconds || sinceDownload < kPleaseWaitSeconds)) {
    d_.audio.resume(1);
    showToast(d_.translation.getString(98));
    return;
  }
  startDownload(weak, false);
}

void DlcView::startDownload(std::weak_ptr<Tile> weak, bool rewardSkipped) {
  adStepRunning_ = false;
  d_.audio.resume(1);
  if (rewardSkipped) return;
  // The ad may have outlasted the grid; with the tile gone nothing is downloaded. The strings are
  // copied because the callback can run after the tile has gone.
  auto tile = weak.lock();
  if (!tile) return;
  const std::string appID = tile->appID, url = tile->url;
  d_.logger.debug(kTag, "Downloading " + url);
  // The handle has to be kept: dropping it cancels a running download and silences its callback.
  // The callback never runs inside this call, so download_ is set by the time downloadFinished()
  // is reached.
  download_ = d_.content.downloadRemoteContent(
      url, appID, [this, appID, url](const DownloadOutcome& out) { downloadFinished(appID, url, out); });
  if (!download_) d_.logger.debug(kTag, "Download not started: " + url);
}

void DlcView::downloadFinished(const std::string& appID, const std::string& url, const DownloadOutcome& out) {
  auto& g = d_.state;
  if (out.ok && *out.ok && out.index) {
    track("PackDownload", appID);
    ++g.DlcPacksLoaded;
    d_.logger.debug(kTag, "Pack downloads this session: " + std::to_string(g.DlcPacksLoaded));
    g.lastDownloadTime = static_cast<std::int64_t>(now());
    const int count = g.downloadedAppIDs[static_cast<std::size_t>(*out.index)].levelCount;
    // The install's result is taken in this frame (the record saved, the overlay
    // hidden); building the level scene is a frame's work of its own, so it opens
    // on the next frame and the player never waits on one frame doing both.
    openLevels_ = d_.runtime.after(
        1, [this, args = LevelSceneArgs{.appID = appID, .levels = createLevels(count), .fromMenu = true}] {
          // Released before the scene changes, so that tearing down this view does not cancel the
          // timer that is now running.
          openLevels_.release();
          gotoLevels(args);
        });
    return;
  }
  // A failed unpacking or install was reported by the installer, with its toast.
  if (out.installFailed) return;
  track("PackDownloadFailed", appID);
  if (out.reason && *out.reason == ContentHandler::kOutOfSpace) {
    showToast(d_.translation.getString(34));
    d_.logger.error(kTag, "Download failed: " + url + " (no space left)");
    return;
  }
  engine::HttpRequest probe;
  probe.url = d_.connectivityProbeUrl;
  probe.timeoutSeconds = 10;
  // The probe only chooses the message: if it fails too, the connection is blamed, otherwise the
  // error is reported as unknown. The download is not tried again.
  probe_ = d_.http.request(probe, [this, url](const engine::HttpResponse& r) {
    probe_.release();  // delivered: nothing is left to cancel
    if (r.isError) {
      showToast(d_.translation.getString(29) + "?");
      d_.logger.error(kTag, "Download failed: " + url + " (no Internet connection)");
    } else {
      showToast(d_.translation.getString(33) + "?");
      d_.logger.error(kTag, "Download failed: " + url + " (unknown error)");
    }
  });
}

void DlcView::showToast(const std::string& text) {
  if (auto t = d_.toasts.createMessage(text)) t->showDialogue();
}

// Does nothing without an analytics client, so callers need no check of their own.
void DlcView::track(const std::string& category, const std::string& action) {
  if (d_.analytics) d_.analytics->event(category, action, "", 1);
}

}  // namespace game
