// The app-analytics wrapper: with no plug-in behind it, each call is one log line
// under "Analytics", and the program's start-up makes it and runs its init once.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/testing/harness.hpp"
#include "game/ads/firebase_analytics_wrapper.hpp"
#include "game/app/app.hpp"
#include "game/core/logger.hpp"
#include "tests/game/core/console_lines.hpp"

namespace {

using game::FirebaseAnalyticsWrapper;

// Each row pairs one call with the line it must leave. A fresh logger and console per row make the
// size check mean exactly one line for that call, constructor included.
TEST(FirebaseAnalyticsWrapper, EachCallLogsWhatItWouldSendUnderAnalytics) {
  struct Case {
    std::string name;
    std::function<void(FirebaseAnalyticsWrapper&)> call;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"init", [](FirebaseAnalyticsWrapper& w) { w.init(); }, "Firebase init"},
      {"logEvent",
       [](FirebaseAnalyticsWrapper& w) {
         w.logEvent("level_start", {{"level", 3}});
       },
       "Firebase log eventId: level_start"},
      {"setUserProperties", [](FirebaseAnalyticsWrapper& w) { w.setUserProperties("store", "google"); },
       "Firebase set user property: store = google"},
      {"setUserId", [](FirebaseAnalyticsWrapper& w) { w.setUserId("42"); }, "Firebase set user id = 42"},
      {"setCurrentScreen", [](FirebaseAnalyticsWrapper& w) { w.setCurrentScreen("menu", "MenuScene"); },
       "Firebase set current screen: menu, MenuScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game::Logger logger;
    game::testing::ConsoleLines console;
    console.attachTo(logger);
    FirebaseAnalyticsWrapper wrapper(logger);
    c.call(wrapper);
    ASSERT_EQ(console.lines.size(), 1u);
    // The text is searched for within the line, since the logger may put more around it. For
    // logEvent the row names just the event, so the parameters are not part of the check.
    EXPECT_NE(console.lines[0].find("[Analytics] " + c.line), std::string::npos) << console.lines[0];
  }
}

TEST(FirebaseAnalyticsWrapper, StartUpMakesItAndLogsItsInitOnce) {
  engine::testing::Harness h;
  std::vector<std::string> lines;
  game::AppSeams seams;
  // The callback writes to lines by reference, so lines has to be declared before app and outlive
  // it, as does the harness whose engine the app runs on.
  seams.console = [&lines](const std::string& line) { lines.push_back(line); };
  seams.promoLoader = false;
  std::string error;
  auto app = game::makeApp(h.engine(), game::GameOptions{}, &error, std::move(seams));
  ASSERT_NE(app, nullptr) << error;
  EXPECT_NE(dynamic_cast<FirebaseAnalyticsWrapper*>(app->appAnalytics()), nullptr);
  h.start();
  h.advance(3000);  // through the intro to the main menu
  const auto inits = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("[Analytics] Firebase init") != std::string::npos;
  });
  // The lines are collected from the moment the app is made, so the init is counted whether it
  // runs in makeApp or after the start; zero and two both fail.
  EXPECT_EQ(inits, 1);
}

}  // namespace
