#include "game/game_modules.hpp"

#include "game/ads/ads_modules.hpp"
#include "game/ads/promo_screens.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/own_photo_list.hpp"

namespace game {

void registerGameOptions(engine::CommandLine& cl, GameOptions& options) {
  cl.addOption("settings", "FILE", "read settings (server addresses, ids) over the shipped ones from FILE",
               [&options](const std::string& v) { options.settingsFile = std::filesystem::path(v); });
  registerGameSceneOptions(cl, options.launch);
}

Platform platformOf(engine::Engine& engine) {
  return Platform{engine.runtime(), engine.stage(),  engine.tweens(),       engine.scenes(), engine.audio(),
                  engine.http(),    engine.profile(), engine.systemEvents(), engine.native(), engine.dirs()};
}

AppModules gameModules() {
  AppModules modules;
  modules.registerScenes = [](App& app) { registerMenuScenes(app); };
  return modules;
}

std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error) {
  std::string settingsError;
  Settings settings = App::loadSettings(engine.dirs().resource, options.settingsFile, &settingsError);
  if (!settingsError.empty()) {
    if (error) *error = settingsError;
    return nullptr;
  }
  AppModules modules = gameModules();
  // The store links, the more-games grid and the promo tiles, bound to the app when its scenes register.
  auto promo = std::make_shared<PromoScreens>(engine);
  modules.registerScenes = [promo](App& app) {
    promo->attach(app);
    promo->registerScenes();
    MenuServices services;
    services.openLink = [promo](const std::string& overrideUrl, const std::string& target, const std::string& source) {
      promo->openLink(overrideUrl, target, source);
    };
    services.newPromoTile = [promo](const nlohmann::json& config, engine::ScrollView& scrollView) -> engine::DisplayPtr {
      return promo->newPromoTile(config, &scrollView);
    };
    registerMenuScenes(app, std::move(services));
  };
  installPromoAndAds(modules, engine, promo);
  addGameScene(modules, engine.input(), options.launch, [](App& app) {
    // Own photos: the same list the level scene shows.
    auto list = std::make_shared<OwnPhotoList>(app.platform().dirs, app.state().packagenameFree, &app.logger(),
                                               [&app] { return app.platform().runtime.wallSeconds(); });
    GameSceneServices services;
    services.loadUserPuzzles = [list] { return list->load(); };
    services.userPuzzlesMainPackage = [list, &app] {
      return list->mainPackage().empty() ? app.state().packageName : list->mainPackage();
    };
    return services;
  });
  auto app = std::make_unique<App>(platformOf(engine), std::move(settings), std::move(modules));
  app->attachInput(engine.input());
  return app;
}

}  // namespace game
