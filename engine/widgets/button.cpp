/*
 * Builds a button from its two looks and an optional label, and turns touches into press and
 * release callbacks. The constructor picks the looks and routes onTouch to handle(), which follows
 * one finger from began to ended or cancelled. Every change of look goes through showOver(), so
 * the visible view, the label colour and pressed_ stay in step. tracking_ and touchId_ say which
 * finger owns the press.
 */
#include "engine/widgets/button.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/input/input_manager.hpp"

namespace engine {

namespace {

std::shared_ptr<DisplayObject> makeShape(const ButtonOptions& o, bool over) {
  std::shared_ptr<Shape> s;
  // Without a size a shape is 100 by 40; a circle then gets radius 20, half the shorter side.
  const double w = o.width > 0 ? o.width : 100, h = o.height > 0 ? o.height : 40;
  if (o.shape == "circle") {
    s = std::make_shared<Circle>(std::min(w, h) / 2);
  } else if (o.shape == "roundedRect") {
    s = std::make_shared<RoundedRect>(w, h, o.cornerRadius);
  } else {
    s = std::make_shared<Rect>(w, h);
  }
  s->setFillColor(over ? o.fillOver : o.fillDefault);
  s->setStrokeColor(over ? o.strokeOver : o.strokeDefault);
  s->strokeWidth = o.strokeWidth;
  return s;
}

std::shared_ptr<DisplayObject> makeImage(const ButtonOptions& o, const std::filesystem::path& file) {
  // Both sizes must be given to scale the image; with only one set, the file's own size is used.
  if (o.width > 0 && o.height > 0) return Image::createRect(nullptr, file, o.width, o.height, o.contentScale);
  return Image::create(nullptr, file);
}

}  // namespace

std::shared_ptr<Button> Button::create(Group* parent, WidgetEnv env, ButtonOptions options) {
  auto b = std::make_shared<Button>(env, std::move(options));
  if (parent) parent->insert(b);
  return b;
}

Button::Button(WidgetEnv env, ButtonOptions options) : env_(env), options_(std::move(options)) {
  name = options_.id;
  onPress = options_.onPress;
  onRelease = options_.onRelease;
  onEvent = options_.onEvent;
  // Caller's views win over files, and files over a shape. Only the first source found is used.
  if (options_.defaultView) {
    default_ = options_.defaultView;
    over_ = options_.overView;
  } else if (!options_.defaultFile.empty()) {
    default_ = makeImage(options_, options_.defaultFile);
    if (!options_.overFile.empty()) over_ = makeImage(options_, options_.overFile);
  } else {
    default_ = makeShape(options_, false);
    over_ = makeShape(options_, true);
  }
  for (auto* v : {&default_, &over_}) {
    if (!*v) continue;
    (*v)->x = 0;
    (*v)->y = 0;
    insert(*v);
  }
  if (!options_.label.empty()) {
    label_ = std::make_shared<Text>(options_.label, options_.font, options_.fontSize);
    label_->x = options_.labelXOffset;
    label_->y = options_.labelYOffset;
    label_->setFillColor(options_.labelColorDefault);
    insert(label_);
  }
  showOver(false);
  onTouch = [this](TouchEvent& e) { return handle(e); };
}

Button::~Button() = default;

void Button::setEnabled(bool enabled) {
  options_.isEnabled = enabled;
  if (!enabled) {
    // A press under way is dropped without callbacks. With tracking_ cleared, the rest of that
    // touch is ignored even if the button is enabled again before the finger lifts.
    if (tracking_ && env_.input) env_.input->releaseFocus(touchId_);
    tracking_ = false;
    showOver(false);
  }
}

void Button::setLabel(const std::string& text) {
  if (!label_) {
    label_ = std::make_shared<Text>(text, options_.font, options_.fontSize);
    label_->x = options_.labelXOffset;
    label_->y = options_.labelYOffset;
    // A label made during a press must start in the over colour, since showOver() has already run.
    label_->setFillColor(pressed_ ? options_.labelColorOver : options_.labelColorDefault);
    insert(label_);
  } else {
    label_->setText(text);
  }
}

void Button::showOver(bool over) {
  pressed_ = over;
  // Without an over view the default one stays visible, and only the label colour shows the press.
  if (over_) {
    over_->isVisible = over;
    if (default_) default_->isVisible = !over;
  } else if (default_) {
    default_->isVisible = true;
  }
  if (label_) label_->setFillColor(over ? options_.labelColorOver : options_.labelColorDefault);
}

bool Button::inside(double cx, double cy) const {
  // The default look is measured even while the over look shows, so the release area does not
  // depend on which one is visible.
  const DisplayObject* shape = default_ ? default_.get() : over_.get();
  if (!shape) return false;
  return shape->contentBounds().contains(cx, cy);
}

bool Button::handle(TouchEvent& e) {
  if (!options_.isEnabled) return true;
  ButtonEvent be{e.phase, this, e.x, e.y, e.id};
  // Keep this button alive through its callbacks, which may remove it.
  auto keep = std::static_pointer_cast<Button>(shared_from_this());
  auto call = [&](const std::function<void(ButtonEvent&)>& fn) {
    if (fn) fn(be);
  };
  switch (e.phase) {
    case TouchPhase::began:
      if (tracking_) return true;  // one finger at a time
      tracking_ = true;
      touchId_ = e.id;
      if (env_.input) env_.input->setFocus(this, e.id);
      showOver(true);
      call(onEvent);
      call(onPress);
      return true;
    case TouchPhase::moved:
      if (!tracking_ || e.id != touchId_) return true;
      showOver(inside(e.x, e.y));
      call(onEvent);
      return true;
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
      if (!tracking_ || e.id != touchId_) return true;
      // The press is closed before the callbacks run, so one that disables the button finds no
      // touch left to release.
      tracking_ = false;
      if (env_.input) env_.input->releaseFocus(e.id);
      // Decided before onEvent, which may move the button or take it out of the tree.
      const bool release = e.phase == TouchPhase::ended && inside(e.x, e.y);
      showOver(false);
      call(onEvent);
      if (release) call(onRelease);
      return true;
    }
  }
  return true;
}

}  // namespace engine
