/*
 * Pins how the pack list is read from JSON: decode drops bad entries one at a time, while load
 * turns an absent, unparsable or wrongly shaped file into an empty list. The main package comes
 * from the first raw entry, or is the caller's fallback when that entry gives none. The file tests
 * plant a list under fresh directories, and the last one reads the list in the source tree.
 */
#include "game/packs/pack_list.hpp"

#include <gtest/gtest.h>

#include "tests/engine/files/hostile_files.hpp"
#include "tests/game/packs/temp_dirs.hpp"

namespace game {
namespace {

using testing::TempDirs;

TEST(PackList, DecodesEntriesAndSkipsMalformedOnes) {
  auto doc = nlohmann::json::parse(R"({"apps": [
    {"package": "se.velmora.puzzle.glintwood.free", "source": "bundled"},
    {"package": "userPuzzles", "source": "bundled"},
    {"package": "se.velmora.puzzle.critterly.free"},
    {"source": "advertisement"},
    {"source": "advertisement", "package": "com.example.promo"},
    "se.velmora.text.entry",
    {"package": 7},
    {"package": "../../escape"},
    {"package": "a/b"},
    {"source": "bundled"},
    {"package": "se.velmora.puzzle.odd.free", "source": "sideloaded"},
    {"package": "se.velmora.puzzle.odd2.free", "source": true},
    {},
    {"package": "com.quorvane.plimbo"}
  ]})");
  // Six of the fourteen entries survive, in input order. No source means Download; an
  // advertisement may lack a package and then keeps an empty one, but a bundled entry may not. A
  // source that is unknown or not a string drops the entry, as does a package with a slash.
  std::vector<PackEntry> want = {
      {"se.velmora.puzzle.glintwood.free", PackSource::Bundled},  {"userPuzzles", PackSource::Bundled},
      {"se.velmora.puzzle.critterly.free", PackSource::Download}, {"", PackSource::Advertisement},
      {"com.example.promo", PackSource::Advertisement},           {"com.quorvane.plimbo", PackSource::Download},
  };
  EXPECT_EQ(PackList::decode(doc), want);
}

TEST(PackList, MissingOrCorruptFiles) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    std::size_t entries;
    std::string mainPackage;
  } cases[] = {
      {"missing", std::nullopt, 0, "fallback.id"},
      {"garbage", "{\"apps\": [", 0, "fallback.id"},
      {"array at the top", "[{\"package\": \"a.b\"}]", 0, "fallback.id"},
      {"apps of the wrong type", "{\"apps\": {\"package\": \"a.b\"}}", 0, "fallback.id"},
      {"no entries", "{\"apps\": []}", 0, "fallback.id"},
      {"first entry without package", "{\"apps\": [{\"source\": \"advertisement\"}, {\"package\": \"a.b\"}]}", 2,
       "fallback.id"},
      {"first entry malformed", "{\"apps\": [{\"package\": \"../x\"}, {\"package\": \"a.b\"}]}", 1, "fallback.id"},
      {"valid", "{\"apps\": [{\"package\": \"se.velmora.main\", \"source\": \"bundled\"}, {\"package\": \"a.b\"}]}", 2,
       "se.velmora.main"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirs t;
    if (c.text) TempDirs::write(t.dirs.pathFor(PackList::kPath), *c.text);
    EXPECT_EQ(PackList::load(t.dirs).size(), c.entries);
    // With a malformed first entry the list still holds a.b, yet the fallback is expected: the
    // main package never moves on to a later entry.
    EXPECT_EQ(PackList::mainPackage(t.dirs, "fallback.id"), c.mainPackage);
  }
}

TEST(PackList, HostileFilesReadAsMissing) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    TempDirs t;
    std::filesystem::create_directories(t.dirs.pathFor(PackList::kPath).parent_path());
    testsupport::plantHostile(h, t.dirs.pathFor(PackList::kPath));
    EXPECT_TRUE(PackList::load(t.dirs).empty());
    EXPECT_EQ(PackList::mainPackage(t.dirs, "fallback.id"), "fallback.id");
  }
}

TEST(PackList, ShippedListDecodesWhole) {
  engine::BaseDirs dirs;
  dirs.resource = std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "resources" / "tree";
  auto text = engine::files::readFile(dirs.pathFor(PackList::kPath), PackList::kMaxFileBytes);
  ASSERT_TRUE(text);
  auto raw = nlohmann::json::parse(*text);
  auto list = PackList::load(dirs);
  EXPECT_EQ(list.size(), raw["apps"].size()) << "no shipped entry is malformed";
  ASSERT_FALSE(list.empty());
  // Holds only while the first shipped entry names a package: without one, mainPackage would give
  // x and front().package would be empty.
  EXPECT_EQ(PackList::mainPackage(dirs, "x"), list.front().package);
}

}  // namespace
}  // namespace game
