#pragma once
// Short messages in a dark band that slides down from the top edge, rests and
// slides back up. Toasts are independent: several may show at once, the newest on
// top. They live on the stage's top level, outside every scene.
//
//   auto toast = app.toasts().createMessage(app.getString(121));
//   toast->showDialogue();
//   ...
//   toast->cleanUp();   // when the scene that made it hides
//
// A toast left alone slides in for 500 ms, starts sliding out 2000 ms after the
// show and is gone (callback run) at 2500 ms. cleanUp removes it at once and its
// callback never runs. Whatever happens to its display group or tweens meanwhile,
// a shown toast leaves the running list within one sweep and its callback runs at
// most once. A toast kept after its service has gone does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"

namespace engine {
class Stage;
class Rect;
class Text;
}  // namespace engine

namespace game {

struct Screen;
class ToastMessagingService;

class Toast : public std::enable_shared_from_this<Toast> {
 public:
  // Slides in (500 ms, inOutExpo) and starts the 2000 ms timer of its slide-out.
  // Only the first call counts; a cleaned-up toast is not shown again.
  void showDialogue();
  // Slides out and removes itself; then the callback runs (once).
  void hideDialogue();
  // Removes the toast at once: no slide, no callback.
  void cleanUp();

  // The group on the stage's top level (null once the toast has gone).
  std::shared_ptr<engine::Group> messageGroup() const { return group_; }
  std::shared_ptr<engine::Rect> bg() const { return bg_.lock(); }
  std::shared_ptr<engine::Text> messageText() const { return text_.lock(); }
  double bandHeight() const { return bandHeight_; }
  // Frame clock (ms) of the show.
  std::optional<double> startTime;
  bool isShown() const { return shown_; }
  bool isHiding() const { return hiding_; }
  bool isGone() const { return gone_; }

 private:
  friend class ToastMessagingService;
  Toast(ToastMessagingService& service, std::function<void()> callback)
      : service_(&service), callback_(std::move(callback)) {}
  // The service while it exists (its destructor detaches every toast it made).
  ToastMessagingService* service() const { return service_; }
  // The end of the slide-out: off the list, display removed, callback.
  void finishHide();
  void cancelPending();
  void removeDisplay();

  ToastMessagingService* service_;
  std::function<void()> callback_;
  std::shared_ptr<engine::Group> group_;
  std::weak_ptr<engine::Rect> bg_;
  std::weak_ptr<engine::Text> text_;
  double bandHeight_ = 0;
  double waitingY_ = 0;
  bool shown_ = false;
  bool hiding_ = false;
  bool gone_ = false;
  // Last: the timer and tweens whose callbacks use the toast end before the rest of it.
  engine::Lifetime transitionStash_;
  engine::Lifetime timerStash_;
  engine::TweenHandle hideTween_;
};

class ToastMessagingService {
 public:
  static constexpr double toastDuration = 2000;
  static constexpr double toastFade = 500;
  static constexpr double interval = toastDuration + toastFade + 100;
  // The text's size; a text too long for one line at it is set smaller, down to
  // kMinFontSize, until it fits in one line's height, so that a long translation
  // keeps the band as low as a short one.
  static constexpr double kFontSize = 20;
  static constexpr double kMinFontSize = 10;

  ToastMessagingService(engine::Runtime& runtime, engine::Tweens& tweens, engine::Stage& stage, const Screen& screen);
  // Removes every toast it made that is still on the stage; toasts kept by callers
  // do nothing afterwards.
  ~ToastMessagingService();
  ToastMessagingService(const ToastMessagingService&) = delete;
  ToastMessagingService& operator=(const ToastMessagingService&) = delete;

  // Builds a toast waiting just above the screen; call showDialogue() on it.
  // callback: run once, after the toast has slid out (never after cleanUp).
  std::shared_ptr<Toast> createMessage(const std::string& message, std::function<void()> callback = {});

  // Toasts shown and not yet gone, in the order they were shown.
  std::size_t runningCount() const { return running_.size(); }
  const std::vector<std::shared_ptr<Toast>>& runningToasts() const { return running_; }
  bool sweepPending() const { return sweepTimer_.active(); }

 private:
  friend class Toast;
  void listShown(const std::shared_ptr<Toast>& t);
  void unlist(const Toast* t);
  void startSweep();
  void sweep();

  engine::Runtime& runtime_;
  engine::Tweens& tweens_;
  engine::Stage& stage_;
  const Screen& screen_;
  std::vector<std::shared_ptr<Toast>> running_;
  std::vector<std::weak_ptr<Toast>> made_;
  engine::Handle sweepTimer_;
};

}  // namespace game
