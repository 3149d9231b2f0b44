/*
 * Checks the download overlay by itself, with no download behind it: the tests call show,
 * updateProgress and hide directly and read back the text, the bar and the objects on the stage.
 * Progress counts only between a show and the next hide, and a new show starts again at 0%.
 */
#include <gtest/gtest.h>

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "tests/game/packs/pack_fixture.hpp"

namespace game::packstest {
namespace {

struct DownloaderTest : PackFixture {
  void SetUp() override {
    PackFixture::SetUp();
    build();
  }
};

TEST_F(DownloaderTest, PercentAndBarFollowTheFraction) {
  overlay->show();
  ASSERT_TRUE(overlay->isShown());
  EXPECT_EQ(overlay->progText()->text(), "0%");
  EXPECT_NE(h->findText(core->getString(91)), nullptr);
  // The percentage is cut, not rounded, while the bar keeps the exact fraction of its 150 units:
  // 0.999 gives 99% and 149.85. 0.29 is there because 0.29 * 100 comes out just below 29 in
  // floating point, and a plain cut would show 28%. Fractions outside 0 to 1 are clamped.
  const std::vector<std::tuple<double, std::string, double>> cases = {{0.999, "99%", 149.85}, {1, "100%", 150},
                                                                      {0.25, "25%", 37.5},    {0.29, "29%", 43.5},
                                                                      {1.7, "100%", 150},     {-1, "0%", 0}};
  for (const auto& [pc, text, width] : cases) {
    SCOPED_TRACE(pc);
    overlay->updateProgress(pc);
    EXPECT_EQ(overlay->progText()->text(), text);
    EXPECT_NEAR(overlay->barFill()->width(), width, 1e-9);
    // The fill grows to the right from the frame's left edge.
    EXPECT_NEAR(overlay->barFill()->contentBounds().xMin, core->screen().centerX - 75, 1e-6);
  }
}

TEST_F(DownloaderTest, TouchesBelowNeverArriveAndCloseCancelsOnce) {
  int below = 0, cancels = 0;
  auto target = std::make_shared<engine::Rect>(2000, 2000);
  target->x = core->screen().centerX;
  target->y = core->screen().centerY;
  target->onTouch = [&](engine::TouchEvent& e) {
    below += e.began();
    return true;
  };
  // Put among the scenes and larger than the screen, so a tap that the overlay lets through would
  // be counted wherever it lands.
  h->stage().scenes()->insert(target);
  overlay->show([&] { ++cancels; });
  for (auto [x, y] : std::vector<std::pair<double, double>>{{10, 10}, {240, 160}, {470, 300}, {240, 140}}) h->tap(x, y);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(cancels, 0);
  auto* close = h->findByName("downloadClose");
  ASSERT_NE(close, nullptr);
  const auto b = close->contentBounds();
  EXPECT_NEAR(b.xMax, core->screen().maxX - 5, 1);
  EXPECT_NEAR(b.yMin, core->screen().minY + 5, 1);
  ASSERT_TRUE(h->tap(*close));
  EXPECT_EQ(cancels, 1);
  overlay->hide();
  overlay->hide();  // twice: nothing more
  EXPECT_FALSE(overlay->isShown());
  EXPECT_EQ(h->findByName("downloadOverlay"), nullptr);
  // The same spot as one of the taps above. Now it arrives, which proves that the overlay was what
  // held the earlier ones back.
  h->tap(240, 160);
  EXPECT_EQ(below, 1);
  // A fresh show builds a new overlay.
  overlay->show();
  EXPECT_EQ(overlay->progText()->text(), "0%");
}

TEST_F(DownloaderTest, HideBeforeAnyShowDoesNothing) {
  overlay->hide();
  EXPECT_FALSE(overlay->isShown());
  // Progress with nothing shown builds nothing and is not kept for the next show.
  overlay->updateProgress(0.5);
  EXPECT_FALSE(overlay->isShown());
  EXPECT_EQ(overlay->barFill(), nullptr);
  EXPECT_EQ(h->findByName("downloadOverlay"), nullptr);
  EXPECT_EQ(h->findText("50%"), nullptr);
  overlay->show();
  EXPECT_EQ(overlay->progText()->text(), "0%");
  // A fresh bar is 1 unit wide, not 0. Had the 0.5 from before been kept, it would be 75.
  EXPECT_NEAR(overlay->barFill()->width(), 1, 1e-9);
  // Progress after a hide brings nothing back.
  overlay->updateProgress(0.25);
  overlay->hide();
  overlay->updateProgress(0.75);
  EXPECT_FALSE(overlay->isShown());
  EXPECT_EQ(overlay->barFill(), nullptr);
  EXPECT_EQ(h->findText("75%"), nullptr);
}

}  // namespace
}  // namespace game::packstest
