/*
 * Wires the pack grid to the core's services in a single initializer list, from the back to the
 * front: the progress overlay, then the installer, which is given the overlay, then the grid,
 * which is given the installer. The body is empty, so the module is complete once its members are.
 */
#include "game/packs/pack_grid_module.hpp"

#include "engine/display/stage.hpp"

namespace game {

// files has no initializer here and is default-constructed first: members are built in the order
// the struct declares them, whatever the order of this list. content takes files and overlay, and
// grid takes content, so moving one of them in the struct could hand on an object not built yet.
PackGridModule::PackGridModule(Core& core, engine::NativeAlerts& alerts, engine::InputManager& input,
                               PackGridServices services, WebAnalyticsApi* analytics)
    : overlay(core.platform().stage, engine::WidgetEnv{&core.platform().runtime, &core.platform().tweens, &input},
              core.screen(), core.platform().dirs,
              Downloader::Look{.label = core.getString(91),
                               .font = core.gameFontPath(),
                               .contentScale = core.platform().stage.contentScale()}),
      content(ContentHandler::Deps{core.platform().runtime, core.platform().http, core.platform().dirs, core.state(),
                                   core.userData(), core.toasts(), core.logger(), overlay, files, analytics},
              ContentHandler::Options{.toastPrefix = core.getString(19) + ": "}),
      grid(DlcView::Deps{.runtime = core.platform().runtime,
                         .stage = core.platform().stage,
                         .tweens = core.platform().tweens,
                         .audio = core.platform().audio,
                         .input = &input,
                         .alerts = alerts,
                         .http = core.platform().http,
                         .dirs = core.platform().dirs,
                         .profile = core.platform().profile,
                         .state = core.state(),
                         .config = core.config(),
                         .logger = core.logger(),
                         .translation = core.translation(),
                         .toasts = core.toasts(),
                         .screen = core.screen(),
                         .content = content,
                         .fontPath = core.gameFontPath(),
                         .connectivityProbeUrl = core.settings().connectivityProbeUrl,
                         .contentScale = core.platform().stage.contentScale(),
                         .analytics = analytics,
                         .thumbnails = &core.thumbnails()},
           std::move(services)) {}

}  // namespace game
