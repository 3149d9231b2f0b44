// The inline promo tile of the level strip and of the pack grid: the choice of app
// and its fallbacks, the picture and its placeholder, badges by width, the scaled
// name, taps behind the gate, and the hand-over of a drag to the scroll view.

#include <gtest/gtest.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/display/image.hpp"
#include "engine/display/text.hpp"
#include "engine/files/files.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/core/config.hpp"
#include "tests/game/promo/screens_fixture.hpp"

namespace {

using screenstest::ScreensTest;

// Runs the inline promo tile against the harness: the constructor builds an ad manager and a
// sideways scroll view, and every tile comes from an InlineAd whose services lead back to that
// manager. A test first sets the installed apps and the config record, then calls make, then looks
// up the tile's parts by name or checks the log. Tests that touch a tile put it into the scroll
// view first. Passing ui_ to make gives the pack grid tile, logged under MenuScene; leaving it out
// gives the level strip tile, logged under LevelScene.
class InlineAdTest : public ScreensTest {
 protected:
  InlineAdTest() {
    game::AdsEnv env{g_,          config_, logger_, h_.runtime(), profile(), h_.engine().native(),
                     gameConfig_, random_, &info_,  {},           {}};
    manager_ = std::make_unique<game::AdManager>(std::move(env));
    engine::ScrollViewOptions o;
    o.width = 480;
    o.height = 320;
    scroll_ = engine::ScrollView::create(h_.stage().topLevel().get(), h_.engine().widgetEnv(), o);
    scroll_->setScrollWidth(2000);  // room to scroll sideways
  }
  ~InlineAdTest() override {
    // The derived destructor runs before the base fixture's members go, so the stage is still
    // there when the view is taken off it.
    if (scroll_) scroll_->removeSelf();
  }

  // Builds a new InlineAd per call, and the tests let it go as soon as make returns, so a later
  // tap on the tile has to work without it. The lambdas capture this: the fixture must outlive the
  // tile.
  game::InlineAd inlineAd() {
    game::InlineAdServices s{g_,
                             config_,
                             logger_,
                             info_,
                             images_,
                             links_,
                             h_.dirs(),
                             h_.engine().widgetEnv(),
                             h_.engine().audio(),
                             {},
                             {},
                             {},
                             engine::kSystemFont};
    s.getPromoAppInfo = [this](const std::string& t, const std::string& scene,
                               const std::string& key) -> std::optional<nlohmann::json> {
      // The promo button in grid mode, as the menu leaves it once it has shown an app.
      auto c = manager_->getPromoAppInfo(t, scene, key, true).choice;
      // Without a choice the caller gets nullopt. The explicit optional gives the conditional a
      // type that nullopt converts to.
      return c ? std::optional<nlohmann::json>(c->app) : std::nullopt;
    };
    s.checkAppForPromotion = [this](const nlohmann::json& a) { return manager_->checkAppForPromotion(a); };
    // Keeps the action instead of asking anything. A test that calls the stored function plays the
    // part of the right answer; one that does not leaves the gate closed.
    s.openGate = [this](std::function<void()> action) { gates_.push_back(std::move(action)); };
    return game::InlineAd(std::move(s));
  }
  // A tile placed in the scroll view at (x, y).
  engine::GroupPtr place(engine::GroupPtr tile, double x = 240, double y = 160) {
    // A null tile passes through, so the test itself can report it.
    if (!tile) return tile;
    tile->x = x;
    tile->y = y;
    scroll_->insert(tile);
    return tile;
  }
  // Null both when no object has the name and when the object is not an Image, since dynamic_cast
  // passes a null on.
  engine::Image* picture(engine::Group& tile) { return dynamic_cast<engine::Image*>(findIn(tile, "promoTilePicture")); }
  // Depth-first search that tests the object itself before its children; with duplicate names the
  // first in child order wins. It starts at the tile, so it also works on one that has not been
  // placed.
  static engine::DisplayObject* findIn(engine::DisplayObject& obj, const std::string& name) {
    if (obj.name == name) return &obj;
    if (auto* g = dynamic_cast<engine::Group*>(&obj))
      for (const auto& c : g->children())
        if (auto* f = findIn(*c, name)) return f;
    return nullptr;
  }

  game::GameConfigRecord gameConfig_;
  std::unique_ptr<game::AdManager> manager_;
  std::shared_ptr<engine::ScrollView> scroll_;
  // Const, so a test that needs another width changes a copy.
  const game::InlineAdUi ui_{110, 24, {0.2f, 0.4f, 0.8f, 1}};
};

// The cases walk down the fallbacks: the configured id, then app 8, then a random remaining app,
// then no tile. Installed apps are replaced in every round, so no case depends on the one before.
TEST_F(InlineAdTest, PackGridTileTakesItsConfiguredAppAndFallsBack) {
  struct Case {
    const char* name;
    nlohmann::json config;
    std::vector<std::string> installed;
    std::string package;  // "" for no tile
  };
  auto c = screenstest::config();
  // The fallback looks for id 8, so a record with that id is appended for this test.
  c["apps"].push_back(screenstest::app(8, "se.velmora.eightfold", "Eightfold", "critterly.png"));
  info_.setConfig(c);
  const std::vector<Case> cases = {
      // The configured record is taken without the store or installed tests.
      {"configured app installed", {{"enabled", true}, {"appId", 9}}, {"se.velmora.wordlet"}, "se.velmora.wordlet"},
      {"no such record: 8 when acceptable", {{"enabled", true}, {"appId", 77}}, {}, "se.velmora.eightfold"},
      // 8 installed: a random acceptable app with a wide picture (1 or 2).
      {"8 installed, 1 installed",
       {{"enabled", true}, {"appId", 77}},
       {"se.velmora.eightfold", "se.velmora.critterly"},
       "se.velmora.stompadon"},
      {"nothing left",
       {{"enabled", true}},
       {"se.velmora.eightfold", "se.velmora.critterly", "se.velmora.stompadon"},
       ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    profile().installedApps = k.installed;
    auto tile = inlineAd().make(k.config, scroll_.get(), ui_);
    if (k.package.empty()) {
      EXPECT_EQ(tile, nullptr);
      EXPECT_TRUE(logged("Inline ad (MenuScene): User has all defined apps for market installed. Not showing."));
      continue;
    }
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(logged("Inline ad (MenuScene): Showing user a promotion for app: " + k.package));
    // Empties the captured log so that a later round cannot match a line from an earlier one. The
    // case without a tile skips this and therefore stands last.
    console_.clear();
  }
}

TEST_F(InlineAdTest, LevelStripTileIsARandomAcceptableAppOrNone) {
  profile().installedApps = {"se.velmora.critterly", "se.velmora.stompadon", "se.velmora.motorby",
                             "se.velmora.buzzleaf", "se.velmora.wordlet"};
  EXPECT_EQ(inlineAd().make({{"enabled", true}}, scroll_.get()), nullptr);
  EXPECT_TRUE(logged("Inline ad (LevelScene): User has all defined apps for market installed. Not showing."));
  // Takes se.velmora.wordlet off the installed list. It is then the one acceptable app, which
  // makes the random choice predictable.
  profile().installedApps.pop_back();
  auto tile = inlineAd().make({{"enabled", true}}, scroll_.get());
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(logged("Showing user a promotion for app: se.velmora.wordlet"));
  // Its icon is not shipped: the square placeholder, 125 by 125.
  auto* pic = picture(*tile);
  ASSERT_NE(pic, nullptr);
  EXPECT_DOUBLE_EQ(pic->width(), 125);
  EXPECT_EQ(images_.getImagePath("defaulticon.png"), engine::BaseDir::Resource);
  EXPECT_TRUE(logged("Image 'wordlet.png' is not there or does not load, showing the placeholder"));
  EXPECT_DOUBLE_EQ(findIn(*tile, "promoTilePanel")->width(), 180);
  // 0.65 x 125 puts the badge 81.25 below the tile's centre line.
  EXPECT_DOUBLE_EQ(findIn(*tile, "promoTileBadge")->y, 0.65 * 125);
  // The picture moves up by a quarter of the badge's height: 42 / 4 = 10.5.
  EXPECT_DOUBLE_EQ(pic->y, -42.0 / 4);  // google's badge is 42 high
}

TEST_F(InlineAdTest, BadgesByWidthAndTheNameScaledToFit) {
  auto c = screenstest::config();
  c["apps"][0]["name"] = "Critterly and all the animals of the farm and the forest";
  info_.setConfig(c);
  // The badge scale changes at a width of 120: 119.9 still gets 0.6, and 120 itself gets 0.8.
  for (const auto& [width, scale] : std::vector<std::pair<double, double>>{{110, 0.6}, {119.9, 0.6}, {120, 0.8}}) {
    SCOPED_TRACE(width);
    game::InlineAdUi ui = ui_;
    ui.width = width;
    auto tile = inlineAd().make({{"enabled", true}, {"appId", 1}}, scroll_.get(), ui);
    ASSERT_NE(tile, nullptr);
    auto* badge = findIn(*tile, "promoTileBadge");
    EXPECT_DOUBLE_EQ(badge->xScale, scale);
    auto* pic = picture(*tile);
    EXPECT_NEAR(pic->width(), width, 1e-9);
    EXPECT_NEAR(badge->y, 0.425 * pic->height(), 1e-9);
    auto* name = dynamic_cast<engine::Text*>(findIn(*tile, "promoTileName"));
    ASSERT_NE(name, nullptr);
    // The 20 units are a margin added to the unscaled name before fitting. A name 420 wide on a
    // tile 110 wide gets 110 / 440 = 0.25.
    EXPECT_NEAR(name->xScale, width / (name->width() + 20), 1e-9);
    // The heading bar stands on the picture.
    auto* heading = findIn(*tile, "promoTileHeading");
    // Positions are centres and y grows downwards, so the bar's lower edge meets the picture's
    // upper edge. A bar 24 high over a picture 60 high has its centre at -30 - 12 = -42.
    EXPECT_NEAR(heading->y + ui.headingHeight / 2, -pic->height() / 2, 1e-9);
  }
  // A short name keeps its size.
  auto tile = inlineAd().make({{"enabled", true}, {"appId", 2}}, scroll_.get(), ui_);
  EXPECT_DOUBLE_EQ(findIn(*tile, "promoTileName")->xScale, 1);
}

TEST_F(InlineAdTest, AStripNameTwiceThePanelIsScaledDown) {
  auto c = screenstest::config();
  // The strip picks at random, so every app gets the long name; whichever is chosen has to be
  // scaled.
  for (auto& a : c["apps"]) a["name"] = "A name far too long for the panel of the strip tile, really";
  info_.setConfig(c);
  auto tile = inlineAd().make({{"enabled", true}}, scroll_.get());
  ASSERT_NE(tile, nullptr);
  auto* name = findIn(*tile, "promoTileName");
  // The scale below is less than 1 only for a wide name. width() gives the unscaled size: a name
  // 580 wide reports 580 and is drawn at 180 / 600 = 0.3.
  ASSERT_GT(name->width(), 180);
  EXPECT_NEAR(name->xScale, 180 / (name->width() + 20), 1e-9);
}

TEST_F(InlineAdTest, ATapOpensTheStorePageWithItsSourceBehindTheGate) {
  auto c = screenstest::config();
  info_.setConfig(c);
  auto tile = place(inlineAd().make({{"enabled", true}, {"appId", 2}}, scroll_.get(), ui_));
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(h_.tap(*picture(*tile)));
  // The referrer is itself a query string inside a query, so its = and & are escaped as %3D and
  // %26.
  EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=se.velmora.stompadon&referrer=utm_source%3D"
                                               "VelmoraDLCgrid%26utm_campaign%3Dse.velmora.puzzle.glintwood.free"});
  // The next tile is placed at the same point, so the first has to leave before the second tap.
  tile->removeSelf();

  c["moregames"]["parentgate"] = 1;
  info_.setConfig(c);
  tile = place(inlineAd().make({{"enabled", true}, {"appId", 1}}, scroll_.get(), ui_));
  ASSERT_TRUE(h_.tap(*picture(*tile)));
  // The tap only hands its action to the gate; the count of opened pages stays at the one from the
  // first tile until that action runs.
  ASSERT_EQ(gates_.size(), 1u);
  EXPECT_EQ(opened().size(), 1u);  // only after the right answer
  gates_[0]();
  EXPECT_EQ(opened().back(),
            "market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmoraDLCgrid%26utm_"
            "campaign%3Dse.velmora.puzzle.glintwood.free");
}

TEST_F(InlineAdTest, OnAppleAnAppWithoutAnAppStoreIdOpensNothingEvenWithTheGate) {
  config_.Market = "apple";
  profile().platform = "ios";
  auto c = screenstest::config();
  c["moregames"]["appleparentgate"] = 1;
  info_.setConfig(c);
  auto tile = place(inlineAd().make({{"enabled", true}, {"appId", 4}}, scroll_.get(), ui_));  // appleid 0
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(h_.tap(*picture(*tile)));
  // With no App Store id there is nothing to open, so the gate is not asked either, although its
  // switch for this store is on. The tap is still taken and still makes its sound.
  EXPECT_TRUE(gates_.empty());
  EXPECT_TRUE(opened().empty());
  // The plain navigation sound, loaded for the tap, on a channel from 5, freed when it ends.
  auto* null = h_.engine().audio().nullBackend();
  ASSERT_NE(null, nullptr);
  engine::BackendSoundId sound = 0;
  int channel = 0;
  for (const auto& call : null->calls())
    if (call.op == "load" && call.path.filename() == "navigation.mp3") sound = call.sound;
  // The last condition keeps the initial 0 from matching a play call when no load was found;
  // channel then stays 0 and the check for 5 fails.
  for (const auto& call : null->calls())
    if (call.op == "play" && call.sound == sound && sound) channel = call.channel;
  EXPECT_GE(channel, 5);
  // Ends the sound by hand. The unload is looked for after one more step, in which the engine can
  // handle the ending.
  null->finish(channel);
  h_.step();
  bool unloaded = false;
  for (const auto& call : null->calls())
    if (call.op == "unload" && call.sound == sound) unloaded = true;
  EXPECT_TRUE(unloaded);
}

TEST_F(InlineAdTest, ADragOfElevenUnitsScrollsTheGridAndOpensNothing) {
  auto tile = place(inlineAd().make({{"enabled", true}, {"appId", 2}}, scroll_.get(), ui_));
  ASSERT_NE(tile, nullptr);
  const auto c = engine::testing::Harness::centreOf(*picture(*tile));
  h_.touchBegin(1, c.x, c.y);
  h_.touchMove(1, c.x - 11, c.y);
  // Eleven units are past the limit, so the scroll view now holds the focus of this touch and the
  // tile no longer gets its end as a tap.
  EXPECT_EQ(h_.input().focusOf(1), scroll_.get());
  h_.touchMove(1, c.x - 80, c.y);
  h_.touchEnd(1, c.x - 80, c.y);
  EXPECT_TRUE(opened().empty());
  EXPECT_LT(scroll_->getContentPosition().x, 0);
  // Ten units stay a tap.
  const auto d = engine::testing::Harness::centreOf(*picture(*tile));
  // The first drag has moved the tile, so this touch starts from a centre measured again.
  h_.touchBegin(2, d.x, d.y);
  h_.touchMove(2, d.x - 10, d.y);
  h_.touchEnd(2, d.x - 10, d.y);
  EXPECT_EQ(opened().size(), 1u);
}

TEST_F(InlineAdTest, PicturesThatDoNotLoadShowTheShippedOneOrThePlaceholder) {
  // A broken download in the caches: the copy the app ships shows instead.
  engine::files::writeFile(h_.dirs().caches / "stompadon_promo.jpg", "broken download");
  auto tile = inlineAd().make({{"enabled", true}, {"appId", 2}}, scroll_.get(), ui_);
  ASSERT_NE(tile, nullptr);
  auto* pic = picture(*tile);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->isLoaded());
  // The lookup for this name now leads to the shipped file, not to the broken one in the caches.
  EXPECT_EQ(images_.getImagePath("stompadon_promo.jpg"), engine::BaseDir::Resource);
  EXPECT_FALSE(logged("Image 'stompadon_promo.jpg' is not there or does not load, showing the placeholder"));
}

}  // namespace
