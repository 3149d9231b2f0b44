#pragma once
// A small modal panel of the own-photo screens: a black veil at alpha 0.65 over
// the visible area and, in its centre, a white rounded panel with picture
// buttons in a row. The add-photo menu and the delete confirmation are such
// panels.
//
//   OwnPhotoPanel menu(dirs, area, {240, 100, 8}, {
//       {"customBack", "Resource/Images/Buttons/customBack.png", -78, [&] { close(); }}, ...});
//   menu.onVeilTouched = [&] { close(); };
//   stage.topLevel()->insert(menu.group());
//
// Contract: event thread only. Buttons and the veil act when a touch on them
// ends; the panel itself swallows touches. close() removes the display;
// callbacks never run after it. The owner keeps the panel alive while one of its
// callbacks runs (close first, release later).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "game/menus/own_photo_editor.hpp"

namespace engine {
class Rect;
}

namespace game {

class OwnPhotoPanel {
 public:
  static constexpr double kVeilAlpha = 0.65;

  struct Shape {
    double width = 240, height = 100, cornerRadius = 8;
  };
  struct ButtonSpec {
    std::string name;
    std::string file;  // under the resource directory
    double dx = 0;     // centre, from the panel's centre
    std::function<void()> action;
    double side = 70;
  };

  OwnPhotoPanel(const engine::BaseDirs& dirs, const EditorArea& area, Shape shape, std::vector<ButtonSpec> buttons,
                std::string name, double contentScale = 1);
  ~OwnPhotoPanel();
  OwnPhotoPanel(const OwnPhotoPanel&) = delete;
  OwnPhotoPanel& operator=(const OwnPhotoPanel&) = delete;

  std::function<void()> onVeilTouched;

  const std::shared_ptr<engine::Group>& group() const { return group_; }
  // The veil's alpha: opaque while the editor covers the menu.
  void setVeilAlpha(double alpha);
  double veilAlpha() const;
  bool isOpen() const { return open_; }
  void close();

 private:
  std::shared_ptr<engine::Group> group_;
  std::shared_ptr<engine::Rect> veil_;
  bool open_ = true;
};

}  // namespace game
