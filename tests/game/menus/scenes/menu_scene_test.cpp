// The main menu: the intro's hand-over, the play button, the back-key rule, the
// hidden log-level corner and the reduced layout.

#include <gtest/gtest.h>

#include "menus_fixture.hpp"

namespace game::menustest {
namespace {

struct MenuSceneTest : MenusFixture {};

TEST_F(MenuSceneTest, TheIntroHandsOverAndPlayOpensTheStripOfTheAppsOwnPictures) {
  build();
  toMenu();
  auto* menu = menuScene();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->playButton(), nullptr);
  EXPECT_DOUBLE_EQ(menu->buttonsGroup()->alpha, 1);
  ASSERT_TRUE(h->tap(*menu->playButton()));
  h->advance(1500);
  ASSERT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  const auto& params = levelScene()->params();
  EXPECT_EQ(params->fromMenu, true);
  EXPECT_FALSE(params->appID.has_value());
  EXPECT_EQ(tiles().size(), app->state().levels.size());
  // The menu was left behind and removed.
  EXPECT_EQ(h->scenes().getScene(kMenuSceneName), nullptr);
}

}  // namespace
}  // namespace game::menustest
