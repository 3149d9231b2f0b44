/*
 * Picks one app to promote, loads its picture and builds a display group around it, in a wide
 * layout when `ui` is given and a square one when it is not. The choice and the picture come
 * first, so a failure in either returns nullptr before any display object is made. What a tap will
 * open is settled while the tile is built and goes, with a copy of the services, into the tap
 * handler. That handler works without the InlineAd: it opens the link, directly or through the
 * parental gate, or plays a sound when there is nothing to open.
 */
#include "game/promo/inline_ad.hpp"

#include <cmath>
#include <memory>

#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/util/json.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/promo/image_cache.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_links.hpp"
#include "game/promo/promo_utils.hpp"

namespace game {

namespace {
const char* kPromoTag = "Promo";
const char* kAdsTag = "Ads";

// Only a JSON number equal to 0 counts: 0 and 0.0 do, while a missing key, null, false or the
// string "0" does not.
bool isZero(const nlohmann::json* v) { return v && v->is_number() && v->get<double>() == 0; }

// What a tap on the panel opens.
struct TapData {
  // When an override exists, make leaves target empty, so either field alone is enough for the tap
  // to open something.
  std::string overrideUrl;
  std::string target;
  std::string source;
  bool any() const { return !overrideUrl.empty() || !target.empty(); }
};

// What a tap on one panel does.
struct PanelTap {
  InlineAdServices s;
  TapData tap;

  void operator()(engine::DisplayObject&) { onTap(); }

  void onTap() {
    if (!tap.any()) {
      // Nothing to open: a plain navigation sound, freed once it has played.
      engine::Audio& audio = s.audio;
      engine::SoundId sound = audio.loadSound(s.dirs.resource / "Resource/Sounds/navigation.mp3");
      // A zero id means the sound did not load, so there is nothing to play or free.
      if (!sound.id) return;
      const int channel = audio.play(sound, {.channel = audio.findFreeChannel(5)});
      // Without a channel no completion will come, so the sound has to be freed here.
      if (!channel) {
        audio.dispose(sound);
        return;
      }
      // The callback holds the audio reference and the sound itself, not this, because the tile
      // and its handler may be gone before the sound ends.
      audio.onComplete(channel, [&audio, sound](const engine::AudioCompletion&) { audio.dispose(sound); }).release();
      return;
    }
    const nlohmann::json gate =
        s.info.getValue(s.config.Market == "apple" ? "moregames.appleparentgate" : "moregames.parentgate");
    PromoLinks& links = s.links;
    // The action owns a copy of the tap data, since the gate may run it after onTap has returned.
    auto open = [&links, t = tap] { links.openLink(t.overrideUrl, t.target, t.source); };
    // Only the number 1 turns the gate on; the string "1", true or a missing key opens the link
    // directly, and so does an unset openGate.
    if (gate.is_number() && gate.get<double>() == 1 && s.openGate) s.openGate(open);
    else open();
  }
};
}  // namespace

InlineAd::Badge InlineAd::badgeFor(const std::string& market) {
  if (market == "apple") return {"Resource/Images/Buttons/badge_apple.png", 142.12, 42.24};
  if (market == "google") return {"Resource/Images/Buttons/badge_google.png", 141, 42};
  // Any market other than the two above, an empty one included, ends up here.
  return {"Resource/Images/Buttons/badge_amazon.png", 132, 38.5};
}

std::optional<nlohmann::json> InlineAd::chooseApp(const nlohmann::json& config, bool packGrid) {
  // The strip reads nothing from config and relies on the random choice alone; an unset callback
  // counts as no app.
  if (!packGrid) return s_.getPromoAppInfo ? s_.getPromoAppInfo("random", "LevelScene", "") : std::nullopt;
  const nlohmann::json* appId = engine::jsonFind(config, "appId");
  if (appId) {
    // A configured app wins as soon as it has a record; an id without one falls through to the
    // choices below.
    if (const nlohmann::json* rec = s_.info.getAppInfo(*appId)) return *rec;
  }
  // App 8 comes second and must pass checkAppForPromotion; if that callback is unset, the random
  // choice decides.
  if (const nlohmann::json* rec8 = s_.info.getAppInfo(8);
      rec8 && s_.checkAppForPromotion && s_.checkAppForPromotion(*rec8))
    return *rec8;
  return s_.getPromoAppInfo ? s_.getPromoAppInfo("random", "", "promoicon") : std::nullopt;
}

engine::GroupPtr InlineAd::make(const nlohmann::json& config, engine::ScrollView* scrollView,
                                const std::optional<InlineAdUi>& ui) {
  const bool packGrid = ui.has_value();
  const std::string scene = packGrid ? "MenuScene" : "LevelScene";
  const std::optional<nlohmann::json> chosen = chooseApp(config, packGrid);
  if (!chosen || !chosen->is_object()) {
    s_.logger.debug(kAdsTag, "Inline ad (" + scene + "): User has all defined apps for market installed. Not showing.");
    s_.logger.debug(kAdsTag, "Inline ad: Some problem with the promo images");
    return nullptr;
  }
  const nlohmann::json& app = *chosen;
  const std::string package = engine::jsonGet(app, "package", "");
  s_.logger.debug(kAdsTag, "Inline ad (" + scene + "): Showing user a promotion for app: " + package);

  // The picture: the wide one for the pack grid, the icon (or its drawn variant) for the strip.
  std::string file = engine::jsonGet(app, packGrid ? "promoicon" : "icon", "");
  if (const nlohmann::json* id = engine::jsonFind(app, "id")) {
    // Experiment variants replace only the strip's icon. Without an entry for the package, or with
    // an empty file name in it, the record's own icon stays.
    if (s_.info.getExperimentData(*id) && !packGrid) {
      auto it = s_.g.abExperiments.find(package);
      if (it != s_.g.abExperiments.end() && !it->second.filename.empty()) {
        file = it->second.filename;
        s_.logger.debug(kPromoTag, "Inline Ads: Using experiment icon variant: " + file);
      }
    }
  }
  const std::string imageDir = engine::jsonGet(s_.config.promoDefaults, "imageDir", PromoConfig::kImageDir);
  const std::string placeholder = packGrid ? PromoConfig::kDefaultPromoIcon : PromoConfig::kDefaultIcon;
  auto shown = s_.images.loadPicture(file, imageDir, placeholder);
  engine::BitmapPtr bitmap = shown.bitmap;
  file = shown.file;
  if (!bitmap) {
    s_.logger.debug(kAdsTag, "Inline ad: Some problem with more button");
    return nullptr;
  }

  // What a tap opens.
  const std::string& market = s_.config.Market;
  TapData tap;
  tap.overrideUrl = engine::jsonGet(app, "override", "");
  if (tap.overrideUrl.empty()) {
    const bool notOnAppStore =
        market == "apple" && (isZero(engine::jsonFind(app, "apple")) || isZero(engine::jsonFind(app, "appleid")));
    // An Apple record marked 0 keeps an empty target, so its tile still shows but a tap only plays
    // the sound.
    if (!notOnAppStore) tap.target = PromoLinks::targetOf(app, market);
  }
  tap.source = packGrid && market == "google" ? "VelmoraDLCgrid" : "VelmoraInline";

  auto tile = std::make_shared<engine::Group>();
  tile->name = packGrid ? "gridPromoTile" : "stripPromoTile";
  const Badge badgeInfo = badgeFor(market);
  const std::string name = engine::jsonGet(app, "name", "");
  std::shared_ptr<engine::DisplayObject> target;

  if (packGrid) {
    auto panel = engine::make<engine::Group>(tile.get());
    panel->name = "promoTilePanel";
    // Fits the picture to the tile's width and keeps its proportions: a 440 by 220 bitmap in a 110
    // wide tile gets 0.25 and shows at 110 by 55.
    const double scale = ui->width / bitmap->width();
    auto picture = engine::make<engine::Image>(panel.get(), bitmap, bitmap->width() * scale, bitmap->height() * scale);
    picture->name = "promoTilePicture";
    picture->y = -2;
    const double shownH = picture->height();
    auto heading = engine::make<engine::Group>(panel.get());
    heading->name = "promoTileHeading";
    auto bar = engine::make<engine::RoundedRect>(heading.get(), ui->width, ui->headingHeight, 3.0);
    bar->setFillColor(ui->headingFill);
    auto text = engine::make<engine::Text>(heading.get(), name, s_.gameFont, 0.5 * ui->headingHeight);
    text->name = "promoTileName";
    // The extra 20 leaves a margin: a name 120 wide in a 110 wide tile is scaled by 110 / 140 and
    // ends up about 94 wide.
    if (text->width() > ui->width) text->xScale = text->yScale = ui->width / (text->width() + 20);
    // Sets the bar on the picture's top edge. With a 55 high picture and a 24 high bar, y is -39.5
    // and the bar ends at -27.5, overlapping the raised picture by 2.
    heading->y = -shownH / 2 - ui->headingHeight / 2;
    auto badge =
        engine::Image::createRect(panel.get(), s_.dirs.resource / badgeInfo.file, badgeInfo.width, badgeInfo.height);
    badge->name = "promoTileBadge";
    badge->xScale = badge->yScale = ui->width < 120 ? 0.6 : 0.8;
    badge->y = 0.425 * shownH;
    target = panel;
  } else {
    auto panel = engine::make<engine::RoundedRect>(tile.get(), kPanelWidth, kPanelHeight, 5.0);
    panel->name = "promoTilePanel";
    panel->setFillColor(engine::Color{0, 0, 0, 0.25f});
    auto text = engine::make<engine::Text>(tile.get(), name, s_.gameFont, 16);
    text->name = "promoTileName";
    if (text->width() > kPanelWidth) text->xScale = text->yScale = kPanelWidth / (text->width() + 20);
    text->anchorY = 0;
    // With anchorY at 0 this is the text's top edge: -105.75, which is 6.75 below the panel's top
    // at -112.5.
    text->y = -0.47 * kPanelHeight;
    auto picture = engine::make<engine::Image>(tile.get(), bitmap, kIconSide, kIconSide);
    picture->name = "promoTilePicture";
    picture->y = -badgeInfo.height / 4;
    auto badge =
        engine::Image::createRect(tile.get(), s_.dirs.resource / badgeInfo.file, badgeInfo.width, badgeInfo.height);
    badge->name = "promoTileBadge";
    badge->y = 0.65 * kIconSide;
    target = panel;
  }
  // Stays empty when the caller passes no scroll view.
  std::weak_ptr<engine::ScrollView> weakScroll;
  if (scrollView) {
    // The scroll view is held by its parent; reach it weakly so a tile never keeps it.
    weakScroll = std::dynamic_pointer_cast<engine::ScrollView>(scrollView->weak_from_this().lock());
  }
  // No pressed look: the panel only hands a drag over and opens on release.
  engine::TapInScroll::attach(*target, s_.widgets,
                              {.slop = kDragSlop, .scrollView = weakScroll, .onTap = PanelTap{s_, tap}});
  return tile;
}

}  // namespace game
