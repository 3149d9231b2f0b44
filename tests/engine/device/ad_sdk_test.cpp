#include "engine/device/ad_sdk.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/engine/files/hostile_files.hpp"
#include "tests/engine/files/scratch_dir.hpp"

#include <unistd.h>

using engine::AdEvent;
using engine::AdLoadRequest;
using engine::AdSdkSettings;
using engine::AdSdkStandin;
using engine::Runtime;

namespace {

struct Ads : ::testing::Test {
  Runtime runtime;
  std::unique_ptr<AdSdkStandin> sdk;
  std::vector<std::pair<double, std::string>> heard;  // frame time, "phase type"

  void make(AdSdkSettings s = {}) {
    sdk = std::make_unique<AdSdkStandin>(runtime, s);
    sdk->init(
           [this](const AdEvent& e) {
             // Phase and type are joined by a space even when the type is empty. A start therefore
             // reads "init " with a trailing space, and a failed start reads "failed  !" with two
             // spaces.
             heard.emplace_back(runtime.now(), e.phase + " " + e.type + (e.isError ? " !" : ""));
           },
           true)
        .release();
  }
  AdLoadRequest unit(const char* id = "ca-app-pub-0000000000000000/1111111111") { return {id, true, true, false}; }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (auto& [t, p] : heard) out.push_back(p);
    return out;
  }
  // Gives the time of the first matching event, or -1 when there was none. Callers that subtract
  // the result should first check that it is not negative, or a missing event would pass for an
  // early one.
  double timeOf(const std::string& p) const {
    for (auto& [t, q] : heard)
      if (q == p) return t;
    return -1;
  }
};

}  // namespace

TEST_F(Ads, StartsOnceAfterItsDelay) {
  AdSdkSettings s;
  s.initDelayMs = 300;
  make(s);
  runtime.advance(280);
  EXPECT_TRUE(heard.empty());
  // This brings the clock to 300 exactly, so the event has to come on the step that reaches the
  // delay and not one later.
  runtime.advance(20);
  EXPECT_EQ(phases(), (std::vector<std::string>{"init "}));
  EXPECT_GE(timeOf("init "), 300);
  EXPECT_TRUE(sdk->isStarted());
  EXPECT_TRUE(sdk->testMode());
  // The second call is recorded, which makes two "init" calls, but it sends no event to either
  // listener: heard stays at one entry.
  sdk->init([](const AdEvent&) { FAIL() << "a second start has no listener of its own"; }, false).release();
  runtime.advance(1000);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(sdk->callsOf("init").size(), 2u);
}

// A start set to "none" differs from a failed one: neither counts as started, but "none" sends no
// event at all, so a caller waiting for an answer keeps waiting.
TEST_F(Ads, StartResultsBySetting) {
  struct Case {
    const char* result;
    std::vector<std::string> events;
    bool started;
  } cases[] = {
      {"ok", {"init "}, true},
      {"fail", {"failed  !"}, false},
      {"none", {}, false},
  };
  for (const auto& c : cases) {
    heard.clear();
    AdSdkSettings s;
    s.initResult = c.result;
    make(s);
    runtime.advance(2000);
    EXPECT_EQ(phases(), c.events) << c.result;
    EXPECT_EQ(sdk->isStarted(), c.started) << c.result;
  }
}

TEST_F(Ads, LoadAnswersByFillSettingOnTheClock) {
  struct Case {
    const char* fill;
    const char* expect;  // "" for no answer
    bool loaded;
  } cases[] = {
      {"fill", "loaded interstitial", true},
      {"fail", "failed interstitial !", false},
      {"none", "", false},
  };
  for (const auto& c : cases) {
    heard.clear();
    AdSdkSettings s;
    s.interstitial = {c.fill, 800};
    make(s);
    runtime.advance(400);
    // Drops the start event, so that an empty log below means the load has not been answered.
    heard.clear();
    // The clock is not reset between cases, so the delay is measured from here and not from zero.
    const double asked = runtime.now();
    sdk->load("interstitial", unit());
    runtime.advance(770);
    EXPECT_TRUE(heard.empty()) << c.fill << ": nothing before the load delay";
    runtime.advance(30);
    // An empty expected text has the terminating null as its first character, which selects the
    // branch for no answer.
    if (*c.expect) {
      ASSERT_EQ(phases(), (std::vector<std::string>{c.expect})) << c.fill;
      // Together with the check at 770 ms this pins the answer to a narrow window: a load that
      // ignored its delay fails there, and one that came more than 17 ms off 800 fails here.
      EXPECT_NEAR(heard[0].first - asked, 800, 17);
    } else {
      EXPECT_TRUE(heard.empty()) << c.fill;
    }
    EXPECT_EQ(sdk->isLoaded("interstitial"), c.loaded) << c.fill;
  }
}

// The requests go out in the opposite order to their delays. The interstitial is asked for second
// but fails at 100 ms, before the video loads at 200 ms, so answers follow each type's own delay
// and one type's failure leaves the other loaded.
TEST_F(Ads, TypesFillIndependently) {
  AdSdkSettings s;
  s.interstitial = {"fail", 100};
  s.rewardedVideo = {"fill", 200};
  make(s);
  runtime.advance(400);
  heard.clear();
  sdk->load("rewardedVideo", unit());
  sdk->load("interstitial", unit());
  runtime.advance(300);
  EXPECT_EQ(phases(), (std::vector<std::string>{"failed interstitial !", "loaded rewardedVideo"}));
  EXPECT_TRUE(sdk->isLoaded("rewardedVideo"));
  EXPECT_FALSE(sdk->isLoaded("interstitial"));
}

TEST_F(Ads, BadLoadsFail) {
  make();
  sdk->load("interstitial", unit());  // before the start event
  runtime.advance(400);
  sdk->load("banner", unit());
  sdk->load("interstitial", unit(""));
  runtime.advance(50);
  EXPECT_EQ(phases(),
            (std::vector<std::string>{"failed interstitial !", "init ", "failed banner !", "failed interstitial !"}));
  // Refused loads are recorded as well, so a test can see what the app asked for even when nothing
  // came of it.
  ASSERT_EQ(sdk->callsOf("load").size(), 3u);
}

TEST_F(Ads, LoadRecordsTheRequestSettings) {
  make();
  runtime.advance(400);
  sdk->load("rewardedVideo", {"unit-7", true, false, true});
  // The clock has not moved since load, so the call is recorded at once and not when the answer
  // comes.
  auto loads = sdk->callsOf("load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].adType, "rewardedVideo");
  EXPECT_EQ(loads[0].request.adUnitId, "unit-7");
  EXPECT_TRUE(loads[0].request.childSafe);
  EXPECT_FALSE(loads[0].request.designedForFamilies);
  EXPECT_TRUE(loads[0].request.hasUserConsent);
}

TEST_F(Ads, RewardedVideoRunsDisplayedRewardClosed) {
  AdSdkSettings s;
  s.rewardAfterMs = 5000;
  make(s);
  runtime.advance(400);
  sdk->load("rewardedVideo", unit());
  runtime.advance(1000);
  heard.clear();
  sdk->show("rewardedVideo");
  EXPECT_FALSE(sdk->isLoaded("rewardedVideo")) << "a shown ad is spent";
  EXPECT_EQ(sdk->showing(), "rewardedVideo");
  runtime.advance(20);
  const double shownAt = timeOf("displayed rewardedVideo");
  ASSERT_GE(shownAt, 0);
  // With the 20 ms above this makes 4920 ms since show, still short of the 5000 ms setting. The
  // next 200 ms carry the clock past it to 5120.
  runtime.advance(4900);
  EXPECT_EQ(phases(), (std::vector<std::string>{"displayed rewardedVideo"}));
  runtime.advance(200);
  EXPECT_EQ(phases(), (std::vector<std::string>{"displayed rewardedVideo", "reward rewardedVideo"}));
  EXPECT_NEAR(timeOf("reward rewardedVideo") - shownAt, 5000, 17);
  // The closed event is sent from inside closeAd: it is already in the log on the next line,
  // without the clock moving.
  EXPECT_TRUE(sdk->closeAd());
  EXPECT_EQ(phases().back(), "closed rewardedVideo");
  EXPECT_EQ(sdk->showing(), "");
  EXPECT_FALSE(sdk->closeAd());
}

// Closing after one second has to drop the pending reward. The 10000 ms that follow go well past
// the time it would have come, so a timer left running would show up as a third event.
TEST_F(Ads, RewardedVideoClosedEarlyGivesNoReward) {
  make();
  runtime.advance(400);
  sdk->load("rewardedVideo", unit());
  runtime.advance(1000);
  heard.clear();
  sdk->show("rewardedVideo");
  runtime.advance(1000);
  sdk->closeAd();
  runtime.advance(10000);
  EXPECT_EQ(phases(), (std::vector<std::string>{"displayed rewardedVideo", "closed rewardedVideo"}));
  EXPECT_FALSE(sdk->isRewardEarned());
}

TEST_F(Ads, InterstitialClosesBySettingAndCannotBeShownTwice) {
  AdSdkSettings s;
  s.autoCloseMs = 3000;
  make(s);
  runtime.advance(400);
  sdk->load("interstitial", unit());
  runtime.advance(1000);
  heard.clear();
  sdk->show("interstitial");
  // The refused second show reports a failure but leaves the first ad alone, which still closes by
  // itself at 3000 ms.
  sdk->show("interstitial");  // already on screen
  runtime.advance(3100);
  EXPECT_EQ(phases(),
            (std::vector<std::string>{"displayed interstitial", "failed interstitial !", "closed interstitial"}));
  heard.clear();
  sdk->show("interstitial");  // spent: load again first
  runtime.advance(20);
  EXPECT_EQ(phases(), (std::vector<std::string>{"failed interstitial !"}));
}

TEST_F(Ads, HideClosesTheAdOnScreen) {
  make();
  runtime.advance(400);
  sdk->load("interstitial", unit());
  runtime.advance(1000);
  sdk->show("interstitial");
  runtime.advance(20);
  // Hiding a type that is not on screen does nothing. Only the matching type closes the ad, and it
  // does so with the same closed event as closeAd.
  sdk->hide("rewardedVideo");
  EXPECT_EQ(sdk->showing(), "interstitial");
  sdk->hide("interstitial");
  EXPECT_EQ(sdk->showing(), "");
  EXPECT_EQ(phases().back(), "closed interstitial");
}

TEST_F(Ads, AListenerThrowingGoesToTheErrorPath) {
  std::vector<std::string> errors;
  runtime.setUnhandledErrorHandler([&](const engine::UnhandledError& e) {
    errors.push_back(e.message);
    return true;
  });
  sdk = std::make_unique<AdSdkStandin>(runtime);
  sdk->init([](const AdEvent&) { throw std::runtime_error("listener broke"); }, false).release();
  runtime.advance(400);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("listener broke"), std::string::npos);
  EXPECT_TRUE(sdk->isStarted());
}

TEST_F(Ads, NothingArrivesAfterTheStandinIsGone) {
  make();
  runtime.advance(400);
  sdk->load("interstitial", unit());
  heard.clear();
  sdk.reset();
  runtime.advance(2000);
  EXPECT_TRUE(heard.empty());
}

// --- consent form ---

TEST_F(Ads, ConsentFormFlow) {
  AdSdkSettings s;
  s.formStatus = "available";
  s.consentStatus = "required";
  s.formLoadDelayMs = 400;
  make(s);
  runtime.advance(400);
  heard.clear();
  sdk->updateConsentForm(true);
  EXPECT_EQ(sdk->underage(), std::optional<bool>(true));
  auto st = sdk->getConsentFormStatus();
  EXPECT_EQ(st.formStatus, "available");
  EXPECT_EQ(st.consentStatus, "required");

  // Showing a form that was not loaded is reported as a failure of type "ump", and nothing is put
  // on screen.
  sdk->showConsentForm();  // not loaded yet
  runtime.advance(20);
  EXPECT_EQ(phases(), (std::vector<std::string>{"failed ump !"}));
  EXPECT_FALSE(sdk->isConsentFormShowing());

  heard.clear();
  sdk->loadConsentForm();
  // 380 ms is short of the 400 ms form delay, and the 40 ms below take it to 420.
  runtime.advance(380);
  EXPECT_TRUE(heard.empty());
  runtime.advance(40);
  EXPECT_EQ(phases(), (std::vector<std::string>{"loaded ump"}));
  EXPECT_FALSE(sdk->isLoaded("interstitial")) << "the form changes no ad availability";

  sdk->showConsentForm();
  EXPECT_TRUE(sdk->isConsentFormShowing());
  // The value passed is the player's choice, and the return value says whether a form was there to
  // answer. Refusing consent still moves the status to "obtained", which means that a decision
  // exists and not that it was a yes. The second answer finds no form and returns false.
  EXPECT_TRUE(sdk->answerConsentForm(false));
  EXPECT_FALSE(sdk->answerConsentForm(true));
  EXPECT_EQ(phases(), (std::vector<std::string>{"loaded ump", "closed ump"}));
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "obtained");
}

// An unavailable form fails even though its load setting is "ok", so the status is checked as well
// as the load result. With "none" the load stays unanswered however long the clock runs.
TEST_F(Ads, ConsentFormThatCannotLoad) {
  struct Case {
    const char* formStatus;
    const char* formLoad;
    std::vector<std::string> events;
  } cases[] = {
      {"unavailable", "ok", {"failed ump !"}},
      {"available", "fail", {"failed ump !"}},
      {"available", "none", {}},
  };
  for (const auto& c : cases) {
    heard.clear();
    AdSdkSettings s;
    s.formStatus = c.formStatus;
    s.formLoad = c.formLoad;
    make(s);
    runtime.advance(400);
    heard.clear();
    sdk->loadConsentForm();
    runtime.advance(2000);
    EXPECT_EQ(phases(), c.events) << c.formStatus << " " << c.formLoad;
  }
}

TEST_F(Ads, ConsentStatusFromSettings) {
  AdSdkSettings s;
  s.formStatus = "unavailable";
  s.consentStatus = "notRequired";
  make(s);
  auto st = sdk->getConsentFormStatus();
  EXPECT_EQ(st.formStatus, "unavailable");
  EXPECT_EQ(st.consentStatus, "notRequired");
  // settings() gives access to the live settings, so a change made after the start shows in the
  // next status.
  sdk->settings().consentStatus = "obtained";  // a test steers it
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "obtained");
}

TEST_F(Ads, AConsentDecisionIsKeptForTheNextRun) {
  // The process id keeps test runs going on at the same time out of each other's directory. It is
  // emptied first in case an earlier process with the same id left a decision behind.
  const auto dir = std::filesystem::temp_directory_path() / ("glintwood-consent-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "adsdk_consent.json";
  AdSdkSettings s;
  s.formStatus = "available";
  s.consentStatus = "required";
  s.formLoadDelayMs = 10;

  make(s);  // first run: nothing kept yet
  sdk->rememberConsentIn(file);
  runtime.advance(400);
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "required");
  sdk->loadConsentForm();
  runtime.advance(20);
  sdk->showConsentForm();
  // The player refuses here, and the next run still reads "obtained": what is carried over is that
  // the question was answered.
  ASSERT_TRUE(sdk->answerConsentForm(false));

  make(s);  // next run: the decision stands
  sdk->rememberConsentIn(file);
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "obtained");

  // A damaged file is no decision.
  { std::ofstream(file) << "{not json"; }
  make(s);
  sdk->rememberConsentIn(file);
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "required");
  std::filesystem::remove_all(dir);
}

// What stands in the consent file's place is no decision, and is not read into
// memory or waited on: the run goes on as on a first start, and an answer to the
// form is kept in a file of its own in its place.
TEST_F(Ads, AHostileConsentFileIsNoDecision) {
  testsupport::ScratchDir dir;
  const auto file = dir / "adsdk_consent.json";
  AdSdkSettings s;
  s.formStatus = "available";
  s.consentStatus = "required";
  s.formLoadDelayMs = 10;
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    testsupport::plantHostile(h, file);
    engine::files::FileWriter writer;
    make(s);
    sdk->rememberConsentIn(file, &writer);
    // The planted entry is still in place at this point, and the status has to come from the
    // settings as if no file existed.
    EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "required");
    runtime.advance(400);
    sdk->loadConsentForm();
    runtime.advance(20);
    sdk->showConsentForm();
    ASSERT_TRUE(sdk->answerConsentForm(true));
    writer.flush();
    make(s);
    sdk->rememberConsentIn(file, &writer);
    EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "obtained");
  }
}

// The answer's frame is one the player waits on: the decision is written behind it.
TEST_F(Ads, AConsentAnswerMakesNoSyncOnTheEventThread) {
  testsupport::ScratchDir dir;
  const auto file = dir / "adsdk_consent.json";
  AdSdkSettings s;
  s.formStatus = "available";
  s.consentStatus = "required";
  s.formLoadDelayMs = 10;
  engine::files::FileWriter writer;
  make(s);
  sdk->rememberConsentIn(file, &writer);
  sdk->loadConsentForm();
  runtime.advance(20);
  sdk->showConsentForm();
  // The count belongs to this thread, so syncs made elsewhere do not disturb the comparison.
  const auto syncs = engine::files::syncsOnThisThread();
  ASSERT_TRUE(sdk->answerConsentForm(true));
  EXPECT_EQ(engine::files::syncsOnThisThread(), syncs) << "the answer synced on the event thread";
  writer.flush();
  make(s);
  sdk->rememberConsentIn(file, &writer);
  EXPECT_EQ(sdk->getConsentFormStatus().consentStatus, "obtained");
}
