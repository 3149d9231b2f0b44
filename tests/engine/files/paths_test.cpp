/*
 * Checks the rules for turning outside names into paths and the choice of base directories. The
 * name tests run lists of accepted and refused strings through isSafeName, isPackageId and the two
 * join functions. The directory tests fill a BaseDirs by hand or get one from defaults(), which
 * reads the environment, so variables are set before it is called. Where the answer depends on
 * what exists on disk, a ScratchDir holds the files.
 */
#include "engine/files/paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/engine/files/scratch_dir.hpp"

namespace {

using engine::isSafeName;
using engine::safeJoin;
using engine::safeJoinRelative;

TEST(SafeNames, PlainNamesOnly) {
  for (const char* ok : {"1.png", "se.velmora.pack-2", "Levels", "a b", "x..y", "photo_12.jpg", "名前.png"})
    EXPECT_TRUE(isSafeName(ok)) << ok;
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "/abs", "a\\b", "..\\x", "tab\there", "nl\n", "del\x7f"})
    EXPECT_FALSE(isSafeName(bad)) << bad;
  // The length is given because a view made from the literal alone would end at the NUL and hold
  // "nul", a plain name.
  EXPECT_FALSE(isSafeName(std::string_view("nul\0x", 5)));
}

TEST(SafeNames, PackageIds) {
  for (const char* ok : {"se.velmora.glintwood", "pack_2", "A-b.C9"}) EXPECT_TRUE(engine::isPackageId(ok)) << ok;
  for (const char* bad : {"", "..", ".pack", "se/velmora", "se velmora", "pack%2F", "päck", "a\\b", "x?y=1"})
    EXPECT_FALSE(engine::isPackageId(bad)) << bad;
}

TEST(SafeNames, JoinRefusesWhatWouldLeaveTheDirectory) {
  const std::filesystem::path dir = "/data/docs";
  EXPECT_EQ(safeJoin(dir, "data.json"), dir / "data.json");
  EXPECT_FALSE(safeJoin(dir, "../data.json"));
  EXPECT_FALSE(safeJoin(dir, "/etc/passwd"));
  EXPECT_FALSE(safeJoin(dir, "Levels/1.png"));  // one name, not a path

  EXPECT_EQ(safeJoinRelative(dir, "Levels/1.png"), dir / "Levels" / "1.png");
  EXPECT_EQ(safeJoinRelative(dir, "a"), dir / "a");
  // Each of these has a part that would fail as a single name: "a//b" has an empty one in the
  // middle, "a/" an empty one at its end.
  for (const char* bad :
       {"", "/etc/passwd", "../x", "Levels/../../x", "Levels/..", "a\\b", "a//b", "a/", "./a", "Levels/.hidden"})
    EXPECT_FALSE(safeJoinRelative(dir, bad)) << bad;
}

TEST(BaseDirs, RootsAndPathsFor) {
  engine::BaseDirs dirs{"/r", "/d", "/c", "/t"};
  EXPECT_EQ(dirs.root(engine::BaseDir::Caches), "/c");
  EXPECT_EQ(dirs.pathFor("Resource/Images/Masks/6/1.png"), "/r/Resource/Images/Masks/6/1.png");
  EXPECT_EQ(dirs.pathFor("data.json", engine::BaseDir::Documents), "/d/data.json");
  // An empty relative path gives the root itself, "/t" and not "/t/", which would compare unequal.
  EXPECT_EQ(dirs.pathFor("", engine::BaseDir::Temporary), "/t");
}

TEST(BaseDirs, FindOnlyGivesWhatExists) {
  testsupport::ScratchDir res;
  std::filesystem::create_directories(res / "Dynamic_Content" / "Resource" / "Config");
  std::ofstream(res / "Dynamic_Content" / "Resource" / "Config" / "content.json") << "{}";
  engine::BaseDirs dirs{res.path(), "/d", "/c", "/t"};
  EXPECT_EQ(dirs.find("Dynamic_Content/Resource/Config/content.json"),
            res / "Dynamic_Content" / "Resource" / "Config" / "content.json");
  EXPECT_EQ(dirs.find("Dynamic_Content"), res / "Dynamic_Content");
  EXPECT_FALSE(dirs.find("Dynamic_Content/Resource/Config/missing.json"));
  EXPECT_FALSE(dirs.find("data.json", engine::BaseDir::Documents));
}

TEST(BaseDirs, DefaultsFollowTheEnvironment) {
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  setenv("GLINTWOOD_RESOURCES", "/opt/res", 1);
  auto dirs = engine::BaseDirs::defaults("/usr/bin/glintwood");
  EXPECT_EQ(dirs.documents, "/xdg/data/glintwood");
  EXPECT_EQ(dirs.caches, "/xdg/cache/glintwood");
  EXPECT_EQ(dirs.resource, "/opt/res");
  EXPECT_NE(dirs.temporary, dirs.caches);
  EXPECT_FALSE(dirs.temporary.empty());
  // The setting wins over the program's place, so it must go before the fallback shows.
  unsetenv("GLINTWOOD_RESOURCES");
  // Without the setting: beside the program, or one level up in a build tree.
  testsupport::ScratchDir dir;
  std::filesystem::create_directories(dir / "bin");
  const auto program = dir / "bin" / "glintwood";
  // The folders appear one at a time: with neither there the answer is still bin/resource, with
  // only the outer one it is that, and with both the inner one wins again.
  EXPECT_EQ(engine::BaseDirs::defaults(program).resource, dir / "bin" / "resource") << "neither is there";
  std::filesystem::create_directories(dir / "resource");
  EXPECT_EQ(engine::BaseDirs::defaults(program).resource, dir / "resource");
  std::filesystem::create_directories(dir / "bin" / "resource");
  EXPECT_EQ(engine::BaseDirs::defaults(program).resource, dir / "bin" / "resource") << "beside the program first";
}

}  // namespace
