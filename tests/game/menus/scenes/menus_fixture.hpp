#pragma once
// The menus on a headless engine with the built resources: the app's start-up,
// the real menu and level scenes, and a stand-in game scene that records its visits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/testing/harness.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/app/app.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/menu_scene.hpp"

namespace game::menustest {

namespace fs = std::filesystem;

// A promo tile of a given width, or none.
struct FakePromo {
  double width = 0;
  bool give = false;
  int asked = 0;
};

struct MenusFixture : ::testing::Test {
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;
  std::vector<std::string> lines;
  int gameSceneVisits = 0;
  int settingsVisits = 0;
  // The arguments of the game scene's last visit.
  std::optional<GameSceneArgs> gameArgs;
  FakePromo promo;
  nlohmann::json levelSceneAdConfig = nlohmann::json::object();
  // The app the ad manager offers for the menu's promo tile, or none, and where it
  // says the rotation moved; the promo button's modes it was asked with.
  std::optional<PromoChoice> promoApp;
  std::optional<int> promoRotation;
  std::vector<bool> promoModes;
  MenuServices services;
  // Runs on the fresh directories before the app starts (e.g. to write a data.json).
  std::function<void(const engine::BaseDirs&)> beforeApp;

  void TearDown() override { shutdown(); }

  void shutdown() {
    if (h) {
      // Scenes go before the app they refer to.
      for (const char* n : {kMenuSceneName, kLevelSceneName, kGameSceneName, kSettingsSceneName})
        h->scenes().removeScene(n);
    }
    app.reset();
    h.reset();
  }

  class ConfigAds : public AdsOffManager {
   public:
    explicit ConfigAds(MenusFixture& f) : f_(f) {}
    using AdsOffManager::getConfigForAdType;
    using AdsOffManager::getPromoAppInfo;
    nlohmann::json getConfigForAdType(PromoTilePlace place) override {
      return place == PromoTilePlace::levelScene ? f_.levelSceneAdConfig : nlohmann::json::object();
    }
    PromoAnswer getPromoAppInfo(const std::string& which, const std::string&, const std::string&,
                                bool showMoreGamesScene) override {
      f_.promoModes.push_back(showMoreGamesScene);
      return which == "current" ? PromoAnswer{f_.promoApp, f_.promoRotation} : PromoAnswer{};
    }

   private:
    MenusFixture& f_;
  };

  void build(engine::testing::Harness::Options o = {}) {
    h = std::make_unique<engine::testing::Harness>(o);
    if (beforeApp) beforeApp(h->dirs());
    AppSeams m;
    m.console = [this](const std::string& s) { lines.push_back(s); };
    m.makeAdManager = [this] { return std::make_unique<ConfigAds>(*this); };
    m.promoLoader = false;
    m.packGrid = false;  // the menu with its play button
    MenuServices s = services;
    if (!s.newPromoTile) {
      s.newPromoTile = [this](const nlohmann::json&, engine::ScrollView&) -> engine::DisplayPtr {
        ++promo.asked;
        if (!promo.give) return nullptr;
        auto r = std::make_shared<engine::Rect>(promo.width, 200);
        r->name = "testPromo";
        return r;
      };
    }
    m.menus = s;
    auto& e = h->engine();
    app =
        std::make_unique<App>(e, Core::loadSettings(e.dirs().resource, std::nullopt), GameSceneLaunch{}, std::move(m));
    // A stand-in for the game scene that records its visits.
    e.scenes().registerScene(kGameSceneName, [this] {
      auto scene = std::make_unique<engine::FunctionScene>();
      scene->onCreate = [this](engine::Scene&, engine::SceneEvent& event) {
        ++gameSceneVisits;
        const auto* args = event.argsAs<GameSceneArgs>();
        gameArgs = args ? std::optional<GameSceneArgs>(*args) : std::nullopt;
      };
      // As the game does: the level scene is built afresh on return.
      scene->onShow = [this](engine::Scene&, engine::SceneEvent& event) {
        if (event.did()) h->scenes().removeHidden();
      };
      return scene;
    });
  }

  // Start-up and the intro, up to the main menu with its buttons faded in.
  void toMenu() {
    h->start();
    h->advance(2300 + 300 + 2400);
    ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  }

  LevelScene* levelScene() { return h->scenes().getSceneAs<LevelScene>(kLevelSceneName); }
  MenuScene* menuScene() { return h->scenes().getSceneAs<MenuScene>(kMenuSceneName); }

  // Opens the level scene directly with the given arguments and lets its transition end.
  void openLevels(const LevelSceneArgs& args, double settleMs = 200) {
    h->scenes().gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .args = args});
    h->advance(settleMs);
  }

  std::vector<MenuItem*> tiles() {
    std::vector<MenuItem*> out;
    if (auto* s = levelScene())
      for (auto& t : s->strip().tiles()) out.push_back(t.get());
    return out;
  }
  MenuItem* tile(int id) {
    for (auto* t : tiles())
      if (t->id == id) return t;
    return nullptr;
  }
  int countLines(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
};

}  // namespace game::menustest
