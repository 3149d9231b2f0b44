// The two networks: AdMob over the ad SDK stand-in (consent, loads, shows, closes)
// and the house overlay.

#include <gtest/gtest.h>

#include "tests/game/ads/ads_fixture.hpp"

namespace {

using adstest::AdsTest;

class AdMobTest : public AdsTest {
 protected:
  // Starts the adapter on its own; answers the start's result when it came.
  std::optional<bool> start(double advanceMs = 1000) {
    adapter_ = std::make_unique<game::AdMobAdManager>(h_.runtime(), sdk(), g_, config_, logger_);
    std::optional<bool> result;
    started_.clear();
    // The handle is kept in a member because dropping it would silence the callback before the
    // answer comes.
    initHeld_ = adapter_->init(
        {gameConfig_.admobAppID, gameConfig_.admobInsterstitialID, gameConfig_.admobRewardedVideoID},
        [this](bool ok) { started_.push_back(ok); }, true);
    h_.advance(advanceMs);
    // Stays empty when no answer came within advanceMs, which a test can tell from a start that
    // failed.
    if (!started_.empty()) result = started_.back();
    return result;
  }
  void loadAndWait(game::AdType type) {
    // Holds the listener until the simulated second has passed; without the handle the result
    // would never reach loads_.
    engine::Handle held =
        adapter_->load(type, nlohmann::json::object(), [this](const std::string& n, game::AdType t, bool ok) {
          loads_.push_back(n + " " + std::string(game::adTypeName(t)) + " " + (ok ? "ok" : "fail"));
        });
    h_.advance(1000);
  }
  // Members are destroyed in reverse order, so started_ and loads_ would go before the adapter
  // whose callbacks write to them. Resetting it here makes it go first.
  ~AdMobTest() override { adapter_.reset(); }
  std::unique_ptr<game::AdMobAdManager> adapter_;
  engine::Handle initHeld_;
  std::vector<bool> started_;
  std::vector<std::string> loads_;
};

TEST_F(AdMobTest, ConsentIsReadOnceHalfASecondAfterTheStart) {
  sdk().settings().formStatus = "available";
  sdk().settings().consentStatus = "notRequired";
  config_.underageAudience = true;
  ASSERT_EQ(start(400), true);  // started at 300 ms
  EXPECT_EQ(sdk().underage(), true);
  // Consent has three states: no value until it is read, then true or false. At 400 ms the start
  // is done, but the reading is due only at about 300 + 500 = 800 ms.
  EXPECT_FALSE(adapter_->consentObtained().has_value());
  // Now at 900 ms, just past the reading.
  h_.advance(500);
  EXPECT_EQ(adapter_->consentObtained(), true);
  EXPECT_TRUE(sdk().callsOf("loadConsentForm").empty());
  loadAndWait(game::AdType::interstitial);
  ASSERT_EQ(sdk().callsOf("load").size(), 1u);
  const auto request = sdk().callsOf("load")[0].request;
  EXPECT_EQ(request.adUnitId, gameConfig_.admobInsterstitialID);
  EXPECT_TRUE(request.hasUserConsent);
  EXPECT_TRUE(request.childSafe);
  EXPECT_TRUE(request.designedForFamilies);
}

struct ConsentCase {
  const char* form;
  const char* consent;
  bool obtained;
  bool loadsForm;
};

// Adds the parameter to the existing fixture, so the cases can use start() and loadAndWait().
class AdMobConsentTest : public AdMobTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdMobConsentTest, DecidesByFormAndConsentStatus) {
  const ConsentCase& c = GetParam();
  sdk().settings().formStatus = c.form;
  sdk().settings().consentStatus = c.consent;
  sdk().settings().formLoad = "none";
  ASSERT_EQ(start(1000), true);
  EXPECT_EQ(adapter_->consentObtained(), c.obtained);
  EXPECT_EQ(sdk().callsOf("loadConsentForm").size(), c.loadsForm ? 1u : 0u);
  loadAndWait(game::AdType::interstitial);
  // Missing consent does not block an ad: the load goes out anyway, and the request carries the
  // answer.
  ASSERT_FALSE(sdk().callsOf("load").empty());
  EXPECT_EQ(sdk().callsOf("load").back().request.hasUserConsent, c.obtained);
}

// Consent counts as obtained only if a form is available and the status is obtained or
// notRequired. With a form and an open status the form is loaded. Without an available form the
// answer is false even for an obtained status, as the last row shows.
INSTANTIATE_TEST_SUITE_P(Statuses, AdMobConsentTest,
                         ::testing::Values(ConsentCase{"available", "obtained", true, false},
                                           ConsentCase{"available", "notRequired", true, false},
                                           ConsentCase{"available", "required", false, true},
                                           ConsentCase{"available", "unknown", false, true},
                                           ConsentCase{"unavailable", "required", false, false},
                                           ConsentCase{"unknown", "obtained", false, false}));

TEST_F(AdMobTest, RewardBeforeOrAfterTheClose) {
  sdk().settings().consentStatus = "obtained";
  ASSERT_EQ(start(), true);
  // The order matters: a skipped video, a completed one, then a skipped one, so a flag left over
  // from either kind would spoil the next round. The reward falls somewhere between 1000 and 6000
  // ms.
  const struct {
    const char* name;
    double closeAfterMs;
    bool skipped;
  } cases[] = {
      {"closed before the reward", 1000, true},
      {"closed after the reward", 6000, false},
      {"closed before the reward again", 100, true},  // the skip flag starts over for each video
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadAndWait(game::AdType::rewardedVideo);
    ASSERT_TRUE(adapter_->isLoaded(game::AdType::rewardedVideo));
    std::vector<bool> closes;
    // Captures a vector local to this round, which works because the close below uses the callback
    // up before the round ends.
    adapter_->setCallback([&](bool skipped) { closes.push_back(skipped); });
    adapter_->show(game::AdType::rewardedVideo);
    // Set within show() itself, before any time passes.
    EXPECT_TRUE(g_.suspendedByAd);
    h_.advance(c.closeAfterMs);
    ASSERT_TRUE(sdk().closeAd());
    // The close reaches the adapter with the next step, not inside closeAd().
    h_.step();
    EXPECT_EQ(closes, std::vector<bool>{c.skipped});
    EXPECT_FALSE(g_.suspendedByAd);
    EXPECT_FALSE(adapter_->isLoaded(game::AdType::rewardedVideo));
    EXPECT_TRUE(adapter_->isCaching(game::AdType::rewardedVideo));  // the next one loads at once
    h_.advance(1000);
  }
}

TEST_F(AdMobTest, ACloseCallbackBelongsToTheShowThatTookIt) {
  sdk().settings().consentStatus = "obtained";
  ASSERT_EQ(start(), true);
  loadAndWait(game::AdType::interstitial);
  int calls = 0;
  adapter_->setCallback([&](bool skipped) {
    EXPECT_FALSE(skipped);
    ++calls;
  });
  adapter_->show(game::AdType::interstitial);
  h_.step();
  sdk().closeAd();
  h_.advance(1000);  // the next interstitial loads by itself, for no listener
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(adapter_->isLoaded(game::AdType::interstitial));
  // Still the one result from loadAndWait: the automatic reload reported to nobody.
  EXPECT_TRUE(loads_.size() == 1);

  // The first show used the callback up, so this close has none to call and the count stays at 1.
  adapter_->show(game::AdType::interstitial);  // a show without its own callback
  h_.step();
  sdk().closeAd();
  h_.step();
  EXPECT_EQ(calls, 1);
}

TEST_F(AdMobTest, AShowThatFailsClearsTheSuspendAndCallsBack) {
  sdk().settings().consentStatus = "obtained";
  ASSERT_EQ(start(), true);
  std::vector<bool> closes;
  adapter_->setCallback([&](bool skipped) { closes.push_back(skipped); });
  adapter_->show(game::AdType::interstitial);  // nothing loaded
  // The flag is raised before the outcome is known, so the failure has to lower it again or the
  // game would stay suspended with no ad to close.
  EXPECT_TRUE(g_.suspendedByAd);
  h_.advance(100);
  EXPECT_FALSE(g_.suspendedByAd);
  // A failed show reports false, just like an ordinary close; the argument does not tell the two
  // apart.
  EXPECT_EQ(closes, std::vector<bool>{false});
}

TEST_F(AdMobTest, LoadsAreIgnoredBeforeTheStartWithoutAUnitAndWhileOneRuns) {
  adapter_ = std::make_unique<game::AdMobAdManager>(h_.runtime(), sdk(), g_, config_, logger_);
  // The rewarded unit is left empty on purpose, and the start is given no callback.
  initHeld_ = adapter_->init({"app", "unit-i", ""}, nullptr, false);
  loads_.clear();
  // No time has passed since init(), so the start is still unanswered.
  engine::Handle early =
      adapter_->load(game::AdType::interstitial, {}, [this](auto&&...) { loads_.push_back("early"); });
  EXPECT_FALSE(early.active()) << "a refused load holds nothing";
  EXPECT_TRUE(sdk().callsOf("load").empty());
  h_.advance(1000);
  // The early request was dropped and not queued: even after the start completes, nothing loads
  // for it.
  EXPECT_TRUE(loads_.empty());

  engine::Handle noUnit =
      adapter_->load(game::AdType::rewardedVideo, {}, [this](auto&&...) { loads_.push_back("no unit"); });
  EXPECT_TRUE(logged("Admob: No ID found for loading ad type rewardedVideo"));

  engine::Handle first = adapter_->load(
      game::AdType::interstitial, {},
      [this](const std::string&, game::AdType, bool ok) { loads_.push_back(ok ? "first ok" : "first fail"); });
  engine::Handle second =
      adapter_->load(game::AdType::interstitial, {}, [this](auto&&...) { loads_.push_back("second"); });
  EXPECT_TRUE(logged("Admob: Ignoring cache request, already in progress"));
  h_.advance(1000);
  // Neither the request without a unit nor the second one called back; a refused load is silent
  // apart from its log line.
  EXPECT_EQ(loads_, std::vector<std::string>{"first ok"});
  EXPECT_EQ(sdk().callsOf("load").size(), 1u);
}

// Whoever asked may go before the network answers: dropping the handle silences
// the callback, while the start and the load go on for the next one who asks.
TEST_F(AdMobTest, ADroppedHandleSilencesItsCallbackButNotTheWork) {
  sdk().settings().consentStatus = "obtained";
  adapter_ = std::make_unique<game::AdMobAdManager>(h_.runtime(), sdk(), g_, config_, logger_);
  {
    // The handle goes at the end of this block, before time advances and the answer can arrive.
    engine::Handle held = adapter_->init(
        {gameConfig_.admobAppID, gameConfig_.admobInsterstitialID, gameConfig_.admobRewardedVideoID},
        [this](bool ok) { started_.push_back(ok); }, true);
    EXPECT_TRUE(held.active());
  }
  h_.advance(1000);
  EXPECT_TRUE(started_.empty());
  ASSERT_TRUE(adapter_->didInit());

  engine::Handle kept = adapter_->load(
      game::AdType::rewardedVideo, {},
      [this](const std::string&, game::AdType, bool ok) { loads_.push_back(ok ? "kept ok" : "kept fail"); });
  {
    // Runs beside the rewarded load above: a load in progress holds back only another of its own
    // type.
    engine::Handle dropped =
        adapter_->load(game::AdType::interstitial, {}, [this](auto&&...) { loads_.push_back("dropped"); });
    EXPECT_TRUE(dropped.active());
  }
  h_.advance(1000);
  EXPECT_EQ(loads_, std::vector<std::string>{"kept ok"}) << "each handle holds only its own listener";
  EXPECT_FALSE(kept.active()) << "answered";
  EXPECT_TRUE(adapter_->isLoaded(game::AdType::interstitial));
  EXPECT_TRUE(adapter_->isLoaded(game::AdType::rewardedVideo));
}

TEST_F(AdMobTest, TheConsentFormLoadsOnceAndItsCloseCallsNoAdCallback) {
  sdk().settings().formStatus = "available";
  sdk().settings().consentStatus = "required";
  // The form load begins before the 1000 ms of start() are over and takes 5000, so it is under way
  // when the ads are requested and done by 7000 ms.
  sdk().settings().formLoadDelayMs = 5000;  // still loading when the ad requests come
  ASSERT_EQ(start(1000), true);
  engine::Handle interstitial = adapter_->load(game::AdType::interstitial, {}, nullptr);
  engine::Handle rewarded = adapter_->load(game::AdType::rewardedVideo, {}, nullptr);
  EXPECT_EQ(sdk().callsOf("loadConsentForm").size(), 1u);  // one form load in flight

  std::vector<bool> closes;
  // Set before the form appears, so a form close mistaken for an ad close would end up in closes.
  adapter_->setCallback([&](bool skipped) { closes.push_back(skipped); });
  h_.advance(6000);
  ASSERT_TRUE(sdk().isConsentFormShowing());
  ASSERT_TRUE(sdk().answerConsentForm(true));
  h_.step();
  EXPECT_TRUE(closes.empty());
  // The user agreed, but the value read earlier stays as it was for this adapter.
  EXPECT_EQ(adapter_->consentObtained(), false);  // read once per run
}

TEST_F(AdsTest, HouseGridsStackAndEachCallsItsOwnCallbackOnce) {
  game::HouseAdManager house(h_.scenes(), gridFactory());
  EXPECT_TRUE(house.isLoaded(game::AdType::interstitial));
  EXPECT_FALSE(house.isLoaded(game::AdType::rewardedVideo));
  std::vector<std::string> loads;
  engine::Handle loaded =
      house.load(game::AdType::rewardedVideo, {}, [&](const std::string& n, game::AdType t, bool ok) {
        loads.push_back(n + " " + std::string(game::adTypeName(t)) + " " + (ok ? "ok" : "fail"));
      });
  // The answer arrives inside load(), with no time advanced, and names the interstitial although a
  // rewarded video was asked for.
  EXPECT_EQ(loads, std::vector<std::string>{"house interstitial ok"});

  std::vector<std::string> closes;
  // Each show takes the callback set just before it, so the three grids carry first, none and
  // third.
  house.setCallback([&](bool skipped) { closes.push_back(skipped ? "first skipped" : "first"); });
  house.show(game::AdType::interstitial);
  house.show(game::AdType::interstitial);  // stacked, without a callback of its own
  house.setCallback([&](bool) { closes.push_back("third"); });
  house.show(game::AdType::interstitial);
  h_.advance(600);  // slid up
  ASSERT_EQ(house.overlays().size(), 3u);
  EXPECT_EQ(house.overlays()[0]->view()->y, 0);
  // Overlay names must differ for grids to stack, so later ones get a number after the shared
  // name.
  EXPECT_EQ(h_.scenes().overlayNames(),
            (std::vector<std::string>{"MoreGamesScene", "MoreGamesScene#2", "MoreGamesScene#3"}));

  ASSERT_TRUE(h_.tap("moreGamesClose"));  // the newest grid is on top
  h_.advance(100);
  EXPECT_EQ(closes, std::vector<std::string>{"third"});
  ASSERT_TRUE(house.closeTop());
  h_.advance(100);
  // The middle grid has no callback, and closing it does not borrow the one of the grid below.
  EXPECT_EQ(closes, std::vector<std::string>{"third"});
  ASSERT_TRUE(h_.pressKey("back"));  // the back key closes the newest one, and goes no further
  h_.advance(100);
  EXPECT_EQ(closes, (std::vector<std::string>{"third", "first"}));
  EXPECT_TRUE(house.overlays().empty());
  EXPECT_FALSE(house.closeTop());
  // The grids listen for the back key while open; none of those listeners may outlast them.
  EXPECT_EQ(h_.input().keyListenerCount(), 0u);
  EXPECT_FALSE(h_.runtime().exitRequested());
}

TEST_F(AdsTest, TheHouseAdapterTakesDownItsStackedGridsWhenItGoes) {
  // Registered by the test and not by the adapter, so this name and the grid shown under it have
  // to survive the adapter.
  h_.scenes().registerScene(game::MoreGamesScene::kSceneName, gridFactory());
  // Declared outside the block because the adapter calls back into it while being destroyed.
  int closed = 0;
  {
    game::HouseAdManager house(h_.scenes(), gridFactory());
    house.show(game::AdType::interstitial);
    house.setCallback([&](bool) { ++closed; });
    // The first name is taken, so this grid becomes MoreGamesScene#2, which the adapter registers
    // and must remove.
    house.show(game::AdType::interstitial);
    h_.advance(600);
    ASSERT_EQ(house.overlays().size(), 2u);
  }
  // The numbered grid ran its callback as it went, once; the first name is not the adapter's.
  EXPECT_EQ(closed, 1);
  h_.advance(1000);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(h_.scenes().overlayNames(), std::vector<std::string>{"MoreGamesScene"});
  EXPECT_FALSE(h_.scenes().hasScene("MoreGamesScene#2"));
  EXPECT_TRUE(h_.scenes().hasScene("MoreGamesScene"));
}

TEST_F(AdsTest, AHouseShowThatCannotShowCallsItsCallbackAtOnce) {
  game::HouseAdManager house(h_.scenes());  // nothing registered under the grid's name
  int closed = 0;
  // Adds 1 for a plain close and 100 for a skipped one, so a total of 1 proves both a single call
  // and its argument.
  house.setCallback([&](bool skipped) { closed += skipped ? 100 : 1; });
  house.show(game::AdType::interstitial);
  EXPECT_EQ(closed, 1);
  house.show(game::AdType::interstitial);  // the callback served the one show
  EXPECT_EQ(closed, 1);
}

}  // namespace
