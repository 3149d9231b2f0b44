#include "engine/app/engine.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/display/shapes.hpp"
#include "tests/engine/archive/zip_builder.hpp"
#include "tests/engine/net/loopback_server.hpp"

namespace engine {
namespace {

class EngineRun : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("glintwood-engine-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  EngineOptions options(const std::string& script) {
    EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.documents = dir / "docs";
    o.caches = dir / "caches";
    o.temp = dir / "tmp";
    o.resources = dir / "res";
    o.wallClockStart = 1000;
    o.inputScript = InputScript::parse(script);
    return o;
  }
};

// A small app: on application start it shows a scene with a red button on the
// left and a drag pad on the right, and records what happens.
struct TestApp {
  std::vector<std::string> log;
  explicit TestApp(Engine& e) {
    e.scenes().registerScene("Main", [this] {
      auto s = std::make_unique<FunctionScene>();
      s->onCreate = [this](Scene& scene, SceneEvent&) {
        auto button = make<Rect>(scene.view().get(), 100, 100);
        button->setFillColor(Color::rgb(1, 0, 0));
        button->x = 100;
        button->y = 160;
        button->onTouch = [this](TouchEvent& t) {
          if (t.phase == TouchPhase::ended) log.push_back("tap " + std::to_string(static_cast<int>(t.x)));
          return true;
        };
        auto pad = make<Rect>(scene.view().get(), 200, 300);
        pad->setFillColor(Color::rgb(0, 0, 1));
        pad->x = 360;
        pad->y = 160;
        pad->onTouch = [this](TouchEvent& t) {
          if (t.phase != TouchPhase::moved) {
            log.push_back(std::string(t.phaseName()) + " " + std::to_string(static_cast<int>(t.x)));
          }
          return true;
        };
      };
      return s;
    });
    e.systemEvents()
        .addListener([this, &e](const SystemEvent& ev) {
          log.push_back(ev.name() + "@" + std::to_string(static_cast<int>(e.runtime().now())));
          if (ev.type == SystemEventType::applicationStart) e.scenes().gotoScene("Main");
        })
        .release();
  }
};

TEST_F(EngineRun, AnInputScriptIsReplayedHeadless) {
  auto o = options(
      "at 500 tap 100 160\n"
      "at 1000 drag 300 100 420 100 200\n"
      "at 1500 key back\n"
      "at 2000 suspend\n"
      "at 2500 resume\n"
      "at 2600 memorywarning\n");
  o.quitAtMs = 30000;
  o.screenshots = {{dir / "shots" / "one.png", 700}};
  Engine engine(o);
  TestApp app(engine);
  int backs = 0;
  engine.input()
      .addKeyListener([&](const KeyEvent& k) {
        if (k.keyName == "back" && k.phase == KeyPhase::down) ++backs;
        return true;  // handled: no exit
      })
      .release();
  EXPECT_EQ(engine.run(), 0);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(app.log,
            (std::vector<std::string>{"applicationStart@16", "tap 100", "began 300", "ended 420",
                                      "applicationSuspend@2000", "applicationResume@2500", "memoryWarning@2600",
                                      "applicationSuspend@30000", "applicationExit@30000"}));
  EXPECT_NEAR(engine.runtime().now(), 30000, 17);
  EXPECT_EQ(engine.runtime().wallSeconds(), 1030);  // the wall clock moved with it
  EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "one.png"));
  auto shot = Bitmap::load(dir / "shots" / "one.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 960);
  EXPECT_EQ(shot->height(), 640);
  // The button at content (100, 160) is red; the pad at (360, 160) blue.
  EXPECT_EQ(shot->pixel(200, 320) & 0xffffff, 0xff0000u);
  EXPECT_EQ(shot->pixel(720, 320) & 0xffffff, 0x0000ffu);
}

// Headless, the virtual clock runs far ahead of real time; a scripted tap made
// after a download and its unpacking must find them finished, as a player's
// would, however slowly the server answers in real time.
TEST_F(EngineRun, AScriptedRunWaitsForDownloadsAndUnpacking) {
  const auto archive = dir / "served.zip";
  testsupport::makeZip(archive, {{"pack/1.png", "picture"}, {"pack/info.json", "{}"}});
  std::string served;
  {
    std::ifstream in(archive, std::ios::binary);
    served.assign(std::istreambuf_iterator<char>(in), {});
  }
  testsupport::LoopbackServer server;
  server.server().Get("/pack.zip", [&](const httplib::Request&, httplib::Response& res) {
    // The server thread is slow, not the test: a few frames' worth of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    res.set_content(served, "application/zip");
  });
  server.start();

  // Each tap reports what has arrived by then: 1 s and 2 s of virtual time are
  // a few milliseconds of real time when nothing is waited for.
  auto o = options("at 1000 tap 100 160\nat 2000 tap 100 160\n");
  Engine engine(o);
  std::vector<std::string> seen;
  bool downloaded = false, unpacked = false;
  engine.systemEvents()
      .addListener([&](const SystemEvent& ev) {
        if (ev.type != SystemEventType::applicationStart) return;
        engine.scenes().registerScene("Main", [&] {
          auto s = std::make_unique<FunctionScene>();
          s->onCreate = [&](Scene& scene, SceneEvent&) {
            auto button = make<Rect>(scene.view().get(), 100, 100);
            button->x = 100;
            button->y = 160;
            button->onTouch = [&](TouchEvent& t) {
              if (t.phase == TouchPhase::ended)
                seen.push_back(std::string(downloaded ? "downloaded" : "waiting") + (unpacked ? " unpacked" : ""));
              return true;
            };
          };
          return s;
        });
        engine.scenes().gotoScene("Main");
        engine.http()
            .download(server.url("/pack.zip"), dir / "tmp" / "pack.zip", nullptr,
                      [&](const DownloadEnd& end) {
                        ASSERT_FALSE(end.isError) << end.response;
                        downloaded = true;
                        // Unpacking starts at once after the download and runs on its own thread.
                        engine.zip()
                            .extract(end.path, dir / "docs" / "packs",
                                     [&](const ZipResult& r) {
                                       EXPECT_FALSE(r.isError) << r.error;
                                       unpacked = true;
                                     })
                            .release();
                      })
            .release();
      })
      .release();
  EXPECT_EQ(engine.run(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"downloaded unpacked", "downloaded unpacked"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "docs" / "packs" / "pack" / "1.png"));
}

// A board whose pieces are made by a worker on this machine (as a decode would
// make them), drop in from above once they have arrived and follow a finger; at
// the end of the run their places are saved. workMs slows the worker on purpose.
struct WorkerBoardApp {
  Engine& engine;
  std::filesystem::path saved;
  int workMs;
  std::vector<std::shared_ptr<Rect>> pieces;
  std::thread worker;
  Handle exitListener;

  WorkerBoardApp(Engine& e, std::filesystem::path savedFile, int slowMs)
      : engine(e), saved(std::move(savedFile)), workMs(slowMs) {
    engine.scenes().registerScene("Board", [this] {
      auto s = std::make_unique<FunctionScene>();
      s->onCreate = [this](Scene& scene, SceneEvent&) { startWork(scene.view()); };
      return s;
    });
    exitListener = engine.systemEvents().addListener([this](const SystemEvent& ev) {
      if (ev.type == SystemEventType::applicationStart) engine.scenes().gotoScene("Board");
      if (ev.type == SystemEventType::applicationExit) save();
    });
  }
  ~WorkerBoardApp() {
    if (worker.joinable()) worker.join();
  }
  void startWork(const GroupPtr& view) {
    engine.runtime().workStarted();
    std::weak_ptr<Group> into = view;
    worker = std::thread([this, into] {
      std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
      engine.runtime().post([this, into] {
        engine.runtime().workEnded();
        if (auto g = into.lock()) dropIn(*g);
      });
    });
  }
  void dropIn(Group& view) {
    for (int i = 0; i < 3; ++i) {
      auto piece = make<Rect>(&view, 40, 40);
      piece->x = 100 + 120 * i;
      piece->y = -40;
      piece->onTouch = [p = piece.get()](TouchEvent& t) {
        if (t.phase == TouchPhase::moved || t.phase == TouchPhase::ended) {
          p->x = t.x;
          p->y = t.y;
        }
        return true;
      };
      engine.tweens().to(piece, {.time = 400, .y = 160}).release();
      pieces.push_back(piece);
    }
  }
  void save() {
    std::ofstream out(saved);
    for (const auto& p : pieces) out << p->x << " " << p->y << "\n";
  }
};

// The virtual clock must not outrun work on this machine: a script that drags the
// pieces just after they have landed finds them landed however slowly the worker
// made them, and the run ends with the same board.
TEST_F(EngineRun, AScriptEndsWithTheSameBoardWhenAWorkerIsSlowedOnPurpose) {
  const std::string script =
      "at 500 drag 100 160 100 260 100\n"
      "at 700 drag 220 160 300 60 100\n"
      "at 900 tap 340 160\n";
  const struct {
    const char* name;
    int workMs;
  } cases[] = {{"a quick worker", 0}, {"a worker slowed on purpose", 400}};
  std::vector<std::string> boards;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(options(script));
    WorkerBoardApp app(engine, dir / (std::string("board-") + std::to_string(c.workMs)), c.workMs);
    EXPECT_EQ(engine.run(), 0);
    std::ifstream in(app.saved);
    boards.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(boards[0], "100 260\n300 60\n340 160\n") << "the quick run plays the board as scripted";
  EXPECT_EQ(boards[1], boards[0]);
}

// A worker that never delivers would hang a scripted run for good: past the limit
// the run ends, says so and fails.
TEST_F(EngineRun, WorkThatNeverDeliversEndsTheRunAfterTheLimit) {
  auto o = options("at 1000 tap 100 160\n");
  o.workWaitLimitMs = 100;
  Engine engine(o);
  engine.runtime().workStarted();  // never ended: a worker that hangs
  ::testing::internal::CaptureStderr();
  const int code = engine.run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(engine.hasEnded());
  EXPECT_TRUE(engine.systemEvents().hasExited()) << "ended as closing the window ends it";
  EXPECT_NE(err.find("gave no result"), std::string::npos) << err;
  EXPECT_LT(engine.runtime().now(), 1000);
}

TEST_F(EngineRun, AnUnhandledBackKeyLeavesTheApp) {
  auto o = options("at 1000 key back\nat 5000 tap 100 160\n");
  o.quitAtMs = 30000;
  Engine engine(o);
  TestApp app(engine);
  engine.run();
  EXPECT_EQ(app.log,
            (std::vector<std::string>{"applicationStart@16", "applicationSuspend@1016", "applicationExit@1016"}));
  EXPECT_LT(engine.runtime().now(), 1100);
}

// Between one scene's way out and the next one's way in no scene listens for
// keys: a back key pressed then is dropped, not taken as leaving the app.
TEST_F(EngineRun, ABackKeyWhileTheScenesChangeIsDropped) {
  auto o = options("at 1100 key back\nat 2000 key back\n");
  o.quitAtMs = 30000;
  Engine engine(o);
  TestApp app(engine);
  engine.scenes().registerScene("Next", [] { return std::make_unique<FunctionScene>(); });
  engine.runtime().after(1000, [&] { engine.scenes().gotoScene("Next", {.effect = "fade", .time = 400}); }).release();
  engine.run();
  EXPECT_EQ(app.log.back(), "applicationExit@2016") << "the press after the change leaves the app";
}

TEST_F(EngineRun, WithoutQuitAtAHeadlessRunEndsAfterTheLastAction) {
  auto o = options("at 800 tap 100 160\n");
  o.screenshots = {{dir / "late.png", 1200}};
  Engine engine(o);
  TestApp app(engine);
  engine.run();
  EXPECT_TRUE(std::filesystem::exists(dir / "late.png"));
  EXPECT_NEAR(engine.runtime().now(), 1200, 17);
  ASSERT_GE(app.log.size(), 2u);
  EXPECT_EQ(app.log[app.log.size() - 2], "applicationSuspend@1200");
  EXPECT_EQ(app.log.back(), "applicationExit@1200");
}

TEST_F(EngineRun, AnExitRequestEndsTheRunAsClosingTheWindowDoes) {
  auto o = options("");
  o.quitAtMs = 60000;
  Engine engine(o);
  TestApp app(engine);
  engine.runtime().after(3000, [&] { engine.native().requestExit(); }).release();
  engine.run();
  EXPECT_NEAR(engine.runtime().now(), 3000, 17);
  EXPECT_EQ(app.log.back(), "applicationExit@3000");
  EXPECT_TRUE(engine.systemEvents().hasExited());
}

TEST_F(EngineRun, ScreenshotThatCannotBeWrittenFailsTheRun) {
  auto o = options("");
  std::filesystem::create_directories(dir / "blocked");
  o.screenshots = {{dir / "blocked", 100}};  // a folder, not a file
  Engine engine(o);
  EXPECT_EQ(engine.run(), 1);
}

TEST_F(EngineRun, BaseDirectoriesComeFromTheOptions) {
  auto o = options("");
  Engine engine(o);
  EXPECT_EQ(engine.dirs().documents, dir / "docs");
  EXPECT_EQ(engine.dirs().caches, dir / "caches");
  EXPECT_EQ(engine.dirs().temporary, dir / "tmp");
  EXPECT_EQ(engine.dirs().resource, dir / "res");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "docs"));
  EXPECT_TRUE(engine.runtime().isVirtual());
}

// The window's loop: real time, injected here, decides how many fixed frames run;
// what remains below a frame carries over, and a stall steps a bounded number.
TEST(FramePacerTest, RealTimeBecomesWholeFixedFrames) {
  struct Case {
    const char* name;
    std::vector<double> elapsed;  // real ms per loop turn
    std::vector<int> frames;      // frames stepped per turn
  };
  const double f = 1000.0 / 60;
  const std::vector<Case> cases = {
      {"one frame per vsync", {f, f, f}, {1, 1, 1}},
      {"a fast loop waits for a whole frame", {5, 5, 5, 5}, {0, 0, 0, 1}},
      {"a slow frame steps two", {2 * f + 1}, {2}},
      {"left-over time carries", {f * 1.5, f * 1.5}, {1, 2}},
      {"a stall catches up a bounded number, then runs normally", {1000, f}, {FramePacer::kMaxCatchUp, 1}},
      {"a clock going backwards steps nothing", {-50, f}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer(f);
    std::vector<int> got;
    for (double e : c.elapsed) got.push_back(pacer.framesFor(e));
    EXPECT_EQ(got, c.frames);
  }
}

TEST_F(EngineRun, TheWindowLoopStepsTheHarnessFrame) {
  Engine engine(options(""));
  engine.start();
  FramePacer pacer(engine.runtime().frameMs());
  // Uneven real time: 100 ms in pieces of 7, 40 and 53 ms.
  int stepped = 0;
  for (double e : {7.0, 40.0, 53.0}) stepped += engine.stepElapsed(pacer, e);
  EXPECT_EQ(stepped, 6);
  EXPECT_EQ(engine.runtime().frameCount(), 6u);
  EXPECT_DOUBLE_EQ(engine.runtime().now(), 100.0);  // six whole frames, as the harness steps them
}

// The window's loop under SDL's dummy video driver: a real window and renderer
// without a display.
class WindowLoop : public EngineRun {
 protected:
  EngineOptions windowOptions() {
    EngineOptions o = options("");
    o.headless = false;
    o.audio = false;
    return o;
  }
  // A scene with one square on it.
  std::shared_ptr<Rect> square;
  void showSquare(Engine& engine) {
    engine.scenes().registerScene("Main", [this] {
      auto s = std::make_unique<FunctionScene>();
      s->onCreate = [this](Scene& scene, SceneEvent&) {
        square = make<Rect>(scene.view().get(), 50, 50);
        square->x = 240;
        square->y = 160;
      };
      return s;
    });
    engine.scenes().gotoScene("Main");
  }
  static std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(WindowLoop, AStillWindowStepsEveryFrameAndDrawsOnlyWhatChanged) {
  Engine engine(windowOptions());
  if (!engine.hasWindow()) GTEST_SKIP() << "no window without a display here";
  engine.start();
  showSquare(engine);
  int ticks = 0;
  Handle ticker = engine.runtime().timer(
      100, [&](int) { ++ticks; }, 0);
  FramePacer pacer(engine.runtime().frameMs());
  auto run = [&](int turns) {
    int frames = 0, drawn = 0;
    for (int i = 0; i < turns; ++i) {
      const auto turn = engine.windowTurn(pacer, engine.runtime().frameMs());
      frames += turn.frames;
      drawn += turn.drew ? 1 : 0;
    }
    return std::pair{frames, drawn};
  };
  run(10);  // the scene comes in
  const auto still = run(60);
  EXPECT_EQ(still.first, 60) << "frames go on at 60 Hz";
  EXPECT_EQ(still.second, 0) << "nothing moved, nothing drawn";
  EXPECT_GE(ticks, 6) << "timers keep firing";

  ASSERT_TRUE(square);
  engine.tweens().to(square, {.time = 500, .x = 400}).release();
  const auto moving = run(30);
  EXPECT_EQ(moving.second, 30) << "a moving square is drawn every frame";
  run(30);  // the tween ends
  EXPECT_EQ(run(30).second, 0) << "still again";
  square->setFillColor(Color::rgb(1, 0, 0));
  EXPECT_EQ(run(5).second, 1) << "a change is drawn once";
  // The window's pixels were lost (uncovered, restored): drawn again, unchanged.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1) << SDL_GetError();
  EXPECT_EQ(run(5).second, 1) << "an exposed window is drawn again";
}

TEST_F(WindowLoop, TheFrameLogHasALinePerFrameWithTheDrawOfTheDrawnOnes) {
  auto o = windowOptions();
  o.frameLog = dir / "frames.txt";
  {
    Engine engine(o);
    if (!engine.hasWindow()) GTEST_SKIP() << "no window without a display here";
    engine.start();
    showSquare(engine);
    FramePacer pacer(engine.runtime().frameMs());
    for (int i = 0; i < 20; ++i) engine.windowTurn(pacer, engine.runtime().frameMs());
    engine.quit();
  }
  const auto got = lines(dir / "frames.txt");
  ASSERT_EQ(got.size(), 20u);
  int drawn = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i]);
    double at = -1, update = -1, draw = -1;
    char extra = 0;
    ASSERT_EQ(std::sscanf(got[i].c_str(), "%lf %lf %lf %c", &at, &update, &draw, &extra), 3);
    EXPECT_NEAR(at, (i + 1) * 1000.0 / 60, 1e-3);
    EXPECT_GE(update, 0);
    EXPECT_GE(draw, 0);
    if (draw > 0) ++drawn;
  }
  // The first frames bring the scene in; after that the square stands still.
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 10);
  EXPECT_EQ(got.back().substr(got.back().rfind(' ')), " 0.000") << "a still frame draws nothing";
}

TEST_F(EngineRun, AHeadlessFrameLogDrawsOnlyItsScreenshots) {
  auto o = options("");
  o.quitAtMs = 500;
  o.frameLog = dir / "frames.txt";
  o.screenshots = {{dir / "shot.png", 250}};
  Engine engine(o);
  EXPECT_EQ(engine.run(), 0);
  std::ifstream in(dir / "frames.txt");
  std::vector<std::pair<double, double>> frames;  // time, draw
  double at = 0, update = 0, draw = 0;
  while (in >> at >> update >> draw) frames.emplace_back(at, draw);
  ASSERT_EQ(frames.size(), 30u) << "500 ms of frames at 60 Hz";
  for (const auto& [t, d] : frames) {
    SCOPED_TRACE(t);
    if (t >= 250 - 1e-3 && t < 250 + 16) EXPECT_GT(d, 0) << "the screenshot's frame draws";
    else EXPECT_EQ(d, 0);
  }
}

TEST_F(EngineRun, AFrameLogThatCannotBeWrittenFailsTheRun) {
  std::ofstream(dir / "file") << "a file, not a folder";
  auto o = options("");
  o.quitAtMs = 100;
  o.frameLog = dir / "file" / "frames.txt";
  ::testing::internal::CaptureStderr();
  Engine engine(o);
  const int code = engine.run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("cannot write the frame log"), std::string::npos) << err;
}

}  // namespace
}  // namespace engine
