// Developer devices, memory warnings, the log handler and error reports; reports go
// to a real HTTP server on 127.0.0.1.

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/display/shapes.hpp"
#include "engine/input/input_events.hpp"
#include "tests/game/core/app_fixture.hpp"

namespace game {
namespace {

using namespace coretest;

// A loopback server recording the query of every request to the two endpoints.
struct ReportServer {
  // The handlers run on the server's own threads while the test thread reads the results, so the
  // three vectors are shared state under the mutex.
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<httplib::Params> errorReports;
  std::vector<httplib::Params> logSubmissions;
  std::vector<std::string> targets;
  std::atomic<int> status{200};  // set by a test while the server thread answers

  // The order matters: routes are registered and the port is bound before the thread starts, so
  // base() already has a valid port once construction ends. The wait for is_running keeps a test
  // from sending a request, or the destructor from calling stop, before the server listens.
  ReportServer() {
    server.Get("/xp/errorhandler.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      errorReports.push_back(req.params);
      targets.push_back(req.target);
      res.status = status;
      res.set_content("ok", "text/plain");
    });
    // The pattern needs both slashes after /xp, so a submission is counted only when its path
    // carries the doubled slash.
    server.Get(R"(/xp//loghandler\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      logSubmissions.push_back(req.params);
      targets.push_back(req.target);
      res.status = status;
      res.set_content("ok", "text/plain");
    });
    // The system picks a free port, so test runs side by side do not collide on a fixed one.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  // stop makes listen_after_bind return, which lets the thread end. Without the join, destroying a
  // thread that is still joinable would terminate the test program.
  ~ReportServer() {
    server.stop();
    thread.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  // Takes the lock because a handler may be appending at the same moment; runUntil polls this
  // count while requests are under way.
  std::size_t errors() {
    std::lock_guard<std::mutex> lock(mutex);
    return errorReports.size();
  }
  std::size_t logs() {
    std::lock_guard<std::mutex> lock(mutex);
    return logSubmissions.size();
  }
};

// Both report hosts point at the loopback server, which is up before the test body runs. A test
// must pass settings() to build, or its reports would not go to this server.
struct ReportsFixture : AppFixture {
  ReportServer server;
  Settings settings() {
    Settings s;
    s.errorReportHost = server.base();
    s.logHost = server.base();
    return s;
  }
  bool anyLine(const std::string& needle) const {
    return std::any_of(rec.lines.begin(), rec.lines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
  }
};

// Only the part from the file name on is compared, and only with the error handled just before.
// The first two messages both cut down to "a.cpp:1: A", so the second is dropped. B differs and is
// sent, and the last A is sent again because B came in between: four errors, three reports.
TEST_F(ReportsFixture, ErrorsAABAGiveThreeReports) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  auto& rt = h->runtime();
  for (const char* m :
       {"/src/game/core/a.cpp:1: A", "/other/game/core/a.cpp:1: A", "C:\\x\\b.cpp:2: B", "/src/game/core/a.cpp:1: A"}) {
    rt.raiseError({m, "stack traceback:\n\tsomewhere"});
  }
  ASSERT_TRUE(h->runUntil([&] { return server.errors() >= 3; }, 5000));
  // Leaves time for a surplus fourth report to arrive; the wait above ends as soon as three are in
  // and would miss it.
  h->advance(200);
  ASSERT_EQ(server.errors(), 3u);
  // Requests run side by side, so they may arrive in any order.
  std::vector<std::string> messages;
  for (const auto& r : server.errorReports) messages.push_back(r.find("e")->second);
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<std::string>{"a.cpp:1: A", "a.cpp:1: A", "b.cpp:2: B"}));
  // Picked by its message, not by index, because the first report to arrive may be the one for B.
  const auto& first = *std::find_if(server.errorReports.begin(), server.errorReports.end(),
                                    [](const httplib::Params& p) { return p.find("e")->second == "a.cpp:1: A"; });
  EXPECT_EQ(first.find("m")->second, "google");
  EXPECT_EQ(first.find("v")->second, "331");
  EXPECT_EQ(first.find("en")->second, "puzzle");
  EXPECT_EQ(first.find("pn")->second, "se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(first.find("md")->second, "Pixel 6");
  EXPECT_EQ(first.find("a")->second, "arm64-v8a");
  // The trace was raised with a plain line feed and arrives with a carriage return before it.
  EXPECT_THAT(first.find("s")->second, ::testing::StartsWith("stack traceback:\r\n\tsomewhere"));
  // The query keys in their order.
  EXPECT_THAT(server.targets.at(0),
              ::testing::MatchesRegex(R"(/xp/errorhandler\.php\?m=[^&]*&pn=[^&]*&en=[^&]*&v=[^&]*&e=[^&]*&s=[^&]*)"
                                      R"(&md=[^&]*&pln=[^&]*&plv=[^&]*&cv=[^&]*&a=[^&]*)"));
  EXPECT_TRUE(anyLine("[Analytics] Logged error: a.cpp:1: A"));
  EXPECT_TRUE(h->runUntil([&] { return anyLine("[System] Error reporting done"); }, 5000));
  // The state keeps the cut message of the error handled last, without its folders.
  EXPECT_EQ(core->state().logMessage, "a.cpp:1: A");
}

TEST_F(ReportsFixture, EmptyCutMessageIsNeverReported) {
  // An empty message says nothing to report, whatever error came before it; it
  // does not count as the error handled last either.
  struct Case {
    const char* name;
    std::vector<std::string> before;
  } cases[] = {{"first error", {}},
               {"after another error", {"/src/game/core/a.cpp:1: A"}},
               {"after two errors", {"/src/game/core/a.cpp:1: A", "C:\\x\\b.cpp:2: B"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server lives through all three cases and its list keeps growing, so each case counts
    // from where the one before it stopped.
    const std::size_t atStart = server.errors();
    build(profile(), settings());
    core->logger().setLogLevel(LogLevel::Debug);
    for (const auto& m : c.before) core->unhandledErrorListener(m, "trace");
    // The count and the last message are taken after the earlier errors and before the empty one,
    // so that the checks below show what the empty one alone changes.
    const int reports = core->errorReporter().reportsBuilt();
    const std::string last = core->state().logMessage;
    // Drops the lines of the earlier errors, whose own "Reporting error to URL" would otherwise
    // fail the check below.
    rec.lines.clear();
    EXPECT_FALSE(core->unhandledErrorListener("", "trace")) << "the platform's own handling follows";
    EXPECT_EQ(core->errorReporter().reportsBuilt(), reports);
    EXPECT_EQ(core->state().logMessage, last);
    EXPECT_FALSE(anyLine("Reporting error to URL")) << "no report is even built";
    // The error before it still counts as the last one: repeating it reports nothing.
    if (!c.before.empty()) {
      // In the third case the last real error is B. Had the empty message replaced it as the last
      // one, this repeat of B would look new and raise the count.
      core->unhandledErrorListener(c.before.back(), "trace");
      EXPECT_EQ(core->errorReporter().reportsBuilt(), reports);
    }
    // What reached the server: the errors before it, nothing for the empty one.
    ASSERT_TRUE(h->runUntil([&] { return h->engine().http().activeCount() == 0; }, 5000));
    EXPECT_EQ(server.errors() - atStart, c.before.size());
  }
}

TEST_F(ReportsFixture, FailedReportIsLoggedNotRetried) {
  // The handler records the request before it answers with this status, so a refused report still
  // counts in errors().
  server.status = 500;
  build(profile(), settings());
  core->unhandledErrorListener("boom", "trace");
  ASSERT_TRUE(h->runUntil([&] { return anyLine("Error reporting failed"); }, 5000));
  // A retry within this half second would raise the count to 2.
  h->advance(500);
  EXPECT_EQ(server.errors(), 1u);
  EXPECT_FALSE(anyLine("Error reporting done"));
}

// On such devices the report address is still built and logged, and submit still returns true, but
// no request leaves for either endpoint. The log lines and return values therefore say nothing
// about sending; only the server's counts do.
TEST_F(ReportsFixture, SimulatorAndDeveloperDevicesSendNothing) {
  struct Case {
    const char* name;
    std::function<void(engine::DeviceProfile&)> edit;
  } cases[] = {{"simulator", [](engine::DeviceProfile& p) { p.environment = "simulator"; }},
               {"companion", [](engine::DeviceProfile& p) { p.companionAppPresent = true; }}};
  for (const auto& c : cases) {
    // Without this, lines of the simulator case could satisfy the checks of the companion case.
    rec.lines.clear();
    auto p = profile();
    c.edit(p);
    build(p, settings());
    core->logger().setLogLevel(LogLevel::Debug);
    EXPECT_FALSE(core->unhandledErrorListener("x/y.cpp:3: oops", "trace")) << c.name;
    EXPECT_TRUE(anyLine("!ERR : [Analytics] Error NOT logged (sim or debug): y.cpp:3: oops")) << c.name;
    EXPECT_TRUE(anyLine("[System] Reporting error to URL: " + server.base() + "/xp/errorhandler.php?")) << c.name;
    EXPECT_TRUE(core->loghandler().submit("dump")) << c.name;
  }
  // A request sent by mistake gets half a second to arrive before the counts are expected to be
  // zero.
  h->advance(500);
  EXPECT_EQ(server.errors(), 0u);
  EXPECT_EQ(server.logs(), 0u);
  EXPECT_FALSE(anyLine("(Complete payload sent)")) << "nothing claims a report went out";
}

// track appends to the text under a key, while set replaces the value. A submission names one key,
// or "dump" for the tracked values together as JSON.
TEST_F(ReportsFixture, SceneTrailAndSubmissions) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  auto& lh = core->loghandler();
  for (const char* s : {"MenuScene", "LevelScene", "MenuScene"}) EXPECT_TRUE(lh.track("scene", s));
  EXPECT_FALSE(lh.track("logger", "x")) << "reserved";
  EXPECT_FALSE(lh.set("logger", "x"));
  // Each tracked value is followed by the separator, the last one too, and a repeated scene is
  // kept.
  EXPECT_EQ(lh.tracked()["scene"], "MenuScene - LevelScene - MenuScene - ");
  EXPECT_TRUE(lh.set("answer", 42));
  // A key under which nothing was tracked is refused, so this call adds no entry to logSubmissions
  // and the indexes used below hold.
  EXPECT_FALSE(lh.submit("nothing tracked"));

  EXPECT_TRUE(lh.submit("scene"));
  // Waiting for the first submission before making the second fixes their order: index 0 is the
  // scene trail and index 1 the dump.
  ASSERT_TRUE(h->runUntil([&] { return server.logs() >= 1; }, 5000));
  EXPECT_TRUE(lh.submit("dump"));
  ASSERT_TRUE(h->runUntil([&] { return server.logs() >= 2; }, 5000));
  const auto& scene = server.logSubmissions[0];
  EXPECT_EQ(scene.find("s")->second, "MenuScene - LevelScene - MenuScene - ");
  EXPECT_EQ(scene.find("t")->second, "N/A - scene") << "no scene is shown yet";
  EXPECT_EQ(scene.find("d")->second, "1");
  EXPECT_EQ(scene.find("u")->second, core->state().UUID);
  auto dumped = json::parse(server.logSubmissions[1].find("s")->second);
  EXPECT_EQ(dumped["answer"], 42);
  EXPECT_TRUE(anyLine("(Complete payload sent)"));
  // Setting a key to null removes it rather than storing a null.
  EXPECT_TRUE(lh.set("answer", nullptr));
  EXPECT_FALSE(lh.tracked().contains("answer"));
}

// The title names the scene on screen when the submission is made.
TEST_F(ReportsFixture, SubmissionTitleNamesTheCurrentScene) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  // An empty scene is enough here, since the title needs only its name.
  h->scenes().registerScene("LevelScene", [] { return std::make_unique<engine::FunctionScene>(); });
  auto& lh = core->loghandler();
  ASSERT_TRUE(lh.track("scene", "MenuScene"));
  struct Case {
    const char* name;
    std::function<void()> go;
    const char* title;
  } cases[] = {
      {"before any scene", [] {}, "N/A - scene"},
      {"the main menu after the intro", [this] { h->advance(2400); }, "MenuScene - scene"},
      {"the level scene",
       [this] {
         h->scenes().gotoScene("LevelScene", {});
         h->advance(50);
       },
       "LevelScene - scene"},
  };
  // Counts the submissions made so far. Waiting for that many ensures that back() below is this
  // case's submission and not the one before it.
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene changes first and the lines are cleared after it, so the title is looked for only
    // in what this submission logs.
    c.go();
    rec.lines.clear();
    ASSERT_TRUE(lh.submit("scene"));
    ++n;
    ASSERT_TRUE(h->runUntil([&] { return server.logs() >= n; }, 5000));
    std::lock_guard<std::mutex> lock(server.mutex);
    EXPECT_EQ(server.logSubmissions.back().find("t")->second, c.title);
    EXPECT_TRUE(anyLine(std::string("LOG CONTENTS:\n\n") + c.title + "\n"));
  }
}

// The byte 0xff never occurs in valid UTF-8, and the JSON library's dump throws on such text by
// default. Storing, submitting one key and dumping all of them must each get past it.
TEST_F(ReportsFixture, TrackedTextThatIsNotUtf8IsSentNotThrownOn) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  auto& lh = core->loghandler();
  const std::string bad = "photo\xff.jpg";
  // Assigned inside the macros, so the return value can be checked as well as the absence of an
  // exception.
  bool ok = false;
  EXPECT_NO_THROW(ok = lh.set("picked", nlohmann::json::array({bad})));
  EXPECT_TRUE(ok);
  EXPECT_NO_THROW(ok = lh.submit("picked"));
  EXPECT_TRUE(ok);
  EXPECT_NO_THROW(ok = lh.submit("dump"));
  EXPECT_TRUE(ok);
  ASSERT_TRUE(h->runUntil([&] { return server.logs() >= 2; }, 5000));
}

// A handler of the test's own is used instead of the core's, so that it can be destroyed while its
// request is still under way. The answer then finds its owner gone and must neither touch it nor
// log anything.
TEST_F(ReportsFixture, AnswerArrivingAfterTheLogHandlerWentDoesNothing) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  const Settings s = settings();
  auto lh = std::make_unique<Loghandler>(core->state(), core->config(), core->logger(), s, h->engine().profile(),
                                         &h->engine().http());
  ASSERT_TRUE(lh->track("scene", "MenuScene"));
  ASSERT_TRUE(lh->submit("scene"));
  lh.reset();
  // Until the answer has been handed over on the event thread.
  ASSERT_TRUE(h->runUntil([&] { return h->engine().http().activeCount() == 0; }, 5000));
  // The request itself was not called back: the server has it, and only the handling of the answer
  // is dropped.
  EXPECT_EQ(server.logs(), 1u);
  EXPECT_FALSE(anyLine("loghandler submission"));
}

TEST_F(ReportsFixture, LongDeviceLogIsCutToFitTheAddress) {
  build(profile(), settings());
  core->logger().setLogLevel(LogLevel::Debug);
  // Each text has 50 letters, so 100 of them pass 5000 characters. The letter cycles through the
  // alphabet: the last round has i = 99, and 99 % 26 = 21 gives "v", the letter expected right
  // after the submission's own line below. The symbols at the end make the text grow when it is
  // encoded.
  for (int i = 0; i < 100; ++i) core->logger().log("Filler", std::string(50, 'a' + i % 26), "\\ & %");
  ASSERT_GT(core->logger().getLogString().size(), 5000u);
  // Submitting logs a debug line of its own before the device log is read, so that line heads the
  // payload.
  EXPECT_TRUE(core->loghandler().submit("logger"));
  EXPECT_LE(core->loghandler().lastSubmissionUrl().size(), Loghandler::kMaxAddress);
  // The lower bound shows that the cut takes no more than needed: the address ends within 40
  // characters of the limit.
  EXPECT_GT(core->loghandler().lastSubmissionUrl().size(), Loghandler::kMaxAddress - 40);
  EXPECT_TRUE(anyLine("(Truncated payload sent)"));
  ASSERT_TRUE(h->runUntil([&] { return server.logs() >= 1; }, 5000));
  // The device log, newest line first.
  EXPECT_THAT(server.logSubmissions[0].find("s")->second,
              ::testing::StartsWith("DEBUG: [Analytics] Preparing logstring for payload \r\nLOG  : [Filler] vvvv"));
}

TEST(FitPayload, EndsEvenWithoutRoom) {
  bool cut = false;
  // The "&s=" in front takes 3 characters by itself, so with room for 2 nothing can be sent. The
  // result is empty and the cutting must still come to an end.
  EXPECT_EQ(Loghandler::fitPayload("abc", 2, cut), "");
  EXPECT_TRUE(cut);
  // Exactly 6 characters fit into room for 6, so the limit is inclusive. The flag is written on
  // every call: it goes back to false here.
  EXPECT_EQ(Loghandler::fitPayload("abc", 6, cut), "&s=abc");
  EXPECT_FALSE(cut);
  // "%%%%" encodes to 12 characters: cut by 9 bytes at a time until it fits.
  const std::string part = Loghandler::fitPayload(std::string(30, '%'), 20, cut);
  // Of the 30 signs at most five can stay: 3 characters for "&s=" and 5 * 3 for the signs make 18,
  // and a sixth would make 21.
  EXPECT_LE(part.size(), 20u);
  EXPECT_TRUE(cut);
}

// With the companion app present and nothing saved, the type starts as "debug". Both types
// suppress error reports; only "debug" also makes the device a debug device. A tap on the text
// switches between the two and saves the choice.
TEST_F(AppFixture, DeveloperOverlayTogglesTheTestDeviceType) {
  auto p = profile();
  p.companionAppPresent = true;
  build(p);
  auto& g = core->state();
  auto& device = core->deviceType();
  auto text = core->deviceType().overlayText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Test device: debug (tap to toggle)");
  EXPECT_TRUE(device.isDebugDevice());
  EXPECT_TRUE(device.noErrorReporting());

  ASSERT_TRUE(h->tap(*text));
  EXPECT_EQ(g.devDeviceType, std::optional<std::string>("noErrorReporting"));
  EXPECT_EQ(dataFile()["devDeviceType"], "noErrorReporting") << "each toggle saves";
  EXPECT_FALSE(device.isDebugDevice());
  EXPECT_TRUE(device.noErrorReporting());
  EXPECT_EQ(text->text(), "Test device: noErrorReporting (tap to toggle)");

  ASSERT_TRUE(h->tap(*text));
  EXPECT_EQ(g.devDeviceType, std::optional<std::string>("debug"));
  EXPECT_TRUE(device.isDebugDevice());

  // A tap beside the text dismisses the overlay.
  h->tap(20, 20);
  EXPECT_EQ(core->deviceType().overlay(), nullptr);
}

TEST_F(AppFixture, DeveloperOverlayAppliesTheSavedTypeAndNotesApi27) {
  // Written before build, because the saved type has to be there when the core starts.
  writeData({{"devDeviceType", "noErrorReporting"}});
  auto p = profile();
  p.companionAppPresent = true;
  p.androidApiLevel = 27;
  build(p);
  EXPECT_FALSE(core->deviceType().isDebugDevice());
  EXPECT_EQ(core->logLevel().LOG_LEVEL(), 4) << "the level follows the companion app, not the saved type";
  // The second line of text appears for API level 27, where developerEnableAds is switched on as
  // well.
  EXPECT_EQ(core->deviceType().overlayText()->text(),
            "Test device: noErrorReporting (tap to toggle)\nAds enabled for developer on Android API 27 ");
  EXPECT_TRUE(core->config().developerEnableAds);
}

TEST_F(AppFixture, NoOverlayInTheSimulatorOrWithoutTheCompanionApp) {
  struct Case {
    const char* name;
    std::function<void(engine::DeviceProfile&)> edit;
    // True when the device reports errors as usual; noErrorReporting() is expected to be the
    // opposite.
    bool reporting;
  } cases[] = {
      {"simulator",
       [](engine::DeviceProfile& p) {
         // The companion app is present here too, so this shows that the simulator gets no overlay
         // in spite of it. Error reports are off all the same.
         p.environment = "simulator";
         p.companionAppPresent = true;
       },
       false},
      {"samsung",
       [](engine::DeviceProfile& p) {
         // With this store the companion app is not taken into account: no overlay, no debug
         // device, and errors are reported as on a plain phone.
         p.targetStore = "samsung";
         p.companionAppPresent = true;
       },
       true},
      {"plain phone", [](engine::DeviceProfile&) {}, true},
  };
  for (const auto& c : cases) {
    auto p = profile();
    c.edit(p);
    build(p);
    EXPECT_EQ(core->deviceType().overlay(), nullptr) << c.name;
    EXPECT_FALSE(core->deviceType().isDebugDevice()) << c.name;
    EXPECT_EQ(core->deviceType().noErrorReporting(), !c.reporting) << c.name;
    EXPECT_FALSE(core->config().developerEnableAds) << c.name;
  }
}

// The same id from the settings serves as package name on Android and as URL scheme on iOS. Each
// profile fills only the list that its platform is asked about.
TEST_F(AppFixture, CompanionProbeByStore) {
  // Found through its icon on Android stores and its URL scheme on Apple's.
  Settings s;
  auto android = profile();
  android.installedApps = {s.companionPackageId};
  build(android);
  EXPECT_TRUE(core->deviceType().companionInstalled());

  auto ios = profile();
  ios.platform = "ios";
  ios.targetStore = "apple";
  ios.androidApiLevel = 0;
  ios.urlSchemes = {s.companionPackageId};
  build(ios);
  EXPECT_TRUE(core->deviceType().companionInstalled());
}

// A warning counts as recent for 30 seconds, and during that time the app should exit when it is
// suspended. The end is exclusive: at 29 s the answer is yes, at 30 s no.
TEST_F(AppFixture, MemoryWarningWindow) {
  build(profile());
  auto& m = core->memoryWarningHandler();
  auto& events = h->engine().systemEvents();
  EXPECT_FALSE(m.shouldExitOnSuspend());
  events.dispatch(engine::SystemEventType::memoryWarning);
  h->advance(29000);
  EXPECT_TRUE(m.shouldExitOnSuspend()) << "29 s after";
  h->advance(1000);
  EXPECT_FALSE(m.shouldExitOnSuspend()) << "30 s after";
  EXPECT_FALSE(m.lastLowMemoryTimestamp.has_value()) << "the reset timer cleared it";

  // Two warnings 20 s apart: the window runs from the second.
  events.dispatch(engine::SystemEventType::memoryWarning);
  h->advance(20000);
  events.dispatch(engine::SystemEventType::memoryWarning);
  // Now 45 s after the first warning but 25 s after the second. A reset timer left over from the
  // first would have cleared the timestamp at 30 s.
  h->advance(25000);
  EXPECT_TRUE(m.hasRecentWarning());
  // This makes 30.5 s since the second warning, just past its window.
  h->advance(5500);
  EXPECT_FALSE(m.hasRecentWarning());
}

TEST_F(AppFixture, MemoryWarningWindowIsShorterInTheSimulatorAndNoExitOnIos) {
  auto sim = profile();
  sim.environment = "simulator";
  build(sim);
  // The window is 10 seconds here instead of the 30 of a device.
  EXPECT_EQ(core->memoryWarningHandler().lowMemoryTimeoutInSeconds, 10);
  auto ios = profile();
  ios.platform = "ios";
  build(ios);
  h->engine().systemEvents().dispatch(engine::SystemEventType::memoryWarning);
  // On iOS the warning is still recorded; only the advice to exit on suspend is withheld.
  EXPECT_TRUE(core->memoryWarningHandler().hasRecentWarning());
  EXPECT_FALSE(core->memoryWarningHandler().shouldExitOnSuspend());
}

}  // namespace
}  // namespace game
