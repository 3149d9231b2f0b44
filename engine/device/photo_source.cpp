/*
 * Answers permission, photo library and camera requests on the desktop from the settings, the
 * presenter's picker and alert, or direct calls such as pick and answerPermission. A request takes
 * an id and returns a Handle. Its listener is never called from within the request itself: an
 * answer known at once goes through later(), while an open picker or permission question waits in
 * its own listener slot. One picker and one permission question can be open at a time, and their
 * listener slots double as the "is open" flags. Ending the Handle leads to endRequest, which drops
 * whatever that id still waits for.
 */
#include "engine/device/photo_source.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {
// One fixed id is enough because only one permission question is open at a time; showing and
// hiding must use the same one.
constexpr std::uint64_t kPermissionDialogId = std::uint64_t{1} << 62;

std::string lowerExt(const fs::path& p) {
  std::string e = p.extension().string();
  for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}
}  // namespace

PhotoSource::PhotoSource(Runtime& runtime, PhotoSettings settings, Presenter* presenter)
    : runtime_(runtime),
      settings_(std::move(settings)),
      presenter_(presenter),
      handles_(std::make_shared<CallbackRegistry>([this](int, std::uint64_t id) { endRequest(id); },
                                                  [this](int, std::uint64_t id) { return isRequestActive(id); })) {}

// The presenter, when set, must still be alive here. Listeners still waiting are dropped without
// an answer.
PhotoSource::~PhotoSource() {
  handles_.reset();
  lifetime_.clear();  // the presenter's hide calls below may not reach back in
  deliveries_.clear();
  if (presenter_ && pickerListener_) presenter_->hidePhotoPicker();
  if (presenter_ && permissionListener_) presenter_->hideAlert(kPermissionDialogId);
}

// Goes by the extension, in any case ("A.JPG" passes), and by the file existing; the content is
// not looked at. A file that cannot be queried counts as no image, without throwing.
bool PhotoSource::isImageFile(const fs::path& file) {
  static const char* const kExts[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tga"};
  const std::string ext = lowerExt(file);
  if (std::none_of(std::begin(kExts), std::end(kExts), [&](const char* e) { return ext == e; })) return false;
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

bool PhotoSource::hasSource(PhotoSourceKind kind) {
  bool has = false;
  switch (kind) {
    case PhotoSourceKind::camera: {
      std::error_code ec;
      has = !settings_.cameraImage.empty() && fs::is_regular_file(settings_.cameraImage, ec);
      calls_.push_back({"hasSource", "camera"});
      break;
    }
    case PhotoSourceKind::photoLibrary:
      has = settings_.hasPhotoLibrary;
      calls_.push_back({"hasSource", "photoLibrary"});
      break;
    case PhotoSourceKind::savedPhotosAlbum:
      has = settings_.hasPhotoLibrary;
      calls_.push_back({"hasSource", "savedPhotosAlbum"});
      break;
  }
  return has;
}

// An answer given during this run overrides the setting; until then the setting holds.
std::string PhotoSource::cameraPermission() const { return permission_.value_or(settings_.cameraPermission); }

bool PhotoSource::canShowPermissionRequest() const {
  std::error_code ec;
  return !settings_.cameraImage.empty() && fs::is_regular_file(settings_.cameraImage, ec);
}

// Keeps the delivery under the request's id, so endRequest can drop it before it fires. The entry
// is gone by the time fn runs, so a listener sees its own request as no longer active.
void PhotoSource::later(std::uint64_t id, std::function<void()> fn) {
  deliveries_[id] = runtime_.after(0, [this, id, fn = std::move(fn)] {
    // A fired one-shot: let it finish on its own, then forget it.
    if (auto it = deliveries_.find(id); it != deliveries_.end()) {
      it->second.release();
      deliveries_.erase(it);
    }
    fn();
  });
}

void PhotoSource::deliverPhoto(std::uint64_t id, PhotoListener fn, PhotoResult result) {
  // Without a listener nothing is queued, and the request is over at once.
  if (!fn) return;
  later(id, [this, fn = std::move(fn), result = std::move(result)] { runtime_.guarded([&] { fn(result); }); });
}

void PhotoSource::endRequest(std::uint64_t id) {
  deliveries_.erase(id);
  if (id == pickerRequest_) {
    pickerRequest_ = 0;
    pickerListener_ = nullptr;
    if (presenter_) presenter_->hidePhotoPicker();
  }
  if (id == permissionRequest_) {
    permissionRequest_ = 0;
    permissionListener_ = nullptr;
    permissionAsked_.clear();
    if (presenter_) presenter_->hideAlert(kPermissionDialogId);
  }
}

bool PhotoSource::isRequestActive(std::uint64_t id) const {
  return id == pickerRequest_ || id == permissionRequest_ || deliveries_.count(id) > 0;
}

Handle PhotoSource::requestPermissions(std::vector<std::string> permissions, PermissionListener listener) {
  const std::uint64_t id = nextRequest_++;
  Handle handle(handles_, 0, id);
  std::string joined;
  for (const auto& p : permissions) joined += (joined.empty() ? "" : ",") + p;
  calls_.push_back({"requestPermission", joined});
  if (permissionListener_) {
    // One request at a time, as on a phone: the later one is refused outright.
    PermissionResult denied;
    // Denies this call only: permission_ and the question already open stay as they are.
    denied.deniedAppPermissions = permissions;
    if (listener)
      later(id, [this, listener = std::move(listener), denied] { runtime_.guarded([&] { listener(denied); }); });
    return handle;
  }
  permissionRequest_ = id;
  permissionAsked_ = std::move(permissions);
  permissionListener_ = listener ? std::move(listener) : PermissionListener([](const PermissionResult&) {});

  const std::string current = cameraPermission();
  std::string answer = settings_.permissionAnswer;
  if (current == "granted") answer = "grant";
  // Comes after the "granted" test on purpose of order: with no camera image even a "granted"
  // state ends as "deny".
  if (!canShowPermissionRequest()) answer = "deny";
  if (answer == "ask") {
    if (presenter_) {
      // Button indexes count from 1, so "Allow" is 1 and any other index denies. With no presenter
      // the request stays open until answerPermission.
      presenter_->showAlert(
          {kPermissionDialogId, "Camera", "Allow this app to take pictures?", {"Allow", "Don't allow"}},
          lifetime_.guard([this](int index) { answerPermission(index == 1); }));
    }
    return handle;
  }
  const bool grant = answer == "grant";
  later(id, [this, grant] { finishPermission(grant); });
  return handle;
}

bool PhotoSource::answerPermission(bool grant) {
  if (!permissionListener_) return false;
  if (presenter_) presenter_->hideAlert(kPermissionDialogId);
  finishPermission(grant);
  return true;
}

void PhotoSource::finishPermission(bool grant) {
  if (!permissionListener_) return;
  PermissionListener fn = std::move(permissionListener_);
  permissionListener_ = nullptr;
  // Drops an automatic answer still queued when answerPermission got here first, so the listener
  // hears one result.
  deliveries_.erase(permissionRequest_);
  permissionRequest_ = 0;
  PermissionResult result;
  // Only "Camera" can be granted: asking for "Camera" and "X" with grant true gives the first and
  // denies the second. Without "Camera" in the list, permission_ does not change.
  for (const auto& p : permissionAsked_) {
    const bool camera = p == "Camera";
    if (camera && grant) result.grantedAppPermissions.push_back(p);
    else result.deniedAppPermissions.push_back(p);
    if (camera) permission_ = grant ? "granted" : "denied";
  }
  // All request state is cleared before the listener runs, so it may ask again from inside its
  // callback.
  permissionAsked_.clear();
  runtime_.guarded([&] { fn(result); });
}

Handle PhotoSource::selectPhoto(PhotoListener listener) {
  const std::uint64_t id = nextRequest_++;
  Handle handle(handles_, 0, id);
  calls_.push_back({"selectPhoto", ""});
  if (!settings_.hasPhotoLibrary) {
    deliverPhoto(id, std::move(listener), {false, {}, "no photo library"});
    return handle;
  }
  if (pickerListener_) {
    deliverPhoto(id, std::move(listener), {false, {}, "the picker is already open"});
    return handle;
  }
  pickerRequest_ = id;
  pickerListener_ = listener ? std::move(listener) : PhotoListener([](const PhotoResult&) {});
  if (presenter_) {
    presenter_->showPhotoPicker(pickerFiles(), lifetime_.guard([this](const fs::path& file) { pick(file); }),
                                lifetime_.guard([this] { cancelPicker(); }));
  }
  return handle;
}

Handle PhotoSource::capturePhoto(PhotoListener listener) {
  const std::uint64_t id = nextRequest_++;
  calls_.push_back({"capturePhoto", ""});
  std::error_code ec;
  // The outcome is settled now and delivered later. Only "denied" blocks the capture; any other
  // permission state yields the image.
  if (settings_.cameraImage.empty() || !fs::is_regular_file(settings_.cameraImage, ec))
    deliverPhoto(id, std::move(listener), {false, {}, "no camera"});
  else if (cameraPermission() == "denied")
    deliverPhoto(id, std::move(listener), {false, {}, "camera permission denied"});
  else deliverPhoto(id, std::move(listener), {true, settings_.cameraImage, ""});
  return Handle(handles_, 0, id);
}

std::vector<fs::path> PhotoSource::pickerFiles() const {
  // Newest drop first, then the folder by path, without repeats: drops a, b and a folder holding
  // b, c give b, a, c. A folder that cannot be read adds nothing.
  std::vector<fs::path> out(dropped_.rbegin(), dropped_.rend());
  std::vector<fs::path> folder;
  std::error_code ec;
  const fs::path dir = settings_.effectivePictureFolder();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (isImageFile(it->path())) folder.push_back(it->path());
  }
  std::sort(folder.begin(), folder.end());
  for (auto& f : folder)
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(std::move(f));
  return out;
}

bool PhotoSource::pick(const fs::path& file) {
  if (!pickerListener_ || !isImageFile(file)) return false;
  PhotoListener fn = std::move(pickerListener_);
  pickerListener_ = nullptr;
  // The id moves from the picker to the queued delivery, so the same Handle can still call off the
  // photo after the picker has closed.
  const std::uint64_t id = std::exchange(pickerRequest_, 0);
  if (presenter_) presenter_->hidePhotoPicker();
  deliverPhoto(id, std::move(fn), {true, file, ""});
  return true;
}

bool PhotoSource::cancelPicker() {
  if (!pickerListener_) return false;
  PhotoListener fn = std::move(pickerListener_);
  pickerListener_ = nullptr;
  const std::uint64_t id = std::exchange(pickerRequest_, 0);
  if (presenter_) presenter_->hidePhotoPicker();
  deliverPhoto(id, std::move(fn), {false, {}, "cancelled"});
  return true;
}

bool PhotoSource::fileDropped(const fs::path& file) {
  if (!isImageFile(file)) return false;
  // Dropping a file again moves it to the end, which pickerFiles lists first.
  std::erase(dropped_, file);
  dropped_.push_back(file);
  // With the picker open, a drop counts as the player's choice and closes it.
  if (pickerListener_) pick(file);
  return true;
}

}  // namespace engine
