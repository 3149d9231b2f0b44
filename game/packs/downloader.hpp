#pragma once
// The full-screen overlay shown while a pack downloads: it darkens the screen,
// swallows every touch below it, shows a bar with the whole percent done and a
// "downloading" label, and a close button that cancels the download.
//
//   Downloader overlay(stage, env, screen, dirs, {.label = t.getString(91), .font = font});
//   overlay.show([&] { handler.cancelDownload(); });
//   overlay.updateProgress(0.25);   // "25%"
//   overlay.hide();                 // also fine when nothing is shown
//
// Event thread only. The overlay lives on the stage's top level, outside every
// scene, so a scene change leaves it in place. At most one is shown; show() while
// one is up replaces it. The cancel action runs at most once per show, and never
// after hide().

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/widgets/widget_env.hpp"
#include "game/core/screen.hpp"

namespace engine {
class Stage;
class Rect;
class Text;
}  // namespace engine

namespace game {

class Downloader {
 public:
  static constexpr double kBarWidth = 150;
  static constexpr double kBarHeight = 10;
  static constexpr double kCloseSize = 30;
  static constexpr double kCloseInset = 5;
  static constexpr const char* kCloseImage = "Resource/Images/Buttons/close.png";

  struct Look {
    std::string label;  // the "downloading" text
    std::string font;   // the game font's file
    double contentScale = 1;
  };

  Downloader(engine::Stage& stage, engine::WidgetEnv env, const Screen& screen, const engine::BaseDirs& dirs,
             Look look);
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  void show(std::function<void()> onCancel = {});
  // pc: the fraction done; clamped to 0..1.
  void updateProgress(double pc);
  void hide();

  bool isShown() const { return static_cast<bool>(group_); }
  // The parts while shown (tests).
  const std::shared_ptr<engine::Group>& group() const { return group_; }
  std::shared_ptr<engine::Rect> barFill() const { return barFill_.lock(); }
  std::shared_ptr<engine::Text> progText() const { return progText_.lock(); }

  // "99%" for 0.999: the fraction dropped.
  static std::string percentText(double pc);

 private:
  engine::Stage& stage_;
  engine::WidgetEnv env_;
  const Screen& screen_;
  const engine::BaseDirs& dirs_;
  Look look_;
  std::shared_ptr<engine::Group> group_;
  std::weak_ptr<engine::Rect> barFill_;
  std::weak_ptr<engine::Text> progText_;
  std::function<void()> onCancel_;
};

}  // namespace game
