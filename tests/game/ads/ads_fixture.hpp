#pragma once
// The ad manager on a headless engine: the engine's ad SDK stand-in behind the
// "admob" adapter, the house overlay on its stage, a promo configuration in force
// and the game configuration's built-in ad settings.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/admob_ad_manager.hpp"
#include "game/ads/house_ad_manager.hpp"
#include "game/core/config.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"
#include "game/promo/image_cache.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_data.hpp"
#include "game/promo/promo_info.hpp"
#include "game/promo/promo_links.hpp"
#include "tests/game/core/console_lines.hpp"

namespace adstest {

inline engine::testing::Harness::Options harnessOptions() {
  engine::testing::Harness::Options o;
  o.resources = std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "resources/tree";
  return o;
}

inline nlohmann::json builtInAdConfig() {
  return {{"enabled", true},
          {"dff", true},
          {"interstitial", {{"enabled", true}, {"network", nlohmann::json::array({"admob"})}}},
          {"rewarded", {{"enabled", false}, {"network", nlohmann::json::array({"admob"})}}},
          {"menuScene", {{"enabled", true}, {"appId", 9}}},
          {"levelScene", {{"enabled", true}}}};
}

class AdsTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, not of this list. promoEnv() passes on
  // the global state, config_, logger_, profile_, settings_ and random_, so these must stay
  // declared above data_, promo_ and images_, and promo_ above links_.
  AdsTest()
      : h_(harnessOptions()),
        data_(promoEnv()),
        promo_(promoEnv(), data_),
        images_(promoEnv(), promo_),
        links_(config_, logger_, &promo_, h_.engine().native(), settings_) {
    screen_.width = screen_.maxX = 480;
    screen_.height = screen_.maxY = 320;
    // This is a copy: a later change to profile_ reaches the manager and the promo code but not
    // the engine's own profile, which is where a test marks apps as installed.
    profile_ = h_.engine().profile();
    config_.Market = "google";
    config_.packageName = "se.velmora.puzzle.glintwood.free";
    gameConfig_.admobAppID = "ca-app-pub-3940256099942544~3347511713";
    gameConfig_.admobInsterstitialID = "ca-app-pub-3940256099942544/1033173712";
    gameConfig_.admobRewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
    gameConfig_.adConfig = builtInAdConfig();
    console_.attachTo(logger_);
    logger_.setSimulator(true);
    logger_.setLogLevel(game::LogLevel::Dump);
    h_.start();
  }
  // toasts_ and console_ are declared after manager_ and would be destroyed before it. Dropping
  // the manager first keeps its toast callback from outliving the vector it writes to.
  ~AdsTest() override { manager_.reset(); }

  game::PromoEnv promoEnv() {
    return game::PromoEnv{g_,        config_,  logger_,   h_.runtime(), h_.engine().http(),
                          h_.dirs(), profile_, settings_, random_};
  }

  // Puts a promo configuration in force; `adConfig` null leaves it out.
  void setPromoConfig(const nlohmann::json& adConfig, nlohmann::json apps = nlohmann::json::array()) {
    nlohmann::json c = {{"apps", apps}, {"mainmenu", {{"apps", {1, 2, 3}}}}};
    if (!adConfig.is_null()) c["adConfig"] = adConfig;
    promo_.setConfig(c);
  }

  // The fixture owns the manager and keeps one at a time: a second call destroys the first
  // manager, so the reference it gave must not be used again. Recorded SDK calls and log lines are
  // not cleared in between.
  game::AdManager& makeManager() {
    game::AdsEnv env{g_,          config_, logger_, h_.runtime(), profile_, h_.engine().native(),
                     gameConfig_, random_, &promo_, {},           {}};
    env.makeAdapter = [this](const std::string& network) -> std::unique_ptr<game::AdService> {
      if (network == "admob")
        return std::make_unique<game::AdMobAdManager>(h_.runtime(), h_.engine().ads(), g_, config_, logger_);
      if (network == "house") return std::make_unique<game::HouseAdManager>(h_.scenes(), gridFactory());
      return nullptr;
    };
    env.toast = [this](const std::string& text) { toasts_.push_back(text); };
    manager_ = std::make_unique<game::AdManager>(std::move(env));
    return *manager_;
  }

  // The more-games grid that the house network shows.
  engine::SceneManager::Factory gridFactory() {
    return [this]() -> std::unique_ptr<engine::Scene> {
      return std::make_unique<game::MoreGamesScene>(game::MoreGamesServices{
          g_, config_, logger_, promo_, images_, links_, screen_, h_.stage(), h_.dirs(), profile_, h_.engine().native(),
          h_.tweens(), h_.engine().widgetEnv(), h_.engine().audio(), [](int) { return std::string("More games"); },
          [](std::function<void()>) {}, [](const std::string&, const std::string&) {}, engine::kSystemFont});
    };
  }

  engine::AdSdkStandin& sdk() { return h_.engine().ads(); }
  // Counts from the start of the test over all managers, so a test that wants the loads of one
  // step compares with an earlier count.
  std::size_t loadsOf(const std::string& type) {
    std::size_t n = 0;
    for (const auto& c : sdk().callsOf("load"))
      if (c.adType == type) ++n;
    return n;
  }
  game::AdMobAdManager* admob() { return dynamic_cast<game::AdMobAdManager*>(manager_->adapter("admob")); }
  game::HouseAdManager* house() { return dynamic_cast<game::HouseAdManager*>(manager_->adapter("house")); }
  bool logged(const std::string& part) const { return console_.has(part); }

  engine::testing::Harness h_;
  game::GlobalState g_;
  game::AppConfig config_;
  game::Logger logger_;
  engine::DeviceProfile profile_;
  game::Settings settings_;
  // The fixed seed gives the same random draws on each run.
  std::mt19937 random_{11};
  game::GameConfigRecord gameConfig_;
  game::PromoData data_;
  game::PromoInfo promo_;
  game::ImageCache images_;
  game::PromoLinks links_;
  game::Screen screen_;
  std::unique_ptr<game::AdManager> manager_;
  game::testing::ConsoleLines console_;
  std::vector<std::string> toasts_;
};

}  // namespace adstest
