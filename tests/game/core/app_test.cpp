// Start-up, intro, suspend/resume and unhandled errors, driven through the headless
// harness on the virtual clock.

#include "tests/game/core/app_fixture.hpp"

namespace game {
namespace {

using namespace coretest;

// The start-up alone writes launches 0 and sessions 1, and the application's start then adds one
// to both. The second build makes a new core over the same documents folder, so its start
// continues from the saved 1 and 2 and arrives at 2 and 3.
TEST_F(AppFixture, FirstRunWritesDefaultsAndEachStartCountsALaunchAndASession) {
  build(profile());
  // Saves are written behind, so the file may still be queued here or already be on disk. Either
  // counts as saved at once, and the flush below settles which before the file is read.
  ASSERT_TRUE(core->fileWriter().pending(documents / "data.json") || fs::exists(documents / "data.json"))
      << "the start-up saves a missing file at once";
  core->flushWrites();
  ASSERT_TRUE(fs::exists(documents / "data.json"));
  EXPECT_EQ(dataFile()["numberOfLaunches"], 0);
  EXPECT_EQ(dataFile()["sessions"], 1);
  start();
  EXPECT_EQ(core->state().numberOfLaunches, 1);
  EXPECT_EQ(core->state().sessions, 2);
  EXPECT_FALSE(core->state().shouldPromptForIosReview);
  // The suspend is what saves the raised counters. The second run below reads its starting values
  // from that save.
  h->engine().systemEvents().dispatch(engine::SystemEventType::applicationSuspend);
  EXPECT_EQ(dataFile()["numberOfLaunches"], 1);

  build(profile());
  start();
  EXPECT_EQ(core->state().numberOfLaunches, 2);
  EXPECT_EQ(core->state().sessions, 3);
  EXPECT_EQ(core->state().UUID, dataFile()["uuid"].get<std::string>());
}

// The cases spoil the copy in the test's own resource directory, so the shipped file stays intact
// and can be copied back for the last check.
TEST_F(AppFixture, AShippedSettingsFileThatDoesNotDecodeIsLoggedAsAnError) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  } cases[] = {
      {"garbage", [](const fs::path& f) { std::ofstream(f) << "{not json"; }},
      {"missing", [](const fs::path& f) { fs::remove(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(resources / Core::kSettingsFile);
    rec.lines.clear();
    // The settings are decoded before build runs, while the console hook that fills rec.lines is
    // installed inside build. A failure to decode can therefore show up in the recorded lines once
    // the new core exists and not earlier.
    build(profile(), Core::loadSettings(resources, std::nullopt));
    bool logged = false;
    // An rfind from position 0 matches at the start of a line and nowhere else, so a lower-level
    // line that merely mentions the settings does not count as the error.
    for (const auto& line : rec.lines)
      logged = logged || (line.rfind("!ERR", 0) == 0 && line.find("settings") != std::string::npos);
    EXPECT_TRUE(logged) << "no error line among " << ::testing::PrintToString(rec.lines);
  }
  // The shipped file as it is: no such line.
  fs::copy_file(fs::path(GLINTWOOD_SOURCE_DIR) / "resources/tree" / Core::kSettingsFile,
                resources / Core::kSettingsFile, fs::copy_options::overwrite_existing);
  // Without this the error line of the "missing" case would still be recorded and the check below
  // would fail on it.
  rec.lines.clear();
  build(profile(), Core::loadSettings(resources, std::nullopt));
  for (const auto& line : rec.lines) EXPECT_EQ(line.find("shipped settings"), std::string::npos) << line;
}

TEST_F(AppFixture, TheStartClearsWhatWritesCutShortLeftBehind) {
  // Leftovers of a kill in the middle of a save, in the documents and the caches.
  std::ofstream(documents / ".data.json.tmp-0a1b2c3d4e") << "{\"half";
  // This one has no temporary-file name, so the clean-up has to leave it alone.
  std::ofstream(documents / "notes.txt") << "not ours";
  // Both builds have to share one caches folder. With a folder per harness the second start would
  // look somewhere else and the leftover would stay.
  caches = root / "caches";
  build(profile());
  ASSERT_EQ(h->engine().dirs().caches, *caches);
  // Planted after the first build, since an ofstream does not create a missing folder: without one
  // it would write nothing, and the check that the file is gone would pass for no reason.
  std::ofstream(*caches / ".promoConfig.json.tmp-zzzzzzzzzz") << "{";
  build(profile());
  EXPECT_FALSE(fs::exists(documents / ".data.json.tmp-0a1b2c3d4e"));
  EXPECT_FALSE(fs::exists(*caches / ".promoConfig.json.tmp-zzzzzzzzzz"));
  EXPECT_TRUE(fs::exists(documents / "notes.txt"));
  EXPECT_TRUE(fs::exists(documents / "data.json"));
}

// Every writer's leftover goes, in both folders: a photo's snapshot cut short, a
// download cut short, a fetched file not yet checked and moved into place.
TEST_F(AppFixture, TheStartClearsWhatEveryWriterLeaves) {
  caches = root / "caches";
  build(profile());
  const fs::path cache = *caches;
  ASSERT_EQ(h->engine().dirs().caches, cache);
  // The last four names are near misses. "notes.part.txt" contains ".part" but does not end in it,
  // and "incoming-critterly.png" lacks the leading dot, so matching by a loose substring would
  // delete a user's file.
  struct Case {
    fs::path path;
    bool leftover;
  } cases[] = {
      {documents / "1700000000.jpg.part", true},          // a photo's snapshot
      {cache / ".incoming-promoConfig.json.part", true},  // a download of the configuration
      {cache / ".incoming-promoConfig.json", true},       // fetched, never checked
      {cache / ".incoming-critterly.png", true},          // an icon, likewise
      {cache / "critterly.png.part", true},
      {documents / "1700000000.jpg", false},
      {documents / "notes.part.txt", false},
      {cache / "critterly.png", false},
      {cache / "incoming-critterly.png", false},
  };
  for (const auto& c : cases) std::ofstream(c.path) << "x";
  fs::create_directory(cache / ".incoming-folder");  // not a file: not ours
  build(profile());
  // Looks at both directions at once: a leftover must be gone and every other file must still be
  // there.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), !c.leftover) << c.path;
  EXPECT_TRUE(fs::exists(cache / ".incoming-folder"));
}

TEST_F(AppFixture, TheScreenFollowsTheStageAndItsSafeArea) {
  auto p = profile();
  // On the 480 by 320 content area these insets give a safe area from 20 to 480 - 30 = 450 across
  // and from 10 to 320 - 5 = 315 down.
  p.safeArea = {.top = 10, .left = 20, .bottom = 5, .right = 30};
  build(p);
  const Screen& screen = core->screen();  // kept by the screens, refreshed in place
  EXPECT_DOUBLE_EQ(screen.minX, 0);
  EXPECT_DOUBLE_EQ(screen.maxX, 480);
  EXPECT_DOUBLE_EQ(screen.safe.minX, 20);
  EXPECT_DOUBLE_EQ(screen.safe.maxX, 450);
  EXPECT_DOUBLE_EQ(screen.safe.minY, 10);
  EXPECT_DOUBLE_EQ(screen.safe.maxY, 315);

  // A wider window: the visible area grows sideways around the content.
  h->stage().resize(1280, 600);
  // The height limits the scale: 600 / 320 = 1.875, against 1280 / 480 = 2.67 for the width. The
  // visible width is then 1280 / 1.875 = 682.67, which puts minX at (480 - 682.67) / 2 = -101.33.
  // The insets count from the new edges, so the safe area runs from -81.33 to 551.33.
  const double visible = 1280 / (600.0 / 320);
  EXPECT_NEAR(screen.width, visible, 1e-9);
  EXPECT_NEAR(screen.minX, (480 - visible) / 2, 1e-9);
  EXPECT_NEAR(screen.safe.minX, (480 - visible) / 2 + 20, 1e-9);
  EXPECT_NEAR(screen.safe.maxX, (480 + visible) / 2 - 30, 1e-9);
  EXPECT_DOUBLE_EQ(screen.safe.maxY, 315);
}

TEST_F(AppFixture, StartUpRunsItsStepsInOrder) {
  // A developer device on Android 8.0 (API 26) whose saved file wants vibration.
  writeData({{"vibrateSetting", true}, {"sessions", 4}});
  auto p = profile();
  p.companionAppPresent = true;
  p.androidApiLevel = 26;
  build(p);
  auto& g = core->state();
  EXPECT_EQ(core->logLevel().LOG_LEVEL(), 4) << "DUMP on a device with the companion app";
  const std::size_t levels = lineIndex("Current LOG LEVELS:");
  const std::size_t market = lineIndex("[App] Market: google");
  const std::size_t package = lineIndex("[App] Package: se.velmora.puzzle.glintwood.free");
  const std::size_t vibrate = lineIndex("[System] Android API level 26 - disabling vibrate");
  // lineIndex answers the number of lines when it finds nothing. This bound and the strict
  // ordering below together prove that all four lines were logged, not just that they are in
  // order.
  ASSERT_LT(vibrate, rec.lines.size());
  EXPECT_LT(levels, market);
  EXPECT_LT(market, package);
  EXPECT_LT(package, vibrate);
  EXPECT_EQ(rec.lines[levels + 1], "\tcategory: _global level: dump");
  // The saved data was read before the vibration rule overrode it.
  EXPECT_EQ(g.sessions, 4);
  // The saved file says true, so false here shows that the rule for this API level was applied
  // after the load. In the other order the saved value would win.
  EXPECT_FALSE(g.vibrateSetting);
  const auto& config = core->config();
  EXPECT_EQ(config._disableVibrate, std::optional<bool>(true));
  // The developer check ran after the data was loaded: the overlay shows the saved type.
  ASSERT_NE(core->deviceType().overlayText(), nullptr);
  EXPECT_EQ(g.devDeviceType, std::optional<std::string>("debug"));
  EXPECT_TRUE(config.developerEnableAds);
  // The configuration modules and the translations are in place.
  EXPECT_EQ(config.bgImages.level, "Resource/Images/Backgrounds/floor_menuscene.jpg");
  EXPECT_EQ(config.currentLocaleShort, "en");
  // The virtual clock has not been advanced since the build, which is why exact equality holds.
  EXPECT_EQ(config.sessionTimeStamp, h->runtime().wallSeconds());
  // The recorder keeps -1 until the hook runs, so a negative time means not started.
  EXPECT_LT(rec.adManagerAt, 0) << "the ad manager comes with the intro";
}

// The level depends on the store as well as on the companion app: with the app present the google
// build gets 4, but the samsung build stays at 2. A target store of "none" falls back on the
// platform, to apple on iOS and google on Android.
TEST_F(AppFixture, LogLevelAndMarketByDevice) {
  struct Case {
    const char* name;
    std::function<void(engine::DeviceProfile&)> edit;
    int level;
    const char* market;
  } cases[] = {
      {"phone", [](engine::DeviceProfile&) {}, 2, "google"},
      {"simulator", [](engine::DeviceProfile& p) { p.environment = "simulator"; }, 3, "google"},
      {"companion", [](engine::DeviceProfile& p) { p.companionAppPresent = true; }, 4, "google"},
      {"ios none",
       [](engine::DeviceProfile& p) {
         p.platform = "ios";
         p.targetStore = "none";
         p.androidApiLevel = 0;
       },
       2, "apple"},
      {"android none", [](engine::DeviceProfile& p) { p.targetStore = "none"; }, 2, "google"},
      {"samsung companion",
       [](engine::DeviceProfile& p) {
         p.targetStore = "samsung";
         p.companionAppPresent = true;
       },
       2, "samsung"},
  };
  for (const auto& c : cases) {
    auto p = profile();
    c.edit(p);
    build(p);
    EXPECT_EQ(core->logLevel().LOG_LEVEL(), c.level) << c.name;
    // The logger holds a level of its own, so it is compared too; a level that was worked out but
    // not handed on would fail here.
    EXPECT_EQ(static_cast<int>(core->logger().globalLevel()), c.level) << c.name;
    EXPECT_EQ(core->config().Market, c.market) << c.name;
  }
}

// The checkpoints follow one timeline counted from the application's start: logo in by 100 ms,
// held until 1100, out by 1200, notice in by 1300 together with the promo loader, ad manager at
// 1500, menu at 2300. Margins of a few frames absorb the rounding of timers to frames.
TEST_F(AppFixture, IntroCheckpointsOnTheVirtualClock) {
  auto p = profile();
  build(p);
  const double t0 = start();
  const double frame = h->runtime().frameMs();
  // Turns a moment counted from t0 into the time still to go, because advance takes a duration.
  // The checkpoints must therefore come in ascending order.
  auto at = [&](double ms) { h->advance(t0 + ms - h->runtime().now()); };
  auto logo = core->introLogo();
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(core->introRunning());
  EXPECT_DOUBLE_EQ(core->coverSide(), 2 * std::max(h->stage().actualContentWidth(), h->stage().actualContentHeight()));

  at(100 + 2 * frame);
  EXPECT_DOUBLE_EQ(logo->alpha, 1);
  EXPECT_DOUBLE_EQ(logo->xScale, 1.3);
  // Channel 1 carries the music and its lower volume, so the splash has to land on channel 2 or
  // above.
  EXPECT_GE(core->splashChannel(), 2) << "the splash plays as soon as the logo is in";
  EXPECT_THAT(core->splashSound(), ::testing::AnyOf("Resource/Sounds/splash1.mp3", "Resource/Sounds/splash2.mp3"));
  EXPECT_NEAR(h->engine().audio().volume(1), 0.3, 1e-6);
  EXPECT_NEAR(h->engine().audio().volume(2), 1, 1e-6);

  at(1100 - 2 * frame);
  EXPECT_DOUBLE_EQ(logo->alpha, 1) << "the logo stays 1000 ms";
  EXPECT_EQ(core->introNotice(), nullptr);

  at(1200 + 2 * frame);
  EXPECT_DOUBLE_EQ(logo->alpha, 0);
  auto notice = core->introNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_LT(notice->alpha, 1);
  EXPECT_LT(rec.promoInitAt, 0);
  auto* text = h->findText(core->getString(133));
  ASSERT_NE(text, nullptr);
  // The width is multiplied by the scale because a long translation may be shrunk to fit; what
  // counts is the size on screen, at most 379.6.
  EXPECT_LE(text->width() * text->xScale, 409.6 - 30 + 1e-6);

  at(1300 + 3 * frame);
  EXPECT_DOUBLE_EQ(notice->alpha, 1);
  EXPECT_NEAR(rec.promoInitAt - t0, 1300, 3 * frame);
  EXPECT_LT(rec.adManagerAt, 0);

  at(1500 + 4 * frame);
  ASSERT_GE(rec.adManagerAt, 0);
  EXPECT_NEAR(rec.adManagerAt - t0, 1500, 4 * frame);
  EXPECT_NE(h->scenes().currentSceneName(), Core::kMenuScene);

  // Looks just before and just after the hand-over, so a hand-over that comes too early fails as
  // well as one that comes too late.
  at(2300 - 5 * frame);
  EXPECT_TRUE(core->introRunning());
  at(2300 + 5 * frame);
  EXPECT_FALSE(core->introRunning());
  EXPECT_EQ(h->scenes().currentSceneName(), Core::kMenuScene);
  EXPECT_EQ(core->splashChannel(), 0);
  EXPECT_EQ(countAudio("unload"), 1) << "the splash sound is released";
  // The menu's show handler tracks the name in its "did" phase, so the test lets more time pass
  // after the scene name has changed before it reads the tracked value.
  h->advance(400);
  EXPECT_NE(h->findText("Glintwood"), nullptr);
  EXPECT_EQ(core->loghandler().tracked()["scene"], "MenuScene - ");
}

TEST_F(AppFixture, MusicOffSoundOnDuringTheIntro) {
  writeData({{"musicSetting", false}});
  build(profile());
  start();
  h->advance(200);
  EXPECT_FLOAT_EQ(h->engine().audio().volume(1), 0);
  // Starts at 2 because channel 1 is the music, which the saved setting has silenced. The sound
  // channels must stay at full volume.
  for (int c = 2; c <= h->engine().audio().channelCount(); ++c) EXPECT_FLOAT_EQ(h->engine().audio().volume(c), 1) << c;
}

// The start adds one to the saved sessions, so 2 saved becomes 3 and prompts, while 1 saved
// becomes 2 and does not. The versions have to be compared as numbers: as text, "9.3.5" would rank
// above "10.3.1". 11.0 passes although its minor number is below that of 10.2, which fails.
TEST_F(AppFixture, IosReviewPromptNeedsVersionAndSessions) {
  struct Case {
    const char* version;
    int savedSessions;
    bool expect;
  } cases[] = {{"10.3.1", 2, true}, {"10.3.1", 1, false}, {"9.3.5", 5, false}, {"11.0", 3, true}, {"10.2", 5, false}};
  for (const auto& c : cases) {
    writeData({{"sessions", c.savedSessions}});
    auto p = profile();
    p.platform = "ios";
    p.targetStore = "apple";
    p.androidApiLevel = 0;
    p.platformVersion = c.version;
    build(p);
    start();
    EXPECT_EQ(core->state().shouldPromptForIosReview, c.expect) << c.version << " " << c.savedSessions;
  }
}

TEST_F(AppFixture, SuspendAfterAMemoryWarning) {
  struct Case {
    const char* name;
    const char* platform;
    // Virtual time between the memory warning and the suspend. On Android 20 s leads to an exit
    // and 40 s does not, so the limit lies between the two.
    double warningBeforeMs;
    bool byAd;
    bool exits;
    bool saves;
  } cases[] = {
      {"android 20 s", "android", 20000, false, true, true},
      {"android 40 s", "android", 40000, false, false, true},
      {"ios 20 s", "ios", 20000, false, false, true},
      {"ad on screen", "android", 20000, true, false, false},
  };
  for (const auto& c : cases) {
    // Drops what the previous case saved. Its gameMode of 30 would otherwise already be in the
    // file and hide a suspend that saved nothing.
    fs::remove(documents / "data.json");
    auto p = profile();
    p.platform = c.platform;
    build(p);
    start();
    auto& events = h->engine().systemEvents();
    events.dispatch(engine::SystemEventType::memoryWarning);
    h->advance(c.warningBeforeMs);
    // A marker set in memory after the start. It can reach the file through a save made from here
    // on, which is how the last check tells whether the suspend saved.
    core->state().gameMode = 30;
    core->state().suspendedByAd = c.byAd;
    auto& audio = h->engine().audio();
    engine::PlayOptions music;
    music.channel = 1;
    music.loops = -1;
    audio.play(audio.loadStream(resources / "Resource/Sounds/splash1.mp3"), music);
    ASSERT_TRUE(audio.isPlaying(1));
    events.dispatch(engine::SystemEventType::applicationSuspend);
    EXPECT_EQ(h->runtime().exitRequested(), c.exits) << c.name;
    EXPECT_TRUE(audio.isPaused(1)) << c.name << ": the audio is always paused";
    EXPECT_EQ(dataFile()["gameMode"] == 30, c.saves) << c.name;
  }
}

TEST_F(AppFixture, ClosingTheWindowKeepsTheData) {
  // Closing is a suspend followed by an exit; a suspend while an ad is on screen
  // saves nothing, so the exit has to.
  for (bool byAd : {false, true}) {
    // A 30 left by the round without an ad would let the round with one pass even if the exit
    // saved nothing.
    fs::remove(documents / "data.json");
    build(profile());
    start();
    core->state().gameMode = 30;
    core->state().suspendedByAd = byAd;
    h->engine().systemEvents().windowClosed();
    EXPECT_EQ(dataFile()["gameMode"], 30) << (byAd ? "ad on screen" : "no ad");
  }
}

TEST_F(AppFixture, ResumeRestartsAudioAfter500msUnlessSuspendedAgain) {
  build(profile());
  start();
  h->advance(200);  // the splash is playing
  auto& events = h->engine().systemEvents();
  events.dispatch(engine::SystemEventType::applicationSuspend);
  events.dispatch(engine::SystemEventType::applicationResume);
  EXPECT_EQ(core->state().DlcPacksLoaded, 1);
  // The splash and earlier steps may have added resume calls of their own, so the checks compare
  // with a count taken here and not with zero.
  const int before = countAudio("resume");
  // 450 ms is still inside the delay, and the further 100 ms below makes 550, just past it.
  h->advance(450);
  EXPECT_EQ(countAudio("resume"), before);
  h->advance(100);
  EXPECT_GT(countAudio("resume"), before);

  events.dispatch(engine::SystemEventType::applicationSuspend);
  events.dispatch(engine::SystemEventType::applicationResume);
  const int again = countAudio("resume");
  h->advance(200);
  events.dispatch(engine::SystemEventType::applicationSuspend);
  // 200 + 600 = 800 ms after the resume, well past the moment its restart was due. An unchanged
  // count shows that the second suspend stopped it.
  h->advance(600);
  EXPECT_EQ(countAudio("resume"), again) << "a suspend inside the 500 ms keeps the audio paused";
}

TEST_F(AppFixture, ScreenFollowsResizeInPlace) {
  build(profile());
  // Taken by reference and read again after the resize, so the test fails if the core replaces its
  // Screen instead of updating it. At 1280 by 720 the scale is 2.25, the width 568.89 and minX
  // -44.44.
  const Screen& screen = core->screen();
  EXPECT_DOUBLE_EQ(screen.width, h->stage().actualContentWidth());
  h->stage().resize(1280, 720);
  EXPECT_DOUBLE_EQ(screen.width, h->stage().actualContentWidth());
  EXPECT_DOUBLE_EQ(screen.minX, h->stage().screenOriginX());
  EXPECT_LT(screen.minX, 0);
}

TEST_F(AppFixture, FailingImmersiveModeIsIgnored) {
  // The mode is asked for at start-up, at the application's start and at every
  // resume; a system without it fails each call, and the app goes on all the same.
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "the system has no immersive mode" : "the system has it");
    standins.native.immersiveFails = fails;
    build(profile());
    const auto& native = h->engine().native();
    // Collects the result of each immersive call so far. Comparing it with a vector of n equal
    // values checks the number of calls and their outcome in one step.
    auto asked = [&] {
      std::vector<bool> results;
      for (const auto& c : native.calls())
        if (c.op == "setAndroidImmersive") results.push_back(c.result);
      return results;
    };
    EXPECT_TRUE(native.isStatusBarHidden());
    ASSERT_FALSE(native.calls().empty());
    EXPECT_EQ(native.calls().front().op, "hideStatusBar") << "the status bar goes first";
    EXPECT_EQ(asked(), std::vector<bool>(1, !fails)) << "start-up";
    start();
    EXPECT_EQ(asked(), std::vector<bool>(2, !fails)) << "application start";
    h->advance(200);  // the splash is playing
    h->engine().systemEvents().dispatch(engine::SystemEventType::applicationSuspend);
    h->engine().systemEvents().dispatch(engine::SystemEventType::applicationResume);
    EXPECT_EQ(asked(), std::vector<bool>(3, !fails)) << "resume, and not suspend";
    EXPECT_EQ(native.isImmersive(), !fails);
    h->advance(600);
    EXPECT_GT(countAudio("resume"), 0) << "the resume ran on past the call";
    // With the 200 and 600 ms before it this makes 3200 ms since the start, beyond the intro's end
    // at 2300, so the menu must be up even where each call failed.
    h->advance(2400);
    EXPECT_EQ(h->scenes().currentSceneName(), Core::kMenuScene);
  }
}

TEST_F(AppFixture, SecretsNeverReachALogLine) {
  // Made-up ids with recognisable beginnings, so the search below can look for the prefixes and
  // also catch an id that was logged in part.
  Settings s;
  s.admobAndroid = {"ca-app-pub-1111111111111111~2222222222", "ca-app-pub-1111111111111111/3333333333",
                    "ca-app-pub-1111111111111111/4444444444"};
  s.admobIos = s.admobAndroid;
  s.googleAnalyticsTestID = "UA-987654321-9";
  auto p = profile();
  p.companionAppPresent = true;  // logs everything
  build(p, s);
  start();
  // Runs through the whole intro and into the menu, so that the lines of the promo and ad steps
  // are among those searched.
  h->advance(3000);
  core->loghandler().submit("logger");
  core->unhandledErrorListener("x.cpp:1: y", "trace");
  // With few or no lines the loop below would pass without having looked at much.
  ASSERT_GT(rec.lines.size(), 10u);
  for (const auto& line : rec.lines) {
    EXPECT_EQ(line.find("ca-app-pub"), std::string::npos) << line;
    EXPECT_EQ(line.find("UA-987654321"), std::string::npos) << line;
  }
}

TEST_F(AppFixture, ErrorSceneRelaysToTheNamedScene) {
  build(profile());
  h->scenes().gotoScene(Core::kErrorScene, {.args = std::string(Core::kMenuScene)});
  h->advance(100);
  EXPECT_EQ(h->scenes().currentSceneName(), Core::kMenuScene);
  // Each tracked scene is appended with " - " after it, so this text also proves the order: the
  // relay was shown first, then its target.
  EXPECT_EQ(core->loghandler().tracked()["scene"], "ErrorScene - MenuScene - ");
  h->advance(100);
  EXPECT_EQ(h->scenes().getScene(Core::kErrorScene), nullptr) << "the relay removes itself once hidden";
}

// Both kinds of slash count as separators, even mixed: "C:\a\b/c\d.cpp:1: x" is cut after the last
// one before the file name and gives "d.cpp:1: x". A text that names no source file stays whole,
// backslashes included.
TEST(ErrorMessageCut, KeepsFileLineAndText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\dev\\game\\core\\app.cpp:12: boom", "app.cpp:12: boom"},
      {"/home/x/game/core/app.cpp:12: boom", "app.cpp:12: boom"},
      {"C:\\a\\b/c\\d.cpp:1: x", "d.cpp:1: x"},
      {"no path here", "no path here"},
      {"a\\b but no source", "a\\b but no source"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReporter::cutMessage(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace game
