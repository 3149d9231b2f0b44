// The back key while the ad stand-in has something on screen: it belongs to that
// overlay, closes it where the ad would close, and never reaches the app below.

#include <gtest/gtest.h>

#include "engine/device/ad_sdk.hpp"
#include "engine/display/display_object.hpp"
#include "engine/input/input_manager.hpp"

namespace {

struct AdBackKey : ::testing::Test {
  engine::Runtime runtime;
  std::shared_ptr<engine::Group> root = std::make_shared<engine::Group>();
  engine::InputManager input{runtime, [this] { return static_cast<engine::DisplayObject*>(root.get()); }};
  std::unique_ptr<engine::AdSdkStandin> sdk;
  std::vector<std::string> heard;
  std::vector<std::string> below;  // keys that reached the app
  bool leftApp = false;

  void SetUp() override {
    engine::AdSdkSettings s;
    s.formStatus = "available";
    s.consentStatus = "required";
    sdk = std::make_unique<engine::AdSdkStandin>(runtime, s);
    sdk->setInput(&input);
    input
        .addKeyListener([this](const engine::KeyEvent& k) {
          below.push_back(std::string(k.phaseName()) + " " + k.keyName);
          return false;  // the app leaves it to the platform
        })
        .release();
    // The flag latches: once a back key has come through, later keys cannot clear it, so a false
    // value at the end covers the whole test so far.
    input.setDefaultKeyHandler([this](const engine::KeyEvent& k) { leftApp = leftApp || k.keyName == "back"; });
    sdk->init([this](const engine::AdEvent& e) { heard.push_back(e.phase + " " + e.type); }, false).release();
    // The start event has to come before a load, since a load asked for earlier fails.
    runtime.advance(400);
  }
  // The load must have been answered before show, because an ad that is not loaded is refused. The
  // last 20 ms let the display event go out.
  void loadAndShow(const std::string& type) {
    sdk->load(type, {"ca-app-pub-0000000000000000/1111111111", true, true, false});
    runtime.advance(1000);
    sdk->show(type);
    runtime.advance(20);
  }
  void press() {
    input.keyDown("back");
    runtime.advance(20);
    input.keyUp("back");
    runtime.advance(20);
  }
};

TEST_F(AdBackKey, ClosesAnInterstitialAndGoesNoFurther) {
  loadAndShow("interstitial");
  ASSERT_EQ(sdk->showing(), "interstitial");
  press();
  EXPECT_EQ(sdk->showing(), "");
  EXPECT_EQ(heard.back(), "closed interstitial");
  EXPECT_TRUE(below.empty());
  EXPECT_FALSE(leftApp);
  // With the ad gone the key is the app's again.
  press();
  EXPECT_EQ(below, (std::vector<std::string>{"down back", "up back"}));
  EXPECT_TRUE(leftApp);
}

TEST_F(AdBackKey, ARewardedVideoClosesOnlyOnceItsRewardIsEarned) {
  loadAndShow("rewardedVideo");
  press();
  EXPECT_EQ(sdk->showing(), "rewardedVideo");
  EXPECT_TRUE(below.empty());
  // By the end of this step 5160 ms have passed since show: 20 in loadAndShow, 40 in the refused
  // press and 5100 here.
  runtime.advance(5100);  // the reward
  ASSERT_TRUE(sdk->isRewardEarned());
  press();
  EXPECT_EQ(sdk->showing(), "");
  EXPECT_EQ(heard.back(), "closed rewardedVideo");
  EXPECT_TRUE(below.empty());
  EXPECT_FALSE(leftApp);
}

TEST_F(AdBackKey, TheConsentFormWaitsForAnAnswer) {
  sdk->loadConsentForm();
  runtime.advance(1000);
  sdk->showConsentForm();
  ASSERT_TRUE(sdk->isConsentFormShowing());
  press();
  press();
  EXPECT_TRUE(sdk->isConsentFormShowing());
  EXPECT_TRUE(below.empty());
  EXPECT_FALSE(leftApp);
  ASSERT_TRUE(sdk->answerConsentForm(true));
  press();
  EXPECT_EQ(below, (std::vector<std::string>{"down back", "up back"}));
}

// The ad closes on the down, so no overlay is left when the up comes. If the up were let through,
// the app would see a release without its press.
TEST_F(AdBackKey, TheUpOfAPressThatClosedTheAdIsSwallowedToo) {
  loadAndShow("interstitial");
  input.keyDown("back");
  EXPECT_EQ(sdk->showing(), "");
  input.keyUp("back");
  EXPECT_TRUE(below.empty());
  EXPECT_FALSE(leftApp);
  EXPECT_EQ(input.keyListenerCount(), 1u);  // only the app's own
}

}  // namespace
