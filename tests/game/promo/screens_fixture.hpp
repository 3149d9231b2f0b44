/*
 * Drives the promo scenes end to end without a window. The member initialisers build the promo
 * objects from env() and the links from the engine's native part, then the constructor body fills
 * in the app configuration, hands the JSON of config() to info_, registers three scenes and starts
 * the engine on "Below". A test opens the grid with openScene() or openInterstitial(), which also
 * move the clock past the animation. It then reads what was recorded: opened URLs, log lines, held
 * gate actions, trail entries, key presses and callback counts.
 */
#pragma once
// The promo screens on a headless engine with the built resources: a promo
// configuration in force, the image cache, the store links on the engine's native
// stand-in, a screen of a chosen width, a recording parental gate and scene trail,
// and a scene beneath that records the keys reaching it.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/input/input_manager.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"
#include "game/core/settings.hpp"
#include "game/promo/image_cache.hpp"
#include "game/promo/inline_ad.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_links.hpp"
#include "tests/game/core/console_lines.hpp"

namespace screenstest {

// The keys of extra are written last, so they replace a default as well as add a key: {"amazon",
// 0} for app 3 overrides the 1 set here, while "promoicon" for app 1 is new.
inline nlohmann::json app(int id, const std::string& package, const std::string& name, const std::string& icon,
                          nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json a = {{"id", id},     {"package", package}, {"appleid", 1000000400 + id},
                      {"name", name}, {"icon", icon},       {"override", ""},
                      {"pubid", 1},   {"google", 1},        {"amazon", 1},
                      {"apple", 1}};
  for (auto it = extra.begin(); it != extra.end(); ++it) a[it.key()] = it.value();
  return a;
}

// Five apps of the maker, this app itself and an advertised one (pubid 9).
inline nlohmann::json config() {
  // The lists differ in length and order so that a test can tell which one a screen used: the main
  // menu names 2, 1, 3, the interstitial 3, 2. App 5 carries the package name the constructor
  // gives to config_, which makes it the running app.
  return {{"apps",
           {app(1, "se.velmora.critterly", "Critterly", "critterly.png", {{"promoicon", "critterly_promo.jpg"}}),
            app(2, "se.velmora.stompadon", "Stompadon", "stompadon.png", {{"promoicon", "stompadon_promo.jpg"}}),
            app(3, "se.velmora.motorby", "Motorby", "motorby.png", {{"amazon", 0}}),
            app(4, "se.velmora.buzzleaf", "Buzzleaf", "buzzleaf.png", {{"appleid", 0}}),
            app(5, "se.velmora.puzzle.glintwood.free", "Glintwood", "critterly.png"),
            app(9, "se.velmora.wordlet", "Wordlet", "wordlet.png", {{"pubid", 9}})}},
          {"mainmenu", {{"apps", {2, 1, 3}}}},
          {"moregames", {{"apps", {1, 2, 3, 4, 5, 9}}}},
          {"gridinterstitial", {{"apps", {3, 2}}}}};
}

// Members are initialised in the order they are declared, so h_, g_, config_, logger_, settings_
// and random_ must stay above data_, info_, images_ and links_, whose initialisers use them
// through env() or directly.
class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest()
      : h_(),
        data_(env()),
        info_(env(), data_),
        images_(env(), info_),
        links_(config_, logger_, &info_, h_.engine().native(), settings_) {
    config_.Market = "google";
    config_.packageName = "se.velmora.puzzle.glintwood.free";
    game::PromoConfig::apply(config_, settings_);
    screen_.width = 480;
    screen_.height = 320;
    screen_.maxX = 480;
    screen_.maxY = 320;
    // Attached before the configuration is set and the data initialised, so that lines logged by
    // those steps can be found with logged() too.
    console_.attachTo(logger_);
    logger_.setLogLevel(game::LogLevel::Dump);
    info_.setConfig(config());
    data_.init();
    info_.selectNextPromoGame(true);  // index 1

    h_.scenes().registerScene("Below", [this] {
      auto s = std::make_unique<engine::FunctionScene>();
      s->onShow = [this](engine::Scene&, engine::SceneEvent& e) {
        // Showing "Below" again, after the grid closes for instance, must not add a second
        // listener, or one key press would be recorded twice; the handle doubles as the flag.
        if (e.did() && !belowKeys_)
          belowKeys_ = h_.input().addKeyListener([this](const engine::KeyEvent& k) {
            belowPresses_.push_back(std::string(k.phaseName()) + " " + k.keyName);
            return true;
          });
      };
      return s;
    });
    h_.scenes().registerScene("Other", [] { return std::make_unique<engine::FunctionScene>(); });
    // The services are put together when the scene is created, not when it is registered.
    h_.scenes().registerScene(game::MoreGamesScene::kSceneName,
                              [this] { return std::make_unique<game::MoreGamesScene>(gridServices()); });
    h_.start();
    h_.scenes().gotoScene("Below");
  }
  // The listener writes to belowPresses_ and captures this, so it is cancelled before any member
  // is destroyed.
  ~ScreensTest() override { belowKeys_.cancel(); }

  game::PromoEnv env() {
    return game::PromoEnv{g_,        config_,   logger_,   h_.runtime(), h_.engine().http(),
                          h_.dirs(), profile(), settings_, random_};
  }
  engine::DeviceProfile& profile() { return h_.engine().profile(); }

  game::MoreGamesServices gridServices() {
    return game::MoreGamesServices{
        g_,
        config_,
        logger_,
        info_,
        images_,
        links_,
        screen_,
        h_.stage(),
        h_.dirs(),
        profile(),
        h_.engine().native(),
        h_.tweens(),
        h_.engine().widgetEnv(),
        h_.engine().audio(),
        [](int id) { return id == 40 ? std::string("More games") : std::string("Ad"); },
        [this](std::function<void()> action) { gates_.push_back(std::move(action)); },
        [this](const std::string& k, const std::string& v) { trail_.push_back(k + "=" + v); },
        engine::kSystemFont};
  }

  // The result can be null when there is no such scene, which shownIds() reports as an empty list.
  game::MoreGamesScene* grid() {
    return h_.scenes().getSceneAs<game::MoreGamesScene>(game::MoreGamesScene::kSceneName);
  }
  // The grid in scene mode, slid in.
  game::MoreGamesScene* openScene() {
    h_.scenes().gotoScene(game::MoreGamesScene::kSceneName, {.effect = "fromBottom", .time = 300});
    h_.advance(800);  // slid in, every icon popped in
    return grid();
  }
  // The grid as the house interstitial, with a counting callback.
  game::MoreGamesScene* openInterstitial() {
    game::MoreGamesParams args;
    args.actAsInterstitial = true;
    args.callback = [this] { ++callbacks_; };
    h_.scenes().showOverlay(game::MoreGamesScene::kSceneName, {.effect = "fromBottom", .time = 500, .args = args});
    // 800 covers the slide of 500 and leaves 300 for what follows it.
    h_.advance(800);
    return grid();
  }
  std::vector<std::string> shownIds() {
    std::vector<std::string> out;
    if (auto* gr = grid())
      for (const auto& item : gr->items()) out.push_back(item.id.dump());
    return out;
  }
  std::vector<std::string> opened() { return h_.engine().native().openedUrls(); }
  bool logged(const std::string& part) const { return console_.has(part); }

  engine::testing::Harness h_;
  game::GlobalState g_;
  game::AppConfig config_;
  game::Logger logger_;
  game::Settings settings_;
  // A fixed seed keeps the random choices of the promo objects the same from run to run.
  std::mt19937 random_{5};
  game::PromoData data_;
  game::PromoInfo info_;
  game::ImageCache images_;
  game::PromoLinks links_;
  game::Screen screen_;
  std::vector<std::function<void()>> gates_;
  std::vector<std::string> trail_;
  game::testing::ConsoleLines console_;
  std::vector<std::string> belowPresses_;
  engine::Handle belowKeys_;
  int callbacks_ = 0;
};

}  // namespace screenstest
