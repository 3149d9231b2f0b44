/*
 * Checks the test harness itself: its directories, its virtual clock, and its helpers for touches,
 * keys, lookups and screenshots. The plain tests build their own harness, while the fixture puts
 * two boxes and a label on the stage. Both boxes append name, phase and finger id to one shared
 * log, so a test injects input through the harness and then compares the log with the expected
 * order.
 */
#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

namespace engine::testing {
namespace {

TEST(Harness, EachHarnessGetsFreshDirectoriesThatGoAfterwards) {
  std::filesystem::path root;
  {
    Harness a;
    Harness b;
    // Copied out because the harness is gone by the time the path is checked.
    root = a.root();
    EXPECT_NE(a.dirs().documents, b.dirs().documents);
    for (const auto& d : {a.dirs().documents, a.dirs().caches, a.dirs().temporary}) {
      EXPECT_TRUE(std::filesystem::is_directory(d)) << d;
      EXPECT_TRUE(std::filesystem::is_empty(d)) << d;
    }
    EXPECT_EQ(a.dirs().resource, std::filesystem::path(GLINTWOOD_RESOURCE_DIR));
  }
  EXPECT_FALSE(std::filesystem::exists(root));

  Harness::Options o;
  o.resources = "/some/where";
  Harness c(o);
  EXPECT_EQ(c.dirs().resource, "/some/where");
}

TEST(Harness, TimeIsVirtualAndReproducible) {
  Harness h;
  std::vector<std::string> events;
  h.engine().systemEvents().addListener([&](const SystemEvent& e) { events.push_back(e.name()); }).release();
  h.advance(120000);  // two minutes in no time
  EXPECT_EQ(events, std::vector<std::string>{"applicationStart"});
  // The clock moves in whole frames, so it may miss the target by up to one frame, about 16.7 ms
  // at 60 frames a second.
  EXPECT_NEAR(h.now(), 120000, 17);
  EXPECT_EQ(h.runtime().wallSeconds(), 1767225600 + 120);
}

class HarnessScene : public ::testing::Test {
 protected:
  Harness h;
  std::vector<std::string> log;
  std::shared_ptr<Rect> left, right;
  void SetUp() override {
    auto group = h.stage().scenes();
    left = make<Rect>(group.get(), 100, 100);
    left->name = "left";
    left->x = 100;
    left->y = 100;
    right = make<Rect>(group.get(), 100, 100);
    right->name = "right";
    right->x = 300;
    right->y = 200;
    right->setFillColor(Color::rgb(0, 1, 0));
    for (auto& r : {left, right}) {
      // A raw pointer, because r refers into a temporary list that ends with the loop, and a
      // shared pointer held by the object's own handler would keep the object alive forever.
      DisplayObject* self = r.get();
      r->onTouch = [this, self](TouchEvent& e) {
        log.push_back(self->name + " " + std::string(e.phaseName()) + " " + std::to_string(e.id));
        return true;
      };
    }
    auto label = make<Text>(group.get(), "Hello puzzle", kSystemFont, 20);
    label->x = 240;
    label->y = 40;
  }
};

TEST_F(HarnessScene, TapsObjectsByNameAndFindsTexts) {
  ASSERT_TRUE(h.tap("right"));
  EXPECT_EQ(log, (std::vector<std::string>{"right began 1", "right ended 1"}));
  EXPECT_FALSE(h.tap("nothing"));
  right->isVisible = false;
  EXPECT_FALSE(h.tap("right"));  // nothing there takes touches
  EXPECT_EQ(log.size(), 2u);

  EXPECT_EQ(h.findByName("left"), left.get());
  EXPECT_EQ(h.findAllByName("left").size(), 1u);
  Text* t = h.findText("puzzle");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "Hello puzzle");
  EXPECT_EQ(h.findText("Goodbye"), nullptr);
  EXPECT_TRUE(Harness::isShown(*left));
  EXPECT_FALSE(Harness::isShown(*right));
}

TEST_F(HarnessScene, SeveralFingersAtOnce) {
  // Two fingers are down at the same time below, so multitouch has to be on first.
  h.input().setMultitouch(true);
  h.touchBegin(1, 100, 100);
  h.touchBegin(2, 300, 200);
  h.touchMove(1, 110, 100);
  h.touchEnd(2, 300, 200);
  h.touchEnd(1, 110, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"left began 1", "right began 2", "left moved 1", "right ended 2",
                                           "left ended 1"}));
  log.clear();
  h.drag(100, 100, 140, 100, 100, 5);  // stays on the box (no focus is taken)
  EXPECT_EQ(log.front(), "left began 5");
  EXPECT_EQ(log.back(), "left ended 5");
  // Began and ended make 2, and 100 ms holds 6 frames of about 16.7 ms with one move each.
  EXPECT_EQ(log.size(), 2u + 6u);  // six moves over 100 ms

  log.clear();
  EXPECT_TRUE(h.drag(*right, 10, 0, 50, 3));
  EXPECT_EQ(log.front(), "right began 3");

  // A suspend cancels a finger that is down.
  log.clear();
  h.touchBegin(4, 100, 100);
  h.engine().systemEvents().suspend();
  EXPECT_EQ(log, (std::vector<std::string>{"left began 4", "left cancelled 4"}));
  EXPECT_EQ(h.input().touchesDown(), 0u);
}

TEST_F(HarnessScene, KeysAndScreenshots) {
  bool handled = false;
  // The comparison binds tighter than the assignment, so its result is both stored and returned as
  // the listener's answer.
  h.input().addKeyListener([&](const KeyEvent& k) { return handled = k.keyName == "deleteBack"; }).release();
  EXPECT_TRUE(h.pressKey("deleteBack"));
  EXPECT_TRUE(handled);
  EXPECT_FALSE(h.engine().runtime().exitRequested());

  // Placed under the harness root, so the picture is deleted together with it.
  auto file = h.root() / "screen.png";
  ASSERT_TRUE(h.screenshot(file));
  auto shot = Bitmap::load(file);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 960);
  // The picture has two pixels per stage unit, so (300, 200) lands on (600, 400). The mask drops
  // the top byte and leaves the colour.
  EXPECT_EQ(shot->pixel(600, 400) & 0xffffff, 0x00ff00u);  // the green box at (300, 200)
  EXPECT_EQ(shot->pixel(800, 100) & 0xffffff, 0x000000u);  // nothing: black
}

}  // namespace
}  // namespace engine::testing
