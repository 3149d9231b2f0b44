// The phone's stand-ins in the composed program: the settings file's "device"
// section steers them from the start-up on, and a link that leaves the app (a
// more-games icon or the rate button, behind the parental gate) shows a card
// naming the store and the app, and is logged at the normal level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/harness.hpp"
#include "engine/widgets/button.hpp"
#include "game/app/app.hpp"
#include "game/core/parent_lock.hpp"
#include "game/menus/menu_scene.hpp"
#include "game/promo/more_games_scene.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool resourcesBuilt(engine::testing::Harness& h) {
  return fs::exists(h.dirs().pathFor("Configs/settings.json")) &&
         fs::exists(h.dirs().pathFor("Promo/Bundle/promoConfig.json")) &&
         fs::exists(h.dirs().pathFor("Resource/Images/Buttons/cogwheel.png"));
}

// The program as main() makes it, on a headless engine, with its log lines kept.
struct ComposedApp : ::testing::Test {
  engine::testing::Harness::Options options;
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
  std::vector<std::string> lines;

  void TearDown() override { stop(); }
  void stop() {
    app.reset();
    h.reset();
    lines.clear();
  }

  // Starts the program with a settings file holding `settingsFile` (none when null).
  void start(const json& settingsFile = nullptr) {
    h = std::make_unique<engine::testing::Harness>(options);
    if (!resourcesBuilt(*h)) GTEST_SKIP() << "resources not built";
    GameOptions gameOptions;
    if (!settingsFile.is_null()) {
      const fs::path file = h->root() / "settings.json";
      std::ofstream(file) << settingsFile.dump();
      gameOptions.settingsFile = file;
    }
    AppSeams seams;
    seams.console = [this](const std::string& line) { lines.push_back(line); };
    std::string error;
    app = makeApp(h->engine(), gameOptions, &error, std::move(seams));
    ASSERT_NE(app, nullptr) << error;
    h->start();
    ASSERT_TRUE(h->runUntil([&] { return h->scenes().currentSceneName() == kMenuSceneName; }, 5000));
  }

  bool logged(const std::string& level, const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(level, 0) == 0 && l.find(part) != std::string::npos;
    });
  }
  bool hasEvent(const std::string& trace) const {
    const auto events = h->engine().ads().eventTrace();
    return std::find(events.begin(), events.end(), trace) != events.end();
  }
  ParentLock* gate() { return h->scenes().getSceneAs<ParentLock>(ParentLock::kSceneName); }
  void passGate() {
    h->advance(500);  // faded in
    ASSERT_NE(gate(), nullptr);
    ASSERT_TRUE(h->tap("gateKey" + std::to_string(gate()->res)));
    h->advance(600);  // faded out, the action has run
  }
  // The card shows the texts; its close button takes it away and the app is as it was.
  void expectCardClosesBackTo(const std::string& sceneName) {
    ASSERT_TRUE(h->tap("standinLinkClose"));
    h->step();
    EXPECT_EQ(h->findByName("standinLink"), nullptr);
    EXPECT_EQ(h->scenes().currentSceneName(), sceneName);
  }
};

// --- the settings file's "device" section ---

TEST_F(ComposedApp, TheDeviceSectionOfTheSettingsFileSteersTheStandinsFromTheStart) {
  struct Case {
    const char* name;
    json device;  // the section; null: the file has none
    bool consentForm;
    const char* interstitial;  // the first interstitial's answer
    bool immersiveFails;
    bool photoLibrary;
    const char* warning;  // a warning line about the section, or ""
  } cases[] = {
      {"no section", nullptr, true, "loaded interstitial", false, true, ""},
      {"consent not needed, no ad fill, no immersive mode, no photo library",
       {{"ads", {{"consentStatus", "notRequired"}, {"interstitial", {{"fill", "fail"}}}}},
        {"native", {{"immersiveFails", true}}},
        {"photos", {{"hasPhotoLibrary", false}}}},
       false,
       "failed interstitial error",
       true,
       false,
       ""},
      {"keys of the wrong type",
       {{"ads", {{"consentStatus", 1}, {"interstitial", {{"fill", false}}}}}},
       true,
       "loaded interstitial",
       false,
       true,
       "ads.consentStatus must be"},
      {"a section of the wrong type", "skip the consent form", true, "loaded interstitial", false, true,
       "device settings must be an object"},
      {"an ads entry of the wrong type", {{"ads", {1, 2}}}, true, "loaded interstitial", false, true, "ads must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(start(c.device.is_null() ? json::object() : json{{"device", c.device}}));
    if (IsSkipped()) return;
    ASSERT_TRUE(
        h->runUntil([&] { return hasEvent("loaded interstitial") || hasEvent("failed interstitial error"); }, 8000));
    h->advance(1500);  // the consent step has read the status and loaded the form it needs
    EXPECT_TRUE(hasEvent(c.interstitial)) << ::testing::PrintToString(h->engine().ads().eventTrace());
    EXPECT_EQ(h->engine().ads().isConsentFormShowing(), c.consentForm);
    EXPECT_EQ(h->findByName("standinConsent") != nullptr, c.consentForm);
    const auto& calls = h->engine().native().calls();
    const auto immersive =
        std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.op == "setAndroidImmersive"; });
    ASSERT_NE(immersive, calls.end()) << "the start-up asks for the immersive mode";
    EXPECT_EQ(immersive->result, !c.immersiveFails) << "the section is in force before the start-up runs";
    EXPECT_EQ(h->engine().photos().settings().hasPhotoLibrary, c.photoLibrary);
    if (*c.warning) EXPECT_TRUE(logged("!WARN", c.warning));
    else EXPECT_FALSE(logged("!WARN", "device settings") || logged("!WARN", "must be")) << "no warning";
    stop();
  }
}

TEST_F(ComposedApp, TheDeviceSectionKeepsWhatItDoesNotName) {
  options.standins.ads.consentStatus = "obtained";  // as a test or a caller set it
  options.standins.photos.cameraPermission = "granted";
  ASSERT_NO_FATAL_FAILURE(start({{"device", {{"ads", {{"interstitial", {{"fill", "none"}}}}}}}}));
  if (IsSkipped()) return;
  h->advance(4000);
  EXPECT_EQ(h->engine().ads().settings().consentStatus, "obtained");
  EXPECT_EQ(h->engine().ads().settings().interstitial.fill, "none");
  EXPECT_EQ(h->engine().photos().settings().cameraPermission, "granted");
  EXPECT_FALSE(h->engine().ads().isConsentFormShowing());
  EXPECT_FALSE(hasEvent("loaded interstitial"));
}

// --- links that leave the app ---

TEST_F(ComposedApp, AMoreGamesIconBehindTheGateShowsTheStoreCard) {
  options.standins.ads.consentStatus = "obtained";  // no consent form over the menu
  ASSERT_NO_FATAL_FAILURE(start());
  if (IsSkipped()) return;
  h->advance(3000);  // the promo button has come in
  ASSERT_TRUE(h->tap("promoIcon"));
  h->advance(1000);
  auto* grid = h->scenes().getSceneAs<MoreGamesScene>(MoreGamesScene::kSceneName);
  ASSERT_NE(grid, nullptr);
  ASSERT_FALSE(grid->items().empty());
  const MoreGamesScene::Item item = grid->items().front();
  const json* record = app->promoLoader()->info().getAppInfo(item.id);
  ASSERT_NE(record, nullptr);
  const std::string package = record->value("package", "");
  ASSERT_FALSE(package.empty());

  h->tap(item.x, item.y);
  h->advance(500);
  ASSERT_EQ(h->scenes().topOverlayName(), ParentLock::kSceneName);
  EXPECT_EQ(h->findByName("standinLink"), nullptr) << "nothing opens before the gate is passed";
  passGate();

  auto* card = h->findByName("standinLink");
  ASSERT_NE(card, nullptr) << "the parent sees what the phone opens";
  EXPECT_TRUE(engine::testing::Harness::isShown(*card));
  EXPECT_NE(h->findText("Google Play"), nullptr);
  EXPECT_NE(h->findText(package), nullptr);
  const auto opened = h->engine().native().openedUrls();
  ASSERT_FALSE(opened.empty()) << "the link is still recorded";
  EXPECT_EQ(opened.back().rfind("market://details?id=" + package + "&referrer=", 0), 0u) << opened.back();
  EXPECT_TRUE(logged("LOG", "Opening link to google, target = " + package + ", source = Velmora"));
  EXPECT_TRUE(logged("LOG", "Google Play page of " + package));

  expectCardClosesBackTo(MoreGamesScene::kSceneName);
}

TEST_F(ComposedApp, TheRateButtonShowsTheStoreCard) {
  struct Case {
    const char* store;
    const char* storeName;
    std::string app;
    const char* page;  // the Amazon store has no page of its own for a review
  } cases[] = {
      {"amazon", "Amazon Appstore", "se.velmora.puzzle.glintwood.free", "App page"},
      {"apple", "App Store", "1000000331", "Rating page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    options.profile.targetStore = c.store;
    options.standins.ads.consentStatus = "obtained";
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped()) return;
    h->advance(3000);
    auto* menu = h->scenes().getSceneAs<MenuScene>(kMenuSceneName);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(h->tap(*menu->settingsButton()));
    passGate();
    ASSERT_EQ(h->scenes().currentSceneName(), kSettingsSceneName);
    ASSERT_TRUE(h->tap("rateButton"));
    h->step();

    ASSERT_NE(h->findByName("standinLink"), nullptr);
    EXPECT_NE(h->findText(c.storeName), nullptr);
    EXPECT_NE(h->findText(c.app), nullptr);
    EXPECT_NE(h->findText(c.page), nullptr);
    EXPECT_EQ(h->engine().native().openedUrls().size(), 1u);
    EXPECT_TRUE(logged("LOG", std::string(c.storeName) + " " +
                                  (std::string(c.page) == "Rating page" ? "rating page" : "page") + " of " + c.app));
    expectCardClosesBackTo(kSettingsSceneName);
    stop();
  }
}

}  // namespace
}  // namespace game
