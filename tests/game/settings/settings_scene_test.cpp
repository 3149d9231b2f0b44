// The settings window: reached from the cogs through the gate, its switches and
// their drag and tap rules, the audio channels and the saved settings across a
// restart, the rate and data-policy buttons per store, the hidden log viewer, the
// back key and the return to the scene that opened it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/files/files.hpp"
#include "game/core/log_handler.hpp"
#include "game/core/user_data.hpp"
#include "settings_fixture.hpp"

namespace game::settingstest {
namespace {

// Shared helpers for the tests below. The fixture's build() must run first, and openDirect() also
// expects the main menu to be up, since close() leads back to the scene that opened the window.
// ASSERT macros need a void function and return from the helper alone, so openDirect() and close()
// give no result.
struct SettingsSceneTest : SettingsFixture {
  // Opens the window directly (no gate) from the main menu.
  void openDirect() {
    // The 100 ms fade gets 200 ms of time, so the scene change is over before window() is looked
    // up.
    h->scenes().gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100});
    h->advance(200);
    ASSERT_NE(window(), nullptr);
  }
  double rowY(const std::string& name) { return part(name, "switchBody")->y; }
  // Reads the save file back from disk. A file that cannot be read gives an empty object, so
  // value(key, fallback) returns the fallback. Callers therefore pass the opposite of what they
  // expect, otherwise a missing save would pass the check.
  nlohmann::json savedData() {
    app->core().flushWrites();  // saves are written behind
    return nlohmann::json::parse(engine::files::readFile(app->core().userData().file(), 1u << 20).value_or("{}"));
  }
  void close() {
    ASSERT_TRUE(h->tap("settingsClose"));
    h->advance(300);
  }
  // Taps 5 units inside the screen's minimum corner, taken from the live screen bounds so that it
  // does not depend on the window size.
  void tapLogCorner() { h->tap(app->core().screen().minX + 5, app->core().screen().minY + 5); }
};

TEST_F(SettingsSceneTest, MusicSwitchedOffInTheWindowStopsAtOnceAndStaysOffAfterARestart) {
  build();
  toMenu();
  auto& audio = h->engine().audio();
  EXPECT_FLOAT_EQ(audio.volume(1), 0.3f);
  openFromMenu();
  // Horizontal positions in these tests are offsets from the switch's right edge R. R - 50 lies on
  // the left half, so a release there means off.
  const double R = rightOf("musicSwitch");
  h->tap(R - 50, rowY("musicSwitch"));
  EXPECT_FALSE(app->state().musicSetting);
  EXPECT_FLOAT_EQ(audio.volume(1), 0.f) << "the music channel is silent at the release";
  EXPECT_FLOAT_EQ(audio.volume(2), 1.f) << "sounds are left alone";
  close();
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  EXPECT_EQ(savedData().value("musicSetting", true), false) << "saved when the window hid";

  // The setting must now come from the file: the menu of the restarted program has to keep channel
  // 1 at 0 instead of the 0.3 it started with the first time.
  restart();
  toMenu();
  EXPECT_FALSE(app->state().musicSetting);
  EXPECT_FLOAT_EQ(h->engine().audio().volume(1), 0.f);
}

// Runs tap and drag gestures on one switch and checks that the release position alone decides the
// state. Neither the starting point nor the previous state may matter.
TEST_F(SettingsSceneTest, TheStateIsReadFromTheSideOfTheRelease) {
  build();
  toMenu();
  openDirect();
  auto& g = app->state();
  auto& audio = h->engine().audio();
  const double R = rightOf("musicSwitch");
  const double y = rowY("musicSwitch");
  auto* knob = part("musicSwitch", "switchKnob");
  auto* bar = part("musicSwitch", "switchBar");
  EXPECT_DOUBLE_EQ(knob->x, R - 12) << "built on";
  EXPECT_DOUBLE_EQ(bar->width(), 46);

  // One gesture: the setting before it, where the finger goes down and comes up, and the setting
  // expected afterwards. Equal fromX and toX mean a tap.
  struct Case {
    const char* name;
    bool before;
    double fromX, toX;
    bool after;
  } cases[] = {
      {"drag ending far right outside the switch", false, R - 50, R + 150, true},
      {"drag ending on the left half", true, R - 10, R - 40, false},
      {"drag from the left ending on the left half of an off switch", false, R - 55, R - 35, false},
      {"tap on the left half of an on switch", true, R - 45, R - 45, false},
      {"tap on the right half of an off switch", false, R - 5, R - 5, true},
  };
  // The third case tells this rule from a plain toggle: the switch is off, the finger goes from R
  // - 55 to R - 35, both on the left half, and the setting must stay false where a toggle would
  // turn it on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight into the state, so the knob does not move to match. The gesture has to put
    // setting, volume, knob and bar right by itself.
    g.musicSetting = c.before;
    if (c.fromX == c.toX) h->tap(c.fromX, y);
    else h->drag(c.fromX, y, c.toX, y);
    EXPECT_EQ(g.musicSetting, c.after);
    // Checked before any time passes, because the volume has to change at the release. The knob
    // and bar are given 100 ms to reach their resting places first.
    EXPECT_FLOAT_EQ(audio.volume(1), c.after ? 0.3f : 0.f);
    h->advance(100);
    EXPECT_DOUBLE_EQ(knob->x, c.after ? R - 8 : R - 50) << "the knob settles on its side";
    EXPECT_DOUBLE_EQ(bar->width(), c.after ? 46 : 8);
  }
}

// Follows one held touch. Between the limits the knob sits 2 units left of the finger, and the bar
// is as wide as the knob's distance from R - 58: a finger at R - 20 gives a knob at R - 22 and a
// width of 36.
TEST_F(SettingsSceneTest, KnobAndBarFollowTheFingerWithinTheirLimits) {
  build();
  toMenu();
  openDirect();
  const double R = rightOf("soundSwitch");
  const double y = rowY("soundSwitch");
  auto* knob = part("soundSwitch", "switchKnob");
  auto* bar = part("soundSwitch", "switchBar");
  h->touchBegin(3, R - 20, y);
  EXPECT_DOUBLE_EQ(knob->x, R - 22);
  EXPECT_DOUBLE_EQ(bar->width(), 36);
  h->touchMove(3, R - 200, y);  // clamped to the body's left edge
  EXPECT_DOUBLE_EQ(knob->x, R - 50);
  // The left limit fits the same sum: a knob at R - 50 leaves a bar of 8. At the right limit it no
  // longer holds, as a knob at R - 2 would give 56 while the bar stops at 50.
  EXPECT_DOUBLE_EQ(bar->width(), 8);
  h->touchMove(3, R + 200, y);  // clamped to the right edge; no right limit of its own
  EXPECT_DOUBLE_EQ(knob->x, R - 2);
  EXPECT_DOUBLE_EQ(bar->width(), 50);
  h->touchEnd(3, R + 200, y);
  EXPECT_TRUE(app->state().soundSetting);
}

TEST_F(SettingsSceneTest, ATapOnTheRightHalfOfTheOnSoundSwitchSetsTheVolumesAgain) {
  build();
  toMenu();
  openDirect();
  auto& audio = h->engine().audio();
  // 0.5 is neither the on nor the off volume, so the later checks can tell channels that were set
  // again from channels left alone. Channel numbers start at 1 and channelCount() is itself a
  // valid channel, hence the <=.
  for (int ch = 2; ch <= audio.channelCount(); ++ch) audio.setVolume(ch, 0.5f);
  audio.setVolume(1, 0.3f);
  ASSERT_TRUE(app->state().soundSetting);
  // The switch is already on and stays on. A release on the right half must still apply the
  // volumes, even though the setting does not change.
  h->tap(rightOf("soundSwitch") - 10, rowY("soundSwitch"));
  EXPECT_TRUE(app->state().soundSetting);
  for (int ch = 2; ch <= audio.channelCount(); ++ch) EXPECT_FLOAT_EQ(audio.volume(ch), 1.f) << ch;
  EXPECT_FLOAT_EQ(audio.volume(1), 0.3f) << "the music channel is not a sound channel";
  // And off: every channel from 2 to the last.
  h->tap(rightOf("soundSwitch") - 50, rowY("soundSwitch"));
  for (int ch = 2; ch <= audio.channelCount(); ++ch) EXPECT_FLOAT_EQ(audio.volume(ch), 0.f) << ch;
}

TEST_F(SettingsSceneTest, TheCelebrationSwitchChangesTheSettingSavedWhenTheWindowHides) {
  build();
  toMenu();
  openDirect();
  ASSERT_TRUE(app->state().rewardSetting);
  h->tap(rightOf("rewardSwitch") - 50, rowY("rewardSwitch"));
  EXPECT_FALSE(app->state().rewardSetting);
  // The fallback is true, so this also passes when no save file exists yet. It fails only if false
  // has already reached the disk while the window is open.
  EXPECT_NE(savedData().value("rewardSetting", true), false) << "not saved before the window hides";
  close();
  EXPECT_EQ(savedData().value("rewardSetting", true), false);
}

// Builds the program once per store, because the target store is part of the options read at build
// time. An empty url means that no address may be opened; for samsung neither a popup nor a page
// is expected, yet rateApp is still set and saved.
TEST_F(SettingsSceneTest, TheRateButtonOpensEachStoresOwnPage) {
  struct Case {
    const char* store;
    bool ratePopup;
    std::string url;
  } cases[] = {
      {"google", true, ""},
      {"amazon", false, "https://www.amazon.com/gp/mas/dl/android?p=se.velmora.puzzle.glintwood.free"},
      {"apple", false, "https://apps.apple.com/app/id1000000331?action=write-review&mt=8"},
      {"samsung", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    options.profile.targetStore = c.store;
    build();
    toMenu();
    openDirect();
    // The case before saved rateApp as true, so this holds only as long as shutdown() followed by
    // build() starts from fresh user data, unlike restart().
    ASSERT_FALSE(app->state().rateApp);
    ASSERT_TRUE(h->tap("rateButton"));
    EXPECT_TRUE(app->state().rateApp);
    const auto& reviews = h->engine().storeReview().requests();
    if (c.ratePopup) {
      ASSERT_EQ(reviews.size(), 1u);
      EXPECT_EQ(reviews[0].kind, "ratePopup");
      EXPECT_EQ(reviews[0].packageName, app->core().config().packageName);
      EXPECT_EQ(reviews[0].supportedStores, std::vector<std::string>{"google"});
    } else {
      EXPECT_TRUE(reviews.empty());
    }
    const auto urls = h->engine().native().openedUrls();
    if (c.url.empty()) EXPECT_TRUE(urls.empty());
    else EXPECT_EQ(urls, std::vector<std::string>{c.url});
    close();
    EXPECT_TRUE(savedData().value("rateApp", false));
    shutdown();
  }
}

TEST_F(SettingsSceneTest, TheDataPolicyButtonOpensTheAddressOfItsText) {
  build();
  toMenu();
  openDirect();
  ASSERT_TRUE(h->tap("dataPolicyButton"));
  EXPECT_EQ(h->engine().native().openedUrls(), std::vector<std::string>{app->core().getString(54)});
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(app->core().getString(54).rfind("https://", 0), 0u);
}

TEST_F(SettingsSceneTest, AnOfflineBuildShowsTheSwitchesWithoutTheButtonRow) {
  build();
  // The flag is changed on the built program, before the menu and the window are shown, so the
  // window finds it set when it lays out its rows.
  app->core().startUpConfig().offlineMode = true;
  toMenu();
  openDirect();
  for (const char* s : {"musicSwitch", "soundSwitch", "rewardSwitch"}) EXPECT_NE(h->findByName(s), nullptr) << s;
  EXPECT_EQ(h->findByName("rateButton"), nullptr);
  EXPECT_EQ(h->findByName("dataPolicyButton"), nullptr);
}

TEST_F(SettingsSceneTest, PortraitWindowIs300WideWithEveryRowAndButtonInside) {
  options.windowWidth = 640;
  options.windowHeight = 960;
  build();
  toMenu();
  openDirect();
  const auto& w = window()->windowBounds();
  EXPECT_DOUBLE_EQ(w.width(), 300);
  EXPECT_DOUBLE_EQ(w.height(), 296);
  // Gathers the three switch bodies and the two button bodies, 5 in all. The count is asserted
  // first, so that the bounds loop cannot pass merely because a lookup by name found nothing.
  std::vector<engine::DisplayObject*> inside = h->findAllByName("switchBody");
  for (auto* b : h->findAllByName("buttonBody")) inside.push_back(b);
  ASSERT_EQ(inside.size(), 5u);
  for (auto* o : inside) {
    const auto b = o->contentBounds();
    EXPECT_GE(b.xMin, w.xMin);
    EXPECT_LE(b.xMax, w.xMax);
    EXPECT_GE(b.yMin, w.yMin);
    EXPECT_LE(b.yMax, w.yMax);
  }
  // Landscape for comparison.
  shutdown();
  // Drops the 640 by 960 size set above, so the second build runs with the default window, where
  // the settings window is 420 wide instead of 300.
  options = {};
  build();
  toMenu();
  openDirect();
  EXPECT_DOUBLE_EQ(window()->windowBounds().width(), 420);
}

TEST_F(SettingsSceneTest, TheLogViewerOpensOnExactlyTheThirdReleaseOfEachVisit) {
  build();
  toMenu();
  openDirect();
  // The fourth tap shows that further releases neither close the panel nor stack a second one: the
  // count must stay at 1.
  for (int release = 1; release <= 4; ++release) {
    tapLogCorner();
    EXPECT_EQ(h->findAllByName("logPanel").size(), release >= 3 ? 1u : 0u) << release;
  }
  auto* text = dynamic_cast<engine::Text*>(h->findByName("logText"));
  ASSERT_NE(text, nullptr);
  const std::string log = app->logger().getLogString();
  EXPECT_EQ(log.substr(0, log.find('\n')), text->lines().at(0)) << "the device log, newest line first";
  close();
  openDirect();
  // The count of releases belongs to one visit. After reopening it is 0 again, so two taps show
  // nothing and the third opens the panel.
  EXPECT_EQ(window()->logReleases(), 0);
  tapLogCorner();
  tapLogCorner();
  EXPECT_EQ(h->findByName("logPanel"), nullptr);
  tapLogCorner();
  EXPECT_NE(h->findByName("logPanel"), nullptr);
}

TEST_F(SettingsSceneTest, TheLogViewerLaysOutOnlyTheLinesThatFit) {
  build();
  toMenu();
  // 3000 lines are far more than one screen holds, so the viewer has to cut the log. The line
  // count must end up between 10 and 100, and the text may pass the lower screen edge by at most 1
  // unit.
  for (int i = 0; i < 3000; ++i) app->logger().log("Filler", "line", i);
  openDirect();
  for (int i = 0; i < 3; ++i) tapLogCorner();
  auto* text = dynamic_cast<engine::Text*>(h->findByName("logText"));
  ASSERT_NE(text, nullptr);
  const auto b = text->contentBounds();
  EXPECT_LE(b.yMax, app->core().screen().maxY + 1);
  EXPECT_GT(text->lines().size(), 10u);
  EXPECT_LT(text->lines().size(), 100u);
}

// Follows the level scene's arguments through the settings window and back. What identifies the
// pack (appID, isBundled, levels) must survive, while the marks describing how that visit began
// must be cleared.
TEST_F(SettingsSceneTest, ClosingReturnsToTheLevelSceneWithItsParametersAndNoPreview) {
  build();
  toMenu();
  const std::vector<LevelEntry> pictures{{.id = 1}, {.id = 2}};
  const struct {
    const char* name;
    LevelSceneArgs args;
  } cases[] = {
      {"from the pack grid",
       {.appID = "se.velmora.puzzle.glintwood.free", .isBundled = true, .levels = pictures, .fromMenu = true}},
      {"back from the game after next",
       {.appID = "se.velmora.puzzle.glintwood.free",
        .isBundled = true,
        .levels = pictures,
        .navigationChangedPuzzle = true,
        .levelId = 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = c.args});
    // The level scene needs more than its fade here: the wait has to last until the settings
    // button is enabled, which is asserted before it is tapped.
    h->advance(3000);
    ASSERT_NE(levelScene(), nullptr);
    ASSERT_TRUE(levelScene()->settingsButton()->isEnabled());
    ASSERT_TRUE(h->tap(*levelScene()->settingsButton()));
    passGate();
    ASSERT_EQ(h->scenes().currentSceneName(), kSettingsSceneName);
    // The window carries the level scene's arguments in an optional; having a value is what makes
    // close() lead to the level scene here.
    ASSERT_TRUE(window()->args().levelScene.has_value());
    EXPECT_EQ(window()->args().levelScene->appID, c.args.appID);
    close();
    ASSERT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
    ASSERT_NE(levelScene(), nullptr);
    const LevelSceneArgs& back = levelScene()->args();
    EXPECT_EQ(back.appID, "se.velmora.puzzle.glintwood.free");
    EXPECT_EQ(back.isBundled, true);
    EXPECT_EQ(back.levels, pictures);
    // The first case sets fromMenu and the second sets navigationChangedPuzzle and levelId, so
    // between them these checks prove that real values were reset and not just left at their
    // defaults.
    EXPECT_FALSE(back.fromMenu) << "no preview";
    // The marks of a return from the game were that visit's.
    EXPECT_FALSE(back.navigationChangedPuzzle);
    EXPECT_FALSE(back.userInteraction);
    EXPECT_FALSE(back.levelId.has_value());
    EXPECT_EQ(window(), nullptr) << "the window is built afresh on every visit";
  }
}

TEST_F(SettingsSceneTest, TheBackKeyClosesOnceAndASecondCloseWhileLeavingDoesNothing) {
  build();
  toMenu();
  openDirect();
  EXPECT_TRUE(h->pressKey("back"));
  EXPECT_TRUE(window()->leavingScene());
  // Called directly while leavingScene() is already true, before any time has passed. The call
  // must be ignored, and the fade already begun still ends in the menu.
  window()->onHomeEvent();  // a second close during the fade
  h->advance(300);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
}

// Each scene shown adds its name and " - " to the trail, repeats included, so MenuScene appears
// twice. The track() call with "logger" returns false and must leave the scene trail as it was.
TEST_F(SettingsSceneTest, TheSceneTrailFollowsEveryScreenShown) {
  build();
  toMenu();
  auto& lh = app->core().loghandler();
  h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = LevelSceneArgs{}});
  h->advance(300);
  h->scenes().gotoScene(kMenuSceneName, {.effect = "fade", .time = 100});
  h->advance(3000);
  EXPECT_EQ(lh.tracked()["scene"], "MenuScene - LevelScene - MenuScene - ");
  openFromMenu();
  EXPECT_EQ(lh.tracked()["scene"], "MenuScene - LevelScene - MenuScene - SettingsScene - ");
  EXPECT_FALSE(lh.track("logger", "SettingsScene"));
  EXPECT_EQ(lh.tracked()["scene"], "MenuScene - LevelScene - MenuScene - SettingsScene - ");
}

TEST(SettingsStyle, EntriesApplyTheirDrawingKeysOnly) {
  const auto style = SettingsStyleConfig::defaults("font.ttf");
  const auto& d = style.active();
  // Built 10 wide so that a style entry's width, if it were wrongly applied, would show. The
  // stroke and the gradient fill of the same entry must take effect.
  engine::RoundedRect knob(10, 10, 2);
  SettingsStyleConfig::addStyle(knob, d["switch"]["handle"]);
  EXPECT_DOUBLE_EQ(knob.width(), 10) << "width is a construction key";
  EXPECT_DOUBLE_EQ(knob.strokeWidth, 1);
  EXPECT_EQ(knob.stroke, engine::Paint::solid(engine::Color::rgb(0.1f, 0.1f, 0.1f)));
  EXPECT_TRUE(knob.fill.gradient);
  EXPECT_FLOAT_EQ(knob.fill.top.r, 0.95f);
  EXPECT_FLOAT_EQ(knob.fill.bottom.r, 0.55f);
  engine::Rect track(10, 10);
  SettingsStyleConfig::addStyle(track, d["switch"]["emptyBar"]);
  EXPECT_FLOAT_EQ(track.stroke.top.a, 0.5f) << "two numbers are grey and alpha";
  engine::Rect frame(10, 10);
  SettingsStyleConfig::addStyle(frame, d["window"]);
  EXPECT_FLOAT_EQ(frame.fill.top.r, 75 / 255.f);
  EXPECT_FLOAT_EQ(frame.stroke.bottom.g, 1.f);
  // These keys are skipped when a style is applied to an existing shape. strokeWidth is the
  // counterexample, and the knob above did receive it.
  for (const char* k : {"fontSize", "width", "height", "rounding", "padding", "yOffset"})
    EXPECT_TRUE(SettingsStyleConfig::isIgnored(k)) << k;
  EXPECT_FALSE(SettingsStyleConfig::isIgnored("strokeWidth"));
}

}  // namespace
}  // namespace game::settingstest
