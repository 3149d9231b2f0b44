// Own photo puzzles end to end: filling slots through the add menu and the
// editor, the saved picture, deleting with progress and saved boards checked on
// disk, the alerts, bad photos, suspend, failed writes and the back key.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/app/input_script.hpp"
#include "engine/display/image.hpp"
#include "engine/files/files.hpp"
#include "photo_fixture.hpp"
#include "tests/engine/files/hostile_files.hpp"

namespace game::owntest {
namespace {

using Strings = std::vector<std::string>;
using Progress = std::map<std::string, std::string>;

// Adds to the shared fixture what the tests below compare against: a picture with four coloured
// quarters, the photos found in the documents folder, and the alert on top.
struct OwnPhotosTest : OwnPhotoFixture {
  // Written on first use and reused afterwards, so a test that fills two slots picks the same file
  // twice. Tests that need another size write their own picture.
  fs::path quadrants() {
    auto p = pictures / "quadrants.png";
    if (!fs::exists(p)) writeQuadrants(p);
    return p;
  }
  // Only names whose last extension is .jpg count, so a half-written "303.jpg.part" is not listed
  // and needs a check of its own. The folder is read in no fixed order, hence the sort before
  // lists are compared.
  std::vector<std::string> jpegsInDocuments() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(docs()))
      if (e.path().extension() == ".jpg") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Null when no alert is open. Callers have to check before they read the record.
  const engine::NativeAlerts::Record* topAlert() {
    auto id = h->engine().alerts().topAlert();
    return id ? h->engine().alerts().find(*id) : nullptr;
  }
  // Takes the id of a string, not its text, so the check holds whatever the wording is. The title
  // and the single button are the same for each alert of the own photos.
  void expectAlert(int message) {
    const auto* a = topAlert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, app->core().getString(UserPuzzleHandler::kAlertTitle));
    EXPECT_EQ(a->message, app->core().getString(message));
    EXPECT_EQ(a->buttons, Strings{app->core().getString(UserPuzzleHandler::kAlertOk)});
    // If the string were missing, both sides of the comparison above could be empty and still
    // match; this catches that case.
    EXPECT_FALSE(a->message.empty());
  }
};

// --- filling slots ---

TEST_F(OwnPhotosTest, FillingTheAddSlotWritesTheFramedPhotoAndANewAddSlot) {
  start();
  openOwnPhotos();
  ASSERT_EQ(tiles().size(), 1u);
  // With an empty list the add slot is the only tile, so it has id 1.
  openEditorWith(1, quadrants());
  // The file is named after the wall clock's second at the accept, so the name is worked out right
  // before it.
  const std::string expected = std::to_string(h->runtime().wallSeconds()) + ".jpg";
  acceptAndReload();

  // The add slot's own record took the photo, and a fresh add slot was appended behind it. The
  // scene therefore shows two tiles where there was one.
  EXPECT_EQ(listOnDisk(), (Strings{expected, "empty"}));
  EXPECT_EQ(tiles().size(), 2u);
  EXPECT_EQ(handler->addMenu(), nullptr);
  EXPECT_EQ(handler->editor(), nullptr);
  EXPECT_FALSE(h->input().isMultitouch());

  auto shot = engine::Bitmap::load(docs() / expected);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 768);
  EXPECT_EQ(shot->height(), 512);
  // The photo covers the frame exactly, centred: its four quadrants meet in the middle.
  EXPECT_TRUE(near(shot->pixel(192, 128), kRed)) << std::hex << shot->pixel(192, 128);
  // Each sample lies in the centre of a quarter: 768 / 4 = 192 and 3 * 192 = 576 across, 512 / 4 =
  // 128 and 3 * 128 = 384 down. That is far from the seams, where scaling and JPEG compression
  // blend the colours.
  EXPECT_TRUE(near(shot->pixel(576, 128), kGreen)) << std::hex << shot->pixel(576, 128);
  EXPECT_TRUE(near(shot->pixel(192, 384), kBlue)) << std::hex << shot->pixel(192, 384);
  EXPECT_TRUE(near(shot->pixel(576, 384), kYellow)) << std::hex << shot->pixel(576, 384);
}

TEST_F(OwnPhotosTest, TheAcceptClosesTheEditorAtOnceAndWritesThePhotoOffTheEventThread) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  const std::string expected = std::to_string(h->runtime().wallSeconds()) + ".jpg";
  // Called directly, without the helper that waits for the reload, so that the state between the
  // tap and the finished save can be looked at before another frame runs.
  handler->accept();
  // The frame of the tap only draws the photo: the editor has gone, the record is
  // taken, and the JPEG and the list are written behind it.
  EXPECT_EQ(handler->editor(), nullptr);
  EXPECT_TRUE(handler->savingPhoto());
  EXPECT_FALSE(handler->userPuzzleDeleted()) << "the level scene is rebuilt only once both are on disk";
  // The list in memory is ahead of the disk here: it already holds the photo's record and the new
  // add slot while the save is still running.
  ASSERT_EQ(list->levels().size(), 2u);
  EXPECT_EQ(list->levels()[0].image, expected);
  EXPECT_EQ(list->levels()[1].image, OwnPhotoList::kEmpty);
  // Another photo meanwhile gets a name of its own.
  EXPECT_NE(list->freePhotoName(h->runtime().wallSeconds()), expected);

  // The wait lets the write end; the time after it gives the scene the frames it needs to reload
  // and show the new tile.
  waitForSave();
  h->advance(100);
  EXPECT_EQ(listOnDisk(), (Strings{expected, "empty"}));
  EXPECT_EQ(tiles().size(), 2u);
  EXPECT_EQ(jpegsInDocuments(), Strings{expected});
  auto shot = engine::Bitmap::load(docs() / expected);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 768);
  EXPECT_EQ(shot->height(), 512);
}

TEST_F(OwnPhotosTest, ALargePhotoIsDecodedAtTheEditorsSizeWhileTheEditorWaitsVisibly) {
  start();
  openOwnPhotos();
  const auto big = pictures / "big.jpg";
  // Large enough that the decode usually outlasts the two steps below, which is what makes the
  // waiting state visible.
  writeQuadrants(big, 4000, 3000);
  tapTile(1);
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  ASSERT_TRUE(h->engine().photos().pick(big));
  h->step(2);
  // The editor is open at once and says that it waits; accepting does nothing yet.
  auto* editor = handler->editor();
  ASSERT_NE(editor, nullptr);
  // The decode runs beside the test and may be done already on a fast machine, so the waiting
  // state is checked only if it is still there.
  if (handler->decodingPhoto()) {
    EXPECT_TRUE(editor->waiting());
    EXPECT_NE(h->find([](const engine::DisplayObject& o) { return o.name == "editorWaiting"; }), nullptr);
    // An accept with no photo yet must neither close the editor nor write a record: the same
    // editor stays and the list keeps just its add slot.
    handler->accept();
    EXPECT_EQ(handler->editor(), editor);
    EXPECT_EQ(listOnDisk(), Strings{"empty"});
  }
  waitForPhoto();
  // The decoded photo goes into the editor that was already open; no second editor replaces it.
  ASSERT_EQ(handler->editor(), editor);
  EXPECT_FALSE(editor->waiting());
  EXPECT_EQ(h->find([](const engine::DisplayObject& o) { return o.name == "editorWaiting"; }), nullptr);
  // Decoded to cover what the editor needs, not at the photo's 4000 by 3000.
  const auto [needW, needH] = UserPuzzleHandler::photoPixelsNeeded(h->stage().contentScale());
  const auto& bitmap = editor->photo().bitmap();
  ASSERT_NE(bitmap, nullptr);
  // The photo keeps its proportions, so one side meets the need exactly and the other may exceed
  // it. Both sides falling short or both being larger would be a wrong scale.
  EXPECT_TRUE(bitmap->width() == needW || bitmap->height() == needH) << bitmap->width() << "x" << bitmap->height();
  EXPECT_GE(bitmap->width(), needW);
  EXPECT_GE(bitmap->height(), needH);
  // At full size the bitmap would take 4000 * 3000 * 4 = 48,000,000 bytes; the limit here is 15 *
  // 1,048,576 = 15,728,640. The first factor is widened to 64 bits so the product cannot overflow.
  EXPECT_LT(std::int64_t{bitmap->width()} * bitmap->height() * 4, std::int64_t{15} << 20);
  // Still framed to cover the frame, and saved at exactly 768 by 512.
  EXPECT_DOUBLE_EQ(editor->photo().width(),
                   std::ceil(4000 * std::max(OwnPhotoEditor::kFrameWidth / 4000, OwnPhotoEditor::kFrameHeight / 3000)));
  const std::string expected = std::to_string(h->runtime().wallSeconds()) + ".jpg";
  acceptAndReload();
  auto shot = engine::Bitmap::load(docs() / expected);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 768);
  EXPECT_EQ(shot->height(), 512);
  EXPECT_TRUE(near(shot->pixel(192, 128), kRed)) << std::hex << shot->pixel(192, 128);
  EXPECT_TRUE(near(shot->pixel(576, 384), kYellow)) << std::hex << shot->pixel(576, 384);
}

TEST_F(OwnPhotosTest, ClosingTheWaitingEditorDropsThePhotoOnItsWay) {
  start();
  openOwnPhotos();
  const auto big = pictures / "big.jpg";
  writeQuadrants(big, 3000, 2000);
  tapTile(1);
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  ASSERT_TRUE(h->engine().photos().pick(big));
  h->step(2);
  ASSERT_NE(handler->editor(), nullptr);
  // Closed while the decode may still be running. The close has to give up the photo and leave no
  // work in flight; otherwise a late result would arrive for an editor that is gone.
  handler->closeEditor();
  EXPECT_FALSE(handler->decodingPhoto());
  EXPECT_EQ(h->runtime().workInFlight(), 0);
  // Time for a late result to show itself: no editor may open again, and the menu beneath must be
  // back under its usual veil.
  h->advance(200);
  EXPECT_EQ(handler->editor(), nullptr);
  ASSERT_NE(handler->addMenu(), nullptr);
  EXPECT_DOUBLE_EQ(handler->addMenu()->veilAlpha(), OwnPhotoPanel::kVeilAlpha);
}

TEST_F(OwnPhotosTest, TheSavedPictureShowsThePartOfThePhotoInTheFrame) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  // Pan 100 units right: the frame's left part is uncovered (white), the
  // quadrants' seam moves 250 pixels right.
  ASSERT_TRUE(h->drag(handler->editor()->photo(), 100, 0, 300));
  EXPECT_NEAR(handler->editor()->photo().x, 100, 1e-6);
  const std::string name = std::to_string(h->runtime().wallSeconds()) + ".jpg";
  acceptAndReload();
  auto shot = engine::Bitmap::load(docs() / name);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width(), 768);
  // The seam moves from 384 to 384 + 250 = 634, and the photo's left edge from 0 to 250. So 100 is
  // bare white, 300 and 600 are both red (600 would be green without the pan), and 700 at row 400
  // is yellow.
  EXPECT_TRUE(near(shot->pixel(100, 128), 0xFFFFFFFF)) << std::hex << shot->pixel(100, 128);
  EXPECT_TRUE(near(shot->pixel(300, 128), kRed)) << std::hex << shot->pixel(300, 128);
  EXPECT_TRUE(near(shot->pixel(600, 128), kRed)) << std::hex << shot->pixel(600, 128);
  EXPECT_TRUE(near(shot->pixel(700, 400), kYellow)) << std::hex << shot->pixel(700, 400);
}

TEST_F(OwnPhotosTest, FillingAHoleTakesThePhotoWithoutANewAddSlot) {
  start();
  // The empty name stands for a hole. The add slot is appended to the three records, which makes
  // the four tiles expected below.
  writeList({"100.jpg", "", "300.jpg"});
  openOwnPhotos();
  ASSERT_EQ(tiles().size(), 4u);
  openEditorWith(2, quadrants());
  const std::string name = std::to_string(h->runtime().wallSeconds()) + ".jpg";
  acceptAndReload();
  // The photo lands in the hole's own place, so the ids of its neighbours, and the progress stored
  // under them, stay as they were.
  EXPECT_EQ(listOnDisk(), (Strings{"100.jpg", name, "300.jpg", "empty"}));
}

TEST_F(OwnPhotosTest, ANewPhotoNeverTakesTheNameOfAnotherFile) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  const std::string now = std::to_string(h->runtime().wallSeconds());
  // A file of that second is there already (not in the list).
  std::ofstream(docs() / (now + ".jpg")) << "someone else's";
  acceptAndReload();
  // The plain name is taken on disk though no record knows it, so the search for a free name must
  // look at the files as well as the list. The first alternative adds "_1".
  EXPECT_EQ(listOnDisk(), (Strings{now + "_1.jpg", "empty"}));
  std::ifstream kept(docs() / (now + ".jpg"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
}

TEST_F(OwnPhotosTest, TwoAcceptsWithinOneSecondGetTwoFiles) {
  start();
  openOwnPhotos();
  const auto before = h->runtime().wallSeconds();
  openEditorWith(1, quadrants());
  acceptAndReload();
  openEditorWith(2, quadrants());
  acceptAndReload();
  // Guards the premise of the test: if the clock had moved on between the accepts, the names would
  // differ anyway and the checks below would prove nothing.
  ASSERT_EQ(h->runtime().wallSeconds(), before) << "the two accepts should fall in one second";
  const auto names = listOnDisk();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_TRUE(fs::exists(docs() / names[0]));
  EXPECT_TRUE(fs::exists(docs() / names[1]));
}

// --- deleting ---

struct DeleteCase {
  // Names the case in the failure output, since all cases run through one loop.
  const char* what;
  Strings images;  // the photos before the add slot ("" for a hole)
  // Keyed by the puzzle's id written as text, counting from 1, so an entry belongs to a position
  // in the list and not to a photo. That is why closing a gap has to move entries.
  Progress completion, pieces;
  std::map<int, std::string> boards;
  // Counts from 1 like the tiles, so its image is found at deleteId - 1.
  int deleteId;
  Strings expectList;
  Progress expectCompletion, expectPieces;
  std::map<int, std::string> expectBoards;  // "" for none
  // False only where no photo is left: with the add slot alone there is nothing more to delete.
  bool deleteModeAfter;
};

TEST_F(OwnPhotosTest, DeletingMovesOrClearsProgressAndSavedBoards) {
  // Three outcomes are covered. The last photo before the add slot drops out, and the add slot
  // moves up. A photo with others behind it becomes a hole, so the later ids stand still. A hole
  // that is deleted closes up: ids 3 and 4 become 2 and 3, so completion "3" = "30" turns into "2"
  // = "30" and board b3 moves from 3 to 2, leaving board 4 empty.
  const std::vector<DeleteCase> cases = {
      {"the last photo of [1, 2, add 3]",
       {"101.jpg", "102.jpg"},
       {{"1", "10"}, {"2", "20"}},
       {{"1", "12"}, {"2", "30"}},
       {{1, "b1"}, {2, "b2"}},
       2,
       {"101.jpg", "empty"},
       {{"1", "10"}},
       {{"1", "12"}},
       {{1, "b1"}, {2, ""}, {3, ""}},
       true},
      {"photo 1 of [1, 2, 3, add 4]",
       {"101.jpg", "102.jpg", "103.jpg"},
       {{"1", "10"}, {"2", "20"}, {"3", "30"}},
       {{"1", "6"}, {"3", "9"}},
       {{1, "b1"}, {2, "b2"}, {3, "b3"}},
       1,
       {"empty", "102.jpg", "103.jpg", "empty"},
       {{"2", "20"}, {"3", "30"}},
       {{"3", "9"}},
       {{1, ""}, {2, "b2"}, {3, "b3"}},
       true},
      {"the hole of [1, hole 2, 3, 4, add 5]",
       {"101.jpg", "", "103.jpg", "104.jpg"},
       {{"1", "10"}, {"3", "30"}, {"4", "40"}},
       {{"3", "12"}, {"4", "16"}},
       {{1, "b1"}, {3, "b3"}, {4, "b4"}},
       2,
       {"101.jpg", "103.jpg", "104.jpg", "empty"},
       {{"1", "10"}, {"2", "30"}, {"3", "40"}},
       {{"2", "12"}, {"3", "16"}},
       {{1, "b1"}, {2, "b3"}, {3, "b4"}, {4, ""}},
       true},
      {"the only photo", {"101.jpg"}, {{"1", "50"}}, {{"1", "6"}}, {{1, "b1"}}, 1, {"empty"}, {}, {}, {{1, ""}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // The list, the progress and the boards are laid down before the scene opens, so that it is
    // built from them.
    writeList(c.images);
    setProgress(c.completion, c.pieces);
    for (const auto& [id, tag] : c.boards) writeBoard(id, tag);
    openOwnPhotos();
    deleteMode(true);
    const std::string image = c.images[static_cast<std::size_t>(c.deleteId - 1)];
    tapDeleteIcon(c.deleteId);
    if (!image.empty()) {
      // A photo asks first; a hole goes at once.
      ASSERT_NE(handler->confirmation(), nullptr);
      ASSERT_TRUE(h->tap("deleteConfirm"));
    }
    waitForSave();
    h->advance(100);
    EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
    EXPECT_EQ(listOnDisk(), c.expectList);
    EXPECT_EQ(completionOnDisk(), c.expectCompletion);
    EXPECT_EQ(piecesOnDisk(), c.expectPieces);
    for (const auto& [id, tag] : c.expectBoards) EXPECT_EQ(boardOnDisk(id), tag) << "board " << id;
    // A hole has no file, and joining an empty name to the folder would give the folder itself,
    // which exists. The check makes sense for photos only.
    if (!image.empty()) {
      EXPECT_FALSE(fs::exists(docs() / image));
    }
    EXPECT_EQ(handler->puzzleDeleteMode(), c.deleteModeAfter);
    ASSERT_NE(levelScene(), nullptr);
    EXPECT_EQ(levelScene()->deleteActive(), c.deleteModeAfter);
    EXPECT_EQ(tiles().size(), c.expectList.size());
    // The flag that asks for the rebuild must be cleared once the scene is back, or the scene
    // would be rebuilt again.
    EXPECT_FALSE(handler->userPuzzleDeleted());
    // Ends this case's app, so the next start does not meet its progress, boards or delete mode.
    TearDown();
  }
}

// The list, the progress and the boards of a deletion reach the disk with no
// sync on the event thread, the list first: until it is there, nothing else of
// the deletion has happened, and no other change of the list can start.
TEST_F(OwnPhotosTest, ADeletionSyncsNothingOnTheEventThreadAndFinishesOnceItsListIsOnDisk) {
  start();
  writeList({"101.jpg", "", "103.jpg"});
  setProgress({{"1", "10"}, {"3", "30"}}, {});
  writeBoard(3, "b3");
  openOwnPhotos();
  deleteMode(true);
  // The count belongs to the calling thread, so syncs made by the worker do not show in it. It is
  // read before the tap and compared once the whole deletion is over.
  const auto syncs = engine::files::syncsOnThisThread();
  tapDeleteIcon(2);  // the hole: photo 3 moves down
  // These checks describe the time before the deletion ends, so they run only while it is still
  // pending.
  if (handler->savingPhoto()) {
    // The worker goes on meanwhile: a board it has moved says the list was on disk first.
    if (boardOnDisk(3) != "b3") {
      EXPECT_EQ(listOnDisk(), (Strings{"101.jpg", "103.jpg", "empty"})) << "a board moved before the list is on disk";
    }
    // What the event thread does waits for a frame.
    EXPECT_EQ(app->state().completionPercentages[kUserPuzzles], (Progress{{"1", "10"}, {"3", "30"}}));
    // Called directly because a tap through the harness could run a frame and let the deletion
    // finish, and then a menu would be right to open.
    handler->showCustomSelect(*tile(3));  // the add slot (no frame runs: the deletion cannot end meanwhile)
    EXPECT_EQ(handler->addMenu(), nullptr) << "an accept could write over the deletion";
  }
  waitForSave();
  h->advance(100);
  EXPECT_EQ(engine::files::syncsOnThisThread(), syncs);
  EXPECT_EQ(listOnDisk(), (Strings{"101.jpg", "103.jpg", "empty"}));
  EXPECT_EQ(boardOnDisk(2), "b3");
  EXPECT_EQ(boardOnDisk(3), "");
  // The progress is written behind the event thread, so the queue has to be emptied before the
  // file is read back.
  app->core().fileWriter().flush();
  EXPECT_EQ(completionOnDisk(), (Progress{{"1", "10"}, {"2", "30"}}));
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  EXPECT_EQ(tiles().size(), 3u);
}

TEST_F(OwnPhotosTest, CancellingTheConfirmationKeepsEverything) {
  start();
  writeList({"101.jpg", "102.jpg"});
  openOwnPhotos();
  deleteMode(true);
  tapDeleteIcon(1);
  ASSERT_TRUE(h->tap("deleteCancel"));
  h->advance(100);
  EXPECT_EQ(handler->confirmation(), nullptr);
  EXPECT_EQ(listOnDisk(), (Strings{"101.jpg", "102.jpg", "empty"}));
  EXPECT_TRUE(fs::exists(docs() / "101.jpg"));
}

TEST_F(OwnPhotosTest, OpeningTheAddMenuEndsDeleteMode) {
  start();
  writeList({"101.jpg"});
  openOwnPhotos();
  deleteMode(true);
  // The lock keeps the icon alive beyond the tap, so its visibility can still be read after delete
  // mode has ended.
  auto icon = tile(1)->deleteIcon.lock();
  ASSERT_TRUE(icon && icon->isVisible);
  tapTile(2);
  EXPECT_NE(handler->addMenu(), nullptr);
  EXPECT_FALSE(handler->puzzleDeleteMode());
  EXPECT_FALSE(levelScene()->deleteActive());
  EXPECT_FALSE(icon->isVisible);
}

// --- failed writes ---

struct ListUnwritable : OwnPhotosTest {
  // The list's name taken by a folder: the level scene has loaded the list, the
  // next write of it fails.
  void blockList() {
    // The file has to go first: a folder cannot be created under a name that a file holds.
    fs::remove(docs() / OwnPhotoList::kFileName);
    // The inner folder keeps the outer one from being empty, so neither a rename over it nor a
    // plain remove can clear the way for the list.
    fs::create_directories(docs() / OwnPhotoList::kFileName / "x");
  }
};

TEST_F(ListUnwritable, AFailedDeleteMovesNothingAndSaysSo) {
  start();
  writeList({"101.jpg", "", "103.jpg"});
  setProgress({{"1", "10"}, {"3", "30"}}, {{"3", "9"}});
  writeBoard(3, "b3");
  openOwnPhotos();
  // Blocked only after the scene has opened, because the list must load normally and fail at its
  // next write.
  blockList();
  deleteMode(true);
  tapDeleteIcon(2);  // the hole: would move photo 3 down
  waitForSave();
  h->advance(100);
  EXPECT_EQ(app->core().toasts().runningCount(), 1u);
  EXPECT_EQ(boardOnDisk(3), "b3");
  EXPECT_EQ(boardOnDisk(2), "");
  EXPECT_EQ(completionOnDisk(), (Progress{{"1", "10"}, {"3", "30"}}));
  EXPECT_EQ(app->state().completionPercentages[kUserPuzzles], (Progress{{"1", "10"}, {"3", "30"}}));
  // Three records and the add slot: the list in memory has to match the old state again, as do the
  // progress and the boards, since the hole was never closed on disk.
  EXPECT_EQ(list->levels().size(), 4u);
  EXPECT_TRUE(fs::exists(docs() / "101.jpg"));
  EXPECT_TRUE(fs::exists(docs() / "103.jpg"));
  EXPECT_FALSE(handler->userPuzzleDeleted());
}

TEST_F(ListUnwritable, AFailedAcceptKeepsNoPhotoAndSaysSo) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  blockList();
  ASSERT_TRUE(h->tap("editorAccept"));
  waitForSave();
  h->advance(100);
  EXPECT_EQ(app->core().toasts().runningCount(), 1u);
  EXPECT_EQ(jpegsInDocuments(), Strings{});
  // The accept puts the photo's record into the list at once, making two. When the write fails
  // that record is taken back, leaving the add slot alone, and no JPEG may stay behind.
  EXPECT_EQ(list->levels().size(), 1u);
  EXPECT_FALSE(handler->userPuzzleDeleted());
  EXPECT_EQ(handler->editor(), nullptr);
}

// --- suspend ---

TEST_F(OwnPhotosTest, AnAcceptAfterASuspendSavesNothing) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  // There is no resume here, so the editor is still open when the accept comes. It must then close
  // the editor and the menu without taking the photo.
  h->engine().systemEvents().suspend();
  h->step();
  EXPECT_TRUE(handler->suspendedWhileEditing());
  ASSERT_TRUE(h->tap("editorAccept"));
  h->advance(100);
  EXPECT_EQ(listOnDisk(), Strings{"empty"});
  EXPECT_EQ(jpegsInDocuments(), Strings{});
  EXPECT_EQ(handler->editor(), nullptr);
  EXPECT_EQ(handler->addMenu(), nullptr);
  EXPECT_FALSE(handler->userPuzzleDeleted());
  EXPECT_FALSE(h->input().isMultitouch());
}

TEST_F(OwnPhotosTest, TheResumeClosesTheEditorAndUncoversTheMenu) {
  start();
  openOwnPhotos();
  openEditorWith(1, quadrants());
  // While the editor is open the veil is fully opaque and hides the menu. Closing the editor has
  // to bring back the usual value, or the menu would stay covered.
  EXPECT_DOUBLE_EQ(handler->addMenu()->veilAlpha(), 1.0);
  h->engine().systemEvents().suspend();
  h->engine().systemEvents().resume();
  h->step();
  EXPECT_EQ(handler->editor(), nullptr);
  ASSERT_NE(handler->addMenu(), nullptr);
  EXPECT_DOUBLE_EQ(handler->addMenu()->veilAlpha(), OwnPhotoPanel::kVeilAlpha);
  // A later editor starts afresh and saves.
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  ASSERT_TRUE(h->engine().photos().pick(quadrants()));
  h->step(2);
  waitForPhoto();
  ASSERT_NE(handler->editor(), nullptr);
  // A mark left over from the suspend would make the next accept save nothing, as in the test
  // above.
  EXPECT_FALSE(handler->suspendedWhileEditing());
  acceptAndReload();
  EXPECT_EQ(listOnDisk().size(), 2u);
}

// --- sources, alerts and bad photos ---

TEST_F(OwnPhotosTest, NoPhotoLibraryGivesTheAlertAndKeepsTheMenu) {
  start();
  // Set before the button is tapped, because the source is asked for at that moment.
  h->engine().photos().settings().hasPhotoLibrary = false;
  openOwnPhotos();
  tapTile(1);
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  expectAlert(UserPuzzleHandler::kNoPhotoLibrary);
  EXPECT_NE(handler->addMenu(), nullptr);
  EXPECT_FALSE(h->engine().photos().isPickerOpen());
}

TEST_F(OwnPhotosTest, NoCameraGivesTheAlertAndKeepsTheMenu) {
  start();
  openOwnPhotos();
  tapTile(1);
  // No camera image has been set in this test, and the harness then counts as having no camera;
  // the next test sets one.
  ASSERT_TRUE(h->tap("customCamera"));
  expectAlert(UserPuzzleHandler::kNoCamera);
  EXPECT_NE(handler->addMenu(), nullptr);
}

TEST_F(OwnPhotosTest, TheCameraAsksForPermissionAndARefusalDoesNothing) {
  for (const char* answer : {"deny", "grant"}) {
    SCOPED_TRACE(answer);
    start();
    auto& photos = h->engine().photos();
    writeQuadrants(pictures / "camera.png");
    photos.settings().cameraImage = pictures / "camera.png";
    photos.settings().permissionAnswer = answer;
    openOwnPhotos();
    tapTile(1);
    ASSERT_TRUE(h->tap("customCamera"));
    h->step(3);
    // A refusal is the player's own answer and not an error, so no alert may follow it, and the
    // menu stays open for another choice.
    EXPECT_EQ(h->engine().alerts().openCount(), 0u);
    EXPECT_NE(handler->addMenu(), nullptr);
    const bool granted = std::string(answer) == "grant";
    // One check for both answers: the editor opens if permission was granted and stays shut if it
    // was denied.
    EXPECT_EQ(handler->editor() != nullptr, granted);
    bool asked = false;
    for (const auto& c : photos.calls()) asked = asked || c.op == "requestPermission";
    EXPECT_TRUE(asked);
    TearDown();
  }
}

TEST_F(OwnPhotosTest, APhotoThatCannotBeReadGivesTheAlertAndChangesNothing) {
  start();
  const auto bad = pictures / "bad";
  fs::create_directories(bad);
  std::ofstream(bad / "text.jpg") << "this is not a picture at all";
  // Opening the stream and dropping it at once leaves a file of zero bytes.
  std::ofstream(bad / "empty.jpg");
  {
    // A real JPEG cut in half.
    writeQuadrants(bad / "whole.jpg", 300, 200);
    std::ifstream in(bad / "whole.jpg", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::ofstream(bad / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  {
    // A PNG whose header says 12000 by 9000.
    const unsigned char head[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0x2E, 0xE0, 0,    0,    0x23, 0x28, 8, 6, 0,  0,   0};
    // Written with an explicit length because the header contains zero bytes. No pixel data
    // follows; at four bytes a pixel, 12000 by 9000 would ask for 432,000,000 bytes.
    std::ofstream(bad / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
  }
  openOwnPhotos();
  for (const char* name : {"text.jpg", "empty.jpg", "cut.jpg", "huge.png"}) {
    SCOPED_TRACE(name);
    tapTile(1);
    ASSERT_TRUE(h->tap("customPhotoLibrary"));
    ASSERT_TRUE(h->engine().photos().pick(bad / name));
    h->step(2);
    waitForPhoto();
    // A picture that cannot be read shares its message with a missing photo library.
    expectAlert(UserPuzzleHandler::kNoPhotoLibrary);
    EXPECT_EQ(handler->editor(), nullptr);
    ASSERT_NE(handler->addMenu(), nullptr);
    EXPECT_EQ(listOnDisk(), Strings{"empty"});
    EXPECT_EQ(jpegsInDocuments(), Strings{});
    // The alert is answered and the menu closed before the next name, or the next round would find
    // this alert on top and pass without one of its own.
    h->engine().alerts().answer(1);
    handler->closeMenu();
  }
}

TEST_F(OwnPhotosTest, AReloadNeverRemovesAFileThatIsNotAPhotoOfNoRecord) {
  start();
  writeList({"101.jpg"});
  openOwnPhotos();
  // Created after the start, whose own removal of unlisted photos would otherwise have taken it
  // before the reloads below.
  std::ofstream(docs() / "202.jpg") << "x";
  // The four names are a path that climbs out of the folder, a file that is no photo, a photo that
  // a record names, and a photo that no record names. Only the last may be removed.
  for (const char* name : {"../data.json", "data.json", "101.jpg", "202.jpg"}) {
    h->scenes().gotoScene(kReloadSceneName, {.time = 0, .args = ReloadParams{.imageToRemove = name}});
    h->advance(50);
  }
  EXPECT_TRUE(fs::exists(docs() / "data.json"));
  EXPECT_TRUE(fs::exists(docs() / "101.jpg"));  // a record names it
  EXPECT_FALSE(fs::exists(docs() / "202.jpg"));
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
}

// --- what a run cut short leaves, and lists that cannot be read ---

// A photo accepted just before a kill (its file written, the list not yet), or
// deleted just before one (the list written, the file not yet removed), is a
// file no record names: the next start removes it, with any photo a snapshot
// left half written.
TEST_F(OwnPhotosTest, TheStartRemovesPhotosNoRecordNames) {
  // The hook fills the folders before the app is created, so the start itself meets these files.
  beforeApp = [](const engine::BaseDirs& dirs) {
    std::ofstream(dirs.documents / OwnPhotoList::kFileName)
        << R"([{"id":1,"image":"101.jpg"},{"id":2,"image":"empty"}])";
    for (const char* name : {"101.jpg", "202.jpg", "303.jpg.part"}) std::ofstream(dirs.documents / name) << "x";
  };
  start();
  EXPECT_EQ(jpegsInDocuments(), Strings{"101.jpg"});
  EXPECT_FALSE(fs::exists(docs() / "303.jpg.part"));
  openOwnPhotos();
  EXPECT_EQ(listOnDisk(), (Strings{"101.jpg", "empty"}));
}

// A list that is a FIFO, a link to /dev/zero or a link that leads nowhere is no
// first use: the photos stay in the strip, rebuilt from their files.
TEST_F(OwnPhotosTest, AnUnreadableListKeepsThePhotosInTheStrip) {
  for (testsupport::Hostile hostile : {testsupport::Hostile::fifo, testsupport::Hostile::linkToDevZero,
                                       testsupport::Hostile::danglingLink, testsupport::Hostile::sparseTerabyte}) {
    SCOPED_TRACE(testsupport::hostileName(hostile));
    // Each kind of list needs a start of its own, because the rebuild happens while the app comes
    // up.
    shutdown();
    beforeApp = [hostile](const engine::BaseDirs& dirs) {
      for (const char* name : {"101.jpg", "202.jpg"}) writeQuadrants(dirs.documents / name, 96, 64);
      testsupport::plantHostile(hostile, dirs.documents / OwnPhotoList::kFileName);
    };
    start();
    openOwnPhotos();
    // The list can be read again, so the rebuild has put a real file in place of what was planted
    // there, with the photos found on disk and an add slot at the end.
    EXPECT_EQ(listOnDisk(), (Strings{"101.jpg", "202.jpg", "empty"}));
    EXPECT_EQ(jpegsInDocuments(), (Strings{"101.jpg", "202.jpg"}));
    ASSERT_NE(tile(1), nullptr);
    ASSERT_NE(tile(2), nullptr);
  }
}

// A photo file that states a terabyte is not taken into memory: its tile shows
// as a photo that cannot be read, and the strip stands with its buttons.
TEST_F(OwnPhotosTest, AHostilePhotoFileLeavesTheStripStanding) {
  beforeApp = [](const engine::BaseDirs& dirs) {
    std::ofstream(dirs.documents / OwnPhotoList::kFileName)
        << R"([{"id":1,"image":"101.jpg"},{"id":2,"image":"202.jpg"},{"id":3,"image":"empty"}])";
    testsupport::plantHostile(testsupport::Hostile::sparseTerabyte, dirs.documents / "101.jpg");
    // A readable photo next to the hostile one shows that a failure on one tile does not cost the
    // others.
    writeQuadrants(dirs.documents / "202.jpg", 96, 64);
  };
  start();
  openOwnPhotos();
  EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
  for (int id : {1, 2, 3}) EXPECT_NE(tile(id), nullptr) << id;
  ASSERT_NE(levelScene(), nullptr);
  EXPECT_NE(levelScene()->backButton(), nullptr);
  ASSERT_TRUE(h->tap(*levelScene()->backButton()));
  h->advance(500);
  EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
}

// --- the back key ---

TEST_F(OwnPhotosTest, TheBackKeyClosesTheMenuAndTheEditorAndTheSceneStillGoesBack) {
  for (bool withEditor : {false, true}) {
    SCOPED_TRACE(withEditor ? "editor" : "menu");
    engine::testing::Harness::Options o;
    o.profile.platform = "android";
    start(o);
    openOwnPhotos();
    h->advance(600);  // the level scene's controls are on
    if (withEditor) {
      openEditorWith(1, quadrants());
    } else {
      tapTile(1);
    }
    ASSERT_NE(handler->addMenu(), nullptr);
    h->pressKey("back");
    // One press does three things: it closes the menu, with the editor if that is open, turns
    // multitouch off, and still reaches the scene, which goes back to the main menu below.
    EXPECT_EQ(handler->addMenu(), nullptr);
    EXPECT_EQ(handler->editor(), nullptr);
    EXPECT_FALSE(h->input().isMultitouch());
    h->advance(300);
    EXPECT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
    TearDown();
  }
}

// --- dropped files ---

TEST(DropFileScript, ThePathIsTheRestOfTheLine) {
  // The spaces before the path are skipped and the one inside it is kept; the comment and the
  // spaces in front of it are cut off.
  auto script = engine::InputScript::parse("at 10 dropfile   /a b/c d.png  # a comment\n", "t");
  ASSERT_EQ(script.actions.size(), 1u);
  EXPECT_EQ(script.actions[0].kind, engine::ScriptAction::Kind::dropFile);
  EXPECT_EQ(script.actions[0].path, fs::path("/a b/c d.png"));
  // A drop without a path is refused when the script is parsed, not when its time comes.
  EXPECT_THROW(engine::InputScript::parse("at 10 dropfile   \n"), std::invalid_argument);
}

TEST_F(OwnPhotosTest, AScriptedDropHandsThePhotoToTheOpenPicker) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = fs::temp_directory_path() / ("own-photo-drop-" + std::to_string(::getpid()));
  // The space in the folder's name makes the scripted path depend on the rule that a path takes
  // the rest of its line.
  fs::create_directories(dir / "with space");
  const auto photo = dir / "with space" / "dropped.png";
  writeQuadrants(photo);
  engine::testing::Harness::Options o;
  o.inputScript = engine::InputScript::parse("at 6000 dropfile " + photo.string() + "\n");
  start(o);
  openOwnPhotos();
  tapTile(1);
  ASSERT_TRUE(h->tap("customPhotoLibrary"));
  // The drop at 6000 has to fall within this stretch, after the picker has opened. Longer steps
  // before it would let the drop come with no picker to take it.
  h->advance(1500);
  EXPECT_NE(handler->editor(), nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game::owntest
