/*
 * Runs PhotoSource against real files in a temporary folder and collects what it delivers. A
 * request leaves a listener behind; a pick, a cancel, a drop or a capture settles it, and the
 * tests step the runtime before they read the result. Permission requests go the same way, except
 * that the "ask" setting holds them until answerPermission is called. Requests that cannot be met
 * are answered too, as not completed or denied.
 */
#include "engine/device/photo_source.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using engine::PermissionResult;
using engine::PhotoResult;
using engine::PhotoSource;
using engine::PhotoSourceKind;
using engine::Runtime;

namespace {

struct Photos : ::testing::Test {
  Runtime runtime;
  fs::path dir;
  std::vector<PhotoResult> results;

  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() / ("glintwood-photos-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "Pictures");
    // Only b.jpg and a.PNG count as pictures: the extension is matched without regard to case, and
    // the last file ends in .part, not .jpg.
    for (const char* name : {"b.jpg", "a.PNG", "notes.txt", ".hidden.jpg.part"}) touch(dir / "Pictures" / name);
    fs::create_directories(dir / "Pictures" / "folder.png");  // a folder, not a picture
  }
  void TearDown() override { fs::remove_all(dir); }
  // One letter is no picture, which is enough here because files are judged by name and kind, not
  // by content.
  static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
  engine::PhotoSettings settings() {
    engine::PhotoSettings s;
    s.pictureFolder = dir / "Pictures";
    return s;
  }
  PhotoSource::PhotoListener collect() {
    return [this](const PhotoResult& r) { results.push_back(r); };
  }
};

}  // namespace

TEST_F(Photos, PickerListsImageFilesAndDeliversThePick) {
  PhotoSource photos(runtime, settings());
  EXPECT_TRUE(photos.hasSource(PhotoSourceKind::photoLibrary));
  // release() gives up the temporary handle without ending the request, which has to outlive this
  // statement.
  photos.selectPhoto(collect()).release();
  EXPECT_TRUE(photos.isPickerOpen());
  const auto files = photos.pickerFiles();
  // Two of the five entries are listed, sorted by name, although b.jpg was created first.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "a.PNG");
  EXPECT_EQ(files[1].filename(), "b.jpg");

  // A refused pick leaves the picker open, so the valid pick below still works.
  EXPECT_FALSE(photos.pick(dir / "Pictures" / "notes.txt"));
  EXPECT_FALSE(photos.pick(dir / "Pictures" / "missing.jpg"));
  EXPECT_TRUE(photos.pick(files[1]));
  EXPECT_FALSE(photos.isPickerOpen());
  EXPECT_TRUE(results.empty()) << "the result arrives on a later frame";
  runtime.step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(results[0].image, files[1]);
  EXPECT_FALSE(photos.pick(files[0])) << "one result per request";
}

TEST_F(Photos, CancelledPickerIsNotCompleted) {
  PhotoSource photos(runtime, settings());
  photos.selectPhoto(collect()).release();
  // The first call closes the picker and the second finds none open. The listener still hears of
  // it, once, with no image.
  EXPECT_TRUE(photos.cancelPicker());
  EXPECT_FALSE(photos.cancelPicker());
  runtime.step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_TRUE(results[0].image.empty());
}

TEST_F(Photos, DroppedImagesJoinThePickerAndArePickedWhenOpen) {
  PhotoSource photos(runtime, settings());
  touch(dir / "dropped.jpeg");
  touch(dir / "dropped.txt");
  EXPECT_FALSE(photos.fileDropped(dir / "dropped.txt"));
  // A drop while no picker is open is kept for later. It is listed ahead of the two pictures from
  // the folder, which makes three.
  EXPECT_TRUE(photos.fileDropped(dir / "dropped.jpeg"));
  EXPECT_EQ(photos.pickerFiles().front(), dir / "dropped.jpeg");
  EXPECT_EQ(photos.pickerFiles().size(), 3u);

  photos.selectPhoto(collect()).release();
  touch(dir / "second.png");
  // With the picker open, the drop itself is the pick, and no call to pick() is needed.
  EXPECT_TRUE(photos.fileDropped(dir / "second.png"));
  runtime.step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(results[0].image, dir / "second.png");
}

TEST_F(Photos, NoPhotoLibrary) {
  auto s = settings();
  s.hasPhotoLibrary = false;
  PhotoSource photos(runtime, s);
  EXPECT_FALSE(photos.hasSource(PhotoSourceKind::photoLibrary));
  // With no library there is no picker to answer the request, so the source answers by itself and
  // the caller is not left waiting.
  photos.selectPhoto(collect()).release();
  EXPECT_FALSE(photos.isPickerOpen());
  runtime.step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
}

TEST_F(Photos, CaptureDeliversTheConfiguredImageOrNoCamera) {
  PhotoSource photos(runtime, settings());
  EXPECT_FALSE(photos.hasSource(PhotoSourceKind::camera));
  EXPECT_FALSE(photos.canShowPermissionRequest());
  photos.capturePhoto(collect()).release();
  // The camera is set up before the runtime steps, yet the first capture still ends in "no
  // camera": its outcome is settled when capturePhoto is called, and only the delivery waits.
  photos.settings().cameraImage = dir / "Pictures" / "b.jpg";
  EXPECT_TRUE(photos.hasSource(PhotoSourceKind::camera));
  photos.settings().cameraPermission = "granted";
  photos.capturePhoto(collect()).release();
  runtime.step();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_EQ(results[0].error, "no camera");
  EXPECT_TRUE(results[1].completed);
  EXPECT_EQ(results[1].image, dir / "Pictures" / "b.jpg");
}

TEST_F(Photos, PermissionRequestAnsweredBySettingOrByTheTest) {
  struct Case {
    const char* answer;
    bool granted;
  } cases[] = {{"grant", true}, {"deny", false}, {"ask", true}, {"ask", false}};
  for (const auto& c : cases) {
    auto s = settings();
    // A camera has to exist here, since without one the request is denied whatever the answer
    // setting says.
    s.cameraImage = dir / "Pictures" / "b.jpg";
    s.permissionAnswer = c.answer;
    PhotoSource photos(runtime, s);
    EXPECT_FALSE(photos.hasCameraPermission());
    std::optional<PermissionResult> result;
    photos.requestPermissions({"Camera"}, [&](const PermissionResult& r) { result = r; }).release();
    runtime.step();
    if (std::string(c.answer) == "ask") {
      EXPECT_FALSE(result.has_value()) << "waits for an answer";
      EXPECT_TRUE(photos.isPermissionPending());
      // The answer reaches the listener within this call: the result is read below without another
      // step.
      EXPECT_TRUE(photos.answerPermission(c.granted));
    }
    ASSERT_TRUE(result.has_value()) << c.answer;
    const bool listed = !result->grantedAppPermissions.empty() && result->grantedAppPermissions[0] == "Camera";
    EXPECT_EQ(listed, c.granted) << c.answer;
    EXPECT_EQ(photos.hasCameraPermission(), c.granted) << c.answer;
    EXPECT_EQ(photos.cameraPermission(), c.granted ? "granted" : "denied");
  }
}

TEST_F(Photos, PermissionWithoutACameraIsDenied) {
  PhotoSource photos(runtime, settings());
  std::optional<PermissionResult> result;
  photos.requestPermissions({"Camera", "Microphone"}, [&](const PermissionResult& r) { result = r; }).release();
  runtime.step();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->grantedAppPermissions.empty());
  // Both names asked for come back as denied, so a caller can account for each of them.
  EXPECT_EQ(result->deniedAppPermissions.size(), 2u);
}

TEST_F(Photos, NothingArrivesAfterTheSourceIsGone) {
  {
    PhotoSource photos(runtime, settings());
    photos.selectPhoto(collect()).release();
    // The pick leaves a result waiting for the next frame. The source is destroyed before that
    // frame comes, and the step below must not call its listener.
    photos.pick(dir / "Pictures" / "b.jpg");
  }
  runtime.step();
  EXPECT_TRUE(results.empty());
}
