/*
 * Checks how the player's own photos are listed, repaired, saved and deleted, using real files in
 * temporary folders. The list is a JSON array of id and image records, numbered from 1 by
 * position, with an "empty" record at the end as the add slot; an "empty" record further up is a
 * hole. Tests plant a list and photo files, call OwnPhotoList, then compare both the records in
 * memory and the file on disk. The deletion tests also follow progress maps and saved boards,
 * which are keyed by the same ids and so have to move with the records. A fixed clock makes the
 * names of files kept aside predictable.
 */
#include "game/menus/own_photo_list.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/packs/pack_list.hpp"
#include "game/puzzle/saved_board.hpp"
#include "tests/engine/files/hostile_files.hpp"
#include "tests/game/packs/temp_dirs.hpp"

namespace game {
namespace {

using game::testing::TempDirs;

// Reduces each record to its id and image, so that an expected list can be written out in one
// line. An absent image shows as "?", which is neither a photo name nor "empty", and therefore
// cannot pass for either.
std::vector<std::pair<int, std::string>> records(const std::vector<LevelEntry>& levels) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& e : levels) out.emplace_back(e.id, e.image.value_or("?"));
  return out;
}

// Reads the list back from disk without going through OwnPhotoList, so a wrong write is not hidden
// by a matching wrong read. Text that is not JSON makes parse throw, which fails the test.
nlohmann::json fileOf(const TempDirs& t) {
  return nlohmann::json::parse(TempDirs::read(t.dirs.documents / OwnPhotoList::kFileName));
}

// GoogleTest builds a new fixture for each test, so every test starts with its own t_. Calling
// makeList twice in one test gives two objects over the same folder, as after a restart.
class OwnPhotoListTest : public ::testing::Test {
 protected:
  OwnPhotoList makeList() {
    return OwnPhotoList(t_.dirs, "se.velmora.free", nullptr, [] { return 1700000000; });
  }
  void writeList(const std::string& text) { TempDirs::write(t_.dirs.documents / OwnPhotoList::kFileName, text); }
  void writePhoto(const std::string& name) { TempDirs::write(t_.dirs.documents / name, "jpeg"); }
  TempDirs t_;
};

TEST_F(OwnPhotoListTest, FirstUseWritesTheAddSlot) {
  auto list = makeList();
  EXPECT_EQ(records(list.load()), (std::vector<std::pair<int, std::string>>{{1, "empty"}}));
  EXPECT_EQ(fileOf(t_), nlohmann::json::parse(R"([{"id": 1, "image": "empty"}])"));
}

// No list but photo files: the list was lost, and the photos stay listed rather
// than be taken for leftovers at the next start.
TEST_F(OwnPhotoListTest, AMissingListBesidePhotosIsRebuiltFromThem) {
  writePhoto("1700000002.jpg");
  writePhoto("1700000001.jpg");
  auto list = makeList();
  // Ids follow the order of the names, not the order in which the files were written:
  // 1700000001.jpg was written second but becomes record 1. The add slot comes last.
  const auto want =
      std::vector<std::pair<int, std::string>>{{1, "1700000001.jpg"}, {2, "1700000002.jpg"}, {3, "empty"}};
  EXPECT_EQ(records(list.load()), want);
  EXPECT_EQ(records(*OwnPhotoList::decode(fileOf(t_))), want);
  // A new object that has not called load works from the list on disk. It finds both photos named
  // there, which shows that the rebuilt list was saved in time to protect them.
  EXPECT_EQ(makeList().removeUnlistedPhotos(), 0);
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
  // Compares the raw text, not the parsed JSON, so even a rewrite that changed only the spacing
  // would fail.
  EXPECT_EQ(TempDirs::read(t_.dirs.documents / OwnPhotoList::kFileName), text) << "not rewritten";
  EXPECT_EQ(list.photoPath(list.levels()[0]), t_.dirs.documents / "1700000001.jpg");
  EXPECT_FALSE(list.photoPath(list.levels()[1]));
}

// Both records carry id 5, yet neither is dropped: ids are given anew by position and the add slot
// is appended as 3. No photo files are written here, so the names come from the list alone.
TEST_F(OwnPhotoListTest, AListWithoutItsAddSlotOrWithWrongIdsIsMended) {
  writeList(R"([{"id":5,"image":"1700000001.jpg"},{"id":5,"image":"1700000002.jpg"}])");
  auto list = makeList();
  auto want = std::vector<std::pair<int, std::string>>{{1, "1700000001.jpg"}, {2, "1700000002.jpg"}, {3, "empty"}};
  EXPECT_EQ(records(list.load()), want);
  EXPECT_EQ(records(*OwnPhotoList::decode(fileOf(t_))), want) << "written back mended";
}

// Each text has to be rejected as a whole, even where some of its records are good. The records
// then come only from the files in the folder.
TEST_F(OwnPhotoListTest, ACorruptListIsKeptAsideAndRebuiltFromThePhotos) {
  const std::string cases[] = {
      "[{\"id\":1,\"image\":\"1700000001.jpg\"},",                                  // truncated
      "\x89garbage",                                                                // not JSON
      "{\"id\":1,\"image\":\"empty\"}",                                             // an object, not a list
      "[]",                                                                         // no add slot at all
      "[{\"id\":\"1\",\"image\":\"1700000001.jpg\"}]",                              // id of the wrong type
      "[{\"id\":1,\"image\":7}]",                                                   // image of the wrong type
      "[{\"id\":1,\"image\":\"../../data.json\"},{\"id\":2,\"image\":\"empty\"}]",  // unsafe name
      "[{\"id\":1,\"image\":\"photo.png\"}]",                                       // not a photo name
      "[1, 2]",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    TempDirs t;
    TempDirs::write(t.dirs.documents / OwnPhotoList::kFileName, text);
    // The names test both filter and order. 999.jpg has to come before 1700000100.jpg, which holds
    // by number but not by text, and the _1 name follows its plain one. notes.jpg and the .png
    // file are not photo names and stay out of the list.
    for (const char* photo : {"1700000100.jpg", "999.jpg", "1700000100_1.jpg", "notes.jpg", "1700000050.png"})
      TempDirs::write(t.dirs.documents / photo, "jpeg");
    OwnPhotoList list(t.dirs, "se.velmora.free", nullptr, [] { return 1700000200; });
    auto want = std::vector<std::pair<int, std::string>>{
        {1, "999.jpg"}, {2, "1700000100.jpg"}, {3, "1700000100_1.jpg"}, {4, "empty"}};
    EXPECT_EQ(records(list.load()), want);
    // The suffix is the value of the clock passed to the constructor. The old text has to survive
    // unchanged under that name, since the rebuilt list takes over the original one.
    EXPECT_EQ(TempDirs::read(t.dirs.documents / "userPuzzles.json.bad-1700000200"), text);
    EXPECT_EQ(records(*OwnPhotoList::decode(
                  nlohmann::json::parse(TempDirs::read(t.dirs.documents / OwnPhotoList::kFileName)))),
              want);
  }
}

// A list that cannot be read is no first use: the photos stay in the strip,
// rebuilt from their files, and what stood in the list's place is kept aside.
TEST_F(OwnPhotoListTest, AnUnreadableListIsRebuiltFromThePhotos) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    TempDirs t;
    for (const char* photo : {"1700000100.jpg", "1700000101.jpg"}) TempDirs::write(t.dirs.documents / photo, "jpeg");
    testsupport::plantHostile(h, t.dirs.documents / OwnPhotoList::kFileName);
    OwnPhotoList list(t.dirs, "se.velmora.free", nullptr, [] { return 1700000200; });
    const auto want =
        std::vector<std::pair<int, std::string>>{{1, "1700000100.jpg"}, {2, "1700000101.jpg"}, {3, "empty"}};
    EXPECT_EQ(records(list.load()), want);
    // symlink_status looks at the entry itself and does not follow a link, so a link with no
    // target still counts as kept aside.
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::symlink_status(t.dirs.documents / "userPuzzles.json.bad-1700000200")));
    EXPECT_EQ(records(*OwnPhotoList::decode(fileOf(t))), want) << "the rebuilt list is written";
  }
}

// What a run cut short leaves: a photo file written before the list that names
// it, or one whose record a deletion took out before removing the file.
TEST_F(OwnPhotoListTest, PhotosNoRecordNamesAreRemovedAtStart) {
  writeList(R"([{"id":1,"image":"1700000001.jpg"},{"id":2,"image":"empty"},{"id":3,"image":"1700000003.jpg"},)"
            R"({"id":4,"image":"empty"}])");
  for (const char* name : {"1700000001.jpg", "1700000002.jpg", "1700000003.jpg", "1700000004_1.jpg"}) writePhoto(name);
  for (const char* other : {"notes.jpg", "1700000005.png", "puzzle_data_userPuzzles_2.json"}) writePhoto(other);
  std::filesystem::create_directory(t_.dirs.documents / "1700000006.jpg");  // not a file: not ours
  auto list = makeList();
  // The two removed are 1700000002.jpg and 1700000004_1.jpg, which have photo names but no record.
  // The other files stay because their names do not fit the photo pattern, and the list is read
  // from disk without a call to load first.
  EXPECT_EQ(list.removeUnlistedPhotos(), 2);
  auto left = engine::files::list(t_.dirs.documents);
  EXPECT_EQ(left, (std::vector<std::string>{"1700000001.jpg", "1700000003.jpg", "1700000005.png", "1700000006.jpg",
                                            "notes.jpg", "puzzle_data_userPuzzles_2.json", "userPuzzles.json"}));
}

// With no usable list, no photo is named by a record, and taking that literally would delete them
// all. The answer has to be to remove nothing. The FIFO row also needs the call to return, as a
// plain blocking open for reading would wait for a writer.
TEST_F(OwnPhotoListTest, WithoutAListThatCanBeUsedNoPhotoIsRemoved) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> list;
  } cases[] = {
      {"no list", [](const std::filesystem::path&) {}},
      {"a list that does not decode", [](const std::filesystem::path& p) { TempDirs::write(p, "[{\"id\":1,"); }},
      {"a FIFO", [](const std::filesystem::path& p) { testsupport::plantHostile(testsupport::Hostile::fifo, p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirs t;
    TempDirs::write(t.dirs.documents / "1700000001.jpg", "jpeg");
    c.list(t.dirs.documents / OwnPhotoList::kFileName);
    OwnPhotoList list(t.dirs, "se.velmora.free", nullptr, [] { return 1700000200; });
    EXPECT_EQ(list.removeUnlistedPhotos(), 0);
    EXPECT_TRUE(engine::files::exists(t.dirs.documents / "1700000001.jpg"));
  }
}

// A photo name is digits, optionally an underscore and more digits, then .jpg in lower case. A
// record may also hold "empty", exactly so spelled. Slashes and dots elsewhere are refused, which
// keeps a name read from the list from pointing outside the documents folder.
TEST(OwnPhotoNames, TheNameCheck) {
  struct Case {
    const char* name;
    bool record, photo;
  } cases[] = {
      {"1700000000.jpg", true, true},
      {"17_2.jpg", true, true},
      {"empty", true, false},
      {"_2.jpg", false, false},
      {"17_.jpg", false, false},
      {"17_2_3.jpg", false, false},
      {".jpg", false, false},
      {"17.jpeg", false, false},
      {"17.JPG", false, false},
      {"../17.jpg", false, false},
      {"a/17.jpg", false, false},
      {"17.jpg/..", false, false},
      {"", false, false},
      {"Empty", false, false},
      {"-17.jpg", false, false},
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
  // This name exists only as a record, with no file behind it, while 1700000300.jpg exists only as
  // a file. Both count as taken, so the search passes the plain name and _1 and settles on _2.
  // Inserting at the front keeps the add slot last.
  list.levels().insert(list.levels().begin(), LevelEntry{1, "random", "1700000300_1.jpg", std::nullopt});
  EXPECT_EQ(list.freePhotoName(1700000300), "1700000300_2.jpg") << "neither a file nor a record uses it";
}

TEST_F(OwnPhotoListTest, SaveWritesAtomicallyAndReportsFailure) {
  auto list = makeList();
  list.load();
  list.levels() = {LevelEntry{1, "random", "12.jpg", std::nullopt}, LevelEntry{2, "random", "empty", std::nullopt}};
  ASSERT_TRUE(list.save());
  // Only id and image reach the file; the "random" value of each entry is not written.
  EXPECT_EQ(fileOf(t_), nlohmann::json::parse(R"([{"id":1,"image":"12.jpg"},{"id":2,"image":"empty"}])"));
  // A folder in the list's place cannot be replaced: the failure is reported.
  std::filesystem::remove(t_.dirs.documents / OwnPhotoList::kFileName);
  std::filesystem::create_directories(t_.dirs.documents / OwnPhotoList::kFileName);
  auto failed = list.save();
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.error.empty());
}

// Deletions on lists written as text ("1" a photo named 1.jpg, "-" a hole, "+"
// the add slot). Every record k has progress "p<k>" and a saved board whose
// timePlayed is k, so where they went shows where they came from.
TEST(OwnPhotoDelete, RecordsProgressAndBoardsMoveTogether) {
  struct Case {
    const char* name;
    std::vector<std::string> list;
    int remove;
    std::vector<std::string> after;
    std::vector<int> progressFrom;  // per record of `after`: whose progress it holds (0: none)
    std::optional<std::string> imageToRemove;
  } cases[] = {
      {"the last photo", {"1", "2", "+"}, 2, {"1", "+"}, {1, 3}, "2.jpg"},
      {"a photo before others leaves a hole", {"1", "2", "3", "+"}, 1, {"-", "2", "3", "+"}, {0, 2, 3, 4}, "1.jpg"},
      {"a hole closes up", {"1", "-", "3", "4", "+"}, 2, {"1", "3", "4", "+"}, {1, 3, 4, 5}, std::nullopt},
      {"the only photo", {"1", "+"}, 1, {"+"}, {2}, "1.jpg"},
      {"a photo named twice stays on disk", {"7", "7", "+"}, 2, {"7", "+"}, {1, 3}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirs t;
    nlohmann::json file = nlohmann::json::array();
    for (std::size_t k = 0; k < c.list.size(); ++k) {
      const std::string& r = c.list[k];
      // A hole and the add slot are both stored as "empty"; only the position at the end tells
      // them apart.
      file.push_back({{"id", k + 1}, {"image", r == "-" || r == "+" ? "empty" : r + ".jpg"}});
    }
    TempDirs::write(t.dirs.documents / OwnPhotoList::kFileName, file.dump());
    OwnPhotoList list(t.dirs, "se.velmora.free");
    list.load();
    SavePuzzle boards(t.dirs);
    ProgressMap completion, highest;
    // A different pack in the same map, checked at the end, shows that renumbering touches no
    // progress but that of userPuzzles.
    highest["other.pack"]["1"] = "72";
    // The add slot gets progress too, so its move can be followed: in the first case p3 has to end
    // up under id 2.
    for (int k = 1; k <= static_cast<int>(c.list.size()); ++k) {
      completion["userPuzzles"][std::to_string(k)] = "p" + std::to_string(k);
      highest["userPuzzles"][std::to_string(k)] = "h" + std::to_string(k);
      if (c.list[k - 1] == "+") continue;  // the add slot has no board
      SavedPuzzle b;
      b.timePlayed = k;
      SavedPiece piece;
      piece.myCol = piece.myRow = 1;
      b.pieceTable.push_back(piece);
      ASSERT_TRUE(boards.save("userPuzzles", k, b));
    }
    // A key that is not a number has no place in the renumbering and has to come through
    // untouched.
    highest["userPuzzles"]["note"] = "kept";

    PhotoDeletion d = list.deleteRecord(c.remove, completion, highest, boards);
    ASSERT_TRUE(d.written);
    EXPECT_EQ(d.imageToRemove, c.imageToRemove);

    std::vector<std::string> after;
    // Turns the records back into the short notation by cutting the four characters of ".jpg".
    // Holes and the add slot both come out as "-", so the last one is changed to "+" afterwards.
    for (const auto& e : list.levels())
      after.push_back(*e.image == "empty" ? "-" : e.image->substr(0, e.image->size() - 4));
    after.back() = after.back() == "-" ? "+" : after.back();
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(records(*OwnPhotoList::decode(fileOf(t))), records(list.levels())) << "written";

    for (std::size_t k = 0; k < c.after.size(); ++k) {
      // In the case where a hole closes up, k = 1 gives id 2 and from 3: record 2 now has to hold
      // p3, h3 and the board whose timePlayed is 3.
      const int id = static_cast<int>(k) + 1, from = c.progressFrom[k];
      SCOPED_TRACE(::testing::Message() << "record " << id);
      const auto& cp = completion["userPuzzles"];
      auto it = cp.find(std::to_string(id));
      // A new hole has lost its photo, so neither completion progress nor a board may remain under
      // its id, or a photo put there later would start with them.
      if (from == 0) {
        EXPECT_EQ(it, cp.end());
        EXPECT_FALSE(boards.fileExists("userPuzzles", id));
      } else {
        ASSERT_NE(it, cp.end());
        EXPECT_EQ(it->second, "p" + std::to_string(from));
        EXPECT_EQ(highest["userPuzzles"][std::to_string(id)], "h" + std::to_string(from));
        bool hadBoard = c.list[from - 1] != "+";
        // This also catches a board left behind. After the last photo is deleted, id 2 belongs to
        // the add slot, which never had a board, so the board once saved under 2 has to be gone.
        ASSERT_EQ(boards.fileExists("userPuzzles", id), hadBoard);
        if (hadBoard) {
          auto board = boards.read("userPuzzles", id);
          ASSERT_TRUE(board);
          EXPECT_EQ(board->timePlayed, from);
        }
      }
    }
    // When the list got shorter, its old last id is no longer in use. With five records cut to
    // four, nothing may remain under 5, or the next record to get that id would inherit it.
    const int gone = static_cast<int>(c.list.size());
    if (c.after.size() < c.list.size()) {
      EXPECT_FALSE(completion["userPuzzles"].count(std::to_string(gone)));
      EXPECT_FALSE(boards.fileExists("userPuzzles", gone));
    }
    EXPECT_EQ(highest["userPuzzles"]["note"], "kept");
    EXPECT_EQ(highest["other.pack"]["1"], "72");
  }
}

// The list is the record of what exists, so if it cannot be written, the ids in progress and
// boards have to keep matching the old one. Memory, both maps' shared ids and the board files
// therefore stay as they were.
TEST(OwnPhotoDelete, AFailedListWriteChangesNothing) {
  TempDirs t;
  TempDirs::write(t.dirs.documents / OwnPhotoList::kFileName,
                  R"([{"id":1,"image":"1.jpg"},{"id":2,"image":"2.jpg"},{"id":3,"image":"empty"}])");
  OwnPhotoList list(t.dirs, "se.velmora.free");
  list.load();
  SavePuzzle boards(t.dirs);
  SavedPuzzle b;
  b.pieceTable.push_back({});
  ASSERT_TRUE(boards.save("userPuzzles", 2, b));
  ProgressMap completion, highest;
  completion["userPuzzles"]["2"] = "50";
  // A copy, because deleteRecord works on the list's own records.
  const auto before = list.levels();
  // A folder in the list's place: the atomic write cannot replace it.
  std::filesystem::remove(t.dirs.documents / OwnPhotoList::kFileName);
  std::filesystem::create_directories(t.dirs.documents / OwnPhotoList::kFileName);

  PhotoDeletion d = list.deleteRecord(2, completion, highest, boards);
  EXPECT_FALSE(d.written);
  // With no image reported, a caller has nothing to delete and the photo that the list still names
  // is kept.
  EXPECT_FALSE(d.imageToRemove);
  EXPECT_EQ(list.levels(), before);
  EXPECT_EQ(completion["userPuzzles"]["2"], "50");
  EXPECT_TRUE(boards.fileExists("userPuzzles", 2));
}

TEST(OwnPhotoDelete, TheAddSlotAndUnknownIdsAreNotDeleted) {
  TempDirs t;
  OwnPhotoList list(t.dirs, "se.velmora.free");
  list.load();
  SavePuzzle boards(t.dirs);
  ProgressMap c, p;
  // On first use the list holds only the add slot, so 1 is that slot while 0, 2 and -1 match no
  // record. All of them are turned down without a write.
  for (int id : {0, 1, 2, -1}) EXPECT_FALSE(list.deleteRecord(id, c, p, boards).written) << id;
  EXPECT_EQ(list.levels().size(), 1u);
}

// removePhoto returns true only if it deleted a file. A photo still named by a record is refused,
// so the record has to be taken out before the file is removed.
TEST(OwnPhotoDelete, APhotoIsRemovedOnlyWhenNoRecordNamesIt) {
  TempDirs t;
  for (const char* name : {"5.jpg", "6.jpg"}) TempDirs::write(t.dirs.documents / name, "jpeg");
  TempDirs::write(t.dirs.documents / OwnPhotoList::kFileName, R"([{"id":1,"image":"5.jpg"},{"id":2,"image":"empty"}])");
  OwnPhotoList list(t.dirs, "se.velmora.free");
  list.load();
  EXPECT_FALSE(list.removePhoto("5.jpg"));
  EXPECT_TRUE(std::filesystem::exists(t.dirs.documents / "5.jpg"));
  EXPECT_TRUE(list.removePhoto("6.jpg"));
  EXPECT_FALSE(std::filesystem::exists(t.dirs.documents / "6.jpg"));
  EXPECT_FALSE(list.removePhoto("6.jpg")) << "already gone";
  // Neither is a photo name: the first contains a path, and "empty" is allowed in a record but
  // stands for no file. The list itself has to survive both calls.
  EXPECT_FALSE(list.removePhoto("../userPuzzles.json"));
  EXPECT_FALSE(list.removePhoto("empty"));
  EXPECT_TRUE(std::filesystem::exists(t.dirs.documents / OwnPhotoList::kFileName));
}

// The package comes from the pack list when that can be read, otherwise from the name given to the
// constructor. Each block has its own folders, so no pack list carries over to the next one.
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
