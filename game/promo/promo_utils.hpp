#pragma once
// Helpers of the promo screens: a full-screen background from the caches or the
// shipped promo images (a plain blue when there is none), and probes of files.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"

namespace engine {
class Stage;
}

namespace game {

class Logger;

namespace PromoUtils {

// The colour of a background that could not be loaded: (136, 190, 228).
engine::Color backgroundColour();

// Puts a background covering the whole window into `group` and answers it: the
// image `fileName` (under "Promo/Bundle/Images/" for BaseDir::Resource, by its
// name for BaseDir::Caches), scaled uniformly to cover; without a name, a
// directory, or an image that loads, a rectangle of the window's size in the
// background colour. Unsafe names count as missing.
std::shared_ptr<engine::DisplayObject> loadBackground(engine::Group& group, const engine::Stage& stage,
                                                      const engine::BaseDirs& dirs,
                                                      const std::optional<std::string>& fileName,
                                                      std::optional<engine::BaseDir> dir);

// True when `fileName` (a path under the resource directory) loads as an image.
// An empty name is false (and logged when a logger is given).
bool androidImageFileExists(const engine::BaseDirs& dirs, const std::string& fileName, Logger* logger = nullptr);

// True when `fileName` under the base directory is a regular file that opens.
bool fileExists(const engine::BaseDirs& dirs, const std::string& fileName,
                engine::BaseDir dir = engine::BaseDir::Resource, Logger* logger = nullptr);

}  // namespace PromoUtils
}  // namespace game
