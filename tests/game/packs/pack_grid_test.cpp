#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/packs/pack_settings.hpp"
#include "tests/game/packs/pack_fixture.hpp"

namespace game::packstest {
namespace {

// An ad manager whose networks and their closing are steered by the test.
struct SteeredAds : AdsOffManager {
  bool enabled = true;
  std::optional<std::string> rewarded, interstitial;
  // Stays an empty object until a test enables the promo, which leaves the promo slot of the menu
  // unused.
  nlohmann::json menuConfig = nlohmann::json::object();
  std::vector<std::string> shown;
  // Kept from the last setCallback. The test calls it to play the part of the ad closing, with
  // true when the reward was skipped.
  std::function<void(bool)> callback;
  using AdsOffManager::getConfigForAdType;
  nlohmann::json getConfigForAdType(PromoTilePlace place) override {
    return place == PromoTilePlace::menuScene ? menuConfig : nlohmann::json::object();
  }
  bool areAdsEnabled() override { return enabled; }
  // An empty optional means that no network has an ad of this kind. The two are set apart so that
  // a test can offer a video, an interstitial or neither.
  std::optional<std::string> getNetwork(AdType t) override {
    return t == AdType::rewardedVideo ? rewarded : interstitial;
  }
  void setCallback(const std::string&, std::function<void(bool)> cb) override { callback = std::move(cb); }
  // Records the kind and returns with the ad still open; the flow waits until the test calls
  // `callback`.
  void show(AdType t) override { shown.push_back(std::string(adTypeName(t))); }
};

// A resource directory that is the built one with its own pack list.
struct ListResources {
  fs::path root;
  explicit ListResources(const nlohmann::json& apps) {
    root = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_grid_res_");
    const fs::path built = GLINTWOOD_RESOURCE_DIR;
    // Dynamic_Content has to be a real directory here. If it were a link like its siblings,
    // writing content.json below would go through it into the built resources.
    fs::create_directories(root / "Dynamic_Content/Resource/Config");
    for (const auto& e : fs::directory_iterator(built))
      if (e.path().filename() != "Dynamic_Content") fs::create_directory_symlink(e.path(), root / e.path().filename());
    fs::create_directory_symlink(built / "Dynamic_Content/Resource/Icons_Menu",
                                 root / "Dynamic_Content/Resource/Icons_Menu");
    // The unnamed stream closes at the end of this statement, so the list is complete on disk
    // before an engine is started on this root.
    std::ofstream(root / "Dynamic_Content/Resource/Config/content.json") << nlohmann::json{{"apps", apps}}.dump();
  }
  // remove_all deletes the links themselves without following them, so the built resources stay in
  // place.
  ~ListResources() { fs::remove_all(root); }
};

// Makes n entries, at most 8 because the ids come from a fixed list. The promo replaces the pack
// at its index instead of being added: n = 6 with promoAt = 2 gives five packs and one
// advertisement, and the critterly id is left out. The first two entries are marked as bundled,
// the others become remote tiles unless they are recorded as downloaded.
nlohmann::json appsOf(int n, int promoAt = -1) {
  const std::vector<std::string> ids = {"se.velmora.puzzle.glintwood.free", "userPuzzles",
                                        "se.velmora.puzzle.critterly.free", "se.velmora.puzzle.stompadon.free",
                                        "se.velmora.puzzle.motorby.free",   "se.velmora.puzzle.whiskerly.free",
                                        "se.velmora.puzzle.barkwell.free",  "se.velmora.puzzle.buzzleaf.free"};
  nlohmann::json apps = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    if (i == promoAt) {
      apps.push_back({{"source", "advertisement"}});
      continue;
    }
    nlohmann::json e{{"package", ids[static_cast<std::size_t>(i)]}};
    if (i < 2) e["source"] = "bundled";
    apps.push_back(e);
  }
  return apps;
}

struct PackGridTest : PackFixture {
  SteeredAds ads;
  std::unique_ptr<DlcView> grid;
  engine::GroupPtr group;
  std::vector<LevelSceneArgs> opened;
  int promoAsked = 0;
  // When false the promo factory returns null, as if there were no promo to show.
  bool givePromo = true;
  // The harness reads from this directory, so it is replaced in buildGrid only after shutdown has
  // ended the previous engine.
  std::unique_ptr<ListResources> res;

  // The grid holds references to the content handler, the core and engine services, so it and its
  // group go before the base class releases those. Being virtual, this also runs from the base
  // TearDown.
  void shutdown() override {
    group.reset();
    grid.reset();
    PackFixture::shutdown();
  }

  // A negative n keeps the shipped pack list; otherwise a list of n entries is written for this
  // run. It may be called repeatedly in one test, since it first shuts down the previous run. The
  // ads, `opened` and the counters are left as they were, so a looping test clears those it
  // checks.
  void buildGrid(int n = -1, int promoAt = -1, int windowWidth = 960, bool simulator = false) {
    shutdown();
    engine::testing::Harness::Options o;
    o.windowWidth = windowWidth;
    if (simulator) o.profile.environment = "simulator";
    if (n >= 0) {
      res = std::make_unique<ListResources>(appsOf(n, promoAt));
      o.resources = res->root;
    }
    build(o);
    auto& g = core->state();
    core->startUpConfig().dlcUrlBase = server->baseUrl() + "/";
    PackGridServices s;
    s.newPromoTile = [this](const nlohmann::json&, engine::ScrollView&,
                            const PromoTileLook& look) -> engine::DisplayPtr {
      // Counted before the refusal below, so a test can tell a factory that was not asked from one
      // that was asked and gave nothing.
      ++promoAsked;
      if (!givePromo) return nullptr;
      auto r = std::make_shared<engine::Rect>(look.width, 100);
      r->name = "gridPromo";
      return r;
    };
    // The grid gets a pointer to the fixture's own member, so a test can change the ads between
    // taps without building a new grid.
    s.adManager = [this]() -> AdManagerApi* { return &ads; };
    s.gotoLevelScene = [this](const LevelSceneArgs& r) { opened.push_back(r); };
    auto& e = h->engine();
    grid = std::make_unique<DlcView>(DlcView::Deps{.runtime = e.runtime(),
                                                   .stage = e.stage(),
                                                   .tweens = e.tweens(),
                                                   .audio = e.audio(),
                                                   .input = &e.input(),
                                                   .alerts = e.alerts(),
                                                   .http = e.http(),
                                                   .dirs = e.dirs(),
                                                   .profile = e.profile(),
                                                   .state = g,
                                                   .config = core->config(),
                                                   .logger = core->logger(),
                                                   .translation = core->translation(),
                                                   .toasts = core->toasts(),
                                                   .screen = core->screen(),
                                                   .content = *content,
                                                   .fontPath = core->gameFontPath(),
                                                   .connectivityProbeUrl = server->baseUrl() + "/ping",
                                                   .analytics = analytics.get()},
                                     s);
    group = grid->create();
    h->stage().scenes()->insert(group);
  }
  // A fresh grid in place of the one on the stage.
  void rebuild() {
    // The old group leaves the stage first, or two grids would lie on top of each other and take
    // the same taps. The DlcView stays the same while its tiles are made anew from the current
    // state, so tiles must be looked up again with tileOf afterwards.
    if (group) group->removeSelf();
    group = grid->create();
    h->stage().scenes()->insert(group);
  }
  // Returns null when the grid has no tile for the id, for instance for a remote pack while
  // offline. The grid keeps ownership of the tile.
  DlcView::Tile* tileOf(const std::string& id) {
    for (auto& t : grid->tiles())
      if (t->appID == id) return t.get();
    return nullptr;
  }
  // Moves the wall clock past the 15 s rules.
  void pastTheWait() { h->advance(16000); }
};

TEST(PackGridLayout, TableOfColumnsStepsAndStartPoints) {
  struct Case {
    int n;
    bool wide;
    int columns;
    double tile, xStep, yStep, heading, startX, startY;
  };
  const double w = 480, hgt = 320;
  // The sums spell out the centring on a 480 by 320 screen. With 8 entries on a wide one, four
  // columns of 125 take 500, so the row begins at 240 - 250 and the first tile's centre lies half
  // a step further, at 52.5. The vertical start is 0.75 * 130 = 97.5.
  const std::vector<Case> cases = {
      {3, false, 2, 160, 200, 150, 30, 140, 100},
      {3, true, 2, 160, 200, 150, 30, 140, 100},
      {4, false, 2, 160, 200, 150, 30, 140, 100},
      {4, true, 3, 140, 160, 150, 30, 240 - 240 + 80 - 20, 100},
      {5, false, 3, 130, 150, 140, 30, 240 - 225 + 75, 160 - 70 + 15},
      {5, true, 3, 140, 160, 150, 30, 60, 100},
      {6, false, 3, 130, 150, 140, 30, 90, 160 - 70 + 15 - 30},
      {6, true, 3, 140, 160, 150, 30, 60, 100},
      {8, false, 3, 100, 140, 100, 20, 240 - 210 + 70, 75},
      {8, true, 4, 115, 125, 130, 20, 240 - 250 + 62.5, 0.75 * 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.wide ? " wide" : " narrow"));
    const auto l = DlcView::getIconLayout(c.n, c.wide, w, hgt);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_DOUBLE_EQ(l.tileWidth, c.tile);
    EXPECT_DOUBLE_EQ(l.xStep, c.xStep);
    EXPECT_DOUBLE_EQ(l.yStep, c.yStep);
    EXPECT_DOUBLE_EQ(l.heading, c.heading);
    EXPECT_DOUBLE_EQ(l.startX, c.startX);
    EXPECT_DOUBLE_EQ(l.startY, c.startY);
  }
  // A full row is centred; the next row starts at the left column again.
  const auto l = DlcView::getIconLayout(8, true, w, hgt);
  // Slots count from 1. Here slot 1 is at 52.5 and slot 4 at 52.5 + 3 * 125 = 427.5, whose middle
  // is 240, half of the width.
  EXPECT_DOUBLE_EQ((l.slotX(1) + l.slotX(4)) / 2, w / 2);
  EXPECT_DOUBLE_EQ(l.slotX(5), l.slotX(1));
  EXPECT_DOUBLE_EQ(l.slotY(5), l.slotY(1) + 130);
}

TEST(PackGridBadge, PercentagesAndBuckets) {
  // 6 of 24 is 25 percent, and 1 of 3 is rounded to 33. Nothing finished gives no value at all
  // rather than 0, and 30 of 24 would be 125 but is capped at 100.
  EXPECT_EQ(DlcView::badgePercent(6, 24), 25);
  EXPECT_EQ(DlcView::badgePercent(0, 24), std::nullopt);
  EXPECT_EQ(DlcView::badgePercent(30, 24), 100);
  EXPECT_EQ(DlcView::badgePercent(1, 3), 33);
  EXPECT_EQ(DlcView::badgePercent(3, 0), std::nullopt);  // no total: no percentage
  // A bucket includes its lower bound and excludes its upper one: 4.9 is still "<5" while 5 is
  // already "5-10". From 30 on there is a single open bucket.
  const std::vector<std::pair<double, std::string>> buckets = {
      {0, "<5"}, {4.9, "<5"}, {5, "5-10"}, {14.9, "10-15"}, {15, "15-20"}, {29, "25-30"}, {30, "30+"}, {999, "30+"}};
  for (const auto& [s, b] : buckets) EXPECT_EQ(DlcView::getSessionBucket(s), b) << s;
}

TEST_F(PackGridTest, GridsOfEachSizeOnWideAndNarrowScreens) {
  for (int n : {3, 4, 5, 6, 8}) {
    for (int width : {960, 1136}) {
      SCOPED_TRACE(std::to_string(n) + " entries, window " + std::to_string(width));
      buildGrid(n, -1, width);
      // The same ratio of 1.55 picks the wide table. The two window widths lie on either side of
      // it, so each size is checked in both layouts.
      const bool wide = core->screen().width / core->screen().height > 1.55;
      EXPECT_EQ(wide, width == 1136);
      const auto expected = DlcView::getIconLayout(n, wide, core->screen().width, core->screen().height);
      ASSERT_EQ(grid->tiles().size(), static_cast<std::size_t>(n));
      for (int i = 1; i <= n; ++i) {
        // Tiles are stored from 0 in list order while slots count from 1, so tile i - 1 belongs in
        // slot i.
        const auto& t = grid->tiles()[static_cast<std::size_t>(i - 1)];
        EXPECT_DOUBLE_EQ(t->x, expected.slotX(i));
        EXPECT_DOUBLE_EQ(t->y, expected.slotY(i));
        // The icon keeps its own size and is scaled to the tile, so the product is compared, with
        // a small tolerance for rounding in the scale.
        EXPECT_NEAR(t->icon->width() * t->icon->xScale, expected.tileWidth, 1e-6);
      }
      // Up to six entries fit without scrolling, so the view is locked; the grid of 8 can be
      // moved.
      EXPECT_EQ(grid->scrollView()->isLocked("vertical"), n <= 6);
    }
  }
}

TEST_F(PackGridTest, OpenAndRemoteTilesAndTheirBadges) {
  buildGrid(-1);
  auto& g = core->state();
  // The record in the state is enough to make the tile an installed one; no pack files are put on
  // disk for it.
  g.downloadedAppIDs = {{.id = "se.velmora.puzzle.stompadon.free", .levelCount = 24}};
  // One entry for each finished level: 6 of the recorded 24 make the 25 percent expected below.
  for (int i = 1; i <= 6; ++i) g.highestPieces["se.velmora.puzzle.stompadon.free"][std::to_string(i)] = "12";
  for (int i = 1; i <= 40; ++i) g.highestPieces["se.velmora.puzzle.glintwood.free"][std::to_string(i)] = "6";
  g.highestPieces["userPuzzles"]["1"] = "6";
  // Needed because the tiles made by buildGrid still reflect the state before these changes.
  rebuild();
  auto* installed = tileOf("se.velmora.puzzle.stompadon.free");
  ASSERT_NE(installed, nullptr);
  EXPECT_FALSE(installed->remote);
  EXPECT_EQ(installed->percent, 25);
  EXPECT_EQ(installed->badge->alpha, 1);
  EXPECT_FALSE(installed->arrow->isVisible);
  auto* shipped = tileOf("se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(shipped->percent, 100);  // more finished than pictures
  auto* own = tileOf("userPuzzles");
  // The own photos do have a badge object, only a transparent one, whereas the remote tile further
  // down has none. Code that reads a badge must allow for null.
  EXPECT_EQ(own->badge->alpha, 0);  // never on the own photos
  auto* remote = tileOf("se.velmora.puzzle.critterly.free");
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->remote);
  EXPECT_NEAR(remote->icon->alpha, 0.6, 1e-9);
  EXPECT_TRUE(remote->arrow->isVisible);
  EXPECT_EQ(remote->badge, nullptr);
  EXPECT_EQ(remote->url, server->baseUrl() + "/se.velmora.puzzle.critterly.free.zip");

  // Open actions: an installed pack by its recorded count, a shipped one bundled.
  ASSERT_TRUE(h->tap(*installed->icon));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].appID, "se.velmora.puzzle.stompadon.free");
  // isBundled has three states. An installed pack passes false, a shipped one true, and a pack
  // opened straight after its download leaves it unset.
  EXPECT_EQ(opened[0].isBundled, false);
  ASSERT_TRUE(opened[0].levels.has_value());
  // The list is sized from the recorded levelCount of 24, not from pictures on disk.
  EXPECT_EQ(opened[0].levels->size(), 24u);
  ASSERT_TRUE(h->tap(*shipped->icon));
  ASSERT_EQ(opened.size(), 2u);
  // A press shrinks the tile, so this would be off if the scale were not restored after the tap.
  EXPECT_NEAR(shipped->icon->xScale * shipped->icon->width(), grid->layout().tileWidth, 1e-6) << "the press lets go";
  EXPECT_EQ(opened[1].appID, "se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(opened[1].isBundled, true);
  EXPECT_TRUE(opened[0].fromMenu && opened[1].fromMenu);
  // A shipped pack's pictures go with it, and stay the level list last put in place.
  ASSERT_TRUE(opened[1].levels.has_value());
  EXPECT_EQ(*opened[1].levels, *DlcConfig::find("se.velmora.puzzle.glintwood.free")->winParticles);
  EXPECT_EQ(core->state().levels, *opened[1].levels);
}

// A tile hands only an upward or downward drag to the grid, which scrolls; a finger
// that wanders sideways is still a tap on the tile.
TEST_F(PackGridTest, AVerticalDragScrollsTheGridAndASidewaysOneStaysATap) {
  // A drag of 9 in total still belongs to the tile while one of 11 goes to the grid, so the limit
  // lies between the two. The upward and downward cases show that the sign does not matter.
  struct Case {
    const char* what;
    double dx, dy;  // the first move, then on to three times as far
    bool opens;
  };
  const Case cases[] = {
      {"3 up, then 9: still the tile's", 0, -3, true},
      {"11 up: the grid's", 0, -11, false},
      {"11 down: the grid's", 0, 11, false},
      {"40 sideways, then 120: still the tile's", 40, 0, true},
  };
  buildGrid(8);  // more than six: the grid scrolls
  auto* tile = tileOf("se.velmora.puzzle.glintwood.free");
  ASSERT_NE(tile, nullptr);
  engine::ScrollView* scroll = grid->scrollView();
  ASSERT_NE(scroll, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    // Halfway between the ends, a drag in either direction can change the position. At the top, a
    // downward one might have no room to move.
    scroll->setContentPosition(0, scroll->minY() / 2);  // room to scroll both ways
    const double before = scroll->getContentPosition().y;
    const engine::Point at = engine::testing::Harness::centreOf(*tile->icon);
    h->touchBegin(1, at.x, at.y);
    // The press shows at once, before it is known whether the touch will become a tap or a scroll.
    EXPECT_NEAR(tile->xScale, 0.98, 1e-9) << "pressed";
    h->touchMove(1, at.x + c.dx, at.y + c.dy);
    h->touchMove(1, at.x + c.dx, at.y + 3 * c.dy);
    h->touchEnd(1, at.x + c.dx, at.y + 3 * c.dy);
    // Holds for both outcomes: when the grid takes over the touch, the tile must still let go of
    // its press.
    EXPECT_EQ(tile->xScale, 1);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    // A touch does one of the two: it opens the pack with the content at rest, or it moves the
    // content and opens nothing.
    EXPECT_EQ(scroll->getContentPosition().y != before, !c.opens);
    // Gives any movement after the release time to end, so it can't disturb the next case's
    // starting position.
    h->advance(3000);
  }
}

TEST_F(PackGridTest, PromoSlotTakenOrGivenBackAndOffline) {
  // Six entries with the promo at index 2 leave five packs: two before the promo slot and three
  // after it.
  buildGrid(6, 2);
  EXPECT_EQ(promoAsked, 0) << "the menuScene settings are not enabled";
  ASSERT_EQ(grid->tiles().size(), 5u);
  EXPECT_DOUBLE_EQ(grid->tiles()[2]->x, grid->layout().slotX(3)) << "the packs after it move up one slot";

  ads.menuConfig = {{"enabled", true}};
  rebuild();
  ASSERT_NE(grid->promoTile(), nullptr);
  // The promo is put in place transparent and appears when toggleAd is called with 1.
  EXPECT_EQ(grid->promoTile()->alpha, 0);
  EXPECT_DOUBLE_EQ(grid->promoTile()->x, grid->layout().slotX(3));
  EXPECT_DOUBLE_EQ(grid->promoTile()->y, grid->layout().slotY(3) - 9);
  // tiles() holds packs and not the promo, so index 2 is the third pack. With the promo in slot 3
  // it moves on to slot 4.
  EXPECT_DOUBLE_EQ(grid->tiles()[2]->x, grid->layout().slotX(4));
  grid->toggleAd(1);
  EXPECT_EQ(grid->promoTile()->alpha, 1);

  givePromo = false;
  // The factory's null gives the slot back, so the third pack returns to slot 3 and no gap is
  // left.
  rebuild();
  EXPECT_EQ(grid->promoTile(), nullptr);
  EXPECT_DOUBLE_EQ(grid->tiles()[2]->x, grid->layout().slotX(3));

  // Offline: only the shipped entries, in the first slots, and no promo.
  givePromo = true;
  // The enabled promo settings and a willing factory remain in place, so it is offline mode alone
  // that keeps the promo away.
  core->startUpConfig().offlineMode = true;
  promoAsked = 0;
  rebuild();
  ASSERT_EQ(grid->tiles().size(), 2u);
  EXPECT_EQ(grid->tiles()[0]->appID, "se.velmora.puzzle.glintwood.free");
  EXPECT_EQ(grid->tiles()[1]->appID, "userPuzzles");
  EXPECT_EQ(promoAsked, 0);
}

TEST_F(PackGridTest, AdStepWithEachKindOfAdAndTheWaitRule) {
  struct Case {
    std::string name;
    std::optional<std::string> rewarded, interstitial;
    double afterMs;  // time since the start of the run
    bool simulator;
    bool skipReward;  // the rewarded video closes before its reward
    bool downloads;
    std::string shown;  // the ad shown
  };
  const std::vector<Case> cases = {
      {"rewarded video", "AdMob", std::nullopt, 2000, false, false, true, "rewardedVideo"},
      {"rewarded video skipped", "AdMob", std::nullopt, 2000, false, true, false, "rewardedVideo"},
      {"interstitial", std::nullopt, "AdMob", 2000, false, false, true, "interstitial"},
      {"no ad, 10 s after the start", std::nullopt, std::nullopt, 10000, false, false, false, ""},
      {"no ad, 16 s after the start", std::nullopt, std::nullopt, 16000, false, false, true, ""},
      {"no ad in the simulator, 2 s after", std::nullopt, std::nullopt, 2000, true, false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case gives a fresh state, which is why DlcPacksLoaded can be compared
    // with 1 in each case that downloads.
    buildGrid(-1, -1, 960, c.simulator);
    serve("se.velmora.puzzle.critterly.free.zip", packEntries(3));
    ads.rewarded = c.rewarded;
    ads.interstitial = c.interstitial;
    ads.shown.clear();
    // Cleared so that the later check for a callback can't be met by one left over from the
    // previous case.
    ads.callback = nullptr;
    opened.clear();
    auto& g = core->state();
    // Both the session start and the last download are set to now, so the wait is measured from
    // this point. Without an ad, 10 s is too soon and 16 s is long enough; the simulator is let
    // through after 2 s.
    core->startUpConfig().sessionTimeStamp = h->runtime().wallSeconds();
    g.lastDownloadTime = h->runtime().wallSeconds();
    h->advance(c.afterMs);
    auto* tile = tileOf("se.velmora.puzzle.critterly.free");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(h->tap(*tile->icon));
    if (c.rewarded) {
      // Asked first whether to watch a video.
      ASSERT_TRUE(h->engine().alerts().topAlert().has_value());
      EXPECT_EQ(h->engine().alerts().find(*h->engine().alerts().topAlert())->title, core->getString(93));
      // Answer 1 accepts the video. The ad is shown after this answer and not on the tap itself.
      ASSERT_TRUE(h->engine().alerts().answer(1));
    }
    if (!c.shown.empty()) {
      ASSERT_EQ(ads.shown, std::vector<std::string>{c.shown});
      ASSERT_TRUE(ads.callback);
      // Closes the ad. True means that the video ended without its reward, and then no download
      // may follow.
      ads.callback(c.skipReward);
    } else {
      EXPECT_TRUE(ads.shown.empty());
    }
    if (c.downloads) {
      ASSERT_TRUE(h->runUntil([&] { return !opened.empty(); }, 1e6));
      EXPECT_EQ(opened[0].appID, "se.velmora.puzzle.critterly.free");
      // Unset here because the pack was opened from its download; its level list has one entry for
      // each of the 3 thumbnails served.
      EXPECT_FALSE(opened[0].isBundled.has_value());
      EXPECT_EQ(opened[0].levels->size(), 3u);
      EXPECT_EQ(g.DlcPacksLoaded, 1);
    } else {
      // Leaves time for a download that should not have started to show itself before the checks.
      h->advance(300);
      EXPECT_TRUE(opened.empty());
      EXPECT_FALSE(content->busy());
      EXPECT_TRUE(g.downloadedAppIDs.empty());
      // A skipped video also ends without a download, but the please-wait toast belongs to the
      // wait rule, so it is looked for just in the case without an ad.
      if (c.shown.empty()) {
        EXPECT_NE(h->findText(core->getString(98)), nullptr) << "the please-wait toast";
      }
    }
  }
}

TEST_F(PackGridTest, FailedDownloadsShowTheirToastAndStayRemote) {
  struct Case {
    std::string name;
    std::function<void(PackGridTest&)> arrange;
    int toastId;  // 33 unknown error, 29 no connection, 34 out of space
  };
  const std::vector<Case> cases = {
      {"404 with the probe answering",
       [](PackGridTest& f) { f.server->setFault("/se.velmora.puzzle.critterly.free.zip", {.kind = "404"}); }, 33},
      {"404 with the probe failing",
       [](PackGridTest& f) {
         f.server->setFault("/se.velmora.puzzle.critterly.free.zip", {.kind = "404"});
         f.server->setFault("/ping", {.kind = "500"});
         // A 500 is still an answer; only no answer at all means no connection.
       },
       33},
      {"disk full", [](PackGridTest& f) { f.files.downloadDiskFull = true; }, 34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, since the content handler is given this very object; it clears a
    // full-disk flag set by the previous case.
    files = FailingFiles{};
    // As a simulator the grid needs neither an ad nor the wait, so the tap leads directly to the
    // download.
    buildGrid(-1, -1, 960, /*simulator=*/true);
    server->clearFaults();
    serve("se.velmora.puzzle.critterly.free.zip", packEntries(3));
    // Runs after clearFaults and serve, so the case's fault is added to a server that would
    // otherwise deliver the pack.
    c.arrange(*this);
    auto* tile = tileOf("se.velmora.puzzle.critterly.free");
    ASSERT_TRUE(h->tap(*tile->icon));
    ASSERT_TRUE(h->runUntil([&] { return h->findText(core->getString(c.toastId)) != nullptr; }, 1e6));
    EXPECT_TRUE(opened.empty());
    // A failed pack keeps its remote tile, so it can be tapped again, and neither a part file nor
    // a folder nor a record stays behind.
    EXPECT_TRUE(tile->remote);
    expectNothingLeft("se.velmora.puzzle.critterly.free");
  }
  // No connection at all: the probe's address does not answer.
  files = FailingFiles{};
  buildGrid(-1, -1, 960, true);
  server->clearFaults();
  server->setFault("/se.velmora.puzzle.critterly.free.zip", {.kind = "404"});
  group->removeSelf();
  grid.reset();
  auto& e = h->engine();
  grid = std::make_unique<DlcView>(DlcView::Deps{.runtime = e.runtime(),
                                                 .stage = e.stage(),
                                                 .tweens = e.tweens(),
                                                 .audio = e.audio(),
                                                 .input = &e.input(),
                                                 .alerts = e.alerts(),
                                                 .http = e.http(),
                                                 .dirs = e.dirs(),
                                                 .profile = e.profile(),
                                                 .state = core->state(),
                                                 .config = core->config(),
                                                 .logger = core->logger(),
                                                 .translation = core->translation(),
                                                 .toasts = core->toasts(),
                                                 .screen = core->screen(),
                                                 .content = *content,
                                                 .fontPath = core->gameFontPath(),
                                                 .connectivityProbeUrl = "http://127.0.0.1:1/ping"},
                                   PackGridServices{});
  group = grid->create();
  h->stage().scenes()->insert(group);
  ASSERT_TRUE(h->tap(*tileOf("se.velmora.puzzle.critterly.free")->icon));
  // With no answer from the probe the message is string 29 followed by a question mark, so the
  // search includes that mark.
  ASSERT_TRUE(h->runUntil([&] { return h->findText(core->getString(29) + "?") != nullptr; }, 1e6));
}

TEST_F(PackGridTest, TheOverlaySwallowsASecondTapWhileADownloadRuns) {
  buildGrid(-1, -1, 960, true);
  serve("se.velmora.puzzle.critterly.free.zip", packEntries(24));
  // Sends the archive in small pieces with pauses, which keeps the download running while the
  // three taps below are made.
  server->setFault("/se.velmora.puzzle.critterly.free.zip", {.kind = "slow", .chunkBytes = 1024, .intervalMs = 10});
  auto* tile = tileOf("se.velmora.puzzle.critterly.free");
  ASSERT_TRUE(h->tap(*tile->icon));
  EXPECT_TRUE(overlay->isShown());
  // Taps on the tile, on another remote tile and on a shipped one reach nothing
  // below the overlay: no press, no second download, no level scene.
  auto* other = tileOf("se.velmora.puzzle.motorby.free");
  auto* shipped = tileOf("se.velmora.puzzle.glintwood.free");
  for (auto* t : {tile, other, shipped}) {
    SCOPED_TRACE(t->appID);
    const auto p = engine::testing::Harness::centreOf(*t->icon);
    h->touchBegin(1, p.x, p.y);
    // Checked while the finger is still down, because a tile that took the touch would be at 0.98
    // now and back at 1 after the release.
    EXPECT_DOUBLE_EQ(t->xScale, 1) << "the tile below the overlay is not pressed";
    h->touchEnd(1, p.x, p.y);
    EXPECT_TRUE(overlay->isShown());
    EXPECT_TRUE(opened.empty());
  }
  ASSERT_TRUE(h->runUntil([&] { return !opened.empty(); }, 1e6));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].appID, "se.velmora.puzzle.critterly.free");
  int fileRequests = 0, otherRequests = 0;
  for (const auto& line : server->received()) {
    // Adds 1 for each logged request that mentions the pack, so a second download of the same
    // archive would show up as 2.
    fileRequests += line.find("critterly") != std::string::npos;
    otherRequests += line.find("motorby") != std::string::npos;
  }
  EXPECT_EQ(fileRequests, 1);
  EXPECT_EQ(otherRequests, 0);
}

TEST_F(PackGridTest, AfterADownloadIsCancelledEveryTileAnswersAsBefore) {
  const std::string cancelled = "se.velmora.puzzle.critterly.free";
  struct Case {
    std::string name;
    std::string tapped;  // the tile tapped after the cancel
    bool downloads;      // it asks the server for its archive
    // Unset for a pack that has just been downloaded, false for an installed one and true for a
    // shipped one.
    std::optional<bool> isBundled;
    std::size_t levels;  // in the level list handed over (0: none)
  };
  const std::vector<Case> cases = {
      {"the cancelled pack again", cancelled, true, std::nullopt, 3},
      {"another remote pack", "se.velmora.puzzle.motorby.free", true, std::nullopt, 2},
      {"an installed pack", "se.velmora.puzzle.stompadon.free", false, false, 24},
      {"a shipped pack, with its pictures", "se.velmora.puzzle.glintwood.free", false, true, 30},
  };
  // Requests for the pack's archive since the case began (the stand-in's log
  // also holds the earlier cases').
  std::size_t caseStart = 0;
  // Reads the log anew at each call. The quotes, the slash and the suffix around the id make it
  // match the complete archive path and not some other mention of the pack.
  auto requestsFor = [&](const std::string& id) {
    const auto received = server->received();
    int n = 0;
    for (std::size_t i = caseStart; i < received.size(); ++i)
      n += received[i].find("\"/" + id + ".zip\"") != std::string::npos;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    buildGrid(-1, -1, 960, /*simulator=*/true);
    caseStart = server->received().size();
    opened.clear();
    core->state().downloadedAppIDs = {{.id = "se.velmora.puzzle.stompadon.free", .levelCount = 24}};
    // buildGrid made the tiles before the installed pack was recorded, so they are made again.
    rebuild();
    serve(cancelled + ".zip", packEntries(3));
    serve("se.velmora.puzzle.motorby.free.zip", packEntries(2));
    // Slow enough that the close button comes long before the end.
    server->setFault("/" + cancelled + ".zip", {.kind = "slow", .chunkBytes = 64, .intervalMs = 50});

    ASSERT_TRUE(h->tap(*tileOf(cancelled)->icon));
    ASSERT_TRUE(overlay->isShown());
    // Waits until the server has seen the request, so the close button interrupts a real transfer
    // and not one that has yet to begin.
    ASSERT_TRUE(h->runUntil([&] { return requestsFor(cancelled) == 1; }, 1e6)) << "the download is under way";
    auto* close = h->findByName("downloadClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(h->tap(*close));
    EXPECT_FALSE(overlay->isShown());
    // Closing the overlay must free the content handler at once, or the next tap on a remote pack
    // would be refused.
    EXPECT_FALSE(content->busy());
    // A late result of the cancelled download would open the level scene within this time.
    h->advance(500);
    EXPECT_TRUE(opened.empty());
    // Lifts the slow transfer, so that the cancelled pack can be fetched at full speed when it is
    // tapped again.
    server->clearFaults();

    // The grid is not rebuilt after the cancel, so this is a tile that has lived through it.
    auto* tile = tileOf(c.tapped);
    ASSERT_NE(tile, nullptr);
    // 1 for the cancelled pack, whose first request is already in the log, and 0 for the others.
    // Comparing with before + 1 covers both.
    const int before = requestsFor(c.tapped);
    ASSERT_TRUE(h->tap(*tile->icon));
    if (c.downloads) {
      EXPECT_TRUE(overlay->isShown());
      ASSERT_TRUE(h->runUntil([&] { return !opened.empty(); }, 1e6));
      EXPECT_EQ(requestsFor(c.tapped), before + 1) << "the server is asked again";
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].appID, c.tapped);
    EXPECT_EQ(opened[0].isBundled, c.isBundled);
    EXPECT_EQ(opened[0].levels ? opened[0].levels->size() : 0u, c.levels);
    // The installed pack counts as one, and a completed download adds the second. The cancelled
    // attempt must not leave a record of its own.
    EXPECT_EQ(core->state().downloadedAppIDs.size(), c.downloads ? 2u : 1u);
  }
}

// With a web-analytics client the stand-in's "/collect" takes the ad shown before
// a download and how the download ended, with the pack id.
TEST_F(PackGridTest, AdsShownAndDownloadsEndingAreReportedToAnalytics) {
  const std::string pack = "se.velmora.puzzle.critterly.free";
  struct Case {
    std::string name;
    std::optional<std::string> rewarded, interstitial;
    bool skipReward;
    std::function<void(PackGridTest&)> arrange;
    // Kept in alphabetical order because packEvents sorts what it returns; "PackAdTypeShown"
    // therefore comes before "PackDownload".
    std::vector<std::string> events;  // sorted
    bool opens;
  };
  const auto none = [](PackGridTest&) {};
  const std::vector<Case> cases = {
      {"rewarded video, installed",
       "AdMob",
       std::nullopt,
       false,
       none,
       {"PackAdTypeShown rewardedVideo", "PackDownload " + pack},
       true},
      {"rewarded video skipped", "AdMob", std::nullopt, true, none, {"PackAdTypeShown rewardedVideo"}, false},
      {"interstitial, installed",
       std::nullopt,
       "AdMob",
       false,
       none,
       {"PackAdTypeShown interstitial", "PackDownload " + pack},
       true},
      {"no ad, installed", std::nullopt, std::nullopt, false, none, {"PackDownload " + pack}, true},
      {"no ad, the server answers 404",
       std::nullopt,
       std::nullopt,
       false,
       [pack](PackGridTest& f) { f.server->setFault("/" + pack + ".zip", {.kind = "404"}); },
       {"PackDownloadFailed " + pack},
       false},
      {"no ad, the disk is full",
       std::nullopt,
       std::nullopt,
       false,
       [](PackGridTest& f) { f.files.downloadDiskFull = true; },
       {"PackDownloadFailed " + pack},
       false},
      {"interstitial, the archive does not unpack",
       std::nullopt,
       "AdMob",
       false,
       [pack](PackGridTest& f) { f.serveBytes(pack + ".zip", "this is not a zip archive"); },
       {"PackAdTypeShown interstitial", "PackDownloadFailed " + pack},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files = FailingFiles{};
    // Must be set before buildGrid, which creates the analytics client and hands it to the content
    // handler and the grid.
    withAnalytics = true;
    buildGrid(-1, -1, 960, /*simulator=*/true);
    opened.clear();
    server->clearFaults();
    serve(pack + ".zip", packEntries(3));
    c.arrange(*this);
    ads.rewarded = c.rewarded;
    ads.interstitial = c.interstitial;
    ads.callback = nullptr;
    // The stand-in's log also holds the earlier cases' requests.
    const std::size_t seen = server->received().size();
    ASSERT_TRUE(h->tap(*tileOf(pack)->icon));
    if (c.rewarded) {
      // Accepts the question about the video; without this answer the ad and its callback would
      // not come.
      ASSERT_TRUE(h->engine().alerts().answer(1));
    }
    if (c.rewarded || c.interstitial) {
      ASSERT_TRUE(ads.callback);
      ads.callback(c.skipReward);
    }
    // Ends on success, when a level scene is opened, or when nothing is running and the overlay is
    // gone. The second condition is needed for failures and for the skipped video, which open
    // nothing.
    ASSERT_TRUE(h->runUntil([&] { return !opened.empty() || (!content->busy() && !overlay->isShown()); }, 1e6));
    h->advance(500);
    EXPECT_EQ(!opened.empty(), c.opens);
    // The hits travel by themselves, so the log is read after each of them has been answered;
    // otherwise an event could still be on its way.
    ASSERT_TRUE(analyticsSettled());
    // Compares the complete list from this case's first request on, so a missing, repeated or
    // additional pack event fails the case.
    EXPECT_EQ(packEvents(seen), c.events);
  }
}

}  // namespace
}  // namespace game::packstest
