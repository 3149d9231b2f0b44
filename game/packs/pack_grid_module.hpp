#pragma once
// The pack grid with what stands behind it (the progress overlay, the file layer
// and the installer), made from the app's services in the order they need each
// other. The menu's pack grid hook holds one for the run.
//
//   auto packs = std::make_shared<PackGridModule>(app, engine.alerts(), engine.input(), services);
//   menuServices.createPackGrid = [packs](engine::Group&) { return packs->grid.create(); };
//
// Members are destroyed in reverse order: the grid first, then the installer
// (which stops a running download or install), then the overlay.

#include "engine/device/native_alert.hpp"
#include "engine/input/input_manager.hpp"
#include "game/core/app.hpp"
#include "game/packs/content_handler.hpp"
#include "game/packs/dlc_view.hpp"
#include "game/packs/downloader.hpp"
#include "game/packs/pack_file_system.hpp"

namespace game {

struct PackGridModule {
  PackGridModule(App& app, engine::NativeAlerts& alerts, engine::InputManager& input, PackGridServices services);

  PackFileSystem files;
  Downloader overlay;
  ContentHandler content;
  DlcView grid;
};

}  // namespace game
