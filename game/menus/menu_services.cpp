#include "game/menus/menu_services.hpp"

#include <map>
#include <memory>

#include "game/core/app.hpp"
#include "game/menus/own_photo_list.hpp"
#include "game/packs/pack_settings.hpp"
#include "game/promo/promo_loader.hpp"

namespace game {

void MenuServices::fillDefaults(App& app) {
  if (!createRatingPopup) createRatingPopup = [](engine::Group&) { return std::shared_ptr<RatingView>(); };
  if (!setCustomGlobals) {
    setCustomGlobals = [&app](const std::string& packId) { DlcConfig::setCustomGlobals(app.state(), packId); };
  }
  if (!loadUserPuzzles || !userPuzzlesMainPackage) {
    auto list = std::make_shared<OwnPhotoList>(app.platform().dirs, app.state().packagenameFree, &app.logger(),
                                               [&app] { return app.platform().runtime.wallSeconds(); });
    if (!loadUserPuzzles) loadUserPuzzles = [list] { return list->load(); };
    if (!userPuzzlesMainPackage) {
      userPuzzlesMainPackage = [list, &app] {
        return list->mainPackage().empty() ? app.state().packageName : list->mainPackage();
      };
    }
  }
  if (!toggleDelete) toggleDelete = [](bool) {};
  if (!showCustomSelect) {
    showCustomSelect = [&app](MenuItem&) { app.logger().debug("Core", "Adding own photos is not available yet"); };
  }
  if (!deleteImage) {
    deleteImage = [&app](int id) { app.logger().debug("Core", "Deleting own photos is not available yet:", id); };
  }
  if (!userPuzzleDeleted) userPuzzleDeleted = [] { return false; };
  if (!newPromoTile) newPromoTile = [](const nlohmann::json&, engine::ScrollView&) { return engine::DisplayPtr(); };
  if (!openLink) {
    openLink = [&app](const std::string& overrideUrl, const std::string& target, const std::string& label) {
      app.logger().debug("Promo", "Store link not available yet:", overrideUrl.empty() ? target : overrideUrl, label);
    };
  }
  if (!toggleGridAd) toggleGridAd = [](double) {};
  // The promo loader of the app, when it is the real one.
  auto loader = [&app] { return dynamic_cast<PromoLoader*>(app.promoLoader()); };
  if (!promoValue) {
    promoValue = [loader](const std::string& path, const nlohmann::json& fallback) {
      auto* l = loader();
      return l ? l->info().getValue(path, fallback) : fallback;
    };
  }
  if (!promoImagePath || !setPromoImagePath) {
    // Without the image cache the menu keeps its own record.
    auto own = std::make_shared<std::map<std::string, engine::BaseDir>>();
    promoImagePath = [loader, own](const std::string& file) -> std::optional<engine::BaseDir> {
      if (auto* l = loader()) return l->imageCache().getImagePath(file);
      auto it = own->find(file);
      return it == own->end() ? std::nullopt : std::optional<engine::BaseDir>(it->second);
    };
    setPromoImagePath = [loader, own](const std::string& file, engine::BaseDir dir) {
      if (auto* l = loader()) return l->imageCache().setImagePath(file, dir);
      (*own)[file] = dir;
    };
  }
  if (!savePromoData) {
    savePromoData = [loader] {
      if (auto* l = loader()) l->data().save();
    };
  }
}

}  // namespace game
