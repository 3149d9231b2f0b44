// The log handler and the error report on the composed program, against a real
// report server on 127.0.0.1: the exact addresses, the cut to 2000 characters, the
// trail of screens, and servers that fail or answer slowly.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "game/core/log_handler.hpp"
#include "game/core/logger.hpp"
#include "game/core/utils.hpp"
#include "settings_fixture.hpp"

namespace game::settingstest {
namespace {

// A local HTTP server that notes the address of each request it gets. The handler runs on the
// server's threads while the test reads from its own, so `targets` is kept under the mutex and the
// two knobs, `status` and `delayMs`, are atomics that a test may change between requests.
struct Reports {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> targets;
  std::atomic<int> status{200};
  std::atomic<int> delayMs{0};
  Reports() {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The address is noted before the delay and the lock is let go before the sleep, so a
        // request counts as received while its answer is still held back, and count() does not
        // block meanwhile.
        std::lock_guard<std::mutex> lock(mutex);
        targets.push_back(req.target);
      }
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      res.status = status;
      res.set_content("OK", "text/plain");
    };
    server.Get("/xp/errorhandler.php", record);
    // The path is a regular expression, hence the escaped dot. The double slash is part of the
    // address the log handler asks for.
    server.Get(R"(/xp//loghandler\.php)", record);
    // The system picks a free port. Binding before the thread starts means `port` is known by the
    // time base() is called.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~Reports() {
    // stop() makes listen_after_bind() return, which lets the join end. A thread destroyed while
    // still joinable would terminate the program.
    server.stop();
    thread.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return targets.size();
  }
  std::string target(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return targets.at(i);
  }
};

struct LogHandlerTest : SettingsFixture {
  Reports reports;
  void SetUp() override {
    const std::string base = reports.base();
    // build() applies this edit to the settings before it makes the App, so it has to be in place
    // before a test calls build().
    editSettings = [base](Settings& s) {
      s.errorReportHost = base;
      s.logHost = base;
    };
    // A device that names no model and no platform version.
    options.profile.model = "";
    // The addresses expected below show the two empty fields as md=N%2FA and plv=0.
    options.profile.platformVersion = "";
  }
  // Steps frames while it waits, because the request and its answer need the engine to keep
  // running.
  bool received(std::size_t n) {
    return waitForServer([&] { return reports.count() >= n; });
  }
};

TEST_F(LogHandlerTest, TheSubmissionAddressHasItsKeysInOrderAndEncodesWhatItShould) {
  build();
  app->logger().setLogLevel(LogLevel::Debug);
  toMenu();
  auto& lh = app->core().loghandler();
  ASSERT_TRUE(lh.submit("scene"));
  ASSERT_TRUE(received(1));
  const std::string uuid = Utils::urlEncode(std::string_view(app->state().UUID));
  // The whole address is compared, so a change in the order of keys fails too. A space is sent as
  // "+", a hyphen as %2D and a slash as %2F.
  EXPECT_EQ(reports.target(0),
            "/xp//loghandler.php?m=google&pn=se.velmora.puzzle.glintwood.free&en=puzzle&v=331"
            "&t=MenuScene+%2D+scene&md=N%2FA&pln=android&plv=0&cv=2024.3703&u=" +
                uuid + "&d=1&s=MenuScene+%2D+");
  // The server notes a request before it answers, so received(1) does not mean that the reply has
  // been handled. The log line does.
  EXPECT_TRUE(waitForServer([&] { return countLines("loghandler submission success") == 1; }));
  EXPECT_EQ(countLines("(Complete payload sent)"), 1);
}

TEST_F(LogHandlerTest, TheErrorReportCarries331AndNoModelAsNA) {
  build();
  toMenu();
  // The stack trace is followed by the last line printed: on an ordinary device
  // the app-analytics wrapper's start.
  const std::string lastLog = app->logger().LASTLOG();
  EXPECT_NE(lastLog.find("[Analytics] Firebase init"), std::string::npos) << lastLog;
  // The report keeps the file name and drops its directories: "/src/game/menus/x.cpp:12: boom" is
  // sent as "x.cpp:12: boom", encoded.
  app->core().unhandledErrorListener("/src/game/menus/x.cpp:12: boom", "trace");
  ASSERT_TRUE(received(1));
  EXPECT_EQ(reports.target(0),
            "/xp/errorhandler.php?m=google&pn=se.velmora.puzzle.glintwood.free&en=puzzle&v=331"
            "&e=x.cpp%3A12%3A+boom&s=" +
                Utils::urlEncode(std::string_view("trace\n\n" + lastLog)) +
                "&md=N%2FA&pln=android&plv=0&cv=2024.3703&a=arm64%2Dv8a");
}

TEST_F(LogHandlerTest, ALongLogOfEncodedBytesIsCutToFitTheAddress) {
  build();
  app->logger().setLogLevel(LogLevel::Debug);
  toMenu();
  // Every byte of "%/&" encodes to three characters.
  for (int i = 0; i < 120; ++i) app->logger().log("Filler", std::string(40, '%'), "/&");
  // 120 lines of 42 filler bytes make 5040, which grow to 15120 characters once encoded.
  ASSERT_GT(app->logger().getLogString().size(), 5000u);
  ASSERT_TRUE(app->core().loghandler().submit("logger"));
  ASSERT_TRUE(received(1));
  const std::string sent = reports.target(0);
  EXPECT_LE(sent.size() + reports.base().size(), Loghandler::kMaxAddress);
  // Nine bytes take up at most 27 encoded characters, so a log cut just until it fits ends less
  // than 27 below the limit.
  EXPECT_GT(sent.size() + reports.base().size(), Loghandler::kMaxAddress - 3 * 9) << "cut 9 bytes at a time";
  EXPECT_EQ(countLines("(Truncated payload sent)"), 1);
}

TEST_F(LogHandlerTest, ASlowOrFailingServerCostsALogLineNeverAFrame) {
  build();
  app->logger().setLogLevel(LogLevel::Debug);
  toMenu();
  auto& lh = app->core().loghandler();
  lh.track("answer", "42");
  reports.delayMs = 1500;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(lh.submit("answer"));
  h->step(10);
  // Had submit() or a frame waited for the answer, at least 1500 ms would have passed. The active
  // request below shows that the answer was still due.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000)) << "frames go on";
  EXPECT_EQ(h->engine().http().activeCount(), 1u);
  ASSERT_TRUE(waitForServer([&] { return countLines("loghandler submission success") == 1; }));

  reports.delayMs = 0;
  reports.status = 500;
  ASSERT_TRUE(lh.submit("answer"));
  ASSERT_TRUE(waitForServer([&] { return countLines("loghandler submission failed:") == 1; }));
  h->advance(500);
  // One slow request and one that failed; a retry within the 500 ms would make three.
  EXPECT_EQ(reports.count(), 2u) << "no retry";
}

}  // namespace
}  // namespace game::settingstest
