// Every asynchronous source hands back a Handle that owns what it started: a
// handle dropped before its source delivers means nothing is delivered, while
// the same request kept to the end is delivered once. Each case steers its
// source (a server on this machine, a real archive, the stand-ins' answers) to
// the point where the kept request is delivered.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/archive/zip_extractor.hpp"
#include "engine/device/ad_sdk.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/device/photo_source.hpp"
#include "engine/device/system_events.hpp"
#include "engine/files/files.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/runtime.hpp"
#include "tests/engine/archive/zip_builder.hpp"
#include "tests/engine/files/scratch_dir.hpp"
#include "tests/engine/net/loopback_server.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Handle;

// One server for every case: it answers "/hello".
testsupport::LoopbackServer* gServer = nullptr;

struct Sources {
  Sources() : server(*gServer) {
    testsupport::makeZip(dir / "pack.zip", {{"Levels/1.png", "one"}, {"Levels/2.png", "two"}});
    fs::create_directories(dir / "Pictures");
    std::ofstream(dir / "Pictures" / "kitten.png") << "a picture";
    photos.settings().pictureFolder = dir / "Pictures";
    photos.settings().cameraImage = dir / "Pictures" / "kitten.png";
    photos.settings().permissionAnswer = "grant";
    ads.settings().initDelayMs = 300;
  }

  // A later request of the same kind, kept to its end: by the time it has been
  // delivered, so would the first have been.
  bool laterRequestDelivered() {
    bool done = false;
    Handle later = http.request({.url = server.url("/hello")}, [&](const engine::HttpResponse&) { done = true; });
    return runtime.runUntil([&] { return done; }, 1e6);
  }
  bool laterExtractionDelivered() {
    bool done = false;
    Handle later = zip.extract(dir / "pack.zip", dir / "later", [&](const engine::ZipResult&) { done = true; });
    return runtime.runUntil([&] { return done; }, 1e6);
  }
  bool laterJobDelivered() {
    bool done = false;
    Handle later = worker.run([&done] { return [&done] { done = true; }; });
    return runtime.runUntil([&] { return done; }, 1e6);
  }

  testsupport::ScratchDir scratch;
  fs::path dir = scratch.path();
  testsupport::LoopbackServer& server;
  engine::Runtime runtime;
  engine::HttpClient http{runtime, engine::HttpClient::Options{.loopbackOnly = true}};
  engine::ZipExtractor zip{runtime};
  engine::BackgroundWorker worker{runtime};
  engine::NativeAlerts alerts{runtime};
  engine::PhotoSource photos{runtime};
  engine::AdSdkStandin ads{runtime};
};

struct SourceCase {
  const char* name;
  // Starts the source; every delivery adds one to `delivered`.
  std::function<Handle(Sources&, int& delivered)> start;
  // Brings the source to where a kept request has been delivered.
  std::function<void(Sources&)> steer;
  // What is left over once a dropped request has been steered (files, open dialogs).
  std::function<void(Sources&)> afterDrop = [](Sources&) {};
  bool oneShot = true;  // over once delivered (a listener goes on until dropped)
};

std::vector<SourceCase> sourceCases() {
  return {
      {"http request",
       [](Sources& s, int& n) {
         return s.http.request({.url = s.server.url("/hello")}, [&n](const engine::HttpResponse&) { ++n; });
       },
       [](Sources& s) { ASSERT_TRUE(s.laterRequestDelivered()); }},
      {"http download",
       [](Sources& s, int& n) {
         return s.http.download(
             s.server.url("/hello"), s.dir / "hello.txt", [&n](const engine::DownloadProgress&) { ++n; },
             [&n](const engine::DownloadEnd&) { ++n; });
       },
       [](Sources& s) { ASSERT_TRUE(s.laterRequestDelivered()); },
       [](Sources& s) {
         EXPECT_FALSE(fs::exists(s.dir / "hello.txt"));
         EXPECT_FALSE(fs::exists(engine::HttpClient::partPath(s.dir / "hello.txt")));
       }},
      {"zip extraction",
       [](Sources& s, int& n) {
         return s.zip.extract(s.dir / "pack.zip", s.dir / "unpacked", [&n](const engine::ZipResult&) { ++n; });
       },
       [](Sources& s) { ASSERT_TRUE(s.laterExtractionDelivered()); }},
      {"background job",
       [](Sources& s, int& n) {
         return s.worker.run([&n] { return [&n] { ++n; }; });
       },
       [](Sources& s) { ASSERT_TRUE(s.laterJobDelivered()); }},
      {"native alert",
       [](Sources& s, int& n) {
         return s.alerts.showAlert("Title", "Text", {"Yes", "No"}, [&n](const engine::AlertResult&) { ++n; });
       },
       [](Sources& s) { s.alerts.answer(1); },
       [](Sources& s) { EXPECT_EQ(s.alerts.openCount(), 0u) << "a dropped alert closes"; }},
      {"photo picker",
       [](Sources& s, int& n) { return s.photos.selectPhoto([&n](const engine::PhotoResult&) { ++n; }); },
       [](Sources& s) {
         s.photos.pick(s.dir / "Pictures" / "kitten.png");
         s.runtime.advance(100);
       },
       [](Sources& s) { EXPECT_FALSE(s.photos.isPickerOpen()) << "a dropped picker closes"; }},
      {"photo picked, on its way",
       [](Sources& s, int& n) {
         Handle h = s.photos.selectPhoto([&n](const engine::PhotoResult&) { ++n; });
         s.photos.pick(s.dir / "Pictures" / "kitten.png");  // delivered on a later frame
         return h;
       },
       [](Sources& s) { s.runtime.advance(100); }},
      {"camera capture",
       [](Sources& s, int& n) { return s.photos.capturePhoto([&n](const engine::PhotoResult&) { ++n; }); },
       [](Sources& s) { s.runtime.advance(100); }},
      {"camera permission",
       [](Sources& s, int& n) {
         return s.photos.requestPermissions({"Camera"}, [&n](const engine::PermissionResult&) { ++n; });
       },
       [](Sources& s) { s.runtime.advance(100); },
       [](Sources& s) {
         EXPECT_FALSE(s.photos.isPermissionPending());
         EXPECT_EQ(s.photos.cameraPermission(), "notDetermined") << "a dropped request decides nothing";
       }},
      {"camera permission asked in a dialog",
       [](Sources& s, int& n) {
         s.photos.settings().permissionAnswer = "ask";
         return s.photos.requestPermissions({"Camera"}, [&n](const engine::PermissionResult&) { ++n; });
       },
       [](Sources& s) { s.photos.answerPermission(true); },
       [](Sources& s) { EXPECT_FALSE(s.photos.isPermissionPending()); }},
      {"ad SDK listener", [](Sources& s, int& n) { return s.ads.init([&n](const engine::AdEvent&) { ++n; }, true); },
       [](Sources& s) { s.runtime.advance(1000); },
       [](Sources& s) { EXPECT_EQ(s.ads.eventTrace(), (std::vector<std::string>{"init "})) << "the SDK still starts"; },
       false},
  };
}

class DroppedSources : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    gServer = new testsupport::LoopbackServer;
    gServer->server().Get(
        "/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    gServer->start();
  }
  static void TearDownTestSuite() {
    gServer->stop();
    delete gServer;
    gServer = nullptr;
  }
};

TEST_F(DroppedSources, AKeptRequestIsDeliveredOnceAndADroppedOneNever) {
  for (const SourceCase& c : sourceCases()) {
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (drop ? ", dropped" : ", kept"));
      Sources s;
      int delivered = 0;
      Handle handle = c.start(s, delivered);
      EXPECT_TRUE(handle.active());
      if (drop) {
        handle = {};
        EXPECT_FALSE(handle.active());
      }
      c.steer(s);
      if (drop) {
        EXPECT_EQ(delivered, 0);
        c.afterDrop(s);
      } else {
        // Requests of one client may end in any order (a download writes a file, a
        // request does not): a kept one is waited for to its end.
        s.runtime.runUntil([&] { return delivered >= 1 && handle.active() != c.oneShot; }, 1e6);
        EXPECT_GE(delivered, 1);
        EXPECT_EQ(handle.active(), !c.oneShot) << "a delivered one-shot is over";
      }
    }
  }
}

// A handle may outlive its source: it then does nothing, and a source going
// first delivers nothing either.
TEST_F(DroppedSources, HandlesOutlivingTheirSourceDoNothing) {
  std::vector<Handle> handles;
  int delivered = 0;
  {
    Sources s;
    for (const SourceCase& c : sourceCases()) handles.push_back(c.start(s, delivered));
  }
  for (Handle& h : handles) {
    EXPECT_FALSE(h.active());
    h.cancel();
  }
  EXPECT_EQ(delivered, 0);
}

// A source told things from a thread of its own may go while what that thread
// handed back waits on the event thread, or while the thread is about to hand it
// over: nothing of it is delivered then, and nothing touches the gone source (the
// address sanitizer sees any use of it).
struct Going {
  engine::Runtime runtime;
  testsupport::ScratchDir scratch;
  fs::path dir = scratch.path();
  int delivered = 0;
  std::shared_ptr<void> source;  // the only owner: reset to make the source go
  std::function<void()> letGo = [] {};  // just before the source goes
  Handle handle;                        // kept past its source
};

// Waits in real time for another thread: a posted task, a worker reaching a step.
bool realTimeUntil(const std::function<bool()>& pred) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

struct GoingCase {
  const char* name;
  // Makes the source, starts it, and returns once its thread has handed something
  // back or is about to.
  std::function<void(Going&)> start;
  std::function<void(Going&)> afterGone = [](Going&) {};
};

std::vector<GoingCase> goingCases() {
  return {
      {"http answer waiting",
       [](Going& g) {
         auto http = std::make_shared<engine::HttpClient>(g.runtime, engine::HttpClient::Options{.loopbackOnly = true});
         g.handle = http->request({.url = gServer->url("/hello")}, [&g](const engine::HttpResponse&) { ++g.delivered; });
         g.source = http;
         ASSERT_TRUE(g.runtime.waitForPost(10000));
       }},
      {"http download reporting",
       [](Going& g) {
         auto http = std::make_shared<engine::HttpClient>(g.runtime, engine::HttpClient::Options{.loopbackOnly = true});
         g.handle = http->download(
             gServer->url("/hello"), g.dir / "hello.txt", [&g](const engine::DownloadProgress&) { ++g.delivered; },
             [&g](const engine::DownloadEnd&) { ++g.delivered; });
         g.source = http;
         ASSERT_TRUE(g.runtime.waitForPost(10000));  // its end may still be on its way
       },
       [](Going& g) {
         EXPECT_FALSE(fs::exists(g.dir / "hello.txt"));
         EXPECT_FALSE(fs::exists(engine::HttpClient::partPath(g.dir / "hello.txt")));
       }},
      {"zip extraction handing over its result",
       [](Going& g) {
         testsupport::makeZip(g.dir / "pack.zip", {{"Levels/1.png", "one"}});
         auto zip = std::make_shared<engine::ZipExtractor>(g.runtime);
         auto inStep = std::make_shared<std::atomic<bool>>(false);
         g.handle = zip->extract(
             g.dir / "pack.zip", g.dir / "unpacked", [&g](const engine::ZipResult&) { ++g.delivered; }, {},
             engine::ZipSync::synced, [inStep](engine::ZipResult&, const std::function<bool()>& stopped) {
               *inStep = true;
               // Held here until the extractor is going: its result is posted as it goes.
               while (!stopped()) std::this_thread::yield();
             });
         g.source = zip;
         ASSERT_TRUE(realTimeUntil([&] { return inStep->load(); }));
       }},
      {"background job result waiting",
       [](Going& g) {
         auto worker = std::make_shared<engine::BackgroundWorker>(g.runtime);
         g.handle = worker->run([&g] { return [&g] { ++g.delivered; }; });
         g.source = worker;
         ASSERT_TRUE(g.runtime.waitForPost(10000));
       }},
      {"background job ending as the worker goes",
       [](Going& g) {
         auto worker = std::make_shared<engine::BackgroundWorker>(g.runtime);
         auto started = std::make_shared<std::atomic<bool>>(false);
         auto release = std::make_shared<std::atomic<bool>>(false);
         g.handle = worker->run([&g, started, release] {
           *started = true;
           while (!*release) std::this_thread::yield();
           return [&g] { ++g.delivered; };
         });
         g.source = worker;
         ASSERT_TRUE(realTimeUntil([&] { return started->load(); }));
         // The job then posts as the worker goes, or just before.
         g.letGo = [release] { *release = true; };
       }},
      {"system event posted from another thread",
       [](Going& g) {
         auto events = std::make_shared<engine::SystemEvents>(g.runtime);
         g.handle = events->addListener([&g](const engine::SystemEvent&) { ++g.delivered; });
         std::thread([&events] { events->post(engine::SystemEventType::memoryWarning); }).join();
         g.source = events;
       }},
  };
}

TEST_F(DroppedSources, ASourceGoingWithItsResultOnTheWayDeliversNothing) {
  for (const GoingCase& c : goingCases()) {
    SCOPED_TRACE(c.name);
    Going g;
    c.start(g);
    if (HasFatalFailure()) return;
    g.letGo();
    g.source.reset();
    g.runtime.advance(100);
    EXPECT_EQ(g.delivered, 0);
    EXPECT_FALSE(g.handle.active());
    EXPECT_EQ(g.runtime.workInFlight(), 0) << "work of a gone source is over";
    c.afterGone(g);
  }
}

}  // namespace
