// The level scene: opening pictures, the lock after coming home, one scene change
// per visit, the back key, the pack's music and the tiles' progress marks.

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_backend.hpp"
#include "engine/display/image.hpp"
#include "engine/display/text.hpp"
#include "game/core/parent_lock.hpp"
#include "game/packs/pack_settings.hpp"
#include "menus_fixture.hpp"

namespace game::menustest {
namespace {

// Drives the level scene from outside, by taps, drags, keys and direct calls of its tile handler,
// and checks which scene follows and with which arguments. The tests call build, then toMenu, then
// open the scene; whatever start-up must find is set before build, through beforeApp, the services
// or the options. The game scene's side is read from gameSceneVisits and gameArgs, which keep
// their values across the visits of one test. Music is judged by the null audio backend's log of
// calls, which the counters read from its beginning each time.
constexpr const char* kPack = "se.velmora.puzzle.glintwood.free";

struct LevelSceneTest : MenusFixture {
  // The app's own pictures.
  static LevelSceneArgs own() { return {}; }
  // No level list is given for a shipped pack; an installed one passes its own in levels.
  static LevelSceneArgs pack() { return {.appID = kPack, .isBundled = true}; }
  // The level scene again, as the game's home button opens it.
  static LevelSceneArgs home(const GameSceneArgs& game) {
    // The game's own arguments go back in, so the scene returns to the same pack and picture.
    // userInteraction marks the return from the game and brings the short lock on taps.
    return {.appID = game.appID,
            .isBundled = game.isBundled,
            .levels = game.levels,
            .userInteraction = true,
            .levelId = game.levelId};
  }
  void tapTile(int id) {
    auto* t = tile(id);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(h->tap(*t)) << id;
  }
  int playsOn(int channel) {
    int n = 0;
    // The condition counts as 0 or 1, so n grows by one for each matching call.
    for (const auto& c : h->engine().audio().nullBackend()->calls()) n += c.op == "play" && c.channel == channel;
    return n;
  }
  // Unloads of the streams loaded so far.
  int streamUnloads() {
    // An unload counts when its sound was loaded as a stream earlier in the log. Loading stream 5
    // and effect 6 and unloading both gives 1.
    std::set<engine::BackendSoundId> streams;
    int n = 0;
    for (const auto& c : h->engine().audio().nullBackend()->calls()) {
      if (c.op == "load" && c.stream) streams.insert(c.sound);
      n += c.op == "unload" && streams.count(c.sound);
    }
    return n;
  }
  int streamLoads() {
    int n = 0;
    // Equal to streamUnloads when each stream loaded has been freed again.
    for (const auto& c : h->engine().audio().nullBackend()->calls()) n += c.op == "load" && c.stream;
    return n;
  }
};

TEST_F(LevelSceneTest, ATapOpensTheGameWithThePictureAndThePack) {
  // The one case with a level list of its own; the other two leave it unset, and the game must
  // then get it unset as well.
  const LevelSceneArgs installed{.appID = "pack.installed",
                                 .isBundled = false,
                                 .levels = std::vector<LevelEntry>{{.id = 1}, {.id = 2}},
                                 .fromMenu = true};
  const struct {
    const char* name;
    LevelSceneArgs args;
  } cases[] = {{"the app's own pictures", own()}, {"a shipped pack", pack()}, {"an installed pack", installed}};
  build();
  toMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter runs on through the cases, so each compares with its own start. This also shows
    // that gameArgs below comes from this visit and not from the one before.
    const int visits = gameSceneVisits;
    openLevels(c.args);
    // As a tap does (the installed pack's pictures are not on disk here).
    ASSERT_NE(tile(2), nullptr);
    levelScene()->levelSelectedEvent(*tile(2));
    h->advance(200);
    EXPECT_EQ(gameSceneVisits, visits + 1);
    EXPECT_EQ(h->scenes().currentSceneName(), kGameSceneName);
    ASSERT_TRUE(gameArgs.has_value());
    EXPECT_EQ(gameArgs->levelId, 2);
    EXPECT_EQ(gameArgs->appID, c.args.appID);
    EXPECT_EQ(gameArgs->isBundled, c.args.isBundled);
    EXPECT_EQ(gameArgs->levels, c.args.levels);
  }
}

TEST_F(LevelSceneTest, TheGameGetsThePackSettingsInForce) {
  // An unset appID and the own photos must both get the row of the app's own pack, while an id
  // without a row falls back to the default one.
  const struct {
    const char* name;
    LevelSceneArgs args;
    const char* settingsPack;  // whose row the game gets
  } cases[] = {
      {"the app's own pictures", {}, kPack},
      {"a shipped pack",
       {.appID = "se.velmora.puzzle.stompadon.free", .isBundled = true},
       "se.velmora.puzzle.stompadon.free"},
      {"the partner's pack", {.appID = "com.quorvane.plimbo", .isBundled = true}, "com.quorvane.plimbo"},
      {"a pack without a row", {.appID = "se.velmora.puzzle.no.row", .isBundled = true}, "default"},
      {"the own photos", {.appID = std::string(kUserPuzzles), .isBundled = true}, kPack},
  };
  build();
  toMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openLevels(c.args);
    ASSERT_NE(levelScene(), nullptr);
    levelScene()->levelSelectedEvent(*levelScene()->strip().tiles().front());
    h->advance(200);
    ASSERT_TRUE(gameArgs.has_value());
    // The expected values are looked up by name, so changing a colour in the pack's row does not
    // break the test.
    const PackSettings& row = DlcConfig::settingsFor(c.settingsPack);
    EXPECT_EQ(gameArgs->gameSceneBgColor, row.gameSceneBgColor);
    EXPECT_EQ(gameArgs->winParticles, row.winParticles);
  }
}

// The strip's background is decoded once and kept: coming back to the strip
// decodes none and shows the same pixels.
TEST_F(LevelSceneTest, ASecondVisitDecodesNoBackground) {
  build();
  toMenu();
  for (auto params : {own(), pack()}) {
    SCOPED_TRACE(params.appID.value_or("own photos"));
    auto& backgrounds = app->core().backgrounds();
    openLevels(params);
    auto* first = dynamic_cast<engine::Image*>(h->findByName("levelBackground"));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isLoaded());
    // Copied, because first points into a scene that is removed before the comparison.
    const auto id = first->bitmap()->id();
    EXPECT_GE(backgrounds.size(), 1u) << "kept for the next visit";
    // Taken after the first visit, so the decode that visit may have needed is not counted against
    // the second.
    const auto decodes = backgrounds.decodeCount();
    // The scale belongs to the size on screen; the small tolerance allows for rounding in the
    // product.
    EXPECT_GE(first->width() * first->xScale, app->core().screen().width - 1e-6) << "still covers the screen";

    h->scenes().gotoScene(kMenuSceneName, {.effect = "fade", .time = 100});
    h->advance(200);
    // The 100 ms fade is over by now. With the old scene gone, the second visit has to build its
    // background image anew, and the matching bitmap id shows where the pixels came from.
    h->scenes().removeScene(kLevelSceneName);
    openLevels(params);
    auto* again = dynamic_cast<engine::Image*>(h->findByName("levelBackground"));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->isLoaded());
    EXPECT_EQ(backgrounds.decodeCount(), decodes);
    EXPECT_EQ(again->bitmap()->id(), id);
    h->scenes().gotoScene(kMenuSceneName, {.effect = "fade", .time = 100});
    h->advance(200);
    h->scenes().removeScene(kLevelSceneName);
  }
}

TEST_F(LevelSceneTest, TapsAreIgnoredForHalfASecondAfterComingHome) {
  build();
  toMenu();
  // The game's home button.
  h->scenes().gotoScene(kLevelSceneName,
                        {.effect = "fade", .time = 100, .args = LevelSceneArgs{.userInteraction = true}});
  h->advance(300);
  // 300 ms after the return the lock still holds: the tile is hit, as tapTile asserts, but the
  // scene must not open the game.
  tapTile(2);
  h->advance(100);
  EXPECT_EQ(gameSceneVisits, 0);
  EXPECT_TRUE(levelScene()->tapsLocked());
  h->advance(150);  // 550 ms after the scene was built
  EXPECT_FALSE(levelScene()->tapsLocked());
  tapTile(2);
  h->advance(200);
  EXPECT_EQ(gameSceneVisits, 1);
  ASSERT_TRUE(gameArgs.has_value());
  EXPECT_EQ(gameArgs->levelId, 2);
  // Coming from the pack grid taps work at once.
  openLevels(LevelSceneArgs{.fromMenu = true}, 1300);
  EXPECT_FALSE(levelScene()->tapsLocked());
}

TEST_F(LevelSceneTest, TwoQuickTapsOpenTheGameOnce) {
  build();
  toMenu();
  openLevels(own());
  auto* s = levelScene();
  // A second tile reported before the transition has blocked touches.
  auto three = s->strip().tiles()[2], four = s->strip().tiles()[7];
  // Both calls come without a frame between them. The first fills gameArgs at once; had the second
  // got through, the id found there would be that of the other tile.
  s->levelSelectedEvent(*three);
  s->levelSelectedEvent(*four);
  ASSERT_TRUE(gameArgs.has_value());
  EXPECT_EQ(gameArgs->levelId, three->id);
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 1);
  EXPECT_EQ(h->scenes().currentSceneName(), kGameSceneName);
  // A real double tap on one tile.
  h->scenes().gotoScene(kLevelSceneName, {.args = own()});
  h->advance(50);
  // The point is taken once and both taps go to the screen there. Their results are not asserted,
  // since the transition may block the second.
  const auto at = engine::testing::Harness::centreOf(*tile(5));
  h->tap(at.x, at.y);
  h->tap(at.x, at.y);
  h->advance(300);
  // One visit from the two direct calls above and one from the double tap.
  EXPECT_EQ(gameSceneVisits, 2);
}

TEST_F(LevelSceneTest, TheBackKeyPressedTwiceLeavesOnceAndStopsTheMusic) {
  build();
  toMenu();
  openLevels(pack());
  auto& audio = h->engine().audio();
  ASSERT_TRUE(audio.isActive(1));
  int menuBuilds = 0;
  // Replaces the menu by a scene that counts its creations. It is registered after the level scene
  // has opened, so the menu seen at the start is not counted.
  h->scenes().registerScene(kMenuSceneName, [&menuBuilds] {
    auto scene = std::make_unique<engine::FunctionScene>();
    scene->onCreate = [&menuBuilds](engine::Scene&, engine::SceneEvent&) { ++menuBuilds; };
    return scene;
  });
  // Other keys (the volume keys of a phone) are not the scene's to take.
  for (const char* other : {"volumeUp", "volumeDown", "a"}) {
    SCOPED_TRACE(other);
    // False tells the caller that the key was not handled, which leaves it to the system.
    EXPECT_FALSE(h->keyDown(other));
    EXPECT_FALSE(h->keyUp(other));
  }
  EXPECT_TRUE(h->keyDown("back"));
  EXPECT_TRUE(h->keyDown("back"));  // handled, though nothing more happens
  h->advance(300);
  EXPECT_EQ(menuBuilds, 1);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  EXPECT_FALSE(audio.isActive(1));
  // As many streams freed as loaded, so leaving by the key keeps no music in memory.
  EXPECT_EQ(streamLoads(), streamUnloads());
}

TEST_F(LevelSceneTest, ThePacksMusicRunsOnWhenTheSceneIsBuiltAgain) {
  build();
  toMenu();
  openLevels(pack());
  auto& audio = h->engine().audio();
  // The sound on channel 1 is remembered so that a restart, which would put another one there, can
  // be told from music that ran on.
  const auto music = audio.soundOn(1);
  ASSERT_TRUE(music);
  // Into the game and home again, twice.
  for (int i = 0; i < 2; ++i) {
    tapTile(1);
    h->advance(200);
    ASSERT_EQ(h->scenes().currentSceneName(), kGameSceneName);
    ASSERT_TRUE(gameArgs.has_value());
    h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = home(*gameArgs)});
    // Longer than the half-second lock that home() brings, or the tap of the next round would be
    // ignored.
    h->advance(800);
  }
  EXPECT_EQ(audio.soundOn(1), music);
  // One load and one play for three builds of the scene: the rebuilt scene takes over the running
  // music.
  EXPECT_EQ(streamLoads(), 1);
  EXPECT_EQ(playsOn(1), 1);
  // The back arrow to the menu ends it and frees the stream.
  ASSERT_TRUE(h->tap(*levelScene()->backButton()));
  h->advance(300);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  EXPECT_EQ(streamUnloads(), 1);
  EXPECT_FALSE(audio.isActive(1));
}

TEST_F(LevelSceneTest, AFingerThatMovesSidewaysScrollsAndOneThatMovesDownStillOpens) {
  build();
  toMenu();
  openLevels(own());
  auto c = engine::testing::Harness::centreOf(*tile(1));
  // 60 to the left within 200 ms: the strip takes the touch over, so the tile under the finger
  // must not open.
  h->drag(c.x, c.y, c.x - 60, c.y, 200);
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 0);
  EXPECT_LT(levelScene()->strip().getContentPosition().x, 0);
  // The strip has scrolled, so the tile's place on the screen has to be read again.
  c = engine::testing::Harness::centreOf(*tile(1));
  // The strip does not scroll downwards, so the touch stays with the tile and still counts as a
  // tap.
  h->drag(c.x, c.y, c.x, c.y + 40, 200);
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 1);
}

TEST_F(LevelSceneTest, TilesShowProgressBoxesAndPieceBadges) {
  build();
  toMenu();
  auto& g = app->state();
  // Progress is filed under the package name when the scene is opened without an appID.
  const std::string& own = app->core().config().packageName;
  // Picture 2 has an entry of 0 and picture 3 has none; neither may get a box.
  g.completionPercentages[own] = {{"1", "45"}, {"2", "0"}};
  g.highestPieces[own] = {{"1", "30"}};
  // Opened after the progress is set, so the tiles find it when they are built. The class name is
  // needed because the local string own hides the function.
  openLevels(LevelSceneTest::own());
  // The tile holds its marks weakly, so an expired pointer means that no such mark stands on it.
  auto* box = tile(1)->indicator.lock().get();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(h->findText("45%"), nullptr);
  EXPECT_TRUE(tile(2)->indicator.expired());
  EXPECT_TRUE(tile(3)->indicator.expired());
  auto* badge = tile(1)->highScore.lock().get();
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(tile(2)->highScore.expired());
  // The box sits inside the tile's bottom-right corner, the badge at its
  // bottom-left corner standing out by a tenth of its width.
  const auto tb = tile(1)->contentBounds();
  const auto bb = box->contentBounds();
  EXPECT_NEAR(bb.xMax, tb.xMax, 1.5);
  EXPECT_NEAR(bb.yMax, tb.yMax, 1.5);
  const auto gb = badge->contentBounds();
  // A tenth of the badge's width is 3.84, so the badge is 38.4 wide.
  EXPECT_NEAR(gb.xMin, tb.xMin - 3.84, 0.5);
  EXPECT_NEAR(gb.yMax, tb.yMax, 0.5);
}

TEST_F(LevelSceneTest, ProgressSavedInAnEarlierRunShowsOnTheStrip) {
  // The file has to exist before the app starts, since this test is about loading and not about
  // state set in memory.
  beforeApp = [](const engine::BaseDirs& dirs) {
    // Picture 2 has a percentage and picture 1 a piece count, so the two marks are checked on
    // different tiles.
    const nlohmann::json data = {{"completionPercentages", {{"se.velmora.puzzle.glintwood.free", {{"2", "33"}}}}},
                                 {"highestPieces", {{"se.velmora.puzzle.glintwood.free", {{"1", "12"}}}}}};
    std::ofstream(dirs.documents / "data.json") << data.dump();
  };
  build();
  toMenu();
  // The data above spell the package name out. If the name changed, this line would say so instead
  // of the marks just being absent.
  ASSERT_EQ(app->core().config().packageName, "se.velmora.puzzle.glintwood.free");
  ASSERT_TRUE(h->tap(*menuScene()->playButton()));
  h->advance(1500);
  ASSERT_NE(tile(1), nullptr);
  EXPECT_FALSE(tile(1)->highScore.expired());
  EXPECT_FALSE(tile(2)->indicator.expired());
  EXPECT_NE(h->findText("33%"), nullptr);
}

TEST_F(LevelSceneTest, AnInstalledPackPlaysFromTheDocumentsWithItsMusicAndCredit) {
  const std::string id = "com.quorvane.plimbo";
  // Lays out an installed pack under Resource and its id in the documents, with files borrowed
  // from the app's resources: two pictures and one piece of music.
  beforeApp = [id](const engine::BaseDirs& dirs) {
    const auto pack = dirs.documents / "Resource" / id;
    fs::create_directories(pack / "Levels");
    fs::create_directories(pack / "Sounds");
    for (const char* n : {"1.png", "2.png"}) fs::copy_file(dirs.resource / "Resource/Levels" / n, pack / "Levels" / n);
    fs::copy_file(dirs.resource / "Resource/Sounds/music1.mp3", pack / "Sounds/music1.mp3");
  };
  build();
  toMenu();
  // isBundled false sends the scene to the documents for the files, and the pack's levels come
  // with the arguments.
  LevelSceneArgs args{.appID = id, .isBundled = false, .levels = std::vector<LevelEntry>(2)};
  (*args.levels)[0].id = 1;
  (*args.levels)[1].id = 2;
  openLevels(args);
  ASSERT_EQ(tiles().size(), 2u);
  EXPECT_FALSE(tile(1)->isMissing);
  EXPECT_FALSE(tile(2)->isMissing);
  EXPECT_TRUE(h->engine().audio().isActive(1));
  // Looks through the log for one stream whose path begins with the documents folder; find must
  // return 0, not just any position.
  bool fromDocuments = false;
  for (const auto& c : h->engine().audio().nullBackend()->calls())
    fromDocuments =
        fromDocuments || (c.op == "load" && c.stream && c.path.string().find(h->dirs().documents.string()) == 0);
  EXPECT_TRUE(fromDocuments);
  EXPECT_NE(h->findByName("partnerCredit"), nullptr);
  EXPECT_EQ(h->findByName("buildLabel"), nullptr);
}

TEST_F(LevelSceneTest, TheSimulatorShowsItsBuildLabel) {
  engine::testing::Harness::Options o;
  // The environment goes in with the options, since the harness is set up from them in build.
  o.profile.environment = "simulator";
  build(o);
  toMenu();
  openLevels(own());
  EXPECT_NE(h->findText("Build: google"), nullptr);
  EXPECT_EQ(h->findByName("partnerCredit"), nullptr);
}

TEST_F(LevelSceneTest, AMissingThumbnailShowsTheFallbackAndATapDoesNothing) {
  build();
  toMenu();
  // Two entries are added, not one, so the count stays even: 30 and 2 make 32.
  app->state().levels.push_back(
      LevelEntry{.id = 99, .winParticle = "random", .image = std::nullopt, .levelSelectedScene = std::nullopt});
  app->state().levels.push_back(
      LevelEntry{.id = 98, .winParticle = "random", .image = std::nullopt, .levelSelectedScene = std::nullopt});
  openLevels(own());
  // Tiles are numbered by their place in the list, so the entry with id 99 is tile 31.
  auto* t = tile(31);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isMissing);
  // Tile 31 lies far beyond the right edge. This brings its x to 50 on the screen, where a tap can
  // reach it.
  levelScene()->strip().setContentPosition(-t->x + 50, 0);
  h->step();
  ASSERT_TRUE(h->tap(*t));
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 0);
}

// A rating view that records its calls and calls back when told to.
struct FakeRating : RatingView {
  int starts = 0, stops = 0;
  // Empty until start is called. The test calls it to end the prompt at a moment of its choosing.
  std::function<void()> pending;
  void start(std::function<void()> then) override {
    ++starts;
    pending = std::move(then);
  }
  void stop() override { ++stops; }
};

TEST_F(LevelSceneTest, TheRatingPromptHoldsTheControlsExceptAfterThePreview) {
  auto rating = std::make_shared<FakeRating>();
  // Menu and level scene get the same view, so starts and stops add up over both. That is why the
  // first stop counted below belongs to the menu.
  services.createRatingPopup = [rating](engine::Group&) -> std::shared_ptr<RatingView> { return rating; };
  build();
  toMenu();
  // From the menu: the preview enables the controls and the prompt is not offered.
  auto fromMenu = own();
  fromMenu.fromMenu = true;
  openLevels(fromMenu, 1300);
  EXPECT_EQ(rating->starts, 0);
  EXPECT_TRUE(levelScene()->backButton()->isEnabled());
  EXPECT_EQ(rating->stops, 1);  // the menu's view, stopped when the menu hid
  // Back from the game: the prompt runs first, the controls wait for it.
  tapTile(1);
  h->advance(200);
  ASSERT_TRUE(gameArgs.has_value());
  // home() leaves fromMenu unset, so no preview runs and the prompt is offered.
  h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = home(*gameArgs)});
  h->advance(300);
  EXPECT_EQ(rating->starts, 1);
  EXPECT_EQ(rating->stops, 2);  // the earlier visit's view was stopped when it hid
  EXPECT_FALSE(levelScene()->backButton()->isEnabled());
  ASSERT_TRUE(rating->pending);
  // Ends the prompt as a finished rating would; the controls must come on within this call, with
  // no frame between.
  rating->pending();
  EXPECT_TRUE(levelScene()->backButton()->isEnabled());
  EXPECT_TRUE(levelScene()->settingsButton()->isEnabled());
}

TEST_F(LevelSceneTest, TheCogOpensTheGateAndAWrongAnswerKeepsTheScene) {
  build();
  toMenu();
  openLevels(own());
  ASSERT_TRUE(h->tap(*levelScene()->settingsButton()));
  h->advance(500);
  ASSERT_EQ(h->scenes().topOverlayName(), "ParentLock");
  auto* gate = h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName);
  ASSERT_NE(gate, nullptr);
  // A digit that is wrong but still on the pad: 4 gives 5, and 9 gives 8 because there is no key
  // for 10.
  const int wrong = gate->res == 9 ? 8 : gate->res + 1;
  ASSERT_TRUE(h->tap("gateKey" + std::to_string(wrong)));
  h->advance(500);  // past the gate's fade-out
  EXPECT_TRUE(h->scenes().overlayNames().empty()) << "a wrong digit closes the gate";
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  // A scene marked as leaving would ignore the tap that follows, so closing the gate must not
  // leave that mark.
  EXPECT_FALSE(levelScene()->isLeaving());
  tapTile(1);
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 1);
}

}  // namespace
}  // namespace game::menustest
