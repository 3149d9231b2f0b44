#include "game/menus/own_photo_handler.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/device/photo_decoder.hpp"
#include "engine/display/container.hpp"
#include "engine/display/image.hpp"
#include "engine/files/files.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/util/json.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/level_tile.hpp"
#include "game/menus/own_photo_test_picture.hpp"
#include "game/menus/reload_scene.hpp"

namespace game {

namespace {
constexpr const char* kTag = "Custom Images";
constexpr const char* kBack = "Resource/Images/Buttons/customBack.png";
constexpr const char* kLibrary = "Resource/Images/Buttons/customPhotoLibrary.png";
constexpr const char* kCamera = "Resource/Images/Buttons/customCamera.png";
constexpr const char* kDelete = "Resource/Images/Buttons/customDelete.png";
}  // namespace

UserPuzzleHandler::UserPuzzleHandler(OwnPhotoDeps deps)
    : deps_(deps), boards_(deps.dirs, &deps.state, &deps.logger, deps.writer), decoder_(deps.runtime) {}

UserPuzzleHandler::~UserPuzzleHandler() {
  decoding_.cancel();
  lifetime_.clear();
  // The panels and the editor take their display and the multitouch with them.
  editor_.reset();
  retiredEditor_.reset();
  keyListener_.cancel();
  systemListener_.cancel();
}

EditorArea UserPuzzleHandler::area() const {
  const auto& s = deps_.screen;
  // The given screen area counts only with a positive width and height; otherwise the stage's own
  // origin and content size are used.
  if (s.width > 0 && s.height > 0) return {s.minX, s.minY, s.width, s.height};
  const auto& st = deps_.stage;
  return {st.screenOriginX(), st.screenOriginY(), st.actualContentWidth(), st.actualContentHeight()};
}

void UserPuzzleHandler::listenToBackKey() {
  // Registered at first use and kept until destruction, so repeated calls add no second listener.
  // One back press closes the editor, the confirmation and the menu together; each close returns
  // at once if its part is not open.
  if (keyListener_) return;
  keyListener_ = deps_.input.addKeyListener([this](const engine::KeyEvent& k) {
    if (k.isBackOrDelete() && k.phase == engine::KeyPhase::down) {
      closeEditor();
      closeConfirmation();
      closeMenu();
    }
    // Unhandled: the scene's own back handling runs too.
    return false;
  });
}

void UserPuzzleHandler::endDeleteMode() {
  if (auto* scene = deps_.scenes.getSceneAs<LevelScene>(kLevelSceneName)) scene->setDeleteActive(false);
  toggleDelete(false);
}

void UserPuzzleHandler::toggleDelete(bool state) {
  deleteMode_ = state;
  auto* scene = deps_.scenes.getSceneAs<LevelScene>(kLevelSceneName);
  if (!scene) return;
  for (const auto& item : scene->strip().tiles()) {
    if (!item) continue;
    if (auto icon = item->deleteIcon.lock()) {
      icon->isVisible = state;
      icon->toFront();
    }
  }
}

// --- the add-photo menu ---

void UserPuzzleHandler::showCustomSelect(MenuItem& tile) {
  // A deletion on its way to the disk: a photo accepted now would be written
  // over a list that still names the deleted one.
  if (deleting_) return;
  listenToBackKey();
  if (deleteMode_) endDeleteMode();
  slot_ = tile.id;
  closeMenu();
  retiredMenu_.reset();
  const double scale = deps_.stage.contentScale();
  menu_ = std::make_unique<OwnPhotoPanel>(deps_.dirs, area(), OwnPhotoPanel::Shape{240, 100, 8},
                                          std::vector<OwnPhotoPanel::ButtonSpec>{
                                              {"customBack", kBack, -78, [this] { closeMenu(); }},
                                              {"customPhotoLibrary", kLibrary, 0, [this] { openPhotoLibrary(); }},
                                              {"customCamera", kCamera, 78, [this] { openCamera(); }},
                                          },
                                          "addPhotoMenu", scale);
  menu_->onVeilTouched = [this] { closeMenu(); };
  deps_.stage.topLevel()->insert(menu_->group());
}

// The call may come from one of the menu's own buttons, so destroying the panel here would destroy
// the callback that is still running. It is moved aside instead and freed when the next menu
// opens. The editor and the confirmation are retired in the same way.
void UserPuzzleHandler::closeMenu() {
  if (!menu_) return;
  menu_->close();
  retiredMenu_ = std::move(menu_);
}

void UserPuzzleHandler::showAlert(int message) {
  auto& t = deps_.translation;
  // A notice without a listener: it may stay up after the handler.
  deps_.alerts.showAlert(t.getString(kAlertTitle), t.getString(message), {t.getString(kAlertOk)}).release();
}

void UserPuzzleHandler::toast(const std::string& text) {
  // Without a message object the text is dropped silently.
  if (auto t = deps_.toasts.createMessage(text)) t->showDialogue();
}

void UserPuzzleHandler::openPhotoLibrary() {
  if (inSimulator()) return openEditorWithTestPicture();
  if (!deps_.photos.hasSource(engine::PhotoSourceKind::photoLibrary)) {
    showAlert(kNoPhotoLibrary);
    return;
  }
  photoRequest_ = deps_.photos.selectPhoto([this](const engine::PhotoResult& r) { photoDelivered(r); });
}

void UserPuzzleHandler::openCamera() {
  if (inSimulator()) return openEditorWithTestPicture();
  auto& photos = deps_.photos;
  auto capture = [this] {
    photoRequest_ = deps_.photos.capturePhoto([this](const engine::PhotoResult& r) { photoDelivered(r); });
  };
  if (photos.hasCameraPermission() && photos.hasSource(engine::PhotoSourceKind::camera)) {
    capture();
  } else if (photos.hasSource(engine::PhotoSourceKind::camera) && photos.canShowPermissionRequest()) {
    permissionRequest_ = photos.requestPermissions({"Camera"}, [capture](const engine::PermissionResult& r) {
      const auto& granted = r.grantedAppPermissions;
      // A refused permission does nothing more; the menu stays.
      if (std::find(granted.begin(), granted.end(), "Camera") != granted.end()) capture();
    });
  } else {
    showAlert(kNoCamera);
  }
}

// --- the editor ---

void UserPuzzleHandler::photoDelivered(const engine::PhotoResult& result) {
  // Cancelled, or the menu went meanwhile (the back key): nothing happens.
  if (!result.completed || !menu_ || editor_) return;
  // The editor opens at once and waits; the photo comes from the worker.
  openEditor(nullptr);
  if (!editor_) return;
  const auto [fitW, fitH] = photoPixelsNeeded(deps_.stage.contentScale());
  decoding_ = decoder_.run([this, file = result.image, fitW, fitH] {
    std::string why;
    auto bitmap = engine::decodePhoto(file, &why, fitW, fitH);
    return std::function<void()>([this, file, why, bitmap = std::move(bitmap)] { photoDecoded(file, bitmap, why); });
  });
}

std::pair<int, int> UserPuzzleHandler::photoPixelsNeeded(double contentScale) {
  const double s = 2 * std::max(contentScale, 0.0);
  return {std::max(kPhotoWidth, static_cast<int>(std::ceil(OwnPhotoEditor::kFrameWidth * s))),
          std::max(kPhotoHeight, static_cast<int>(std::ceil(OwnPhotoEditor::kFrameHeight * s)))};
}

void UserPuzzleHandler::photoDecoded(const std::filesystem::path& file, engine::BitmapPtr bitmap,
                                     const std::string& why) {
  if (!editor_) return;
  if (!bitmap) {
    deps_.logger.warning(kTag, "cannot use the photo", file.filename().string(), why);
    closeEditor();
    showAlert(kNoPhotoLibrary);
    return;
  }
  editor_->setPhoto(bitmap);
  logEditorSizes();
}

void UserPuzzleHandler::openEditorWithTestPicture() {
  if (!menu_ || editor_) return;
  auto picture = makeOwnPhotoTestPicture(deps_.random ? *deps_.random : ownRandom_, deps_.stage.contentScale());
  if (!picture.bitmap) {
    deps_.logger.error(kTag, "cannot draw the test picture");
    return;
  }
  testNumber_ = picture.number;
  deps_.logger.debug(kTag, "test picture", testNumber_);
  openEditor(picture.bitmap);
  // A mouse stands in for the fingers: a dot stays where its touch ended.
  if (editor_) editor_->setDotsStay(true);
}

void UserPuzzleHandler::openEditor(engine::BitmapPtr bitmap) {
  if (!menu_ || editor_) return;
  suspended_ = false;
  if (!systemListener_) {
    systemListener_ = deps_.events.addListener([this](const engine::SystemEvent& e) { onSystemEvent(e); });
  }
  menu_->setVeilAlpha(1);
  retiredEditor_.reset();
  editor_ = std::make_unique<OwnPhotoEditor>(deps_.input, deps_.dirs, area(), bitmap, deps_.stage.contentScale());
  editor_->onBack = [this] { closeEditor(); };
  editor_->onAccept = [this] { accept(); };
  deps_.stage.topLevel()->insert(editor_->group());
  if (bitmap) logEditorSizes();
}

void UserPuzzleHandler::logEditorSizes() {
  if (!editor_ || editor_->waiting()) return;
  const auto& photo = editor_->photo();
  const auto& bitmap = photo.bitmap();
  deps_.logger.debug(kTag, "frame", OwnPhotoEditor::kFrameWidth, OwnPhotoEditor::kFrameHeight, "photo", bitmap->width(),
                     bitmap->height(), "ratios", OwnPhotoEditor::kFrameWidth / bitmap->width(),
                     OwnPhotoEditor::kFrameHeight / bitmap->height(), "new size", photo.width(), photo.height());
}

void UserPuzzleHandler::onSystemEvent(const engine::SystemEvent& e) {
  if (!editor_) return;
  // Suspending only leaves a mark; the editor closes on resume. An accept that arrives between the
  // two finds the mark and keeps nothing.
  if (e.type == engine::SystemEventType::applicationSuspend) suspended_ = true;
  if (e.type == engine::SystemEventType::applicationResume) closeEditor();
}

void UserPuzzleHandler::closeEditor() {
  decoding_.cancel();
  if (!editor_) return;
  editor_->close();
  retiredEditor_ = std::move(editor_);
  systemListener_.cancel();
  if (menu_) menu_->setVeilAlpha(OwnPhotoPanel::kVeilAlpha);
}

void UserPuzzleHandler::accept() {
  // Nothing to save until the photo is there.
  if (!editor_ || editor_->waiting()) return;
  deps_.input.setMultitouch(false);
  if (suspended_) {
    // The app went away while the photo was framed: nothing is kept.
    closeMenu();
    closeEditor();
    return;
  }
  auto& levels = deps_.list.levels();
  if (slot_ < 1 || slot_ > static_cast<int>(levels.size())) {
    deps_.logger.error(kTag, "no slot to fill:", slot_);
    closeMenu();
    closeEditor();
    return;
  }
  const std::string name = deps_.list.freePhotoName(deps_.runtime.wallSeconds());
  const auto file = deps_.dirs.documents / name;
  engine::SnapshotOptions shot;
  shot.pixelWidth = kPhotoWidth;
  shot.pixelHeight = kPhotoHeight;
  shot.background = engine::Color::rgb(1, 1, 1);
  // The frame is drawn here; encoding it and the two atomic writes (some tens of
  // milliseconds with their syncs) go to the worker, so the tap's frame stays short.
  engine::BitmapPtr pixels = engine::snapshot(editor_->frame(), shot);
  closeMenu();
  closeEditor();
  if (!pixels) {
    deps_.logger.error(kTag, "cannot save the photo", name);
    toast(kSaveFailed);
    return;
  }
  // The record is taken at once, so that no later accept picks the same name.
  auto before = levels;
  levels[static_cast<std::size_t>(slot_ - 1)].image = name;
  if (levels.back().image.value_or(OwnPhotoList::kEmpty) != OwnPhotoList::kEmpty) {
    LevelEntry add;
    add.id = static_cast<int>(levels.size()) + 1;
    add.image = OwnPhotoList::kEmpty;
    levels.push_back(add);
  }
  const auto listFile = deps_.dirs.documents / OwnPhotoList::kFileName;
  // A list handed to the writer earlier must not land after this one.
  if (deps_.writer && deps_.writer->pending(listFile)) deps_.writer->flush();
  ++savesInFlight_;
  lifetime_ += decoder_.run([this, pixels = std::move(pixels), file, listFile, name, before = std::move(before),
                             text = engine::dumpJson(OwnPhotoList::encode(levels))]() mutable -> std::function<void()> {
    // The photo first, then the list that names it (a photo no list names is swept
    // at the next start).
    const bool photoWritten = writePhoto(*pixels, file);
    pixels.reset();
    engine::files::Result listWritten = engine::files::Result::failure("the photo was not written");
    if (photoWritten) {
      listWritten = engine::files::makeDirectories(listFile.parent_path());
      if (listWritten) listWritten = engine::files::writeFileAtomic(listFile, text);
      if (!listWritten) {
        std::error_code ec;
        std::filesystem::remove(file, ec);  // no photo file of a record that is not there
      }
    }
    return [this, photoWritten, listWritten, name, before = std::move(before)]() mutable {
      --savesInFlight_;
      if (!photoWritten) deps_.logger.error(kTag, "cannot save the photo", name);
      else if (!listWritten) deps_.logger.error(kTag, "cannot save the photo list", listWritten.error);
      if (!listWritten) {
        // Nothing changed: the list as it was.
        deps_.list.levels() = std::move(before);
        toast(kSaveFailed);
        return;
      }
      reload();
    };
  });
}

bool UserPuzzleHandler::writePhoto(const engine::Bitmap& pixels, const std::filesystem::path& file) {
  std::filesystem::path partial = file;
  partial += engine::files::kPartialSuffix;  // swept at start when a kill cuts the save short
  std::error_code ec;
  if (!pixels.saveJpg(partial, 100)) {
    std::filesystem::remove(partial, ec);
    return false;
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

// --- deleting ---

bool UserPuzzleHandler::deleteImage(int id) {
  listenToBackKey();
  const auto& levels = deps_.list.levels();
  // Never the add slot, never a record that is not there.
  if (id < 1 || id >= static_cast<int>(levels.size())) return true;
  if (confirmation()) return true;
  // An accepted photo's list is still on its way to the disk: a deletion written
  // now would be overwritten by it.
  if (savingPhoto()) return true;
  if (levels[static_cast<std::size_t>(id - 1)].image.value_or(OwnPhotoList::kEmpty) == OwnPhotoList::kEmpty) {
    deleteRecord(id);
    return true;
  }
  pendingDelete_ = id;
  retiredConfirm_.reset();
  confirm_ = std::make_unique<OwnPhotoPanel>(deps_.dirs, area(), OwnPhotoPanel::Shape{180, 100, 6},
                                             std::vector<OwnPhotoPanel::ButtonSpec>{
                                                 {"deleteCancel", kBack, -40, [this] { closeConfirmation(); }},
                                                 {"deleteConfirm", kDelete, 40, [this] { confirmDelete(); }},
                                             },
                                             "deleteConfirmation", deps_.stage.contentScale());
  confirm_->onVeilTouched = [this] { closeConfirmation(); };
  deps_.stage.topLevel()->insert(confirm_->group());
  return true;
}

void UserPuzzleHandler::closeConfirmation() {
  if (!confirm_) return;
  confirm_->close();
  retiredConfirm_ = std::move(confirm_);
}

void UserPuzzleHandler::confirmDelete() {
  // deleteRecord() closes the confirmation, so a second press finds none and cannot delete another
  // record under the same id.
  if (!confirmation()) return;
  deleteRecord(pendingDelete_);
}

void UserPuzzleHandler::deleteRecord(int id) {
  closeConfirmation();
  closeMenu();
  if (!deps_.writer) {
    auto& g = deps_.state;
    const PhotoDeletion d = deps_.list.deleteRecord(id, g.completionPercentages, g.highestPieces, boards_);
    deletionDone(d);
    return;
  }
  auto next = deps_.list.listWithout(id);
  if (!next) return;
  // The list goes to the writer like every save; the rest of the deletion (the
  // saved boards moved on the worker, then the progress renumbered) waits until
  // the list is on disk, so that a kill never leaves them ahead of it, and a list
  // that could not be written changes nothing. The waits for the syncs are the
  // worker's.
  const auto listFile = deps_.dirs.documents / OwnPhotoList::kFileName;
  if (auto made = engine::files::makeDirectories(listFile.parent_path()); !made) {
    deps_.logger.error(kTag, "cannot save the photo list", made.error);
    toast(kSaveFailed);
    return;
  }
  std::string text = engine::dumpJson(OwnPhotoList::encode(*next));
  deps_.writer->write(listFile, text);
  ++savesInFlight_;
  deleting_ = true;
  lifetime_ += decoder_.run([this, writer = deps_.writer, dirs = deps_.dirs, listFile, text = std::move(text), id,
                             boards = deps_.list.boardStepsOfDeletion(id),
                             next = std::move(*next)]() mutable -> std::function<void()> {
    // Also any board still waiting to be written, which would come back after a move.
    writer->flush();
    // Read back rather than trusted: the writer reports its failures to the
    // event thread's log, not to the one who handed the content over.
    const bool written = engine::files::readFile(listFile, OwnPhotoList::kMaxFileBytes) == text;
    std::vector<std::string> failures;
    if (written) failures = OwnPhotoList::moveBoards(dirs, boards);
    return [this, written, id, failures = std::move(failures), next = std::move(next)]() mutable {
      --savesInFlight_;
      deleting_ = false;
      if (!written) {
        deps_.logger.error(kTag, "cannot save the photo list", "it is not on disk");
        toast(kSaveFailed);
        return;
      }
      for (const auto& f : failures) deps_.logger.error(kTag, f);
      auto& g = deps_.state;
      deletionDone(deps_.list.deletionWritten(id, std::move(next), g.completionPercentages, g.highestPieces));
    };
  });
}

void UserPuzzleHandler::deletionDone(const PhotoDeletion& d) {
  if (!d.written) {
    toast(kSaveFailed);
    return;
  }
  // Behind the list: the progress renumbered with it.
  deps_.userData.save();
  reload(d.imageToRemove);
}

// --- saving and reloading ---

bool UserPuzzleHandler::save(std::optional<std::string> imageToRemove) {
  // A failed write only shows the message. Undoing the change in memory is left to the caller, as
  // accept() does.
  if (auto written = deps_.list.save(); !written) {
    toast(kSaveFailed);
    return false;
  }
  reload(std::move(imageToRemove));
  return true;
}

void UserPuzzleHandler::reload(std::optional<std::string> imageToRemove) {
  // The rebuilt level scene opens where the player was.
  if (auto* scene = deps_.scenes.getSceneAs<LevelScene>(kLevelSceneName)) scene->rememberScrollPosition();
  if (deps_.list.levels().size() == 1 && deleteMode_) endDeleteMode();
  userPuzzleDeleted_ = true;
  deps_.scenes.gotoScene(
      kReloadSceneName, {.effect = "none", .time = 0, .args = ReloadParams{.imageToRemove = std::move(imageToRemove)}});
}

void UserPuzzleHandler::reloaded(const std::optional<std::string>& imageToRemove) {
  // The second half of reload(). Hidden scenes are dropped before the photo file goes, so the old
  // level strip is released first. After an added photo there is no name, and nothing is removed.
  userPuzzleDeleted_ = false;
  deps_.scenes.removeHidden();
  // removePhoto checks the name, keeps a file a record still names, and logs.
  if (imageToRemove && *imageToRemove != OwnPhotoList::kEmpty) deps_.list.removePhoto(*imageToRemove);
}

}  // namespace game
