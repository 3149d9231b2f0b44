// The rating prompt: its thresholds at their edges, the seasonal avatar, the bubble's
// answers, the native alert in portrait, the iOS review prompt once per run, one view
// at a time, and the level scene's controls waiting for it.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/device/native_alert.hpp"
#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"
#include "engine/display/image.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/menus/rating_popup.hpp"
#include "settings_fixture.hpp"

namespace game::settingstest {
namespace {

// Keeps the events in the order they were sent, so that a test can check both what an answer
// reports and that it reports once. Scene changes and the ignore switch are dropped.
struct RecordingAnalytics : WebAnalyticsApi {
  struct Event {
    std::string category, action, label;
    double value;
  };
  std::vector<Event> events;
  void event(const std::string& c, const std::string& a, const std::string& l, double v) override {
    events.push_back({c, a, l, v});
  }
  void enterScene(const std::string&) override {}
  void setIgnore(bool) override {}
};

// Runs the prompt in two ways: through the level scene of the composed program, or through a
// RatingPopup that the test makes from services() and drives by hand. The helpers read the running
// app, so they come after build(); trackAnswers() and changes to `options` come before it.
struct RatingTest : SettingsFixture {
  // Home from a game: the level scene built after the menu's view has gone.
  void levelSceneFromGame() {
    h->scenes().gotoScene(kGameSceneName, {.effect = "fade", .time = 100});
    h->advance(200);
    h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = LevelSceneArgs{}});
    h->advance(200);
    ASSERT_NE(levelScene(), nullptr);
  }
  // Seconds of use: `before` in earlier runs and `now` in this one.
  void played(std::int64_t before, std::int64_t now) {
    // The start of this run is moved back from the present second. played(600, 121) stores 600 and
    // sets the stamp 121 s ago, 721 s in all.
    app->state().noRatingSecondsPlayed = before;
    app->core().startUpConfig().ratingTimeStamp = h->runtime().wallSeconds() - now;
  }
  // At the menu with the prompt due (enough play), and a group on top for a view.
  std::shared_ptr<engine::Group> dueAtTheMenu() {
    build();
    toMenu();
    // 400 s in this run is past the 300 s threshold, so time does not hold the prompt back.
    played(0, 400);
    auto parent = std::make_shared<engine::Group>();
    h->stage().topLevel()->insert(parent);
    return parent;
  }
  // A view that was created but not started has its avatar loaded and hidden, so finding the
  // object by name is not enough.
  bool promptShown() {
    auto* avatar = h->findByName("ratingAvatar");
    return avatar && engine::testing::Harness::isShown(*avatar);
  }
  // True when both buttons are enabled, so a false result may mean that just one is off. The level
  // scene must exist.
  bool controlsEnabled() {
    return levelScene()->backButton()->isEnabled() && levelScene()->settingsButton()->isEnabled();
  }
  // Gathers the parts of the current engine and app. A module made from them belongs to that run
  // and must not serve the next one.
  RatingPopupServices services(WebAnalyticsApi* analytics = nullptr) {
    auto& e = h->engine();
    return RatingPopupServices{e.runtime(),
                               e.tweens(),
                               e.audio(),
                               e.input(),
                               e.native(),
                               e.alerts(),
                               e.storeReview(),
                               e.profile(),
                               e.dirs(),
                               app->state(),
                               core().config(),
                               app->logger(),
                               core().translation(),
                               core().screen(),
                               core().gameFontPath(),
                               std::string("levelScene"),
                               nlohmann::json(),
                               analytics};
  }
  // The scenes' rating prompt tracks its answers in `analytics`.
  RecordingAnalytics analytics;
  // Made at the first prompt, when the app exists, and kept for later scenes of the run so that
  // they share one module and its single place for a view.
  std::unique_ptr<RatingPopup> tracked;
  void trackAnswers() {
    // build() calls this before it makes the App, and restart() builds again, so the edit stays in
    // force until it is cleared.
    editSeams = [this](AppSeams& seams) {
      seams.menus.createRatingPopup = [this](engine::Group& parent) -> std::shared_ptr<RatingView> {
        if (!tracked) tracked = std::make_unique<RatingPopup>(services(&analytics));
        return tracked->create(parent);
      };
    };
  }
  void TearDown() override {
    // The scenes and their views go first, while the module that made them still exists. This
    // override replaces the base TearDown, so it has to call shutdown() itself.
    shutdown();
    tracked.reset();
  }
};

TEST_F(RatingTest, ThresholdsAtTheirEdges) {
  // Two conditions show here. The total must reach 300 s, and a long history is not enough without
  // recent play: 600 + 120 = 720 s shows nothing, while one more second in this run does.
  struct Case {
    const char* name;
    std::int64_t before, now;
    bool shows;
  } cases[] = {
      {"299 s in all", 0, 299, false},
      {"300 s in all", 0, 300, true},
      {"10 minutes before, 120 s now", 600, 120, false},
      {"10 minutes before, 121 s now", 600, 121, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    app->logger().setLogLevel(LogLevel::Debug);
    toMenu();
    // Set once the menu is up, so that the time spent in the intro does not count towards the
    // case.
    played(c.before, c.now);
    levelSceneFromGame();
    EXPECT_EQ(promptShown(), c.shows);
    EXPECT_EQ(h->findByName("ratingDarkBox") != nullptr, c.shows);
    EXPECT_EQ(controlsEnabled(), !c.shows) << "the controls wait for a prompt that shows";
    // `lines` is not cleared between cases. The count stays at 1 because the four sums, 299, 300,
    // 720 and 721, all differ; a new case with a sum already used would find two lines.
    EXPECT_EQ(countLines("Seconds: " + std::to_string(c.before + c.now) + "/300"), 1);
    shutdown();
  }
}

TEST_F(RatingTest, NoPromptWhenRatedOfflineOrStartedFromTheMenu) {
  struct Case {
    const char* name;
    std::function<void(RatingTest&)> edit;
  } cases[] = {
      {"rated", [](RatingTest& t) { t.app->state().rateApp = true; }},
      {"offline", [](RatingTest& t) { t.app->core().startUpConfig().offlineMode = true; }},
      {"muted", [](RatingTest& t) { t.app->state().dontShowRateForSession = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    toMenu();
    // Enough play for the prompt to be due, so that the edit that follows is what keeps it away.
    // The edit comes before the level scene is built, which is when the rules are applied.
    played(0, 400);
    c.edit(*this);
    levelSceneFromGame();
    EXPECT_FALSE(promptShown());
    EXPECT_TRUE(controlsEnabled());
    shutdown();
  }
}

TEST_F(RatingTest, ANoAnswerHidesThePromptFreesTheControlsAndMutesTheRun) {
  trackAnswers();
  build();
  toMenu();
  auto* ga = &analytics;
  played(0, 400);
  levelSceneFromGame();
  // Long enough for the view to rise and for the bubble to open to full scale; both are checked
  // below.
  h->advance(1100);
  auto* view = h->findByName("ratingView");
  ASSERT_NE(view, nullptr);
  EXPECT_DOUBLE_EQ(view->y, 0) << "risen to its resting place";
  auto* bubble = h->findByName("ratingBubble");
  ASSERT_TRUE(bubble->isVisible);
  EXPECT_DOUBLE_EQ(bubble->xScale, 1);
  EXPECT_FALSE(controlsEnabled());
  // The dark box swallows touches meant for the scene.
  h->tap(*levelScene()->backButton());
  h->advance(200);
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);

  ASSERT_TRUE(h->tap("ratingNo"));
  EXPECT_TRUE(app->state().dontShowRateForSession);
  EXPECT_FALSE(app->state().rateApp);
  // The mute is set at the tap, but the controls come back when the closing animation has ended,
  // so the test lets 950 ms of frames pass.
  h->advance(300 + 300 + 250 + 100);
  EXPECT_TRUE(controlsEnabled());
  EXPECT_EQ(h->findByName("ratingDarkBox"), nullptr);
  ASSERT_EQ(ga->events.size(), 1u);
  EXPECT_EQ(ga->events[0].category, "Rating");
  // The action reads "Yes" for either answer. The value tells them apart: 0 for no, 1 for yes.
  EXPECT_EQ(ga->events[0].action, "Yes");
  EXPECT_EQ(ga->events[0].label, "");
  EXPECT_EQ(ga->events[0].value, 0);

  levelSceneFromGame();
  EXPECT_EQ(h->findByName("ratingView"), nullptr) << "muted for the rest of the run";
  EXPECT_TRUE(controlsEnabled());

  // restart() builds a new app, and the edit would hand it `tracked`, which still holds the
  // services of the run that ended.
  editSeams = nullptr;
  restart();
  toMenu();
  // The new run has its own time stamp, so the play time has to be set again for the prompt to be
  // due.
  played(0, 400);
  levelSceneFromGame();
  EXPECT_TRUE(promptShown()) << "the rules apply again after a restart";
}

TEST_F(RatingTest, AYesAnswerRatesInTheStoreAndEndsThePromptForGood) {
  // What a yes does depends on the store: a review request on google, a store page on amazon,
  // neither on samsung. In all three the app counts as rated and one event is sent.
  struct Case {
    const char* store;
    bool popup;
    std::vector<std::string> urls;
  } cases[] = {
      {"google", true, {}},
      {"amazon", false, {"https://www.amazon.com/gp/mas/dl/android?p=se.velmora.puzzle.glintwood.free"}},
      {"samsung", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    options.profile.targetStore = c.store;
    trackAnswers();
    // The recorder belongs to the fixture and outlives each case, so its events would add up.
    analytics.events.clear();
    build();
    toMenu();
    auto& ga = analytics;
    played(0, 400);
    levelSceneFromGame();
    h->advance(1100);
    ASSERT_TRUE(h->tap("ratingYes"));
    EXPECT_TRUE(app->state().rateApp);
    const auto& reviews = h->engine().storeReview().requests();
    EXPECT_EQ(reviews.size(), c.popup ? 1u : 0u);
    if (c.popup) {
      EXPECT_EQ(reviews[0].packageName, app->core().config().packageName);
      EXPECT_EQ(reviews[0].supportedStores, std::vector<std::string>{"google"});
    }
    EXPECT_EQ(h->engine().native().openedUrls(), c.urls);
    ASSERT_EQ(ga.events.size(), 1u) << "the hide after a yes sends nothing more";
    EXPECT_EQ(ga.events[0].value, 1);
    h->advance(1000);
    EXPECT_TRUE(controlsEnabled());
    shutdown();
    // Dropped after the scenes are gone, so that the next case makes a module from its own
    // engine's services.
    tracked.reset();
  }
}

TEST_F(RatingTest, OnlyTheFirstAnswerCounts) {
  build();
  toMenu();
  played(0, 400);
  levelSceneFromGame();
  h->advance(1100);
  const auto yes = engine::testing::Harness::centreOf(*h->findByName("ratingYes"));
  const auto no = engine::testing::Harness::centreOf(*h->findByName("ratingNo"));
  // Two fingers press both buttons before either lets go, and no frame runs between the releases.
  // The no therefore arrives while the view is still there, and it has to be refused because an
  // answer was already given.
  h->touchBegin(1, yes.x, yes.y);
  h->touchBegin(2, no.x, no.y);
  h->touchEnd(1, yes.x, yes.y);
  h->touchEnd(2, no.x, no.y);
  EXPECT_TRUE(app->state().rateApp);
  EXPECT_FALSE(app->state().dontShowRateForSession) << "the no that followed was ignored";
  EXPECT_EQ(h->engine().storeReview().requests().size(), 1u);
  h->advance(1000);
  EXPECT_TRUE(controlsEnabled());
}

TEST_F(RatingTest, PortraitScreensAskWithANativeAlert) {
  // The harness takes its window size from the options when it is built. A window taller than it
  // is wide gets the alert in place of the bubble.
  options.windowWidth = 640;
  options.windowHeight = 960;
  build();
  toMenu();
  played(0, 400);
  levelSceneFromGame();
  auto& alerts = h->engine().alerts();
  ASSERT_EQ(alerts.openCount(), 1u);
  const auto* record = alerts.find(*alerts.topAlert());
  EXPECT_EQ(record->title, app->core().getString(1));
  EXPECT_EQ(record->message, app->core().getString(2));
  EXPECT_EQ(record->buttons, (std::vector<std::string>{app->core().getString(3), app->core().getString(4)}));
  EXPECT_FALSE(controlsEnabled());
  // This answer is the yes. It sets both flags: the app counts as rated, and the prompt is muted
  // for the rest of the run.
  ASSERT_TRUE(alerts.answer(1));
  h->advance(400);
  EXPECT_TRUE(app->state().rateApp);
  EXPECT_TRUE(app->state().dontShowRateForSession);
  EXPECT_TRUE(controlsEnabled());
}

TEST_F(RatingTest, TheAvatarFollowsTheLocalDate) {
  // Each range is tested on both sides of its edges: the cat from 10 October to 3 November, the
  // santa from 1 to 31 December, the unicorn on the other days listed. The table calls the choice
  // directly; the view below then takes its date from the device.
  struct Case {
    int month, day;
    const char* image;
    double w, h;
    const char* sound;
  } cases[] = {
      {10, 9, "fairytale_unicorn_256.png", 256, 242, "rate.mp3"},
      {10, 10, "halloween_cat_256.png", 208, 256, "lion1.mp3"},
      {11, 3, "halloween_cat_256.png", 208, 256, "lion1.mp3"},
      {11, 4, "fairytale_unicorn_256.png", 256, 242, "rate.mp3"},
      {11, 30, "fairytale_unicorn_256.png", 256, 242, "rate.mp3"},
      {12, 1, "winter_santa_256.png", 173, 256, "santa.mp3"},
      {12, 31, "winter_santa_256.png", 173, 256, "santa.mp3"},
      {1, 1, "fairytale_unicorn_256.png", 256, 242, "rate.mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    const auto a = RatingAvatar::seasonal(c.month, c.day);
    EXPECT_EQ(a.image, std::string("Resource/Images/Buttons/") + c.image);
    EXPECT_EQ(a.width, c.w);
    EXPECT_EQ(a.height, c.h);
    EXPECT_EQ(a.sound, std::string("Resource/Sounds/") + c.sound);
  }
  // On the device's clock: noon of the 1st of December.
  options.wallClockStart = 1767225600 + 334 * 86400 + 12 * 3600;
  // January to November of a 365-day year have 334 days, so the start lies on 1 December. Noon
  // leaves nearly twelve hours either way before a time zone would change the local date.
  build();
  toMenu();
  RatingPopup rating(services());
  auto view = rating.create(*h->stage().topLevel());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->avatarChoice().image, "Resource/Images/Buttons/winter_santa_256.png");
  ASSERT_NE(view->avatar(), nullptr);
  EXPECT_TRUE(view->avatar()->isLoaded()) << "the two-frame sheet ships";
  EXPECT_DOUBLE_EQ(view->avatar()->width(), 173);
  // create() prepares the avatar without showing it; this view is never started.
  EXPECT_FALSE(view->avatar()->isVisible);
  view->stop();
  view->removeSelf();
}

TEST_F(RatingTest, OneViewAtATime) {
  build();
  toMenu();
  RatingPopup rating(services());
  auto& parent = *h->stage().topLevel();
  auto first = rating.create(parent);
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->group()->y, RatingPopupView::kOffset) << "below its resting place";
  EXPECT_EQ(rating.create(parent), nullptr) << "a second create while one exists";
  // Stopping a view gives up its place at once, even though its group is still on the display, so
  // the next create() succeeds.
  first->stop();
  auto second = rating.create(parent);
  ASSERT_TRUE(second);
  first->removeSelf();  // the stopped view leaving does not free the second's slot
  EXPECT_TRUE(rating.popupActive());
  EXPECT_EQ(rating.create(parent), nullptr);
  second->removeSelf();  // removal alone frees it
  EXPECT_FALSE(rating.popupActive());
  auto third = rating.create(parent);
  ASSERT_TRUE(third);
  third->stop();
  third->removeSelf();
}

TEST_F(RatingTest, OnIosTheReviewPromptOpensOncePerRunFrom300Seconds) {
  options.profile.platform = "ios";
  options.profile.targetStore = "apple";
  build();
  toMenu();
  auto& g = app->state();
  RatingPopup rating(services());
  auto& parent = *h->stage().topLevel();
  g.shouldPromptForIosReview = true;
  // One second short: create() still returns a view, but no review is asked for.
  played(0, 299);
  auto view = rating.create(parent);
  ASSERT_TRUE(view);
  EXPECT_TRUE(h->engine().storeReview().requests().empty());
  bool called = false;
  view->start([&] { called = true; });
  // No frame has run since start(), so the callback came from within the call itself. The caller
  // is not left waiting for an answer.
  EXPECT_TRUE(called) << "start only calls back";
  view->stop();
  view->removeSelf();

  played(0, 300);
  view = rating.create(parent);
  ASSERT_TRUE(view);
  // The request is made by create(); this view was not started.
  ASSERT_EQ(h->engine().storeReview().requests().size(), 1u);
  EXPECT_EQ(h->engine().storeReview().requests()[0].kind, "iosReview");
  EXPECT_FALSE(g.shouldPromptForIosReview);
  EXPECT_TRUE(g.dontShowRateForSession);
  view->stop();
  view->removeSelf();
  // The view before it was stopped and removed, so its place is free. It is the mute set with the
  // review request that refuses a new view.
  EXPECT_EQ(rating.create(parent), nullptr) << "no view for the rest of the run";
}

TEST_F(RatingTest, AViewRemovedBeforeItsCloseNeitherHidesTheBoxNorCallsBack) {
  auto parent = dueAtTheMenu();
  RatingPopup rating(services());
  auto view = rating.create(*parent);
  ASSERT_TRUE(view);
  int called = 0;
  view->start([&] { ++called; });
  h->advance(1100);
  ASSERT_NE(view->darkBox(), nullptr);
  // The test still holds the view, so the object lives on after its group has left the display.
  // The late no must then start no closing animation: neither the callback nor the hiding of the
  // box may follow.
  view->removeSelf();
  view->answerNo();
  h->advance(1500);
  EXPECT_EQ(called, 0);
  EXPECT_NE(view->darkBox(), nullptr) << "the box goes with the parent group";
  parent->removeSelf();
}

// The scene drops its view before an answer comes: the view's alert and tweens end
// with it, so nothing is rated, muted or called back, and its place as the one view
// is held until its group leaves the display.
TEST_F(RatingTest, AViewGoneBeforeItsAnswerDoesNothing) {
  // The view is dropped at three stages: with the alert open, at 300 ms before the bubble has
  // appeared, and at 1100 ms with the bubble open. `bubbleShown` is expected 1500 ms later, so a
  // bubble still hidden in the second case shows that the rise ended with the view.
  struct Case {
    const char* name;
    bool portrait;
    double goneAfterMs;  // of the view's rise
    bool bubbleShown;
  } cases[] = {
      {"the native alert", true, 0, false},
      {"the bubble while rising", false, 300, false},
      {"the bubble risen", false, 1100, true},
  };
  // `options` belongs to the fixture and keeps the portrait size after the first case, so each
  // case starts again from this copy.
  const auto landscape = options;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options = landscape;
    if (c.portrait) {
      options.windowWidth = 640;
      options.windowHeight = 960;
    }
    auto parent = dueAtTheMenu();
    auto& alerts = h->engine().alerts();
    RatingPopup rating(services());
    auto view = rating.create(*parent);
    ASSERT_TRUE(view);
    int called = 0;
    view->start([&] { ++called; });
    EXPECT_EQ(alerts.openCount(), c.portrait ? 1u : 0u);
    h->advance(c.goneAfterMs);
    // The group stays in `parent`: its bubble and buttons outlive the view.
    engine::Group* bubble = view->bubble();
    // Lets go of the view without stop() or removeSelf(), unlike the tests above. The raw `bubble`
    // pointer stays valid because `parent` still holds the group.
    view.reset();
    EXPECT_EQ(alerts.openCount(), 0u) << "the alert closes, unanswered, with its view";
    EXPECT_FALSE(alerts.answer(1));
    h->advance(1500);
    EXPECT_EQ(bubble && bubble->isVisible, c.bubbleShown);
    if (c.bubbleShown) {
      const auto& buttons = bubble->children();
      // The button is still on the display and still takes the tap; the checks below show that it
      // no longer has an effect.
      auto no = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b->name == "ratingNo"; });
      ASSERT_NE(no, buttons.end());
      EXPECT_TRUE(h->tap(**no));
    }
    h->advance(1000);
    EXPECT_FALSE(app->state().rateApp);
    EXPECT_FALSE(app->state().dontShowRateForSession);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(rating.popupActive()) << "its group is still shown";
    parent->removeSelf();
    // The place is freed when the group leaves with its parent, although the view itself went long
    // before.
    EXPECT_FALSE(rating.popupActive());
    // Elsewhere this pointer goes out of scope before TearDown. Here shutdown() runs inside the
    // loop, so the group is let go before its engine is destroyed.
    parent.reset();
    shutdown();
  }
}

// The module may go first: a view the scene still holds stops and leaves as usual.
TEST_F(RatingTest, AViewOutlivesItsModule) {
  auto parent = dueAtTheMenu();
  auto rating = std::make_unique<RatingPopup>(services());
  auto view = rating->create(*parent);
  ASSERT_TRUE(view);
  int called = 0;
  view->start([&] { ++called; });
  h->advance(1100);
  // From here the view has no module behind it. The answer, the closing animation, the callback,
  // stop() and removeSelf() must all work without one.
  rating.reset();
  view->answerNo();
  EXPECT_TRUE(app->state().dontShowRateForSession);
  h->advance(300 + 300 + 250 + 100);
  EXPECT_EQ(called, 1) << "the answer still closes the prompt";
  view->stop();
  view->removeSelf();
  parent->removeSelf();
}

}  // namespace
}  // namespace game::settingstest
