/*
 * Exercises a local HTTP server that stands in for remote services: it serves files from a folder,
 * accepts report and analytics hits, logs each request as a JSON line and misbehaves on chosen
 * paths when told to. The fixture builds a temporary folder, start() runs a server on it and
 * connects a client, and logLines() reads back what was recorded. Options, including a faults
 * file, have to be ready before start(), while setFault and the control endpoint act on a running
 * server. Most tests run the server inside the test process; the last two launch the built
 * program.
 */
#include "tools/standin/standin_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// SetUp prepares the files but starts no server, so a test can still add files or options before
// it calls start(), or do without it.
struct Standin : ::testing::Test {
  fs::path dir;
  std::unique_ptr<standin::Server> server;
  std::unique_ptr<httplib::Client> client;
  std::string zip;  // the pack archive's bytes

  void SetUp() override {
    // Process id and test name together keep tests that run in parallel out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("glintwood-standin-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "root/Promo");
    fs::create_directories(dir / "root/packs");
    std::ofstream(dir / "root/Promo/promoConfig.json") << R"({"version": 3})";
    zip.assign(10000, '\0');
    // Not a real archive, just bytes whose order can be checked: i * 7 runs through all 256 byte
    // values before it repeats, so a lost or shifted chunk shows up when bodies are compared.
    for (std::size_t i = 0; i < zip.size(); ++i) zip[i] = static_cast<char>(i * 7);
    std::ofstream(dir / "root/packs/animals.zip", std::ios::binary) << zip;
    // Lies beside the root, not in it. The tests that try to leave the root look for this file or
    // its text.
    std::ofstream(dir / "secret.txt") << "outside";
  }
  // The client goes before the server it talks to, and the folder last, because the server keeps
  // its log there.
  void TearDown() override {
    client.reset();
    server.reset();
    fs::remove_all(dir);
  }
  // Taken by value so the caller's options stay as they were. The root is replaced in any case,
  // the log file just when none is given; logLines() reads that default path.
  void start(standin::Options extra = {}) {
    extra.root = dir / "root";
    if (extra.logFile.empty()) extra.logFile = dir / "requests.log";
    server = std::make_unique<standin::Server>(extra);
    // The port is known once the server has started, so the client cannot be created earlier.
    const int port = server->start();
    ASSERT_GT(port, 0);
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_read_timeout(5, 0);
  }
  // A missing log gives an empty list. json::parse throws on a malformed line, so a log that isn't
  // one whole JSON value per line fails the test.
  std::vector<json> logLines() {
    std::vector<json> out;
    std::ifstream in(dir / "requests.log");
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
};

}  // namespace

TEST_F(Standin, ServesFilesUnderItsRootOnly) {
  start();
  EXPECT_EQ(server->host(), "127.0.0.1");
  auto r = client->Get("/Promo/promoConfig.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, R"({"version": 3})");
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");

  r = client->Get("/packs/animals.zip");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, zip);

  // Climbing out in plain and in percent-encoded form (%2e is a dot), folders, a missing file and
  // a dot name must all give the same 404.
  for (const char* bad : {"/../secret.txt", "/packs/../../secret.txt", "/%2e%2e/secret.txt", "/packs", "/",
                          "/packs/missing.zip", "/.hidden"}) {
    auto b = client->Get(bad);
    ASSERT_TRUE(b) << bad;
    EXPECT_EQ(b->status, 404) << bad;
    EXPECT_EQ(b->body.find("outside"), std::string::npos) << bad;
  }
}

TEST_F(Standin, SymbolicLinksLeavingTheRootAreNotFollowed) {
  // The link itself lies inside the root, so looking at the request path is not enough: the server
  // has to judge where the link leads.
  fs::create_symlink(dir / "secret.txt", dir / "root/link.txt");
  start();
  auto r = client->Get("/link.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
}

TEST_F(Standin, ReportEndpointsAreLoggedOneJsonLineEach) {
  start();
  auto e =
      client->Get("/xp/errorhandler.php?m=google&pn=se.velmora.puzzle.glintwood.free&v=331&e=main.cpp%3A12%20boom");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->status, 200);
  // The double slash is part of the path under test; it must reach the log endpoint and be logged
  // unchanged.
  auto l = client->Get("/xp//loghandler.php?m=google&t=MenuScene%20-%20scene&d=1&s=a%20b");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->status, 200);
  httplib::Params form{{"v", "1"}, {"t", "event"}, {"ec", "Rating"}, {"ea", "Yes"}};
  auto c = client->Post("/collect", form);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->status, 200);
  EXPECT_EQ(client->Get("/collect")->status, 405) << "analytics hits are POSTs";
  auto ping = client->Get("/ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->status, 200);

  const auto lines = logLines();
  // Five requests give five lines in the order sent; the refused GET is logged too, as lines[3]
  // with its 405.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["endpoint"], "error");
  // The log holds decoded values: %3A has become a colon and %20 a space.
  EXPECT_EQ(lines[0]["query"]["e"], "main.cpp:12 boom");
  EXPECT_EQ(lines[0]["query"]["v"], "331");
  EXPECT_EQ(lines[1]["endpoint"], "log");
  EXPECT_EQ(lines[1]["path"], "/xp//loghandler.php");
  EXPECT_EQ(lines[1]["query"]["t"], "MenuScene - scene");
  EXPECT_EQ(lines[2]["endpoint"], "collect");
  EXPECT_EQ(lines[2]["method"], "POST");
  // Fields of a POST body are kept under "form", apart from the query, which stays empty here.
  EXPECT_EQ(lines[2]["form"]["ec"], "Rating");
  EXPECT_TRUE(lines[2]["query"].empty());
  EXPECT_EQ(lines[3]["status"], 405);
  EXPECT_EQ(lines[4]["endpoint"], "ping");
  EXPECT_EQ(server->received().size(), 5u);
}

// The "html" fault answers 200 with a page in place of the JSON, so a client that looks at the
// status alone would not notice it.
TEST_F(Standin, StatusAndBodyFaults) {
  start();
  struct Case {
    const char* fault;
    int status;
    const char* bodyPart;
  } cases[] = {
      {"404", 404, "Not Found"},
      {"500", 500, "Internal Server Error"},
      {"html", 200, "<html>"},
  };
  for (const auto& c : cases) {
    server->setFault("/Promo/promoConfig.json", {c.fault});
    auto r = client->Get("/Promo/promoConfig.json");
    ASSERT_TRUE(r) << c.fault;
    EXPECT_EQ(r->status, c.status) << c.fault;
    EXPECT_NE(r->body.find(c.bodyPart), std::string::npos) << c.fault;
  }
  server->clearFault("/Promo/promoConfig.json");
  EXPECT_EQ(client->Get("/Promo/promoConfig.json")->status, 200);
  const auto lines = logLines();
  // Three faulty answers and a normal one. The normal line has no "fault" key at all, rather than
  // an empty one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["fault"], "404");
  EXPECT_FALSE(lines[3].contains("fault"));
}

TEST_F(Standin, FaultsApplyToEndpointsAndPrefixes) {
  start();
  server->setFault("/packs/*", {"500"});
  server->setFault("/xp/errorhandler.php", {"404"});
  EXPECT_EQ(client->Get("/packs/animals.zip")->status, 500);
  // No other.zip exists under the root, so 500 instead of 404 shows that the fault takes
  // precedence over the file lookup.
  EXPECT_EQ(client->Get("/packs/other.zip")->status, 500);
  // The fault was set without a query, so the query must play no part in the match.
  EXPECT_EQ(client->Get("/xp/errorhandler.php?m=google")->status, 404);
  EXPECT_EQ(client->Get("/xp//loghandler.php?m=google")->status, 200);
}

TEST_F(Standin, SlowTrickleDeliversTheWholeBody) {
  start();
  standin::Fault slow{"slow"};
  slow.chunkBytes = 2500;
  slow.intervalMs = 5;
  server->setFault("/packs/animals.zip", slow);
  std::vector<std::size_t> pieces;
  std::string body;
  auto r = client->Get("/packs/animals.zip", [&](const char* data, std::size_t n) {
    pieces.push_back(n);
    body.append(data, n);
    return true;
  });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(body, zip);
  // 10000 bytes in chunks of 2500 make 4 pieces. The client may hand over a chunk in several
  // parts, so more than 4 is accepted.
  EXPECT_GE(pieces.size(), 4u) << "sent in pieces of at most chunkBytes";
}

TEST_F(Standin, TruncatedBodyEndsShortOfItsLength) {
  start();
  standin::Fault cut{"truncate"};
  cut.bytes = 1000;
  server->setFault("/packs/animals.zip", cut);
  std::string body;
  // The callback gathers bytes as they arrive, so the part received can still be compared although
  // the request as a whole fails.
  auto r = client->Get("/packs/animals.zip", [&](const char* data, std::size_t n) {
    body.append(data, n);
    return true;
  });
  EXPECT_FALSE(r) << "the client sees a broken transfer";
  EXPECT_EQ(body, zip.substr(0, 1000));
}

TEST_F(Standin, NoAnswerUntilTheClientGivesUp) {
  start();
  standin::Fault hang{"noanswer"};
  hang.holdMs = 60000;
  server->setFault("/Promo/promoConfig.json", hang);
  // The second argument is in microseconds: 200 ms in place of the fixture's 5 s, and far below
  // the 60 s the server holds the request.
  client->set_read_timeout(0, 200 * 1000);
  auto r = client->Get("/Promo/promoConfig.json");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error(), httplib::Error::Read);
  // Stopping releases the held request at once rather than after holdMs.
  server->stop();
  // Read after stop(), when the held request has been let go; a request that got no answer still
  // has its line.
  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["fault"], "noanswer");
}

TEST_F(Standin, ControlEndpointSteersFaultsAtRunTime) {
  start();
  auto set = client->Post("/_standin/fault", R"({"path": "/packs/animals.zip", "fault": "404"})", "application/json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200);
  EXPECT_EQ(client->Get("/packs/animals.zip")->status, 404);

  auto listed = client->Get("/_standin/faults");
  ASSERT_TRUE(listed);
  EXPECT_EQ(json::parse(listed->body)["/packs/animals.zip"]["fault"], "404");

  // The kind "none" removes the fault for that path.
  client->Post("/_standin/fault", R"({"path": "/packs/animals.zip", "fault": "none"})", "application/json");
  EXPECT_EQ(client->Get("/packs/animals.zip")->status, 200);

  client->Post("/_standin/fault", R"({"path": "/Promo/*", "fault": "slow", "chunkBytes": 4, "intervalMs": 1})",
               "application/json");
  // Asking the server directly shows that the prefix matches and the numbers were taken over,
  // without having to measure a slow transfer.
  ASSERT_TRUE(server->faultFor("/Promo/promoConfig.json"));
  EXPECT_EQ(server->faultFor("/Promo/promoConfig.json")->chunkBytes, 4u);
  client->Post("/_standin/fault", R"({"clear": true})", "application/json");
  EXPECT_FALSE(server->faultFor("/Promo/promoConfig.json"));

  // In turn: text that isn't JSON, no path, an unknown kind, a path without its leading slash, and
  // text where a number belongs. Each must be refused with 400.
  for (const char* bad :
       {"not json", R"({"fault": "404"})", R"({"path": "/x", "fault": "teapot"})", R"({"path": "x", "fault": "404"})",
        R"({"path": "/x", "fault": "slow", "chunkBytes": "a"})"}) {
    auto b = client->Post("/_standin/fault", bad, "application/json");
    ASSERT_TRUE(b) << bad;
    EXPECT_EQ(b->status, 400) << bad;
  }
}

TEST_F(Standin, FaultsFileIsReadAtStart) {
  // A fault may be given as a bare kind or as an object with settings. The file is written before
  // start(), which is when it is read.
  std::ofstream(dir / "faults.json") << R"({"faults": {"/packs/animals.zip": "500",
      "/Promo/promoConfig.json": {"fault": "truncate", "bytes": 3}}})";
  standin::Options o;
  o.faultsFile = dir / "faults.json";
  start(o);
  EXPECT_EQ(client->Get("/packs/animals.zip")->status, 500);
  ASSERT_TRUE(server->faultFor("/Promo/promoConfig.json"));
  EXPECT_EQ(server->faultFor("/Promo/promoConfig.json")->bytes, std::optional<std::size_t>(3));
}

TEST_F(Standin, BadStartsAreReported) {
  struct Case {
    const char* faults;  // nullptr: no file
    bool rootMissing;
  } cases[] = {
      {R"({"/x": "teapot"})", false},
      {R"({"x": "404"})", false},
      {"[1]", false},
      {nullptr, true},
  };
  for (const auto& c : cases) {
    standin::Options o;
    o.root = c.rootMissing ? dir / "absent" : dir / "root";
    if (c.faults) {
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the server reads it; each round overwrites the last.
      std::ofstream(dir / "bad.json") << c.faults;
      o.faultsFile = dir / "bad.json";
    }
    // Built directly because the fixture's start() would replace the missing root with the real
    // one. The constructor stands outside EXPECT_THROW: the error has to come from start().
    standin::Server s(o);
    EXPECT_THROW(s.start(), std::runtime_error) << (c.faults ? c.faults : "missing root");
  }
}

// The parser takes a bare word as well as a JSON object, and "404" stays text although it would
// also be a valid JSON number. Refusals return nothing; the error text is optional and names the
// unknown kind.
TEST(StandinFault, ParsesTextsAndObjects) {
  EXPECT_EQ(standin::Fault::fromJsonText("404")->kind, "404");
  EXPECT_EQ(standin::Fault::fromJsonText("slow")->kind, "slow");
  auto f = standin::Fault::fromJsonText(R"({"fault": "slow", "chunkBytes": 10, "intervalMs": 2})");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->chunkBytes, 10u);
  EXPECT_DOUBLE_EQ(f->intervalMs, 2);
  std::string error;
  EXPECT_FALSE(standin::Fault::fromJsonText("teapot", &error));
  EXPECT_NE(error.find("teapot"), std::string::npos);
  EXPECT_FALSE(standin::Fault::fromJsonText(R"({"fault": "slow", "holdMs": -1})"));
}

// The program: prints its port, serves, and ends on SIGTERM.
TEST_F(Standin, ProgramPrintsItsPortAndServes) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The strings are made before the fork, so the child just passes on pointers that are already
  // valid.
  const std::string root = (dir / "root").string();
  const std::string log = (dir / "requests.log").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child's output goes into the pipe. If execl fails, _exit ends the child at once, without
  // running the exit handlers and buffer flushes it inherited from the test program.
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // Port 0 lets the system choose a free port, which is why the program has to print the one it
    // got.
    execl(STANDIN_BINARY, "standin", "--root", root.c_str(), "--port", "0", "--log", log.c_str(), nullptr);
    _exit(127);
  }
  // The parent must give up its write end: with it open, fgets would never see end of file and
  // would hang if the child died without printing.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[128] = {};
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  int port = 0;
  ASSERT_EQ(std::sscanf(line, "listening on 127.0.0.1:%d", &port), 1) << line;
  httplib::Client c("127.0.0.1", port);
  auto r = c.Get("/Promo/promoConfig.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  fclose(f);
  // The program has to handle SIGTERM and exit with 0; if the signal itself killed it, WIFEXITED
  // would be false.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Counted after waitpid, when the program has ended and its log is complete: one request, one
  // line.
  EXPECT_EQ(logLines().size(), 1u);
}

// The cases are a port above 65535, an option without its value, an unknown option, and no
// arguments at all. Exactly 2 is required, so the shell's 127 for a program it cannot find does
// not pass as a refusal.
TEST(StandinProgram, RefusesBadArguments) {
  for (const char* args : {"--port 70000 --root .", "--port", "--colour red --root .", ""}) {
    const std::string cmd = std::string(STANDIN_BINARY) + " " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << args;
  }
}
