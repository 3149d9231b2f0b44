#include "game/packs/pack_grid_module.hpp"

#include "engine/display/stage.hpp"

namespace game {

PackGridModule::PackGridModule(App& app, engine::NativeAlerts& alerts, engine::InputManager& input,
                               PackGridServices services)
    : overlay(app.platform().stage, engine::WidgetEnv{&app.platform().runtime, &app.platform().tweens, &input},
              app.screen(), app.platform().dirs,
              Downloader::Look{.label = app.getString(91),
                               .font = app.gameFontPath(),
                               .contentScale = app.platform().stage.contentScale()}),
      content(ContentHandler::Deps{app.platform().runtime, app.platform().http, app.platform().dirs, app.state(),
                                   app.userData(), app.toasts(), app.logger(), overlay, files},
              ContentHandler::Options{.toastPrefix = app.getString(19) + ": "}),
      grid(DlcView::Deps{.runtime = app.platform().runtime,
                         .stage = app.platform().stage,
                         .tweens = app.platform().tweens,
                         .audio = app.platform().audio,
                         .input = &input,
                         .alerts = alerts,
                         .http = app.platform().http,
                         .dirs = app.platform().dirs,
                         .profile = app.platform().profile,
                         .state = app.state(),
                         .logger = app.logger(),
                         .translation = app.translation(),
                         .toasts = app.toasts(),
                         .screen = app.screen(),
                         .content = content,
                         .fontPath = app.gameFontPath(),
                         .connectivityProbeUrl = app.settings().connectivityProbeUrl,
                         .contentScale = app.platform().stage.contentScale()},
           std::move(services)) {}

}  // namespace game
