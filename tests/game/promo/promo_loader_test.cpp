// The promo configuration: where it loads from, the day rule, the fetch and its
// failures against a loopback server, and what the run takes from it.

#include <gtest/gtest.h>

#include "game/promo/promo_config.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_loader.hpp"
#include "tests/engine/files/hostile_files.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

using game::PromoLoader;
using promotest::Answer;

// Runs whole starts of the promo loader on planted files and a loopback server. A start reads the
// cached configuration or else the shipped one, takes its core values into config_, steps the
// rotation in g_ and lets the day rule decide on a fetch; a good answer then replaces the cache,
// records the day and starts the image prefetch. Tests therefore plant files and answers first,
// build a loader with a fixed day, call init() and, where a fetch is due, run the loop until the
// listener has reported.
const std::string kConfigPath = "/promo/promoConfig_glintwood.json";

class PromoLoaderTest : public promotest::PromoTest {
 protected:
  // The day and the listener are set before init() is called, because init() reads the day and may
  // report a failed fetch before it returns. The listener refers to this fixture, so a loader must
  // not outlive the test; the tests hold it in a local.
  std::unique_ptr<PromoLoader> makeLoader(int today) {
    auto l = std::make_unique<PromoLoader>(env());
    l->setToday([today] { return today; });
    l->setFetchListener([this](bool ok) { fetchResults_.push_back(ok); });
    return l;
  }
  // Bypasses PromoData and writes the file itself, so it has an effect only if called before the
  // init() or load() that should read it.
  void writePromoData(const nlohmann::json& j) {
    engine::files::writeFile(dirs_.documents / "promodata.json", engine::dumpJson(j));
  }
  // Shows what is in the file, not what is in g_. A missing or unparsable file gives a JSON null.
  nlohmann::json promoData() {
    return engine::parseJson(
               engine::files::readFile(dirs_.documents / "promodata.json", game::PromoData::kMaxFileBytes).value_or(""))
        .value_or(nullptr);
  }
  // A configuration like the shipped one, with one app changed so it can be told apart.
  std::string remoteConfig() {
    // The shipped copy has no heading, so this text can only come from the server's answer.
    nlohmann::json j = bundledJson();
    j["mainmenu"]["heading"] = "Fresh from the server";
    j["moregames"]["apps"] = nlohmann::json::array({1});
    return j.dump();
  }
  // One entry per reported fetch, true for success. Tests wait for it to fill, so a test with
  // several rounds must clear it before each.
  std::vector<bool> fetchResults_;
};

// Days are days of the month, without month or year. The exception is 100, which a recovery stores
// as the last launch: it is larger than any real day, so the next comparison sees the day as gone
// back.
struct RefreshCase {
  int today, lastLaunch;
  double frequency;
  bool live, fetches;
};

// The cases follow one rule: fetch when the configuration is live, when F is 0 or less, when today
// is before the last launch, or when today minus the last launch is at least F. With F = 7, day 9
// after day 3 gives 6 and waits, while day 10 gives 7 and fetches.
TEST(PromoRefreshRule, ComparesDaysOfTheMonthOnly) {
  const RefreshCase cases[] = {
      {2, 1, 1, false, true},                                 // first start ever, any day but the 1st
      {1, 1, 1, false, false},                                // ... and on the 1st
      {14, 14, 1, false, false},                              // fetched today already
      {15, 14, 1, false, true},                               // the next day
      {1, 31, 1, false, true},                                // the day went back
      {9, 3, 7, false, false},                                // six days after, F = 7
      {10, 3, 7, false, true},                                // seven days after
      {2, 28, 7, false, true},                                // next month, the day went back
      {6, 5, 7, false, false},                                // next month, one day later: not yet
      {5, 5, 0, false, true},                                 // F <= 0 fetches every start
      {5, 5, -3, false, true},    {20, 100, 1, false, true},  // after a recovery
      {20, 100, 30, false, true}, {5, 5, 7, true, true},      // live configuration
  };
  for (const auto& c : cases)
    EXPECT_EQ(PromoLoader::isOutOfDate(c.today, c.lastLaunch, c.frequency, c.live), c.fetches)
        << "d=" << c.today << " L=" << c.lastLaunch << " F=" << c.frequency << " live=" << c.live;
}

// With no promo data the last launch defaults to 1. On the 1st the difference is 0, below the
// frequency, so the start stays offline and shows the shipped values alone.
TEST_F(PromoLoaderTest, FirstStartUsesTheShippedCopyAndWritesPromoData) {
  auto loader = makeLoader(1);  // the 1st: no fetch with F from the shipped copy
  loader->init();
  EXPECT_TRUE(logged("Loaded JSON from BUNDLE"));
  // The shipped copy names no heading, so the menu shows its own translated one.
  EXPECT_EQ(loader->info().getValue("mainmenu.heading", "(translated)"), "(translated)");
  EXPECT_EQ(config_.urlBase, server_.base());  // the maker's host moved onto the configured one
  EXPECT_EQ(config_.dlcUrlBase, server_.base() + "dlc/");
  EXPECT_EQ(config_.configName, "promoConfig_glintwood.json");
  EXPECT_EQ(config_.iconsFolder, "images/1/icons");
  EXPECT_TRUE(config_.showMoreGamesScene);
  EXPECT_FALSE(config_.showThankYouScene);
  const nlohmann::json data = promoData();
  // The rotation index went from its default 0 to 1 with this start's step. The frequency 3 comes
  // from the configuration, as its default is 1, while the day is untouched because nothing was
  // fetched.
  EXPECT_EQ(data["promoLastGame"], 1);
  EXPECT_EQ(data["promoLastLaunch"], 1);
  EXPECT_EQ(data["promoFrequency"], 3);
  EXPECT_FALSE(loader->isFetching());
}

// The heading tells the sources apart: the cached text carries one and the shipped copy does not,
// so the default shows through when the cache was refused.
TEST_F(PromoLoaderTest, MissingOrCorruptCacheFallsBackToTheShippedCopy) {
  nlohmann::json cached = bundledJson();
  cached["mainmenu"]["heading"] = "From the cache";
  nlohmann::json huge = cached;
  // Apart from the padding this is the good cache, so its size is the only reason to refuse it.
  huge["padding"] = std::string(game::PromoConfig::kMaxConfigBytes, ' ');
  const std::string nested = R"({"moregames":{"apps":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  const struct {
    const char* name;
    std::optional<std::string> cache;
    const char* heading;
  } cases[] = {
      {"larger than any configuration", huge.dump(), "(translated)"},
      {"nested 100,000 deep", nested, "(translated)"},
      {"no cache", std::nullopt, "(translated)"},
      {"not JSON", std::string("{\"globalconfig\": "), "(translated)"},
      {"a JSON array", std::string("[1, 2]"), "(translated)"},
      {"empty file", std::string(""), "(translated)"},
      {"a good cache", cached.dump(), "From the cache"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case without a cache writes nothing, so the file of the round before has to go first.
    std::filesystem::remove(dirs_.caches / "promoConfig.json");
    if (c.cache) writeCache(*c.cache);
    // The log is searched for the cache line below, and lines from earlier rounds must not answer
    // for this one.
    console_.clear();
    // Day 1 equals the default last launch, so no fetch starts that could change the heading.
    auto loader = makeLoader(1);
    loader->init();
    EXPECT_EQ(loader->info().getValue("mainmenu.heading", "(translated)"), c.heading);
    EXPECT_EQ(logged("Loaded JSON from CACHE"), std::string(c.heading) == "From the cache");
  }
}

// One missing core value is enough to give up the whole cached configuration. The recovery also
// stores 100 as the last launch, which makes the day rule fetch although today's day is already
// recorded.
TEST_F(PromoLoaderTest, CacheWithoutACoreValueRecoversFromTheShippedCopyAndFetches) {
  nlohmann::json cached = bundledJson();
  cached["globalconfig"].erase("dlcUrlBase");
  cached["mainmenu"]["heading"] = "From the cache";
  writeCache(cached.dump());
  writePromoData({{"promoLastGame", 2}, {"promoLastLaunch", "05"}, {"promoFrequency", 3}});
  server_.set(kConfigPath, {200, remoteConfig()});

  auto loader = makeLoader(5);  // fetched today already: only the recovery fetches
  loader->init();
  EXPECT_TRUE(logged("Error extracting core vars, reloading JSON from BUNDLE"));
  EXPECT_EQ(config_.dlcUrlBase, server_.base() + "dlc/");
  EXPECT_EQ(g_.promoLastLaunch, 100);
  // The steps go 2, 3, 4, which needs a shipped rotation of at least four apps; a shorter one
  // would wrap to 1.
  EXPECT_EQ(g_.promoLastGame, 4);  // two rotation steps from 2
  // Can be checked here because the fetch completes only while the loop runs, which starts with
  // the wait below.
  EXPECT_TRUE(loader->isFetching());
  ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
  EXPECT_TRUE(fetchResults_[0]);
  EXPECT_EQ(loader->info().getValue("mainmenu.heading"), "Fresh from the server");
  // The successful fetch puts the real day in place of the 100, so the next start follows the
  // normal rule again.
  EXPECT_EQ(g_.promoLastLaunch, 5);
}

// The locale gives two parameters: pt_BR becomes l=pt, the language alone, and ll=pt_br, the whole
// in lower case.
TEST_F(PromoLoaderTest, RequestsTheExactAddressWithEncodedValues) {
  profile_.locale = "pt_BR";
  config_.packageName = "se.velmora.puzzle.glintwood.free";
  auto loader = makeLoader(20);
  loader->init();
  // No answer is set, so the server replies 404. That is enough here, because it records the
  // request target before it looks for an answer.
  ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
  ASSERT_EQ(server_.targetsUnder("/promo/promoConfig").size(), 1u);
  EXPECT_EQ(server_.targetsUnder("/promo/promoConfig")[0],
            "/promo/promoConfig_glintwood.json?m=google&p=1&pn=se.velmora.puzzle.glintwood.free&l=pt&ll=pt_br");

  // Values that could break the query are encoded.
  config_.Market = "google&c=1";
  config_.packageName = "a b";
  profile_.locale = "de_DE";
  EXPECT_EQ(loader->info().getConfigURL(),
            server_.base() + "promoConfig_glintwood.json?m=google%26c%3D1&p=1&pn=a%20b&l=de&ll=de_de");
  config_.promoDefaults["livePromoConfig"] = true;
  EXPECT_EQ(loader->info().getConfigURL().substr(loader->info().getConfigURL().size() - 4), "&c=1");
}

// The 404 and 500 answers carry a perfectly good configuration, so the status alone must fail
// them. The others come with status 200 and fail on their content, including one whose core values
// are fine but whose rotation is empty.
TEST_F(PromoLoaderTest, AFailedFetchLeavesTheCacheAndTheDayAsTheyWere) {
  nlohmann::json cached = bundledJson();
  cached["mainmenu"]["heading"] = "From the cache";
  // Indented on purpose: a cache parsed and written again in compact form would differ from this
  // text, so the comparison below also notices a rewrite with equal content.
  const std::string cachedText = cached.dump(2);
  nlohmann::json noCore = bundledJson();
  noCore.erase("globalconfig");
  nlohmann::json emptyRotation = bundledJson();
  emptyRotation["mainmenu"]["apps"] = nlohmann::json::array();
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"404", {404, remoteConfig()}},
      {"500", {500, remoteConfig()}},
      {"an HTML page", {200, "<html><body>Sign in to the hotel Wi-Fi</body></html>", "text/html"}},
      {"not JSON", {200, "this is not json"}},
      {"a JSON list", {200, "[1,2,3]"}},
      {"no core values", {200, noCore.dump()}},
      {"an empty rotation", {200, emptyRotation.dump()}},
      {"larger than any configuration",
       {200,
        [&] {
          nlohmann::json huge = *engine::parseJsonObject(remoteConfig());
          huge["padding"] = std::string(game::PromoConfig::kMaxConfigBytes, ' ');
          return huge.dump();
        }()}},
      {"nested 100,000 deep",
       {200, R"({"moregames":{"apps":)" + std::string(100000, '[') + std::string(100000, ']') + "}}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cache and promo data are laid down anew each round, since a start steps the rotation and
    // saves it. Day 20 after day 2 gives 18, well over the frequency 3, so a fetch is due each
    // time.
    writeCache(cachedText);
    writePromoData({{"promoLastGame", 1}, {"promoLastLaunch", "02"}, {"promoFrequency", 3}});
    server_.set(kConfigPath, c.answer);
    // Without this the wait below would end at once on the result of the round before.
    fetchResults_.clear();
    auto loader = makeLoader(20);
    loader->init();
    ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
    EXPECT_FALSE(fetchResults_[0]);
    EXPECT_EQ(cacheText(), cachedText);
    // The old day stays, so the next start finds the configuration still out of date and tries
    // again.
    EXPECT_EQ(g_.promoLastLaunch, 2);
    EXPECT_EQ(loader->info().getValue("mainmenu.heading"), "From the cache");
    EXPECT_EQ(loader->imageCache().pendingDownloads(), 0u);  // no prefetch after a failure
    // The cache is the only file left in the folder, so the failed download leaves no partial file
    // behind.
    EXPECT_TRUE(engine::files::list(dirs_.caches) == std::vector<std::string>{"promoConfig.json"});
  }
}

// The answer has no length to refuse in advance, so the client has to count as it reads. Each
// piece is 65,546 bytes, ten of JSON and 64 KiB of spaces, so two make 131,092 and already pass
// the limit of 131,072.
TEST_F(PromoLoaderTest, AnEndlessAnswerIsCutAtTheLimitOfAConfiguration) {
  writeCache(bundled_);
  writePromoData({{"promoLastGame", 1}, {"promoLastLaunch", "02"}, {"promoFrequency", 3}});
  server_.set(kConfigPath, {200, "{\"apps\": [" + std::string(64 * 1024, ' '), "application/json", true});
  auto loader = makeLoader(20);
  loader->init();
  ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
  EXPECT_FALSE(fetchResults_[0]);
  EXPECT_EQ(cacheText(), bundled_);
  EXPECT_EQ(g_.promoLastLaunch, 2);
  EXPECT_TRUE(engine::files::list(dirs_.caches) == std::vector<std::string>{"promoConfig.json"});
  // The server counts what it has written, which includes bytes still in socket buffers, hence the
  // slack. The bound lies far below the 256 MiB at which the server ends the answer itself, so
  // staying under it shows that the client stopped.
  EXPECT_LT(server_.endlessSent(), game::PromoConfig::kMaxConfigBytes + promotest::kInFlightSlack);
  EXPECT_TRUE(logged("Network error - download failed: too large: more than 131072 bytes"));
}

// A caches folder that cannot be written fails the fetch, and the log says why
// rather than only the status of an answer that came whole.
TEST_F(PromoLoaderTest, AFetchIntoAnUnwritableFolderSaysWhy) {
  // A plain file in the middle of the path makes creating the folder fail whatever rights the user
  // has, while a folder without write permission would not stop root.
  engine::files::writeFile(root_ / "blocker", "a file where a folder should be");
  dirs_.caches = root_ / "blocker" / "caches";
  server_.set(kConfigPath, {200, remoteConfig()});
  auto loader = makeLoader(20);
  loader->init();
  ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
  EXPECT_FALSE(fetchResults_[0]);
  EXPECT_TRUE(logged("Network error - download failed"));
  EXPECT_TRUE(logged("Not a directory")) << "the reason is logged";
}

// Day 7 after day 2 gives 5, at least the frequency 3, so the fetch is due.
TEST_F(PromoLoaderTest, ASuccessfulFetchReplacesTheCacheRecordsTheDayAndPrefetches) {
  writePromoData({{"promoLastGame", 1}, {"promoLastLaunch", "02"}, {"promoFrequency", 3}});
  server_.set(kConfigPath, {200, remoteConfig()});
  // The one downloadable image with an answer. Its bytes are a PNG although the name ends in .jpg,
  // and it is still cached under that name.
  server_.set("/promo/images/1/icons/critterly_promo.jpg", {200, promotest::pngBytes(), "image/png"});
  auto loader = makeLoader(7);
  loader->init();
  ASSERT_TRUE(wait([&] { return !fetchResults_.empty(); }));
  ASSERT_TRUE(fetchResults_[0]);
  // Compares parsed values, so spacing and key order in the stored file do not matter.
  EXPECT_EQ(engine::parseJsonObject(cacheText().value_or("")).value_or(nullptr), nlohmann::json::parse(remoteConfig()));
  EXPECT_EQ(loader->info().getValue("mainmenu.heading"), "Fresh from the server");
  EXPECT_EQ(g_.promoLastLaunch, 7);
  loader->data().save();
  // A recorded day is saved as two-digit text, while a file written from the defaults holds the
  // plain number 1.
  EXPECT_EQ(promoData()["promoLastLaunch"], "07");
  // The prefetch asks for what is neither cached nor shipped, of the new list only.
  ASSERT_TRUE(wait([&] { return loader->imageCache().pendingDownloads() == 0; }));
  EXPECT_EQ(loader->imageCache().getImagePath("critterly.png"), engine::BaseDir::Resource);
  EXPECT_EQ(loader->imageCache().getImagePath("critterly_promo.jpg"), engine::BaseDir::Caches);
  EXPECT_FALSE(server_.targetsUnder("/promo/images/1/icons/stompadon").size());
  // These requests get a 404, yet they are recorded, and the wait above still ended: a failed
  // image download no longer counts as pending.
  EXPECT_EQ(server_.targetsUnder("/promo/images/1/backgrounds/").size(), 3u);
}

// An empty file name leaves no address to ask. The start then reports a failed fetch during init()
// itself, which is why the result is there without a wait.
TEST_F(PromoLoaderTest, NoFetchWithoutAServerAddress) {
  nlohmann::json cached = bundledJson();
  cached["globalconfig"]["configname"] = "";
  bundled_ = cached.dump();
  writeBundled(bundled_);  // even the recovery finds no file name
  auto loader = makeLoader(20);
  loader->init();
  EXPECT_FALSE(loader->isFetching());
  ASSERT_EQ(fetchResults_.size(), 1u);
  EXPECT_FALSE(fetchResults_[0]);
  EXPECT_TRUE(server_.targets().empty());
}

// The first text has sections of the wrong type, the second mostly proper sections with wrong
// values inside, so the type checks are reached at both depths.
TEST_F(PromoLoaderTest, ValuesOfTheWrongTypeNeverThrow) {
  const char* configs[] = {
      R"({"globalconfig": 5, "appconfig": [], "apps": "none", "mainmenu": {"apps": {"1": 2}}})",
      R"({"globalconfig": {"urlBase": 1, "configname": [], "icons": null, "backgrounds": {}, "frequency": "3",
          "dlcUrlBase": true}, "appconfig": {"moregamesscene": "1"}, "mainmenu": {"apps": [null, "x", {}]},
          "apps": [1, "x", {"id": "1"}, {"id": 1, "icon": 7, "experiment": {"name": 3, "icon1": 4}}],
          "moregames": {"apps": "all", "background": 9}, "adConfig": 1})",
  };
  for (const char* text : configs) {
    SCOPED_TRACE(text);
    writeCache(text);
    auto loader = makeLoader(1);
    // After init() the shipped copy is in force, so the bad text is set again directly. Only then
    // do the look-ups below meet the wrong types.
    EXPECT_NO_THROW({
      loader->init();
      loader->info().setConfig(nlohmann::json::parse(text));
      loader->info().getAppInfo(1);
      loader->info().getExperimentData(1);
      loader->info().getCurrentPromoGameId();
      loader->imageCache().fetchImages();
    });
    // The run went on with the shipped values.
    EXPECT_EQ(config_.configName, "promoConfig_glintwood.json");
    // The recovery stored 100 and set off a fetch, but the loop is not run here, so no result can
    // change the value.
    EXPECT_EQ(g_.promoLastLaunch, 100);
  }
}

// Three states of the file are told apart: missing, it is written with the defaults; unreadable,
// load() leaves memory alone; readable but incomplete, the absent keys take their defaults.
TEST_F(PromoLoaderTest, PromoDataMissingIsWrittenUnreadableKeepsTheDefaults) {
  game::PromoData data(env());
  data.init();
  EXPECT_EQ(promoData(), (nlohmann::json{{"promoLastGame", 0}, {"promoLastLaunch", 1}, {"promoFrequency", 1}}));

  engine::files::writeFile(dirs_.documents / "promodata.json", "{broken");
  g_.promoLastGame = 3;
  data.load();
  EXPECT_EQ(g_.promoLastGame, 3);

  writePromoData({{"promoLastLaunch", "31"}});
  data.load();
  // The 3 in memory does not survive, because this file parses and simply lacks the key, unlike
  // the broken one above.
  EXPECT_EQ(g_.promoLastGame, 0);
  EXPECT_EQ(g_.promoLastLaunch, 31);
  EXPECT_EQ(g_.promoFrequency, 1);
}

// What stands in the place of the cached configuration or of promodata.json is
// read as an unreadable file, at once and without taking it into memory: the
// start goes on with the shipped copy and the values in memory, so the intro
// hands over to the menu.
TEST_F(PromoLoaderTest, HostileFilesAreReadAsUnreadable) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    // Both files are planted again each round, as the start before has put a promodata.json of its
    // own in place of the hostile one.
    testsupport::plantHostile(h, dirs_.caches / "promoConfig.json");
    testsupport::plantHostile(h, dirs_.documents / "promodata.json");
    console_.clear();
    // A value that must not survive: the expected 1 is the default 0 plus one rotation step, where
    // a step from 7 would lead elsewhere.
    g_.promoLastGame = 7;
    auto loader = makeLoader(1);
    loader->init();
    EXPECT_TRUE(logged("Loaded JSON from BUNDLE"));
    EXPECT_EQ(loader->info().getValue("mainmenu.heading", "(translated)"), "(translated)");
    EXPECT_EQ(g_.promoLastGame, 1) << "the rotation starts from the defaults";
    EXPECT_EQ(promoData()["promoLastGame"], 1) << "the rotation step writes a file of its own";
  }
}

// Unlike load() alone, init() sets the defaults before it reads, so the 5 gives way to 0 and the
// unreadable file then leaves those defaults standing.
TEST_F(PromoLoaderTest, HostilePromoDataLeavesTheValuesInMemory) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    testsupport::plantHostile(h, dirs_.documents / "promodata.json");
    game::PromoData data(env());
    g_.promoLastGame = 5;
    data.init();
    EXPECT_EQ(g_.promoLastGame, 0);
    EXPECT_EQ(g_.promoLastLaunch, 1);
    EXPECT_EQ(g_.promoFrequency, 1);
    // symlink_status looks at the entry itself and does not follow it, so a link that leads
    // nowhere also counts as still there.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dirs_.documents / "promodata.json")))
        << "an unreadable file is not written over at once";
    // An explicit save does replace the planted entry, and the file can be read normally
    // afterwards.
    data.save();
    EXPECT_EQ(promoData(), (nlohmann::json{{"promoLastGame", 0}, {"promoLastLaunch", 1}, {"promoFrequency", 1}}));
  }
}

}  // namespace
