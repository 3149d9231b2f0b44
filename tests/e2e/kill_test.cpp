// The real program killed (SIGKILL) at random instants while it plays, saves and
// downloads: after every kill the next start loads everything, nothing is lost
// beyond the last completed write, and no leftovers remain.
//
// Each round starts build/release/game/glintwood headless on the same folders,
// with an input script that plays a board, suspends (a save of the user data and
// the board) and resumes, over and over, while the promo configuration and its
// icons come from a server on 127.0.0.1; the run is killed at a random moment.
// A clean start then follows, and the folders are checked. GLINTWOOD_KILL_ROUNDS
// sets the number of rounds (40).

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// What is played while the kills fall. Each names the script the program runs;
// the pack download and the own-photo delete join this list once the program has
// them (a scripted pack install, a scripted photo delete).
struct Scenario {
  const char* name;
  std::vector<std::string> args;
  std::string script;
};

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
    config = engine::files::readFile(fs::path(GLINTWOOD_RESOURCE_DIR) / "Promo/Bundle/promoConfig.json").value_or("{}");
    icon = engine::files::readFile(fs::path(GLINTWOOD_SOURCE_DIR) / "fuzz/corpus/image_header/6.png").value_or("");
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.path.ends_with(".json")) res.set_content(config, "application/json");
      else if (req.path.ends_with(".png") || req.path.ends_with(".jpg")) res.set_content(icon, "image/png");
      else res.status = 404;
    });
    port = server.bind_to_any_port("127.0.0.1");
    serverThread = std::thread([this] { server.listen_after_bind(); });
    nlohmann::json settings = {{"promoUrlBase", "http://127.0.0.1:" + std::to_string(port) + "/promo/"},
                               {"dlcUrlBase", "http://127.0.0.1:" + std::to_string(port) + "/dlc/"}};
    ASSERT_TRUE(engine::files::writeFile(root / "settings.json", settings.dump()));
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
    std::vector<std::string> args = {kProgram.string(), "--headless", "--loopback-only",
                                     "--documents", (root / "documents").string(),
                                     "--caches", (root / "caches").string(),
                                     "--temp", (root / "temp").string(),
                                     "--settings", (root / "settings.json").string(),
                                     "--input-script", (root / "script.txt").string(),
                                     "--quit-at", std::to_string(quitAtMs)};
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
        EXPECT_FALSE(engine::files::isTemporaryName(name)) << dir << "/" << name << " left behind";
        EXPECT_EQ(name.find(".bad-"), std::string::npos) << dir << "/" << name << ": a file was found corrupt";
      }
    }
    auto data = engine::files::readFile(root / "documents" / "data.json");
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
      auto board = engine::files::readFile(root / "documents" / name);
      ASSERT_TRUE(board);
      // "{}" is a board cleared on purpose; anything else must be a whole board.
      if (*board != "{}")
        EXPECT_TRUE(game::decodeSavedPuzzle(std::string_view(*board))) << name << " does not decode: " << board->substr(0, 400);
    }
  }

  fs::path root;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  std::string config, icon;
};

TEST_F(KillTest, AKillAtAnyInstantLosesNothingButTheWriteItCut) {
  const std::vector<Scenario> scenarios = {
      {"play a board", {"--level", "1", "--pieces", "6"}, playAndSave()},
      {"browse the menus", {}, browseMenus()},
  };
  // Rounds are cheap: a headless run moves its clock as fast as it can.
  // GLINTWOOD_KILL_ROUNDS asks for more (scripts/test kill).
  const char* asked = std::getenv("GLINTWOOD_KILL_ROUNDS");
  const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 40;
  std::mt19937 random(std::random_device{}());
  int launches = 0;
  int killedMidRun = 0;
  for (int round = 0; round < rounds; ++round) {
    const Scenario& s = scenarios[static_cast<std::size_t>(round) % scenarios.size()];
    SCOPED_TRACE(s.name);
    pid_t pid = start(s, 1200000);  // twenty virtual minutes: longer than any kill waits
    ASSERT_GT(pid, 0);
    const int delayUs = std::uniform_int_distribution<int>(0, 400000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    const int status = wait(pid);
    if (WIFSIGNALED(status)) ++killedMidRun;
    // The next start: a short clean run that must load everything.
    pid = start({"start", {}, ""}, 3000);
    ASSERT_GT(pid, 0);
    const int clean = wait(pid);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0)
        << engine::files::readFile(root / "out.txt").value_or("");
    checkFolders(round, launches);
  }
  // Most kills must have fallen inside a run, or the test proves little.
  EXPECT_GT(killedMidRun, rounds / 2);
}

}  // namespace
