/*
 * Puts ads, alerts, a consent form, a photo picker, link cards and notices on a real Stage through
 * StagePresenter and works them with simulated touches. The tests connect a service to the
 * fixture's presenter, find the overlay's parts by object name and tap them; the touch travels
 * through InputManager to the overlay and back to the service, whose events or results are then
 * checked. A large rectangle in the scene below counts the taps that get past an overlay. Time is
 * moved by hand with step() and advance().
 */
#include "engine/device/stage_presenter.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/device/ad_sdk.hpp"
#include "engine/device/native_alert.hpp"
#include "engine/device/native_services.hpp"
#include "engine/device/photo_source.hpp"
#include "engine/device/store_review.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_manager.hpp"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Searches depth first, parents before children, and returns the first match, or null if there is
// none, which is how the tests tell that an overlay has gone. It cannot show that a name occurs
// only once.
DisplayObject* findIn(DisplayObject* obj, std::string_view name) {
  if (!obj) return nullptr;
  if (obj->name == name) return obj;
  if (obj->isGroup())
    for (const auto& c : static_cast<Group*>(obj)->children())
      if (auto* f = findIn(c.get(), name)) return f;
  return nullptr;
}

// The stage is declared before the input manager and the presenter, which both refer to it, so it
// is built before them and destroyed after them.
struct Presenting : ::testing::Test {
  Runtime runtime;
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(960, 640);
  InputManager input{runtime, [this] { return static_cast<DisplayObject*>(stage.get()); }};
  StagePresenter presenter{runtime, *stage};
  int tapsBelow = 0;

  void SetUp() override {
    // Something in a scene under every overlay.
    auto below = make<Rect>(stage->scenes().get(), 2000, 2000);
    // The rectangle is placed by its centre, so it spans -760 to 1240 across and -840 to 1160 down
    // and lies under every point tapped in these tests.
    below->x = 240;
    below->y = 160;
    below->onTap = [this](TapEvent&) {
      ++tapsBelow;
      return true;
    };
  }
  DisplayObject* find(std::string_view name) { return findIn(stage.get(), name); }
  // The runtime steps after each half of the touch, so press and release fall in separate frames
  // and their effects are done when this returns.
  void tapAt(double x, double y) {
    input.touchBegan(1, x, y);
    runtime.step();
    input.touchEnded(1, x, y);
    runtime.step();
  }
  // Returns false if nothing has that name, so a missing button fails the test at once. The bounds
  // are copied before the touch, because the tap may remove the object.
  bool tap(std::string_view name) {
    DisplayObject* obj = find(name);
    if (!obj) return false;
    const Bounds b = obj->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  }
  // Looked up afresh each time, since the overlay can go away between calls. Null if it is gone or
  // is not a Text.
  const Text* countdownText() { return dynamic_cast<const Text*>(find("standinAdCountdown")); }
};

}  // namespace

TEST_F(Presenting, RewardedAdCoversTheScreenCountsDownAndCloses) {
  AdSdkSettings s;
  s.rewardAfterMs = 3000;
  AdSdkStandin ads(runtime, s, &presenter);
  std::vector<std::string> phases;
  ads.init([&](const AdEvent& e) { phases.push_back(e.phase); }, true).release();
  // Init and load both answer later, so time is moved on after each one before the next call.
  runtime.advance(400);
  ads.load("rewardedVideo", {"unit", true, true, false});
  runtime.advance(1000);
  ads.show("rewardedVideo");
  ASSERT_NE(find("standinAd"), nullptr);
  ASSERT_NE(countdownText(), nullptr);
  EXPECT_EQ(countdownText()->text(), "Reward in 3 s");
  // 1010 ms into the ad 1990 ms are left, shown as 2 s because the countdown rounds up. The 2100
  // ms below bring the total to 3110, past the 3000 set above, and the reward is earned.
  runtime.advance(1010);
  EXPECT_EQ(countdownText()->text(), "Reward in 2 s");

  tapAt(240, 160);  // the middle of the ad
  EXPECT_EQ(tapsBelow, 0) << "the ad takes every touch";
  runtime.advance(2100);
  EXPECT_EQ(countdownText()->text(), "Reward earned");

  ASSERT_TRUE(tap("standinAdClose"));
  EXPECT_EQ(find("standinAd"), nullptr);
  EXPECT_EQ(phases, (std::vector<std::string>{"init", "loaded", "displayed", "reward", "closed"}));
  // The same spot that the ad blocked now reaches the rectangle, which shows that the earlier zero
  // was the ad's doing.
  tapAt(240, 160);
  EXPECT_EQ(tapsBelow, 1);
}

TEST_F(Presenting, AlertButtonsAnswerTheAlert) {
  NativeAlerts alerts(runtime, &presenter);
  AlertResult result;
  alerts
      .showAlert("Download this pack?", "Watch a short video first.", {"Yes", "No"},
                 [&](const AlertResult& r) { result = r; })
      .release();
  ASSERT_NE(find("standinAlert"), nullptr);
  tapAt(20, 20);  // outside the dialog: nothing below is reached, the alert stays
  EXPECT_EQ(tapsBelow, 0);
  EXPECT_EQ(alerts.openCount(), 1u);
  // Buttons are numbered from 1, in their names and in the result alike, so the second one, "No",
  // gives index 2.
  ASSERT_TRUE(tap("standinAlertButton2"));
  EXPECT_EQ(result.action, "clicked");
  EXPECT_EQ(result.index, 2);
  EXPECT_EQ(find("standinAlert"), nullptr);
}

TEST_F(Presenting, ConsentFormAnswers) {
  AdSdkSettings s;
  s.formLoadDelayMs = 0;
  AdSdkStandin ads(runtime, s, &presenter);
  std::vector<std::string> events;
  ads.init([&](const AdEvent& e) { events.push_back(e.phase + " " + e.type); }, false).release();
  runtime.advance(400);
  ads.loadConsentForm();
  runtime.step();
  ads.showConsentForm();
  ASSERT_NE(find("standinConsent"), nullptr);
  // "No" also ends in the status "obtained": it tells that the form was answered, not what the
  // answer was.
  ASSERT_TRUE(tap("standinConsentNo"));
  EXPECT_EQ(find("standinConsent"), nullptr);
  EXPECT_EQ(events.back(), "closed ump");
  EXPECT_EQ(ads.getConsentFormStatus().consentStatus, "obtained");
}

TEST_F(Presenting, PhotoPickerPicksAndPages) {
  const fs::path dir = fs::temp_directory_path() / ("glintwood-picker-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Ten files fill one page of eight and leave two for the next. Their contents are no pictures,
  // so the picker also has to cope with files it cannot decode.
  for (int i = 0; i < 10; ++i) std::ofstream(dir / ("photo" + std::to_string(i) + ".jpg")) << "not really a jpeg";
  PhotoSettings ps;
  ps.pictureFolder = dir;
  PhotoSource photos(runtime, ps, &presenter);
  std::optional<PhotoResult> result;
  photos.selectPhoto([&](const PhotoResult& r) { result = r; }).release();
  ASSERT_NE(find("standinPhotoPicker"), nullptr);
  EXPECT_NE(find("standinPhoto8"), nullptr);
  EXPECT_EQ(find("standinPhotoPrev"), nullptr);
  ASSERT_TRUE(tap("standinPhotoNext"));
  runtime.step();
  EXPECT_EQ(find("standinPhoto3"), nullptr) << "the second page holds the last two";
  // Slots are numbered from 1 on each page. The second page holds photo8.jpg and photo9.jpg, so
  // slot 2 is photo9.jpg and slot 3 does not exist.
  ASSERT_TRUE(tap("standinPhoto2"));
  runtime.step();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->completed);
  EXPECT_EQ(result->image, dir / "photo9.jpg");
  EXPECT_EQ(find("standinPhotoPicker"), nullptr);

  // Cleared so that the check after the cancel cannot pass on the first request's result.
  result.reset();
  photos.selectPhoto([&](const PhotoResult& r) { result = r; }).release();
  ASSERT_TRUE(tap("standinPhotoCancel"));
  runtime.step();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->completed);
  fs::remove_all(dir);
}

TEST_F(Presenting, AStoreLinkShowsACardNamingTheStoreAndTheAppUntilItsCloseButton) {
  DeviceProfile profile;
  NativeServices native(runtime, profile);
  native.setPresenter(&presenter);
  ASSERT_TRUE(native.openUrl("market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmora"));
  auto* card = find("standinLink");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->parent(), stage->topLevel().get()) << "above every scene";
  auto* store = dynamic_cast<const Text*>(find("standinLinkStore"));
  auto* app = dynamic_cast<const Text*>(find("standinLinkApp"));
  ASSERT_NE(store, nullptr);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(store->text(), "Google Play");
  EXPECT_EQ(app->text(), "se.velmora.critterly");
  tapAt(240, 160);
  EXPECT_EQ(tapsBelow, 0) << "a tap on the card stays there";
  tapAt(20, 20);
  EXPECT_EQ(tapsBelow, 1) << "the app around the card goes on taking touches";

  // A second link takes the first one's place.
  ASSERT_TRUE(native.openUrl("https://apps.apple.com/app/id1000000331?action=write-review&mt=8"));
  std::size_t cards = 0;
  // Counted among the children, because find() stops at the first match and would not notice a
  // second card.
  for (const auto& c : stage->topLevel()->children()) cards += c->name == "standinLink";
  EXPECT_EQ(cards, 1u);
  EXPECT_EQ(dynamic_cast<const Text*>(find("standinLinkStore"))->text(), "App Store");
  // An App Store id is bare digits, so the card puts "id" in front of it; the Google package name
  // above is shown as it is.
  EXPECT_EQ(dynamic_cast<const Text*>(find("standinLinkApp"))->text(), "id 1000000331");

  ASSERT_TRUE(tap("standinLinkClose"));
  EXPECT_EQ(find("standinLink"), nullptr);
  EXPECT_FALSE(native.isLinkCardShowing());
  tapAt(240, 160);
  EXPECT_EQ(tapsBelow, 2);

  // A web page has no store or app, so the card shows "Web page" and the host in their places.
  ASSERT_TRUE(native.openUrl("https://www.velmora.se/privacy"));
  EXPECT_EQ(dynamic_cast<const Text*>(find("standinLinkStore"))->text(), "Web page");
  EXPECT_EQ(dynamic_cast<const Text*>(find("standinLinkApp"))->text(), "www.velmora.se");
  // Closed by the service this time, not by its button; the card has to leave the stage all the
  // same.
  EXPECT_TRUE(native.closeLinkCard());
  EXPECT_EQ(find("standinLink"), nullptr);
}

TEST_F(Presenting, StoreReviewShowsANoticeThatGoesAway) {
  DeviceProfile profile;
  StoreReview review(runtime, profile, &presenter);
  EXPECT_TRUE(review.showRatingPopup("se.velmora.puzzle.glintwood.free", {"google"}));
  ASSERT_NE(find("standinNotice"), nullptr);
  tapAt(240, 300);
  EXPECT_EQ(tapsBelow, 1) << "a notice takes no touches";
  // Nobody closes the notice: it goes by itself once its time is up, and the extra 50 ms carry the
  // clock safely past that moment.
  runtime.advance(StoreReview::kNoticeMs + 50);
  EXPECT_EQ(find("standinNotice"), nullptr);
}
