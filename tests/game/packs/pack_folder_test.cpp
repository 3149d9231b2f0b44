/*
 * Checks how a pack id becomes resource paths, how a folder on disk is turned into a picture
 * count, and which of two recorded counts wins. The paths are relative and the same for both kinds
 * of pack; the flag given to make decides whether root puts them under the resource or the
 * documents directory.
 */
#include "game/packs/pack_folder.hpp"

#include <gtest/gtest.h>

#include "game/core/global_state.hpp"

#include "tests/game/packs/temp_dirs.hpp"

namespace game {
namespace {

using testing::TempDirs;

TEST(PackFolder, PathsOfAShippedAndADownloadedPack) {
  TempDirs t;
  auto shipped = PackFolder::make("se.velmora.puzzle.glintwood.free", true);
  auto downloaded = PackFolder::make("com.quorvane.plimbo", false);
  ASSERT_TRUE(shipped && downloaded);
  EXPECT_EQ(shipped->levelPicture(3), "Resource/se.velmora.puzzle.glintwood.free/Levels/3.jpg");
  EXPECT_EQ(shipped->levelThumbnail(12), "Resource/se.velmora.puzzle.glintwood.free/Levels/12.png");
  EXPECT_EQ(downloaded->levelBackground(), "Resource/com.quorvane.plimbo/Backgrounds/floor_levelscene.jpg");
  EXPECT_EQ(downloaded->levelOverlay(), "Resource/com.quorvane.plimbo/Backgrounds/overlay.png");
  EXPECT_EQ(downloaded->gameBackground(), "Resource/com.quorvane.plimbo/Backgrounds/floor.jpg");
  EXPECT_EQ(downloaded->music(), "Resource/com.quorvane.plimbo/Sounds/music1.mp3");
  EXPECT_EQ(downloaded->completionSound(), "Resource/com.quorvane.plimbo/Sounds/levelCompleted.mp3");
  EXPECT_EQ(shipped->root(t.dirs), t.dirs.resource / "Resource/se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(downloaded->root(t.dirs), t.dirs.documents / "Resource/com.quorvane.plimbo");
  EXPECT_EQ(downloaded->path(t.dirs, downloaded->music()),
            t.dirs.documents / "Resource/com.quorvane.plimbo/Sounds/music1.mp3");
}

// make answers with an empty optional here, so callers must test it before use. This keeps an id
// from naming a parent, nested or hidden folder.
TEST(PackFolder, UnsafeIdsMakeNoFolder) {
  for (const char* id : {"", "..", "../x", "a/b", ".hidden", "a b", "a\\b"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(PackFolder::make(id, false));
  }
}

TEST(PackFolder, PicturesAreCountedByTheirThumbnails) {
  TempDirs t;
  auto pack = PackFolder::make("se.velmora.puzzle.critterly.free", false);
  auto levels = pack->root(t.dirs) / "Levels";
  // A number followed by a lower-case .png counts, so 1, 2 and 10 give 3, while scale variants and
  // jpg pictures add nothing.
  for (const char* name :
       {"1.png", "2.png", "10.png", "1@2x.png", "1@4x.png", "1.jpg", "x.png", ".png", "3.PNG", "4.png.bak"})
    TempDirs::write(levels / name, "x");
  std::filesystem::create_directories(levels / "5.png");  // a folder is no picture
  EXPECT_EQ(pack->pictureCount(t.dirs), 3);
  // A pack without a folder counts as 0 instead of failing.
  EXPECT_EQ(PackFolder::make("se.velmora.none", false)->pictureCount(t.dirs), 0);
}

TEST(InstalledPack, AnOldLevelListGivesThePictureCount) {
  // The 24 listed levels win over the recorded 30.
  InstalledPack fromOldVersion{"se.velmora.puzzle.critterly.free", 30, std::vector<LevelEntry>(24)};
  InstalledPack current{"se.velmora.puzzle.critterly.free", 30, std::nullopt};
  EXPECT_EQ(fromOldVersion.pictureCount(), 24);
  EXPECT_EQ(current.pictureCount(), 30);
}

}  // namespace
}  // namespace game
