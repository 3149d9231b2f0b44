#pragma once
// What the menus take from the rest of the program, bound by the composition root
// (game::App): the one own-photo list, the ad manager and the promo loader once the
// start-up has made them, and the screens that other modules provide. An unset
// entry means the thing is not there, and the menus go without it: no rating
// prompt, no pack grid (the main menu shows its play button), no add-photo menu or
// deletion, no inline promo tile, no store links.
//
//   MenuServices services;
//   services.ownPhotos = &ownPhotos;
//   services.adManager = [this] { return ads_.get(); };
//   MenusModule menus(core, std::move(services));

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/runtime/handle.hpp"
#include "game/core/scene_args.hpp"

namespace engine {
class ScrollView;
}

namespace game {

class AdManagerApi;
class MenuItem;
class OwnPhotoList;
class PromoLoader;

// The rate-the-app prompt's view, as a scene holds it.
class RatingView {
 public:
  virtual ~RatingView() = default;
  // Runs `then` at once, or once the prompt has gone.
  virtual void start(std::function<void()> then) = 0;
  virtual void stop() = 0;
};

struct MenuServices {
  // The player's own photos: the one list of the program (none: no own photos).
  OwnPhotoList* ownPhotos = nullptr;
  // The ad manager and the promo loader, once the start-up has made them.
  std::function<AdManagerApi*()> adManager;
  std::function<PromoLoader*()> promoLoader;

  // --- screens other modules provide ---
  // A rating view in `parent`, or none (another is active, or the prompt is muted).
  std::function<std::shared_ptr<RatingView>(engine::Group& parent)> createRatingPopup;
  // The add-photo menu of an own-photo slot, and the deletion of a record by id.
  std::function<void(MenuItem& tile)> showCustomSelect;
  std::function<void(int id)> deleteImage;
  // The own-photo delete mode switched on or off by the level scene's toggle, and
  // whether it is on (it outlives the level scene across a reload of the list).
  std::function<void(bool active)> toggleDelete;
  std::function<bool()> puzzleDeleteMode;
  // Whether a change of the own-photo list is being saved (the scene comes back).
  std::function<bool()> userPuzzleDeleted;
  // The inline promo tile of the strip for the "levelScene" ad settings, or none.
  std::function<engine::DisplayPtr(const nlohmann::json& config, engine::ScrollView& scrollView)> newPromoTile;
  // Opens a store page (override URL, package or apple id, referrer label).
  std::function<void(const std::string& overrideUrl, const std::string& targetPackageName, const std::string& label)>
      openLink;
  // The pack grid the main menu hosts, and the alpha of its own promo tile.
  std::function<engine::GroupPtr(engine::Group& parent)> createPackGrid;
  std::function<void(double alpha)> toggleGridAd;
  // The game screen's background for the pack of a strip, composed ahead on a
  // worker while the strip shows (dropping the handle drops it); none: the game
  // screen composes it when it is built.
  std::function<engine::Handle(const LevelSceneArgs& strip)> prepareGameBackground;
};

}  // namespace game
