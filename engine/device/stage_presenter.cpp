#include "engine/device/stage_presenter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_events.hpp"

namespace engine {

namespace {

const Color kInk = Color::rgb255(40, 44, 52);
const Color kAccent = Color::rgb255(52, 120, 246);
const Color kPanel = Color::rgb255(255, 255, 255);

// The result has no position yet. Callers place it by its centre, so text that should start at a
// given left edge needs half its width added to x, as the link card does.
std::shared_ptr<Text> label(Group* parent, const std::string& text, double size, Color color, bool bold = false,
                            double wrap = 0, TextAlign align = TextAlign::Center) {
  TextOptions o;
  o.text = text;
  o.font = bold ? kSystemFontBold : kSystemFont;
  o.fontSize = size;
  o.width = wrap;
  o.align = align;
  auto t = make<Text>(parent, o);
  t->setFillColor(color);
  return t;
}

// A rounded button with a label; tap runs fn.
std::shared_ptr<Group> button(Group* parent, const std::string& name, const std::string& text, double w, double h,
                              Color fill, Color ink, std::function<void()> fn) {
  auto g = make<Group>(parent);
  g->name = name;
  auto bg = make<RoundedRect>(g.get(), w, h, h / 4);
  // The background carries the name as well as the group, since it is the object that holds the
  // tap and touch listeners.
  bg->name = name;
  bg->setFillColor(fill);
  bg->onTap = [fn = std::move(fn)](TapEvent&) {
    if (fn) fn();
    return true;
  };
  // Touches are taken as well as taps, so a press on the button does not also reach what lies
  // under it.
  bg->onTouch = [](TouchEvent&) { return true; };
  auto t = label(g.get(), text, h * 0.42, ink, true);
  // Text that is too wide shrinks on both axes, keeping its proportions and 4 units free on each
  // side. On a button 130 wide, a text of 152.5 gets the scale 122 / 152.5 = 0.8.
  if (t->width() > w - 8) {
    const double s = (w - 8) / t->width();
    t->xScale = t->yScale = s;
  }
  return g;
}

}  // namespace

// Both are held by reference and must outlive the presenter, whose destructor still removes groups
// from the stage.
StagePresenter::StagePresenter(Runtime& runtime, Stage& stage) : runtime_(runtime), stage_(stage) {}

StagePresenter::~StagePresenter() {
  // Callbacks are cut off first, so that no button can call into a presenter that is being taken
  // apart. The groups must then be removed by hand: the stage owns them, and they would stay on
  // screen after the weak pointers are gone.
  lifetime_.clear();
  // The timer's callback captures this, so it must not run after the destructor.
  noticeTimer_.cancel();
  drop(ad_);
  drop(consent_);
  drop(picker_);
  drop(linkCard_);
  drop(notice_);
  for (auto& [id, g] : alerts_) drop(g);
}

// Works for a group that is shown, already gone or never made: an expired pointer is only reset.
// Hide methods can therefore be called at any time. No callback of the overlay is called from
// here.
void StagePresenter::drop(std::weak_ptr<Group>& g) {
  if (auto p = g.lock()) p->removeSelf();
  g.reset();
}

// A full-screen group on the top level whose backdrop takes every touch.
GroupPtr StagePresenter::overlay(const std::string& name, double dim) {
  auto g = make<Group>(stage_.topLevel().get());
  g->name = name;
  // Far larger than the screen, so a window resized meanwhile stays covered.
  const double side = 4 * std::max(stage_.actualContentWidth(), stage_.actualContentHeight());
  // The square is centred, so it reaches half its side in each direction: on a 480 by 320 stage
  // the side is 1920, covering 960 units around the centre.
  auto back = make<Rect>(g.get(), side, side);
  back->name = name + "Backdrop";
  back->x = stage_.contentCenterX();
  back->y = stage_.contentCenterY();
  back->setFillColor(Color::rgb(0, 0, 0, static_cast<float>(dim)));
  back->isHitTestable = true;  // also when fully transparent
  // Both listeners return true to mark the event as handled; without them it would go on to the
  // scene below.
  back->onTouch = [](TouchEvent&) { return true; };
  back->onTap = [](TapEvent&) { return true; };
  return g;
}

// --- ads ---

void StagePresenter::showAd(const AdOverlayInfo& info, std::function<void()> onClose) {
  // One ad is shown at a time. The replaced one goes without its onClose being called.
  drop(ad_);
  auto g = overlay("standinAd", 0.92);
  ad_ = g;
  const double cx = stage_.contentCenterX(), cy = stage_.contentCenterY();
  const double w = stage_.actualContentWidth(), h = stage_.actualContentHeight();
  const double left = stage_.screenOriginX(), top = stage_.screenOriginY();

  // Keeps 20 units free on both sides of a small screen: a width of 300 gives a panel of 260
  // instead of 360.
  auto panel = make<RoundedRect>(g.get(), std::min(360.0, w - 40), std::min(220.0, h - 40), 14);
  panel->x = cx;
  panel->y = cy;
  panel->setFillGradient(Color::rgb255(255, 214, 102), Color::rgb255(255, 153, 102));
  panel->onTap = [](TapEvent&) { return true; };

  auto title = label(g.get(), "Test Ad", 34, kInk, true);
  title->x = cx;
  title->y = cy - 48;
  auto kind = label(g.get(), info.adType == "rewardedVideo" ? "Rewarded video" : "Interstitial", 18, kInk);
  kind->x = cx;
  kind->y = cy;
  auto mode = label(g.get(), info.testMode ? "Test mode" : "Stand-in for the ad network", 11, kInk);
  mode->x = cx;
  mode->y = cy + 26;

  auto badge = make<RoundedRect>(g.get(), 64, 18, 4);
  // Positions are centres, so this is a margin of 8 plus half the badge's width of 64; the next
  // line does the same with half of 18.
  badge->x = left + 8 + 32;
  badge->y = top + 8 + 9;
  badge->setFillColor(Color::rgb255(255, 204, 0));
  auto badgeText = label(g.get(), "TEST AD", 10, kInk, true);
  badgeText->x = badge->x;
  badgeText->y = badge->y;

  if (info.countdownSeconds > 0) {
    auto count = label(g.get(), "Reward in " + std::to_string(info.countdownSeconds) + " s", 14, kInk, true);
    count->name = "standinAdCountdown";
    count->x = cx;
    count->y = cy + 62;
    countdown_ = count;
  } else {
    // Forgets the label of an earlier ad, so that updateAdCountdown has nothing to change for an
    // ad without a countdown.
    countdown_.reset();
  }

  auto close = button(g.get(), "standinAdClose", "X", 30, 30, Color::rgb(1, 1, 1, 0.9f), kInk,
                      lifetime_.guard([onClose = std::move(onClose)] {
                        if (onClose) onClose();
                      }));
  close->x = left + w - 8 - 15;
  close->y = top + 8 + 15;
}

// Changes the text only; closing the ad is left to the caller. Does nothing when no countdown
// label exists. Zero and negative values both read as earned.
void StagePresenter::updateAdCountdown(int secondsLeft) {
  if (auto t = countdown_.lock())
    t->setText(secondsLeft > 0 ? "Reward in " + std::to_string(secondsLeft) + " s" : "Reward earned");
}

void StagePresenter::hideAd() {
  drop(ad_);
  countdown_.reset();
}

// --- consent form ---

void StagePresenter::showConsentForm(std::function<void(bool)> onAnswer) {
  drop(consent_);
  auto g = overlay("standinConsent", 0.6);
  consent_ = g;
  const double cx = stage_.contentCenterX(), cy = stage_.contentCenterY();
  auto panel = make<RoundedRect>(g.get(), 320, 190, 10);
  panel->x = cx;
  panel->y = cy;
  panel->setFillColor(kPanel);
  panel->onTap = [](TapEvent&) { return true; };
  auto title = label(g.get(), "Privacy choices", 18, kInk, true);
  title->x = cx;
  title->y = cy - 66;
  auto text = label(g.get(),
                    "This app and its ad partner would like to use data to show ads. "
                    "This is the desktop stand-in for the consent form.",
                    11, kInk, false, 280);
  text->x = cx;
  text->y = cy - 20;
  // Both buttons need the same callback, so they share one function object instead of each holding
  // a copy. It may be empty, hence the test before each call.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
  auto yes =
      button(g.get(), "standinConsentYes", "Consent", 130, 34, kAccent, Color::rgb(1, 1, 1), lifetime_.guard([answer] {
        if (*answer) (*answer)(true);
      }));
  // With buttons 130 wide, 72 to each side of the centre leaves a gap of 14 between them: this one
  // spans cx + 7 to cx + 137, inside the panel's half width of 160.
  yes->x = cx + 72;
  yes->y = cy + 56;
  auto no = button(g.get(), "standinConsentNo", "Do not consent", 130, 34, Color::rgb255(230, 232, 236), kInk,
                   lifetime_.guard([answer] {
                     if (*answer) (*answer)(false);
                   }));
  no->x = cx - 72;
  no->y = cy + 56;
}

void StagePresenter::hideConsentForm() { drop(consent_); }

// --- alerts ---

void StagePresenter::showAlert(const AlertInfo& info, std::function<void(int)> onButton) {
  // Only a dialog with the same id is replaced. Dialogs with other ids stay, and the new one is
  // drawn over them with its own backdrop.
  hideAlert(info.id);
  auto g = overlay("standinAlert", 0.45);
  alerts_[info.id] = g;
  const double cx = stage_.contentCenterX(), cy = stage_.contentCenterY();
  const double panelW = 300;

  // Made before the texts so that it lies behind them. Its height of 100 is provisional, as the
  // real one depends on the wrapped texts measured below.
  auto panel = make<RoundedRect>(g.get(), panelW, 100, 10);
  panel->setFillColor(kPanel);
  panel->onTap = [](TapEvent&) { return true; };
  auto title = label(g.get(), info.title, 16, kInk, true, panelW - 32);
  auto message = label(g.get(), info.message, 12, kInk, false, panelW - 32);
  // An empty title or message counts as no height, whatever its label would measure.
  const double titleH = info.title.empty() ? 0 : title->height();
  const double messageH = info.message.empty() ? 0 : message->height();
  const double buttonH = 30;
  // Adds up margins, texts and the button row from top to bottom. A title of 20 and a message of
  // 30 give 18 + 20 + 8 + 30 + 16 + 30 + 14 = 136; with both empty the sum is 86 and the minimum
  // of 100 applies.
  const double panelH = std::max(100.0, 18 + titleH + 8 + messageH + 16 + buttonH + 14);
  panel->setHeight(panelH);
  panel->x = cx;
  panel->y = cy;
  const double top = cy - panelH / 2;
  title->x = cx;
  title->y = top + 18 + titleH / 2;
  message->x = cx;
  message->y = top + 18 + titleH + 8 + messageH / 2;

  const int n = static_cast<int>(info.buttons.size());
  const double gap = 8;
  // Buttons share the row but grow no wider than 130: three get (268 - 16) / 3 = 84 each, two get
  // the full 130. The max avoids a division by zero for a dialog without buttons, which only
  // hideAlert can take down.
  const double bw = std::min(130.0, (panelW - 32 - gap * (n - 1)) / std::max(1, n));
  const double rowW = n * bw + (n - 1) * gap;
  auto cb = std::make_shared<std::function<void(int)>>(std::move(onButton));
  for (int i = 0; i < n; ++i) {
    const bool primary = i == 0;
    auto b = button(g.get(), "standinAlertButton" + std::to_string(i + 1), info.buttons[static_cast<std::size_t>(i)],
                    bw, buttonH, primary ? kAccent : Color::rgb255(230, 232, 236), primary ? Color::rgb(1, 1, 1) : kInk,
                    lifetime_.guard([cb, index = i + 1] {
                      if (*cb) (*cb)(index);
                    }));
    // Centres the row: three buttons of 84 make a row of 268, so their centres fall at cx - 92, cx
    // and cx + 92.
    b->x = cx - rowW / 2 + bw / 2 + i * (bw + gap);
    b->y = top + panelH - 14 - buttonH / 2;
  }
}

// An unknown id is ignored, which showAlert relies on for a new dialog. The entry is erased too,
// so the map holds only dialogs that have not been hidden.
void StagePresenter::hideAlert(std::uint64_t id) {
  auto it = alerts_.find(id);
  if (it == alerts_.end()) return;
  drop(it->second);
  alerts_.erase(it);
}

// --- photo picker ---

void StagePresenter::showPhotoPicker(const std::vector<std::filesystem::path>& files,
                                     std::function<void(const std::filesystem::path&)> onPick,
                                     std::function<void()> onCancel) {
  // Replaces the whole state, so a picker opened over another starts at its first page with its
  // own callbacks. The files are copied, so the list does not follow later changes to the
  // caller's.
  pick_ = {files, std::move(onPick), std::move(onCancel), 0};
  buildPickerPage();
}

// Builds the current page from pick_ alone, replacing the group on screen. It runs when the picker
// opens and again after a page button.
void StagePresenter::buildPickerPage() {
  drop(picker_);
  auto g = overlay("standinPhotoPicker", 0.6);
  picker_ = g;
  const double cx = stage_.contentCenterX(), cy = stage_.contentCenterY();
  auto panel = make<RoundedRect>(g.get(), 440, 290, 10);
  panel->x = cx;
  panel->y = cy;
  panel->setFillColor(kPanel);
  panel->onTap = [](TapEvent&) { return true; };
  auto title = label(g.get(), "Choose a photo", 16, kInk, true);
  title->x = cx;
  title->y = cy - 124;

  // Rounds up: 8 files make one page, 9 make two. An empty list still counts as one page, so that
  // pages - 1 below cannot wrap around.
  const std::size_t pages = std::max<std::size_t>(1, (pick_.files.size() + kPhotosPerPage - 1) / kPhotosPerPage);
  pick_.page = std::min(pick_.page, pages - 1);
  const std::size_t first = pick_.page * kPhotosPerPage;
  const double cellW = 100, cellH = 84, thumbW = 92, thumbH = 62;
  if (pick_.files.empty()) {
    auto empty = label(g.get(), "No pictures in the folder. Drop an image file onto the window.", 12, kInk, false, 380);
    empty->x = cx;
    empty->y = cy - 20;
  }
  for (std::size_t i = first; i < pick_.files.size() && i < first + kPhotosPerPage; ++i) {
    const std::size_t slot = i - first;
    // Four columns and two rows around the centre. Slot 5 is column 1 of row 1: x = cx - 150 + 100
    // = cx - 50 and y = cy - 62 + 92 = cy + 30.
    const double x = cx - 1.5 * cellW + static_cast<double>(slot % 4) * cellW;
    const double y = cy - 62 + static_cast<double>(slot / 4) * (cellH + 8);
    auto frame = make<Rect>(g.get(), thumbW + 4, thumbH + 4);
    frame->name = "standinPhoto" + std::to_string(slot + 1);
    frame->x = x;
    frame->y = y;
    frame->setFillColor(Color::rgb255(230, 232, 236));
    const std::filesystem::path file = pick_.files[i];
    frame->onTap = lifetime_.guard([this, file](TapEvent&) {
      if (pick_.onPick) {
        // Called through a copy, because the call leads to hidePhotoPicker, which clears pick_ and
        // would destroy the function while it runs.
        auto fn = pick_.onPick;
        fn(file);  // the source hides the picker
      }
      return true;
    });
    // A small copy only: camera photos are large, and the picker shows eight. They
    // are scaled down while decoded, so that a 12000 by 9000 photo stays small.
    const double px = std::max(1.0, stage_.contentScale());
    // The size asked for is in pixels, 184 by 124 at a content scale of 2. A file that cannot be
    // decoded leaves the grey frame and the name, and can still be tapped.
    if (BitmapPtr full = Bitmap::loadFitting(file, static_cast<int>(thumbW * px), static_cast<int>(thumbH * px));
        full && full->width() > 0 && full->height() > 0) {
      // The smaller ratio fits the whole photo into the cell without distortion. A decoded size of
      // 184 by 138 gives min(0.5, 0.449), so it is shown at about 82.7 by 62, and at a content
      // scale of 2 the small copy has 165 by 124 pixels. The minimum of 1 below keeps a very long,
      // thin photo from rounding to no pixels.
      const double s = std::min(thumbW / full->width(), thumbH / full->height());
      const double w = full->width() * s, h = full->height() * s;
      BitmapPtr small = scaleBitmap(*full, nullptr, std::max(1, static_cast<int>(std::lround(w * px))),
                                    std::max(1, static_cast<int>(std::lround(h * px))));
      if (small) {
        auto img = make<Image>(g.get(), small, w, h);
        img->x = x;
        img->y = y;
      }
    }
    auto name = label(g.get(), file.filename().string(), 8, kInk);
    if (name->width() > cellW - 4) name->xScale = name->yScale = (cellW - 4) / name->width();
    name->x = x;
    name->y = y + thumbH / 2 + 10;
  }

  auto cancel = button(g.get(), "standinPhotoCancel", "Cancel", 100, 28, Color::rgb255(230, 232, 236), kInk,
                       lifetime_.guard([this] {
                         if (pick_.onCancel) {
                           // Copied for the same reason as onPick above.
                           auto fn = pick_.onCancel;
                           fn();
                         }
                       }));
  cancel->x = cx;
  cancel->y = cy + 122;
  if (pick_.page > 0) {
    auto prev =
        button(g.get(), "standinPhotoPrev", "<", 34, 28, Color::rgb255(230, 232, 236), kInk, lifetime_.guard([this] {
          --pick_.page;
          // Rebuilding removes the very button whose tap is being handled, so it waits for the
          // timer instead of running inside the handler.
          pageTimer_ = runtime_.after(0, [this] {
            // The picker may be hidden before the timer fires; without this test an empty picker
            // would open again.
            if (!picker_.expired()) buildPickerPage();
          });
        }));
    prev->x = cx - 180;
    prev->y = cy + 122;
  }
  // Written as an addition, so it holds for a single page too: with 9 files, page 0 has a next
  // button and page 1 has none.
  if (pick_.page + 1 < pages) {
    auto next =
        button(g.get(), "standinPhotoNext", ">", 34, 28, Color::rgb255(230, 232, 236), kInk, lifetime_.guard([this] {
          ++pick_.page;
          pageTimer_ = runtime_.after(0, [this] {
            if (!picker_.expired()) buildPickerPage();
          });
        }));
    next->x = cx + 180;
    next->y = cy + 122;
  }
  auto hint = label(g.get(), "You can also drop an image file onto the window.", 9, Color::rgb255(110, 114, 122));
  hint->x = cx;
  hint->y = cy + 100;
}

// Clearing pick_ also lets go of the callbacks and whatever they captured. Neither of them is
// called.
void StagePresenter::hidePhotoPicker() {
  drop(picker_);
  pick_ = {};
}

// --- the card of a link opened outside the app ---

namespace {

struct StoreLook {
  Color band;        // the header's colour
  Color bandText;    // its text
  std::string mark;  // drawn in the badge
};

// Store names must match exactly. Everything else falls through to the look of a web page,
// including the empty store name that marks one.
StoreLook lookOf(const LinkInfo& info) {
  if (info.store == "Google Play") return {Color::rgb255(1, 135, 95), Color::rgb(1, 1, 1), "\u25B6"};
  if (info.store == "App Store") return {Color::rgb255(13, 132, 255), Color::rgb(1, 1, 1), "A"};
  if (info.store == "Amazon Appstore") return {Color::rgb255(35, 47, 62), Color::rgb255(255, 153, 0), "a"};
  if (info.store == "Galaxy Store") return {Color::rgb255(123, 77, 255), Color::rgb(1, 1, 1), "G"};
  return {Color::rgb255(74, 90, 112), Color::rgb(1, 1, 1), "www"};
}

// A long link on two lines at most.
std::string shortened(const std::string& url, std::size_t limit) {
  // The limit counts bytes and includes the dots: with 150, a link of 200 bytes keeps its first
  // 147. It must be at least 3, or the subtraction wraps around.
  if (url.size() <= limit) return url;
  return url.substr(0, limit - 3) + "...";
}

}  // namespace

void StagePresenter::showLinkCard(const LinkInfo& info, std::function<void()> onClose) {
  drop(linkCard_);
  // Not modal: a script or a test that goes on tapping still reaches the app around it.
  auto g = make<Group>(stage_.topLevel().get());
  g->name = "standinLink";
  linkCard_ = g;
  const StoreLook look = lookOf(info);
  const double cx = stage_.contentCenterX(), cy = stage_.contentCenterY();
  const double w = 300, h = 184, bandH = 58, r = 14;
  const double left = cx - w / 2, top = cy - h / 2;

  auto shadow = make<RoundedRect>(g.get(), w, h, r);
  shadow->x = cx;
  shadow->y = cy + 4;
  shadow->setFillColor(Color::rgb(0, 0, 0, 0.25f));
  auto panel = make<RoundedRect>(g.get(), w, h, r);
  panel->x = cx;
  panel->y = cy;
  panel->setFillColor(kPanel);
  panel->onTap = [](TapEvent&) { return true; };
  panel->onTouch = [](TouchEvent&) { return true; };
  // The band: rounded at the top only.
  auto band = make<RoundedRect>(g.get(), w, bandH, r);
  band->x = cx;
  band->y = top + bandH / 2;
  band->setFillColor(look.band);
  // A square-cornered strip over the band's lower 14 units, from top + 44 to top + 58, hides its
  // rounded bottom corners so that the band meets the white panel in a straight line.
  auto bandFoot = make<Rect>(g.get(), w, r);
  bandFoot->x = cx;
  bandFoot->y = top + bandH - r / 2;
  bandFoot->setFillColor(look.band);

  auto badge = make<RoundedRect>(g.get(), 38, 38, 10);
  badge->x = left + 16 + 19;
  badge->y = top + bandH / 2;
  badge->setFillColor(Color::rgb(1, 1, 1));
  const bool play = look.mark == "\u25B6";
  auto mark = label(g.get(), look.mark, play ? 24 : look.mark == "www" ? 11 : 20, look.band, true);
  mark->x = badge->x + (play ? 1.5 : 0);
  mark->y = badge->y;

  const double textLeft = left + 16 + 38 + 12;
  auto caption =
      label(g.get(), info.isStore() ? "On a phone this opens" : "On a phone this opens the browser", 9, look.bandText);
  caption->alpha = 0.85;
  caption->x = textLeft + caption->width() / 2;
  caption->y = top + 18;
  auto store = label(g.get(), info.isStore() ? info.store : "Web page", 19, look.bandText, true);
  store->name = "standinLinkStore";
  if (store->width() > w - (textLeft - left) - 14)
    store->xScale = store->yScale = (w - (textLeft - left) - 14) / store->width();
  // width() does not include the scale, so both are multiplied. 220 units are free here: a text of
  // 275 is scaled by 0.8, and half of the resulting 220 puts its left edge at textLeft.
  store->x = textLeft + store->width() * store->xScale / 2;
  store->y = top + 37;

  std::string appLine = info.isStore() ? info.app : info.host;
  // Runs before the fallback below and skips an empty id, which would otherwise show as a bare "id
  // ".
  if (info.store == "App Store" && !appLine.empty()) appLine = "id " + appLine;
  if (appLine.empty()) appLine = info.isStore() ? "(no app named)" : info.url;
  auto app = label(g.get(), appLine, 15, kInk, true);
  app->name = "standinLinkApp";
  if (app->width() > w - 28) app->xScale = app->yScale = (w - 28) / app->width();
  app->x = cx;
  app->y = top + bandH + 22;
  // Tracks where the next line may start, so that the link moves up when there is no page line:
  // below is top + 90 for a web page and top + 109 for a store.
  double below = app->y + 10;
  if (info.isStore()) {
    auto page = label(g.get(), info.ratingPage ? "Rating page" : "App page", 11, Color::rgb255(110, 114, 122));
    page->x = cx;
    page->y = app->y + 19;
    below = page->y + 10;
  }
  auto url = label(g.get(), shortened(info.url, 150), 7, Color::rgb255(150, 154, 162), false, w - 36);
  url->x = cx;
  url->y = below + 2 + url->height() / 2;

  auto close = button(g.get(), "standinLinkClose", "Close", 112, 30, look.band, look.bandText,
                      lifetime_.guard([onClose = std::move(onClose)] {
                        if (onClose) onClose();
                      }));
  close->x = cx;
  close->y = top + h - 14 - 15;
}

void StagePresenter::hideLinkCard() { drop(linkCard_); }

// --- notices ---

void StagePresenter::showNotice(const std::string& text, double durationMs) {
  drop(notice_);
  // The timer's callback drops whatever notice_ holds when it fires, so the old timer would take
  // the new notice down early.
  noticeTimer_.cancel();
  auto g = make<Group>(stage_.topLevel().get());
  g->name = "standinNotice";
  notice_ = g;
  auto t = label(g.get(), text, 11, Color::rgb(1, 1, 1));
  auto bg = make<RoundedRect>(g.get(), t->width() + 24, t->height() + 12, 8);
  bg->setFillColor(Color::rgb(0, 0, 0, 0.75f));
  // The background is sized from the text and so had to be made after it, which puts it on top;
  // this brings the text back in front.
  g->moveToFront(t.get());
  // Keeps the notice 12 units above the bottom edge: a text 14 high gives a background of 26,
  // centred 25 above the edge.
  const double y = stage_.screenOriginY() + stage_.actualContentHeight() - 12 - bg->height() / 2;
  bg->x = t->x = stage_.contentCenterX();
  bg->y = t->y = y;
  noticeTimer_ = runtime_.after(durationMs, [this] { drop(notice_); });
}

}  // namespace engine
