#pragma once
// The level scene: the pictures of one pack (or the app's own pictures, or the
// player's own photos) as the level strip, with a back arrow to the main menu and a
// settings cog behind the parental gate. It starts the pack's music, looks up the
// pack's settings and sends the player into the game scene with the picture that
// was tapped and those settings (GameSceneArgs), handing the pack on.
//
//   scenes.gotoScene(kLevelSceneName, {.effect = "fade", .time = 100,
//                                      .args = LevelSceneArgs{.appID = pack, .isBundled = true, .fromMenu = true}});
//
// The leaving flag and the back lock make the scene change at most once per visit,
// whatever the number of taps and key presses. Coming back from the game's home
// button (LevelSceneArgs userInteraction) tile taps do nothing for the first
// timeToUnlockLevelScreen ms. Where the strip stood is kept by the menus module
// from one visit to the next.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/scene_args.hpp"
#include "game/menus/level_strip.hpp"
#include "game/menus/menu_services.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Core;
struct PackSettings;

// What outlives one visit of the menus: the services, the pack's music stream,
// which keeps playing on channel 1 between the level scene and the game, where the
// level strip stood, and the promo button's mode of the run. Each of these has one
// writer (the level scene, the main menu); the composition root owns the module
// and registers the menu and level scenes over it.
class MenusModule {
 public:
  MenusModule(Core& core, MenuServices services);
  ~MenusModule();
  MenusModule(const MenusModule&) = delete;
  MenusModule& operator=(const MenusModule&) = delete;

  Core& core() { return core_; }
  MenuServices& services() { return services_; }

  // Plays the stream on channel 1, looping. The same file already playing there
  // runs on without a break; another one replaces it and its stream is freed.
  // A missing file plays nothing.
  void playMusic(const std::filesystem::path& file);
  // Stops channel 1 and frees the stream.
  void stopMusic();
  engine::SoundId musicHandle() const { return music_; }
  const std::filesystem::path& musicFile() const { return musicFile_; }

  // The own photos (empty without the list) and the pack whose music and settings
  // they use (the app's own package when the list names none).
  std::vector<LevelEntry> loadUserPuzzles();
  std::string userPuzzlesMainPackage() const;
  // The ad manager once made, or none.
  AdManagerApi* adManager() const { return services_.adManager ? services_.adManager() : nullptr; }

  // Where the level strip stood when the player last went from it to a picture,
  // the settings or a reload of the own photos (the start at first); kept for the
  // run, and only the level scene sets it.
  engine::Point scrollPosition() const { return scrollPosition_; }
  void setScrollPosition(engine::Point position) { scrollPosition_ = position; }

  // The promo button's mode of the run: the promo configuration's value at start,
  // then what the main menu's last choice left (true: the more-games grid). The
  // inline promo tiles ask with it too.
  bool showMoreGamesScene() const;
  void setShowMoreGamesScene(bool on) { showMoreGamesScene_ = on; }
  // Records where a promo choice moved the menu rotation (saved at once).
  void recordPromoRotation(int promoLastGame);
  // A value of the promo configuration in force by dotted path ("mainmenu.heading"),
  // the fallback without a promo loader.
  nlohmann::json promoValue(const std::string& path, const nlohmann::json& fallback) const;
  // Where a promo image was found (caches or resources), as the image cache
  // records it; without a promo loader the module keeps its own record.
  std::optional<engine::BaseDir> promoImagePath(const std::string& file) const;
  void setPromoImagePath(const std::string& file, engine::BaseDir dir);
  // Saves the promo rotation's data (nothing without a promo loader).
  void savePromoData();

 private:
  PromoLoader* promoLoader() const { return services_.promoLoader ? services_.promoLoader() : nullptr; }

  Core& core_;
  MenuServices services_;
  engine::SoundId music_;
  std::filesystem::path musicFile_;
  std::map<std::string, engine::BaseDir> promoImagePaths_;
  engine::Point scrollPosition_;
  std::optional<bool> showMoreGamesScene_;
};

class LevelScene : public engine::Scene {
 public:
  explicit LevelScene(MenusModule& module);
  ~LevelScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // The tile callback.
  void levelSelectedEvent(MenuItem& tile);
  void onBackButton();
  void gotoSettings();

  PageView& strip() { return strip_; }
  const LevelSceneArgs& args() const { return args_; }
  // Whether tile taps wait (the first moments after the game's home button).
  bool tapsLocked() const { return tapsLocked_; }
  // Keeps where the strip stands for the scene's next visit.
  void rememberScrollPosition();
  engine::Button* backButton() const;
  engine::Button* settingsButton() const;
  bool isLeaving() const { return leaving_; }
  // The own photos' delete toggle: switched off by the own-photo module when its
  // delete mode ends.
  void setDeleteActive(bool active);
  bool deleteActive() const { return deleteActive_; }
  bool hasRatingView() const { return static_cast<bool>(rating_); }

 private:
  // The pack a visit shows: where its files lie and its level list.
  struct PackShown {
    std::filesystem::path directory;
    std::optional<std::vector<LevelEntry>> levels;
  };
  // The steps of create(), in their order.
  PackShown choosePack();
  void buildStrip(const PackShown& pack);
  void addControls();
  std::shared_ptr<engine::Button> addCornerButton(const char* id, const char* file, double x,
                                                  std::function<void()> action);
  void addDeleteToggle(const engine::Button& cog);
  void addBuildLabel();
  void addPartnerCredit();
  // The corner buttons' size and the top of their row.
  double controlSide() const;
  double controlsTop() const;

  void enableControls();
  void gotoLevel(int levelId);
  bool onKey(const engine::KeyEvent& key);

  MenusModule& module_;
  Core& core_;
  PageView strip_;
  LevelSceneArgs args_;
  engine::Handle gameBackgroundAhead_;
  std::optional<std::string> appID_;
  // The settings of the pack in force, handed to the game with each picture.
  const PackSettings* packSettings_ = nullptr;
  bool tapsLocked_ = false;
  bool leaving_ = false;
  bool backLock_ = false;
  engine::SoundId blocked_, navigation_;
  std::shared_ptr<RatingView> rating_;
  std::weak_ptr<engine::Button> back_, cog_;
  std::weak_ptr<engine::Group> deleteToggle_;
  bool deleteActive_ = false;
  std::weak_ptr<engine::DisplayObject> buildLabel_, credit_;
  engine::Handle keyListener_;
  engine::Handle unlockTimer_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
