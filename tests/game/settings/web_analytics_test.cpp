// The web-analytics client against a real collect endpoint on 127.0.0.1: the body
// encoding, the payload ids, failed hits waiting and resent one at a time, the drop
// after four failed resends, session hits around suspend and resume, screen names,
// the init errors and iOS, which never sends.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "engine/device/system_events.hpp"
#include "engine/testing/harness.hpp"
#include "game/ads/web_analytics.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

using nlohmann::json;

// Records the body of every POST to /collect; `answer` picks the status per body.
struct CollectServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::vector<std::string> contentTypes;
  std::function<int(const std::string& body)> answer = [](const std::string&) { return 200; };

  CollectServer() {
    server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // The answer function is copied under the lock and called after it is released. setAnswer()
      // can then replace it from the test thread at any time, and a slow answer does not block
      // count() or body().
      std::function<int(const std::string&)> a;
      {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(req.body);
        contentTypes.push_back(req.get_header_value("Content-Type"));
        a = answer;
      }
      res.status = a(req.body);
      res.set_content("GIF89a", "image/gif");
    });
    // Binding to a free port first makes base() valid as soon as the constructor returns, and the
    // wait below ends once the server is listening.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~CollectServer() {
    server.stop();
    thread.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.size();
  }
  // Returns a copy, so the caller can keep the text while further requests make the vector grow.
  // An index not yet received throws from at().
  std::string body(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.at(i);
  }
  void setAnswer(std::function<int(const std::string&)> a) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = std::move(a);
  }
};

// Looks for a whole key=value pair. The added leading "&" lets the first pair match too, and the
// encoder ends each pair with "&". "cd=7" is thus found in "cd=7&ul=en&" but not in "cd=77&".
bool contains(const std::string& body, const std::string& pair) {
  return ("&" + body).find("&" + pair + "&") != std::string::npos;
}

struct AnalyticsFixture : ::testing::Test {
  CollectServer server;
  engine::testing::Harness::Options options;
  std::unique_ptr<engine::testing::Harness> h;
  Logger logger;
  std::vector<std::string> lines;
  std::unique_ptr<WebAnalytics> ga;

  // The client listens to the engine's events and uses its http service, so it has to go before
  // the harness that owns them.
  void TearDown() override {
    ga.reset();
    h.reset();
  }
  // Passed to the client when it is constructed, so a test must change it before make() or
  // started().
  std::size_t maxWaiting = 100;
  void make() {
    ga.reset();  // before the engine it listens to
    h = std::make_unique<engine::testing::Harness>(options);
    // The application start is delivered before the client listens: tests send
    // session hits themselves.
    h->start();
    h->step();
    logger.setConsole([this](const std::string& s) { lines.push_back(s); });
    logger.setLogLevel(LogLevel::Debug);
    auto& e = h->engine();
    ga = std::make_unique<WebAnalytics>(
        WebAnalyticsServices{e.runtime(), e.http(), e.systemEvents(), e.profile(), logger, server.base(), maxWaiting});
  }
  static json initParams() {
    return {{"isLive", true},
            {"testTrackingID", "UA-TEST-1"},
            {"productionTrackingID", "UA-LIVE-2"},
            {"clientID", "c0ffee00-0000-4000-8000-000000000001"},
            {"appID", "se.velmora.puzzle.glintwood.free"},
            {"debug", true}};
  }
  void started() {
    make();
    ga->init(initParams());
  }
  // Frames step while the server answers; the frame clock must not race far ahead
  // of the network, or hits would count as timed out while their answers travel.
  bool waitFor(const std::function<bool()>& pred) {
    auto& rt = h->runtime();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      // With no posted work waiting, a real pause of 1 ms gives the server time to answer before
      // the next frame moves the clock on.
      if (rt.pendingPosts() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      rt.step();
    }
    return true;
  }
  // The server records a body before it answers, so the count alone would be reached too early.
  // Waiting for activeCount() to fall to 0 as well means the client has handled the answers to its
  // requests.
  bool deliveredAll(std::size_t n) {
    return waitFor([&] { return server.count() >= n && h->engine().http().activeCount() == 0; });
  }
  void settle() {
    waitFor([&] { return h->engine().http().activeCount() == 0; });
  }
};

TEST_F(AnalyticsFixture, BodyEncodingLeavesOutFalseAndEmptyKeepsZeroAndEndsEveryPair) {
  started();
  // Each argument covers one rule: the empty label gives no "el" pair and the false "ni" is left
  // out, while the value 0 stays as "ev=0". In "a&b=c" the "&" becomes %26 and "=" becomes %3D, a
  // space becomes "+", and "ü" is written as its two UTF-8 bytes, %C3%BC.
  ga->event("Pack Download", "a&b=c", "", 0, {{"ni", false}, {"cm1", 2.5}, {"cd3", "ü"}});
  ASSERT_TRUE(deliveredAll(1));
  EXPECT_EQ(server.body(0),
            "tid=UA-LIVE-2&v=1&aip=1&cid=c0ffee00-0000-4000-8000-000000000001&an=Glintwood"
            "&aid=se.velmora.puzzle.glintwood.free&aiid=google&av=33.1&ul=en"
            "&t=event&ec=Pack+Download&ea=a%26b%3Dc&ev=0&cm1=2.5&cd3=%C3%BC&");
  EXPECT_EQ(server.contentTypes[0], "application/x-www-form-urlencoded");
  EXPECT_EQ(WebAnalytics::encode({{"a", true}, {"b", nullptr}, {"c", ""}, {"d", 7}}), "a=true&d=7&");
}

// Counts the numbers handed out. A takes 1 and fails with 503, B takes 2 and is delivered, and
// that delivery sends A again. The server sees three posts, yet the next number is 3 and not 4.
TEST_F(AnalyticsFixture, PayloadIdsGrowPerNewHitAndResendsKeepTheirs) {
  started();
  EXPECT_EQ(ga->nextPayloadNumber(), 1u);
  server.setAnswer([](const std::string&) { return 503; });
  ga->event("A", "x", "", 1);
  ASSERT_TRUE(deliveredAll(1));
  EXPECT_EQ(ga->nextPayloadNumber(), 2u);
  EXPECT_EQ(ga->waitingCount(), 1u) << "a non-2xx answer is a failed hit";
  server.setAnswer([](const std::string&) { return 200; });
  ga->event("B", "x", "", 1);
  ASSERT_TRUE(deliveredAll(3));
  EXPECT_EQ(ga->nextPayloadNumber(), 3u) << "the resend of A took no new id";
  EXPECT_EQ(ga->waitingCount(), 0u);
  EXPECT_EQ(ga->pendingCount(), 0u);
}

// A delivered hit triggers the resend of one waiting hit, and its delivery triggers the next.
// Three failures, one new hit and three resends make 7 posts.
TEST_F(AnalyticsFixture, FailedHitsAreResentOneAtATimeAfterADelivery) {
  started();
  server.setAnswer([](const std::string&) { return 500; });
  for (const char* a : {"one", "two", "three"}) ga->event("Offline", a, "", 1);
  ASSERT_TRUE(deliveredAll(3));
  ASSERT_EQ(ga->waitingCount(), 3u);
  h->advance(2500);
  server.setAnswer([](const std::string&) { return 200; });
  ga->event("Online", "four", "", 1);
  ASSERT_TRUE(deliveredAll(6));
  h->advance(200);
  ASSERT_EQ(server.count(), 7u) << "the chain ends with the last waiting hit";
  EXPECT_TRUE(contains(server.body(3), "ea=four"));
  std::set<std::string> resent;
  // Bodies 0 to 2 are the failures and 3 is the new hit, so the resends are 4 to 6. They are
  // gathered in a set because the order among them is not part of the rule. The "qt" pair appears
  // on the resent hits.
  for (std::size_t i = 4; i < 7; ++i) {
    const std::string b = server.body(i);
    EXPECT_NE(b.find("&qt="), std::string::npos) << b;
    for (const char* a : {"one", "two", "three"})
      if (contains(b, std::string("ea=") + a)) resent.insert(a);
  }
  EXPECT_EQ(resent, (std::set<std::string>{"one", "two", "three"}));
  EXPECT_EQ(ga->waitingCount(), 0u);
}

TEST_F(AnalyticsFixture, AWaitingHitIsDroppedAtItsFourthFailedResend) {
  started();
  server.setAnswer([](const std::string&) { return 500; });
  ga->event("Lost", "x", "", 1);
  ASSERT_TRUE(deliveredAll(1));
  // New hits go through; every resend of the waiting one fails.
  server.setAnswer([](const std::string& b) { return b.find("&qt=") != std::string::npos ? 500 : 200; });
  int resends = 0;
  for (int i = 1; i <= 5; ++i) {
    ga->event("Fine", std::to_string(i), "", 1);
    settle();
    // The first settle() delivers the new hit, the step lets a resend that has not yet started go
    // out, and the second settle() waits for its answer.
    h->step();
    settle();
    resends = 0;
    // k > 0 leaves out body 0, the original attempt. After rounds 1 to 4 the resends number 1, 2,
    // 3 and 4, the hit is dropped at the fourth, and round 5 finds nothing to resend: 4 resends
    // and the first attempt make five.
    for (std::size_t k = 0; k < server.count(); ++k) resends += contains(server.body(k), "ec=Lost") && k > 0;
    EXPECT_EQ(ga->waitingCount(), i < 4 ? 1u : 0u) << i;
  }
  EXPECT_EQ(resends, 4) << "attempted five times in all";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Retried this payload to many times, discarding") != std::string::npos;
  }));
}

TEST_F(AnalyticsFixture, TheWaitingQueueIsBoundedAndDropsTheOldest) {
  // With room for three, five failures in the order 1 to 5 push out 1 and 2. The next delivery
  // then resends 3, 4 and 5, which makes 5 + 1 + 3 = 9 posts, the resends being bodies 6 to 8.
  maxWaiting = 3;
  started();
  server.setAnswer([](const std::string&) { return 500; });
  for (int i = 1; i <= 5; ++i) {
    ga->event("Flood", std::to_string(i), "", 1);
    settle();  // one at a time, so the order of failures is known
  }
  ASSERT_EQ(server.count(), 5u);
  EXPECT_EQ(ga->waitingCount(), 3u);
  server.setAnswer([](const std::string&) { return 200; });
  ga->event("Online", "x", "", 1);
  ASSERT_TRUE(deliveredAll(9));
  h->advance(100);
  settle();
  ASSERT_EQ(server.count(), 9u);
  std::set<std::string> resent;
  for (std::size_t i = 6; i < 9; ++i)
    for (const char* a : {"1", "2", "3", "4", "5"})
      if (contains(server.body(i), std::string("ea=") + a)) resent.insert(a);
  EXPECT_EQ(resent, (std::set<std::string>{"3", "4", "5"}));
}

TEST_F(AnalyticsFixture, IgnoredSuspendAndResumeNeitherEndNorStartASession) {
  options.wallClockStart = 1767225600 + 14 * 3600 + 5;  // 14:00:05 UTC
  started();
  auto& events = h->engine().systemEvents();
  events.dispatch(engine::SystemEventType::applicationStart);
  ASSERT_TRUE(deliveredAll(1));
  EXPECT_TRUE(contains(server.body(0), "el=start"));
  EXPECT_TRUE(contains(server.body(0), "sc=start"));
  EXPECT_TRUE(contains(server.body(0), "ec=Sessions"));
  EXPECT_TRUE(contains(server.body(0), "ea=Session+control"));
  h->advance(3000);
  // While ignoring, suspend and resume must leave the session's start time untouched as well as
  // send nothing. The 3000 ms before and the 4000 ms after therefore add up to the ev=7 of the
  // later end hit; a restarted session would report 4.
  ga->setIgnore(true);  // a full-screen ad
  events.dispatch(engine::SystemEventType::applicationSuspend);
  events.dispatch(engine::SystemEventType::applicationResume);
  h->advance(4000);
  settle();
  EXPECT_EQ(server.count(), 1u);
  ga->setIgnore(false);
  events.dispatch(engine::SystemEventType::applicationSuspend);
  ASSERT_TRUE(deliveredAll(2));
  EXPECT_TRUE(contains(server.body(1), "el=end"));
  EXPECT_TRUE(contains(server.body(1), "sc=end"));
  EXPECT_TRUE(contains(server.body(1), "ev=7")) << "seconds since the start before the ad: " << server.body(1);
  events.dispatch(engine::SystemEventType::applicationExit);
  h->advance(200);
  settle();
  EXPECT_EQ(server.count(), 2u) << "exit sends nothing";
}

// enterScene() sends a screenview and its name is added as "cd" to later hits. A "cd" passed with
// an event takes precedence over the remembered one and must not appear beside it.
TEST_F(AnalyticsFixture, TheLastScreenNameGoesWithEveryLaterHit) {
  started();
  ga->enterScene(std::to_string(7));
  ga->event("Game", "won", "", 1);
  ga->event("Game", "own", "", 1, {{"cd", "mine"}});
  ASSERT_TRUE(deliveredAll(3));
  std::vector<std::string> b = {server.body(0), server.body(1), server.body(2)};
  // The hits are looked up by content, as they may reach the server in a different order from the
  // one in which they were sent.
  auto screenview = std::find_if(b.begin(), b.end(), [](auto& s) { return contains(s, "t=screenview"); });
  ASSERT_NE(screenview, b.end());
  EXPECT_TRUE(contains(*screenview, "cd=7"));
  auto won = std::find_if(b.begin(), b.end(), [](auto& s) { return contains(s, "ea=won"); });
  EXPECT_TRUE(contains(*won, "cd=7"));
  auto own = std::find_if(b.begin(), b.end(), [](auto& s) { return contains(s, "ea=own"); });
  EXPECT_TRUE(contains(*own, "cd=mine"));
  EXPECT_FALSE(contains(*own, "cd=7"));
}

// Each case spoils one entry of otherwise valid parameters and expects that entry's message. A
// refused init() must leave the client uninitialised, so the check follows the catch.
TEST_F(AnalyticsFixture, InitRefusesWrongUse) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    const char* message;
  } cases[] = {
      {"no test id", [](json& p) { p.erase("testTrackingID"); },
       "Google Analytics fatal error. Test tracking ID is required."},
      {"isLive missing", [](json& p) { p.erase("isLive"); },
       "Google Analytics fatal error. isLive parameter is required. Set to true or false"},
      {"isLive not a boolean", [](json& p) { p["isLive"] = "yes"; },
       "Google Analytics fatal error. isLive parameter is required. Set to true or false"},
      {"live without a production id", [](json& p) { p.erase("productionTrackingID"); },
       "Google Analytics fatal error. Production tracking ID is required when Live."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new client per case, because init() may succeed only once on the same object, as the last
    // part of this test shows.
    make();
    json p = initParams();
    c.edit(p);
    try {
      ga->init(p);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(ga->initialised());
  }
  make();
  ga->init(initParams());
  try {
    ga->init(initParams());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Google Analytics should only be initialized once");
  }
}

TEST_F(AnalyticsFixture, TheSimulatorUsesTheTestIdAndHitsBeforeInitAreDropped) {
  // initParams() asks for live mode, yet the simulator has to win and use the test id.
  options.profile.environment = "simulator";
  make();
  // A hit sent before init() is discarded and not kept for later: after both events the server has
  // one body, and it belongs to the second.
  ga->event("Early", "x", "", 1);
  h->advance(100);
  ga->init(initParams());
  ga->event("Later", "x", "", 1);
  ASSERT_TRUE(deliveredAll(1));
  h->advance(100);
  EXPECT_EQ(server.count(), 1u);
  EXPECT_EQ(server.body(0).rfind("tid=UA-TEST-1&", 0), 0u);
}

TEST_F(AnalyticsFixture, IosNeverSends) {
  options.profile.platform = "ios";
  options.profile.targetStore = "apple";
  started();
  EXPECT_TRUE(ga->disabled());
  ga->event("Any", "x", "", 1);
  ga->enterScene("MenuScene");
  auto& events = h->engine().systemEvents();
  // The session events are dispatched as well, because they would otherwise send hits without any
  // call from the game. Both checks matter: no request may be under way and none may have reached
  // the server.
  events.dispatch(engine::SystemEventType::applicationStart);
  events.dispatch(engine::SystemEventType::applicationSuspend);
  h->advance(500);
  EXPECT_EQ(h->engine().http().activeCount(), 0u);
  EXPECT_EQ(server.count(), 0u);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Google Analytics disabled for iOS") != std::string::npos;
  }));
}

}  // namespace
}  // namespace game
