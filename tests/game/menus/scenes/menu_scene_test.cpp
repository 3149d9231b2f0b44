// The main menu: the intro's hand-over, the play button, the back-key rule, the
// hidden log-level corner and the reduced layout.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/display/image.hpp"
#include "engine/widgets/button.hpp"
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
  const auto& args = levelScene()->args();
  EXPECT_TRUE(args.fromMenu);
  EXPECT_FALSE(args.appID.has_value());
  EXPECT_EQ(tiles().size(), app->state().levels.size());
  // The menu was left behind and removed.
  EXPECT_EQ(h->scenes().getScene(kMenuSceneName), nullptr);
}

// Both store identifiers are present, the package name and the numeric Apple id, so one record
// serves either store. openURL decides whether a tap on the tile opens the store page or the grid
// of more games.
PromoChoice critterly(bool openURL = false) {
  PromoChoice c;
  c.app = {{"id", 1},
           {"package", "se.velmora.critterly"},
           {"appleid", 1000000412},
           {"icon", "critterly.png"},
           {"override", ""}};
  c.openURL = openURL;
  return c;
}

TEST_F(MenuSceneTest, ThePromoTileSlidesInAndOpensTheMoreGamesGrid) {
  promoApp = critterly();
  build();
  int grids = 0;
  h->scenes().registerScene(kMoreGamesSceneName, [&grids] {
    auto scene = std::make_unique<engine::FunctionScene>();
    scene->onCreate = [&grids](engine::Scene&, engine::SceneEvent&) { ++grids; };
    return scene;
  });
  toMenu();
  auto* promo = menuScene()->promoGroup();
  ASSERT_NE(promo, nullptr);
  ASSERT_GT(promo->numChildren(), 0u);
  EXPECT_TRUE(app->menus().showMoreGamesScene());
  EXPECT_NEAR(promo->contentBounds().yMax, app->core().screen().maxY, 0.5);  // slid in
  EXPECT_NEAR(promo->contentBounds().xMax, app->core().screen().maxX, 0.5);
  ASSERT_NE(h->findText(app->core().getString(40)), nullptr);
  auto* icon = h->findByName("promoIcon");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(h->tap(*icon));
  h->advance(400);
  EXPECT_EQ(grids, 1);
  EXPECT_FALSE(menuScene()->doAnimate);
}

TEST_F(MenuSceneTest, ACachedPromoIconThatDoesNotDecodeGivesThePlaceholder) {
  promoApp = critterly();
  build();
  // A broken download kept in the caches under the icon's name.
  std::filesystem::create_directories(h->dirs().caches);
  // Written after build(), which provides the folders, and before the menu appears and looks for
  // its icon. The text cannot be decoded as a picture, yet the button must end up with a loaded
  // image.
  std::ofstream(h->dirs().caches / "critterly.png") << "not a picture";
  toMenu();
  auto* button = dynamic_cast<engine::Button*>(h->findByName("promoIcon"));
  ASSERT_NE(button, nullptr);
  auto* image = dynamic_cast<engine::Image*>(button->defaultView());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->isLoaded()) << "a blank button instead of a picture";
}

TEST_F(MenuSceneTest, AnOpenUrlTileOpensTheStorePageAndTheGateGuardsItOnApple) {
  for (const char* store : {"google", "apple"}) {
    promoApp = critterly(true);
    std::vector<std::string> links;
    // Joins the three arguments into one string so that a single comparison checks them and their
    // order.
    services.openLink = [&links](const std::string& o, const std::string& target, const std::string& label) {
      links.push_back(o + "|" + target + "|" + label);
    };
    engine::testing::Harness::Options o;
    o.profile.targetStore = store;
    build(o);
    toMenu();
    ASSERT_TRUE(h->tap(*h->findByName("promoIcon"))) << store;
    h->advance(500);
    const bool apple = std::string(store) == "apple";
    // On Apple the tap stops at the parent gate: the overlay is on top, no link has been opened,
    // and the target already holds the numeric id as text. On Google the link opens at once with
    // the package name.
    EXPECT_EQ(h->scenes().topOverlayName(), apple ? "ParentLock" : "") << store;
    EXPECT_EQ(links.size(), apple ? 0u : 1u) << store;
    if (apple) {
      EXPECT_EQ(menuScene()->promoTarget()->targetPackageName, "1000000412");
    } else {
      EXPECT_EQ(links.at(0), "|se.velmora.critterly|VelmoraAllIn");
    }
    EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
    // The callback refers to links, which ends with this round of the loop, so it is dropped
    // before the next store is set up.
    services = {};
    shutdown();
  }
}

TEST_F(MenuSceneTest, NoAppToPromoteMeansNoTileAndNoMoreGames) {
  build();
  toMenu();
  EXPECT_EQ(menuScene()->promoGroup()->numChildren(), 0u);
  EXPECT_FALSE(app->menus().showMoreGamesScene());
  EXPECT_EQ(h->findByName("promoIcon"), nullptr);
}

TEST_F(MenuSceneTest, ThePromoButtonsModeIsTheMenusAndTheChoiceOnlyAQuestion) {
  // The focus app first (the start's mode), with its store page: the next menu asks
  // in grid mode, and a menu without an app to show goes back to focus mode.
  promoApp = critterly(true);
  build();
  toMenu();
  EXPECT_FALSE(app->core().config().showMoreGamesScene) << "the start's mode, from the promo configuration";
  ASSERT_EQ(promoModes, std::vector<bool>{false});
  EXPECT_TRUE(app->menus().showMoreGamesScene());
  auto rebuild = [this] {
    h->scenes().gotoScene(kLevelSceneName, {.args = LevelSceneArgs{}});
    h->advance(300);
    h->scenes().gotoScene(kMenuSceneName);
    h->advance(300);
  };
  rebuild();
  EXPECT_EQ(promoModes, (std::vector<bool>{false, true}));
  promoApp.reset();
  rebuild();
  EXPECT_FALSE(app->menus().showMoreGamesScene());
  rebuild();
  EXPECT_EQ(promoModes, (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(app->core().config().showMoreGamesScene) << "no choice changes the configuration";
}

// The rating view loads its pictures and sound when it is made: the frame that
// builds the menu leaves it for the moment the menu has come in (where it may
// start), above everything the menu made, once per build of the menu.
TEST_F(MenuSceneTest, TheRatingViewIsMadeOnceTheMenuHasComeInNotInTheFrameThatBuildsIt) {
  struct FakeRating : RatingView {
    void start(std::function<void()> then) override {
      if (then) then();
    }
    void stop() override {}
  };
  int made = 0;
  engine::Group* madeIn = nullptr;
  services.createRatingPopup = [&](engine::Group& parent) -> std::shared_ptr<RatingView> {
    // The strip asks for one of its own.
    if (auto* strip = h->scenes().getScene(kLevelSceneName); strip && strip->view().get() == &parent) return nullptr;
    ++made;
    madeIn = &parent;
    engine::make<engine::Group>(&parent)->name = "testRating";
    return std::make_shared<FakeRating>();
  };
  build();
  h->start();
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kMenuSceneName; }, 5000));
  EXPECT_EQ(made, 0) << "made in the frame that builds the menu";
  h->advance(400);  // the cross-fade
  EXPECT_EQ(made, 1);
  auto* menu = menuScene();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(madeIn, menu->view().get());
  ASSERT_GT(madeIn->numChildren(), 0u);
  EXPECT_EQ(madeIn->children().back()->name, "testRating") << "beneath a control of the menu";
  h->advance(3000);
  EXPECT_EQ(made, 1);
  h->scenes().gotoScene(kLevelSceneName, {.args = LevelSceneArgs{}});
  h->advance(300);
  h->scenes().gotoScene(kMenuSceneName);
  h->advance(300);
  EXPECT_EQ(made, 2) << "a menu built again has a rating view of its own";
}

TEST_F(MenuSceneTest, APlayButtonTappedTwiceOpensTheStripOnce) {
  build();
  toMenu();
  int builds = 0;
  h->scenes().registerScene(kLevelSceneName, [&builds] {
    auto scene = std::make_unique<engine::FunctionScene>();
    scene->onCreate = [&builds](engine::Scene&, engine::SceneEvent&) { ++builds; };
    return scene;
  });
  // The point is worked out once, before the first tap, because that tap already starts the scene
  // change. The second tap then lands on the same spot during the change and must not build the
  // strip again.
  const auto at = engine::testing::Harness::centreOf(*menuScene()->playButton());
  h->tap(at.x, at.y);
  h->tap(at.x, at.y);
  h->advance(500);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
}

struct BackKeyCase {
  const char* name;
  std::string orientation;
  double gapMs;   // between the two presses
  int toastText;  // text id of the toast
  bool leaves;    // the second press leaves the app
};

// MenusFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class MenuBackKey : public MenusFixture, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MenuBackKey, ASecondPressWithinThreeSecondsLeaves) {
  const auto& c = GetParam();
  engine::testing::Harness::Options o;
  o.profile.orientation = c.orientation;
  build(o);
  toMenu();
  auto& runtime = h->runtime();
  // pressKey returns true when the menu has used the key up. A press that leaves returns false and
  // sets the exit request, so the two results are opposites below.
  EXPECT_TRUE(h->pressKey("back"));
  EXPECT_FALSE(runtime.exitRequested());
  // An assertion, since the next line reads the first running toast.
  ASSERT_EQ(app->core().toasts().runningCount(), 1u);
  EXPECT_EQ(app->core().toasts().runningToasts()[0]->messageText()->text(), app->core().getString(c.toastText));
  h->advance(c.gapMs);
  EXPECT_EQ(h->pressKey("back"), !c.leaves);
  EXPECT_EQ(runtime.exitRequested(), c.leaves);
}

// 2900 and 3100 ms lie on either side of the three-second window. Both landscape directions share
// text 23; portrait and face up share text 27.
INSTANTIATE_TEST_SUITE_P(Presses, MenuBackKey,
                         ::testing::Values(BackKeyCase{"QuickLandscape", "landscapeRight", 1000, 23, true},
                                           BackKeyCase{"JustInsideTheWindow", "landscapeLeft", 2900, 23, true},
                                           BackKeyCase{"AfterTheWindow", "landscapeRight", 3100, 23, false},
                                           BackKeyCase{"Portrait", "portrait", 500, 27, true},
                                           BackKeyCase{"FaceUp", "faceUp", 500, 27, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuSceneTest, ThreeSlowPressesShowThreeToastsAndTheWindowIsNotExtended) {
  build();
  toMenu();
  EXPECT_TRUE(h->pressKey("back"));
  h->advance(3100);
  EXPECT_TRUE(h->pressKey("back"));  // a new window from here
  h->advance(2000);
  // The presses fall at 0, 3100 and 5100 ms. The third is too late for the first window, but the
  // second press opened a new one that lasts until 6100.
  EXPECT_FALSE(h->pressKey("back"));  // 2 s into it: leaves
  EXPECT_TRUE(h->runtime().exitRequested());
}

TEST_F(MenuSceneTest, TheHiddenCornerStepsTheLogLevelAndSwallowsTouches) {
  build();
  toMenu();
  const auto& control = app->core().logLevel();
  ASSERT_EQ(control.LOG_LEVEL(), 2);  // LOG on an ordinary device
  auto* corner = menuScene()->logLevelCorner();
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(h->input().topObjectAt(app->core().screen().minX + 20, app->core().screen().minY + 20), corner);
  struct Step {
    int level;
    LogLevel logger;
  };
  const Step steps[] = {{3, LogLevel::Log},   {4, LogLevel::Debug},   {5, LogLevel::Dump},
                        {1, LogLevel::Error}, {2, LogLevel::Warning}, {3, LogLevel::Log}};
  for (const auto& s : steps) {
    h->tap(app->core().screen().minX + 20, app->core().screen().minY + 20);
    EXPECT_EQ(control.LOG_LEVEL(), s.level);
    EXPECT_EQ(app->logger().globalLevel(), s.logger) << s.level;
  }
  // The line shows only when the level before the release allowed LOG.
  for (const char* shown : {"SET LOG LEVEL: 3", "SET LOG LEVEL: 4", "SET LOG LEVEL: 5", "SET LOG LEVEL: 1"})
    EXPECT_EQ(countLines(shown), 1) << shown;
  EXPECT_EQ(countLines("SET LOG LEVEL: 2"), 0);  // from ERROR; the last 3 from WARNING is silent too
  // A drag that starts there reaches nothing beneath either.
  h->drag(app->core().screen().minX + 10, app->core().screen().minY + 10, app->core().screen().minX + 30,
          app->core().screen().minY + 30);
  EXPECT_EQ(control.LOG_LEVEL(), 4);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
}

struct LayoutCase {
  const char* name;
  std::string platform, model;
  double inches;
  bool reduced;
  // Expected width of the settings button. It does not follow from reduced alone: the iPad has the
  // reduced layout but keeps 27, while the Android tablet gets half, 13.5.
  double cog;
};

class MenuLayout : public MenusFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MenuLayout, LargerDisplaysGetTheReducedLayout) {
  const auto& c = GetParam();
  engine::testing::Harness::Options o;
  o.profile.platform = c.platform;
  o.profile.model = c.model;
  o.profile.displayHeightInches = c.inches;
  build(o);
  toMenu();
  EXPECT_EQ(app->core().config().reduceSize, c.reduced);
  auto* cog = menuScene()->settingsButton();
  ASSERT_NE(cog, nullptr);
  EXPECT_NEAR(cog->contentBounds().width(), c.cog, 0.01);
  // Its right edge a fifth of its width inside the visible right edge, its top 3 below the top.
  EXPECT_NEAR(cog->contentBounds().xMax, app->core().screen().maxX - c.cog / 5, 0.01);
  EXPECT_NEAR(cog->contentBounds().yMin, app->core().screen().minY + 3, 0.01);
}

// 4.0 and 4.1 inches mark the limit on Android: exactly four is not yet large. The iOS cases give
// no height, so there the model decides.
INSTANTIATE_TEST_SUITE_P(Devices, MenuLayout,
                         ::testing::Values(LayoutCase{"Phone", "android", "Pixel 6", 2.7, false, 27},
                                           LayoutCase{"FourInches", "android", "Pixel 6", 4.0, false, 27},
                                           LayoutCase{"Tablet", "android", "Tab", 4.1, true, 13.5},
                                           LayoutCase{"IPad", "ios", "iPad", 0, true, 27},
                                           LayoutCase{"IPhone", "ios", "iPhone", 0, false, 27}),
                         [](const auto& param) { return std::string(param.param.name); });

// The drawn screens (a 960 x 640 window: two pixels per content unit).
TEST_F(MenuSceneTest, TheButtonsFadeInOverTheBackgroundAndTheStripDrawsItsMarks) {
  build();
  h->start();
  h->advance(2300 + 300 + 100);  // the menu shown, its buttons still transparent
  ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  const auto before = h->capture()->colorAt(480, 320);
  h->advance(2400);
  const auto after = h->capture()->colorAt(480, 320);
  EXPECT_GT(std::abs(before.r - after.r) + std::abs(before.g - after.g) + std::abs(before.b - after.b), 0.2)
      << "the play button does not show at the centre";

  app->state().completionPercentages[app->core().config().packageName] = {{"1", "45"}};
  openLevels(LevelSceneArgs{}, 300);
  // Tile 1 stands with its bottom-left corner at (50, 150); its progress box fills
  // (167..212, 125..150) with (51, 153, 51) / 256, the text in its middle.
  const auto box = h->capture()->colorAt(2 * 170, 2 * 129);
  EXPECT_NEAR(box.r, 51 / 256.0, 0.03);
  EXPECT_NEAR(box.g, 153 / 256.0, 0.03);
  EXPECT_NEAR(box.b, 51 / 256.0, 0.03);
}

}  // namespace
}  // namespace game::menustest
