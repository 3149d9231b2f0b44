// The more-games grid in its two modes: layout at several screen widths, the
// rotation's app first with the pop-in delays, the store and installed filters,
// groups and headings, the advertisement frame, taps, the gate switch, and the
// house interstitial's callback and back key.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/files/files.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "tests/game/promo/promo_fixture.hpp"
#include "tests/game/promo/screens_fixture.hpp"

namespace {

using screenstest::ScreensTest;

// Opens the more-games grid as a scene or as a house interstitial over the scene Below, and checks
// what was built through the grid's items and headings and through named display objects. The
// config, market, device profile and screen size are read when the grid is built, so tests set
// them before opening it. Tests with several cases go back to Below and remove the scene, so that
// the next round builds a new grid. Store pages, gate actions and keys that reach the scene
// beneath are recorded by the fixture and compared afterwards.
TEST_F(ScreensTest, RowsFollowTheScreenWidth) {
  struct Case {
    double width;
    int perRow;
    std::vector<double> xs;  // centres of the first five icons
    std::vector<int> rows;   // their row (0-based)
  };
  const double s320 = 320.0 / 3;
  // With four in a row the centres lie at 0.7, 1.9, 3.1 and 4.3 fifths of the width: 480 / 5 = 96
  // gives 67.2, 182.4, 297.6 and 412.8. With two in a row they lie at 0.8 and 2.2 thirds, so 320
  // gives about 85.3 and 234.7.
  const std::vector<Case> cases = {
      {480, 4, {67.2, 182.4, 297.6, 412.8, 67.2}, {0, 0, 0, 0, 1}},
      {570, 4, {79.8, 216.6, 353.4, 490.2, 79.8}, {0, 0, 0, 0, 1}},
      {320, 2, {0.8 * s320, 2.2 * s320, 0.8 * s320, 2.2 * s320, 0.8 * s320}, {0, 0, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // maxX has to follow the width, or the screen's right edge would contradict it.
    screen_.width = screen_.maxX = c.width;
    auto* gr = openScene();
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(gr->iconsPerRow(), c.perRow);
    EXPECT_EQ(config_.promoDefaults["iconsPerRow"], 4) << "the grid keeps its count to itself";
    // The rotation's app (2) first, then the list without it; this app itself is left out.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"2", "1", "3", "4", "9"}));
    const auto& items = gr->items();
    ASSERT_EQ(items.size(), 5u);
    const double firstRow = items[0].y;
    auto* title = h_.findByName("moreGamesTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(firstRow, 3 * title->height(), 1e-9);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_NEAR(items[i].x, c.xs[i], 1e-9) << i;
      // The row distance is the same at every width; only the columns move.
      EXPECT_NEAR(items[i].y, firstRow + 112 * c.rows[i], 1e-9) << i;
    }
    EXPECT_NEAR(gr->scrollView()->width(), c.width, 1e-9);
    h_.scenes().gotoScene("Below");
    h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
  }
}

TEST_F(ScreensTest, TheCurrentAppPopsInFirstAndLeftOutAppsKeepTheirSlot) {
  auto* gr = openScene();
  ASSERT_NE(gr, nullptr);
  std::vector<int> delays;
  // The slot counts positions in the list, not icons on screen. This app would have been 5, so app
  // 9 waits for slot 6 and a gap stays in the sequence.
  for (const auto& item : gr->items()) delays.push_back(item.delaySlot);
  // 2 (current), 1, 3, 4, [5: this app, left out], 9
  EXPECT_EQ(delays, (std::vector<int>{1, 2, 3, 4, 6}));

  // Just built: everything at the start scale; the current app grows from 50 ms on.
  h_.scenes().gotoScene("Below");
  // A scene that stays in place would keep icons that have already grown; removing it brings back
  // the start scale.
  h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
  h_.scenes().gotoScene(game::MoreGamesScene::kSceneName);
  auto icons = h_.findAllByName("moreGamesIcon");
  ASSERT_EQ(icons.size(), 5u);
  EXPECT_NEAR(icons[0]->xScale, 0.001, 1e-9);
  h_.advance(60);  // into the first pop-in, before the second
  EXPECT_GT(icons[0]->xScale, 0.2);
  EXPECT_LT(icons[1]->xScale, 0.01);
  h_.advance(600);
  for (auto* icon : icons) EXPECT_DOUBLE_EQ(icon->xScale, 1);
  // One trail entry for each of the two openings.
  EXPECT_EQ(trail_, (std::vector<std::string>{"scene=MoreGamesScene", "scene=MoreGamesScene"}));
}

TEST_F(ScreensTest, ThePopInsEndWhenTheGridHides) {
  ASSERT_NE(openScene(), nullptr);
  h_.scenes().gotoScene("Below");
  h_.scenes().gotoScene(game::MoreGamesScene::kSceneName);  // built afresh
  h_.advance(60);
  // These pointers are used again after the grid has hidden, which works because the scene is
  // removed only at the end of the test.
  auto icons = h_.findAllByName("moreGamesIcon");
  ASSERT_EQ(icons.size(), 5u);
  EXPECT_EQ(h_.tweens().count(icons.back()), 1u) << "the last pop-in still waits";
  h_.scenes().gotoScene("Below");
  h_.advance(600);
  for (auto* icon : icons) EXPECT_EQ(h_.tweens().count(icon), 0u);
  // The waiting pop-in is cancelled, not jumped to its end: the icon is still near its start scale
  // of 0.001.
  EXPECT_LT(icons.back()->xScale, 0.01) << "it never grew";
  h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
}

TEST_F(ScreensTest, StoreAndInstalledFiltersPerStore) {
  struct Case {
    const char* store;
    const char* platform;
    std::vector<std::string> installedApps;  // launcher icons (Android)
    std::vector<std::string> schemes;        // URL schemes (iOS, samsung)
    std::vector<std::string> shown;
    int filtered;
  };
  // The filtered count covers installed apps only. On amazon 2, 3 and 5 are all missing from the
  // grid, yet the count is 1: app 3 is not sold there and 5 is this app itself. On samsung the
  // launcher list is ignored and the URL scheme decides, so 1 stays and 3 goes.
  const std::vector<Case> cases = {
      {"google", "android", {"se.velmora.critterly"}, {}, {"2", "3", "4", "9"}, 1},
      {"amazon", "android", {"se.velmora.stompadon"}, {}, {"1", "4", "9"}, 1},  // 3 is not on amazon
      {"apple", "ios", {}, {"se.velmora.wordlet"}, {"2", "1", "3"}, 1},         // 4 has no App Store id
      // No store flag counts on samsung; this app itself is still left out.
      {"samsung", "android", {"se.velmora.critterly"}, {"se.velmora.motorby"}, {"2", "1", "4", "9"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    config_.Market = c.store;
    profile().platform = c.platform;
    // Both lists are replaced in every round, even by empty ones, so no installed app carries over
    // from the previous store.
    profile().installedApps = c.installedApps;
    profile().urlSchemes = c.schemes;
    auto* gr = openScene();
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(shownIds(), c.shown);
    EXPECT_EQ(gr->filteredOut(), c.filtered);
    EXPECT_TRUE(logged("Filtered Out " + std::to_string(c.filtered) + " apps"));
    h_.scenes().gotoScene("Below");
    h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
  }
}

TEST_F(ScreensTest, TheSimulatorTestsNoInstalledAppsOnGoogle) {
  profile().environment = "simulator";
  profile().installedApps = {"se.velmora.critterly"};
  openScene();
  // App 1 is installed and still shown; on a google device the same profile would hide it, as the
  // first case of the filter test has it.
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"2", "1", "3", "4", "9"}));
}

TEST_F(ScreensTest, GroupsGiveHeadingsAndAnEmptyGroupHasNone) {
  auto c = screenstest::config();
  // The first entry of a group carries its heading as well as its first app. The second group's
  // one app is installed and so drops out, and id 77 has no record.
  c["moregames"]["groups"] = {
      {{{"group", "Animals"}, {"id", 1}}, {{"id", 4}}},
      {{{"group", "Installed"}, {"id", 2}}},
      {{{"group", "Cars"}, {"id", 3}}, {{"id", 9}}, {{"id", 77}}},
  };
  info_.setConfig(c);
  profile().installedApps = {"se.velmora.stompadon"};
  auto* gr = openScene();
  ASSERT_NE(gr, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "4", "3", "9"}));
  ASSERT_EQ(gr->headings().size(), 2u);
  EXPECT_EQ(gr->headings()[0].first, "Animals");
  EXPECT_EQ(gr->headings()[1].first, "Cars");
  EXPECT_DOUBLE_EQ(gr->headings()[0].second, 70);
  const auto& items = gr->items();
  // The first row lies 64 below its heading, here at 134.
  EXPECT_DOUBLE_EQ(items[0].y, 70 + 64);  // under the heading
  EXPECT_DOUBLE_EQ(items[0].x, 67.2);
  EXPECT_DOUBLE_EQ(items[1].x, 182.4);
  // The next group's heading follows the previous shown row at 1.2 x iconSize.
  EXPECT_DOUBLE_EQ(gr->headings()[1].second, items[1].y + 96);
  // Continues the sum: the row at 134 puts the second heading at 230 and its icons at 294. The
  // empty group between them takes no room.
  EXPECT_DOUBLE_EQ(items[2].y, gr->headings()[1].second + 64);
  EXPECT_DOUBLE_EQ(items[2].x, 67.2);
  // Position numbers run over every id, shown or not.
  std::vector<int> delays;
  for (const auto& item : items) delays.push_back(item.delaySlot);
  // Ids 1 and 4 take slots 1 and 2, the installed 2 uses up slot 3, and 3 and 9 follow with 4 and
  // 5.
  EXPECT_EQ(delays, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_TRUE(logged("No app info for id '77'"));
  EXPECT_EQ(h_.findAllByName("moreGamesHeading").size(), 2u);
}

TEST_F(ScreensTest, WithoutAListOnlyTheFrameOfTheScreen) {
  auto c = screenstest::config();
  // Removes the whole section, so the grid has neither a list nor groups to build from.
  c.erase("moregames");
  info_.setConfig(c);
  auto* gr = openScene();
  ASSERT_NE(gr, nullptr);
  EXPECT_TRUE(gr->items().empty());
  EXPECT_NE(h_.findByName("moreGamesTitle"), nullptr);
  EXPECT_NE(h_.findByName("moreGamesBackground"), nullptr);
  // The close button has to work on an empty grid too, or the player could not leave by it.
  ASSERT_TRUE(h_.tap("moreGamesClose"));
  h_.advance(100);
  EXPECT_EQ(h_.scenes().currentSceneName(), "Below");
}

TEST_F(ScreensTest, AdvertisedAppsAreFramedAndTwoLineNamesMakeTheFrameTaller) {
  auto c = screenstest::config();
  // Index 5 is the record with id 9, the advertised app, which comes last in the grid. Its label
  // is therefore labels.back().
  c["apps"][5]["name"] = "Wordlet and the very long name";
  info_.setConfig(c);
  openScene();
  auto frames = h_.findAllByName("moreGamesFrame");
  ASSERT_EQ(frames.size(), 1u);
  auto labels = h_.findAllByName("moreGamesLabel");
  ASSERT_EQ(labels.size(), 5u);
  const auto* label = labels.back();
  // Makes sure the name really wraps; on one line the taller frame below would not apply.
  ASSERT_GT(label->height(), 20);
  EXPECT_DOUBLE_EQ(frames[0]->width(), label->width() + 2);
  // 1.35 x 80 + 14 = 122.
  EXPECT_DOUBLE_EQ(frames[0]->height(), 1.35 * 80 + 14);
  // The centre moves down by 7, half of the extra 14, so the added height all goes to the lower
  // edge, where the second line is.
  EXPECT_DOUBLE_EQ(frames[0]->y, grid()->items().back().y + 7 + 8);
  EXPECT_NE(h_.findText("Ad"), nullptr);
}

TEST_F(ScreensTest, IconsFromTheServerAndThePlaceholderForOnesThatFail) {
  promotest::PromoServer server;
  server.set("/promo/images/1/icons/wordlet.png", {200, promotest::pngBytes(), "image/png"});
  config_.urlBase = server.base();
  config_.iconsFolder = "images/1/icons";
  // Starts the download, which needs the loop to run before the file is there. The grid is opened
  // after that, because it picks its files while it is built.
  images_.check("wordlet.png");
  ASSERT_TRUE(h_.runUntil([&] { return images_.pendingDownloads() == 0; }));
  // A cached file that does not decode, as a broken download would leave it.
  engine::files::writeFile(h_.dirs().caches / "buzzleaf.png", "not a picture");
  auto* gr = openScene();
  ASSERT_NE(gr, nullptr);
  std::map<std::string, std::string> files;
  // The id is a JSON value. dump() turns the number 9 into the key "9"; a string id would keep its
  // quotes and miss the lookups below.
  for (const auto& item : gr->items()) files[item.id.dump()] = item.iconFile;
  EXPECT_EQ(files["9"], "wordlet.png");
  EXPECT_EQ(images_.getImagePath("wordlet.png"), engine::BaseDir::Caches);
  // The broken download is passed over for the copy the app ships.
  EXPECT_EQ(files["4"], "buzzleaf.png");
  EXPECT_EQ(images_.getImagePath("buzzleaf.png"), engine::BaseDir::Resource);
  EXPECT_EQ(files["2"], "stompadon.png");
}

TEST_F(ScreensTest, ATapOpensTheStorePageOrTheOverride) {
  auto c = screenstest::config();
  // Index 1 is the record with id 2, which the rotation puts first, so it is icons[0] below.
  c["apps"][1]["override"] = "https://example.org/stompadon";
  info_.setConfig(c);
  openScene();
  auto icons = h_.findAllByName("moreGamesIcon");
  auto labels = h_.findAllByName("moreGamesLabel");
  ASSERT_TRUE(h_.tap(*icons[0]));   // 2, with an override
  ASSERT_TRUE(h_.tap(*labels[1]));  // 1, by its name
  // The override is opened exactly as written, without a referrer. The other app gets the store
  // address, and tapping its name works like tapping its icon.
  EXPECT_EQ(opened(), (std::vector<std::string>{
                          "https://example.org/stompadon",
                          "market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmora%26utm_campaign%3D"
                          "se.velmora.puzzle.glintwood.free"}));
  EXPECT_TRUE(gates_.empty());
}

TEST_F(ScreensTest, TheGateSwitchPerStore) {
  struct Case {
    const char* store;
    const char* platform;
    int parentgate, appleparentgate;
    bool gated;
  };
  // Each store is tried with just its own switch on and with just the other one on, so a grid that
  // read the wrong switch would fail both of its cases.
  for (const Case& c : {Case{"google", "android", 1, 0, true}, Case{"google", "android", 0, 1, false},
                        Case{"apple", "ios", 0, 1, true}, Case{"apple", "ios", 1, 0, false}}) {
    SCOPED_TRACE(std::string(c.store) + " " + std::to_string(c.parentgate) + std::to_string(c.appleparentgate));
    config_.Market = c.store;
    profile().platform = c.platform;
    auto conf = screenstest::config();
    conf["moregames"]["parentgate"] = c.parentgate;
    conf["moregames"]["appleparentgate"] = c.appleparentgate;
    info_.setConfig(conf);
    gates_.clear();
    // The list of opened pages grows over all rounds, so each round counts from here; the gates
    // are cleared instead, which makes gates_[0] this round's action.
    const std::size_t before = opened().size();
    openScene();
    ASSERT_TRUE(h_.tap(*h_.findAllByName("moreGamesIcon")[0]));
    EXPECT_EQ(gates_.size(), c.gated ? 1u : 0u);
    EXPECT_EQ(opened().size(), before + (c.gated ? 0 : 1));
    if (c.gated) {
      gates_[0]();  // the right answer
      ASSERT_EQ(opened().size(), before + 1);
    }
    const std::string expected =
        std::string(c.store) == "apple"
            ? "https://apps.apple.com/app/id1000000402?mt=8&ct=xp&at=" + settings_.affiliateToken
            : "market://details?id=se.velmora.stompadon&referrer=utm_source%3DVelmora%26utm_"
              "campaign%3Dse.velmora.puzzle.glintwood.free";
    // The address is the same with and without the gate, since the gate only delays the opening.
    EXPECT_EQ(opened().back(), expected);
    h_.scenes().gotoScene("Below");
    h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
  }
}

TEST_F(ScreensTest, ADragOnAnIconScrollsInsteadOfOpening) {
  // At 200 units high the second row, where icon 4 sits, leaves the content room to scroll
  // upwards.
  screen_.height = screen_.maxY = 200;  // the grid is taller than the screen
  auto* gr = openScene();
  ASSERT_NE(gr, nullptr);
  auto* icon = h_.findAllByName("moreGamesIcon")[4];
  const auto c = engine::testing::Harness::centreOf(*icon);
  h_.touchBegin(1, c.x, c.y);
  EXPECT_DOUBLE_EQ(icon->xScale, 0.9);
  h_.touchMove(1, c.x, c.y - 11);
  // At 11 units the scroll view takes the touch over, and the icon has to drop its pressed scale
  // of 0.9 at once, before the finger lifts.
  EXPECT_DOUBLE_EQ(icon->xScale, 1);
  h_.touchMove(1, c.x, c.y - 60);
  h_.touchEnd(1, c.x, c.y - 60);
  EXPECT_TRUE(opened().empty());
  EXPECT_LT(gr->scrollView()->getContentPosition().y, 0);
}

// ---------------------------------------------------------------- closing

TEST_F(ScreensTest, SceneModeGoesBackByTheCloseButtonOrTheBackKey) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "close button");
    openScene();
    if (byKey) EXPECT_TRUE(h_.pressKey("back"));
    else ASSERT_TRUE(h_.tap("moreGamesClose"));
    h_.advance(100);
    EXPECT_EQ(h_.scenes().currentSceneName(), "Below");
    // The back key must stop at the grid: neither the scene beneath nor the platform's own exit
    // may see it.
    EXPECT_TRUE(belowPresses_.empty());
    EXPECT_FALSE(h_.runtime().exitRequested());
    h_.scenes().removeScene(game::MoreGamesScene::kSceneName);
  }
}

TEST_F(ScreensTest, TheHouseInterstitialCallsItsCallbackOnceHoweverItGoes) {
  // The ways an interstitial can end, including two that overlap, where a second request arrives
  // while the first is still being handled.
  enum class Way { closeButton, backKey, backThenClose, closeThenBack, sceneChange };
  struct Case {
    const char* name;
    Way way;
  };
  for (const Case& c :
       {Case{"close button", Way::closeButton}, Case{"back key", Way::backKey},
        Case{"back key, then close button", Way::backThenClose},
        Case{"close button, then back key", Way::closeThenBack}, Case{"another scene takes over", Way::sceneChange}}) {
    SCOPED_TRACE(c.name);
    // Counts and recorded keys are reset per round, so the exact comparisons below concern this
    // way of closing alone.
    callbacks_ = 0;
    belowPresses_.clear();
    auto* gr = openInterstitial();
    ASSERT_NE(gr, nullptr);
    ASSERT_TRUE(gr->actAsInterstitial());
    // The interstitial list replaces the grid's list; its entry at the rotation index comes first.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"3", "2"}));
    switch (c.way) {
      case Way::closeButton: ASSERT_TRUE(h_.tap("moreGamesClose")); break;
      case Way::backKey: EXPECT_TRUE(h_.pressKey("back")); break;
      case Way::backThenClose:
        // Splits the key press so that the tap falls between down and up. The tap's result is not
        // checked, since the key may already have begun the closing; the key up must still be
        // taken.
        EXPECT_TRUE(h_.keyDown("back"));
        h_.tap("moreGamesClose");
        EXPECT_TRUE(h_.keyUp("back"));
        break;
      case Way::closeThenBack:
        ASSERT_TRUE(h_.tap("moreGamesClose"));
        // The key is still swallowed while the interstitial is on its way out, so it cannot act on
        // the scene beneath.
        EXPECT_TRUE(h_.pressKey("back"));
        break;
      case Way::sceneChange: h_.scenes().gotoScene("Other"); break;
    }
    if (c.way == Way::closeButton || c.way == Way::backKey) {
      // Checked for the two plain ways: the tap or key starts the closing, and the callback
      // follows once time has passed.
      EXPECT_EQ(callbacks_, 0);  // not before it has gone
    }
    h_.advance(200);
    EXPECT_EQ(callbacks_, 1);
    EXPECT_TRUE(h_.scenes().overlayNames().empty());
    // A further back key after the end must not run the callback a second time.
    h_.pressKey("back");
    h_.advance(200);
    EXPECT_EQ(callbacks_, 1);
    // The back keys over the grid never reached the scene beneath.
    // The back keys over the grid never reached the scene beneath; the one after it did.
    EXPECT_EQ(belowPresses_, (std::vector<std::string>{"down back", "up back"}));
    // The next round expects to open over Below again.
    if (c.way == Way::sceneChange) h_.scenes().gotoScene("Below");
  }
}

}  // namespace
