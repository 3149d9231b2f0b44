/*
 * Puts the game together from the engine's services, the settings and the scene modules. makeApp()
 * loads the settings first, then fills an AppModules with callbacks that register the menus, the
 * pack grid, the ads and the game scene, and hands both to the App. Most of the code is closures
 * that run later and hold references to the engine and the App, so these must live as long as the
 * scenes can call them.
 */
#include "game/game_modules.hpp"

#include "game/ads/ads_modules.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/own_photo_list.hpp"
#include "game/menus/scene_params.hpp"
#include "game/packs/pack_grid_module.hpp"

namespace game {

void registerGameOptions(engine::CommandLine& cl, GameOptions& options) {
  // The handler writes into `options` when the option is parsed, so `options` must still be alive
  // then.
  cl.addOption("settings", "FILE", "read settings (server addresses, ids) over the shipped ones from FILE",
               [&options](const std::string& v) { options.settingsFile = std::filesystem::path(v); });
  registerGameSceneOptions(cl, options.launch);
}

// The values are matched by position, so a change in Platform's order has to be made here too.
Platform platformOf(engine::Engine& engine) {
  return Platform{engine.runtime(), engine.stage(),  engine.tweens(),       engine.scenes(), engine.audio(),
                  engine.http(),    engine.profile(), engine.systemEvents(), engine.native(), engine.dirs()};
}

AppModules gameModules() {
  AppModules modules;
  modules.registerScenes = [](App& app) { registerMenuScenes(app); };
  return modules;
}

// Answers null when the settings report an error, with the text in `error` if one was given; on
// success `error` is left untouched.
std::unique_ptr<App> makeApp(engine::Engine& engine, const GameOptions& options, std::string* error) {
  std::string settingsError;
  Settings settings = App::loadSettings(engine.dirs().resource, options.settingsFile, &settingsError);
  if (!settingsError.empty()) {
    if (error) *error = settingsError;
    return nullptr;
  }
  AppModules modules = gameModules();
  // The pack grid in the main menu, with the download and install behind it.
  modules.registerScenes = [&engine](App& app) {
    auto list = std::make_shared<OwnPhotoList>(app.platform().dirs, app.state().packagenameFree, &app.logger(),
                                               [&app] { return app.platform().runtime.wallSeconds(); });
    PackGridServices grid;
    // The closure shares ownership of the list, which therefore outlives this registration
    // function.
    grid.loadUserPuzzles = [list] { return list->load(); };
    grid.gotoLevelScene = [&app](const PackOpenRequest& r) {
      // A new record for each request, so an opened scene never sees the values of a later one.
      auto params = std::make_shared<SceneParams>();
      params->appID = r.appID;
      params->isBundled = r.isBundled;
      params->levels = r.levels;
      params->fromMenu = r.fromMenu;
      app.platform().scenes.gotoScene(kLevelSceneName, {.effect = "fade", .time = 100, .params = params});
    };
    auto packs = std::make_shared<PackGridModule>(app, engine.alerts(), engine.input(), std::move(grid));
    MenuServices services;
    // Both closures hold the same module, so the grid that is created is also the one toggled, and
    // it lives as long as either closure.
    services.createPackGrid = [packs](engine::Group&) { return packs->grid.create(); };
    services.toggleGridAd = [packs](double alpha) { packs->grid.toggleAd(alpha); };
    registerMenuScenes(app, std::move(services));
  };
  installPromoAndAds(modules, engine);
  addGameScene(modules, engine.input(), options.launch, [](App& app) {
    // Own photos: the same list the level scene shows.
    auto list = std::make_shared<OwnPhotoList>(app.platform().dirs, app.state().packagenameFree, &app.logger(),
                                               [&app] { return app.platform().runtime.wallSeconds(); });
    GameSceneServices services;
    services.loadUserPuzzles = [list] { return list->load(); };
    // Looked up on each call, not once at registration; the App's own package name stands in while
    // the list names none.
    services.userPuzzlesMainPackage = [list, &app] {
      return list->mainPackage().empty() ? app.state().packageName : list->mainPackage();
    };
    return services;
  });
  // `modules` is moved from here, so everything has to be added before this line.
  auto app = std::make_unique<App>(platformOf(engine), std::move(settings), std::move(modules));
  app->attachInput(engine.input());
  return app;
}

}  // namespace game
