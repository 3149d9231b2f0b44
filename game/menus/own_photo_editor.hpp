#pragma once
// The own-photo editor: the player frames a photo by panning, turning and
// zooming it inside a 307.2 by 204.8 frame (0.8 of a 384 by 256 picture), then
// accepts or goes back.
//
//   OwnPhotoEditor editor(input, dirs, area, bitmap);
//   editor.onBack = [&] { ... };
//   editor.onAccept = [&] { saveFrame(editor.frame()); };
//   stage.topLevel()->insert(editor.group());
//
// Gestures: every finger that comes down on the photo gets a tracking dot that
// takes the focus of its touch. With two or more fingers the photo turns by the
// mean change of the fingers' angles about their centre and scales by the mean
// ratio of their distances to it, its centre held at the frame's centre; one
// finger pans it. A lifted finger's dot goes. With a mouse the wheel zooms about
// the frame's centre and the wheel with shift held turns, both as a pinch would;
// a drag pans (the mouse is one finger).
//
// With setDotsStay(true) (the simulator) a dot stays where its touch ended, a
// stationary finger, and a later touch that begins on it takes it up again; a
// double tap on a dot removes it as a lifted finger would. One mouse can so put
// a finger down, then pinch and turn about it with a second.
//
// Opened without a photo, the editor waits visibly ("…" on the frame) until
// setPhoto hands it one, which is decoded meanwhile off the event thread; until
// then it takes no gesture and its accept does nothing.
//
// Contract: event thread only. Multitouch is on from construction until close()
// or destruction. The object removes its display group and its wheel listener
// when closed or destroyed; callbacks run on touch ends, never after close().

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {
class Container;
class Image;
class InputManager;
}  // namespace engine

namespace game {

// The visible area the editor covers, in content units.
struct EditorArea {
  double minX = 0, minY = 0, width = 480, height = 320;
  double centerX() const { return minX + width / 2; }
  double centerY() const { return minY + height / 2; }
};

class OwnPhotoEditor {
 public:
  static constexpr double kFrameWidth = 307.2;
  static constexpr double kFrameHeight = 204.8;
  static constexpr double kButtonSide = 50;
  static constexpr double kButtonOffset = 188.6;  // from the frame's centre
  // A wheel notch zooms by this factor; with shift it turns by this many degrees.
  static constexpr double kWheelZoom = 1.1;
  static constexpr double kWheelTurn = 15;

  OwnPhotoEditor(engine::InputManager& input, const engine::BaseDirs& dirs, const EditorArea& area,
                 engine::BitmapPtr photo, double contentScale = 1);
  ~OwnPhotoEditor();
  OwnPhotoEditor(const OwnPhotoEditor&) = delete;
  OwnPhotoEditor& operator=(const OwnPhotoEditor&) = delete;

  std::function<void()> onBack;
  std::function<void()> onAccept;

  // The editor's whole display (frame, photo, help, buttons) to put on the stage.
  const std::shared_ptr<engine::Group>& group() const { return group_; }
  // The clipping container: what a saved picture shows.
  engine::Container& frame() const { return *frame_; }
  engine::Image& photo() const { return *photo_; }
  // Whether the photo is still to come.
  bool waiting() const;
  // The photo has come: it replaces the wait, scaled to cover the frame.
  void setPhoto(engine::BitmapPtr photo);
  static constexpr const char* kWaitingText = "\u2026";
  bool isOpen() const { return open_; }
  std::size_t dotCount() const { return dots_.size(); }
  // Where the dots are, in content coordinates, oldest first.
  std::vector<engine::Point> dotPositions() const;
  void setDotsStay(bool stay) { dotsStay_ = stay; }

  // The same transform a pinch makes: turns by degrees and scales by zoom, the
  // photo's centre put at the frame's centre.
  void turnAndZoom(double degrees, double zoom);
  bool wheel(const engine::WheelEvent& event);

  // Multitouch off, the display and the listeners gone; idempotent.
  void close();

 private:
  struct Dot {
    std::optional<engine::TouchId> touch;  // none: left lying (setDotsStay)
    std::shared_ptr<engine::DisplayObject> marker;
    double x = 0, y = 0;
    double angle = 0, distance = 0, prevAngle = 0, prevDistance = 0;
    bool takenUp = false;  // its present or last touch began on it as it lay
  };
  bool photoTouched(engine::TouchEvent& e);
  bool dotTouched(const engine::DisplayObject* marker, engine::TouchEvent& e);
  bool dotTapped(const engine::DisplayObject* marker, const engine::TapEvent& e);
  Dot* dotOf(const engine::DisplayObject* marker);
  engine::Point meanOfDots() const;
  void updateDots(engine::Point centre);
  void removeDot(const engine::DisplayObject* marker);

  engine::InputManager& input_;
  std::shared_ptr<engine::Group> group_;
  std::shared_ptr<engine::Container> frame_;
  std::shared_ptr<engine::Image> photo_;
  std::vector<Dot> dots_;
  engine::Point reference_{};
  std::weak_ptr<engine::DisplayObject> waitMark_;
  engine::Handle wheelListener_;
  bool open_ = true;
  bool dotsStay_ = false;
};

}  // namespace game
