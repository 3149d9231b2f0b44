#pragma once
// The pack grid with what stands behind it (the progress overlay, the file layer
// and the installer), made from the core's services in the order they need each
// other. The composition root holds one for the run and binds the menu's pack
// grid hook to it.
//
//   PackGridModule packs(core, engine.alerts(), engine.input(), services, webAnalytics);
//   menuServices.createPackGrid = [&packs](engine::Group&) { return packs.grid.create(); };
//
// Members are destroyed in reverse order: the grid first, then the installer
// (which stops a running download or install), then the overlay. The
// web-analytics client (none unless a tracking id is configured) must outlive it.

#include "engine/device/native_alert.hpp"
#include "engine/input/input_manager.hpp"
#include "game/core/core.hpp"
#include "game/packs/content_handler.hpp"
#include "game/packs/dlc_view.hpp"
#include "game/packs/downloader.hpp"
#include "game/packs/pack_file_system.hpp"

namespace game {

struct PackGridModule {
  PackGridModule(Core& core, engine::NativeAlerts& alerts, engine::InputManager& input, PackGridServices services,
                 WebAnalyticsApi* analytics = nullptr);

  PackFileSystem files;
  Downloader overlay;
  ContentHandler content;
  DlcView grid;
};

}  // namespace game
