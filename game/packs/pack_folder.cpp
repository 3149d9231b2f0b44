/*
 * Names the files of one pack and counts its puzzle pictures. The name methods build paths
 * relative to a base directory from a package id checked once in make(), and root() and path()
 * turn them into real ones through BaseDirs, with base() choosing the directory. No name method
 * looks at the disk; only the counting does.
 */
#include "game/packs/pack_folder.hpp"

#include <algorithm>
#include <cctype>

#include "engine/files/files.hpp"

namespace game {

std::optional<PackFolder> PackFolder::make(std::string_view packageId, bool bundled) {
  // The id becomes a folder name, so it is checked before any path is built from it. The
  // constructor is private, so later methods need not check again.
  if (!engine::isPackageId(packageId)) return std::nullopt;
  return PackFolder(std::string(packageId), bundled);
}

std::string PackFolder::folder() const { return "Resource/" + packageId_; }
std::string PackFolder::levelThumbnail(int id) const { return folder() + "/Levels/" + std::to_string(id) + ".png"; }
std::string PackFolder::levelPicture(int id) const { return folder() + "/Levels/" + std::to_string(id) + ".jpg"; }
std::string PackFolder::levelBackground() const { return folder() + "/Backgrounds/floor_levelscene.jpg"; }
std::string PackFolder::levelOverlay() const { return folder() + "/Backgrounds/overlay.png"; }
std::string PackFolder::gameBackground() const { return folder() + "/Backgrounds/floor.jpg"; }
std::string PackFolder::music() const { return folder() + "/Sounds/music1.mp3"; }
std::string PackFolder::completionSound() const { return folder() + "/Sounds/levelCompleted.mp3"; }

std::filesystem::path PackFolder::root(const engine::BaseDirs& dirs) const { return dirs.pathFor(folder(), base()); }

// Resolves against base() whatever the file, so for a bundled pack even completionSound() would
// lead to the resource directory here.
std::filesystem::path PackFolder::path(const engine::BaseDirs& dirs, std::string_view relative) const {
  return dirs.pathFor(relative, base());
}

bool PackFolder::isThumbnailName(std::string_view name) {
  constexpr std::string_view ext = ".png";
  // A bare ".png" is refused by the size test; its empty stem would otherwise pass all_of below.
  // The extension is compared case by case, so "3.PNG" does not count.
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext) return false;
  std::string_view stem = name.substr(0, name.size() - ext.size());
  return std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts files, not the highest id: "1.png", "3.png" and "3.jpg" give 2.
int PackFolder::countPictures(const std::filesystem::path& levelsFolder) {
  int n = 0;
  for (const auto& name : engine::files::list(levelsFolder))
    if (isThumbnailName(name) && engine::files::exists(levelsFolder / name)) ++n;
  return n;
}

int PackFolder::pictureCount(const engine::BaseDirs& dirs) const { return countPictures(root(dirs) / "Levels"); }

}  // namespace game
