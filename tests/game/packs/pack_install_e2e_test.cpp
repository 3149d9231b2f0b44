// The whole way of a pack through the whole program: the menu's grid, a tap on a
// remote pack, the download from a stand-in server on 127.0.0.1, the install, the
// level strip of the new pack, and a picture of it played to the end in the game
// scene, which takes the pack's background, music and completion sound from the
// documents directory; after a restart the pack is still installed and opens
// without a download. With a production tracking id the download is reported to
// the stand-in's "/collect".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/audio_backend.hpp"
#include "engine/display/image.hpp"
#include "engine/files/files.hpp"
#include "game/app/app.hpp"
#include "tests/game/packs/pack_fixture.hpp"

namespace game::packstest {
namespace {

constexpr const char* kCritterly = "se.velmora.puzzle.critterly.free";

struct PackInstallEndToEnd : ::testing::Test {
  fs::path serverRoot;
  std::unique_ptr<standin::Server> server;
  fs::path documents;
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;

  void SetUp() override {
    const fs::path built = fs::path(GLINTWOOD_BINARY_DIR) / "standin-root" / (std::string(kCritterly) + ".zip");
    engine::testing::Harness probe;
    if (!fs::exists(built) || !fs::exists(probe.dirs().pathFor("Resource/Images/Pieces/12/12_sheet.json")) ||
        !fs::exists(probe.dirs().pathFor("Configs/translations.json")))
      GTEST_SKIP() << "pack archives, piece assets or configuration not built";
    serverRoot = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_e2e_server_");
    fs::create_directories(serverRoot);
    fs::copy_file(built, serverRoot / built.filename());
    server = std::make_unique<standin::Server>(standin::Options{.root = serverRoot});
    server->start();
    documents = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_e2e_docs_");
    fs::create_directories(documents);
  }
  void TearDown() override {
    stop();
    if (server) server->stop();
    server.reset();
    if (!serverRoot.empty()) fs::remove_all(serverRoot);
    if (!documents.empty()) fs::remove_all(documents);
  }

  void start(GameOptions options = {}) {
    engine::testing::Harness::Options o;
    o.profile.environment = "simulator";  // no 15 s wait before a download without an ad
    const fs::path docs = documents;
    o.configure = [docs](engine::EngineOptions& eo) { eo.documents = docs; };
    h = std::make_unique<engine::testing::Harness>(o);
    AppSeams seams;
    seams.console = [](const std::string&) {};
    seams.promoLoader = false;
    std::string error;
    app = makeApp(h->engine(), options, &error, std::move(seams));
    ASSERT_NE(app, nullptr) << error;
    // The pack address the promo configuration would give: the stand-in's.
    app->core().startUpConfig().dlcUrlBase = server->baseUrl() + "/";
    h->start();
    ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kMenuSceneName; }, 6000));
    h->advance(400);
  }
  void stop() {
    app.reset();
    h.reset();
  }

  DlcView::Tile* tileOf(const std::string& id) {
    for (auto& t : app->packs().grid.tiles())
      if (t->appID == id) return t.get();
    return nullptr;
  }
  fs::path installed(const std::string& file) const { return documents / "Resource" / kCritterly / file; }

  engine::NullAudioBackend& audio() { return *h->engine().audio().nullBackend(); }
  // The backend's sound loaded from `file`, or 0.
  engine::BackendSoundId loaded(const fs::path& file) {
    for (const auto& c : audio().calls())
      if (c.op == "load" && c.path == file) return c.sound;
    return 0;
  }
  bool played(engine::BackendSoundId sound) {
    return sound != 0 && std::any_of(audio().calls().begin(), audio().calls().end(),
                                     [&](const auto& c) { return c.op == "play" && c.sound == sound; });
  }

  // Every piece dragged to its place, as a player would.
  void solve(GameScene& scene) {
    Manager& board = *scene.board();
    for (auto* piece : board.pieces()) {
      const auto& m = board.model().piece(piece->index());
      if (m.rightPlace.state) continue;
      auto& v = *piece->view();
      v.toFront();
      const double cx = v.x + m.width * v.xScale / 2, cy = v.y + m.height * v.yScale / 2;
      const double tx = m.rightPlace.x + m.rightPlace.width / 2, ty = m.rightPlace.y + m.rightPlace.height / 2;
      h->touchBegin(1, cx, cy);
      h->touchMove(1, (cx + tx) / 2, (cy + ty) / 2);
      h->touchMove(1, tx, ty);
      h->touchEnd(1, tx, ty);
      // The null backend never ends a sound by itself: short ones end here.
      for (int c = 2; c <= h->engine().audio().channelCount(); ++c)
        if (h->engine().audio().isActive(c)) audio().finish(c);
    }
    h->advance(250);
  }
};

// The colour of a bitmap's centre, as (r, g, b).
std::array<int, 3> centreColour(const engine::Bitmap& b) {
  const std::uint32_t p = b.pixel(b.width() / 2, b.height() / 2);
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(PackInstallEndToEnd, DownloadInstallAndPlayWithThePacksOwnLookAndSoundThenStillInstalledAfterARestart) {
  start();
  auto* tile = tileOf(kCritterly);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->remote);
  ASSERT_TRUE(h->tap(*tile->icon));
  EXPECT_TRUE(app->packs().overlay.isShown());
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kLevelSceneName; }, 1e6));
  h->advance(300);
  EXPECT_FALSE(app->packs().overlay.isShown());
  auto* levels = h->scenes().getSceneAs<LevelScene>(kLevelSceneName);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->strip().tiles().size(), 24u);
  ASSERT_EQ(app->state().downloadedAppIDs.size(), 1u);
  EXPECT_EQ(app->state().downloadedAppIDs[0].levelCount, 24);
  for (const char* file :
       {"Levels/1.jpg", "Levels/24.png", "Backgrounds/floor_levelscene.jpg", "Backgrounds/overlay.png",
        "Backgrounds/floor.jpg", "Sounds/music1.mp3", "Sounds/levelCompleted.mp3"})
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
  // The strip plays the pack's own music.
  const auto music = loaded(installed("Sounds/music1.mp3"));
  EXPECT_TRUE(played(music)) << "the pack's music in the level strip";

  // A player who has chosen a piece count before opens the first picture.
  app->state().didEnterGameScene = true;
  app->state().gameMode = 12;
  h->advance(6000);  // the strip's scroll preview ends
  ASSERT_TRUE(h->tap(*levels->strip().tiles().front()));
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kGameSceneName; }, 3000));
  h->advance(2500);  // the pieces drop in
  auto* scene = h->scenes().getSceneAs<GameScene>(kGameSceneName);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->args().appID, std::optional<std::string>(kCritterly));
  ASSERT_NE(scene->board(), nullptr);
  EXPECT_EQ(scene->board()->model().count(), 12);

  // Its background is the pack's, not the shipped one.
  auto* background = dynamic_cast<engine::Image*>(h->findByName("gameBackground"));
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(background->bitmap());
  const auto own = engine::Bitmap::loadShared(installed("Backgrounds/floor.jpg"));
  const auto shipped = engine::Bitmap::loadShared(h->dirs().pathFor(app->core().config().bgImages.game));
  ASSERT_TRUE(own && shipped);
  const auto shown = centreColour(*background->bitmap());
  EXPECT_LT(distance(shown, centreColour(*own)), 40);
  EXPECT_GT(distance(shown, centreColour(*shipped)), distance(shown, centreColour(*own)));
  // Its music, still on the music channel.
  EXPECT_EQ(audio().channel(1).sound, music);

  // Played to the end: the pack's completion sound and a win effect.
  solve(*scene);
  ASSERT_TRUE(h->runUntil([&] { return scene->puzzleCompleted(); }, 3000));
  h->advance(1500);
  EXPECT_TRUE(played(loaded(installed("Sounds/levelCompleted.mp3")))) << "the pack's completion sound";
  EXPECT_FALSE(played(loaded(h->dirs().pathFor("Resource/Sounds/levelCompleted.mp3"))));
  // The picture's win effect (drawn at random for a downloaded pack) celebrates it.
  EXPECT_TRUE(scene->celebration().isRunning() || scene->celebration().hasEnded());
  EXPECT_FALSE(scene->celebration().effectName().empty());

  // A restart: the pack is installed, its tile open.
  stop();
  start();
  ASSERT_NE(tileOf(kCritterly), nullptr);
  EXPECT_FALSE(tileOf(kCritterly)->remote);
  ASSERT_EQ(app->state().downloadedAppIDs.size(), 1u);
}

// The frame that takes the install's result (record saved, overlay hidden) does
// not also build the level scene: that comes on the next frame.
TEST_F(PackInstallEndToEnd, TheLevelSceneOpensOnTheFrameAfterTheInstallIsRecorded) {
  start();
  auto* tile = tileOf(kCritterly);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(h->tap(*tile->icon));
  ASSERT_TRUE(h->runUntil([&] { return app->state().downloadedAppIDs.size() == 1; }, 1e6));
  EXPECT_FALSE(app->packs().overlay.isShown());
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  EXPECT_EQ(h->scenes().getSceneAs<LevelScene>(kLevelSceneName), nullptr);
  h->step();
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  auto* levels = h->scenes().getSceneAs<LevelScene>(kLevelSceneName);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->strip().tiles().size(), 24u);
}

TEST_F(PackInstallEndToEnd, WithATrackingIdTheInstalledPackIsReportedToAnalytics) {
  const fs::path settingsFile = documents.parent_path() / (documents.filename().string() + ".settings.json");
  const nlohmann::json settings{{"analyticsHost", server->baseUrl()}, {"googleAnalyticsID", "UA-LIVE-77"}};
  engine::files::writeFile(settingsFile, settings.dump());
  start(GameOptions{.settingsFile = settingsFile});
  ASSERT_NE(app->webAnalytics(), nullptr);
  auto* tile = tileOf(kCritterly);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(h->tap(*tile->icon));
  ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kLevelSceneName; }, 1e6));
  auto reported = [&] {
    for (const auto& text : server->received()) {
      const auto line = nlohmann::json::parse(text, nullptr, false);
      if (!line.is_object() || line.value("endpoint", "") != "collect") continue;
      const auto form = line.value("form", nlohmann::json::object());
      if (form.value("ec", "") == "PackDownload" && form.value("ea", "") == kCritterly) return true;
    }
    return false;
  };
  EXPECT_TRUE(h->runUntil(reported, 1e6));
  fs::remove(settingsFile);
}

}  // namespace
}  // namespace game::packstest
