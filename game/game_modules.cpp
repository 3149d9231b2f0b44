#include "game/game_modules.hpp"

#include "game/ads/ads_modules.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/own_photo_handler.hpp"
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
  installPromoAndAds(modules, engine);
  // Own photos: one list and one handler for the whole run, made when the app
  // first asks (its logger and state exist by then), shared by the menus and the game.
  struct OwnPhotos {
    std::unique_ptr<OwnPhotoList> list;
    std::unique_ptr<UserPuzzleHandler> handler;
  };
  auto own = std::make_shared<OwnPhotos>();
  auto ownPhotos = [own, &engine](App& app) -> UserPuzzleHandler& {
    if (!own->handler) {
      const auto& p = app.platform();
      own->list = std::make_unique<OwnPhotoList>(p.dirs, app.state().packagenameFree, &app.logger(),
                                                 [&app] { return app.platform().runtime.wallSeconds(); });
      own->handler = std::make_unique<UserPuzzleHandler>(OwnPhotoDeps{
          p.runtime, p.stage, p.scenes, engine.input(), p.events, engine.photos(), engine.alerts(), p.dirs,
          app.state(), app.logger(), app.translation(), app.userData(), app.toasts(), app.screen(), *own->list});
    }
    return *own->handler;
  };
  modules.registerScenes = [ownPhotos](App& app) {
    MenuServices services;
    auto& handler = ownPhotos(app);
    bindOwnPhotoServices(services, handler);
    registerMenuScenes(app, std::move(services));
    registerReloadScene(app.platform().scenes, handler);
  };
  addGameScene(modules, engine.input(), options.launch, [ownPhotos](App& app) {
    auto& list = ownPhotos(app).list();
    GameSceneServices services;
    services.loadUserPuzzles = [&list] { return list.load(); };
    services.userPuzzlesMainPackage = [&list, &app] {
      return list.mainPackage().empty() ? app.state().packageName : list.mainPackage();
    };
    return services;
  });
  auto app = std::make_unique<App>(platformOf(engine), std::move(settings), std::move(modules));
  app->attachInput(engine.input());
  return app;
}

}  // namespace game
