// Own photos in the simulator, which has no photo library and no camera: both
// buttons open the editor with the numbered checkerboard, and a mouse stands in
// for two fingers: a dot stays where its touch ended, a second touch pinches and
// turns about it, and a double tap takes a dot away.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/image.hpp"
#include "engine/input/input_manager.hpp"
#include "photo_fixture.hpp"

namespace game::owntest {
namespace {

constexpr double kPi = 3.14159265358979323846;
// One mouse: every press has the same touch id.
constexpr engine::TouchId kMouse = engine::InputManager::kMouseId;
constexpr std::uint32_t kCrimson = 0xFFCC0033, kDarkGrey = 0xFF333333;

struct SimulatorPhotosTest : OwnPhotoFixture {
  void SetUp() override {
    engine::testing::Harness::Options o;
    o.profile.environment = "simulator";
    start(o);
    openOwnPhotos();
  }
  // The add slot's menu (the last tile), then one of its buttons: the editor
  // opens at once.
  void openEditorFrom(const std::string& button) {
    tapTile(static_cast<int>(tiles().size()));
    ASSERT_NE(handler->addMenu(), nullptr);
    ASSERT_TRUE(h->tap(button));
    h->step();
    ASSERT_NE(handler->editor(), nullptr);
  }
  OwnPhotoEditor& editor() { return *handler->editor(); }
  // The mouse pressed and let go at one place, as a finger put down and left.
  void press(double x, double y) {
    h->touchBegin(kMouse, x, y);
    h->touchEnd(kMouse, x, y);
  }
  // The mouse drags from the start point around `centre`, from its distance
  // there to `toDistance`, turning by `degrees` (clockwise on the screen).
  void swing(engine::Point centre, engine::Point from, double toDistance, double degrees, int steps = 60) {
    const double d0 = std::hypot(from.x - centre.x, from.y - centre.y);
    const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
    h->touchBegin(kMouse, from.x, from.y);
    engine::Point p = from;
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const double d = d0 + (toDistance - d0) * t, a = a0 + degrees * kPi / 180 * t;
      p = {centre.x + d * std::cos(a), centre.y + d * std::sin(a)};
      h->touchMove(kMouse, p.x, p.y);
    }
    h->touchEnd(kMouse, p.x, p.y);
  }
};

TEST_F(SimulatorPhotosTest, TheLibraryAndTheCameraOpenTheEditorWithTheNumberedCheckerboard) {
  for (const char* button : {"customPhotoLibrary", "customCamera"}) {
    SCOPED_TRACE(button);
    openEditorFrom(button);
    if (HasFatalFailure()) return;
    // Nothing was asked of the picker or the camera.
    for (const auto& call : h->engine().photos().calls()) EXPECT_NE(call.op, "hasSource");
    EXPECT_FALSE(h->engine().photos().isPickerOpen());
    const std::string number = handler->testPictureNumber();
    ASSERT_EQ(number.size(), 5u);
    for (char c : number) EXPECT_TRUE(c >= '1' && c <= '9') << number;
    // The picture of the frame's size covers it, its size rounded up.
    EXPECT_DOUBLE_EQ(editor().photo().width(), 308);
    EXPECT_DOUBLE_EQ(editor().photo().height(), 205);

    const std::string name = std::to_string(h->runtime().wallSeconds()) + ".jpg";
    acceptAndReload();
    auto shot = engine::Bitmap::load(docs() / name);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 768);
    // 15 squares across, 10 down, 51.2 pixels each: crimson in the corner.
    EXPECT_TRUE(near(shot->pixel(25, 25), kCrimson)) << std::hex << shot->pixel(25, 25);
    EXPECT_TRUE(near(shot->pixel(76, 25), kDarkGrey)) << std::hex << shot->pixel(76, 25);
    EXPECT_TRUE(near(shot->pixel(76, 76), kCrimson)) << std::hex << shot->pixel(76, 76);
    EXPECT_TRUE(near(shot->pixel(742, 486), kDarkGrey)) << std::hex << shot->pixel(742, 486);
    // The number: white in the middle, where the board itself has none.
    int white = 0;
    for (int y = 200; y < 312; y += 2)
      for (int x = 200; x < 568; x += 2) white += near(shot->pixel(x, y), 0xFFFFFFFF, 30);
    EXPECT_GT(white, 100);
  }
  EXPECT_EQ(listOnDisk().size(), 3u);  // two photos and the add slot
}

TEST_F(SimulatorPhotosTest, ADotStaysWhereItsTouchEndedAndASecondTouchPinchesAndTurnsAboutIt) {
  ASSERT_NO_FATAL_FAILURE(openEditorFrom("customPhotoLibrary"));
  const engine::Point fixed{200, 110};
  press(fixed.x, fixed.y);
  ASSERT_EQ(editor().dotCount(), 1u);  // a finger left lying
  EXPECT_DOUBLE_EQ(editor().photo().x, 0);

  // The second finger spreads to twice its distance while turning a quarter turn.
  editor().photo().x = 12;  // off centre: the pinch puts it back
  swing(fixed, {280, 110}, 160, 90);
  EXPECT_NEAR(editor().photo().xScale, 2, 0.05);
  EXPECT_NEAR(editor().photo().yScale, 2, 0.05);
  EXPECT_NEAR(editor().photo().rotation, 90, 1.5);
  EXPECT_DOUBLE_EQ(editor().photo().x, 0);
  EXPECT_DOUBLE_EQ(editor().photo().y, 0);
  ASSERT_EQ(editor().dotCount(), 2u);
  EXPECT_NEAR(editor().dotPositions()[0].x, fixed.x, 1e-9);
  EXPECT_NEAR(editor().dotPositions()[1].y, 270, 1e-6);
}

TEST_F(SimulatorPhotosTest, ADoubleTapTakesADotAwayAsALiftedFingerAndAFreshDotNearbyStays) {
  ASSERT_NO_FATAL_FAILURE(openEditorFrom("customPhotoLibrary"));
  press(200, 110);
  swing({200, 110}, {280, 110}, 120, 0);  // a pinch: twice as large... 1.5 times
  ASSERT_EQ(editor().dotCount(), 2u);
  const double scale = editor().photo().xScale;
  h->advance(1000);

  // A quick tap beside a lying dot puts a new one down; it does not go.
  press(100, 200);
  ASSERT_EQ(editor().dotCount(), 3u);
  press(118, 200);  // within the double-tap distance, but off the dot
  EXPECT_EQ(editor().dotCount(), 4u);
  h->advance(1000);
  for (const auto& at : std::vector<engine::Point>{{100, 200}, {118, 200}}) {
    h->tap(at.x, at.y);
    h->tap(at.x, at.y);
    h->advance(1000);
  }
  ASSERT_EQ(editor().dotCount(), 2u);

  // Both fingers of the pinch lifted: one finger pans again.
  h->tap(200, 110);
  h->tap(200, 110);
  h->advance(1000);
  ASSERT_EQ(editor().dotCount(), 1u);
  EXPECT_NEAR(editor().dotPositions()[0].x, 320, 1e-6);
  h->tap(320, 110);
  h->tap(320, 110);
  ASSERT_EQ(editor().dotCount(), 0u);
  h->advance(1000);
  h->drag(240, 160, 270, 150, 200, kMouse);
  EXPECT_NEAR(editor().photo().x, 30, 1e-6);
  EXPECT_NEAR(editor().photo().y, -10, 1e-6);
  EXPECT_DOUBLE_EQ(editor().photo().xScale, scale);
  EXPECT_EQ(editor().dotCount(), 1u);  // the pan's finger left lying
}

TEST_F(SimulatorPhotosTest, OnADeviceTheLibraryOpensThePickerAndALiftedFingersDotGoes) {
  shutdown();
  start();  // the desktop default: a phone
  openOwnPhotos();
  tapTile(1);
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  EXPECT_TRUE(h->engine().photos().isPickerOpen());
  EXPECT_EQ(handler->editor(), nullptr);
  EXPECT_TRUE(handler->testPictureNumber().empty());
  auto photo = pictures / "quadrants.png";
  writeQuadrants(photo);
  ASSERT_TRUE(h->engine().photos().pick(photo));
  h->step(2);
  ASSERT_NE(handler->editor(), nullptr);
  press(200, 110);
  EXPECT_EQ(handler->editor()->dotCount(), 0u);
}

}  // namespace
}  // namespace game::owntest
