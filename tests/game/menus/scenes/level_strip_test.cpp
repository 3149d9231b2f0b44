// The band's build order and places, the promo tile's gap, the preview and the
// scroll to the current picture.

#include "game/menus/level_strip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/display/image.hpp"
#include "game/menus/own_photo_list.hpp"
#include "menus_fixture.hpp"

namespace game::menustest {
namespace {

// Tests the places of the level tiles twice: first as the plain result of layoutStrip, then on the
// strip that the level scene builds. Pictures come in pages of six, three on the top row and three
// below, in columns 182 apart, with an optional promo tile in a gap near the middle. The scene
// tests set promo, services and files before build and then read the finished tiles by id.
// Thumbnails are decoded on a worker, so the tests about them wait in real time and not by frames
// alone.
constexpr double kH = 320;
// Width of the promo tile; layoutStrip opens a gap of this width plus 20 on either side.
constexpr double kPromo = 120;
// Pictures are numbered from 1, so 0 is free to mark the promo tile.
constexpr int kPromoSlot = 0;

// The slots come in build order, not sorted by place, and this keeps that order.
std::vector<int> order(const StripLayout& l) {
  std::vector<int> out;
  for (const auto& s : l.slots) out.push_back(s.position);
  return out;
}

// Returns a reference into l, so the layout has to outlive the result.
const StripSlot& slotOf(const StripLayout& l, int position) {
  for (const auto& s : l.slots)
    if (s.position == position) return s;
  throw std::runtime_error("no slot");
}

struct OrderCase {
  int n;
  std::vector<int> order;  // 0 is the promo tile
  int topCount, bottomCount;
  int promoAfterColumn;  // the promo tile stands between this column and the next
  // Half a column for each column the bottom row is short: 29 pictures make 15 above and 14 below,
  // so 182 / 2 = 91.
  double bottomShift;    // bottom row start against the top row's
};

class StripOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StripOrder, BuildsPagesTopThenBottomWithThePromoTileInTheMiddle) {
  const auto& c = GetParam();
  // The 6 is the page size: 1 2 3 go on the top row, 4 5 6 under them, and 7 continues the top
  // row.
  const auto l = layoutStrip(c.n, 6, kH, kPromo);
  EXPECT_EQ(order(l), c.order);
  EXPECT_EQ(l.topCount, c.topCount);
  EXPECT_EQ(l.bottomCount, c.bottomCount);

  // Columns before the promo tile stand at 50 + 182 (c - 1); the rows' own offset
  // keeps a shorter bottom row centred.
  for (const auto& s : l.slots) {
    if (s.position == kPromoSlot) continue;
    // With a height of 320 the row lines are at 150 and 170, which leaves 20 between the rows.
    EXPECT_DOUBLE_EQ(s.y, s.onTopRow ? kH / 2 - 10 : kH / 2 + 10) << s.position;
    // Columns after the promo tile are moved by its gap and are checked through their distance to
    // it further down.
    if (s.column <= c.promoAfterColumn) {
      EXPECT_DOUBLE_EQ(s.x, 50 + (s.onTopRow ? 0 : c.bottomShift) + 182 * (s.column - 1)) << s.position;
    }
  }
  const auto& first = slotOf(l, 1);
  const auto& promo = slotOf(l, kPromoSlot);
  EXPECT_TRUE(first.onTopRow);
  EXPECT_DOUBLE_EQ(promo.y, kH / 2);
  // The promo tile sits 20 after the last column before it; the next columns 20 after it.
  double before = 0, after = 1e9;
  for (const auto& s : l.slots) {
    if (s.position == kPromoSlot) continue;
    // 162 is a tile's width, so this finds the rightmost edge before the gap. With 30 pictures
    // column 7 ends at 1304 and the promo tile starts at 1324. With 29 the shifted bottom row
    // reaches further, to 1395, and the promo tile starts at 1415.
    if (s.column <= c.promoAfterColumn) before = std::max(before, s.x + 162);
    else after = std::min(after, s.x);
  }
  EXPECT_DOUBLE_EQ(promo.x, before + 20);
  // For 30 pictures this is 1324 + 120 + 20 = 1464, where the nearer of the two rows goes on.
  EXPECT_DOUBLE_EQ(after, promo.x + kPromo + 20);
}

// Each list reads: top row before the gap, bottom row before it, 0, then top and bottom row after
// it. 30 pictures make 15 columns, split after the seventh; 24 make 12, split after the sixth; 29
// leave the bottom row one short.
INSTANTIATE_TEST_SUITE_P(Counts, StripOrder,
                         ::testing::Values(OrderCase{30,
                                                     {1,  2,  3,  7,  8,  9,  13, 4,  5,  6,  10, 11, 12, 16, 0, 14,
                                                      15, 19, 20, 21, 25, 26, 27, 17, 18, 22, 23, 24, 28, 29, 30},
                                                     15,
                                                     15,
                                                     7,
                                                     0},
                                           OrderCase{29,
                                                     {1,  2,  3,  7,  8,  9,  13, 4,  5,  6,  10, 11, 12, 16, 0,
                                                      14, 15, 19, 20, 21, 25, 26, 27, 17, 18, 22, 23, 24, 28, 29},
                                                     15,
                                                     14,
                                                     7,
                                                     91},
                                           OrderCase{24,
                                                     {1,  2,  3,  7,  8,  9,  4,  5,  6,  10, 11, 12, 0,
                                                      13, 14, 15, 19, 20, 21, 16, 17, 18, 22, 23, 24},
                                                     12,
                                                     12,
                                                     6,
                                                     0}),
                         [](const auto& param) { return std::to_string(param.param.n) + "Pictures"; });

TEST(StripLayout, WithoutAPromoTileTheColumnsRunOnWithoutAGap) {
  const auto l = layoutStrip(30, 6, kH, std::nullopt);
  const auto ids = order(l);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kPromoSlot), 0);
  // Both rows hold 15 pictures here, so neither is shifted and one formula fits all the slots.
  for (const auto& s : l.slots) EXPECT_DOUBLE_EQ(s.x, 50 + 182 * (s.column - 1)) << s.position;
}

// Overlap of two slots' boxes (tiles 162 x 108, the promo tile kPromo x 200).
bool overlaps(const StripSlot& a, const StripSlot& b, double h) {
  // Gives left, top, right and bottom of a slot, whose y means something different for each kind.
  auto box = [&](const StripSlot& s) {
    // The promo tile's y is its middle, so its box reaches 100 up and 100 down.
    if (s.position == kPromoSlot) return std::array<double, 4>{s.x, s.y - 100, s.x + kPromo, s.y + 100};
    // A top-row tile stands on its y and a bottom-row tile hangs from it.
    const double top = s.onTopRow ? s.y - 108 : s.y;
    return std::array<double, 4>{s.x, top, s.x + 162, top + 108};
  };
  (void)h;
  const auto p = box(a), q = box(b);
  // Strict comparisons, so boxes that merely touch do not overlap.
  return p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3];
}

TEST(StripLayout, ThePromoTileNeverCoversATileWhateverTheCount) {
  // The range takes in single pictures, odd counts and unfinished last pages, where the rows
  // differ in length.
  for (int n = 1; n <= 60; ++n) {
    const auto l = layoutStrip(n, 6, kH, kPromo);
    ASSERT_EQ(l.slots.size(), static_cast<std::size_t>(n + 1));
    // Compares each pair once, so two picture tiles lying over each other are found as well.
    for (std::size_t i = 0; i < l.slots.size(); ++i)
      for (std::size_t j = i + 1; j < l.slots.size(); ++j)
        EXPECT_FALSE(overlaps(l.slots[i], l.slots[j], kH))
            << n << " pictures: " << l.slots[i].position << " and " << l.slots[j].position;
  }
}

TEST(StripLayout, OwnPhotosStartTheBottomRowUnderTheFirstTile) {
  // The last argument keeps the bottom row from being centred. With four tiles above and three
  // below it would otherwise start 91 further right.
  const auto l = layoutStrip(7, 6, kH, std::nullopt, true);
  EXPECT_EQ(order(l), (std::vector<int>{1, 2, 4, 3, 7, 5, 6}));
  EXPECT_DOUBLE_EQ(slotOf(l, 4).x, slotOf(l, 1).x);
  // A single record leaves the bottom row empty; its one slot must still come out in the first
  // column.
  const auto one = layoutStrip(1, 6, kH, std::nullopt, true);
  ASSERT_EQ(one.slots.size(), 1u);
  EXPECT_TRUE(one.slots[0].onTopRow);
  EXPECT_EQ(one.slots[0].column, 1);
}

// --- the strip in the level scene ---

struct StripScene : MenusFixture {
  // With fromMenu the scene plays its preview scroll; without it the strip stands still from the
  // start.
  static LevelSceneArgs ownPictures(bool fromMenu = false) { return {.fromMenu = fromMenu}; }
};

TEST_F(StripScene, PublishesItsTilesInBuildOrderAndLeavesTheGapForThePromoTile) {
  levelSceneAdConfig = {{"enabled", true}};
  promo.give = true;
  promo.width = kPromo;
  build();
  toMenu();
  openLevels(ownPictures());
  const auto items = tiles();
  ASSERT_EQ(items.size(), 30u);
  // Laid out again for the real screen height, so the test compares the strip with the same
  // calculation it should have used.
  const auto expected = layoutStrip(30, 6, app->core().screen().height, kPromo);
  std::vector<int> ids;
  for (auto* t : items) ids.push_back(t->id);
  std::vector<int> want;
  for (const auto& s : expected.slots)
    if (s.position) want.push_back(s.position);
  EXPECT_EQ(ids, want);
  auto* strip = levelScene()->strip().scrollView();
  auto* promoTile = levelScene()->strip().promoTile();
  ASSERT_NE(promoTile, nullptr);
  EXPECT_EQ(promoTile->parent(), strip->content().get());
  // x is the place of the anchor, so the left edge is found from it whatever the anchor is.
  const double promoLeft = promoTile->x - promoTile->anchorX * kPromo;
  // Picture 16 ends the bottom row before the gap, and 14 begins the top row after it, in column
  // 8.
  EXPECT_DOUBLE_EQ(tile(16)->x + 162 + 20, promoLeft);
  EXPECT_DOUBLE_EQ(tile(14)->x, promoLeft + kPromo + 20);
  EXPECT_DOUBLE_EQ(promoTile->y, app->core().screen().height / 2);
  EXPECT_TRUE(tile(14)->onTopRow);
  EXPECT_EQ(tile(14)->column, 8);
}

TEST_F(StripScene, NoPromoTileWhenDisabledOrNoneIsGiven) {
  struct Case {
    nlohmann::json config;
    bool give;
    int asked;
  };
  // A disabled config must not even ask for a tile, an enabled one asks once and copes with
  // getting none, and the text "yes" does not count as true.
  for (const auto& c : {Case{{{"enabled", false}}, true, 0}, Case{{{"enabled", true}}, false, 1},
                        Case{{{"enabled", "yes"}}, true, 0}}) {
    levelSceneAdConfig = c.config;
    // Sets the whole struct, which also puts the count of requests back to 0 for this round.
    promo = {kPromo, c.give, 0};
    build();
    toMenu();
    openLevels(ownPictures());
    EXPECT_EQ(promo.asked, c.asked) << c.config.dump();
    EXPECT_EQ(levelScene()->strip().promoTile(), nullptr);
    // Column 8 stands at 50 + 182 * 7 = 1324, straight after column 7, with no gap kept open.
    EXPECT_DOUBLE_EQ(tile(14)->x, 50 + 182 * 7) << c.config.dump();
    // Takes the app down so that the next round can build one with its own config.
    shutdown();
  }
}

TEST_F(StripScene, OwnPhotosGetNoPromoTileAndNoOddCountWarning) {
  // A promo tile is on offer here, so the 0 requests below come from the own photos and not from
  // the config.
  levelSceneAdConfig = {{"enabled", true}};
  promo.give = true;
  promo.width = kPromo;
  // Two holes and the add slot.
  beforeApp = [](const engine::BaseDirs& dirs) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= 3; ++i) list.push_back({{"id", i}, {"image", "empty"}});
    std::ofstream(dirs.documents / OwnPhotoList::kFileName) << list.dump();
  };
  build();
  toMenu();
  openLevels({.appID = std::string(kUserPuzzles), .isBundled = true});
  EXPECT_EQ(promo.asked, 0);
  EXPECT_EQ(tiles().size(), 3u);
  EXPECT_DOUBLE_EQ(tile(3)->x, tile(1)->x);
  EXPECT_EQ(countLines("should be divisible by 2"), 0);
}

TEST_F(StripScene, AnOddCountIsLoggedAndLaidOutAllTheSame) {
  build();
  toMenu();
  // Taken from the app's list before the strip is built, which leaves 29 of the 30 pictures.
  app->state().levels.pop_back();
  openLevels(ownPictures());
  EXPECT_EQ(tiles().size(), 29u);
  EXPECT_EQ(countLines("Number of levels in puzzle pack should be divisible by 2."), 1);
}

TEST_F(StripScene, PreviewFromTheMenuEndsAtTheStartAndThenEnablesTheControls) {
  build();
  toMenu();
  // The stored position must not carry over: the preview ends at 0 and not at -900.
  app->menus().setScrollPosition({-900, 0});  // another pack scrolled far
  // 150 ms is enough to build the strip but leaves the preview under way, so its starting state
  // can be seen.
  openLevels(ownPictures(true), 150);
  auto* s = levelScene();
  ASSERT_NE(s, nullptr);
  EXPECT_LT(s->strip().getContentPosition().x, -100);
  EXPECT_FALSE(s->backButton()->isEnabled());
  EXPECT_TRUE(tile(1)->noTouches);
  h->advance(500);
  EXPECT_FALSE(s->settingsButton()->isEnabled());
  // A child's tap on the moving band neither stops it nor enables anything early.
  const double partway = s->strip().getContentPosition().x;
  h->tap(240, 160);
  EXPECT_FALSE(s->backButton()->isEnabled());
  EXPECT_FALSE(s->settingsButton()->isEnabled());
  h->advance(100);
  // The band runs from a negative x towards 0, so a larger x means it is still on its way.
  EXPECT_GT(s->strip().getContentPosition().x, partway) << "the band moves on";
  // 1350 ms after opening in all, by which time the preview must have finished.
  h->advance(600);
  EXPECT_DOUBLE_EQ(s->strip().getContentPosition().x, 0);
  EXPECT_TRUE(s->backButton()->isEnabled());
  EXPECT_TRUE(s->settingsButton()->isEnabled());
  EXPECT_FALSE(tile(1)->noTouches);
  EXPECT_FALSE(s->strip().scrollView()->isLocked("horizontal"));
}

TEST_F(StripScene, RemovingTheStripCancelsItsPreview) {
  build();
  toMenu();
  openLevels(ownPictures(true), 150);
  auto* s = levelScene();
  ASSERT_TRUE(s->strip().previewRunning());
  // Held weakly, or the test itself would keep the tile alive and the last check could not hold.
  std::weak_ptr<MenuItem> first = s->strip().tiles().front();
  s->strip().remove();
  EXPECT_FALSE(s->strip().previewRunning());
  EXPECT_TRUE(s->strip().tiles().empty());
  // Longer than a whole preview, so a callback left behind would have enabled the buttons by now.
  h->advance(1500);
  EXPECT_FALSE(s->backButton()->isEnabled());  // the preview's end never came
  EXPECT_TRUE(first.expired());
}

TEST_F(StripScene, ScrollToLevelStopsWhereTheLastThreeTopColumnsShow) {
  build();
  toMenu();
  struct Case {
    int levelId;
    // The column's start, negated, plus a margin of 20. Picture 8 is in column 5: -(50 + 728) + 20
    // = -758. Pictures 27 and 30 end their rows in column 15, but the scroll stops at column 13:
    // -(50 + 2184) + 20 = -2214.
    double expectedX;
  };
  // Top-row column c stands at 50 + 182 (c - 1); column 13 (T - 2) holds 27.
  for (const auto& c :
       {Case{8, -(50 + 182 * 4) + 20.0}, Case{30, -(50 + 182 * 12) + 20.0}, Case{27, -(50 + 182 * 12) + 20.0}}) {
    // Back from the game after previous or next.
    openLevels({.navigationChangedPuzzle = true, .levelId = c.levelId});
    EXPECT_DOUBLE_EQ(levelScene()->strip().getContentPosition().x, c.expectedX) << c.levelId;
    h->scenes().gotoScene(kMenuSceneName);
    h->advance(50);
    // The mark belongs to that visit: the next opens where the strip was left.
    openLevels(ownPictures());
    EXPECT_DOUBLE_EQ(levelScene()->strip().getContentPosition().x, 0) << c.levelId;
    h->scenes().gotoScene(kMenuSceneName);
    h->advance(50);
  }
}

}  // namespace
}  // namespace game::menustest

namespace game::menustest {
namespace {

// The own photos: framed photos, holes and the add slot.
struct OwnPhotoStrip : MenusFixture {
  std::vector<LevelEntry> list;
  // Ids of the tiles that asked for a photo to be added, in the order of the taps.
  std::vector<std::string> added;
  std::vector<int> deleted;

  // Records: "p" a photo (its file present), "g" a photo whose file is gone, "e" a hole;
  // the add slot is appended.
  void open(const std::string& kinds, bool deleteMode = false) {
    list.clear();
    int n = 0;
    for (char k : kinds) {
      LevelEntry e;
      e.id = ++n;
      // Record 1 becomes 1700000011.jpg. The copying loop below counts from 0 and so adds 11; if
      // the two sums differed, each photo would look missing.
      e.image = k == 'e' ? std::string("empty") : "17000000" + std::to_string(10 + n) + ".jpg";
      list.push_back(e);
    }
    // The add slot is written just like a hole. Its place at the end of the list is what tells the
    // two apart.
    LevelEntry add;
    add.id = ++n;
    add.image = "empty";
    list.push_back(add);
    // The strip's two requests are recorded instead of opening a menu or deleting anything.
    services.showCustomSelect = [this](MenuItem& t) { added.push_back(std::to_string(t.id)); };
    services.deleteImage = [this](int id) { deleted.push_back(id); };
    const std::string photoKinds = kinds;
    beforeApp = [photoKinds, records = list](const engine::BaseDirs& dirs) {
      nlohmann::json file = nlohmann::json::array();
      for (const auto& r : records) file.push_back({{"id", r.id}, {"image", *r.image}});
      std::ofstream(dirs.documents / OwnPhotoList::kFileName) << file.dump();
      // A photo of kind g stays in the list but gets no file, which is what makes it missing.
      for (std::size_t i = 0; i < photoKinds.size(); ++i)
        if (photoKinds[i] == 'p')
          fs::copy_file(dirs.resource / "Resource/Levels/1.jpg",
                        dirs.documents / ("17000000" + std::to_string(11 + i) + ".jpg"));
    };
    build();
    toMenu();
    // The handler exists once the app is built, and the mode has to be on before the strip is
    // opened so that the tiles come up with their icons.
    app->ownPhotoHandler().toggleDelete(deleteMode);
    openLevels({.appID = std::string(kUserPuzzles), .isBundled = true});
  }
};

TEST_F(OwnPhotoStrip, PhotosAreFramedAndTiltedInTurn) {
  open("ppppp");
  // Four tilts taken in turn; the fifth photo starts again with the first.
  const double tilts[] = {2, -4, 6, 0, 2};
  for (int id = 1; id <= 5; ++id) {
    auto* t = tile(id);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->hasImage && t->isCustom) << id;
    EXPECT_FALSE(t->addCustom) << id;
    EXPECT_DOUBLE_EQ(t->rotation, tilts[id - 1]) << id;
    // width() leaves the scale out: on the strip a frame is 176 * 0.85 = 149.6 wide.
    EXPECT_DOUBLE_EQ(t->xScale, 0.85) << id;
    EXPECT_DOUBLE_EQ(t->width(), 176) << id;
  }
  // Tile 1 stands at its centre: 81 right of the row start and 61 above the row line.
  EXPECT_DOUBLE_EQ(tile(1)->x, 50 + 81);
  EXPECT_DOUBLE_EQ(tile(1)->y, app->core().screen().height / 2 - 10 - 61);
  // The bottom row mirrors the top one, so the centre lies below its row line.
  EXPECT_DOUBLE_EQ(tile(4)->y, app->core().screen().height / 2 + 10 + 61);
  EXPECT_TRUE(tile(6)->addCustom);
  EXPECT_FALSE(tile(6)->isCustom);
}

TEST_F(OwnPhotoStrip, AMissingPhotoIsAFramedEmptySlotThatAddsAPhoto) {
  open("pg");
  auto* gone = tile(2);
  ASSERT_NE(gone, nullptr);
  // The record still names a picture, so the tile keeps its frame, but without the file it behaves
  // as a place to add one.
  EXPECT_TRUE(gone->hasImage);
  EXPECT_TRUE(gone->addCustom);
  ASSERT_TRUE(h->tap(*tile(1)));
  h->advance(300);
  EXPECT_EQ(gameSceneVisits, 1);
  ASSERT_TRUE(gameArgs.has_value());
  // Opened without userInteraction, so taps are not locked and 50 ms are enough before the next
  // one.
  h->scenes().gotoScene(kLevelSceneName,
                        {.args = LevelSceneArgs{.appID = gameArgs->appID, .isBundled = gameArgs->isBundled}});
  h->advance(50);
  ASSERT_TRUE(h->tap(*tile(2)));
  h->advance(300);
  // The tap asked for a photo for slot 2, and the visit counted below is still the one from tile
  // 1.
  EXPECT_EQ(added, (std::vector<std::string>{"2"}));
  EXPECT_EQ(gameSceneVisits, 1);
}

TEST_F(OwnPhotoStrip, DeleteIconsShowInDeleteModeOnPhotosAndHolesOnly) {
  open("pe", true);
  auto* photo = tile(1);
  auto* hole = tile(2);
  auto* add = tile(3);
  ASSERT_TRUE(photo && hole && add);
  EXPECT_TRUE(hole->offsetDelete && hole->isCustom && hole->addCustom);
  // The add slot looks like a hole on disk but must offer no deletion.
  EXPECT_TRUE(add->deleteIcon.expired());
  auto holeIcon = hole->deleteIcon.lock();
  ASSERT_NE(holeIcon, nullptr);
  EXPECT_TRUE(holeIcon->isVisible);
  // A hole's icon is centred on its right edge, 14 above its bottom edge.
  EXPECT_DOUBLE_EQ(holeIcon->x, hole->x + 162);
  // A hole on the top row has its y at the bottom edge, so 14 less is 14 above that edge.
  EXPECT_DOUBLE_EQ(holeIcon->y, hole->y - 14);
  ASSERT_TRUE(h->tap(*holeIcon));
  EXPECT_EQ(deleted, (std::vector<int>{2}));
  ASSERT_FALSE(photo->deleteIcon.expired());
  ASSERT_TRUE(h->tap(*photo->deleteIcon.lock()));
  EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
  // The icons lie over the tiles, and their taps must not pass through and open the game.
  EXPECT_EQ(gameSceneVisits, 0);
}

TEST_F(OwnPhotoStrip, TheBottomRowStartsUnderTheFirstTile) {
  open("pppppp");  // seven records: 1 2 3 7 on top, 4 5 6 below
  ASSERT_EQ(tiles().size(), 7u);
  std::vector<int> ids;
  for (auto* t : tiles()) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 3, 7, 5, 6}));
  EXPECT_DOUBLE_EQ(tile(4)->x, tile(1)->x);
  // The columns stay aligned beyond the first, so the whole bottom row is unshifted.
  EXPECT_DOUBLE_EQ(tile(5)->x, tile(2)->x);
  EXPECT_TRUE(tile(7)->onTopRow);
  EXPECT_EQ(promo.asked, 0);
}

TEST_F(OwnPhotoStrip, LeavingEndsDeleteMode) {
  open("p", true);
  ASSERT_NE(h->findByName("deleteToggle"), nullptr);
  ASSERT_TRUE(h->tap(*levelScene()->backButton()));
  h->advance(300);
  // The handler belongs to the app and outlives the scene, so the mode would still be on at the
  // next visit if leaving did not end it.
  EXPECT_FALSE(app->ownPhotoHandler().puzzleDeleteMode());
}

}  // namespace
}  // namespace game::menustest

namespace game::menustest {
namespace {

// --- thumbnails ---

struct StripThumbnails : MenusFixture {
  // Goes to the strip of the app's own pictures and stops in the frame that built it.
  void openAndStopAtTheFirstFrame() {
    // No transition, so the strip can be caught in the frame that builds it.
    h->scenes().gotoScene(kLevelSceneName, {.effect = "none", .time = 0, .args = LevelSceneArgs{}});
    // Steps single frames and stops as soon as the strip exists; advancing by a span of time could
    // already bring in results from the worker. The limit of 10 keeps a scene that does not open
    // from looping on.
    for (int i = 0; i < 10 && !(levelScene() && levelScene()->strip().exists()); ++i) h->step();
    ASSERT_TRUE(levelScene() && levelScene()->strip().exists());
  }
  bool inView(const MenuItem& t) {
    // The content moves left as the strip scrolls on, so the negated x is the strip's place at the
    // left screen edge.
    const double left = -levelScene()->strip().getContentPosition().x;
    // A tile that shows just in part counts as in view.
    return t.left() + t.width() >= left && t.left() <= left + app->core().screen().width;
  }
  static bool showsItsPicture(const MenuItem& t) {
    for (const auto& c : t.children())
      if (c->name == "levelPicture") {
        auto* img = dynamic_cast<const engine::Image*>(c.get());
        // The child alone is not enough: an image that failed to load must not pass as a picture.
        return img && img->isLoaded();
      }
    return false;
  }
  // Waits, as a headless frame does, for the worker's results rather than for a
  // span of frame time: a slow build (a sanitizer's) takes longer in real time.
  void waitForThumbnails() {
    // A limit in real time, so a lost result ends in a failed check and not in a test that hangs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (levelScene()->strip().picturesPending() > 0 && std::chrono::steady_clock::now() < giveUp) {
      // Sleeps until the worker posts a result or 50 ms pass; the step after it takes the result
      // in.
      h->runtime().waitForPost(50);
      h->runtime().step();
    }
    ASSERT_EQ(levelScene()->strip().picturesPending(), 0);
  }
};

// The frame that builds the strip decodes nothing: every thumbnail comes from the
// worker, those of the tiles in view before any other.
TEST_F(StripThumbnails, TheFrameThatBuildsTheStripDecodesNothingAndTheTilesInViewComeFirst) {
  build();
  toMenu();
  openAndStopAtTheFirstFrame();
  int inViewCount = 0;
  for (auto* t : tiles()) {
    SCOPED_TRACE(t->id);
    EXPECT_TRUE(t->picturePending()) << "decoded on the event thread";
    EXPECT_FALSE(showsItsPicture(*t));
    if (inView(*t)) ++inViewCount;
  }
  // Makes sure that some tiles are in view, or the check of the order below would pass with
  // nothing to compare.
  EXPECT_GE(inViewCount, 4);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Not left to waitForThumbnails, because the order can be seen just between the steps, while
  // some pictures are still pending.
  while (levelScene()->strip().picturesPending() > 0 && std::chrono::steady_clock::now() < giveUp) {
    h->runtime().waitForPost(50);
    h->runtime().step();
    bool viewWaits = false, otherShows = false;
    for (auto* t : tiles()) {
      if (inView(*t) && t->picturePending()) viewWaits = true;
      if (!inView(*t) && !t->picturePending()) otherShows = true;
    }
    // Looks at states, not at single results: if one step delivers several pictures, their order
    // within that step does not matter.
    ASSERT_FALSE(viewWaits && otherShows) << "a tile out of view came before one in view";
  }
  // The loop above also ends when its time is up; this asserts that nothing is pending.
  waitForThumbnails();
  for (auto* t : tiles()) {
    SCOPED_TRACE(t->id);
    EXPECT_TRUE(showsItsPicture(*t));
    EXPECT_FALSE(t->isMissing);
  }
}

TEST_F(StripThumbnails, ARevisitDecodesNothingAndShowsEveryTileAtOnce) {
  build();
  toMenu();
  openAndStopAtTheFirstFrame();
  waitForThumbnails();
  auto& cache = app->core().thumbnails();
  const auto decoded = cache.decodeCount();
  // At least one decode for each of the 30 pictures, which shows that the first visit did fill the
  // cache.
  EXPECT_GE(decoded, 30u);
  h->scenes().gotoScene(kMenuSceneName);
  h->advance(300);
  openAndStopAtTheFirstFrame();
  // Already 0 in the frame that builds the strip, so the pictures come from the cache and not from
  // a fast worker.
  EXPECT_EQ(levelScene()->strip().picturesPending(), 0u);
  for (auto* t : tiles()) EXPECT_TRUE(showsItsPicture(*t)) << t->id;
  EXPECT_EQ(cache.decodeCount(), decoded);
}

}  // namespace
}  // namespace game::menustest
