#pragma once
// The own photos on the real menus: the app's start-up, the level scene of the
// own photos, one list and one handler as the game makes them, and helpers that
// write photos, progress and saved boards and read them back from disk.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "game/app/app.hpp"
#include "game/menus/level_tile.hpp"
#include "game/menus/own_photo_handler.hpp"
#include "game/menus/reload_scene.hpp"
#include "tests/game/menus/scenes/menus_fixture.hpp"

namespace game::owntest {

namespace fs = std::filesystem;
using game::menustest::MenusFixture;

inline constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// A picture of w by h pixels, each pixel from colour(x, y), saved as PNG or JPEG
// by the extension.
inline void writePicture(const fs::path& file, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
  auto b = engine::Bitmap::create(w, h);
  ASSERT_NE(b, nullptr);
  SDL_Surface* s = b->surface();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = colour(x, y);
  }
  b->touch();
  if (file.extension() == ".png") {
    ASSERT_TRUE(b->savePng(file));
  } else {
    ASSERT_TRUE(b->saveJpg(file, 95));
  }
}

// Four quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
inline void writeQuadrants(const fs::path& file, int w = 600, int h = 400) {
  writePicture(file, w, h, [w, h](int x, int y) {
    if (y < h / 2) return x < w / 2 ? kRed : kGreen;
    return x < w / 2 ? kBlue : kYellow;
  });
}

// Whether two colours are within tol on every channel (JPEG is lossy).
inline bool near(std::uint32_t a, std::uint32_t b, int tol = 40) {
  for (int shift : {0, 8, 16}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tol) return false;
  }
  return true;
}

struct OwnPhotoFixture : MenusFixture {
  // The app's one list and handler.
  OwnPhotoList* list = nullptr;
  UserPuzzleHandler* handler = nullptr;
  fs::path pictures;  // the picker's folder

  // The app; then the main menu.
  void start(engine::testing::Harness::Options o = {}) {
    build(std::move(o));
    list = &app->ownPhotos();
    handler = &app->ownPhotoHandler();
    pictures = h->root() / "pictures";
    fs::create_directories(pictures);
    h->engine().photos().settings().pictureFolder = pictures;
    toMenu();
  }

  const fs::path& docs() const { return h->dirs().documents; }

  static LevelSceneArgs ownParams() { return {.appID = std::string(kUserPuzzles), .isBundled = true}; }
  void openOwnPhotos() {
    openLevels(ownParams());
    // Opened as the pack grid does: tiles take taps at once.
    ASSERT_NE(levelScene(), nullptr);
    EXPECT_FALSE(levelScene()->tapsLocked());
  }

  // --- the list, the progress and the saved boards on disk ---

  // Writes a list of records ("" for a hole) followed by the add slot, with a
  // real small photo for each name.
  void writeList(const std::vector<std::string>& images) {
    nlohmann::json doc = nlohmann::json::array();
    int id = 1;
    for (const auto& image : images) {
      doc.push_back({{"id", id++}, {"image", image.empty() ? "empty" : image}});
      if (!image.empty()) writeQuadrants(docs() / image, 96, 64);
    }
    doc.push_back({{"id", id}, {"image", "empty"}});
    std::ofstream(docs() / OwnPhotoList::kFileName) << doc.dump();
  }
  std::vector<std::string> listOnDisk() const {
    if (app) app->core().flushWrites();  // a list mended while loading is written behind
    std::ifstream in(docs() / OwnPhotoList::kFileName);
    auto doc = nlohmann::json::parse(in);
    std::vector<std::string> out;
    int id = 1;
    for (const auto& r : doc) {
      EXPECT_EQ(r.at("id").get<int>(), id++) << doc.dump();
      out.push_back(r.at("image").get<std::string>());
    }
    return out;
  }
  // A saved board for photo `id` whose text names where it came from.
  void writeBoard(int id, const std::string& tag) {
    std::ofstream(docs() / ("puzzle_data_userPuzzles_" + std::to_string(id) + ".json")) << tag;
  }
  std::string boardOnDisk(int id) const {
    app->core().flushWrites();  // boards are written behind
    std::ifstream in(docs() / ("puzzle_data_userPuzzles_" + std::to_string(id) + ".json"));
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The progress of the own photos: completion and most pieces by id, as data.json holds them.
  std::map<std::string, std::string> completionOnDisk() const { return progressOnDisk("completionPercentages"); }
  std::map<std::string, std::string> piecesOnDisk() const { return progressOnDisk("highestPieces"); }
  std::map<std::string, std::string> progressOnDisk(const char* key) const {
    std::map<std::string, std::string> out;
    app->core().flushWrites();  // the user data are written behind
    std::ifstream in(docs() / "data.json");
    if (!in) return out;
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains(key) || !doc[key].contains(kUserPuzzles)) return out;
    for (auto& [k, v] : doc[key][kUserPuzzles].items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
    return out;
  }
  void setProgress(const std::map<std::string, std::string>& completion,
                   const std::map<std::string, std::string>& pieces) {
    app->state().completionPercentages[kUserPuzzles] = completion;
    app->state().highestPieces[kUserPuzzles] = pieces;
    app->core().userData().save();
  }

  // --- the player's steps ---

  void tapTile(int id) {
    auto* t = tile(id);
    ASSERT_NE(t, nullptr) << id;
    ASSERT_TRUE(h->tap(*t)) << id;
  }
  // The add menu of slot `id`, the photo library, the photo picked: the editor opens.
  void openEditorWith(int id, const fs::path& photo) {
    tapTile(id);
    ASSERT_NE(handler->addMenu(), nullptr);
    ASSERT_TRUE(h->tap("customPhotoLibrary"));
    ASSERT_TRUE(h->engine().photos().isPickerOpen());
    ASSERT_TRUE(h->engine().photos().pick(photo));
    h->step(2);
    ASSERT_NE(handler->editor(), nullptr);
    waitForPhoto();
    ASSERT_NE(handler->editor(), nullptr);
  }
  // The photo is decoded off the event thread: as a headless run of the engine
  // does, each frame waits (in real time) for the worker's result, so few frames go by.
  void waitForPhoto() {
    for (int frames = 0; handler->decodingPhoto() && frames < 100; ++frames) {
      if (h->runtime().pendingPosts() == 0) h->runtime().waitForPost(2000);
      h->step();
    }
    ASSERT_FALSE(handler->decodingPhoto());
  }
  // An accepted photo is written off the event thread, as waitForPhoto waits.
  void waitForSave() {
    for (int frames = 0; handler->savingPhoto() && frames < 100; ++frames) {
      if (h->runtime().pendingPosts() == 0) h->runtime().waitForPost(2000);
      h->step();
    }
    ASSERT_FALSE(handler->savingPhoto());
  }
  // Accepting ends in the level scene built afresh.
  void acceptAndReload() {
    ASSERT_TRUE(h->tap("editorAccept"));
    waitForSave();
    h->advance(100);
    EXPECT_EQ(h->scenes().currentSceneName(), kLevelSceneName);
    ASSERT_NE(levelScene(), nullptr);
    EXPECT_FALSE(levelScene()->tapsLocked()) << "the reload's level scene takes taps at once";
  }
  void deleteMode(bool on) {
    handler->toggleDelete(on);
    if (auto* s = levelScene()) s->setDeleteActive(on);
  }
  void tapDeleteIcon(int id) {
    auto* t = tile(id);
    ASSERT_NE(t, nullptr) << id;
    auto icon = t->deleteIcon.lock();
    ASSERT_NE(icon, nullptr) << id;
    ASSERT_TRUE(h->tap(*icon)) << id;
  }
};

}  // namespace game::owntest
