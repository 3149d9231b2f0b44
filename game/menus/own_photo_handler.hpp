#pragma once
// The player's own photo puzzles: the add-photo menu of an own-photo slot, the
// editor that frames a photo from the photo library or the camera, accepting it
// as a 768 by 512 JPEG, and the delete mode that removes photos with their
// progress and saved boards. Every change of the list is written and ends in the
// reload scene, which rebuilds the level scene.
//
//   UserPuzzleHandler photos({runtime, stage, scenes, input, events, photoSource, alerts, dirs,
//                             state, logger, translation, userData, toasts, screen, list});
//   services.showCustomSelect = [&](MenuItem& t) { photos.showCustomSelect(t); };
//   registerScene(kReloadSceneName, [&] { return std::make_unique<ReloadScene>(photos, scenes); });
//
// Contract: one per run, on the event thread; it owns none of the services it is
// given and must be destroyed before them (the composition root does that). The
// menu, the editor and the confirmation are groups on the stage's top level,
// above the level scene. From its first use it listens to the back key: a press
// closes whichever of them are open and leaves the key unhandled, so the scene's
// own back handling runs as well. While the editor is open it watches system
// events: a suspend marks the editor, the resume closes it, and an accept after
// a suspend saves nothing.
//
// In the simulator, which has neither photo library nor camera, both buttons
// open the editor at once with a test picture (a numbered checkerboard), and
// the editor keeps a finger's dot when its touch ends, so a mouse can stand in
// for two fingers.
//
// A photo from the picker or the camera is decoded on a worker of the handler's
// own, at the size the editor needs (photoPixelsNeeded), while the editor shows
// that it waits; closing the editor meanwhile drops the decode. An accept draws
// the frame at once and closes the editor; the JPEG and the list are written on
// the same worker (photo first), and the reload follows once both are on disk.
//
// A deletion hands the list to the write-behind writer and finishes (progress
// renumbered, saved boards moved, the user data saved behind it, the reload)
// once the worker has seen it on disk; until then no other change of the list
// starts.
//
// Faults: a photo that cannot be decoded (not an image, empty, cut off, too large)
// gives the photo-library alert and changes nothing. A new photo gets a name no
// file and no record uses. When the list cannot be written nothing changes (the
// new JPEG is removed again; a deletion moves no progress and no saved board)
// and a toast says so.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/device/device_profile.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/device/photo_source.hpp"
#include "engine/device/system_events.hpp"
#include "engine/display/stage.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/screen.hpp"
#include "game/core/toast.hpp"
#include "game/core/translation.hpp"
#include "game/core/user_data.hpp"
#include "game/menus/own_photo_editor.hpp"
#include "game/menus/own_photo_list.hpp"
#include "game/menus/own_photo_panel.hpp"
#include "game/puzzle/saved_board.hpp"

namespace game {

class MenuItem;

struct OwnPhotoDeps {
  engine::Runtime& runtime;
  engine::Stage& stage;
  engine::SceneManager& scenes;
  engine::InputManager& input;
  engine::SystemEvents& events;
  engine::PhotoSource& photos;
  engine::NativeAlerts& alerts;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  Logger& logger;
  Translation& translation;
  UserData& userData;
  ToastMessagingService& toasts;
  const Screen& screen;
  OwnPhotoList& list;
  engine::files::FileWriter* writer = nullptr;     // where saved boards are written behind
  const engine::DeviceProfile* profile = nullptr;  // none: a device
  std::mt19937* random = nullptr;                  // the test picture's number (none: a fixed seed)
};

class UserPuzzleHandler {
 public:
  // Alert texts by translation index.
  static constexpr int kAlertTitle = 80;
  static constexpr int kAlertOk = 112;
  static constexpr int kNoCamera = 113;
  static constexpr int kNoPhotoLibrary = 114;
  // The saved picture, in pixels.
  static constexpr int kPhotoWidth = 768;
  static constexpr int kPhotoHeight = 512;
  static constexpr const char* kSaveFailed = "Your photos could not be saved. Nothing was changed.";

  explicit UserPuzzleHandler(OwnPhotoDeps deps);
  ~UserPuzzleHandler();
  UserPuzzleHandler(const UserPuzzleHandler&) = delete;
  UserPuzzleHandler& operator=(const UserPuzzleHandler&) = delete;

  OwnPhotoList& list() { return deps_.list; }

  // --- what the level strip and the level scene call ---
  // The add-photo menu for the slot of an add tile (or of a photo whose file is
  // gone); ends delete mode first.
  void showCustomSelect(MenuItem& tile);
  // A touch that ended on the delete icon of record `id`: a hole goes at once, a
  // photo after a confirmation. Answers true (the touch is taken).
  bool deleteImage(int id);
  // Switches the own photos' delete mode, and shows or hides the delete icon of
  // every tile of the level scene's strip, each brought to the front.
  void toggleDelete(bool state);
  // Whether delete mode is on; it outlives the level scene across a reload of the list.
  bool puzzleDeleteMode() const { return deleteMode_; }
  // True from a save of the list until the reload scene shows.
  bool userPuzzleDeleted() const { return userPuzzleDeleted_; }

  // Writes the list, keeps the strip's position and goes to the reload scene
  // (which then removes imageToRemove). False (with a toast, nothing changed on
  // disk) when the list cannot be written.
  bool save(std::optional<std::string> imageToRemove = std::nullopt);
  // The reload scene has shown: removes the photo file no record names any more.
  void reloaded(const std::optional<std::string>& imageToRemove);

  // --- the steps a player takes (the buttons call these; so can tests) ---
  void openPhotoLibrary();
  void openCamera();
  // The picker's or the camera's answer.
  void photoDelivered(const engine::PhotoResult& result);
  void accept();
  void closeEditor();
  void closeMenu();
  void closeConfirmation();
  void confirmDelete();

  // --- inspection ---
  OwnPhotoPanel* addMenu() const { return menu_ && menu_->isOpen() ? menu_.get() : nullptr; }
  OwnPhotoEditor* editor() const { return editor_ && editor_->isOpen() ? editor_.get() : nullptr; }
  OwnPhotoPanel* confirmation() const { return confirm_ && confirm_->isOpen() ? confirm_.get() : nullptr; }
  int slotBeingFilled() const { return slot_; }
  // The pixels a photo must cover for the editor: twice the frame at the
  // screen's pixels, and never less than the saved picture.
  static std::pair<int, int> photoPixelsNeeded(double contentScale);
  bool decodingPhoto() const { return static_cast<bool>(decoding_); }
  // An accepted photo and the list naming it, or a deletion's list, are on their
  // way to the disk; the level scene is rebuilt once they are there.
  bool savingPhoto() const { return savesInFlight_ > 0; }
  // The number the simulator's last test picture shows ("" before the first).
  const std::string& testPictureNumber() const { return testNumber_; }
  bool suspendedWhileEditing() const { return suspended_; }

 private:
  EditorArea area() const;
  bool inSimulator() const { return deps_.profile && deps_.profile->isSimulator(); }
  // Opens the editor with the photo, or waiting for it (nullptr).
  void openEditor(engine::BitmapPtr photo);
  void photoDecoded(const std::filesystem::path& file, engine::BitmapPtr bitmap, const std::string& why);
  void logEditorSizes();
  void openEditorWithTestPicture();
  void listenToBackKey();
  void endDeleteMode();
  // The steps of a save after the list is written.
  void reload(std::optional<std::string> imageToRemove = std::nullopt);
  // A JPEG of the pixels at full quality, through a partial file renamed into place.
  // Any thread.
  static bool writePhoto(const engine::Bitmap& pixels, const std::filesystem::path& file);
  void deleteRecord(int id);
  // A deletion's end once its list is on disk (or could not be written).
  void deletionDone(const PhotoDeletion& d);
  void showAlert(int message);
  void toast(const std::string& text);
  void onSystemEvent(const engine::SystemEvent& e);

  OwnPhotoDeps deps_;
  SavePuzzle boards_;
  bool userPuzzleDeleted_ = false;
  bool deleteMode_ = false;
  int slot_ = 0;
  int pendingDelete_ = 0;
  int savesInFlight_ = 0;
  bool deleting_ = false;  // a deletion's list is on its way to the disk
  bool suspended_ = false;
  std::mt19937 ownRandom_{1};
  std::string testNumber_;
  // Closed panels and editors wait here until the next one opens, so a callback
  // that closes its own panel returns into a live object.
  std::unique_ptr<OwnPhotoPanel> menu_, confirm_, retiredMenu_, retiredConfirm_;
  std::unique_ptr<OwnPhotoEditor> editor_, retiredEditor_;
  engine::Handle keyListener_;
  engine::Handle systemListener_;
  // The picker or camera and the permission request: their answers end with the handler.
  engine::Handle photoRequest_;
  engine::Handle permissionRequest_;
  engine::BackgroundWorker decoder_;
  engine::Handle decoding_;    // after the worker: ends first
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
