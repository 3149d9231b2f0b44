#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/shapes.hpp"
#include "engine/files/files.hpp"
#include "game/core/user_data.hpp"
#include "tests/game/packs/pack_fixture.hpp"

namespace game::packstest {
namespace {

using Step = ContentHandler::InstallReport::Step;

// Starts each test with a handler whose init has succeeded. A fatal failure in SetUp makes gtest
// skip the test body, so the tests needn't check init again unless they rebuild the modules.
struct ContentHandlerTest : PackFixture {
  void SetUp() override {
    PackFixture::SetUp();
    build();
    ASSERT_TRUE(content->init().has_value());
  }
  fs::path packDir() const { return h->dirs().documents / "Resource" / kPack; }
};

// The three extra entries are leftovers a zip may carry. The first two must not reach the pack
// folder, while the third may be there but must not raise the level count above 24.
TEST_F(ContentHandlerTest, InstallsAPackRecordsItAndRemovesTheStaging) {
  auto entries = packEntries(24);
  entries.push_back({"readme.tmp", "x"});
  entries.push_back({"Levels/download-123", "x"});
  entries.push_back({"Levels/1@2x.png", "x"});
  serve("pack.zip", entries);
  ASSERT_TRUE(download("pack.zip"));
  // Checked before a frame is run: the overlay has to be up when the download call returns, not at
  // the first progress event.
  EXPECT_TRUE(overlay->isShown());
  ASSERT_TRUE(waitOutcome());
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].ok.value_or(false));
  ASSERT_EQ(outcomes[0].index, 0);
  EXPECT_FALSE(overlay->isShown());
  const auto& recs = core->state().downloadedAppIDs;
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].id, kPack);
  EXPECT_EQ(recs[0].levelCount, 24);  // "1@2x.png" is no picture of its own
  EXPECT_TRUE(fs::exists(packDir() / "Levels/24.jpg"));
  EXPECT_TRUE(fs::exists(packDir() / "Sounds/music1.mp3"));
  EXPECT_FALSE(fs::exists(packDir() / "readme.tmp"));
  EXPECT_FALSE(fs::exists(packDir() / "Levels/download-123"));
  // Both the downloaded archive and its unpacked files are staged below the temporary folder, so
  // an empty listing covers the two together.
  EXPECT_TRUE(engine::files::list(h->dirs().temporary).empty());
  // Saved: once written (saves go behind the event thread), data.json has the record.
  core->flushWrites();
  auto saved = nlohmann::json::parse(*engine::files::readFile(h->dirs().documents / "data.json", 1u << 20));
  EXPECT_NE(saved.dump().find(kPack), std::string::npos);
}

// The frames of an install stay short: the event thread starts it and takes its
// report; unpacking, moving into place and every sync run elsewhere.
TEST_F(ContentHandlerTest, AnInstallMakesNoSyncOnTheEventThread) {
  serve("pack.zip", packEntries(24));
  // Read after serve, so that writing the zip for the server can't count against the install. The
  // counter belongs to the calling thread, which here is the event thread; syncs made by a worker
  // leave it unchanged.
  const auto syncs = engine::files::syncsOnThisThread();
  ASSERT_TRUE(download("pack.zip"));
  ASSERT_TRUE(waitOutcome());
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].ok.value_or(false));
  EXPECT_EQ(engine::files::syncsOnThisThread(), syncs) << "the install synced on the event thread";
  EXPECT_TRUE(fs::exists(packDir() / "Levels/24.jpg"));
}

// One sweep for the files, one for the rename into place: a pack of many
// pictures syncs no more often than a pack of one.
TEST_F(ContentHandlerTest, TheSyncsOfAnInstallDoNotGrowWithItsFiles) {
  std::vector<std::uint64_t> syncs;
  for (int pictures : {1, 6, 40}) {
    SCOPED_TRACE(std::to_string(pictures) + " pictures");
    const fs::path staging = h->dirs().temporary / ("pack-" + std::to_string(pictures));
    fs::create_directories(staging);
    testsupport::makeZip(staging / "a.zip", packEntries(pictures));
    PackFileSystem real;
    const auto before = engine::files::syncsOnThisThread();
    // Run directly, the worker's part does its syncs on this thread, where the counter can see
    // them. The passes share one documents folder and pack id, so the second and third install
    // over an existing pack, and that must cost no extra sync either.
    auto report = ContentHandler::unpackAndInstall(staging / "a.zip", staging, h->dirs().documents, kPack, real, {},
                                                   [] { return false; });
    syncs.push_back(engine::files::syncsOnThisThread() - before);
    ASSERT_EQ(report.step, Step::Installed) << report.error;
    EXPECT_EQ(report.levelCount, pictures);
    EXPECT_TRUE(fs::exists(packDir() / ("Levels/" + std::to_string(pictures) + ".jpg")));
    // Without this check an install that never syncs would pass, as three zeros are equal too.
    EXPECT_GT(syncs.back(), 0u) << "the pack must reach the disk";
    fs::remove_all(staging);
  }
  EXPECT_EQ(syncs[0], syncs[1]);
  EXPECT_EQ(syncs[0], syncs[2]);
}

TEST_F(ContentHandlerTest, ProgressMovesTheBarWhileTheEventThreadKeepsRunning) {
  serve("pack.zip", packEntries(24));
  // Small chunks far apart: progress events of a busy machine are not all run together.
  server->setFault("/pack.zip", standin::Fault{.kind = "slow", .chunkBytes = 1024, .intervalMs = 10});
  ASSERT_TRUE(download("pack.zip"));
  std::vector<std::string> seen;
  const double start = h->now();
  // The condition doubles as the recorder: it notes the percentage whenever it differs from the
  // last one noted, so 0%, 0%, 4%, 4%, 9% gives three entries. The text is tested for null because
  // the overlay is gone once the download is over.
  h->runUntil(
      [&] {
        if (auto t = overlay->progText()) {
          if (seen.empty() || seen.back() != t->text()) seen.push_back(t->text());
        }
        return !outcomes.empty();
      },
      60000);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].ok.value_or(false));
  EXPECT_GT(seen.size(), 3u) << "the percentage should move during the download";
  EXPECT_GT(h->now(), start);  // frames kept coming
}

// Every failure: the right outcome and toast, no record, no pack folder, no staging.
TEST_F(ContentHandlerTest, FailuresLoseNothing) {
  // downloadFails picks which half of the checks applies. outOfSpace is read only for a failed
  // download and toast only for a failed install, which is why the full disk during the copy has
  // outOfSpace false and names its trouble in the toast.
  struct Case {
    std::string name;
    std::function<void(PackFixture&)> arrange;
    bool downloadFails;  // ok == false
    bool outOfSpace;
    std::string toast;  // after the prefix, for install failures
  };
  // Kept as a string of its own, because each pass of the loop shuts the modules down and builds
  // new ones.
  const std::string prefix = core->getString(19) + ": ";
  // Hands its argument back; the parameter's type is what turns the braced list into zip entries.
  auto zipOf = [](std::vector<ZipEntry> e) { return e; };
  std::vector<Case> cases = {
      {"404",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(3));
         f.server->setFault("/p.zip", {.kind = "404"});
       },
       true, false, ""},
      {"500",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(3));
         f.server->setFault("/p.zip", {.kind = "500"});
       },
       true, false, ""},
      {"html with 200",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(3));
         // The transfer itself succeeds, so this counts as a failed install: the trouble shows
         // only when the page is opened as a zip.
         f.server->setFault("/p.zip", {.kind = "html"});
       },
       false, false, "Unzip failed"},
      {"body cut off",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(3));
         // Here the transfer breaks off and the download fails. The next case looks alike but ends
         // differently: there a short file arrives whole.
         f.server->setFault("/p.zip", {.kind = "truncate"});
       },
       true, false, ""},
      {"truncated archive",
       [](PackFixture& f) {
         f.serve("whole.zip", packEntries(3));
         auto bytes = *engine::files::readFile(f.serverRoot / "whole.zip", 64u << 20);
         // The first two thirds, so 3000 bytes would become 2000. The server sends all of the
         // shorter file and the download succeeds, but a zip keeps its directory at the end, and
         // that is lost.
         f.serveBytes("p.zip", bytes.substr(0, bytes.size() * 2 / 3));
       },
       false, false, "Unzip failed"},
      {"no pictures",
       [zipOf](PackFixture& f) {
         f.serve("p.zip", zipOf({{"Backgrounds/floor.jpg", "x"}, {"a/b/c.txt", "y"}}));
       },
       false, false, "Error setting up new content. Please try again."},
      {"pictures outside Levels",
       [](PackFixture& f) {
         f.serve("p.zip", {{"Other/1.png", "x"}});
       },
       false, false, "Error setting up new content. Please try again."},
      {"zip-slip",
       [](PackFixture& f) {
         auto e = packEntries(2);
         // Two good pictures come before the entry that climbs out of the folder, so the case
         // shows that one such path fails the whole pack instead of being skipped. The link entry
         // below works the same way.
         e.push_back({"../../evil.png", "x"});
         f.serve("p.zip", e);
       },
       false, false, "Unzip failed"},
      {"link entry",
       [](PackFixture& f) {
         auto e = packEntries(2);
         e.push_back({"Levels/3.png", "/etc/passwd", ZipEntry::Link});
         f.serve("p.zip", e);
       },
       false, false, "Unzip failed"},
      {"disk full during the download",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(3));
         f.files.downloadDiskFull = true;
       },
       true, true, ""},
      {"disk full during the copy",
       [](PackFixture& f) {
         f.serve("p.zip", packEntries(5));
         // With five pictures in the pack the failure comes in the middle of the moves, so files
         // already moved have to be cleaned up as well.
         f.files.moveFailsAt = 4;
       },
       false, false, "Device out of space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous pass ended with the pack installed. Without a full rebuild its files and record
    // would still be there when expectNothingLeft looks.
    shutdown();
    server->clearFaults();
    fs::remove_all(serverRoot);
    fs::create_directories(serverRoot);
    files = FailingFiles{};
    outcomes.clear();
    build();
    ASSERT_TRUE(content->init().has_value());
    c.arrange(*this);
    ASSERT_TRUE(download("p.zip"));
    ASSERT_TRUE(waitOutcome());
    ASSERT_EQ(outcomes.size(), 1u);
    const auto& o = outcomes[0];
    if (c.downloadFails) {
      EXPECT_EQ(o.ok, std::optional<bool>(false));
      EXPECT_FALSE(o.installFailed);
      EXPECT_EQ(o.reason.has_value(), c.outOfSpace);
      EXPECT_EQ(h->findText(prefix), nullptr) << "a failed download shows no toast of its own";
    } else {
      // ok has three states: true for an installed pack, false for a failed download, and empty
      // when the download came through but the install failed.
      EXPECT_FALSE(o.ok.has_value());
      EXPECT_TRUE(o.installFailed);
      EXPECT_NE(h->findText(prefix + c.toast), nullptr) << "toast " << c.toast;
    }
    EXPECT_FALSE(overlay->isShown());
    h->advance(100);
    expectNothingLeft();
    // And the pack can be downloaded again.
    server->clearFaults();
    // The retry uses the same running handler, with no rebuild, so it also shows that the failure
    // didn't leave it busy.
    files = FailingFiles{};
    serve("p.zip", packEntries(3));
    outcomes.clear();
    ASSERT_TRUE(download("p.zip"));
    ASSERT_TRUE(waitOutcome());
    EXPECT_TRUE(outcomes[0].ok.value_or(false));
  }
}

TEST_F(ContentHandlerTest, AServerThatNeverAnswersTimesOut) {
  // The modules are made anew with a stall limit of one second. The server holds its answer for
  // 20, so the client has to be the one that gives up.
  makeModules(/*stallSeconds=*/1);
  serve("p.zip", packEntries(3));
  server->setFault("/p.zip", standin::Fault{.kind = "noanswer", .holdMs = 20000});
  ASSERT_TRUE(download("p.zip"));
  ASSERT_TRUE(waitOutcome());
  EXPECT_EQ(outcomes[0].ok, std::optional<bool>(false));
  EXPECT_FALSE(overlay->isShown());
  expectNothingLeft();
}

TEST_F(ContentHandlerTest, CancelInTheMiddleReportsNothingAndLeavesNothing) {
  serve("p.zip", packEntries(24));
  server->setFault("/p.zip", standin::Fault{.kind = "slow", .chunkBytes = 512, .intervalMs = 20});
  ASSERT_TRUE(download("p.zip"));
  // Waiting for a text other than 0% makes sure that data has arrived, so the cancel hits a
  // running transfer and not one that is still connecting.
  ASSERT_TRUE(h->runUntil([&] { return overlay->progText() && overlay->progText()->text() != "0%"; }, 20000));
  // The close button cancels.
  auto* close = h->findByName("downloadClose");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(h->tap(*close));
  EXPECT_FALSE(overlay->isShown());
  EXPECT_FALSE(content->busy());
  // Time for a late report or toast to turn up, if the cancel had left one on its way.
  h->advance(500);
  EXPECT_TRUE(outcomes.empty());
  expectNothingLeft();
  EXPECT_EQ(h->findText(core->getString(19)), nullptr);
}

// Whoever started a download owns its report: dropping the handle stops a
// download still coming (as the close button does) and reports nothing, also
// for a refusal that would have been reported on the next frame.
TEST_F(ContentHandlerTest, ADroppedDownloadReportsNothingAndLeavesNothing) {
  struct Case {
    const char* name;
    std::string address;
  };
  const std::vector<Case> cases = {{"in the middle of the download", "p.zip"}, {"not a download address", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes.clear();
    serve("p.zip", packEntries(24));
    server->setFault("/p.zip", standin::Fault{.kind = "slow", .chunkBytes = 512, .intervalMs = 20});
    // An empty address in the case stands for the bare file name, which is refused for not being a
    // full address. That refusal is reported later, so its handle is still active and can be
    // dropped first.
    const std::string address = c.address.empty() ? "p.zip" : url(c.address);
    downloadHandle =
        content->downloadRemoteContent(address, kPack, [this](const DownloadOutcome& o) { outcomes.push_back(o); });
    ASSERT_TRUE(downloadHandle.active());
    if (!c.address.empty()) {
      ASSERT_TRUE(h->runUntil([&] { return overlay->progText() && overlay->progText()->text() != "0%"; }, 20000));
    }
    downloadHandle = {};
    EXPECT_FALSE(overlay->isShown());
    h->advance(500);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(content->busy());
    expectNothingLeft();
    EXPECT_EQ(h->findText(core->getString(19)), nullptr);
  }
}

TEST_F(ContentHandlerTest, ASecondDownloadWhileOneRunsIsRefused) {
  serve("p.zip", packEntries(3));
  server->setFault("/p.zip", standin::Fault{.kind = "slow", .chunkBytes = 512, .intervalMs = 10});
  ASSERT_TRUE(download("p.zip"));
  // Another pack id, so the refusal is due to the running download and not to a repeated pack. The
  // first download must go on undisturbed and give the only outcome and record.
  EXPECT_FALSE(download("p.zip", "se.velmora.puzzle.motorby.free"));
  ASSERT_TRUE(waitOutcome());
  h->advance(200);
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(core->state().downloadedAppIDs.size(), 1u);
}

TEST_F(ContentHandlerTest, NotADownloadAddressOrPackageIdIsRefused) {
  // The two refusals differ. A bad package id is turned down at once with a false result, while a
  // bad address gives an active handle and reports ok == false on a later frame.
  EXPECT_FALSE(content->downloadRemoteContent(url("p.zip"), "../evil", [](const DownloadOutcome&) {}));
  downloadHandle =
      content->downloadRemoteContent("p.zip", kPack, [this](const DownloadOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(downloadHandle.active());
  EXPECT_TRUE(outcomes.empty()) << "never inside the call";
  ASSERT_TRUE(waitOutcome());
  EXPECT_EQ(outcomes[0].ok, std::optional<bool>(false));
}

// The program closed during a download or an install: the next start finds no
// record, no half pack and no staging, and the pack downloads again.
TEST_F(ContentHandlerTest, ClosedMidwayLeavesNothingForTheNextStart) {
  serve("p.zip", packEntries(24));
  server->setFault("/p.zip", standin::Fault{.kind = "slow", .chunkBytes = 512, .intervalMs = 20});
  ASSERT_TRUE(download("p.zip"));
  ASSERT_TRUE(h->runUntil([&] { return overlay->progText() && overlay->progText()->text() != "0%"; }, 20000));
  content.reset();  // closing during the download
  EXPECT_TRUE(engine::files::list(h->dirs().temporary).empty());

  // What a killed process leaves: a staging folder and a half-filled pack folder.
  const auto dirs = h->dirs();
  testsupport::makeZip(dirs.temporary / "x.zip", packEntries(1));
  fs::create_directories(dirs.temporary / "pack-abc/unpacked/Levels");
  std::ofstream(dirs.temporary / "pack-abc/unpacked/Levels/1.png") << "x";
  fs::create_directories(dirs.documents / "Resource" / (std::string(".installing-") + kPack + "-q") / "Levels");
  fs::remove(dirs.temporary / "x.zip");
  // New modules on the same directories play the next start. Once init returns, the staging folder
  // and the .installing- folder made by hand above must be gone.
  makeModules();
  ASSERT_TRUE(content->init().has_value());
  expectNothingLeft();
  server->clearFaults();
  ASSERT_TRUE(download("p.zip"));
  ASSERT_TRUE(waitOutcome());
  EXPECT_TRUE(outcomes[0].ok.value_or(false));
}

TEST_F(ContentHandlerTest, AnInstallStoppedBetweenFilesRemovesItsFolder) {
  // The worker's part on its own: stopped after the unpacking.
  const fs::path staging = h->dirs().temporary / "pack-t";
  fs::create_directories(staging);
  testsupport::makeZip(staging / "a.zip", packEntries(24));
  PackFileSystem real;
  int calls = 0;
  // The stop question is answered yes from the 11th call on; 24 pictures make sure it is asked
  // that often.
  auto report = ContentHandler::unpackAndInstall(staging / "a.zip", staging, h->dirs().documents, kPack, real, {},
                                                 [&] { return ++calls > 10; });
  EXPECT_EQ(report.step, Step::Stopped);
  // The half-filled folder has a name of its own while it is being installed, so the whole
  // Resource folder is checked and not just packDir().
  for (const auto& name : engine::files::list(h->dirs().documents / "Resource")) EXPECT_EQ(name, "Icons");
}

TEST_F(ContentHandlerTest, InitReportsAMissingPackList) {
  shutdown();
  const fs::path res = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_packs_res_");
  fs::create_directories(res);
  // Only the Configs are copied, which lets the app start while the pack list can't be found.
  fs::copy(GLINTWOOD_RESOURCE_DIR "/Configs", res / "Configs", fs::copy_options::recursive);
  engine::testing::Harness::Options o;
  o.resources = res;
  build(o);
  EXPECT_FALSE(content->init().has_value());
  EXPECT_NE(h->findText(core->getString(19) + ": Get JSON"), nullptr);
  // The engine goes first, as it was given this folder for its resources.
  shutdown();
  fs::remove_all(res);
}

}  // namespace
}  // namespace game::packstest
