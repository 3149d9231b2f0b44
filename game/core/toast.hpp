#pragma once
// Short messages in a dark band that slides down from the top edge, rests and
// slides back up. Toasts are independent: several may show at once, the newest on
// top. They live on the stage's top level, outside every scene.
//
//   auto toast = app.toasts().createMessage(app.getString(121));
//   toast->showDialogue();
//   ...
//   toast->cleanUp();   // when the scene that made it hides

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/tweens.hpp"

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
  void showDialogue();
  // Slides out and removes itself; then the callback runs (once).
  void hideDialogue();
  // Removes the toast at once: no slide, no callback.
  void cleanUp();

  std::shared_ptr<engine::Group> messageGroup() const { return group_; }
  std::shared_ptr<engine::Rect> bg() const { return bg_.lock(); }
  std::shared_ptr<engine::Text> messageText() const { return text_.lock(); }
  double bandHeight() const { return bandHeight_; }
  std::optional<double> startTime;
  bool isGone() const { return gone_; }

 private:
  friend class ToastMessagingService;
  Toast(ToastMessagingService& service, std::function<void()> callback) : service_(&service), callback_(std::move(callback)) {}
  void removeDisplay();

  ToastMessagingService* service_;
  std::function<void()> callback_;
  std::shared_ptr<engine::Group> group_;
  std::weak_ptr<engine::Rect> bg_;
  std::weak_ptr<engine::Text> text_;
  double bandHeight_ = 0;
  double waitingY_ = 0;
  std::vector<engine::TweenHandle> transitionStash_;
  std::vector<engine::TimerId> timerStash_;
  bool shown_ = false;
  bool hiding_ = false;
  bool gone_ = false;
};

class ToastMessagingService {
 public:
  static constexpr double toastDuration = 2000;
  static constexpr double toastFade = 500;
  static constexpr double interval = toastDuration + toastFade + 100;

  ToastMessagingService(engine::Runtime& runtime, engine::Tweens& tweens, engine::Stage& stage, const Screen& screen);
  ~ToastMessagingService();
  ToastMessagingService(const ToastMessagingService&) = delete;
  ToastMessagingService& operator=(const ToastMessagingService&) = delete;

  // Builds a toast waiting just above the screen; call showDialogue() on it.
  std::shared_ptr<Toast> createMessage(const std::string& message, std::function<void()> callback = {});

  // Toasts shown and not yet gone, in the order they were shown.
  std::size_t runningCount() const { return running_.size(); }
  const std::vector<std::shared_ptr<Toast>>& runningToasts() const { return running_; }
  bool sweepPending() const { return sweepTimer_.has_value(); }

 private:
  friend class Toast;
  void listShown(const std::shared_ptr<Toast>& t);
  void unlist(const Toast* t);
  void sweep();

  engine::Runtime& runtime_;
  engine::Tweens& tweens_;
  engine::Stage& stage_;
  const Screen& screen_;
  std::vector<std::shared_ptr<Toast>> running_;
  std::optional<engine::TimerId> sweepTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
