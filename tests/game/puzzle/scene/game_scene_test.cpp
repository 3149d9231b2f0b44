// The game scene played through the headless app: the first-visit chooser, the
// tools, leaving and coming back, the win and the navigation that follows it.

#include "game/puzzle/game_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/app/command_line.hpp"
#include "engine/display/image.hpp"
#include "engine/display/text.hpp"
#include "game/core/toast.hpp"
#include "scene_fixture.hpp"

namespace game::scenetest {
namespace {

TEST(GameSceneTime, FinishedTimeIsMinutesAndTwoDigitSeconds) {
  // The cases pin down the rounding and both ends. 9990 ms gives 0:09, so a part of a second is
  // cut off and never rounded up. 725000 ms is 725 s, or 12 times 60 plus 5, hence 12:05. A
  // negative time reads as zero, and an hour stays 60:00 because minutes do not roll over into
  // hours.
  const struct {
    double ms;
    const char* text;
  } cases[] = {{0, "0:00"},     {5200, "0:05"},    {9990, "0:09"}, {25000, "0:25"},   {60000, "1:00"},
               {65000, "1:05"}, {725000, "12:05"}, {-40, "0:00"},  {3600000, "60:00"}};
  for (const auto& c : cases) EXPECT_EQ(GameScene::formatTime(c.ms), c.text) << c.ms;
}

using GameSceneTest = GameSceneFixture;

TEST(GameSceneOptions, BadValuesExitWithCodeTwoAndSayWhy) {
  // inMessage need only occur somewhere in the parser's message. Some cases stop before the quoted
  // value and check only that the right option is named.
  struct Case {
    std::vector<std::string> args;
    std::string inMessage;
  } cases[] = {
      {{"--level", "abc"}, "bad --level 'abc'"},
      {{"--level", "0"}, "bad --level '0'"},
      {{"--level", "-3"}, "bad --level"},
      {{"--pieces", "13"}, "bad --pieces '13'"},
      {{"--pieces", "nine"}, "bad --pieces"},
      {{"--pack", "../../etc"}, "bad --pack '../../etc'"},
      {{"--pack", ""}, "bad --pack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    // The parser and the launch values are new for each case, so nothing set by one bad command
    // line can reach the next.
    engine::CommandLine cl;
    GameSceneLaunch launch;
    registerGameSceneOptions(cl, launch);
    // parse expects the program name as its first argument, so the option and its value go in
    // after it.
    std::vector<std::string> args{"glintwood"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = cl.parse(args);
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find(c.inMessage), std::string::npos) << r.message;
  }
  // The good line shows that the checks above do not refuse everything: 12 pieces pass where 13
  // did not. It is an ASSERT because the launch fields mean nothing after a failed parse.
  engine::CommandLine cl;
  GameSceneLaunch launch;
  registerGameSceneOptions(cl, launch);
  ASSERT_TRUE(cl.parse({"glintwood", "--level", "3", "--pieces", "12", "--pack", "se.example.pack"}).run);
  EXPECT_EQ(launch.level, 3);
  EXPECT_EQ(launch.pieces, 12);
  EXPECT_EQ(launch.pack, "se.example.pack");
}

TEST_F(GameSceneTest, TheFirstVisitOpensOnTheChooserAndTheBackKeyStartsTheDefaultBoard) {
  ASSERT_FALSE(g().didEnterGameScene);
  // The count is set before the scene is entered because the back key has no count of its own to
  // offer. The board it starts further down has these 9 pieces.
  g().gameMode = 9;
  enter(1);
  ASSERT_NE(scene(), nullptr);
  EXPECT_TRUE(scene()->panelShowing());
  EXPECT_FALSE(board().hasBoard()) << "no board under the first chooser";
  // The close button exists even on the first visit and is merely hidden, so the test first finds
  // it and then asks whether it shows.
  auto* close = h->findByName("panelClose");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(engine::testing::Harness::isShown(*close)) << "no way around the first choice";
  // The backdrop takes every touch: the tools below do nothing.
  EXPECT_TRUE(h->tap(*scene()->button("homeButton")));
  EXPECT_EQ(levelSceneShows, 0);

  EXPECT_TRUE(h->pressKey("back"));
  h->advance(300);
  EXPECT_FALSE(scene()->panelShowing());
  EXPECT_TRUE(g().didEnterGameScene);
  ASSERT_TRUE(board().hasBoard());
  EXPECT_EQ(board().model().count(), 9);
  // The flag is read back from the file on disk, not from memory. A missing key falls back to
  // false and fails the check just as an unsaved flag would.
  const auto data = readJson(h->dirs().documents / "data.json");
  ASSERT_TRUE(data.is_object());
  EXPECT_EQ(data.value("didEnterGameScene", false), true) << "the user data was saved";
}

TEST_F(GameSceneTest, ACountTappedOnTheChooserStartsAFreshBoardOfThatCount) {
  // A board of 9 saved for the picture from an earlier visit.
  play(9);
  // The placed piece makes the old board recognisable: if it were carried over into the new one,
  // the placed count checked below would be 1 and not 0.
  place(board().pieces().front()->index());
  leave();
  ASSERT_TRUE(hasSavedBoard(1));

  enter(1);
  ASSERT_EQ(board().model().count(), 9) << "the saved board came back";
  ASSERT_TRUE(h->tap(*scene()->button("piecesButton")));
  h->advance(300);
  ASSERT_TRUE(scene()->panelShowing());
  auto* close = h->findByName("panelClose");
  EXPECT_TRUE(engine::testing::Harness::isShown(*close)) << "a later visit may close the panel";
  ASSERT_TRUE(h->tap("pieces12"));
  // No time is advanced after the tap, so the new board has to be built by the tap itself and not
  // at the end of the icons' flight.
  EXPECT_EQ(board().model().count(), 12);
  EXPECT_EQ(board().model().placedCount(), 0);
  EXPECT_FALSE(hasSavedBoard(1)) << "a chosen count always starts afresh";
  EXPECT_EQ(g().gameMode, 12);
  // Icons are disabled while they fly: a second tap chooses nothing.
  ASSERT_TRUE(h->tap("pieces30"));
  EXPECT_EQ(board().model().count(), 12);
  // By now the flight and the closing of the panel must both be over. The icons have to return to
  // their places and full size, or the next opening of the panel would show them where they flew.
  h->advance(1200);
  EXPECT_FALSE(scene()->panelShowing());
  auto* icon = h->findByName("pieces30");
  ASSERT_NE(icon, nullptr);
  EXPECT_DOUBLE_EQ(icon->xScale, 1) << "the icons are back in their places";
  // The icons stand 60 apart, starting 240 left of the centre. Slot 5, counted from zero, is
  // therefore at -240 + 300, which is 60 right of the centre.
  EXPECT_DOUBLE_EQ(icon->x, core->platform().stage.contentCenterX() - 240 + 60 * 5);
}

TEST_F(GameSceneTest, TheFirstChoiceBuildsOneBoardAtTheChosenCount) {
  // A board of 9 saved from a visit before the first-visit flag was stored.
  play(9);
  place(board().pieces().front()->index());
  leave();
  ASSERT_TRUE(hasSavedBoard(1));
  // Clearing the flag makes the scene treat this as a first visit although a saved board exists,
  // so the chooser has to win over restoring that board.
  g().didEnterGameScene = false;

  enter(1);
  ASSERT_TRUE(scene()->panelShowing());
  EXPECT_EQ(board().boardsBuilt(), 0) << "no board under the first chooser";
  ASSERT_TRUE(h->tap("pieces12"));
  // boardsBuilt counts builds within the visit. Restoring the saved 9 or building a default board
  // before the chosen 12 would make this 2.
  EXPECT_EQ(board().boardsBuilt(), 1) << "the chosen count is built, not the default one first";
  EXPECT_EQ(board().model().count(), 12);
  EXPECT_EQ(board().model().placedCount(), 0);
  EXPECT_FALSE(hasSavedBoard(1)) << "a chosen count always starts afresh";
  EXPECT_EQ(g().gameMode, 12);
  EXPECT_TRUE(g().didEnterGameScene);
  settle();
  EXPECT_TRUE(board().piecesInPlace());
  // The count is read again once the pieces have settled, to catch a second build that comes late,
  // during or after the drop-in.
  EXPECT_EQ(board().boardsBuilt(), 1);

  // A later choice builds the new count once as well.
  ASSERT_TRUE(h->tap(*scene()->button("piecesButton")));
  h->advance(300);
  ASSERT_TRUE(h->tap("pieces16"));
  EXPECT_EQ(board().boardsBuilt(), 2);
  EXPECT_EQ(board().model().count(), 16);
}

TEST_F(GameSceneTest, TheNextVisitShowsTheKeptBackgroundWithoutDecodingItAgain) {
  // Gives the pixels behind the background object, or null when there is no such object or it is
  // not an image. The tests for null below cover both.
  auto backgroundPixels = [this] {
    auto* image = dynamic_cast<engine::Image*>(h->findByName("gameBackground"));
    return image ? image->bitmap() : nullptr;
  };
  play(6, 1);
  const auto first = backgroundPixels();
  ASSERT_NE(first, nullptr);
  const double px = core->platform().stage.contentScale();
  // The screen width is in content units and the bitmap in device pixels, so the expected width is
  // scaled and rounded to a whole pixel.
  EXPECT_EQ(first->width(), static_cast<int>(std::lround(core->screen().width * px)))
      << "composed at the size it shows";
  leave();
  ASSERT_EQ(levelSceneShows, 1);
  play(6, 2);
  const auto second = backgroundPixels();
  ASSERT_NE(second, nullptr);
  // Equal ids mean that both visits show the very same bitmap. Equal size or colour would not
  // prove that, since a fresh decode has those too.
  EXPECT_EQ(second->id(), first->id()) << "the second picture decoded the background again";
}

TEST_F(GameSceneTest, SixPiecesHideTheEdgesButtonAndCentreTheOtherTwo) {
  const double cx = core->screen().centerX;
  // With two buttons left, each stands 25 from the centre. With all three, difficulty takes the
  // centre and the pieces button stands 50 to its right.
  const struct {
    int pieces;
    bool edges;
    double difficultyX, piecesX;
  } cases[] = {{6, false, cx - 25, cx + 25}, {9, true, cx, cx + 50}, {72, true, cx, cx + 50}};
  // Each case plays its own picture. Leaving saves a board per picture, and a saved board comes
  // back with the count it was saved with.
  int level = 1;
  for (const auto& c : cases) {
    play(c.pieces, level++);
    EXPECT_EQ(scene()->button("edgesButton")->isVisible, c.edges) << c.pieces;
    EXPECT_DOUBLE_EQ(scene()->button("difficultyButton")->x, c.difficultyX) << c.pieces;
    EXPECT_DOUBLE_EQ(scene()->button("piecesButton")->x, c.piecesX) << c.pieces;
    leave();
  }
}

TEST_F(GameSceneTest, ResetNeedsASecondTapWhileItsToastShows) {
  play(9);
  const int first = board().pieces().front()->index();
  place(first);
  // The piece must be in place and the board on disk before the first tap. Otherwise the checks
  // after the second tap would hold without any reset.
  ASSERT_TRUE(model(first).rightPlace.state);
  ASSERT_TRUE(hasSavedBoard(1));

  ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
  EXPECT_TRUE(model(first).rightPlace.state) << "one tap only warns";
  // The button goes through three states: the first tap arms it, the second resets the board and
  // locks it, and the end of the toast clears both the arming and the lock.
  EXPECT_TRUE(scene()->resetArmed());
  EXPECT_NE(h->findText(core->getString(121)), nullptr);

  // One second later the toast must still be up, as the second tap counts only while the button is
  // armed.
  h->advance(1000);
  ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
  EXPECT_FALSE(model(first).rightPlace.state) << "the second tap resets";
  EXPECT_FALSE(hasSavedBoard(1));
  EXPECT_TRUE(scene()->resetLocked());
  EXPECT_LT(g().puzzleTimePlayed.value_or(-1), 50) << "the play time starts again";

  // Locked until the toast has gone: a third tap does nothing.
  settle();
  // A piece is placed again so that the last tap of the test has something to undo if it wrongly
  // reset the board.
  place(first);
  ASSERT_TRUE(model(first).rightPlace.state);
  h->advance(1200);  // the toast is gone
  EXPECT_FALSE(scene()->resetLocked());
  EXPECT_FALSE(scene()->resetArmed());
  ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
  EXPECT_TRUE(model(first).rightPlace.state) << "a new first tap only warns again";
}

TEST_F(GameSceneTest, LeavingSavesTheBoardAndComingBackRestoresIt) {
  play(12);
  h->advance(4000);
  // The first and the last piece stand for the two states a save must keep: one locked in its
  // place, one lying loose at a free position.
  const int placed = board().pieces().front()->index();
  const int loose = board().pieces().back()->index();
  place(placed);
  dragTo(loose, 240, 300);  // on the table below the picture
  ASSERT_TRUE(model(loose).isDropped);
  // The position is taken from the model after the drop and not from the drag target, so the
  // comparison after the restore does not depend on where within the piece it was held.
  const double looseX = model(loose).x, looseY = model(loose).y;
  h->advance(1000);
  const double played = g().puzzleTimePlayed.value_or(0);
  // The two advances above add up to only 5000 ms, so the bound also relies on the time that
  // passes inside the fixture's play and drag helpers.
  EXPECT_GT(played, 7000);

  leave();
  EXPECT_EQ(levelSceneShows, 1);
  ASSERT_TRUE(hasSavedBoard(1));
  // The saved time may differ by up to 50 ms, since the clock can run on for a few frames between
  // reading it here and the save.
  EXPECT_NEAR(readJson(savedFile(1)).value("timePlayed", 0.0), played, 50);

  enter(1);
  ASSERT_EQ(board().model().count(), 12);
  // Asked before any time is advanced, so a drop-in that had merely been quick would still be
  // noticed.
  EXPECT_TRUE(board().piecesInPlace()) << "no drop-in for a restored board";
  EXPECT_TRUE(model(placed).rightPlace.state);
  EXPECT_NEAR(model(loose).x, looseX, 1e-6);
  EXPECT_NEAR(model(loose).y, looseY, 1e-6);
  h->advance(1000);
  // The clock must go on from the saved time. One that started again from zero would show about
  // 1000 here, far below the bound of more than 7900.
  EXPECT_GT(g().puzzleTimePlayed.value_or(0), played + 900) << "the play time runs on";
}

TEST_F(GameSceneTest, LeavingAnUntouchedBoardSavesItWithNoPlayTime) {
  play(9);
  h->advance(5000);
  leave();
  ASSERT_TRUE(hasSavedBoard(1));
  // The default of -1 tells a missing key from a stored zero: the five seconds of looking on must
  // be saved as 0, not left out.
  EXPECT_EQ(readJson(savedFile(1)).value("timePlayed", -1.0), 0.0);
}

TEST_F(GameSceneTest, LeavingWhileTheLastPieceSlidesFinishesTheBoardFirst) {
  play(6);
  auto pieces = board().pieces();
  // The loop stops one short, so five of the six pieces are placed here and the sixth is kept for
  // the moment under test.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) place(pieces[i]->index());
  // The earlier slides end here, which leaves the last piece as the only one still moving when
  // home is tapped.
  h->advance(300);
  place(pieces.back()->index());
  // Home at once, while the last piece is still sliding into its place.
  ASSERT_TRUE(h->tap(*scene()->button("homeButton")));
  h->advance(300);
  EXPECT_EQ(levelSceneShows, 1);
  EXPECT_FALSE(hasSavedBoard(1)) << "the win cleared the board; leaving did not save it";
  // Best counts are stored as text, first by pack and then by picture number. The game's own
  // pictures go under its package name.
  EXPECT_EQ(g().highestPieces[config().packageName]["1"], "6");
  EXPECT_EQ(plays("levelCompleted.mp3"), 1);
}

TEST_F(GameSceneTest, ClosingTheWindowDuringAGameSavesTheBoard) {
  play(9);
  place(board().pieces().front()->index());
  // Placing the piece has already saved the board. With that file removed, the one found
  // afterwards can only have been written on quitting.
  std::filesystem::remove(savedFile(1));
  h->engine().quit();
  ASSERT_TRUE(hasSavedBoard(1));
  const auto record = readJson(savedFile(1));
  int placed = 0;
  // Each true state adds 1 to the sum, and a piece without a state counts as not placed.
  for (const auto& p : record["pieceTable"]) placed += p["rightPlace"].value("state", false);
  EXPECT_EQ(placed, 1);
}

TEST_F(GameSceneTest, ClosingTheWindowDuringTheLastSlideKeepsTheFinishedPicture) {
  play(6);
  auto pieces = board().pieces();
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) place(pieces[i]->index());
  h->advance(300);
  place(pieces.back()->index());
  // The window closes while the last piece still slides: suspend, then exit.
  h->engine().quit();
  EXPECT_FALSE(hasSavedBoard(1)) << "the win cleared the board";
  const auto data = readJson(h->dirs().documents / "data.json");
  ASSERT_TRUE(data.is_object()) << (h->dirs().documents / "data.json");
  const std::string pack = config().packageName;
  // The pointer is put together key by key because the pack name is a single key. A missing step
  // gives the empty default, which fails the comparison without throwing.
  EXPECT_EQ(data.value(nlohmann::json::json_pointer("/highestPieces") / pack / "1", std::string()), "6")
      << "the best count reached the disk";
  EXPECT_EQ(data.value(nlohmann::json::json_pointer("/completionPercentages") / pack / "1", std::string()), "0");
}

TEST_F(GameSceneTest, AnInterstitialIsAskedAfterEveryShowAndChangeOfPicture) {
  play(6);
  ASSERT_NE(ads, nullptr);
  // The show itself accounts for one request, made by the time play returns. The change of picture
  // below has to bring the count to two.
  EXPECT_EQ(ads->asked, std::vector<std::string>{"gameScene"});
  solve();
  stepUntil([&] { return !scene()->navigationBlocked(); }, 20000);  // the celebration ends
  // The wait above gives up after its limit without failing the test, so the outcome is checked
  // before next is tapped.
  ASSERT_FALSE(scene()->navigationBlocked());
  h->advance(300);  // the next button fades in
  ASSERT_TRUE(h->tap(*scene()->button("nextButton")));
  EXPECT_EQ(ads->asked.size(), 1u) << "asked 100 ms later";
  h->advance(120);
  EXPECT_EQ(ads->asked.size(), 2u);
  // Leaving within the 100 ms drops the request.
  ads->asked.clear();
  leave();
  enter(1);
  ASSERT_TRUE(h->tap(*scene()->button("homeButton")));
  // 300 ms is well past the 100 ms delay, so a request that outlived the scene would have arrived
  // by now.
  h->advance(300);
  EXPECT_TRUE(ads->asked.empty());
}

TEST_F(GameSceneTest, AWinHidesTheToolsAndTheCelebrationsEndShowsTheNavigation) {
  play(6, 1);
  const int countBefore = ads->puzzleCount();
  h->advance(9990 - 2650);
  solve();
  EXPECT_TRUE(scene()->puzzleCompleted());
  EXPECT_FALSE(scene()->timerRunning());
  EXPECT_EQ(plays("levelCompleted.mp3"), 1);
  EXPECT_EQ(ads->puzzleCount(), countBefore + 1);
  EXPECT_EQ(g().completionPercentages[config().packageName]["1"], "0");
  EXPECT_TRUE(scene()->celebration().isRunning());
  EXPECT_TRUE(scene()->navigationBlocked());
  h->advance(300);
  EXPECT_DOUBLE_EQ(scene()->button("resetButton")->alpha, 0) << "the tools fade out";
  // Previous and next do nothing before the celebration has ended.
  scene()->onNext();
  EXPECT_EQ(scene()->levelId(), 1);

  h->advance(12000);
  EXPECT_TRUE(scene()->celebration().hasEnded());
  EXPECT_FALSE(scene()->navigationBlocked());
  EXPECT_DOUBLE_EQ(scene()->button("previousButton")->alpha, 0) << "picture 1 has no previous";
  EXPECT_DOUBLE_EQ(scene()->button("nextButton")->alpha, 1);
  EXPECT_DOUBLE_EQ(scene()->button("homeButton")->xScale, 1.3);
  EXPECT_DOUBLE_EQ(scene()->button("resetButton")->alpha, 1);
  // The pointer is read again after the change of picture, so the scene must keep this text object
  // and only fade it.
  const auto* time = scene()->finishedTime();
  // Only the minutes are compared: the win came within the first minute, and the exact seconds
  // depend on how long the solving took.
  EXPECT_EQ(time->text().substr(0, 2), "0:");
  EXPECT_DOUBLE_EQ(time->alpha, 1);

  // Next: picture 2 with the tools back; the level scene will scroll to it.
  ASSERT_TRUE(h->tap(*scene()->button("nextButton")));
  h->advance(300);
  EXPECT_EQ(scene()->levelId(), 2);
  // The scene and the board each hold a picture number. They must change together, or the saved
  // board and the best count would go to the wrong picture.
  EXPECT_EQ(board().levelId(), 2);
  EXPECT_DOUBLE_EQ(scene()->button("nextButton")->alpha, 0);
  EXPECT_DOUBLE_EQ(scene()->button("homeButton")->xScale, 1);
  EXPECT_DOUBLE_EQ(scene()->button("difficultyButton")->alpha, 1);
  EXPECT_DOUBLE_EQ(time->alpha, 0);
  EXPECT_TRUE(scene()->timerRunning());
  // The new picture is a game in play again, so previous and next are blocked as they were before
  // the win.
  EXPECT_TRUE(scene()->navigationBlocked());
  // Home: the level scene is told to scroll to picture 2.
  leave();
  ASSERT_TRUE(levelArgs.has_value());
  EXPECT_TRUE(levelArgs->navigationChangedPuzzle);
  EXPECT_EQ(levelArgs->levelId, 2);
}

TEST_F(GameSceneTest, HomeHandsTheLevelSceneItsPackBackWithThePicture) {
  const std::vector<LevelEntry> installedList{{.id = 1}, {.id = 2}, {.id = 3}};
  const struct {
    const char* name;
    GameSceneArgs args;
  } cases[] = {
      {"the app's own pictures", {}},
      {"a shipped pack",
       {.appID = "se.velmora.puzzle.glintwood.free", .isBundled = true, .levels = randomLevelList(30)}},
      {"an installed pack", {.appID = "pack.installed", .isBundled = false, .levels = installedList}},
  };
  // With the flag set and a count stored, enter goes straight to a board. The chooser would
  // otherwise stand in the way in each case.
  g().didEnterGameScene = true;
  g().gameMode = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments of the case before are cleared, so a home button that handed over nothing
    // cannot pass on old values.
    levelArgs.reset();
    enter(3, c.args);
    settle();
    EXPECT_EQ(scene()->levelId(), 3);
    EXPECT_EQ(scene()->args().appID, c.args.appID);
    leave();
    ASSERT_TRUE(levelArgs.has_value());
    // The pack id is optional. For the game's own pictures it must come back unset, not as an
    // empty name.
    EXPECT_EQ(levelArgs->appID, c.args.appID);
    EXPECT_EQ(levelArgs->isBundled, c.args.isBundled);
    EXPECT_EQ(levelArgs->levels, c.args.levels);
    EXPECT_FALSE(levelArgs->fromMenu) << "no preview on the way back";
    EXPECT_TRUE(levelArgs->userInteraction) << "the strip waits before it takes taps";
    EXPECT_FALSE(levelArgs->navigationChangedPuzzle) << "the picture did not change";
    EXPECT_EQ(levelArgs->levelId, 3);
  }
}

TEST_F(GameSceneTest, TheBoardTakesThePacksSettingsFromTheArguments) {
  const Rgb pink{1, 0.6, 0.6};
  const Rgb olive{214 / 255.0, 222 / 255.0, 154 / 255.0};
  std::vector<LevelEntry> effects = randomLevelList(3);
  // The list counts from zero, so entry 1 belongs to picture 2, the one entered below. The other
  // entries stay as they are, which would show up a wrong index.
  effects[1].winParticle = "Scene_02_03_07_08_15_particle";
  const struct {
    const char* name;
    GameSceneArgs args;
    Rgb square;
    const char* effect;  // of picture 2
  } cases[] = {
      {"none given: the game's own colour", {}, pink, "random"},
      {"a pack's",
       {.appID = "pack.shipped", .isBundled = true, .gameSceneBgColor = olive, .winParticles = effects},
       olive,
       "Scene_02_03_07_08_15_particle"},
  };
  g().didEnterGameScene = true;
  g().gameMode = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enter(2, c.args);
    settle();
    const auto fill = board().bgSquare()->fill.top;
    EXPECT_NEAR(fill.r, c.square.r, 1e-6);
    EXPECT_NEAR(fill.g, c.square.g, 1e-6);
    EXPECT_NEAR(fill.b, c.square.b, 1e-6);
    // The first case names no pack, so only its colour is compared.
    if (c.args.appID) {
      EXPECT_EQ(board().winParticle(), c.effect);
    }
    leave();
  }
}

// "random" draws the win effect from a bag that belongs to the board: its restarts
// by the reset button show every effect once before any comes again, while a new
// piece count or a new picture starts from a full bag.
TEST_F(GameSceneTest, TheRestartsOfOneBoardShowEveryWinEffectOnce) {
  play(9);
  // One reference serves the whole test, across resets, a new count and a new picture, so the
  // scene must keep the same celebration object throughout.
  auto& fx = scene()->celebration();
  const std::size_t n = fx.catalogue().particles().size();
  ASSERT_EQ(n, 10u);
  // An ASSERT that fails in here leaves only the lambda, not the test, so the checks after each
  // call still run.
  auto resetBoard = [this] {
    ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
    ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
    h->advance(2600);  // the reset toast has gone: the button takes taps again
    ASSERT_FALSE(scene()->resetLocked());
  };
  // The board's first build is its first restart; nine resets make ten.
  std::vector<std::string> shown{fx.effectName()};
  for (std::size_t i = 1; i < n; ++i) {
    SCOPED_TRACE("reset " + std::to_string(i));
    resetBoard();
    // The first build takes one of the ten effects and leaves 9. Reset 1 then leaves 8, and reset
    // 9 leaves 0.
    EXPECT_EQ(fx.drawBag().size(), n - 1 - i);
    shown.push_back(fx.effectName());
  }
  // A set drops duplicates, so it holds ten names only if no effect came twice.
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), n) << ::testing::PrintToString(shown);
  resetBoard();
  EXPECT_EQ(fx.drawBag().size(), n - 1) << "the eleventh draw starts a new round";
  // A reset as the celebration starts (while the tools fade out) ends it and
  // takes its particles away, not the bag.
  solve();
  ASSERT_TRUE(fx.isRunning());
  ASSERT_GT(scene()->button("resetButton")->alpha, 0) << "still fading";
  resetBoard();
  EXPECT_TRUE(fx.layer()->particles().empty());
  EXPECT_FALSE(fx.isRunning());
  // The count goes from 9 to 8, for the draw of this reset alone. The win before it must not take
  // an effect of its own.
  ASSERT_EQ(fx.drawBag().size(), n - 2);

  ASSERT_TRUE(h->tap(*scene()->button("piecesButton")));
  h->advance(300);
  ASSERT_TRUE(h->tap("pieces12"));
  h->advance(1200);
  EXPECT_EQ(fx.drawBag().size(), n - 1) << "a new piece count starts from a full bag";

  // One more draw brings the bag down to 8, so that the 9 expected for the next picture can only
  // come from a refilled bag.
  resetBoard();
  ASSERT_EQ(fx.drawBag().size(), n - 2);
  g().rewardSetting = false;  // the navigation shows at once
  solve();
  h->advance(300);
  ASSERT_TRUE(h->tap(*scene()->button("nextButton")));
  h->advance(300);
  ASSERT_EQ(scene()->levelId(), 2);
  EXPECT_EQ(fx.drawBag().size(), n - 1) << "a new picture starts from a full bag";
}

// A restart while the tools fade out at a win (a quick child) must still leave a
// board in play with its tools: the celebration ends with the restart.
TEST_F(GameSceneTest, ARestartDuringTheWinsFadeBringsTheToolsBack) {
  struct Case {
    const char* how;
    std::function<void()> restart;
    int pieces;
  } cases[] = {
      {"the reset button tapped twice",
       [this] {
         ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
         ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
       },
       9},
      {"a new piece count",
       [this] {
         ASSERT_TRUE(h->tap(*scene()->button("piecesButton")));
         // Only 100 ms pass here, against 300 ms where the panel is opened elsewhere. The tools
         // are gone 300 ms after a win, and the choice has to fall within their fade.
         h->advance(100);
         ASSERT_TRUE(h->tap("pieces12"));
       },
       12},
  };
  int level = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each restart gets its own picture, so the second case does not meet a board left behind by
    // the first.
    play(9, level++);
    solve();
    ASSERT_TRUE(scene()->celebration().isRunning());
    ASSERT_GT(scene()->button("resetButton")->alpha, 0) << "still fading";
    c.restart();
    // Long enough for an old fade or celebration to finish. If the restart had not stopped them,
    // they would hide the tools again by now.
    h->advance(1500);
    EXPECT_EQ(board().model().count(), c.pieces);
    EXPECT_EQ(board().model().placedCount(), 0);
    EXPECT_FALSE(scene()->celebration().isRunning());
    for (const char* tool : {"homeButton", "resetButton", "difficultyButton", "piecesButton"}) {
      SCOPED_TRACE(tool);
      EXPECT_DOUBLE_EQ(scene()->button(tool)->alpha, 1);
      EXPECT_DOUBLE_EQ(scene()->button(tool)->xScale, 1);
    }
    EXPECT_DOUBLE_EQ(scene()->button("nextButton")->alpha, 0);
    EXPECT_DOUBLE_EQ(scene()->finishedTime()->alpha, 0);
    EXPECT_TRUE(scene()->timerRunning());
    // Home still leads home.
    ASSERT_TRUE(h->tap(*scene()->button("homeButton")));
    h->advance(300);
    EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  }
}

// Own photos: after a win, previous and next walk the photos, and the slot that
// adds a photo is no picture to go to.
TEST_F(GameSceneTest, AfterAWinOnAnOwnPhotoTheAddSlotIsNoNextPicture) {
  for (const char* name : {"1700000001.jpg", "1700000002.jpg"}) {
    auto photo = engine::Bitmap::create(768, 512);
    photo->fill(0xff3080c0);
    ASSERT_TRUE(photo->saveJpg(h->dirs().documents / name, 90));
  }
  GameSceneServices services;
  services.adManager = [this] { return ads.get(); };
  // The list has two photos and, as entry 3, the slot for adding one. From photo 2 a plain step
  // forward would therefore land on the slot.
  services.loadUserPuzzles = [] {
    return std::vector<LevelEntry>{{1, "random", std::string("1700000001.jpg"), std::nullopt},
                                   {2, "random", std::string("1700000002.jpg"), std::nullopt},
                                   {3, "random", std::string("empty"), std::nullopt}};
  };
  // The scene has to be registered before enter, which builds it from this factory. The services
  // are captured by value because the factory holds on to them.
  h->scenes().registerScene(kGameSceneName,
                            [this, services] { return std::make_unique<GameScene>(*core, h->input(), services); });
  g().didEnterGameScene = true;
  g().gameMode = 6;
  enter(2, {.appID = std::string(kUserPuzzles), .isBundled = true});
  settle();
  ASSERT_TRUE(board().hasBoard()) << "the photo became a board";
  solve();
  ASSERT_TRUE(stepUntil([&] { return !scene()->navigationBlocked(); }, 20000));
  h->advance(300);
  EXPECT_DOUBLE_EQ(scene()->button("previousButton")->alpha, 1) << "photo 1 is a picture";
  EXPECT_DOUBLE_EQ(scene()->button("nextButton")->alpha, 0) << "the add slot is not";
  // The saved file is searched for its piece table; whether the file itself still exists is left
  // open.
  EXPECT_FALSE(readJson(savedFile(2, kUserPuzzles)).contains("pieceTable")) << "the win cleared the photo's board";
  EXPECT_EQ(g().highestPieces[kUserPuzzles]["2"], "6");
}

TEST_F(GameSceneTest, ABoardSavedInEdgesModeComesBackWithItsIndicator) {
  for (bool edges : {true, false}) {
    SCOPED_TRACE(edges ? "edges mode on" : "edges mode off");
    // The two modes use different pictures, so the board saved with edges on cannot be the one
    // restored for the case with edges off.
    const int level = edges ? 1 : 2;
    play(9, level);
    if (edges) {
      ASSERT_TRUE(h->tap(*scene()->button("edgesButton")));
    }
    h->advance(600);
    ASSERT_EQ(h->findByName("edgesToggle")->isVisible, edges);
    place(board().pieces().front()->index());
    leave();
    enter(level);
    settle();
    EXPECT_EQ(h->findByName("edgesToggle")->isVisible, edges) << "the indicator follows the restored board";
    int hidden = 0;
    for (const auto& m : board().model().pieces()) hidden += m.hidden;
    // Checked both ways: with the mode on some pieces must be hidden, with it off none may be.
    EXPECT_EQ(hidden > 0, edges) << "inner pieces hidden as saved";
    leave();
  }
}

TEST_F(GameSceneTest, TwoSlidesEndingAfterTheLastPlacementWinOnce) {
  play(9);
  const int count = ads->puzzleCount();
  auto pieces = board().pieces();
  // Stops two short, so pieces 0 to 6 of the nine are placed and 7 and 8 remain for the double
  // placement.
  for (std::size_t i = 0; i + 2 < pieces.size(); ++i) place(pieces[i]->index());
  h->advance(300);
  // The last two in quick succession: both slides end after the board is full.
  place(pieces[7]->index());
  place(pieces[8]->index());
  // Proves that the first slide is still running when the second piece is placed. Had it ended,
  // the two slides would not overlap and the test would show nothing.
  ASSERT_GT(h->tweens().count(board().piece(pieces[7]->index())->view().get()), 0u) << "still sliding";
  h->advance(300);
  // Both slides end on a full board, so each could take itself for the winning one. The sound and
  // the puzzle count show that only one did.
  EXPECT_EQ(plays("levelCompleted.mp3"), 1);
  EXPECT_EQ(ads->puzzleCount(), count + 1);
  EXPECT_TRUE(scene()->celebration().isRunning());
}

TEST_F(GameSceneTest, TheNextPictureBringsTheEdgesButtonInLineWithItsSavedCount) {
  play(6, 2);  // picture 2 keeps a board of 6
  place(board().pieces().front()->index());
  leave();
  // Without the celebration the navigation shows right after the win, so a short wait for the fade
  // is enough.
  g().rewardSetting = false;
  play(9, 1);
  ASSERT_TRUE(scene()->button("edgesButton")->isVisible);
  solve();
  h->advance(300);
  ASSERT_TRUE(h->tap(*scene()->button("nextButton")));
  // The count saved with picture 2 goes before the 9 just played, and the tools have to be laid
  // out for the board that was actually built.
  EXPECT_EQ(board().model().count(), 6);
  EXPECT_FALSE(scene()->button("edgesButton")->isVisible);
  EXPECT_DOUBLE_EQ(scene()->button("piecesButton")->x, core->screen().centerX + 25);
}

TEST_F(GameSceneTest, ThePictureOfTheLastLevelOffersOnlyPrevious) {
  // Picture numbers start at 1, so the size of the list is also the number of the last picture. It
  // must exceed 1 for a previous picture to exist.
  const int last = static_cast<int>(g().levels.size());
  ASSERT_GT(last, 1);
  g().rewardSetting = false;
  play(6, last);
  solve();
  h->advance(300);
  EXPECT_DOUBLE_EQ(scene()->button("previousButton")->alpha, 1);
  EXPECT_DOUBLE_EQ(scene()->button("nextButton")->alpha, 0);
}

TEST_F(GameSceneTest, WithTheCelebrationOffTheNavigationShowsAtOnceWithoutParticlesOrToast) {
  g().rewardSetting = false;
  play(6);
  solve();
  // Read without advancing any time: the win itself has to open the navigation.
  EXPECT_FALSE(scene()->navigationBlocked());
  EXPECT_EQ(scene()->celebration().layer()->particleCount(), 0u);
  EXPECT_EQ(h->findText(core->getString(120)), nullptr);
  EXPECT_EQ(g().highestPieces[config().packageName]["1"], "6");
}

TEST_F(GameSceneTest, OnlyTheFirstWinEverShowsTheCelebrationToast) {
  play(6, 3);
  solve();
  EXPECT_NE(h->findText(core->getString(120)), nullptr);
  // The celebration and its toast have to be over, or the text of the first win could still be
  // found after the second.
  h->advance(12000);
  ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
  ASSERT_TRUE(h->tap(*scene()->button("resetButton")));
  settle();
  solve();
  EXPECT_EQ(h->findText(core->getString(120)), nullptr) << "later wins say nothing";
  EXPECT_EQ(plays("levelCompleted.mp3"), 2);
}

TEST_F(GameSceneTest, AfterAWinLeavingDoesNotSaveTheNextBoard) {
  g().rewardSetting = false;
  play(6);
  solve();
  ASSERT_TRUE(h->tap(*scene()->button("nextButton")));
  settle();
  leave();
  // An untouched board is normally saved on leaving, as an earlier test shows. The win before it
  // in the same visit makes the difference here.
  EXPECT_FALSE(hasSavedBoard(2)) << "no piece of picture 2 was moved; the visit had a win";
}

TEST_F(GameSceneTest, ABoardRestoredWithEveryPiecePlacedFinishesAtOnce) {
  g().rewardSetting = false;
  play(6);
  for (auto* p : board().pieces()) place(p->index());
  // Leave before the last slide has ended, then write the file back as the
  // interrupted slide left it: every piece placed.
  auto record = readJson(savedFile(1));
  ASSERT_TRUE(record.contains("pieceTable"));
  for (auto& p : record["pieceTable"]) p["rightPlace"]["state"] = true;
  h->advance(300);
  leave();
  core->flushWrites();  // the game's own saves first, then the file as the test wants it
  // The stream is a temporary that closes at the end of the statement, so the whole file is on
  // disk before the scene reads it.
  std::ofstream(savedFile(1)) << record.dump();
  const int before = plays("levelCompleted.mp3");
  enter(1);
  // No slide will end on such a board, so the win has to come from the restoring itself. No time
  // is advanced before the check.
  EXPECT_TRUE(scene()->puzzleCompleted()) << "not stuck on a full board";
  EXPECT_EQ(plays("levelCompleted.mp3"), before + 1);
  EXPECT_FALSE(hasSavedBoard(1));
}

}  // namespace
}  // namespace game::scenetest
