/*
 * Builds the background of a promo screen and probes files for it. loadBackground() tries the
 * named image first and falls through to a plain rectangle at whichever step fails, so its caller
 * gets an object in the group either way; the probes just answer yes or no.
 */
#include "game/promo/promo_utils.hpp"

#include "engine/display/bitmap.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "engine/files/files.hpp"
#include "game/core/logger.hpp"
#include "game/core/utils.hpp"
#include "game/promo/promo_config.hpp"

namespace game::PromoUtils {

engine::Color backgroundColour() { return engine::Color::rgb255(136, 190, 228); }

std::shared_ptr<engine::DisplayObject> loadBackground(engine::Group& group, const engine::Stage& stage,
                                                      const engine::BaseDirs& dirs,
                                                      const std::optional<std::string>& fileName,
                                                      std::optional<engine::BaseDir> dir) {
  std::shared_ptr<engine::DisplayObject> bg;
  if (fileName && dir && engine::isSafeName(*fileName)) {
    // Shipped images sit in a folder of their own, while in the other base directories the name is
    // looked up directly under the root.
    const auto file = *dir == engine::BaseDir::Resource ? dirs.resource / PromoConfig::kImageDir / *fileName
                                                        : dirs.root(*dir) / *fileName;
    if (engine::files::exists(file)) {
      if (auto bitmap = engine::Bitmap::load(file)) {
        auto image = std::make_shared<engine::Image>(bitmap);
        Utils::scaleDisplayObject(*image, stage.actualContentWidth(), stage.actualContentHeight());
        bg = image;
      }
    }
  }
  if (!bg) {
    auto rect = std::make_shared<engine::Rect>(stage.actualContentWidth(), stage.actualContentHeight());
    rect->setFillColor(backgroundColour());
    bg = rect;
  }
  // Image and rectangle share this placement: anchored at the middle, an image scaled beyond the
  // window overhangs equally on opposite sides.
  bg->anchorX = 0.5;
  bg->anchorY = 0.5;
  bg->x = stage.contentCenterX();
  bg->y = stage.contentCenterY();
  group.insert(bg);
  return bg;
}

bool androidImageFileExists(const engine::BaseDirs& dirs, const std::string& fileName, Logger* logger) {
  if (fileName.empty()) {
    if (logger) logger->error("Promo", "fileName is missing");
    return false;
  }
  // Unlike the background's plain name, this one may contain folders; a path that cannot be joined
  // under the resource directory counts as missing.
  auto path = engine::safeJoinRelative(dirs.resource, fileName);
  if (!path || !engine::files::exists(*path)) return false;
  // The file is really decoded, so one that exists but holds no readable image answers false.
  return engine::Bitmap::load(*path) != nullptr;
}

bool fileExists(const engine::BaseDirs& dirs, const std::string& fileName, engine::BaseDir dir, Logger* logger) {
  return Utils::fileExists(fileName, dirs, dir, logger);
}

}  // namespace game::PromoUtils
