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
  alive_.reset();
  if (sweepTimer_) runtime_.cancelTimer(*sweepTimer_);
  auto running = running_;
  for (auto& t : running) t->cleanUp();
}

std::shared_ptr<Toast> ToastMessagingService::createMessage(const std::string& message, std::function<void()> callback) {
  std::shared_ptr<Toast> toast(new Toast(*this, std::move(callback)));
  const double width = screen_.width;

  auto group = engine::make<engine::Group>(stage_.topLevel().get());
  group->name = "toast";
  engine::TextOptions opts;
  opts.text = message;
  opts.font = engine::kSystemFont;
  opts.fontSize = 20;
  opts.width = std::max(1.0, width - 60);
  opts.align = engine::TextAlign::Center;
  auto text = std::make_shared<engine::Text>(opts);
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
  return toast;
}

void ToastMessagingService::listShown(const std::shared_ptr<Toast>& t) {
  running_.push_back(t);
  if (!sweepTimer_) {
    std::weak_ptr<bool> alive = alive_;
    sweepTimer_ = runtime_.after(interval, [this, alive] {
      if (alive.expired()) return;
      sweepTimer_.reset();
      sweep();
    });
  }
}

void ToastMessagingService::unlist(const Toast* t) {
  for (auto it = running_.rbegin(); it != running_.rend(); ++it) {
    if (it->get() == t) {
      running_.erase(std::next(it).base());
      return;
    }
  }
}

void ToastMessagingService::sweep() {
  const double now = runtime_.now();
  auto snapshot = running_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    auto& t = *it;
    if (t->gone_) {
      unlist(t.get());
      continue;
    }
    if (t->startTime && *t->startTime < now - interval) t->hideDialogue();
  }
  if (!running_.empty()) {
    std::weak_ptr<bool> alive = alive_;
    sweepTimer_ = runtime_.after(interval, [this, alive] {
      if (alive.expired()) return;
      sweepTimer_.reset();
      sweep();
    });
  }
}

void Toast::showDialogue() {
  if (shown_ || gone_ || !group_) return;
  shown_ = true;
  auto& svc = *service_;
  std::weak_ptr<Toast> weak = weak_from_this();
  transitionStash_.push_back(svc.tweens_.to(
      group_, {.time = ToastMessagingService::toastFade, .y = waitingY_ + bandHeight_, .easing = "inOutExpo"}));
  timerStash_.push_back(svc.runtime_.after(ToastMessagingService::toastDuration, [weak] {
    if (auto t = weak.lock()) t->hideDialogue();
  }));
  startTime = svc.runtime_.now();
  svc.listShown(shared_from_this());
}

void Toast::hideDialogue() {
  if (hiding_ || gone_ || !group_) return;
  hiding_ = true;
  std::weak_ptr<Toast> weak = weak_from_this();
  for (auto h : transitionStash_) service_->tweens_.cancel(h);
  transitionStash_.push_back(service_->tweens_.to(
      group_, {.time = ToastMessagingService::toastFade, .y = waitingY_, .easing = "inOutExpo", .onComplete = [weak] {
                 auto t = weak.lock();
                 if (!t || t->gone_) return;
                 auto keep = t;  // the list may hold the last reference
                 t->service_->unlist(t.get());
                 t->removeDisplay();
                 auto cb = std::move(t->callback_);
                 t->callback_ = nullptr;
                 if (cb) cb();
               }}));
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
  auto keep = shared_from_this();
  for (auto h : transitionStash_) service_->tweens_.cancel(h);
  for (auto id : timerStash_) service_->runtime_.cancelTimer(id);
  transitionStash_.clear();
  timerStash_.clear();
  callback_ = nullptr;
  service_->unlist(this);
  removeDisplay();
}

}  // namespace game
