#pragma once
// The pack modules on a headless engine: the app's core (translations, toasts, user
// data) for the shipped resources, a stand-in server on 127.0.0.1 serving a folder
// of pack archives (and taking analytics hits), the progress overlay, the installer
// and the grid; with `withAnalytics`, a web-analytics client that posts to the
// stand-in's "/collect".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/stage.hpp"
#include "engine/files/files.hpp"
#include "engine/testing/harness.hpp"
#include "game/ads/web_analytics.hpp"
#include "game/core/core.hpp"
#include "game/packs/content_handler.hpp"
#include "game/packs/dlc_view.hpp"
#include "game/packs/downloader.hpp"
#include "tests/engine/archive/zip_builder.hpp"
#include "tools/standin/standin_server.hpp"

namespace game::packstest {

namespace fs = std::filesystem;
using testsupport::ZipEntry;

inline const char* kPack = "se.velmora.puzzle.critterly.free";

// A file layer that fails on demand.
struct FailingFiles : PackFileSystem {
  int moveFailsAt = -1;           // the n-th move (from 0) fails with a full disk
  bool downloadDiskFull = false;  // the download's body goes to a full device
  int moves = 0;
  engine::files::Result moveFile(const fs::path& from, const fs::path& to) override {
    if (moveFailsAt >= 0 && moves++ >= moveFailsAt) return engine::files::Result::failure("No space left on device");
    return PackFileSystem::moveFile(from, to);
  }
  fs::path downloadTarget(const fs::path& target) override {
    if (!downloadDiskFull) return target;
    // The part file is the system's full device: every write ends with ENOSPC.
    std::error_code ec;
    fs::create_symlink("/dev/full", engine::HttpClient::partPath(target), ec);
    return target;
  }
};

// Levels/1..n as thumbnails and pictures, plus the pack's other files.
inline std::vector<ZipEntry> packEntries(int n, bool extras = true) {
  std::vector<ZipEntry> e;
  e.push_back({"Levels/", "", ZipEntry::Dir});
  for (int i = 1; i <= n; ++i) {
    e.push_back({"Levels/" + std::to_string(i) + ".png", testsupport::pictureBytes(300, i)});
    e.push_back({"Levels/" + std::to_string(i) + ".jpg", testsupport::pictureBytes(900, 100 + i)});
  }
  if (extras) {
    e.push_back({"Backgrounds/floor.jpg", testsupport::pictureBytes(500, 7)});
    e.push_back({"Sounds/music1.mp3", testsupport::pictureBytes(500, 8)});
  }
  return e;
}

struct PackFixture : ::testing::Test {
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<Core> core;
  std::vector<std::string> lines;
  fs::path serverRoot;
  std::unique_ptr<standin::Server> server;
  FailingFiles files;
  std::unique_ptr<Downloader> overlay;
  std::unique_ptr<ContentHandler> content;
  std::vector<DownloadOutcome> outcomes;
  engine::Handle downloadHandle;  // the running download, kept to its end
  bool withAnalytics = false;
  std::unique_ptr<WebAnalytics> analytics;

  void SetUp() override {
    serverRoot = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_packs_server_");
    fs::create_directories(serverRoot);
    server = std::make_unique<standin::Server>(standin::Options{.root = serverRoot});
    server->start();
  }
  void TearDown() override {
    shutdown();
    if (server) server->stop();
    server.reset();
    fs::remove_all(serverRoot);
  }

  virtual void shutdown() {
    content.reset();
    overlay.reset();
    analytics.reset();
    core.reset();
    h.reset();
  }

  void build(engine::testing::Harness::Options o = {}, std::function<void(const engine::BaseDirs&)> before = {}) {
    h = std::make_unique<engine::testing::Harness>(o);
    if (before) before(h->dirs());
    CoreHooks hooks;
    hooks.console = [this](const std::string& s) { lines.push_back(s); };
    auto& e = h->engine();
    core = std::make_unique<Core>(Platform{e.runtime(), e.stage(), e.tweens(), e.scenes(), e.audio(), e.http(),
                                           e.profile(), e.systemEvents(), e.native(), e.dirs()},
                                  Core::loadSettings(e.dirs().resource, std::nullopt), std::move(hooks));
    core->attachInput(h->input());
    analytics.reset();
    if (withAnalytics) {
      analytics = std::make_unique<WebAnalytics>(WebAnalyticsServices{e.runtime(), e.http(), e.systemEvents(),
                                                                      e.profile(), core->logger(), server->baseUrl()});
      analytics->init({{"isLive", true},
                       {"testTrackingID", "UA-TEST-1"},
                       {"productionTrackingID", "UA-LIVE-77"},
                       {"clientID", core->state().UUID}});
    }
    makeModules();
  }

  void makeModules(double stallSeconds = 30) {
    content.reset();
    overlay.reset();
    auto& e = h->engine();
    overlay = std::make_unique<Downloader>(
        e.stage(), engine::WidgetEnv{&e.runtime(), &e.tweens(), &e.input()}, core->screen(), e.dirs(),
        Downloader::Look{.label = core->getString(91), .font = core->gameFontPath(), .contentScale = 1});
    content = std::make_unique<ContentHandler>(
        ContentHandler::Deps{e.runtime(), e.http(), e.dirs(), core->state(), core->userData(), core->toasts(),
                             core->logger(), *overlay, files, analytics.get()},
        ContentHandler::Options{.toastPrefix = core->getString(19) + ": ", .downloadStallSeconds = stallSeconds});
  }

  std::string url(const std::string& file) const { return server->baseUrl() + "/" + file; }
  void serve(const std::string& file, const std::vector<ZipEntry>& entries) {
    testsupport::makeZip(serverRoot / file, entries);
  }
  void serveBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(serverRoot / file, std::ios::binary) << bytes;
  }

  bool download(const std::string& file, const std::string& id = kPack) {
    engine::Handle started =
        content->downloadRemoteContent(url(file), id, [this](const DownloadOutcome& o) { outcomes.push_back(o); });
    if (!started.active()) return false;  // a refused one leaves the running one be
    downloadHandle = std::move(started);
    return true;
  }
  // Virtual time runs far ahead of real time; the runtime also bounds the real wait.
  bool waitOutcome(double ms = 1e6) {
    return h->runUntil([&] { return !outcomes.empty(); }, ms);
  }

  bool hasText(const std::string& s) { return h->findText(s) != nullptr; }

  // The pack events the stand-in has taken since its first `from` requests, as
  // "category action", sorted (hits travel side by side, so they may arrive in
  // any order). Every one of them has no label and the value 1.
  std::vector<std::string> packEvents(std::size_t from = 0) {
    std::vector<std::string> out;
    const auto received = server->received();
    for (std::size_t i = from; i < received.size(); ++i) {
      const std::string& text = received[i];
      const auto line = nlohmann::json::parse(text, nullptr, false);
      if (!line.is_object() || line.value("endpoint", "") != "collect") continue;
      const auto form = line.value("form", nlohmann::json::object());
      const std::string category = form.value("ec", "");
      if (category.rfind("Pack", 0) != 0) continue;
      EXPECT_EQ(form.value("t", ""), "event") << text;
      EXPECT_FALSE(form.contains("el")) << "an empty label is left out: " << text;
      EXPECT_EQ(form.value("ev", ""), "1") << text;
      out.push_back(category + " " + form.value("ea", ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Waits until every hit sent so far has been answered.
  bool analyticsSettled() {
    return h->runUntil([&] { return analytics->pendingCount() == 0 && analytics->waitingCount() == 0; }, 1e6);
  }

  // Nothing of a download is left in the temporary directory or the documents.
  void expectNothingLeft(const std::string& id = kPack) {
    EXPECT_TRUE(engine::files::list(h->dirs().temporary).empty())
        << "left: "
        << (engine::files::list(h->dirs().temporary).empty() ? "" : engine::files::list(h->dirs().temporary)[0]);
    for (const auto& name : engine::files::list(h->dirs().documents / "Resource"))
      EXPECT_TRUE(name == "Icons") << "pack folder left: " << name;
    EXPECT_FALSE(fs::exists(h->dirs().documents / "Resource" / id));
    for (const auto& p : core->state().downloadedAppIDs) EXPECT_NE(p.id, id);
  }
};

}  // namespace game::packstest
