// The real program killed (SIGKILL) at random instants while it plays, saves and
// downloads: after every kill the next start loads everything, nothing is lost
// beyond the last completed write, and no leftovers remain.
//
// Each round starts build/release/game/glintwood headless on the same folders,
// with an input script that plays a board, suspends (a save of the user data and
// the board) and resumes, over and over, while the promo configuration and its
// icons come from a server on 127.0.0.1; the run is killed at a random moment.
// Two more scripts tap through the menu: one downloads and installs a pack (the
// archive served by the same server), one deletes own photos in the photo strip's
// delete mode. Both run on a store without network ads, so no ad step or ad
// comes between the taps, from the same user data each time; their kills wait
// until the download has been asked for or the first deletion written, and a
// round that never gets there fails. A clean start then follows, and the folders
// are checked. GLINTWOOD_KILL_ROUNDS sets the number of rounds (40).

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/puzzle/saved_board.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(GLINTWOOD_BINARY_DIR) / "game" / "glintwood";

constexpr const char* kPack = "se.velmora.puzzle.critterly.free";
// Everything these tests read back (the program's files, its log) is far smaller.
constexpr std::uint64_t kReadLimit = 64u << 20;

// What is played while the kills fall: the script the program runs, what the
// folders are set to before each run, and how long a kill may wait (real time).
// With `reached`, the wait starts once it holds: the run has got to what the
// scenario is about, and the kill falls somewhere in it.
struct Scenario {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  std::function<void()> prepare = [] {};
  int killWindowUs = 400000;
  std::function<bool()> reached = {};
  const char* what = "";
};

// No network ads on this store: the pack's tile starts its download at once, and
// no interstitial covers the photo strip.
const std::vector<std::string> kNoAdsStore = {"--store", "amazon"};

// Under the sanitizers the program runs several times slower: the windows in
// which the kills land grow with it, so a scripted deletion or download is still
// reached before its kill.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kSlowdown = 5;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

// Taps in content units (480 by 320). The player has answered the consent form
// once (SetUp), so the menu opens on the pack grid.
std::string installPack() {
  return "at 20000 tap 302 96\n";  // the pack's tile: no ad is ready, the download starts
}

std::string deletePhotos() {
  std::string s =
      "at 9000 tap 177 96\n"    // the own-photo tile: the photo strip
      "at 16000 tap 531 18\n";  // the delete toggle
  for (int t = 17000; t < 17000 + 5 * 1500; t += 1500) {
    s += "at " + std::to_string(t) + " tap 103 135\n";        // the first photo's delete button
    s += "at " + std::to_string(t + 700) + " tap 280 159\n";  // confirmed
  }
  return s;
}

std::string playAndSave() {
  std::string s;
  for (int t = 6000; t < 1190000; t += 1500) {
    s += "at " + std::to_string(t) + " drag 300 300 " + std::to_string(200 + (t / 100) % 500) + " 200 300\n";
    s += "at " + std::to_string(t + 700) + " suspend\n";
    s += "at " + std::to_string(t + 900) + " resume\n";
  }
  return s;
}

std::string browseMenus() {
  std::string s;
  for (int t = 5000; t < 1190000; t += 2000) {
    s += "at " + std::to_string(t) + " tap " + std::to_string(100 + (t / 10) % 760) + " 320\n";
    s += "at " + std::to_string(t + 800) + " key back\n";
    s += "at " + std::to_string(t + 1200) + " suspend\n";
    s += "at " + std::to_string(t + 1300) + " resume\n";
  }
  return s;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
    root = fs::temp_directory_path() / ("glintwood-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    config = engine::files::readFile(fs::path(GLINTWOOD_RESOURCE_DIR) / "Promo/Bundle/promoConfig.json", kReadLimit)
                 .value_or("{}");
    icon = engine::files::readFile(fs::path(GLINTWOOD_SOURCE_DIR) / "fuzz/corpus/image_header/6.png", kReadLimit)
               .value_or("");
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.path.ends_with(".json")) res.set_content(config, "application/json");
      else if (req.path.ends_with(".png") || req.path.ends_with(".jpg")) res.set_content(icon, "image/png");
      else if (req.path == "/dlc/" + std::string(kPack) + ".zip" && !archive.empty()) {
        ++archiveFetches;
        res.set_content(archive, "application/zip");
      } else res.status = 404;
    });
    port = server.bind_to_any_port("127.0.0.1");
    serverThread = std::thread([this] { server.listen_after_bind(); });
    nlohmann::json settings = {{"promoUrlBase", "http://127.0.0.1:" + std::to_string(port) + "/promo/"},
                               {"dlcUrlBase", "http://127.0.0.1:" + std::to_string(port) + "/dlc/"}};
    ASSERT_TRUE(engine::files::writeFile(root / "settings.json", settings.dump()));
    archive = engine::files::readFile(fs::path(GLINTWOOD_BINARY_DIR) / "standin-root" / (std::string(kPack) + ".zip"),
                                      kReadLimit)
                  .value_or("");
    photo = engine::files::readFile(fs::path(GLINTWOOD_BINARY_DIR) / "resource/Resource/Levels/1.jpg", kReadLimit)
                .value_or("");
    // A first start on which the player answers the consent form ("do not consent").
    pid_t pid = start({"first start", {}, "at 7000 tap 168 216\n"}, 10000);
    ASSERT_GT(pid, 0);
    const int status = wait(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log();
    firstData = engine::files::readFile(root / "documents" / "data.json", kReadLimit).value_or("");
    ASSERT_TRUE(engine::parseJsonObject(firstData)) << firstData;
  }
  void TearDown() override {
    server.stop();
    if (serverThread.joinable()) serverThread.join();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Starts the program; its output goes to root/out.txt.
  pid_t start(const Scenario& s, double quitAtMs) {
    engine::files::writeFile(root / "script.txt", s.script);
    std::vector<std::string> args = {kProgram.string(),
                                     "--headless",
                                     "--loopback-only",
                                     "--documents",
                                     (root / "documents").string(),
                                     "--caches",
                                     (root / "caches").string(),
                                     "--temp",
                                     (root / "temp").string(),
                                     "--settings",
                                     (root / "settings.json").string(),
                                     "--input-script",
                                     (root / "script.txt").string(),
                                     "--quit-at",
                                     std::to_string(quitAtMs)};
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (root / "out.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }
  std::string log() const { return engine::files::readFile(root / "out.txt", kReadLimit).value_or(""); }
  static int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  // What a start must find after any kill.
  void checkFolders(int round, int& launches) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const auto* dir : {"documents", "caches"}) {
      for (const auto& name : engine::files::list(root / dir)) {
        EXPECT_FALSE(engine::files::isUnfinishedName(name)) << dir << "/" << name << " left behind";
        EXPECT_EQ(name.find(".bad-"), std::string::npos) << dir << "/" << name << ": a file was found corrupt";
      }
    }
    auto data = engine::files::readFile(root / "documents" / "data.json", kReadLimit);
    ASSERT_TRUE(data);
    auto doc = engine::parseJsonObject(*data);
    ASSERT_TRUE(doc) << *data;
    // Every start counts a launch and writes it at once: a count that went back
    // would be a completed write lost.
    const int now = engine::jsonGet(*doc, "numberOfLaunches", -1);
    EXPECT_GE(now, launches);
    launches = now;
    for (const auto& name : engine::files::list(root / "documents")) {
      if (!name.starts_with("puzzle_data_")) continue;
      auto board = engine::files::readFile(root / "documents" / name, kReadLimit);
      ASSERT_TRUE(board);
      // "{}" is a board cleared on purpose; anything else must be a whole board.
      if (*board != "{}") {
        EXPECT_TRUE(game::decodeSavedPuzzle(std::string_view(*board)))
            << name << " does not decode: " << board->substr(0, 400);
      }
    }
  }

  fs::path root;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  std::string config, icon, archive, photo;
  // The progress given to each own photo by name; it must follow its photo.
  std::map<std::string, std::string> photoProgress;
  std::atomic<int> archiveFetches{0};
  bool photosDeleted = false;
  // The user data after the first start: each install and photo round starts
  // from it, so its taps meet the same screens every time.
  std::string firstData;
  int fetchesBefore = 0;   // archive fetches before the round
  std::string listBefore;  // the photo list the round starts with

  // The user data of the first start, with the launch count the folders have
  // reached (it must never go back).
  void restoreFirstData() {
    auto doc = *engine::parseJsonObject(firstData);
    auto now =
        engine::parseJsonObject(engine::files::readFile(root / "documents" / "data.json", kReadLimit).value_or(""));
    if (now)
      for (const char* counter : {"numberOfLaunches", "sessions"})
        if (const auto* v = engine::jsonFind(*now, counter)) doc[counter] = *v;
    ASSERT_TRUE(engine::files::writeFile(root / "documents" / "data.json", doc.dump()));
  }

  // A pack recorded is whole; one not recorded has no folder. A pack the player
  // had is removed again (record and folder, as a fresh device would be) so the
  // next run downloads it anew.
  void preparePack() {
    restoreFirstData();
    fs::remove_all(root / "documents" / "Resource" / kPack);
    fetchesBefore = archiveFetches.load();
  }
  void checkPack() {
    const fs::path folder = root / "documents" / "Resource" / kPack;
    auto data = engine::files::readFile(root / "documents" / "data.json", kReadLimit);
    ASSERT_TRUE(data);
    auto doc = nlohmann::json::parse(*data, nullptr, false);
    bool recorded = false;
    if (doc.is_object() && doc.contains("downloadedAppIDs") && doc["downloadedAppIDs"].is_array())
      for (const auto& e : doc["downloadedAppIDs"])
        if (e.is_object() && e.value("id", "") == kPack) recorded = true;
    if (recorded) {
      for (const char* file :
           {"Levels/1.jpg", "Levels/24.png", "Backgrounds/floor.jpg", "Sounds/music1.mp3", "Sounds/levelCompleted.mp3"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << "a recorded pack lacks " << file;
    } else {
      EXPECT_FALSE(fs::exists(folder)) << "a pack folder without a record";
    }
    for (const auto& name : engine::files::list(root / "documents" / "Resource"))
      EXPECT_FALSE(name.starts_with(".installing-")) << "Resource/" << name << " left behind";
    for (const auto& name : engine::files::list(root / "temp"))
      EXPECT_FALSE(name.starts_with("pack-")) << "temp/" << name << " left behind";
  }

  // Four photos with their list and a progress of their own.
  void preparePhotos() {
    restoreFirstData();
    const fs::path docs = root / "documents";
    for (const auto& name : engine::files::list(docs))
      if (name.ends_with(".jpg") || name.starts_with("puzzle_data_userPuzzles")) fs::remove(docs / name);
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json progress = nlohmann::json::object();
    photoProgress.clear();
    for (int i = 1; i <= 4; ++i) {
      const std::string name = std::to_string(i) + ".jpg";
      ASSERT_TRUE(engine::files::writeFile(docs / name, photo));
      list.push_back({{"id", i}, {"image", name}});
      photoProgress[name] = std::to_string(i * 11);
      progress[std::to_string(i)] = photoProgress[name];
    }
    list.push_back({{"id", 5}, {"image", "empty"}});
    listBefore = list.dump();
    ASSERT_TRUE(engine::files::writeFile(docs / "userPuzzles.json", listBefore));
    auto data = engine::files::readFile(docs / "data.json", kReadLimit);
    ASSERT_TRUE(data);
    auto doc = nlohmann::json::parse(*data, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    doc["completionPercentages"]["userPuzzles"] = progress;
    ASSERT_TRUE(engine::files::writeFile(docs / "data.json", doc.dump()));
  }
  // The lists that deleting the first place makes from the four photos, in turn:
  // a photo with others after it leaves an empty place; an empty place, or the
  // last photo before the add-photo place, is taken out and the places after it
  // move down.
  static std::vector<std::vector<std::string>> listsOfFirstPlaceDeletions() {
    std::vector<std::string> list = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "empty"};
    std::vector<std::vector<std::string>> out = {list};
    while (list.size() > 1) {
      if (list[0] == "empty" || list.size() == 2) list.erase(list.begin());
      else list[0] = "empty";
      out.push_back(list);
    }
    return out;
  }
  // The progress each photo of the list has at its place.
  nlohmann::json progressOf(const std::vector<std::string>& list) {
    nlohmann::json out = nlohmann::json::object();
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k] != "empty") out[std::to_string(k + 1)] = photoProgress[list[k]];
    return out;
  }
  // The list names only photos that exist, each with the progress it had; a
  // place left empty has none; no photo file is left that no record names.
  void checkPhotos() {
    const fs::path docs = root / "documents";
    auto text = engine::files::readFile(docs / "userPuzzles.json", kReadLimit);
    ASSERT_TRUE(text);
    auto list = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(list.is_array() && !list.empty()) << *text;
    auto data = engine::files::readFile(docs / "data.json", kReadLimit);
    ASSERT_TRUE(data);
    auto doc = nlohmann::json::parse(*data, nullptr, false);
    nlohmann::json progress = nlohmann::json::object();
    if (doc.is_object() && doc.contains("completionPercentages") &&
        doc["completionPercentages"].contains("userPuzzles"))
      progress = doc["completionPercentages"]["userPuzzles"];
    std::vector<std::string> named, images;
    for (std::size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(list[k].value("id", 0), static_cast<int>(k) + 1) << *text;
      const std::string image = list[k].value("image", "");
      images.push_back(image);
      if (image == "empty") continue;
      named.push_back(image);
      EXPECT_TRUE(fs::is_regular_file(docs / image)) << image << " is listed but gone: " << *text;
    }
    // The list and the progress are two files, written one after the other: a
    // kill between the two writes leaves the progress one deletion behind, never
    // anything else. The script deletes the first place again and again, so the
    // lists it makes are known in turn.
    const auto lists = listsOfFirstPlaceDeletions();
    const auto at = std::find(lists.begin(), lists.end(), images);
    ASSERT_NE(at, lists.end()) << "a list no deletion of the first place makes: " << *text;
    const bool current = progress == progressOf(*at);
    const bool behind = at != lists.begin() && progress == progressOf(*(at - 1));
    EXPECT_TRUE(current || behind) << "the photos' progress follows neither the list nor the one before it: "
                                   << progress.dump() << " " << *text;
    EXPECT_EQ(list.back().value("image", ""), "empty") << "the add-photo place is missing: " << *text;
    if (named.size() < 4) photosDeleted = true;
    // A deletion writes the list before it removes the photo's file, so a kill in
    // between leaves that file unlisted; the clean start has removed it.
    for (const auto& name : engine::files::list(docs))
      if (name.ends_with(".jpg")) {
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end())
            << name << " is kept, but no record names it";
      }
  }
};

TEST_F(KillTest, AKillAtAnyInstantLosesNothingButTheWriteItCut) {
  const std::vector<Scenario> scenarios = {
      {"play a board", {"--level", "1", "--pieces", "6"}, playAndSave()},
      {"browse the menus", {}, browseMenus()},
      {"install a pack", kNoAdsStore, installPack(), [this] { preparePack(); }, 800000,
       [this] { return archiveFetches.load() > fetchesBefore; }, "download of the pack"},
      {"delete own photos", kNoAdsStore, deletePhotos(), [this] { preparePhotos(); }, 300000,
       [this] {
         return engine::files::readFile(root / "documents" / "userPuzzles.json", kReadLimit).value_or(listBefore) !=
                listBefore;
       },
       "first deletion"},
  };
  // Rounds are cheap: a headless run moves its clock as fast as it can.
  // GLINTWOOD_KILL_ROUNDS asks for more (scripts/test kill).
  const char* asked = std::getenv("GLINTWOOD_KILL_ROUNDS");
  const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 40;
  std::mt19937 random(std::random_device{}());
  int launches = 0;
  int killedMidRun = 0;
  std::map<std::string, int> reached;  // rounds that got to what they are about
  for (int round = 0; round < rounds; ++round) {
    const Scenario& s = scenarios[static_cast<std::size_t>(round) % scenarios.size()];
    SCOPED_TRACE(s.name);
    s.prepare();
    if (HasFatalFailure()) return;
    // A day of the frame clock: an idle headless run moves it fast, so a shorter
    // run could end by itself before a slow machine's kill comes.
    pid_t pid = start(s, 24.0 * 3600 * 1000);
    ASSERT_GT(pid, 0);
    if (s.reached) {
      // The script gets there in a fraction of a second; the limit only bounds
      // a run that never does.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30 * kSlowdown);
      bool got = false;
      while (!(got = s.reached()) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!got) {
        ::kill(pid, SIGKILL);
        wait(pid);
        FAIL() << "round " << round << ": the scripted " << s.what << " was never reached\n" << log();
      }
      ++reached[s.what];
    }
    const int delayUs = std::uniform_int_distribution<int>(0, s.killWindowUs * kSlowdown)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    const int status = wait(pid);
    if (WIFSIGNALED(status)) ++killedMidRun;
    // The next start: a short clean run that must load everything.
    pid = start({"start", {}, ""}, 8000);
    ASSERT_GT(pid, 0);
    const int clean = wait(pid);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << log();
    checkFolders(round, launches);
    if (s.script == scenarios[2].script) checkPack();
    if (s.script == scenarios[3].script) checkPhotos();
  }
  // Most kills must have fallen inside a run, or the test proves little.
  EXPECT_GT(killedMidRun, rounds / 2);
  // Every install and photo round waited for its download or deletion, so each
  // of them was reached whenever the rounds ran them.
  if (rounds >= static_cast<int>(scenarios.size())) {
    EXPECT_GT(archiveFetches.load(), 0);
    EXPECT_TRUE(photosDeleted);
  }
  std::printf("kill test: %d rounds, %d killed in the middle, %d pack downloads, %d photo rounds past a deletion\n",
              rounds, killedMidRun, archiveFetches.load(), reached["first deletion"]);
}

}  // namespace
