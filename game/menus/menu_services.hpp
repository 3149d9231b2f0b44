#pragma once
// What the menus call on modules that other parts of the game provide: the
// rating prompt, the per-pack settings, the own-photo list, the inline promo tile,
// the store links and the pack grid. Each is a hook with a small default that says
// "not available" honestly, so the menus work before those modules exist; the
// modules fill the hooks when they register.
//
//   MenuServices services;
//   services.createRatingPopup = [&](engine::Group& parent) { return rating.create(parent); };
//   registerMenuScenes(app, std::move(services));

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "game/core/global_state.hpp"

namespace engine {
class ScrollView;
}

namespace game {

class App;
class MenuItem;

// The rate-the-app prompt's view, as a scene holds it.
class RatingView {
 public:
  virtual ~RatingView() = default;
  // Runs `then` at once, or once the prompt has gone.
  virtual void start(std::function<void()> then) = 0;
  virtual void stop() = 0;
};

struct MenuServices {
  // A rating view in `parent`, or none (another is active, or the prompt is muted).
  // Default: none.
  std::function<std::shared_ptr<RatingView>(engine::Group& parent)> createRatingPopup;
  // Puts the settings of a pack (or of the app itself, by its package id) in force.
  // Default: the per-pack settings table.
  std::function<void(const std::string& packId)> setCustomGlobals;
  // The own-photo list and the pack whose music and settings it uses.
  // Default: the list in the documents directory.
  std::function<std::vector<LevelEntry>()> loadUserPuzzles;
  std::function<std::string()> userPuzzlesMainPackage;
  // The add-photo menu of an own-photo slot, and the deletion of a record by id.
  // Default: logged.
  std::function<void(MenuItem& tile)> showCustomSelect;
  std::function<void(int id)> deleteImage;
  // The own-photo delete mode switched on or off by the level scene's toggle.
  std::function<void(bool active)> toggleDelete;
  // Whether a change of the own-photo list is being saved (the scene comes back).
  std::function<bool()> userPuzzleDeleted;
  // The inline promo tile of the strip for the "levelScene" ad settings, or none.
  // Default: none (no gap in the band).
  std::function<engine::DisplayPtr(const nlohmann::json& config, engine::ScrollView& scrollView)> newPromoTile;
  // Opens a store page (override URL, package or apple id, referrer label).
  // Default: logged.
  std::function<void(const std::string& overrideUrl, const std::string& targetPackageName, const std::string& label)>
      openLink;
  // The pack grid the main menu hosts; none: the menu shows its play button.
  std::function<engine::GroupPtr(engine::Group& parent)> createPackGrid;
  // Alpha of the pack grid's own promo tile.
  std::function<void(double alpha)> toggleGridAd;
  // A value of the promo configuration in force by dotted path ("mainmenu.heading").
  std::function<nlohmann::json(const std::string& path, const nlohmann::json& fallback)> promoValue;
  // Where a promo image was found (caches or resources), as the image cache records it.
  std::function<std::optional<engine::BaseDir>(const std::string& file)> promoImagePath;
  std::function<void(const std::string& file, engine::BaseDir dir)> setPromoImagePath;
  // Saves the promo rotation's data.
  std::function<void()> savePromoData;

  // Fills every unset hook with its default.
  void fillDefaults(App& app);
};

}  // namespace game
