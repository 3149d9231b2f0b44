#include "game/core/toast.hpp"

#include <algorithm>

#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/display/text.hpp"
#include "game/core/screen.hpp"

namespace game {

ToastMessagingService::ToastMessagingService(engine::Runtime& runtime, engine::Tweens& tweens, engine::Stage& stage,
                                             const Screen& screen)
    : runtime_(runtime), tweens_(tweens), stage_(stage), screen_(screen) {}

ToastMessagingService::~ToastMessagingService() {
  sweepTimer_.cancel();
  auto made = made_;
  for (auto& w : made) {
    if (auto t = w.lock()) {
      t->cleanUp();
      t->service_ = nullptr;  // toasts kept by callers do nothing from now on
    }
  }
  running_.clear();
}

std::shared_ptr<Toast> ToastMessagingService::createMessage(const std::string& message,
                                                            std::function<void()> callback) {
  std::shared_ptr<Toast> toast(new Toast(*this, std::move(callback)));
  const double width = screen_.width;

  auto group = engine::make<engine::Group>(stage_.topLevel().get());
  group->name = "toast";
  engine::TextOptions opts;
  opts.text = message;
  opts.font = engine::kSystemFont;
  opts.fontSize = kFontSize;
  const double wrapWidth = std::max(1.0, width - 60);
  opts.align = engine::TextAlign::Center;
  // The band is as high as one line of the text at the normal size; a longer text
  // is set smaller until it fits in that height (one line, or two small ones).
  const double lineHeight = engine::Text(opts).height();
  opts.width = wrapWidth;
  auto text = std::make_shared<engine::Text>(opts);
  while (text->height() > lineHeight + 0.5 && opts.fontSize > kMinFontSize) {
    opts.fontSize = std::max(kMinFontSize, opts.fontSize - 1);
    text->setFontSize(opts.fontSize);
  }
  text->name = "toastText";
  const double bandHeight = text->height() + 20;

  auto bg = engine::make<engine::Rect>(group.get(), width, bandHeight);
  bg->setFillColor(engine::Color{0, 0, 0, 1});
  bg->alpha = 0.6;
  bg->name = "toastBand";
  group->insert(text);
  // The group's origin is the band's bottom edge, at the content centre x.
  bg->x = 0;
  bg->y = -bandHeight / 2;
  text->x = 0;
  text->y = -bandHeight / 2;
  group->x = stage_.contentCenterX();
  group->y = screen_.minY;

  toast->group_ = group;
  toast->bg_ = bg;
  toast->text_ = text;
  toast->bandHeight_ = bandHeight;
  toast->waitingY_ = screen_.minY;
  std::erase_if(made_, [](const std::weak_ptr<Toast>& w) {
    auto t = w.lock();
    return !t || t->gone_;
  });
  made_.push_back(toast);
  return toast;
}

void ToastMessagingService::listShown(const std::shared_ptr<Toast>& t) {
  running_.push_back(t);
  startSweep();
}

void ToastMessagingService::unlist(const Toast* t) {
  for (auto it = running_.rbegin(); it != running_.rend(); ++it) {
    if (it->get() == t) {
      // A reverse iterator's base is one element further on, so it is advanced first to erase the
      // element it refers to.
      running_.erase(std::next(it).base());
      return;
    }
  }
}

void ToastMessagingService::startSweep() {
  if (sweepTimer_) return;
  sweepTimer_ = runtime_.after(interval, [this] { sweep(); });
}

void ToastMessagingService::sweep() {
  const double now = runtime_.now();
  // Ending a toast edits running_, and its callback may show another, so the loop walks a copy
  // that also keeps the toasts alive.
  auto snapshot = running_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const auto& t = *it;
    if (t->gone_) {
      unlist(t.get());
    } else if (t->hiding_) {
      // A slide-out that can no longer end by itself (its tween was cancelled by
      // someone else, or the group was taken off the stage) ends here.
      if (!tweens_.isRunning(t->hideTween_)) t->finishHide();
    } else if (t->startTime && *t->startTime < now - interval) {
      t->hideDialogue();
    }
  }
  if (!running_.empty()) startSweep();
}

void Toast::showDialogue() {
  auto* svc = service();
  if (!svc || shown_ || gone_ || !group_) return;
  shown_ = true;
  group_->toFront();
  transitionStash_ += svc->tweens_.to(
      group_, {.time = ToastMessagingService::toastFade, .y = waitingY_ + bandHeight_, .easing = "inOutExpo"});
  // The toast holds the timer, so the timer ends with it.
  timerStash_ += svc->runtime_.after(ToastMessagingService::toastDuration, [this] { hideDialogue(); });
  startTime = svc->runtime_.now();
  svc->listShown(shared_from_this());
}

void Toast::hideDialogue() {
  auto* svc = service();
  if (!svc || hiding_ || gone_ || !group_) return;
  hiding_ = true;
  transitionStash_.clear();
  if (group_->isRemoved()) {
    finishHide();
    return;
  }
  // The toast holds the slide-out, so its end cannot outlive the toast.
  hideTween_ = svc->tweens_.to(
      group_, {.time = ToastMessagingService::toastFade, .y = waitingY_, .easing = "inOutExpo", .onComplete = [this] {
                 finishHide();
               }});
  if (!hideTween_) finishHide();
}

void Toast::finishHide() {
  if (gone_) return;
  auto keep = shared_from_this();  // the running list may hold the last reference
  auto* svc = service();
  cancelPending();
  if (svc) svc->unlist(this);
  removeDisplay();
  // The callback is moved out and run last, when the toast is already unlisted and off the stage.
  // It therefore cannot run twice.
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb && svc) cb();
}

void Toast::cancelPending() {
  transitionStash_.clear();
  timerStash_.clear();
  hideTween_.cancel();
}

void Toast::removeDisplay() {
  gone_ = true;
  if (group_) {
    group_->removeSelf();
    group_.reset();
  }
}

void Toast::cleanUp() {
  if (gone_) return;
  // unlist may release the last owning reference while this method is still running.
  auto keep = shared_from_this();
  cancelPending();
  callback_ = nullptr;
  if (auto* svc = service()) svc->unlist(this);
  removeDisplay();
}

}  // namespace game
