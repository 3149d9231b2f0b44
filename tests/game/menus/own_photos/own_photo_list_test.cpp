#include "game/menus/own_photo_list.hpp"

#include <gtest/gtest.h>

#include "game/packs/pack_list.hpp"
#include "tests/game/packs/temp_dirs.hpp"

namespace game {
namespace {

using game::testing::TempDirs;

std::vector<std::pair<int, std::string>> records(const std::vector<LevelEntry>& levels) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& e : levels) out.emplace_back(e.id, e.image.value_or("?"));
  return out;
}

nlohmann::json fileOf(const TempDirs& t) {
  return nlohmann::json::parse(TempDirs::read(t.dirs.documents / OwnPhotoList::kFileName));
}

class OwnPhotoListTest : public ::testing::Test {
 protected:
  OwnPhotoList makeList() { return OwnPhotoList(t_.dirs, "se.velmora.free", nullptr, [] { return 1700000000; }); }
  void writeList(const std::string& text) { TempDirs::write(t_.dirs.documents / OwnPhotoList::kFileName, text); }
  void writePhoto(const std::string& name) { TempDirs::write(t_.dirs.documents / name, "jpeg"); }
  TempDirs t_;
};

TEST_F(OwnPhotoListTest, FirstUseWritesTheAddSlot) {
  auto list = makeList();
  EXPECT_EQ(records(list.load()), (std::vector<std::pair<int, std::string>>{{1, "empty"}}));
  EXPECT_EQ(fileOf(t_), nlohmann::json::parse(R"([{"id": 1, "image": "empty"}])"));
}

TEST_F(OwnPhotoListTest, AValidListLoadsAsItIs) {
  const std::string text =
      R"([{"id":1,"image":"1700000001.jpg"},{"id":2,"image":"empty"},{"id":3,"image":"1700000009_1.jpg"},)"
      R"({"id":4,"image":"empty"}])";
  writeList(text);
  writePhoto("1700000001.jpg");  // the third photo's file is gone: it still loads
  auto list = makeList();
  EXPECT_EQ(records(list.load()), (std::vector<std::pair<int, std::string>>{
                                      {1, "1700000001.jpg"}, {2, "empty"}, {3, "1700000009_1.jpg"}, {4, "empty"}}));
  EXPECT_EQ(TempDirs::read(t_.dirs.documents / OwnPhotoList::kFileName), text) << "not rewritten";
  EXPECT_EQ(list.photoPath(list.levels()[0]), t_.dirs.documents / "1700000001.jpg");
  EXPECT_FALSE(list.photoPath(list.levels()[1]));
}

TEST_F(OwnPhotoListTest, AListWithoutItsAddSlotOrWithWrongIdsIsMended) {
  writeList(R"([{"id":5,"image":"1700000001.jpg"},{"id":5,"image":"1700000002.jpg"}])");
  auto list = makeList();
  auto want = std::vector<std::pair<int, std::string>>{{1, "1700000001.jpg"}, {2, "1700000002.jpg"}, {3, "empty"}};
  EXPECT_EQ(records(list.load()), want);
  EXPECT_EQ(records(*OwnPhotoList::decode(fileOf(t_))), want) << "written back mended";
}

TEST_F(OwnPhotoListTest, ACorruptListIsKeptAsideAndRebuiltFromThePhotos) {
  const std::string cases[] = {
      "[{\"id\":1,\"image\":\"1700000001.jpg\"},",         // truncated
      "\x89garbage",                                        // not JSON
      "{\"id\":1,\"image\":\"empty\"}",                     // an object, not a list
      "[]",                                                 // no add slot at all
      "[{\"id\":\"1\",\"image\":\"1700000001.jpg\"}]",      // id of the wrong type
      "[{\"id\":1,\"image\":7}]",                           // image of the wrong type
      "[{\"id\":1,\"image\":\"../../data.json\"},{\"id\":2,\"image\":\"empty\"}]",  // unsafe name
      "[{\"id\":1,\"image\":\"photo.png\"}]",               // not a photo name
      "[1, 2]",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    TempDirs t;
    TempDirs::write(t.dirs.documents / OwnPhotoList::kFileName, text);
    for (const char* photo : {"1700000100.jpg", "999.jpg", "1700000100_1.jpg", "notes.jpg", "1700000050.png"})
      TempDirs::write(t.dirs.documents / photo, "jpeg");
    OwnPhotoList list(t.dirs, "se.velmora.free", nullptr, [] { return 1700000200; });
    auto want = std::vector<std::pair<int, std::string>>{
        {1, "999.jpg"}, {2, "1700000100.jpg"}, {3, "1700000100_1.jpg"}, {4, "empty"}};
    EXPECT_EQ(records(list.load()), want);
    EXPECT_EQ(TempDirs::read(t.dirs.documents / "userPuzzles.json.bad-1700000200"), text);
    EXPECT_EQ(records(*OwnPhotoList::decode(nlohmann::json::parse(
                  TempDirs::read(t.dirs.documents / OwnPhotoList::kFileName)))),
              want);
  }
}

TEST(OwnPhotoNames, TheNameCheck) {
  struct Case {
    const char* name;
    bool record, photo;
  } cases[] = {
      {"1700000000.jpg", true, true}, {"17_2.jpg", true, true},    {"empty", true, false},
      {"_2.jpg", false, false},       {"17_.jpg", false, false},   {"17_2_3.jpg", false, false},
      {".jpg", false, false},         {"17.jpeg", false, false},   {"17.JPG", false, false},
      {"../17.jpg", false, false},    {"a/17.jpg", false, false},  {"17.jpg/..", false, false},
      {"", false, false},             {"Empty", false, false},     {"-17.jpg", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OwnPhotoList::isRecordImage(c.name), c.record);
    EXPECT_EQ(OwnPhotoList::isPhotoFileName(c.name), c.photo);
  }
}

TEST_F(OwnPhotoListTest, ANewPhotoNameIsFree) {
  auto list = makeList();
  list.load();
  EXPECT_EQ(list.freePhotoName(1700000300), "1700000300.jpg");
  writePhoto("1700000300.jpg");
  list.levels().insert(list.levels().begin(), LevelEntry{1, "random", "1700000300_1.jpg", std::nullopt});
  EXPECT_EQ(list.freePhotoName(1700000300), "1700000300_2.jpg") << "neither a file nor a record uses it";
}

TEST_F(OwnPhotoListTest, SaveWritesAtomicallyAndReportsFailure) {
  auto list = makeList();
  list.load();
  list.levels() = {LevelEntry{1, "random", "12.jpg", std::nullopt}, LevelEntry{2, "random", "empty", std::nullopt}};
  ASSERT_TRUE(list.save());
  EXPECT_EQ(fileOf(t_), nlohmann::json::parse(R"([{"id":1,"image":"12.jpg"},{"id":2,"image":"empty"}])"));
  // A folder in the list's place cannot be replaced: the failure is reported.
  std::filesystem::remove(t_.dirs.documents / OwnPhotoList::kFileName);
  std::filesystem::create_directories(t_.dirs.documents / OwnPhotoList::kFileName);
  auto failed = list.save();
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.error.empty());
}

TEST(OwnPhotoMainPackage, FromThePackListOrTheFallback) {
  {
    TempDirs t;
    OwnPhotoList list(t.dirs, "se.velmora.free");
    EXPECT_EQ(list.mainPackage(), "se.velmora.free") << "no pack list";
  }
  {
    TempDirs t;
    TempDirs::write(t.dirs.pathFor(PackList::kPath), R"({"apps":[{"package":"se.velmora.main","source":"bundled"}]})");
    OwnPhotoList list(t.dirs, "se.velmora.free");
    EXPECT_EQ(list.mainPackage(), "se.velmora.main");
  }
  {
    TempDirs t;
    TempDirs::write(t.dirs.pathFor(PackList::kPath), "not json");
    OwnPhotoList list(t.dirs, "se.velmora.free");
    EXPECT_EQ(list.mainPackage(), "se.velmora.free") << "corrupt pack list";
  }
}

}  // namespace
}  // namespace game
