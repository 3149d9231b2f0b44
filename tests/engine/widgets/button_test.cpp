/*
 * Drives a button with simulated touches and checks which of its two views shows, which callbacks
 * run, and what happens when it is disabled, faded out or removed. The fixture builds a fresh
 * button for each test, and its callbacks append to a shared log, so the tests compare order as
 * well as number of calls.
 */
#include "engine/widgets/button.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

class ButtonTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the button that was created in its scenes.
  testing::Harness h;
  std::vector<std::string> log;
  std::shared_ptr<Button> button;

  void SetUp() override {
    h.start();
    ButtonOptions o;
    o.id = "ok";
    o.shape = "roundedRect";
    o.width = 100;
    o.height = 40;
    o.label = "OK";
    o.onPress = [this](ButtonEvent&) { log.push_back("press"); };
    o.onRelease = [this](ButtonEvent& e) { log.push_back("release " + e.target->id()); };
    button = Button::create(h.stage().scenes().get(), h.engine().widgetEnv(), o);
    button->x = 240;
    button->y = 160;
  }
};

TEST_F(ButtonTest, PressShowsTheOverLookAndReleaseOnTheButtonActs) {
  EXPECT_TRUE(button->defaultView()->isVisible);
  EXPECT_FALSE(button->overView()->isVisible);
  h.touchBegin(1, 240, 160);
  EXPECT_EQ(log, std::vector<std::string>{"press"});
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(button->overView()->isVisible);
  EXPECT_FALSE(button->defaultView()->isVisible);
  h.touchEnd(1, 245, 165);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release ok"}));
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->getLabel(), "OK");
  EXPECT_NE(h.findText("OK"), nullptr);
}

TEST_F(ButtonTest, LiftingTheFingerElsewhereDoesNothing) {
  h.touchBegin(1, 240, 160);
  h.touchMove(1, 400, 300);  // off the button: default look again
  EXPECT_FALSE(button->isPressed());
  h.touchMove(1, 250, 160);  // back on it
  EXPECT_TRUE(button->isPressed());
  h.touchMove(1, 400, 300);
  h.touchEnd(1, 400, 300);
  // One press although the finger came back onto the button: returning restores the pressed look
  // without calling onPress again.
  EXPECT_EQ(log, std::vector<std::string>{"press"});

  log.clear();
  h.touchBegin(1, 240, 160);
  // The finger is still on the button, yet a cancel ends the press without a release.
  h.touchCancel(1);
  EXPECT_EQ(log, std::vector<std::string>{"press"});
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, DisabledAndHiddenButtonsDoNotAct) {
  button->setEnabled(false);
  h.tap(240, 160);
  // Empty means that onPress did not run either, not just that the release was withheld.
  EXPECT_TRUE(log.empty());
  button->setEnabled(true);
  button->alpha = 0;  // a faded-out button takes no touches
  h.tap(240, 160);
  EXPECT_TRUE(log.empty());
  button->alpha = 1;
  EXPECT_TRUE(h.tap(*button));
  EXPECT_EQ(log.back(), "release ok");
}

TEST_F(ButtonTest, AReleaseThatRemovesTheButtonIsSafe) {
  // The handler drops the fixture's reference and then still uses its captured this, so the button
  // and this closure have to live until the call returns.
  button->onRelease = [this](ButtonEvent& e) {
    e.target->removeSelf();
    button.reset();
    log.push_back("gone");
  };
  h.tap(240, 160);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "gone"}));
  h.tap(240, 160);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ButtonTest, ImagesAndCustomViews) {
  // Custom views: the over view replaces the default while pressed.
  auto up = std::make_shared<Rect>(50, 50);
  auto down = std::make_shared<Circle>(25);
  ButtonOptions o;
  o.id = "custom";
  o.defaultView = up;
  o.overView = down;
  int released = 0;
  o.onRelease = [&](ButtonEvent&) { ++released; };
  // Stands at 50, 50, clear of the fixture's button, which is still on the stage.
  auto b = Button::create(h.stage().scenes().get(), h.engine().widgetEnv(), o);
  b->x = 50;
  b->y = 50;
  h.touchBegin(2, 50, 50);
  EXPECT_FALSE(up->isVisible);
  EXPECT_TRUE(down->isVisible);
  h.touchEnd(2, 50, 50);
  EXPECT_EQ(released, 1);

  // A missing image gives an empty button, never a crash.
  ButtonOptions missing;
  missing.defaultFile = h.root() / "no-such-folder" / "button.png";
  missing.overFile = h.root() / "no-such-folder" / "button-over.png";
  auto m = Button::create(h.stage().scenes().get(), h.engine().widgetEnv(), missing);
  EXPECT_NE(m->defaultView(), nullptr);
}

}  // namespace
}  // namespace engine
