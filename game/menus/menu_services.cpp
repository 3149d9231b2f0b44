/*
 * Answers the menus from the bound own-photo list and promo loader, and falls back when one is not
 * there: to an empty list, the caller's value, a local map or the core configuration. Each method
 * asks for the promo loader anew, so the answers can change once it exists.
 */
#include "game/menus/menu_services.hpp"

#include "game/core/core.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/own_photo_list.hpp"
#include "game/promo/promo_loader.hpp"

namespace game {

std::vector<LevelEntry> MenusModule::loadUserPuzzles() {
  if (!services_.ownPhotos) return {};
  return services_.ownPhotos->load();
}

std::string MenusModule::userPuzzlesMainPackage() const {
  const OwnPhotoList* list = services_.ownPhotos;
  // The || binds before the ?:, so the last branch is reached only with a list to read and a
  // package name that is not empty.
  return !list || list->mainPackage().empty() ? core_.config().packageName : list->mainPackage();
}

nlohmann::json MenusModule::promoValue(const std::string& path, const nlohmann::json& fallback) const {
  auto* loader = promoLoader();
  return loader ? loader->info().getValue(path, fallback) : fallback;
}

std::optional<engine::BaseDir> MenusModule::promoImagePath(const std::string& file) const {
  if (auto* loader = promoLoader()) return loader->imageCache().getImagePath(file);
  auto it = promoImagePaths_.find(file);
  return it == promoImagePaths_.end() ? std::nullopt : std::optional<engine::BaseDir>(it->second);
}

void MenusModule::setPromoImagePath(const std::string& file, engine::BaseDir dir) {
  if (auto* loader = promoLoader()) return loader->imageCache().setImagePath(file, dir);
  promoImagePaths_[file] = dir;
}

void MenusModule::savePromoData() {
  if (auto* loader = promoLoader()) loader->data().save();
}

// A stored value wins even when it is false; the configuration decides only while the optional is
// empty.
bool MenusModule::showMoreGamesScene() const { return showMoreGamesScene_.value_or(core_.config().showMoreGamesScene); }

void MenusModule::recordPromoRotation(int promoLastGame) {
  if (auto* loader = promoLoader()) loader->info().setPromoLastGame(promoLastGame);
}

}  // namespace game
