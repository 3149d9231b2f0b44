#pragma once
// The files of one pack: "Resource/<package id>/" among the resources for a
// shipped pack, in the documents directory for a downloaded one. Any file may be
// missing; the reader decides what takes its place.
//
//   Levels/<id>.png                    strip thumbnail (their number is the picture count)
//   Levels/<id>.jpg                    the puzzle picture, 768 x 512
//   Backgrounds/floor_levelscene.jpg   background of the level strip
//   Backgrounds/overlay.png            overlay of the level strip
//   Backgrounds/floor.jpg              background of the game
//   Sounds/music1.mp3                  music of the level scene and the game
//   Sounds/levelCompleted.mp3          completion sound (documents directory only)

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files/paths.hpp"

namespace game {

class PackFolder {
 public:
  // nullopt when the package id is not a plain package id ("../x", "a/b").
  static std::optional<PackFolder> make(std::string_view packageId, bool bundled);

  const std::string& packageId() const { return packageId_; }
  bool bundled() const { return bundled_; }
  engine::BaseDir base() const { return bundled_ ? engine::BaseDir::Resource : engine::BaseDir::Documents; }

  // Paths relative to the base directory ("Resource/<id>/Levels/3.jpg").
  std::string folder() const;  // "Resource/<id>"
  std::string levelThumbnail(int id) const;
  std::string levelPicture(int id) const;
  std::string levelBackground() const;
  std::string levelOverlay() const;
  std::string gameBackground() const;
  std::string music() const;
  // The completion sound is looked up in the documents directory whatever the base.
  std::string completionSound() const;

  // Absolute paths in dirs.
  std::filesystem::path root(const engine::BaseDirs& dirs) const;
  std::filesystem::path path(const engine::BaseDirs& dirs, std::string_view relative) const;

  // The number of pictures: files "Levels/<digits>.png" (variants such as
  // "1@2x.png" do not count).
  int pictureCount(const engine::BaseDirs& dirs) const;
  static int countPictures(const std::filesystem::path& levelsFolder);
  static bool isThumbnailName(std::string_view fileName);

 private:
  PackFolder(std::string id, bool bundled) : packageId_(std::move(id)), bundled_(bundled) {}
  std::string packageId_;
  bool bundled_ = false;
};

}  // namespace game
