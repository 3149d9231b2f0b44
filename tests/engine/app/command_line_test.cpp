/*
 * Checks how a command line becomes engine options, a device profile or a refusal. The tests pass
 * their arguments through one helper that puts a program path in front, then look at the returned
 * run flag, exit code and message, and at the options the parser object holds. Scripts and
 * profiles that options name are real files in a folder made for each test. The last test compares
 * the help text with what the input script parser accepts, so the two stay in step.
 */
#include "engine/app/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

namespace engine {
namespace {

// The vector is taken by value, so inserting the program path leaves the caller's list alone. That
// first element is not read as an option; it ends up in options().executable.
CommandLine::Result parse(CommandLine& cl, std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/glintwood");
  return cl.parse(args);
}

// The folder name joins the process id and the test name, so tests running at the same time in
// separate processes do not share or delete each other's files.
class CommandLineTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("glintwood-cl-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that is destroyed at the end of its statement, so the text is
  // flushed and the file closed before the path is handed to a parser.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

TEST_F(CommandLineTest, EngineOptionsAreParsed) {
  CommandLine cl;
  auto script = write("in.txt", "at 100 tap 10 20\nat 200 key back\n");
  // Order matters here: an --at gives its time to the --screenshot before it, so a.png gets 1000
  // and b.png 2500. The two pairs also cover both spellings, "--at 1000" and "--at=2500".
  // --resources gets the fixture's folder because a path that is not a folder is refused.
  auto r = parse(cl, {"--headless",
                      "--screenshot",
                      "a.png",
                      "--at",
                      "1000",
                      "--screenshot=b.png",
                      "--at=2500",
                      "--input-script",
                      script.string(),
                      "--quit-at",
                      "30000",
                      "--window",
                      "1280x800",
                      "--documents",
                      "/d",
                      "--caches",
                      "/c",
                      "--temp",
                      "/t",
                      "--resources",
                      dir.string(),
                      "--frame-log",
                      "frames.txt"});
  ASSERT_TRUE(r.run) << r.message;
  const EngineOptions& o = cl.options();
  EXPECT_TRUE(o.headless);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].file, "a.png");
  EXPECT_EQ(o.screenshots[0].atMs, 1000);
  EXPECT_EQ(o.screenshots[1].file, "b.png");
  EXPECT_EQ(o.screenshots[1].atMs, 2500);
  EXPECT_EQ(o.inputScript.actions.size(), 2u);
  EXPECT_EQ(o.quitAtMs, 30000);
  EXPECT_EQ(o.windowWidth, 1280);
  EXPECT_EQ(o.windowHeight, 800);
  EXPECT_EQ(o.documents, "/d");
  EXPECT_EQ(o.caches, "/c");
  EXPECT_EQ(o.temp, "/t");
  EXPECT_EQ(o.resources, dir);
  EXPECT_EQ(o.audio, false);  // headless plays nothing
  EXPECT_EQ(o.executable, "/usr/bin/glintwood");
  EXPECT_EQ(o.frameLog, std::filesystem::path("frames.txt"));
}

TEST_F(CommandLineTest, DeviceFlagsGoToTheProfile) {
  CommandLine cl;
  auto r = parse(
      cl, {"--platform", "android", "--store", "amazon", "--simulator", "--locale", "pt_BR", "--api-level", "27"});
  ASSERT_TRUE(r.run) << r.message;
  const DeviceProfile& p = cl.options().profile;
  EXPECT_EQ(p.targetStore, "amazon");
  EXPECT_TRUE(p.isSimulator());
  EXPECT_EQ(p.locale, "pt_BR");
  EXPECT_EQ(p.androidApiLevel, 27);
  EXPECT_EQ(cl.options().audio, true);  // a window plays sound

  // A second parser, so that the flags given above cannot mix with what the profile file sets.
  CommandLine withFile;
  auto profile = write("profile.json", R"({"platform": "ios", "model": "iPad"})");
  r = parse(withFile, {"--profile", profile.string()});
  ASSERT_TRUE(r.run) << r.message;
  EXPECT_EQ(withFile.options().profile.model, "iPad");
}

TEST_F(CommandLineTest, BadInputGivesExitCodeTwoWithAMessage) {
  auto missing = (dir / "none.txt").string();
  auto badScript = write("bad.txt", "at 100 tap 10\n").string();
  auto badProfile = write("bad.json", "{not json").string();
  // A FIFO would block a blocking open for ever; a folder is not a file.
  const auto fifo = (dir / "fifo").string();
  // Without the FIFO the path would just be missing, and the input script row could still pass,
  // since a missing script gives the same "cannot read input script" text.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto folder = dir.string();
  // A row holds the arguments after the program path and a part of the message they must give.
  // "0x10" reads as width 0 and height 10, which is refused. With two screenshots and one --at,
  // the time goes to b.png and a.png is left without one, so the line is refused.
  struct Case {
    std::vector<std::string> args;
    std::string inMessage;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--window"}, "needs a value"},
      {{"--window", "big"}, "bad window size 'big'"},
      {{"--window", "0x10"}, "bad window size"},
      {{"--quit-at", "-5"}, "bad --quit-at time"},
      {{"--quit-at", "12abc"}, "bad --quit-at time"},
      {{"--screenshot", "a.png"}, "needs --at MS"},
      {{"--screenshot", "a.png", "--screenshot", "b.png", "--at", "5"}, "needs --at MS"},
      {{"--at", "100"}, "--at must follow --screenshot"},
      {{"--input-script", missing}, "cannot read input script"},
      {{"--input-script", badScript}, "bad.txt:1: expected a number for y"},
      {{"--headless=maybe"}, "takes no value"},
      {{"--store", "itunes"}, "itunes"},
      {{"--api-level", "abc"}, "abc"},
      {{"--profile", badProfile}, "bad.json"},
      {{"--input-script", fifo}, "cannot read input script"},
      {{"--input-script", folder}, "Is a directory"},
      {{"--profile", fifo}, "cannot read the device profile"},
      {{"--profile", folder}, "Is a directory"},
      {{"--resources", missing}, "is not a folder"},
  };
  // Each row gets a new parser, so options taken before an error cannot affect the next row.
  for (const auto& c : cases) {
    CommandLine cl;
    auto r = parse(cl, c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find(c.inMessage), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("--help"), std::string::npos);
  }
}

TEST_F(CommandLineTest, TheGameRegistersItsOwnOptions) {
  CommandLine cl;
  std::string settings;
  int level = 0;
  bool offline = false;
  // Names work with or without the leading dashes, and an empty value name, as for offline, makes
  // a flag that takes no value. The handlers write to locals by reference, so those must outlive
  // the parse call.
  cl.addOption("settings", "FILE", "read the settings from FILE", [&](const std::string& v) { settings = v; });
  cl.addOption("--level", "N", "open picture N", [&](const std::string& v) {
    level = std::stoi(v);
    if (level < 1) throw std::invalid_argument("--level must be 1 or more");
  });
  cl.addOption("offline", "", "no network", [&](const std::string&) { offline = true; });
  auto r = parse(cl, {"--settings", "s.json", "--level=4", "--offline", "--headless"});
  ASSERT_TRUE(r.run) << r.message;
  EXPECT_EQ(settings, "s.json");
  EXPECT_EQ(level, 4);
  EXPECT_TRUE(offline);

  CommandLine bad;
  // An exception thrown by a game's handler does not escape parse: it becomes exit code 2, with
  // the exception's text in the message.
  bad.addOption("level", "N", "open picture N",
                [](const std::string&) { throw std::invalid_argument("--level must be 1 or more"); });
  r = parse(bad, {"--level", "0"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.message.find("--level must be 1 or more"), std::string::npos);

  CommandLine help;
  // The handler can be null here because --settings is only listed in the help, not given as an
  // argument.
  help.addOption("settings", "FILE", "read the settings from FILE", nullptr);
  // Asking for help also stops the run, but with exit code 0, where bad input gives 2.
  r = parse(help, {"--help"});
  EXPECT_FALSE(r.run);
  EXPECT_EQ(r.exitCode, 0);
  for (const char* text :
       {"--headless", "--screenshot FILE", "--input-script FILE", "--quit-at MS", "--window WxH", "--documents DIR",
        "--profile FILE", "--api-level N", "Game options:", "--settings FILE", "read the settings from FILE"}) {
    EXPECT_NE(r.message.find(text), std::string::npos) << text;
  }
}

TEST_F(CommandLineTest, TheHelpNamesEveryActionAnInputScriptTakes) {
  const std::string help = CommandLine().helpText();
  const std::size_t at = help.find("--input-script FILE");
  ASSERT_NE(at, std::string::npos);
  // If no newline follows, find returns npos and the huge count is cut by substr to the end of the
  // text.
  const std::string line = help.substr(at, help.find('\n', at) - at);
  const std::size_t open = line.find('('), close = line.find(')');
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  std::vector<std::string> listed;
  std::string rest = line.substr(open + 1, close - open - 1);
  // Each turn takes the name before ", " and erases it with the separator: for "tap, drag" it
  // stores "tap" and erases 5 characters. "drag" then has no separator after it, so the last name
  // is added after the loop.
  for (std::size_t comma; (comma = rest.find(", ")) != std::string::npos; rest.erase(0, comma + 2))
    listed.push_back(rest.substr(0, comma));
  listed.push_back(rest);

  // Each verb comes with a complete line, since parsing the verb without its arguments would
  // throw.
  struct Case {
    const char* verb;
    const char* scriptLine;
  } cases[] = {
      {"tap", "at 1 tap 10 20"},
      {"drag", "at 1 drag 10 20 30 40 500"},
      {"key", "at 1 key back"},
      {"suspend", "at 1 suspend"},
      {"resume", "at 1 resume"},
      {"memorywarning", "at 1 memorywarning"},
      {"dropfile", "at 1 dropfile /tmp/cat.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    EXPECT_NO_THROW(InputScript::parse(c.scriptLine)) << "a script takes it";
    EXPECT_NE(std::find(listed.begin(), listed.end(), c.verb), listed.end()) << line;
  }
  // The loop proves that the verbs in the table are listed; equal sizes prove that the help lists
  // no further names. A new action in the help therefore needs a row here.
  EXPECT_EQ(listed.size(), std::size(cases)) << line;
}

}  // namespace
}  // namespace engine
