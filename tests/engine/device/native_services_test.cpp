#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/files/scratch_dir.hpp"

using engine::DeviceProfile;
using engine::NativeServices;
using engine::Runtime;

namespace {

struct Native : ::testing::Test {
  Runtime runtime;
  DeviceProfile profile;
  std::vector<std::vector<std::string>> launched;
  std::unique_ptr<NativeServices> native;

  void SetUp() override { make({}); }
  void make(engine::NativeSettings settings) {
    native = std::make_unique<NativeServices>(runtime, profile, settings);
    native->setLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
};

}  // namespace

TEST_F(Native, OpenUrlTakesOnlyWebLinksAndStoreSchemes) {
  struct Case {
    const char* url;
    bool taken;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=a.b", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/x", true},
      {"market://details?id=se.velmora.app", true},
      {"amzn://apps/android?p=se.velmora.app", true},
      {"samsungapps://ProductDetail/se.velmora.app", true},
      {"itms-apps://itunes.apple.com/app/id123", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://x#Intent;end", false},
      {"mailto:a@b.c", false},
      {"https://", false},
      {"https:///path", false},
      {"https://a b", false},
      {"https://a\n-rm", false},
      {"example.org", false},
      {"", false},
      {"--help", false},
  };
  for (const auto& c : cases) EXPECT_EQ(native->openUrl(c.url), c.taken) << c.url;
  EXPECT_EQ(native->openedUrls().size(), 7u);
  EXPECT_EQ(native->calls().size(), std::size(cases)) << "refused URLs are recorded too";
  EXPECT_TRUE(launched.empty()) << "the opener is off by default";
}

TEST_F(Native, OnlyWebLinksReachTheOpenerAsOneArgument) {
  make({.immersiveFails = false, .openWebLinks = true, .opener = "xdg-open"});
  native->openUrl("https://example.org/a?b=1&c=$(reboot)");
  native->openUrl("market://details?id=se.velmora.app");
  native->openUrl("file:///etc/passwd");
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=1&c=$(reboot)"}));
  EXPECT_EQ(native->launchedUrls(), (std::vector<std::string>{"https://example.org/a?b=1&c=$(reboot)"}));
}

TEST(NativeSpawn, RunsAProgramWithoutAShell) {
  EXPECT_TRUE(NativeServices::spawnDetached({"true", "https://example.org/;false"}));
  testsupport::ScratchDir dir;
  EXPECT_FALSE(NativeServices::spawnDetached({(dir / "no-such-folder" / "glintwood-opener").string(), "x"}));
  EXPECT_FALSE(NativeServices::spawnDetached({}));
}

TEST_F(Native, ImmersiveModeCanBeMadeToFail) {
  EXPECT_NO_THROW(native->setAndroidImmersive());
  EXPECT_TRUE(native->isImmersive());
  make({.immersiveFails = true});
  EXPECT_THROW(native->setAndroidImmersive(), std::runtime_error);
  EXPECT_FALSE(native->isImmersive());
  ASSERT_EQ(native->calls().size(), 1u);
  EXPECT_FALSE(native->calls()[0].result);
}

TEST_F(Native, StatusBarAndExitRequest) {
  native->hideStatusBar();
  EXPECT_TRUE(native->isStatusBarHidden());
  EXPECT_FALSE(runtime.exitRequested());
  native->requestExit();
  EXPECT_TRUE(runtime.exitRequested());
}

TEST_F(Native, SchemesAndIconsComeFromTheProfile) {
  profile.installedApps = {"se.velmora.companion"};
  profile.urlSchemes = {"se.velmora.companion"};
  EXPECT_TRUE(native->canOpenUrl("se.velmora.companion://"));
  EXPECT_FALSE(native->canOpenUrl("other.app://"));
  EXPECT_TRUE(native->canOpenUrl("https://example.org"));
  EXPECT_FALSE(native->canOpenUrl("no scheme"));

  auto icon = native->loadInstalledAppIcon("se.velmora.companion");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->packageId, "se.velmora.companion");
  EXPECT_FALSE(native->loadInstalledAppIcon("se.velmora.other").has_value());
  EXPECT_FALSE(native->loadInstalledAppIcon("../se.velmora.companion").has_value());

  profile.platform = "ios";  // no icons of other apps there
  EXPECT_FALSE(native->loadInstalledAppIcon("se.velmora.companion").has_value());
}

TEST(StoreReviewStandin, OpensWhereThePlatformHasIt) {
  Runtime runtime;
  DeviceProfile profile;
  engine::StoreReview review(runtime, profile);
  EXPECT_TRUE(review.showRatingPopup("se.velmora.puzzle.glintwood.free", {"google"}));
  EXPECT_FALSE(review.requestIosReview()) << "not on Android";
  profile.targetStore = "amazon";
  EXPECT_FALSE(review.showRatingPopup("se.velmora.puzzle.glintwood.free", {"google"}));
  EXPECT_FALSE(review.showRatingPopup("bad id!", {}));
  profile.platform = "ios";
  EXPECT_TRUE(review.requestIosReview());

  ASSERT_EQ(review.requests().size(), 5u);
  EXPECT_EQ(review.requests()[0].kind, "ratePopup");
  EXPECT_TRUE(review.requests()[0].opened);
  EXPECT_FALSE(review.requests()[2].opened);
  EXPECT_EQ(review.requests()[4].kind, "iosReview");
  EXPECT_TRUE(review.requests()[4].opened);
}
