/*
 * Decides whether to ask the player for a rating, shows the question and passes on the answer.
 * create() claims the single slot and builds the hidden display; start() then either runs its
 * callback at once or fades in the dark box and calls show(true). An answer leads through
 * show(false) and the close callback to hideDarkBox(), which runs the caller's callback last. The
 * flags rateApp and dontShowRateForSession in the global state carry the outcome to later prompts.
 * stop() ends whatever is still running and frees the slot.
 */
#include "game/menus/rating_popup.hpp"

#include <ctime>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"
#include "game/core/translation.hpp"

namespace game {
namespace {

// The bubble, in its own units: origin at its right edge and vertical centre.
constexpr double kBubbleW = 371.025, kBubbleH = 118.575;
constexpr const char* kBubbleImage = "Resource/Images/Buttons/bubble.png";

}  // namespace

// Both ends of the cat's range count: 10 October and 3 November give the cat, 9 October and 4
// November the unicorn. Width and height are those of one frame, not of the whole sheet.
RatingAvatar RatingAvatar::seasonal(int month, int day) {
  if (month == 12) return {"Resource/Images/Buttons/winter_santa_256.png", 173, 256, "Resource/Sounds/santa.mp3"};
  if ((month == 10 && day >= 10) || (month == 11 && day <= 3))
    return {"Resource/Images/Buttons/halloween_cat_256.png", 208, 256, "Resource/Sounds/lion1.mp3"};
  return {"Resource/Images/Buttons/fairytale_unicorn_256.png", 256, 242, "Resource/Sounds/rate.mp3"};
}

// ---------------------------------------------------------------- module

RatingPopup::RatingPopup(RatingPopupServices services)
    : s_(std::make_shared<const RatingPopupServices>(std::move(services))) {}

RatingPopup::~RatingPopup() = default;

// Ids start at 1 and only grow, and a holder_ of 0 means the slot is free. A handle cancelled
// late, or twice, therefore matches no current holder and cannot free the slot of a newer view.
// The registry is made on the first claim and reused.
engine::Handle RatingPopup::claimSlot() {
  if (!slot_) {
    slot_ = std::make_shared<engine::CallbackRegistry>(
        [this](int, std::uint64_t id) {
          // Only the view that holds the slot frees it.
          if (id != holder_) return;
          holder_ = 0;
          popupActive_ = false;
        },
        [this](int, std::uint64_t id) { return id == holder_; });
  }
  holder_ = nextHolder_++;
  popupActive_ = true;
  return engine::Handle(slot_, 0, holder_);
}

std::shared_ptr<RatingPopupView> RatingPopup::create(engine::Group& parent) {
  auto& g = s_->state;
  if (popupActive_ || g.dontShowRateForSession) return nullptr;
  // The constructor is private, so make_shared cannot reach it. The slot is claimed on each
  // platform, also where the view stays empty.
  std::shared_ptr<RatingPopupView> view(new RatingPopupView(s_, claimSlot(), parent));
  if (s_->profile.isIos()) {
    const std::int64_t since = s_->runtime.wallSeconds() - s_->config.ratingTimeStamp;
    // With a time stamp of 1000 the request goes out from second 1300 on. Setting the session flag
    // afterwards makes later create() calls answer nullptr.
    if (g.shouldPromptForIosReview && since >= kSecondsBeforeShow) {
      s_->storeReview.requestIosReview();
      g.shouldPromptForIosReview = false;
      g.dontShowRateForSession = true;
    }
  } else if (s_->profile.isAndroid()) {
    // Has to wait until the shared_ptr exists: the buttons take weak_from_this(), which would be
    // empty inside the constructor and leave them deaf to touches.
    view->buildAndroid();
  }
  return view;
}

// ---------------------------------------------------------------- view

RatingPopupView::RatingPopupView(std::shared_ptr<const RatingPopupServices> services, engine::Handle slot,
                                 engine::Group& parent)
    : s_(std::move(services)), slot_(std::make_shared<engine::Handle>(std::move(slot))) {
  group_ = engine::make<engine::Group>(&parent);
  group_->name = "ratingView";
  // The group starts 150 units below its resting place; show(true) brings it up to y 0.
  group_->y = kOffset;
  // The group may stay on the display after the view has gone: leaving it frees the
  // slot then too, and the group going with it frees it at the latest.
  group_->onRemoved = [slot = slot_] { slot->cancel(); };
  // Held weakly, so the view does not keep its parent alive. If no shared_ptr owns the parent,
  // parent_ stays empty and showDarkBox() does nothing.
  if (auto p = parent.weak_from_this().lock()) parent_ = std::static_pointer_cast<engine::Group>(p);
  android_ = s_->profile.isAndroid();
}

void RatingPopupView::buildAndroid() {
  const auto& s = *s_;
  const Screen& screen = s.screen;
  const auto& cfg = s.ratingAvatar;
  // A configured avatar needs at least "image". Absent sizes become 0 and an absent sound becomes
  // empty, which skips the loading below.
  if (cfg.is_object() && cfg.contains("image")) {
    choice_ = {cfg.value("image", ""), cfg.value("width", 0.0), cfg.value("height", 0.0), cfg.value("sound", "")};
  } else {
    const std::time_t t = static_cast<std::time_t>(s.runtime.wallSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    // tm_mon counts from 0, while seasonal() expects months from 1.
    choice_ = RatingAvatar::seasonal(local.tm_mon + 1, local.tm_mday);
  }
  auto sheet = engine::ImageSheet::grid(engine::basePath(s.dirs, choice_.image, engine::BaseDir::Resource),
                                        choice_.width, choice_.height, 2);
  avatar_ = std::make_shared<engine::Sprite>(
      sheet,
      std::vector<engine::SpriteSequence>{{.name = "idle", .start = 1, .count = 2, .time = 600, .loopCount = 0}});
  avatar_->name = "ratingAvatar";
  // Drawn at half size from the bottom-right corner: a 256 by 242 frame covers 128 by 121 units.
  avatar_->xScale = avatar_->yScale = 0.5;
  avatar_->anchorX = avatar_->anchorY = 1;
  avatar_->x = screen.maxX;
  avatar_->y = screen.maxY;
  avatar_->isVisible = false;
  group_->insert(avatar_);
  if (!choice_.sound.empty())
    *sound_ = s.audio.loadSound(engine::basePath(s.dirs, choice_.sound, engine::BaseDir::Resource));

  bubble_ = engine::make<engine::Group>(group_.get());
  bubble_->name = "ratingBubble";
  bubble_->isVisible = false;
  // For that same frame the bubble's right edge lies 115.2 units left of the screen edge, so it
  // overlaps the avatar by 12.8, and its centre is 54.45 above the bottom, a little below the
  // avatar's middle.
  bubble_->x = screen.maxX - 0.45 * choice_.width;
  bubble_->y = screen.maxY - 0.225 * choice_.height;
  auto image =
      engine::Image::createRect(bubble_.get(), s.dirs, kBubbleImage, engine::BaseDir::Resource, kBubbleW, kBubbleH);
  // The picture's right edge sits on the group's origin, so the scaling in show() grows the bubble
  // out of the avatar's side.
  image->anchorX = 1;
  image->x = 0;
  image->y = 0;
  engine::TextOptions o;
  o.text = s.translation.getString(1) + " " + s.translation.getString(2);
  o.font = s.gameFont;
  o.fontSize = 10;
  o.width = kBubbleW * 0.74;
  o.align = engine::TextAlign::Center;
  auto text = engine::make<engine::Text>(bubble_.get(), o);
  text->name = "ratingText";
  text->setFillColor(engine::Color::rgb(0, 0, 0));
  text->anchorY = 0;
  // The text box is 0.74 of the bubble wide and centred at -0.57, so it runs from -0.94 to -0.20
  // of the width.
  text->x = -kBubbleW * 0.57;
  text->y = -kBubbleH * 0.35;
  // The yes button is centred near -142.8 and the no button near -274.6; at 100 units wide each,
  // about 32 units stay free between them.
  newBubbleButton(s.translation.getString(3), -kBubbleW * 0.385, kBubbleH * 0.3, true)->name = "ratingYes";
  newBubbleButton(s.translation.getString(4), -kBubbleW * 0.74, kBubbleH * 0.3, false)->name = "ratingNo";
}

engine::GroupPtr RatingPopupView::newBubbleButton(const std::string& label, double x, double y, bool yes) {
  const auto& s = *s_;
  const engine::Color fill = yes ? engine::Color::rgb(0.2f, 0.6f, 0.2f) : engine::Color::rgb(1, 1, 1);
  const engine::Color pressed = yes ? engine::Color::rgb255(33, 108, 25) : engine::Color::rgb(0.5f, 0.5f, 0.5f);
  const engine::Color stroke = engine::Color::rgb(0, 0, 0);
  const engine::Color strokePressed = engine::Color::rgb(0.4f, 0.1f, 0.2f);
  auto button = engine::make<engine::Group>(bubble_.get());
  button->x = x;
  button->y = y;
  auto body = engine::make<engine::RoundedRect>(button.get(), 100, 25, 4);
  body->strokeWidth = 1;
  body->setStrokeColor(stroke);
  body->setFillColor(fill);
  auto text = engine::make<engine::Text>(button.get(), label, s.gameFont, 12.0);
  text->setFillColor(yes ? engine::Color::rgb(1, 1, 1) : engine::Color::rgb(0, 0, 0));
  // Weak, because the group and its buttons can stay on the display after the view has gone;
  // touches are then swallowed without effect.
  std::weak_ptr<RatingPopupView> self = weak_from_this();
  // A raw pointer, since a shared one held by the body's own listener would keep the body alive
  // for ever.
  engine::RoundedRect* raw = body.get();
  engine::InputManager& input = s.input;
  body->onTouch = [self, raw, &input, fill, pressed, stroke, strokePressed, yes](engine::TouchEvent& e) {
    auto view = self.lock();
    if (!view) return true;
    if (e.began()) {
      input.setFocus(raw, e.id);
      raw->setFillColor(pressed);
      raw->setStrokeColor(strokePressed);
    } else if (e.endedOrCancelled() && input.focusOf(e.id) == raw) {
      input.releaseFocus(e.id);
      raw->setFillColor(fill);
      raw->setStrokeColor(stroke);
      if (yes) view->answerYes();
      else view->answerNo();
    }
    return true;
  };
  return button;
}

void RatingPopupView::answerYes() {
  // One answer per prompt: a second finger on the other button changes nothing.
  if (answered_ || stopped_) return;
  answered_ = true;
  doRate();
  // Skips tracking because doRate() has already sent the value 1; otherwise the closing would add
  // a 0 to the same answer.
  show(false, true);
}

void RatingPopupView::answerNo() {
  if (answered_ || stopped_) return;
  answered_ = true;
  // Mutes this session only. rateApp stays as it was, so a later run may ask again.
  s_->state.dontShowRateForSession = true;
  show(false, false);
}

void RatingPopupView::track(int value) {
  // Both answers use the same event and differ in the value: 1 for yes, 0 for no.
  if (auto* ga = s_->analytics) ga->event("Rating", "Yes", "", value);
}

void RatingPopupView::doRate() {
  const auto& s = *s_;
  auto& g = s.state;
  track(1);
  // Set whatever the market is, and before a store is opened, so start() does not prompt again
  // even when neither branch below applies.
  g.rateApp = true;
  if (s.config.Market == s.config.MarketSet.google) {
    s.storeReview.showRatingPopup(s.config.packageName, {s.config.MarketSet.google});
  } else if (s.config.Market == s.config.MarketSet.amazon) {
    s.native.openUrl(s.config.urlAppAmazon + s.config.packageName);
  }
}

void RatingPopupView::show(bool visible, bool skipTracking) {
  if (stopped_) return;
  const auto& s = *s_;
  auto& tweens = s.tweens;
  // The alert and the tweens below are held by the view's handles, so what they
  // call back may capture the view itself.
  if (s.screen.height > s.screen.width) {
    alert_ = s.alerts.showAlert(s.translation.getString(1), s.translation.getString(2),
                                {s.translation.getString(3), s.translation.getString(4)},
                                [this](const engine::AlertResult& r) {
                                  // Alert buttons count from 1, in the order of the labels above,
                                  // so 1 is yes. Whatever the result, the session is muted and the
                                  // close callback runs.
                                  if (r.action == "clicked" && r.index == 1) doRate();
                                  s_->state.dontShowRateForSession = true;
                                  if (onCloseCallback_) onCloseCallback_();
                                });
    return;
  }
  if (trans_ && tweens.isRunning(trans_)) return;
  if (visible && !isActive_) {
    isActive_ = true;
    if (avatar_) {
      avatar_->isVisible = true;
      avatar_->play();
    }
    if (*sound_) {
      // A copy of the shared pointer lets the listener below clear the sound id even after the
      // view has gone.
      auto sound = sound_;
      engine::Audio& audio = s.audio;
      audioChannel_ = audio.play(*sound, {.channel = audio.findFreeChannel(2), .loops = 0});
      // Unowned: it frees the shared sound once played, whoever has gone by then.
      audio
          .onComplete(audioChannel_,
                      [sound, &audio](const engine::AudioCompletion& c) {
                        // A sound that was cut off is left for stop() to dispose of. Whoever
                        // disposes also clears the id, so the other finds nothing to do.
                        if (c.completed && *sound) {
                          audio.dispose(*sound);
                          *sound = {};
                        }
                      })
          .release();
    }
    // The rise takes 100 ms of delay and 700 ms of motion, then the bubble pops up in 200 ms, so
    // the question is fully open after about a second. trans_ passes from the first tween to the
    // second, so it names whichever is current.
    trans_ = tweens.to(
        group_, {.time = 700, .delay = 100, .y = 0.0, .easing = "outBack", .onComplete = [this] {
                   if (!bubble_) return;
                   bubble_->isVisible = true;
                   bubble_->xScale = bubble_->yScale = 0.1;
                   trans_ = s_->tweens.to(
                       bubble_, {.time = 200, .xScale = 1.0, .yScale = 1.0, .easing = "outBack", .onComplete = [] {}});
                 }});
  } else if (!visible && isActive_) {
    isActive_ = false;
    if (!skipTracking) track(0);
    // The opening in reverse: the bubble shrinks for 300 ms, then the group sinks for 300 ms from
    // y 0 to 150. Only then does the close callback run, and the dark box takes another 250 ms to
    // fade.
    auto sink = [this] {
      if (bubble_) bubble_->isVisible = false;
      trans_ = s_->tweens.to(group_, {.time = 300, .y = group_->y + kOffset, .easing = "inBack", .onComplete = [this] {
                                        if (onCloseCallback_) onCloseCallback_();
                                      }});
    };
    if (bubble_) {
      trans_ = tweens.to(bubble_, {.time = 300, .xScale = 0.1, .yScale = 0.1, .easing = "inBack", .onComplete = sink});
    } else {
      sink();
    }
  }
}

void RatingPopupView::showDarkBox() {
  const auto& s = *s_;
  auto parent = parent_.lock();
  if (!parent) return;
  auto box = engine::make<engine::Rect>(parent.get(), s.screen.width, s.screen.height);
  box->name = "ratingDarkBox";
  box->setFillColor(engine::Color::rgb(0, 0, 0, 0.75f));
  box->x = s.screen.centerX;
  box->y = s.screen.centerY;
  box->onTouch = [](engine::TouchEvent&) { return true; };
  box->onTap = [](engine::TapEvent&) { return true; };
  box->alpha = 0;
  // The box was just added to the same parent and would cover the prompt and take its touches, so
  // the group is lifted above it.
  group_->toFront();
  // Kept weakly: the display owns the box, and hideDarkBox() can tell when it has already gone.
  dBox_ = box;
  boxTrans_ = s.tweens.to(box, {.time = 250, .alpha = 1.0, .easing = "outQuad"});
}

void RatingPopupView::hideDarkBox(std::function<void()> callback) {
  auto box = dBox_.lock();
  if (!box) {
    if (callback) callback();
    return;
  }
  std::weak_ptr<engine::DisplayObject> wbox = box;
  boxTrans_ = s_->tweens.to(
      box, {.time = 250, .alpha = 0.0, .easing = "outQuad", .onComplete = [wbox, callback = std::move(callback)] {
              if (auto b = wbox.lock()) b->removeSelf();
              if (callback) callback();
            }});
}

// The callback runs at once when nothing is shown, otherwise after the prompt has closed. It does
// not run at all if the view is stopped or leaves the display first.
void RatingPopupView::start(std::function<void()> callback) {
  const auto& s = *s_;
  if (!android_) {
    if (callback) callback();
    return;
  }
  auto& g = s.state;
  const std::int64_t secs = s.runtime.wallSeconds() - s.config.ratingTimeStamp;
  const std::int64_t n = g.noRatingSecondsPlayed + secs;
  // An unset scene counts as "menuScene" and so fails the last condition below; the prompt needs
  // "levelScene" to be configured.
  const std::string scene = s.ratingPopupScene.value_or("menuScene");
  // The total includes time from before this session, but the session must also be long enough by
  // itself. With 200 seconds from before, 121 now give 321 and pass both tests; 120 now give 320
  // but fail, as the second limit must be exceeded.
  const bool shows = !g.dontShowRateForSession && n >= RatingPopup::kSecondsBeforeShow &&
                     secs > RatingPopup::kMinSessionLength && !g.rateApp && !s.config.offlineMode &&
                     scene == "levelScene";
  s.logger.debug("Rating Popup",
                 std::string("Do not show for session: ") + (g.dontShowRateForSession ? "true" : "false") +
                     "\nSeconds: " + std::to_string(n) + "/" + std::to_string(RatingPopup::kSecondsBeforeShow) +
                     "\nSession length: " + std::to_string(secs) + "/" +
                     std::to_string(RatingPopup::kMinSessionLength) + "\nRate App: " + (g.rateApp ? "true" : "false") +
                     "\nMarket: " + s.config.Market + "\nOffline Mode: " + (s.config.offlineMode ? "true" : "false") +
                     "\nPopup Scene: " + scene);
  if (!shows) {
    if (callback) callback();
    return;
  }
  // Run only by the view's own alert and tweens, which end with it.
  setOnCloseCallback([this, callback = std::move(callback)] {
    // A view that has left the display neither hides its box nor calls back.
    if (stopped_ || group_->isRemoved() || !group_->parent()) return;
    hideDarkBox(callback);
  });
  // The box comes first and the prompt opens over it. The close callback is already set by now,
  // because show() may hand over to the alert, which relies on it.
  showDarkBox();
  show(true);
}

void RatingPopupView::stop() {
  // Set before anything is cancelled, so an answer or close callback set off by the cancelling
  // does nothing.
  stopped_ = true;
  const auto& s = *s_;
  alert_.cancel();  // an open alert closes unanswered
  if (trans_) s.tweens.cancel(trans_);
  if (boxTrans_) s.tweens.cancel(boxTrans_);
  if (bubble_) s.tweens.cancel(bubble_);
  s.tweens.cancel(group_);
  trans_.release();  // both have ended
  boxTrans_.release();
  // The channel may have moved on to another sound since, so it is stopped only while it still
  // plays this one, and before that sound is disposed of.
  if (audioChannel_ && *sound_ && s.audio.soundOn(audioChannel_) == *sound_) s.audio.stop(audioChannel_);
  if (*sound_) {
    s.audio.dispose(*sound_);
    *sound_ = {};
  }
  // From here on create() can make the next view, even if this one's group is still on the
  // display.
  slot_->cancel();
}

void RatingPopupView::removeSelf() {
  // Leaving the display also cancels the slot through the group's onRemoved; after stop() that
  // second cancel changes nothing.
  if (group_) group_->removeSelf();
}

}  // namespace game
