#pragma once
// The promo screens bound to a running app: the store links, the more-games grid
// (scene and house interstitial) and the inline promo tiles, on the app's promo
// loader, ad manager, gate and log handler. Everything here is made on first use,
// once the promo loader exists (none in an offline build: no links, no grid, no
// tiles).
//
//   auto promo = std::make_shared<PromoScreens>(engine);
//   promo->attach(app);                        // when the app's scenes are registered
//   promo->registerScenes();                   // "MoreGamesScene"
//   menuServices.openLink = [promo](auto&... a) { promo->openLink(a...); };

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/promo/inline_ad.hpp"
#include "game/promo/more_games_scene.hpp"
#include "game/promo/promo_links.hpp"

namespace game {

class App;
class PromoLoader;

class PromoScreens : public std::enable_shared_from_this<PromoScreens> {
 public:
  explicit PromoScreens(engine::Engine& engine) : engine_(engine) {}

  void attach(App& app) { app_ = &app; }
  // Registers the grid under its scene name.
  void registerScenes();

  // Opens a store page (or the override); nothing without a promo configuration.
  void openLink(const std::string& overrideUrl, const std::string& target, const std::string& source);
  // Makes grid scenes (nothing before the promo loader exists); keeps this object alive.
  engine::SceneManager::Factory gridFactory();
  // A promo tile for a configuration (level strip without `ui`, pack grid with it).
  engine::GroupPtr newPromoTile(const nlohmann::json& config, engine::ScrollView* scrollView,
                                const std::optional<InlineAdUi>& ui = std::nullopt);
  PromoTileFactory tileFactory();

 private:
  PromoLoader* loader() const;
  PromoLinks* links();
  std::optional<MoreGamesServices> gridServices();

  engine::Engine& engine_;
  App* app_ = nullptr;
  std::unique_ptr<PromoLinks> links_;
  std::unique_ptr<InlineAd> inlineAd_;
};

}  // namespace game
