/*
 * Builds the photo frame with its buttons and turns touches and wheel notches into changes of the
 * photo's position, rotation and scale. A touch that begins on the photo makes a dot, and the
 * dot's own listener then follows that touch. Each move is measured against reference_, the mean
 * of the dots after the last change, so whatever adds, removes or takes up a dot must set
 * reference_ and call updateDots before the next move. The wheel skips the dots and goes straight
 * to turnAndZoom. The listeners capture this, so close() cuts them off before the object goes.
 */
#include "game/menus/own_photo_editor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_manager.hpp"

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDotRadius = 5;
// Below this distance to the centre a finger's angle and ratio say nothing (two
// fingers on one spot); such a finger does not take part in a zoom.
constexpr double kMinDistance = 1e-3;
constexpr const char* kHelpImage = "Resource/Images/Buttons/moveRotateZoom.png";
constexpr const char* kBackImage = "Resource/Images/Buttons/customBack.png";
constexpr const char* kAcceptImage = "Resource/Images/Buttons/customAccept.png";

// fmod keeps the sign of its input, so -90 stays -90 there and needs the added 360 to become 270.
double wrap360(double deg) {
  deg = std::fmod(deg, 360.0);
  return deg < 0 ? deg + 360.0 : deg;
}

// Takes the short way round between two wrapped angles: from 359 to 1 the difference is -358,
// which folds to a turn of 2.
double fold180(double deg) {
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

// A button that acts when a touch on it ends.
std::shared_ptr<engine::Image> actionImage(engine::Group& parent, const engine::BaseDirs& dirs, const char* file,
                                           double side, double scale, std::function<void()> action) {
  auto img = engine::Image::createRect(&parent, dirs, file, engine::BaseDir::Resource, side, side, scale);
  img->isHitTestable = true;
  img->onTouch = [action = std::move(action)](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended && action) action();
    return true;
  };
  return img;
}

}  // namespace

OwnPhotoEditor::OwnPhotoEditor(engine::InputManager& input, const engine::BaseDirs& dirs, const EditorArea& area,
                               engine::BitmapPtr bitmap, double contentScale)
    : input_(input) {
  group_ = std::make_shared<engine::Group>();
  group_->name = "photoEditor";

  // Takes every touch the editor's own objects above it do not.
  auto blocker = engine::make<engine::Rect>(group_.get(), area.width, area.height);
  blocker->x = area.centerX();
  blocker->y = area.centerY();
  blocker->isVisible = false;
  blocker->isHitTestable = true;
  blocker->onTouch = [](engine::TouchEvent&) { return true; };
  blocker->name = "editorBlocker";

  const double cx = area.centerX(), cy = area.centerY();
  auto white = engine::make<engine::Rect>(group_.get(), kFrameWidth, kFrameHeight);
  white->setFillColor(engine::Color::rgb(1, 1, 1));
  white->x = cx;
  white->y = cy;
  white->name = "editorFrameBackground";

  frame_ = engine::make<engine::Container>(group_.get(), kFrameWidth, kFrameHeight);
  frame_->x = cx;
  frame_->y = cy;
  frame_->name = "editorFrame";

  // An image without a bitmap holds the place, so photo_ is never null and waiting() can ask it
  // whether it is loaded.
  photo_ = std::make_shared<engine::Image>(nullptr, kFrameWidth, kFrameHeight);
  frame_->insert(photo_);
  if (bitmap) {
    setPhoto(std::move(bitmap));
  } else {
    // The photo is on its way: the frame says so.
    auto wait = engine::make<engine::Text>(group_.get(), kWaitingText, std::string(engine::kSystemFontBold), 40.0);
    wait->setFillColor(engine::Color::rgb(0.4f, 0.4f, 0.4f));
    wait->x = cx;
    wait->y = cy;
    wait->name = "editorWaiting";
    // Held weakly, since the group owns the mark; setPhoto takes it away when the photo comes.
    waitMark_ = wait;
  }

  auto help =
      engine::Image::createRect(group_.get(), dirs, kHelpImage, engine::BaseDir::Resource, 81.25, 28.75, contentScale);
  help->x = cx;
  // Puts the help 6 units above the frame: 102.4 + 6 + 14.375 = 122.775 from centre to centre.
  help->y = cy - kFrameHeight / 2 - 6 - 28.75 / 2;
  help->name = "editorHelp";

  auto back = actionImage(*group_, dirs, kBackImage, kButtonSide, contentScale, [this] {
    if (open_ && onBack) onBack();
  });
  back->x = cx - kButtonOffset;
  back->y = cy;
  back->name = "editorBack";
  auto accept = actionImage(*group_, dirs, kAcceptImage, kButtonSide, contentScale, [this] {
    if (open_ && !waiting() && onAccept) onAccept();
  });
  accept->x = cx + kButtonOffset;
  accept->y = cy;
  accept->name = "editorAccept";

  input_.setMultitouch(true);
  wheelListener_ = input_.addWheelListener([this](const engine::WheelEvent& e) { return wheel(e); });
}

OwnPhotoEditor::~OwnPhotoEditor() { close(); }

bool OwnPhotoEditor::waiting() const { return !photo_->isLoaded(); }

void OwnPhotoEditor::setPhoto(engine::BitmapPtr bitmap) {
  if (!open_ || !bitmap) return;
  if (auto wait = waitMark_.lock()) wait->removeSelf();
  // Scaled to cover the frame, its size rounded up to whole units.
  const double w = bitmap->width(), h = bitmap->height();
  // The larger ratio leaves no gap on either side. A 4000 by 3000 photo gives 0.0768 against about
  // 0.0683, so it becomes 307.2 by 230.4, rounded up to 308 by 231.
  const double cover = std::max(kFrameWidth / w, kFrameHeight / h);
  auto photo = std::make_shared<engine::Image>(std::move(bitmap), std::ceil(w * cover), std::ceil(h * cover));
  photo->name = "editorPhoto";
  photo->isHitTestable = true;
  photo->onTouch = [this](engine::TouchEvent& e) { return photoTouched(e); };
  // The index is read before the old image leaves the frame, so the new one takes the same place
  // in the drawing order; min keeps it in range after the removal.
  const std::size_t at = frame_->indexOf(photo_.get());
  photo_->removeSelf();
  frame_->insert(std::min(at, frame_->numChildren()), photo);
  photo_ = photo;
}

void OwnPhotoEditor::close() {
  if (!open_) return;
  // Cleared first: it makes a second close() a no-op and stops any listener that still runs from
  // acting.
  open_ = false;
  input_.setMultitouch(false);
  wheelListener_.cancel();
  for (auto& d : dots_) d.marker->removeSelf();
  dots_.clear();
  photo_->onTouch = nullptr;
  group_->removeSelf();
}

engine::Point OwnPhotoEditor::meanOfDots() const {
  engine::Point m{0, 0};
  if (dots_.empty()) return m;
  for (const auto& d : dots_) {
    m.x += d.x;
    m.y += d.y;
  }
  m.x /= static_cast<double>(dots_.size());
  m.y /= static_cast<double>(dots_.size());
  return m;
}

// Moves the last angle and distance into the prev fields, then measures anew about c. Call it once
// per change: a second call would overwrite the prev values and the movement between them would be
// lost.
void OwnPhotoEditor::updateDots(engine::Point c) {
  for (auto& d : dots_) {
    d.prevAngle = d.angle;
    d.prevDistance = d.distance;
    d.angle = wrap360(std::atan2(d.y - c.y, d.x - c.x) * 180 / kPi);
    d.distance = std::hypot(d.x - c.x, d.y - c.y);
  }
}

// Rotation adds up and scale multiplies, with no limit on either. An earlier pan is dropped, as
// the position goes back to the centre.
void OwnPhotoEditor::turnAndZoom(double degrees, double zoom) {
  photo_->rotation += degrees;
  photo_->xScale *= zoom;
  photo_->yScale *= zoom;
  // The container's box lies around its anchor: the frame's centre is 0, 0.
  photo_->x = 0;
  photo_->y = 0;
}

// While the editor is open the result is true even when nothing changes, as during the wait or for
// a wheel without movement.
bool OwnPhotoEditor::wheel(const engine::WheelEvent& e) {
  if (!open_) return false;
  if (waiting()) return true;
  // Some systems turn a shifted vertical wheel into a horizontal one.
  const double notches = e.dy != 0 ? e.dy : e.dx;
  if (notches == 0) return true;
  if (e.shift) {
    turnAndZoom(notches * kWheelTurn, 1);
  } else {
    // The power makes notches compound and cancel: two give 1.21, and one back from there gives
    // 1.1 again.
    turnAndZoom(0, std::pow(kWheelZoom, notches));
  }
  return true;
}

std::vector<engine::Point> OwnPhotoEditor::dotPositions() const {
  std::vector<engine::Point> out;
  for (const auto& d : dots_) out.push_back({d.x, d.y});
  return out;
}

// The pointer goes into the dots_ vector, so it must not be used after a dot is added or removed.
OwnPhotoEditor::Dot* OwnPhotoEditor::dotOf(const engine::DisplayObject* marker) {
  auto it = std::find_if(dots_.begin(), dots_.end(), [&](const Dot& d) { return d.marker.get() == marker; });
  return it == dots_.end() ? nullptr : &*it;
}

bool OwnPhotoEditor::photoTouched(engine::TouchEvent& e) {
  if (!open_ || e.phase != engine::TouchPhase::began) return true;
  // One touch holds at most one dot; a second would count the same finger twice in the mean.
  if (std::any_of(dots_.begin(), dots_.end(), [&](const Dot& d) { return d.touch == e.id; })) return true;
  auto marker = engine::make<engine::Circle>(group_.get(), kDotRadius);
  marker->x = e.x;
  marker->y = e.y;
  marker->alpha = 0.001;
  marker->name = "trackingDot";
  // The listeners capture the raw pointer, since a shared one stored in the marker itself would
  // keep the marker alive for good.
  const engine::DisplayObject* raw = marker.get();
  marker->onTouch = [this, raw](engine::TouchEvent& ev) { return dotTouched(raw, ev); };
  marker->onTap = [this, raw](engine::TapEvent& ev) { return dotTapped(raw, ev); };
  input_.setFocus(marker.get(), e.id);
  dots_.push_back({e.id, marker, e.x, e.y});
  // The new dot shifts the mean. Without measuring all dots about it here, the next move would
  // read that shift as a turn or zoom.
  reference_ = meanOfDots();
  updateDots(reference_);
  return true;
}

bool OwnPhotoEditor::dotTouched(const engine::DisplayObject* marker, engine::TouchEvent& e) {
  if (!open_) return true;
  Dot* dot = dotOf(marker);
  if (!dot) return true;
  if (!dot->touch) {
    // A finger comes down on a dot left lying: it takes the dot up again.
    if (e.phase != engine::TouchPhase::began) return true;
    if (std::any_of(dots_.begin(), dots_.end(), [&](const Dot& d) { return d.touch == e.id; })) return true;
    dot->touch = e.id;
    dot->takenUp = true;
    input_.setFocus(dot->marker.get(), e.id);
    reference_ = meanOfDots();
    updateDots(reference_);
    return true;
  }
  // A second finger on a dot that is already held changes nothing.
  if (dot->touch != e.id) return true;
  if (e.endedOrCancelled()) {
    if (dotsStay_) {
      // The dot loses its touch but stays in dots_, so it still counts in the mean as a resting
      // finger.
      dot->touch.reset();
    } else {
      removeDot(marker);
    }
    return true;
  }
  if (e.phase != engine::TouchPhase::moved) return true;
  dot->x = e.x;
  dot->y = e.y;
  dot->marker->x = e.x;
  dot->marker->y = e.y;
  const engine::Point next = meanOfDots();
  // Measured about the mean from before this move; reference_ moves on to next only at the end, as
  // the pan below needs the difference of the two.
  updateDots(reference_);
  if (dots_.size() >= 2) {
    double turn = 0, zoom = 0;
    int zooming = 0;
    // With fingers newly down at (0, 0) and (100, 0) the centre is (50, 0). Moving the second to
    // (120, 0) makes the distances 50 and 70, the ratios 1 and 1.4, and the zoom 1.2, which is how
    // much the span grew.
    for (const auto& d : dots_) {
      turn += fold180(d.angle - d.prevAngle);
      if (d.prevDistance > kMinDistance) {
        zoom += d.distance / d.prevDistance;
        ++zooming;
      }
    }
    turn /= static_cast<double>(dots_.size());
    // When every finger was too near the centre to give a ratio, the zoom stays 1 and only the
    // turn applies.
    turnAndZoom(turn, zooming > 0 ? zoom / zooming : 1);
  } else {
    photo_->x += next.x - reference_.x;
    photo_->y += next.y - reference_.y;
  }
  reference_ = next;
  return true;
}

// The first tap leaves a dot with takenUp false. The second touch sets it and its end clears
// touch, so a tap count of 2 then removes the dot; a dot still held is kept.
bool OwnPhotoEditor::dotTapped(const engine::DisplayObject* marker, const engine::TapEvent& e) {
  Dot* dot = dotOf(marker);
  if (!open_ || !dotsStay_ || !dot) return false;
  // The second tap of a double tap lands on the dot the first one left; a new
  // dot whose tap merely follows another one nearby stays.
  if (e.numTaps >= 2 && dot->takenUp && !dot->touch) removeDot(marker);
  return true;
}

void OwnPhotoEditor::removeDot(const engine::DisplayObject* marker) {
  auto it = std::find_if(dots_.begin(), dots_.end(), [&](const Dot& d) { return d.marker.get() == marker; });
  if (it == dots_.end()) return;
  const auto keep = it->marker;  // its own listener may be the caller
  keep->removeSelf();
  dots_.erase(it);
  if (dots_.empty()) return;
  // The remaining dots have a new mean, so they are measured afresh and the photo does not jump on
  // the next move.
  reference_ = meanOfDots();
  updateDots(reference_);
}

}  // namespace game
