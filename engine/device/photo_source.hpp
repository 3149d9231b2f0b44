#pragma once
// Camera and photo library stand-ins.
//
// - selectPhoto opens the photo picker: in a window an in-app picker over the image
//   files of the picture folder (a setting, by default the user's Pictures folder)
//   and every image file dropped onto the window; tests pick with pick() or
//   cancel with cancelPicker(). A file dropped while the picker is open is picked.
// - capturePhoto delivers the configured camera image at once; with none set (or
//   the file missing) there is no camera and the result is not completed.
// - The camera permission is a setting: "granted", "denied" or "notDetermined"; a
//   request is answered by the setting permissionAnswer ("grant", "deny") or, with
//   "ask", by answerPermission() or the window's dialog.
// Results arrive on a later frame, at most once per request. Each request returns
// the Handle that owns it: dropping or cancelling the handle ends the request
// silently (an open picker or permission dialog closes, a result on its way is
// dropped), so a listener capturing `this` is safe when the handle is a member
// of `this`.
//
//   pick_ = photos.selectPhoto([this](const engine::PhotoResult& r) { if (r.completed) use(r.image); });

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/presenter.hpp"
#include "engine/device/standin_settings.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

enum class PhotoSourceKind { camera, photoLibrary, savedPhotosAlbum };

struct PhotoResult {
  bool completed = false;       // false when cancelled or there is no source
  std::filesystem::path image;  // the picked or captured image file
  std::string error;            // "no camera", "no photo library", "cancelled", ...
};

struct PermissionResult {
  std::vector<std::string> grantedAppPermissions;  // e.g. {"Camera"}
  std::vector<std::string> deniedAppPermissions;
};

class PhotoSource {
 public:
  using PhotoListener = std::function<void(const PhotoResult&)>;
  using PermissionListener = std::function<void(const PermissionResult&)>;

  struct Call {
    std::string op;  // "selectPhoto", "capturePhoto", "requestPermission", "hasSource"
    std::string arg;
  };

  explicit PhotoSource(Runtime& runtime, PhotoSettings settings = {}, Presenter* presenter = nullptr);
  ~PhotoSource();
  PhotoSource(const PhotoSource&) = delete;
  PhotoSource& operator=(const PhotoSource&) = delete;

  bool hasSource(PhotoSourceKind kind);
  // "granted", "denied" or "notDetermined".
  std::string cameraPermission() const;
  bool hasCameraPermission() const { return cameraPermission() == "granted"; }
  // Whether the app-permission request can be shown (a camera exists).
  bool canShowPermissionRequest() const;
  // Asks for app permissions; only "Camera" is known, other names are denied.
  Handle requestPermissions(std::vector<std::string> permissions, PermissionListener listener);
  Handle selectPhoto(PhotoListener listener);
  Handle capturePhoto(PhotoListener listener);

  // --- steering and inspection ---
  PhotoSettings& settings() { return settings_; }
  // Where a window shows the picker (null: nothing is drawn). Set before it opens.
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  const std::vector<Call>& calls() const { return calls_; }
  bool isPickerOpen() const { return static_cast<bool>(pickerListener_); }
  // Dropped files (newest first), then the picture folder's image files by name.
  std::vector<std::filesystem::path> pickerFiles() const;
  // The player picks a file in the open picker: false when none is open or the file
  // is not a readable image file.
  bool pick(const std::filesystem::path& file);
  bool cancelPicker();
  // A file dropped onto the window: an image file joins the picker's list and is
  // picked when the picker is open. False for anything else.
  bool fileDropped(const std::filesystem::path& file);
  bool isPermissionPending() const { return static_cast<bool>(permissionListener_); }
  bool answerPermission(bool grant);

  static bool isImageFile(const std::filesystem::path& file);

 private:
  // Delivers the result of request `id` on a later frame, unless its handle goes first.
  void deliverPhoto(std::uint64_t id, PhotoListener fn, PhotoResult result);
  void later(std::uint64_t id, std::function<void()> fn);
  void finishPermission(bool grant);
  void endRequest(std::uint64_t id);
  bool isRequestActive(std::uint64_t id) const;
  Runtime& runtime_;
  PhotoSettings settings_;
  Presenter* presenter_;
  std::uint64_t nextRequest_ = 1;
  std::uint64_t pickerRequest_ = 0;             // the request the open picker answers
  std::uint64_t permissionRequest_ = 0;         // the request the pending permission answers
  std::map<std::uint64_t, Handle> deliveries_;  // results on their way, by request
  PhotoListener pickerListener_;
  PermissionListener permissionListener_;
  std::vector<std::string> permissionAsked_;
  std::optional<std::string> permission_;  // unset: the setting
  std::vector<std::filesystem::path> dropped_;
  std::vector<Call> calls_;
  Lifetime lifetime_;                        // presenter callbacks end before what they touch
  std::shared_ptr<HandleRegistry> handles_;  // last: dropped first, so later handles do nothing
};

}  // namespace engine
