// What the program's start-up puts in place: the blur filter effects, and the
// web-analytics client only when a production tracking id is configured.

#include <gtest/gtest.h>
#include <httplib.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/display/bitmap.hpp"
#include "engine/effects/filter_effects.hpp"
#include "settings_fixture.hpp"

namespace game::settingstest {
namespace {

struct StartUpTest : SettingsFixture {};

// Writes one texel straight into the surface. The pitch is in bytes and may be larger than 4 *
// width, so the row is found with byte arithmetic and only then indexed as 32-bit texels. There is
// no range check: x and y must lie inside the bitmap.
void setPixel(engine::Bitmap& b, int x, int y, std::uint32_t argb) {
  SDL_Surface* s = b.surface();
  reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] = argb;
}
// The four helpers unpack 0xAARRGGBB. For 0xFF2878C8 they give red 0x28, green 0x78, blue 0xC8 and
// alpha 255.
int red(std::uint32_t argb) { return (argb >> 16) & 255; }
int green(std::uint32_t argb) { return (argb >> 8) & 255; }
int blue(std::uint32_t argb) { return argb & 255; }
int alpha(std::uint32_t argb) { return (argb >> 24) & 255; }

// A 9 by 9 bitmap of one colour, or black with one white texel in the centre.
engine::BitmapPtr picture(bool brightCentre) {
  // With 9 by 9 texels the centre is exactly (4, 4) and has four texels on each side, so a texel
  // two steps away is still inside the bitmap.
  auto b = engine::Bitmap::create(9, 9);
  b->fill(brightCentre ? 0xFF000000u : 0xFF2878C8u);
  if (brightCentre) setPixel(*b, 4, 4, 0xFFFFFFFFu);
  return b;
}

TEST_F(StartUpTest, TheBlurEffectsAreDefinedAtStartAndBlurAlongTheirOwnAxes) {
  build();
  const auto& effects = h->engine().effects();
  for (const char* name : {"blurh", "blurv", "blur"}) ASSERT_TRUE(effects.has(name)) << name;
  ASSERT_NE(effects.graph("blur"), nullptr);
  // "blur" is a graph of two nodes. The second takes the output of the first, blurh, as its input,
  // so the passes run one after the other and do not both start from the source.
  EXPECT_EQ(effects.graph("blur")->nodes.at(0).effect, "blurh");
  EXPECT_EQ(effects.graph("blur")->nodes.at(1).input, "blurh");

  // A blur of one flat colour must give that colour back, borders included. Weights that do not
  // add up to 1, or texels outside the bitmap read as black, would darken it. One step of rounding
  // is allowed per colour channel, none for alpha.
  const auto uniform = picture(false);
  for (const char* name : {"blurh", "blurv", "blur"}) {
    SCOPED_TRACE(name);
    auto out = effects.apply(name, *uniform);
    ASSERT_TRUE(out);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        const auto p = out->pixel(x, y);
        EXPECT_NEAR(red(p), 0x28, 1);
        EXPECT_NEAR(green(p), 0x78, 1);
        EXPECT_NEAR(blue(p), 0xC8, 1);
        EXPECT_EQ(alpha(p), 255);
      }
  }

  const auto dot = picture(true);
  // The flags name the direction in which the white dot must spread. Note that blurh spreads along
  // y and blurv along x.
  struct Case {
    const char* name;
    bool vertical, horizontal;
  } cases[] = {{"blurh", true, false}, {"blurv", false, true}, {"blur", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = effects.apply(c.name, *dot);
    ASSERT_TRUE(out);
    EXPECT_LT(red(out->pixel(4, 4)), 255) << "the texel spreads";
    // (4, 2) shares the dot's column and (2, 4) its row, so each shows one pass alone. (2, 2)
    // shares neither and can be lit only when one pass spreads what the other has already spread.
    EXPECT_EQ(red(out->pixel(4, 2)) > 0, c.vertical) << "along y";
    EXPECT_EQ(red(out->pixel(2, 4)) > 0, c.horizontal) << "along x";
    EXPECT_EQ(red(out->pixel(2, 2)) > 0, c.vertical && c.horizontal) << "off both axes only after both passes";
  }
}

// Counts the hits reaching /collect.
struct Collector {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> bodies;
  // The port is bound before the thread starts, so it is known to the caller at once. The wait for
  // is_running() makes sure the server accepts requests, and that stop() has something to stop,
  // before the constructor returns.
  Collector() {
    server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's own threads while the test reads bodies, hence the lock here
      // and in count().
      std::lock_guard<std::mutex> lock(mutex);
      bodies.push_back(req.body);
      res.status = 200;
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  // stop() lets listen_after_bind() return, and only then can join() finish. Without the join,
  // destroying a running std::thread would end the program.
  ~Collector() {
    server.stop();
    thread.join();
  }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.size();
  }
};

TEST_F(StartUpTest, AnalyticsRunOnlyWithAProductionTrackingId) {
  Collector collector;
  const std::string host = "http://127.0.0.1:" + std::to_string(collector.port);
  // host is captured by value because editSettings is a member of the fixture and outlives the
  // local variables of the test.
  editSettings = [host](Settings& s) { s.analyticsHost = host; };
  build();
  EXPECT_EQ(app->webAnalytics(), nullptr) << "none is configured by default";
  toMenu();
  h->advance(500);
  EXPECT_EQ(collector.count(), 0u);
  // Settings are edited during build(), so the program must be taken down and built again for the
  // tracking id to count.
  shutdown();

  editSettings = [host](Settings& s) {
    s.analyticsHost = host;
    s.googleAnalyticsID = "UA-LIVE-77";
  };
  build();
  ASSERT_NE(app->webAnalytics(), nullptr);
  toMenu();
  ASSERT_TRUE(waitForServer([&] { return collector.count() >= 1; }));
  // Taken only after the wait, whose predicate locks the same mutex through count(). std::mutex is
  // not recursive, so count() must not be called from here on.
  std::lock_guard<std::mutex> lock(collector.mutex);
  const std::string& first = collector.bodies[0];
  EXPECT_EQ(first.rfind("tid=UA-LIVE-77&", 0), 0u) << first;
  EXPECT_NE(first.find("&cid=" + app->state().UUID + "&"), std::string::npos);
  EXPECT_NE(first.find("&aid=" + app->core().config().packageName + "&"), std::string::npos);
  EXPECT_NE(first.find("&sc=start&"), std::string::npos) << "the session of the application start";
}

TEST_F(StartUpTest, AnOfflineBuildOrIosSendsNothingEvenWithAnId) {
  Collector collector;
  const std::string host = "http://127.0.0.1:" + std::to_string(collector.port);
  options.profile.platform = "ios";
  options.profile.targetStore = "apple";
  editSettings = [host](Settings& s) {
    s.analyticsHost = host;
    s.googleAnalyticsID = "UA-LIVE-77";
  };
  build();
  // On iOS the client object is still created although an id is configured. What differs is that
  // nothing arrives at the collector.
  ASSERT_NE(app->webAnalytics(), nullptr);
  toMenu();
  h->advance(500);
  EXPECT_EQ(collector.count(), 0u);
}

}  // namespace
}  // namespace game::settingstest

namespace game::settingstest {
namespace {

// The program as main() composes it: the game scene names the screen by its level.
TEST(ComposedProgram, TheGameSceneNamesTheScreenByThePicturesLevel) {
  // Declared before the harness and the program, so it is destroyed after them and the server
  // outlives the client that posts to it.
  Collector collector;
  engine::testing::Harness::Options o;
  o.standins.ads.consentStatus = "obtained";  // a parent who answered the consent form already
  engine::testing::Harness h(o);
  if (!fs::exists(h.dirs().pathFor("Resource/Images/Pieces/12/12_sheet.json"))) GTEST_SKIP() << "resources not built";
  const fs::path overlay = h.root() / "settings.json";
  {
    // The inner block closes the stream, which puts the settings on disk before makeApp() reads
    // the file.
    std::ofstream out(overlay);
    out << nlohmann::json{{"analyticsHost", "http://127.0.0.1:" + std::to_string(collector.port)},
                          {"googleAnalyticsID", "UA-LIVE-77"}}
               .dump();
  }
  GameOptions options;
  options.settingsFile = overlay;
  options.launch.level = 7;
  options.launch.pieces = 12;
  std::string error;
  auto app = makeApp(h.engine(), options, &error);
  ASSERT_TRUE(app) << error;
  h.start();
  // Other hits may arrive before the first screenview, so the wait looks for that type and not for
  // a count. Each screenview received by then must carry cd=7, the level given at launch.
  ASSERT_TRUE(waitForServer(h.runtime(), [&] {
    std::lock_guard<std::mutex> lock(collector.mutex);
    return std::any_of(collector.bodies.begin(), collector.bodies.end(),
                       [](const std::string& b) { return b.find("&t=screenview&") != std::string::npos; });
  }));
  std::lock_guard<std::mutex> lock(collector.mutex);
  for (const auto& b : collector.bodies)
    if (b.find("&t=screenview&") != std::string::npos) {
      EXPECT_NE(b.find("&cd=7&"), std::string::npos) << b;
    }
  // The scenes are removed while app still exists. app is declared after h and is therefore
  // destroyed before it.
  for (const char* n : {kGameSceneName, kMenuSceneName, kLevelSceneName}) h.scenes().removeScene(n);
}

}  // namespace
}  // namespace game::settingstest
