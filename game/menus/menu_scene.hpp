#pragma once
// The main menu: the background and its overlay, a pulsing play button in the
// centre that opens the level strip of the app's own pictures (or the pack grid
// when one is registered), a settings cog behind the parental gate, the promo tile
// of one of the maker's other apps at the bottom right, the Android back-key rule
// (a second press within 3000 ms leaves the app) and a hidden 40 by 40 corner at
// the top left that steps the log level.
//
// The pack grid scrolls beneath the menu's own controls (the corner, the cog and
// the promo tile): where its tiles would pass under one of them, the menu moves
// the grid aside and, when the room left is narrower than the grid, scales it
// down to fit that room, its view still reaching from the top of the visible area
// to the bottom.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/menus/menu_services.hpp"

namespace engine {
class Button;
}

namespace game {

class Core;
class MenusModule;
class Toast;

class MenuScene : public engine::Scene {
 public:
  static constexpr double kBackKeyWindowMs = 3000;
  static constexpr double kButtonSize = 90;
  // The least room between the pack grid and a control of the menu's own.
  static constexpr double kGridGap = 4;
  // The picture files the menu shows as soon as it is built, as create reads them
  // (for decoding them ahead of the hand-over from the intro).
  static std::vector<std::filesystem::path> firstImages(Core& core);

  explicit MenuScene(MenusModule& module);
  ~MenuScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  void playGameEvent();
  void gotoSettings();
  void onMoreGamesClick(engine::TouchEvent& e);
  void onLogLevelButton();
  bool onKeyEvent(const engine::KeyEvent& key);

  bool leavingScene = false;
  bool doAnimate = true;
  double buttonSize = kButtonSize;
  int backKeyTapped = 0;

  engine::Button* playButton() const;
  engine::Button* settingsButton() const;
  engine::Group* buttonsGroup() const { return buttons_.lock().get(); }
  engine::Group* promoGroup() const { return promo_.lock().get(); }
  engine::DisplayObject* logLevelCorner() const { return corner_.lock().get(); }

  // The menu promo tile's button fields.
  struct PromoTarget {
    std::string override, targetPackageName;
    bool appSpecificPromo = false, openURL = false;
  };
  const std::optional<PromoTarget>& promoTarget() const { return target_; }

 private:
  // The steps of create, in the order it runs them; each inserts what it makes
  // into the view above what came before.
  // Whether the rating prompt runs before the promo tile slides in.
  void chooseRatingHook();
  // The music turned down under the menu, the button sounds loaded.
  void prepareSounds();
  void addBackground(engine::Group& view);
  // The play button and the cog, in a group faded in on show; sets buttonSize.
  void addButtons(engine::Group& view);
  void addLogLevelCorner(engine::Group& view);
  // The pack grid in the play button's place, just above the background; false
  // when the menu has no grid (and keeps its play button). After addButtons.
  bool addPackGrid(engine::Group& view);
  // The promo group (smaller beside a pack grid) and, when online, its tile.
  void addPromoGroup(engine::Group& view, bool besideGrid);

  void animate();
  // The rating view, once per build, when the menu has come in: it stays hidden
  // until it starts then, and its pictures and sound would otherwise be loaded in
  // the frame that builds the menu. It lies above the menu's own controls, as
  // it must when it shows.
  void addRatingView();
  void showPromo();
  void buildPromoTile();
  void fitGridBesideControls();
  bool getNextPromoGame(std::string& iconFile, engine::BaseDir& iconDir);

  MenusModule& module_;
  Core& core_;
  engine::SoundId navigation_, blocked_;
  std::weak_ptr<engine::Group> buttons_, promo_;
  std::weak_ptr<engine::Button> play_, cog_;
  std::weak_ptr<engine::DisplayObject> corner_;
  engine::GroupPtr grid_;
  std::shared_ptr<RatingView> rating_;
  bool ratingHook_ = false;
  bool ratingMade_ = false;
  bool pulseUp_ = true;
  std::optional<PromoTarget> target_;
  std::vector<std::shared_ptr<Toast>> toasts_;
  engine::Handle frameListener_, keyListener_;
  engine::Handle backKeyTimer_, promoTimer_;
  engine::TweenHandle promoTween_, buttonsTween_;
  bool promoShownThisShow_ = false;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
