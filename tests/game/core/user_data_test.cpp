/*
 * Exercises the loading and saving of data.json: defaults, round trips, damaged or odd files,
 * limits of single values, failed writes and name checks. A UserData made by the fixture reads the
 * file into the shared record g on init and writes g back on save, so tests change g directly and
 * then look at the file, or plant a file and then look at g. Time and identifiers come from the
 * fixture's own counters, which makes sums, names of kept-aside files and uuids predictable.
 * Resetting g before a second init proves that a value really came from the disk.
 */
#include "game/core/user_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

#include "game/core/logger.hpp"
#include "tests/engine/files/hostile_files.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives a test its own folder, record, clock and uuid counter. UserData works on g and config in
// place, so several instances made in one test share them.
struct UserDataFixture : ::testing::Test {
  fs::path dir;
  PersistedData g;
  AppConfig config;
  Logger logger;
  Settings settings;
  GameConfigRecord gameConfig;
  // Wall clock in seconds, moved by the tests. It also forms the suffix of kept-aside files, as in
  // data.json.bad-1700000000.
  std::int64_t now = 1'700'000'000;
  int uuids = 0;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run side by side out of each other's files.
    dir = fs::temp_directory_path() / ("core_userdata_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an interrupted earlier run under the same name may have left, since a stray
    // data.json would turn a first run into a later one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    logger.setConsole([](const std::string&) {});
    gameConfig = loadGameConfig(config, settings, "Android");
    // The session starts at the current time, so a save adds no play time until a test moves the
    // clock.
    config.sessionTimeStamp = now;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Does not load anything: init is left to the test, which can plant a file first. The clock
  // callback reads the fixture's now at each call, so later changes to it are seen.
  UserData make() {
    UserData u(g, config, logger, dir, gameConfig, [this] { return now; });
    u.setUuidGenerator([this] { return "uuid-" + std::to_string(++uuids); });
    return u;
  }
  // Binary mode keeps the bytes as given, and the temporary stream is closed before the call
  // returns.
  void writeFile(const std::string& text) { std::ofstream(dir / "data.json", std::ios::binary) << text; }
  // A file that cannot be opened reads as an empty string here, so tests that care about its
  // existence check that separately.
  std::string readFile(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Throws if the file is missing or not JSON, which fails the test that called it.
  json fileJson() const { return json::parse(readFile(dir / "data.json")); }
};

TEST_F(UserDataFixture, FirstRunWritesTheDefaultsAtOnce) {
  auto u = make();
  u.init();
  ASSERT_TRUE(fs::exists(dir / "data.json"));
  json j = fileJson();
  // Zero launches on a first run, although the session already counts as one; an existing file
  // without this key gives one launch instead.
  EXPECT_EQ(j["numberOfLaunches"], 0);
  EXPECT_EQ(j["sessions"], 1);
  EXPECT_EQ(j["gameMode"], 6);
  EXPECT_EQ(j["difficulty"], 1);
  EXPECT_EQ(j["musicSetting"], true);
  EXPECT_EQ(j["soundSetting"], true);
  EXPECT_EQ(j["rewardSetting"], true);
  EXPECT_EQ(j["rateApp"], false);
  EXPECT_EQ(j["levels"].size(), 30u);
  EXPECT_EQ(j["uuid"], "uuid-1");
  // An optional without a value is left out of the file and not written as null.
  EXPECT_FALSE(j.contains("devDeviceType"));
  EXPECT_EQ(j["playedLevels"].size(), 30u);
  // Nothing but the file itself is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(UserDataFixture, RoundTripKeepsEveryPersistedField) {
  {
    // This instance ends with the block, so only the file and g remain, and g is cleared below.
    auto u = make();
    u.init();
    // One entry without an image and one with, to cover both states of the optional.
    g.levels = {LevelEntry{1, "fireworks", std::nullopt, std::nullopt},
                LevelEntry{2, "random", std::string("1700.jpg"), std::nullopt}};
    g.rateApp = true;
    g.gameMode = 56;
    g.difficulty = 3;
    g.numberOfLaunches = 4;
    g.sessions = 5;
    g.devDeviceType = "debug";
    g.rewardSetting = false;
    g.musicSetting = false;
    g.didEnterGameScene = true;
    g.completionPercentages["pack.a"]["3"] = "40";
    g.highestPieces["userPuzzles"]["1"] = "72";
    g.downloadedAppIDs = {InstalledPack{"se.velmora.puzzle.stompadon.free", 24, std::nullopt}};
    g.abExperiments["pack.a"] = AbExperiment{"exp1", "icon_b.png"};
    g.vibrateSetting = false;
    ASSERT_TRUE(u.save());
  }
  // Copied after the save, so it also holds the uuid that init generated.
  PersistedData before = g;
  // Everything the checks find in g after this must have been read from the file.
  g = PersistedData{};
  auto u = make();
  u.init();
  EXPECT_EQ(g.levels, before.levels);
  EXPECT_TRUE(g.rateApp);
  EXPECT_EQ(g.gameMode, 56);
  EXPECT_EQ(g.difficulty, 3);
  EXPECT_EQ(g.numberOfLaunches, 4);
  EXPECT_EQ(g.sessions, 5);
  EXPECT_EQ(g.devDeviceType, std::optional<std::string>("debug"));
  EXPECT_FALSE(g.rewardSetting);
  EXPECT_FALSE(g.musicSetting);
  EXPECT_TRUE(g.soundSetting);
  EXPECT_EQ(g.UUID, before.UUID);
  EXPECT_TRUE(g.didEnterGameScene);
  EXPECT_EQ(g.completionPercentages, before.completionPercentages);
  EXPECT_EQ(g.highestPieces, before.highestPieces);
  EXPECT_EQ(g.downloadedAppIDs, before.downloadedAppIDs);
  EXPECT_EQ(g.abExperiments, before.abExperiments);
  EXPECT_FALSE(g.vibrateSetting);

  // Every field of the table: its example, stored in a file, is loaded, differs
  // from the default, is saved as it stood and reads back the same.
  const PersistedData defaults = [&] {
    // An empty folder makes init take the first-run path, so g then holds the plain defaults.
    fs::remove_all(dir);
    fs::create_directories(dir);
    g = PersistedData{};
    auto fresh = make();
    fresh.init();
    return g;
  }();
  json examples = json::object();
  for (const auto& f : UserData::fields()) examples[f.key] = f.example;
  writeFile(examples.dump());
  g = PersistedData{};
  auto first = make();
  first.init();
  const PersistedData loaded = g;
  // The clock still stands at the session start, so the save adds nothing to the play-time sums
  // and they can equal their examples.
  ASSERT_TRUE(first.save());
  const json saved = fileJson();
  // The second load reads what the first instance wrote, not the file planted by the test.
  g = PersistedData{};
  auto second = make();
  second.init();
  for (const auto& f : UserData::fields()) {
    SCOPED_TRACE(f.key);
    ASSERT_TRUE(saved.contains(f.key));
    // Such a field ignores the stored value on load. The check below compares with playedLevels by
    // name, so another field with this flag would need its own expected value.
    if (f.rebuiltOnLoad) {
      EXPECT_TRUE(f.same(loaded, defaults)) << "rebuilt whatever the file holds";
      EXPECT_EQ(saved[f.key], json(defaults.playedLevels));
      continue;
    }
    EXPECT_FALSE(f.same(loaded, defaults)) << "the example must pass the check and differ from the default";
    EXPECT_EQ(saved[f.key], f.example) << "stored as it was read, with the same JSON types";
    EXPECT_TRUE(f.same(g, loaded)) << "read back the same";
  }
  // With the contains check on each key above, equal counts mean that the file has no extra key.
  EXPECT_EQ(saved.size(), UserData::fields().size()) << "nothing is written that the table does not hold";
}

// The keys of data.json that earlier versions wrote and read: the table holds each
// of them once, and no other.
TEST(UserDataFields, TheTableHoldsEveryKeyOfTheFileOnce) {
  // Written out apart from the table, so that a renamed key, which would lose the value players
  // have stored, fails here.
  const std::set<std::string> keys = {"levels",
                                      "rateApp",
                                      "gameMode",
                                      "difficulty",
                                      "numberOfLaunches",
                                      "sessions",
                                      "cumulativeSecondsPlayed",
                                      "noRatingSecondsPlayed",
                                      "devDeviceType",
                                      "rewardSetting",
                                      "musicSetting",
                                      "soundSetting",
                                      "uuid",
                                      "didEnterGameScene",
                                      "completionPercentages",
                                      "highestPieces",
                                      "downloadedAppIDs",
                                      "abExperiments",
                                      "cviSetting",
                                      "speedSetting",
                                      "sizeSetting",
                                      "vibrateSetting",
                                      "cardFlipDelaySetting",
                                      "levelToggle",
                                      "audioLocale",
                                      "puzzlesCompleted",
                                      "userConsent",
                                      "fillData",
                                      "drawData",
                                      "dinosCollected",
                                      "cardsCollected",
                                      "dinoTrophies",
                                      "dropTrophies",
                                      "lastDino",
                                      "lastDrop1",
                                      "lastDrop2",
                                      "playedLevels"};
  // A multiset keeps duplicates: the set comparison finds missing or extra keys, and the size
  // finds a repeated one, 38 entries against 37.
  std::multiset<std::string> inTable;
  for (const auto& f : UserData::fields()) inTable.insert(f.key);
  EXPECT_EQ(std::set<std::string>(inTable.begin(), inTable.end()), keys);
  EXPECT_EQ(inTable.size(), keys.size()) << "a key twice";
}

TEST_F(UserDataFixture, MissingKeysTakeTheirDefaults) {
  // The wrong playedLevels value is there on purpose: the list is rebuilt as 30 zeros whatever the
  // file holds.
  writeFile(R"({"musicSetting": false, "playedLevels": [1, 2, 3]})");
  auto u = make();
  u.init();
  EXPECT_FALSE(g.musicSetting);
  EXPECT_TRUE(g.soundSetting);
  EXPECT_EQ(g.numberOfLaunches, 1) << "an existing file without the key counts one launch";
  // The second number shows that init asked the generator twice: once before it found the key
  // missing and once for the missing key.
  EXPECT_EQ(g.UUID, "uuid-2") << "a new identifier when the file has none";
  EXPECT_EQ(g.playedLevels, std::vector<int>(30, 0));
  EXPECT_EQ(g.levels.size(), 30u);
  EXPECT_EQ(readFile(dir / "data.json"), R"({"musicSetting": false, "playedLevels": [1, 2, 3]})")
      << "loading does not rewrite an existing file";
  // Until this save the new identifier exists only in memory.
  u.save();
  EXPECT_EQ(fileJson()["uuid"], "uuid-2");
}

TEST_F(UserDataFixture, UnreadableFileIsKeptAsideNotOverwritten) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"not json", "this is {not json"},
      {"empty", ""},
      {"array", "[1,2,3]"},
      {"string", "\"text\""},
      // Deep enough to overflow the stack of any recursive copy or dump of it.
      {"nested deep", R"({"gameMode":9,"fillData":)" + std::string(60000, '[') + std::string(60000, ']') + "}"}};
  for (const auto& c : cases) {
    // The clock stands still, so without an empty folder the second case would find its aside name
    // taken and get a suffixed one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFile(c.content);
    g = PersistedData{};
    auto u = make();
    u.init();
    // The deeply nested case stores game mode 9, so a 6 here also shows that nothing is taken from
    // a file that is refused.
    EXPECT_EQ(g.gameMode, 6) << c.name;
    EXPECT_EQ(g.sessions, 1) << c.name;
    const fs::path aside = dir / ("data.json.bad-" + std::to_string(now));
    ASSERT_TRUE(fs::exists(aside)) << c.name;
    EXPECT_EQ(u.keptAside(), aside);
    EXPECT_EQ(readFile(aside), c.content) << c.name;
    EXPECT_FALSE(fs::exists(dir / "data.json")) << c.name << ": defaults wait for the next save";
    // The move aside left the name free, so this save creates a new file and does not touch the
    // kept copy.
    ASSERT_TRUE(u.save());
    EXPECT_EQ(fileJson()["gameMode"], 6);
    EXPECT_EQ(readFile(aside), c.content) << "the kept copy survives the save";
  }
}

TEST_F(UserDataFixture, WhatIsNotARegularFileIsKeptAsideWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Placed under the exact name of the data file, so that init meets it where it expects a
    // regular file.
    c.make(dir / "data.json");
    g = PersistedData{};
    auto u = make();
    u.init();  // a blocking open of the FIFO would never return
    EXPECT_EQ(g.sessions, 1);
    EXPECT_EQ(u.keptAside(), dir / ("data.json.bad-" + std::to_string(now)));
    // Would fail if the folder or FIFO still stood under the file's name.
    ASSERT_TRUE(u.save());
    EXPECT_EQ(fileJson()["gameMode"], 6);
  }
}

// Whatever stands in the file's place, the start neither waits nor takes it into
// memory: it is kept aside like a file that does not decode, and the defaults
// reach the disk with the next save.
TEST_F(UserDataFixture, HostileFilesAreKeptAsideUnread) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    fs::remove_all(dir);
    fs::create_directories(dir);
    testsupport::plantHostile(h, dir / "data.json");
    g = PersistedData{};
    config.sessionTimeStamp = now;
    auto u = make();
    u.init();
    EXPECT_EQ(g.sessions, 1);
    EXPECT_EQ(g.gameMode, 6);
    const fs::path aside = dir / ("data.json.bad-" + std::to_string(now));
    EXPECT_EQ(u.keptAside(), aside);
    // symlink_status looks at the entry itself, so a link counts as present even if its target is
    // missing; a plain exists would follow it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << "what was there is kept, not written over";
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "data.json")));
    ASSERT_TRUE(u.save());
    EXPECT_EQ(fileJson()["gameMode"], 6);
  }
}

TEST_F(UserDataFixture, SecondCorruptFileInTheSameSecondGetsItsOwnName) {
  // Takes the name that the next kept-aside file would get in this same second.
  std::ofstream(dir / ("data.json.bad-" + std::to_string(now))) << "older";
  writeFile("garbage");
  auto u = make();
  u.init();
  EXPECT_EQ(readFile(dir / ("data.json.bad-" + std::to_string(now))), "older");
  // The taken name gets a counter, so the older copy is not overwritten.
  EXPECT_EQ(readFile(dir / ("data.json.bad-" + std::to_string(now) + "-1")), "garbage");
}

TEST_F(UserDataFixture, WrongTypesFallBackToDefaults) {
  // Almost every value has a wrong type or lies out of range. Some maps and lists mix good and bad
  // entries, because a bad entry is dropped alone while its good neighbours stay.
  writeFile(R"({
    "gameMode": 7, "difficulty": 4, "rateApp": "yes", "numberOfLaunches": -3, "sessions": "many",
    "cumulativeSecondsPlayed": -50, "noRatingSecondsPlayed": "x", "devDeviceType": 3,
    "musicSetting": 0, "soundSetting": "false", "rewardSetting": null, "uuid": 12,
    "didEnterGameScene": 1, "levels": {"a": 1},
    "completionPercentages": {"../evil": {"1": "50"}, "pack.ok": {"2": 30, "x": "1", "3": true}},
    "highestPieces": [1],
    "downloadedAppIDs": [{"id": "../../etc", "levelCount": 3}, {"id": "good.pack", "levelCount": "9"}, 5],
    "abExperiments": {"p.a": {"experimentName": "e", "filename": "../x.png"}, "p.b": {"experimentName": "e", "filename": "b.png"}},
    "sizeSetting": "big", "fillData": [1]
  })");
  auto u = make();
  u.init();
  EXPECT_EQ(g.gameMode, 6);
  EXPECT_EQ(g.difficulty, 1);
  // The switches that start off need a stored true: neither the text yes nor the number 1 turns
  // one on.
  EXPECT_FALSE(g.rateApp);
  // A refused count takes the same default as a missing key in an existing file, which is 1 and
  // not the 0 of a first run.
  EXPECT_EQ(g.numberOfLaunches, 1);
  EXPECT_EQ(g.sessions, 1);
  EXPECT_EQ(g.cumulativeSecondsPlayed, 0);
  EXPECT_EQ(g.noRatingSecondsPlayed, 0);
  EXPECT_FALSE(g.devDeviceType.has_value());
  EXPECT_TRUE(g.musicSetting) << "only a stored false switches it off";
  EXPECT_TRUE(g.soundSetting);
  EXPECT_TRUE(g.rewardSetting);
  EXPECT_EQ(g.UUID, "uuid-2");
  EXPECT_FALSE(g.didEnterGameScene);
  EXPECT_EQ(g.levels.size(), 30u);
  ASSERT_EQ(g.completionPercentages.size(), 1u);
  // The number 30 is converted to text. The entry under x goes because its key is no number, and
  // the one under 3 because true is no percentage.
  EXPECT_EQ(g.completionPercentages["pack.ok"], (std::map<std::string, std::string>{{"2", "30"}}));
  EXPECT_TRUE(g.highestPieces.empty());
  ASSERT_EQ(g.downloadedAppIDs.size(), 1u);
  EXPECT_EQ(g.downloadedAppIDs[0].id, "good.pack");
  // The pack has a valid id and stays, but its level count is text and becomes 0.
  EXPECT_EQ(g.downloadedAppIDs[0].levelCount, 0);
  ASSERT_EQ(g.abExperiments.size(), 1u);
  // The entry p.a is dropped because its file name leads out of the folder.
  EXPECT_TRUE(g.abExperiments.count("p.b"));
  EXPECT_DOUBLE_EQ(g.sizeSetting, 0.4);
  // A stored array is replaced by an object, the kind of value this field holds.
  EXPECT_TRUE(g.fillData.is_object());
}

TEST_F(UserDataFixture, GameModeAcceptsOnlyTheSevenCounts) {
  // The accepted counts come first and g is not reset in between, so a refused value must give 6
  // and not leave the 72 loaded before it.
  for (int mode : {6, 9, 12, 16, 30, 56, 72, 0, 8, 100, -6}) {
    writeFile(json{{"gameMode", mode}}.dump());
    auto u = make();
    u.init();
    const bool valid = mode == 6 || mode == 9 || mode == 12 || mode == 16 || mode == 30 || mode == 56 || mode == 72;
    EXPECT_EQ(g.gameMode, valid ? mode : 6) << mode;
  }
}

TEST_F(UserDataFixture, LevelEntriesWithBadIdsOrUnsafeNamesAreDropped) {
  // Three of the seven entries survive: 1, 4 and 6. The others have an id of zero, a text id, an
  // image path that leaves the folder and a fractional id.
  writeFile(R"({"levels": [{"id": 1, "winParticle": "stars"}, {"id": 0}, {"id": "2"}, {"id": 3, "image": "../../x.jpg"},
                           {"id": 4, "image": "empty"}, {"id": 5.5}, {"id": 6, "winParticle": 7}]})");
  auto u = make();
  u.init();
  ASSERT_EQ(g.levels.size(), 3u);
  EXPECT_EQ(g.levels[0].winParticle, "stars");
  EXPECT_EQ(g.levels[1].id, 4);
  EXPECT_EQ(g.levels[1].image, std::optional<std::string>("empty"));
  EXPECT_EQ(g.levels[2].id, 6);
  // A wrong particle type costs only that value, which becomes random; the entry itself stays.
  EXPECT_EQ(g.levels[2].winParticle, "random");
}

TEST_F(UserDataFixture, PlayTimeSumsAddTheTimeSinceStartOnceAndNeverGoNegative) {
  writeFile(R"({"cumulativeSecondsPlayed": 100, "noRatingSecondsPlayed": 10})");
  auto u = make();
  u.init();
  now += 50;
  u.save();
  EXPECT_EQ(fileJson()["cumulativeSecondsPlayed"], 150);
  EXPECT_EQ(fileJson()["noRatingSecondsPlayed"], 60);
  now += 20;
  u.save();
  // The save adds the whole time since the start to the loaded sum: 100 + 70. Adding it to the 150
  // saved before would give 220.
  EXPECT_EQ(fileJson()["cumulativeSecondsPlayed"], 170);
  // A wall clock set back before the start adds nothing.
  now = config.sessionTimeStamp - 1000;
  u.save();
  EXPECT_EQ(fileJson()["cumulativeSecondsPlayed"], 100);
}

TEST_F(UserDataFixture, TextThatIsNotUtf8IsSavedNotThrownOn) {
  auto u = make();
  u.init();
  // A name taken from the file system may hold any bytes.
  g.levels.front().image = std::string("photo\xff\xfe.jpg");
  g.gameMode = 30;
  // Starts as false, so that a save that throws also fails the check on its result.
  bool saved = false;
  // The JSON library throws by default when it writes text that is not UTF-8, so the save has to
  // handle such bytes.
  EXPECT_NO_THROW(saved = u.save());
  EXPECT_TRUE(saved);
  EXPECT_EQ(fileJson()["gameMode"], 30);
  // Each of the two invalid bytes becomes one U+FFFD replacement character, which takes three
  // bytes in UTF-8.
  EXPECT_EQ(fileJson()["levels"][0]["image"], "photo\xef\xbf\xbd\xef\xbf\xbd.jpg");
}

TEST_F(UserDataFixture, FailedSaveIsReportedAndLeavesTheOldFile) {
  auto u = make();
  u.init();
  const std::string before = readFile(dir / "data.json");
  // Makes memory differ from the file, so that the old and the new state can be told apart on
  // disk.
  g.numberOfLaunches = 41;
  {
    // A disk that takes no more than a few bytes (a file-size limit holds for
    // root too): the new file cannot be written.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // without special rights.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = u.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the signal handler apply to the whole process, so both are put back before the
    // first check that may fail.
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
  }
  EXPECT_EQ(readFile(dir / "data.json"), before) << "the old file stays whole";
  // Nothing half-written stays behind.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "data.json") ADD_FAILURE() << "left behind: " << e.path();
  // The next save, with room again, writes the new state.
  EXPECT_TRUE(u.save());
  EXPECT_EQ(fileJson()["numberOfLaunches"], 41);
}

TEST_F(UserDataFixture, CountersNearTheirLimitNeverOverflow) {
  struct Case {
    // Kept as text so that the number reaches the parser as written, including 1e300, which no
    // integer type here can hold.
    const char* stored;
  } cases[] = {{"2147483647"}, {"2147483646"}, {"9007199254740991"}, {"1e300"}};
  // The values are the largest int, one below it, 2^53 - 1, which is far above the int range, and
  // a floating-point number beyond 64 bits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile(std::string(R"({"numberOfLaunches": )") + c.stored + R"(, "sessions": )" + c.stored +
              R"(, "puzzlesCompleted": )" + c.stored + R"(, "cumulativeSecondsPlayed": )" + c.stored +
              R"(, "noRatingSecondsPlayed": )" + c.stored + "}");
    auto u = make();
    u.init();
    // Every start adds one to these: there must be room for it.
    EXPECT_LT(g.numberOfLaunches, std::numeric_limits<int>::max());
    EXPECT_LT(g.sessions, std::numeric_limits<int>::max());
    EXPECT_LT(g.puzzlesCompleted, std::numeric_limits<int>::max());
    EXPECT_GT(g.numberOfLaunches, 1000) << "a large count stays large";
    // The session start stays put, so the elapsed time grows by 100 s from case to case and a
    // positive amount is added to each large sum.
    now += 100;
    ASSERT_TRUE(u.save());
    EXPECT_GT(fileJson()["cumulativeSecondsPlayed"].get<std::int64_t>(), 0) << "play time never wraps";
    EXPECT_GT(fileJson()["noRatingSecondsPlayed"].get<std::int64_t>(), 0);
  }
}

TEST_F(UserDataFixture, ACountStoredWithAFractionCountsItsWholePart) {
  struct Case {
    const char* stored;
    // The fraction is cut off, not rounded: 41.99 gives 41. The sign is judged before the cut, as
    // -0.5 would otherwise become 0 instead of the default 1.
    int expected;
  } cases[] = {{"1.5", 1}, {"41.99", 41}, {"0.25", 0}, {"-0.5", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile(std::string(R"({"sessions": )") + c.stored + "}");
    auto u = make();
    u.init();
    EXPECT_EQ(g.sessions, c.expected) << "a negative count is no count and takes the default";
  }
}

TEST_F(UserDataFixture, DisableChildFeaturesStartsWithoutCelebration) {
  // Set before make, which hands the game configuration to the constructor.
  gameConfig.disableChildFeatures = true;
  auto u = make();
  u.init();
  EXPECT_FALSE(g.rewardSetting);
  // The setting changes only the default, so a stored true wins when the same object loads again.
  writeFile(R"({"rewardSetting": true})");
  u.init();
  EXPECT_TRUE(g.rewardSetting);
}

TEST_F(UserDataFixture, ShippedPackListSavedIsReadBackNextRun) {
  auto u = make();
  u.init();
  // Every generated entry has to pass the checks made on load; one that did not would be dropped
  // and the count would fall below 24.
  g.levels = randomLevelList(24);
  u.save();
  g = PersistedData{};
  auto next = make();
  next.init();
  EXPECT_EQ(g.levels.size(), 24u);
}

TEST_F(UserDataFixture, ResetRemovesTheFile) {
  auto u = make();
  u.init();
  EXPECT_TRUE(u.reset());
  EXPECT_FALSE(fs::exists(dir / "data.json"));
  // The second call finds no file to remove and answers false.
  EXPECT_FALSE(u.reset());
}

TEST(UserDataIds, SafeNames) {
  EXPECT_TRUE(UserData::isSafePackageId("se.velmora.puzzle.glintwood.free"));
  EXPECT_TRUE(UserData::isSafePackageId("userPuzzles"));
  // Dots are allowed between parts, but not at the start or twice in a row. Separators, spaces and
  // letters outside ASCII are refused, as is an empty id.
  for (const char* bad : {"", ".hidden", "a/b", "a..b", "a b", "a\\b", "ä"})
    EXPECT_FALSE(UserData::isSafePackageId(bad)) << bad;
  EXPECT_TRUE(UserData::isSafeFileName("1700000000.jpg"));
  for (const char* bad : {"", ".x", "a/b", "..", "a\\b", "a\nb"}) EXPECT_FALSE(UserData::isSafeFileName(bad)) << bad;
  const std::string a = UserData::randomUuid(), b = UserData::randomUuid();
  // 32 hexadecimal digits and four hyphens make up the usual text form.
  EXPECT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace game
