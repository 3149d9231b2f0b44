/*
 * Pins down the exact text the logger writes and the three places it goes: the console callback,
 * the last line and the device log. A call passes the level test of its tag, or the global one,
 * and is then formatted as prefix, tag, values and caller suffix; a filtered call leaves all three
 * places as they were. The fixture collects console lines in a vector, so tests can compare them
 * with what the logger itself keeps. The path tests at the end do without the fixture and cover
 * how the caller's source path is shortened.
 */
#include "game/core/logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/translation.hpp"

namespace game {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// A fresh logger for each test: the global level is LOG, no tag has a level of its own, and the
// device log holds only its header.
struct LoggerFixture : ::testing::Test {
  Logger logger;
  std::vector<std::string> console;
  void SetUp() override {
    logger.setConsole([this](const std::string& s) { console.push_back(s); });
  }
};

TEST_F(LoggerFixture, LineHasPrefixTagValuesAndCallerSuffix) {
  logger.log("Ads", "loaded");
  ASSERT_EQ(console.size(), 1u);
  const std::string& line = console[0];
  EXPECT_THAT(line, StartsWith("LOG  : [Ads] loaded ["));
  // The suffix: [path:function:line], the path relative to the tree.
  EXPECT_THAT(line, MatchesRegex(R"(LOG  : \[Ads\] loaded \[tests/game/core/logger_test\.cpp:[^:]+:[0-9]+\])"));
  // The last line is kept with its suffix, exactly as the console got it.
  EXPECT_EQ(logger.LASTLOG(), line);
}

TEST_F(LoggerFixture, PrefixPerLevel) {
  // The finest level, so that all five calls get through.
  logger.setLogLevel(LogLevel::Dump);
  logger.error("T", "e");
  logger.warning("T", "w");
  logger.log("T", "l");
  logger.debug("T", "d");
  logger.dump("T", "u");
  ASSERT_EQ(console.size(), 5u);
  // Prefixes are padded to five characters before the colon, which keeps the tags in one column.
  EXPECT_THAT(console[0], StartsWith("!ERR : [T] e "));
  EXPECT_THAT(console[1], StartsWith("!WARN: [T] w "));
  EXPECT_THAT(console[2], StartsWith("LOG  : [T] l "));
  EXPECT_THAT(console[3], StartsWith("DEBUG: [T] d "));
  EXPECT_THAT(console[4], StartsWith("DUMP : [T] u "));
}

TEST_F(LoggerFixture, ValuesPrintedInOrderEachFollowedByABlank) {
  logger.setLogLevel(LogLevel::Debug);
  logger.debug("System", "a text", 1, true, 2.5);
  EXPECT_THAT(logger.LASTLOG(), StartsWith("DEBUG: [System] a text 1 true 2.5 ["));
}

TEST_F(LoggerFixture, SingleArgumentGoesUnderGlobal) {
  // A lone argument is the message, not the tag. A null tag, as in the second call, ends up under
  // the same name.
  logger.error("just a message");
  EXPECT_THAT(logger.LASTLOG(), StartsWith("!ERR : [_global] just a message ["));
  logger.log(nullptr, "no tag", 3);
  EXPECT_THAT(logger.LASTLOG(), StartsWith("LOG  : [_global] no tag 3 ["));
}

TEST_F(LoggerFixture, AbsentValueEndsTheList) {
  std::optional<std::string> none;
  logger.log("T", "a", none, "b");
  // The empty optional is not printed, and "b" after it is dropped too.
  EXPECT_THAT(logger.LASTLOG(), StartsWith("LOG  : [T] a ["));
}

TEST_F(LoggerFixture, LevelsPerTagAndForceGlobal) {
  logger.debug("Ads", "hidden");
  EXPECT_TRUE(console.empty()) << "global level starts at LOG";

  // A tag's own level overrides the global one for that tag only: "Promo" still follows the global
  // LOG level, and its dump stays hidden.
  logger.setLogLevel(LogLevel::Dump, std::string("Ads"));
  logger.dump("Ads", "shown");
  logger.dump("Promo", "hidden");
  ASSERT_EQ(console.size(), 1u);
  EXPECT_THAT(console[0], HasSubstr("shown"));

  // The flag sets the global level and removes the levels of the tags. "Ads" had been at Dump, so
  // without the removal this line would still be shown.
  logger.setLogLevel(LogLevel::Warning, true);
  logger.log("Ads", "hidden too");
  EXPECT_EQ(console.size(), 1u) << "force-global drops the tag's own level";
  EXPECT_FALSE(logger.tagLevel("Ads").has_value());
}

TEST_F(LoggerFixture, FailedLevelTestChangesNothing) {
  logger.log("T", "first");
  const std::string last = logger.LASTLOG();
  const std::string dev = logger.getLogString();
  logger.dump("T", "filtered");
  EXPECT_EQ(logger.LASTLOG(), last);
  EXPECT_EQ(logger.getLogString(), dev);
}

TEST_F(LoggerFixture, InvalidLevelIsRefused) {
  // Levels run from 0 to 4: -1 lies just below, 5 just above, and 7 further out.
  for (int bad : {-1, 5, 7}) {
    try {
      logger.setLogLevel(bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid log level");
    }
  }
  // The check comes before the assignment, so a refused value leaves the old level in place.
  EXPECT_EQ(logger.globalLevel(), LogLevel::Log);
}

TEST_F(LoggerFixture, RecordDumpIndentsNestedRecordsByKeyLengthPlusFour) {
  nlohmann::json rec = nlohmann::json::parse(R"({"name":"a \"b\"","inner":{"n":1}})");
  logger.log("T", rec);
  const std::string& line = logger.LASTLOG();
  // The table address differs from run to run, so the dump is checked in pieces instead of as a
  // whole.
  EXPECT_THAT(line, StartsWith("LOG  : [T]  table: 0x"));
  EXPECT_THAT(line, HasSubstr(" {\n"));
  // Quotes inside a string are escaped in the dump.
  EXPECT_THAT(line, HasSubstr("    [name] => (string) \"a \\\"b\\\"\"\n"));
  EXPECT_THAT(line, HasSubstr("    [inner] => table: "));
  // "inner" has 5 characters: its lines are indented by 4 + 5 + 4 blanks.
  EXPECT_THAT(line, HasSubstr("\n" + std::string(13, ' ') + "[n] => (number) 1\n"));
  EXPECT_THAT(line, HasSubstr("\n    }\n"));
}

TEST_F(LoggerFixture, PrintLogLevelsBypassesTheLevelTestAndTheLogs) {
  logger.setLogLevel(LogLevel::Debug, std::string("Ads"));
  // The list goes straight to the console without prefix or suffix. Neither the last line nor the
  // device log records it, so both still look as they did at the start. A tag with its own level
  // is listed with "user_" before its name.
  logger.printLogLevels();
  ASSERT_EQ(console.size(), 3u);
  EXPECT_EQ(console[0], "Current LOG LEVELS:");
  EXPECT_EQ(console[1], "\tcategory: _global level: log");
  EXPECT_EQ(console[2], "\tcategory: user_Ads level: debug");
  EXPECT_EQ(logger.LASTLOG(), "");
  EXPECT_EQ(logger.getLogString(), Logger::kDeviceLogHeader);
}

TEST_F(LoggerFixture, DeviceLogIsNewestFirstWithoutSuffix) {
  logger.log("T", "A");
  logger.log("T", "B");
  // New lines go in front, so the header, written first, ends up last. Every line keeps the blank
  // after its last value, where the console line would go on with the caller suffix.
  EXPECT_EQ(logger.getLogString(), "LOG  : [T] B \nLOG  : [T] A \nBegin device log (not in simulator)");
}

TEST_F(LoggerFixture, SimulatorKeepsNoDeviceLog) {
  logger.setSimulator(true);
  logger.log("T", "A");
  EXPECT_EQ(logger.getLogString(), "Begin device log (not in simulator)");
  // Only the device log is left out in the simulator; the last line is still kept.
  EXPECT_THAT(logger.LASTLOG(), HasSubstr("A"));
}

TEST_F(LoggerFixture, DeviceLogStaysWithinItsBoundKeepingNewestLines) {
  logger.setDeviceLogLimit(200);
  for (int i = 0; i < 1000; ++i) logger.log("T", "line", i);
  const std::string dev = logger.getLogString();
  EXPECT_LE(dev.size(), 200u + std::string(Logger::kDeviceLogHeader).size());
  EXPECT_THAT(dev, StartsWith("LOG  : [T] line 999 \n"));
  EXPECT_THAT(dev, Not(HasSubstr("line 0 ")));
}

// The query runs before the level test, so even a call that prints nothing asks it once.
TEST_F(LoggerFixture, DebugDeviceIsAskedOnEveryCallEvenWhenFiltered) {
  int asked = 0;
  logger.setDebugDeviceQuery([&] {
    ++asked;
    return false;
  });
  logger.log("T", "shown");
  logger.dump("T", "filtered");
  EXPECT_EQ(asked, 2);
}

TEST(LoggerPaths, SourcePathsAreRelativeToTheTree) {
  EXPECT_EQ(Logger::relativeSource("game/core/app.cpp"), "game/core/app.cpp");
  // Leading "../" and "./" steps are removed.
  EXPECT_EQ(Logger::relativeSource("../../game/core/app.cpp"), "game/core/app.cpp");
  EXPECT_EQ(Logger::relativeSource("./game/core/app.cpp"), "game/core/app.cpp");
  // An absolute path outside the tree is reduced to its file name.
  EXPECT_EQ(Logger::relativeSource("/home/builder/elsewhere/x.cpp"), "x.cpp");
}

// The caller path of real calls, here and in a module of the game, in every mode
// and on every platform: the shortening of the simulator and of a developer
// device finds no "builds" or platform folder in the tree's own paths, so the
// path relative to the tree is what every line names.
TEST(LoggerPaths, DebugShortening) {
  struct Mode {
    const char* name;
    bool simulator;
    bool debugDevice;
  } modes[] = {{"device", false, false}, {"simulator", true, false}, {"developer device", false, true}};
  for (const auto& mode : modes) {
    // The empty string covers a logger that was given no platform folder.
    for (const char* platform : {"android", "ios", "macos", "win32", ""}) {
      SCOPED_TRACE(std::string(mode.name) + " on " + (*platform ? platform : "no platform"));
      Logger logger;
      std::vector<std::string> console;
      logger.setConsole([&](const std::string& l) { console.push_back(l); });
      logger.setSimulator(mode.simulator);
      logger.setDebugDeviceQuery([&] { return mode.debugDevice; });
      logger.setPlatformFolder(platform);
      // Lets the language line of Translation through, whatever its level.
      logger.setLogLevel(LogLevel::Dump);

      // Must stay directly above the log call: the suffix names the line of that call, and a line
      // put in between would make the number wrong.
      const int line = __LINE__ + 1;
      logger.log("T", "here");
      ASSERT_FALSE(console.empty());
      // TestBody is the function into which GoogleTest puts the body of a test, so it is the
      // caller named here.
      EXPECT_THAT(console.back(),
                  ::testing::EndsWith("[tests/game/core/logger_test.cpp:TestBody:" + std::to_string(line) + "]"));
      Translation texts(logger, nlohmann::json::object(), "sv_SE");  // logs its language
      const auto fromModule = std::find_if(console.begin(), console.end(), [](const std::string& l) {
        return l.find("[System] Language: sv") != std::string::npos;
      });
      ASSERT_NE(fromModule, console.end());
      EXPECT_THAT(*fromModule, MatchesRegex(R"(.*\[game/core/translation\.cpp:[A-Za-z]+:[0-9]+\])"));
    }
  }
}

// The shortening rule itself, on the backslash-separated paths it is made for.
TEST(LoggerPaths, ShorteningOfBackslashPaths) {
  // Everything up to and including the folder below "builds" is removed.
  EXPECT_EQ(Logger::shortenPath("C:\\work\\builds\\abc\\main.lua", "android"), "main.lua");
  // Without "builds", the path is cut after the platform folder instead.
  EXPECT_EQ(Logger::shortenPath("D:\\proj\\android\\Classes\\x.lua", "android"), "Classes\\x.lua");
  // Neither folder occurs here, so the path comes back unchanged.
  EXPECT_EQ(Logger::shortenPath("game/core/app.cpp", "android"), "game/core/app.cpp");
}

}  // namespace
}  // namespace game
