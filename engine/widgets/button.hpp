#pragma once
// A push button: a default look and an "over" look shown while a finger is on it,
// made from two images, a shape (rect, roundedRect or circle) in two colours, or
// two display objects given by the caller; an optional label on top.
//
// A touch that begins on the button takes its focus and shows the over look
// (onPress). Moving off the button shows the default look again; lifting the
// finger on the button calls onRelease, elsewhere nothing. A cancelled touch
// restores the default look. onEvent hears every phase. A disabled button shows
// its default look and swallows touches without acting.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_events.hpp"
#include "engine/widgets/widget_env.hpp"

namespace engine {

class Button;

struct ButtonEvent {
  TouchPhase phase = TouchPhase::began;
  Button* target = nullptr;
  double x = 0, y = 0;
  TouchId touchId = 0;
};

struct ButtonOptions {
  std::string id{};
  double width = 0, height = 0;  // 0: the images' own size
  // Images (full paths); the over image is optional (the default one then stays).
  std::filesystem::path defaultFile{}, overFile{};
  double contentScale = 1;  // picks "@2x"/"@4x" variants of the files
  // A shape, when no image is given: "rect", "roundedRect" or "circle".
  std::string shape{};
  Color fillDefault{1, 1, 1, 1}, fillOver{0.8f, 0.8f, 0.8f, 1};
  Color strokeDefault{0, 0, 0, 1}, strokeOver{0, 0, 0, 1};
  double strokeWidth = 0;
  double cornerRadius = 4;
  // Or any two objects (the over one may be null).
  std::shared_ptr<DisplayObject> defaultView{}, overView{};
  // Label
  std::string label{};
  std::string font = kSystemFont;
  double fontSize = 14;
  Color labelColorDefault{0, 0, 0, 1}, labelColorOver{0, 0, 0, 1};
  double labelXOffset = 0, labelYOffset = 0;

  std::function<void(ButtonEvent&)> onPress{};
  std::function<void(ButtonEvent&)> onRelease{};
  std::function<void(ButtonEvent&)> onEvent{};
  bool isEnabled = true;
};

class Button : public Group {
 public:
  // Makes the button and inserts it into parent (when given).
  static std::shared_ptr<Button> create(Group* parent, WidgetEnv env, ButtonOptions options);

  Button(WidgetEnv env, ButtonOptions options);
  ~Button() override;

  const std::string& id() const { return options_.id; }
  bool isEnabled() const { return options_.isEnabled; }
  void setEnabled(bool enabled);
  bool isPressed() const { return pressed_; }
  void setLabel(const std::string& text);
  std::string getLabel() const { return label_ ? label_->text() : ""; }
  Text* labelText() const { return label_.get(); }
  DisplayObject* defaultView() const { return default_.get(); }
  DisplayObject* overView() const { return over_.get(); }

  std::function<void(ButtonEvent&)> onPress, onRelease, onEvent;

 private:
  bool handle(TouchEvent& e);
  bool inside(double x, double y) const;
  void showOver(bool over);

  WidgetEnv env_;
  ButtonOptions options_;
  std::shared_ptr<DisplayObject> default_, over_;
  std::shared_ptr<Text> label_;
  bool pressed_ = false;
  bool tracking_ = false;
  TouchId touchId_ = 0;
};

}  // namespace engine
