/*
 * Feeds URLs, app ids and mode changes to NativeServices and checks return values together with
 * the records it keeps. openUrl decides whether a link is refused, put on a presenter's card or
 * passed to a launcher, and open listeners hear the links it takes. The fixture's launcher only
 * stores the argument list, so openUrl starts no browser here; the spawn test is the one that runs
 * a real program. Link parsing and the store review are tested on their own, without the fixture.
 */
#include "engine/device/native_services.hpp"
#include "engine/device/store_review.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "tests/engine/files/scratch_dir.hpp"

using engine::DeviceProfile;
using engine::NativeServices;
using engine::Runtime;

namespace {

// Members are destroyed in reverse order, so native goes first, while the runtime and profile it
// was built on and the vector its launcher writes to still exist. Keep native last when adding
// members.
struct Native : ::testing::Test {
  Runtime runtime;
  DeviceProfile profile;
  std::vector<std::vector<std::string>> launched;
  std::unique_ptr<NativeServices> native;

  void SetUp() override { make({}); }
  // Replaces the services, so calls() and openedUrls() start empty again and the launcher has to
  // be set anew. launched belongs to the fixture and is not cleared.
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
  // The seven are three web links and four store links. calls() holds all 18 rows, one for each
  // openUrl call, whatever its answer.
  EXPECT_EQ(native->openedUrls().size(), 7u);
  EXPECT_EQ(native->calls().size(), std::size(cases)) << "refused URLs are recorded too";
  EXPECT_TRUE(launched.empty()) << "the opener is off by default";
}

TEST_F(Native, OnlyWebLinksReachTheOpenerAsOneArgument) {
  make({.immersiveFails = false, .openWebLinks = true, .opener = "xdg-open"});
  // The & and $( ) would mean something to a shell. They have to come out unchanged inside a
  // single argument; the launcher only records them, so nothing runs.
  native->openUrl("https://example.org/a?b=1&c=$(reboot)");
  native->openUrl("market://details?id=se.velmora.app");
  native->openUrl("file:///etc/passwd");
  // The market link is accepted but never handed to the opener, and the file link is refused, so
  // of three calls only the first launches anything.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=1&c=$(reboot)"}));
  EXPECT_EQ(native->launchedUrls(), (std::vector<std::string>{"https://example.org/a?b=1&c=$(reboot)"}));
}

TEST(NativeSpawn, RunsAProgramWithoutAShell) {
  // A shell would end the command at the semicolon and then run false. Passed as a plain argument,
  // the whole text goes to true, which ignores it.
  EXPECT_TRUE(NativeServices::spawnDetached({"true", "https://example.org/;false"}));
  testsupport::ScratchDir dir;
  // The folder was never created in the scratch directory, so the program cannot start, and the
  // caller has to learn this from the return value. An empty argument list is refused in the same
  // way.
  EXPECT_FALSE(NativeServices::spawnDetached({(dir / "no-such-folder" / "glintwood-opener").string(), "x"}));
  EXPECT_FALSE(NativeServices::spawnDetached({}));
}

TEST_F(Native, ImmersiveModeCanBeMadeToFail) {
  EXPECT_NO_THROW(native->setAndroidImmersive());
  EXPECT_TRUE(native->isImmersive());
  make({.immersiveFails = true});
  EXPECT_THROW(native->setAndroidImmersive(), std::runtime_error);
  EXPECT_FALSE(native->isImmersive());
  // One call, not two: the successful one was recorded by the services that make() has since
  // replaced. The failing call is recorded with a false result even though it throws.
  ASSERT_EQ(native->calls().size(), 1u);
  EXPECT_FALSE(native->calls()[0].result);
}

TEST_F(Native, StatusBarAndExitRequest) {
  native->hideStatusBar();
  EXPECT_TRUE(native->isStatusBarHidden());
  EXPECT_FALSE(runtime.exitRequested());
  // The request only raises a flag on the runtime, so the test process runs on and can read it.
  native->requestExit();
  EXPECT_TRUE(runtime.exitRequested());
}

TEST_F(Native, SchemesAndIconsComeFromTheProfile) {
  // The profile is changed after SetUp has built the services, and the answers follow it, so they
  // are worked out from the live profile at each call and not from a copy taken at construction.
  profile.installedApps = {"se.velmora.companion"};
  profile.urlSchemes = {"se.velmora.companion"};
  // Schemes are listed without "://", and a link with nothing after it is enough to ask about one.
  // Web links need no entry in the list.
  EXPECT_TRUE(native->canOpenUrl("se.velmora.companion://"));
  EXPECT_FALSE(native->canOpenUrl("other.app://"));
  EXPECT_TRUE(native->canOpenUrl("https://example.org"));
  EXPECT_FALSE(native->canOpenUrl("no scheme"));

  auto icon = native->loadInstalledAppIcon("se.velmora.companion");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->packageId, "se.velmora.companion");
  EXPECT_FALSE(native->loadInstalledAppIcon("se.velmora.other").has_value());
  // The id has to match an installed app as a whole: a path in front of a listed id gives no icon.
  EXPECT_FALSE(native->loadInstalledAppIcon("../se.velmora.companion").has_value());

  profile.platform = "ios";  // no icons of other apps there
  EXPECT_FALSE(native->loadInstalledAppIcon("se.velmora.companion").has_value());
}

TEST(NativeLinks, DescribeNamesTheStoreAndTheAppOfALink) {
  struct Case {
    const char* url;
    // The store can follow from the scheme, the host or the path: the plain http row on a local
    // port counts as Amazon through its /gp/mas/dl/android path. It is empty for an ordinary web
    // page.
    const char* store;
    // Taken from id= for Google, p= for Amazon, the last path segment for Samsung and the digits
    // after "id" for Apple. Percent codes are decoded, so %2E becomes a dot, but an id holding %0A
    // or %00 keeps its codes as written, so no control character gets into the text. A link that
    // names no app leaves it empty.
    const char* app;
    // Set by action=write-review in an App Store link.
    bool ratingPage;
    // Filled for ordinary web pages only, in lower case and with the port kept: Example.ORG:8443
    // gives example.org:8443.
    const char* host;
  } cases[] = {
      {"market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmora", "Google Play", "se.velmora.critterly",
       false, ""},
      {"https://play.google.com/store/apps/details?id=se.velmora.critterly", "Google Play", "se.velmora.critterly",
       false, ""},
      {"amzn://apps/android?p=se.velmora.critterly", "Amazon Appstore", "se.velmora.critterly", false, ""},
      {"https://www.amazon.com/gp/mas/dl/android?p=se.velmora.critterly", "Amazon Appstore", "se.velmora.critterly",
       false, ""},
      {"http://127.0.0.1:8080/gp/mas/dl/android?p=se.velmora.critterly", "Amazon Appstore", "se.velmora.critterly",
       false, ""},
      {"samsungapps://ProductDetail/se.velmora.critterly", "Galaxy Store", "se.velmora.critterly", false, ""},
      {"https://galaxystore.samsung.com/detail/se.velmora.critterly", "Galaxy Store", "se.velmora.critterly", false,
       ""},
      {"https://apps.apple.com/app/id1000000401?mt=8&ct=xp&at=token", "App Store", "1000000401", false, ""},
      {"https://apps.apple.com/us/app/critterly/id1000000401", "App Store", "1000000401", false, ""},
      {"https://apps.apple.com/app/id1000000331?action=write-review&mt=8", "App Store", "1000000331", true, ""},
      {"itms-apps://itunes.apple.com/app/id1000000401", "App Store", "1000000401", false, ""},
      {"market://details?id=se.velmora%2Ecritterly#top", "Google Play", "se.velmora.critterly", false, ""},
      {"market://details", "Google Play", "", false, ""},
      {"https://play.google.com/store/apps/details?id=a.b%0Alog%00", "Google Play", "a.b%0Alog%00", false, ""},
      {"https://www.velmora.se/privacy", "", "", false, "www.velmora.se"},
      {"HTTPS://Example.ORG:8443/app/page?id=1", "", "", false, "example.org:8443"},
      {"https://example.org/app/idea", "", "", false, "example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const engine::LinkInfo link = NativeServices::describeLink(c.url);
    // The link itself is kept exactly as given, even where the host is put in lower case.
    EXPECT_EQ(link.url, c.url);
    EXPECT_EQ(link.store, c.store);
    EXPECT_EQ(link.app, c.app);
    EXPECT_EQ(link.ratingPage, c.ratingPage);
    EXPECT_EQ(link.host, c.host);
  }
  EXPECT_EQ(NativeServices::describeLink("market://details?id=a.b").describe(), "Google Play page of a.b");
  EXPECT_EQ(NativeServices::describeLink("https://apps.apple.com/app/id7?action=write-review").describe(),
            "App Store rating page of 7");
  EXPECT_EQ(NativeServices::describeLink("https://example.org/a").describe(), "web page https://example.org/a");
}

// Records the cards a presenter is asked to show.
struct CardPresenter : engine::Presenter {
  std::vector<engine::LinkInfo> shown;
  int hidden = 0;
  // The callback of the latest card. The test calls it in place of a tap on the close button.
  std::function<void()> close;
  void showAd(const engine::AdOverlayInfo&, std::function<void()>) override {}
  void updateAdCountdown(int) override {}
  void hideAd() override {}
  void showConsentForm(std::function<void(bool)>) override {}
  void hideConsentForm() override {}
  void showAlert(const engine::AlertInfo&, std::function<void(int)>) override {}
  void hideAlert(std::uint64_t) override {}
  void showPhotoPicker(const std::vector<std::filesystem::path>&, std::function<void(const std::filesystem::path&)>,
                       std::function<void()>) override {}
  void hidePhotoPicker() override {}
  void showLinkCard(const engine::LinkInfo& info, std::function<void()> onClose) override {
    shown.push_back(info);
    close = std::move(onClose);
  }
  void hideLinkCard() override { ++hidden; }
  void showNotice(const std::string&, double) override {}
};

// Store links get a card whether or not the opener is on. A web page gets one only while the
// opener is off, and a refused link never does.
TEST_F(Native, ALinkThatLeavesTheAppShowsItsCardUntilClosed) {
  struct Case {
    const char* url;
    bool openWebLinks;
    bool card;
  } cases[] = {
      {"market://details?id=se.velmora.critterly", false, true},
      {"market://details?id=se.velmora.critterly", true, true},
      {"https://www.amazon.com/gp/mas/dl/android?p=se.velmora.critterly", false, true},
      {"https://www.velmora.se/privacy", false, true},
      {"https://www.velmora.se/privacy", true, false},  // the desktop's browser shows it
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + (c.openWebLinks ? " with the opener" : ""));
    make({.immersiveFails = false, .openWebLinks = c.openWebLinks, .opener = "xdg-open"});
    CardPresenter presenter;
    native->setPresenter(&presenter);
    std::vector<std::string> heard;
    engine::Handle listener = native->addOpenListener([&](const engine::LinkInfo& l) { heard.push_back(l.url); });
    // Taken and shown are separate answers: the privacy page with the opener on is taken, heard
    // and recorded, yet has no card.
    const bool taken = native->openUrl(c.url);
    ASSERT_EQ(presenter.shown.size(), c.card ? 1u : 0u);
    EXPECT_EQ(native->isLinkCardShowing(), c.card);
    EXPECT_EQ(heard, taken ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << "taken links only";
    EXPECT_EQ(native->openedUrls().size(), taken ? 1u : 0u) << "still recorded";
    if (!c.card) continue;
    EXPECT_EQ(presenter.shown[0].url, c.url);
    // The callback leads back into the services, which forget the card and then have the presenter
    // hide it, so hidden goes from 0 to 1.
    presenter.close();  // its close button
    EXPECT_FALSE(native->isLinkCardShowing());
    EXPECT_EQ(presenter.hidden, 1);
    EXPECT_FALSE(native->closeLinkCard()) << "nothing left to close";
    // The old callback can still be called once its card is gone. It must do nothing then, or the
    // presenter would be told to hide twice.
    presenter.close();  // a second tap on the going card
    EXPECT_EQ(presenter.hidden, 1);
    native->setPresenter(nullptr);
  }
}

TEST_F(Native, OpenListenersEndWithTheirHandles) {
  int a = 0, b = 0;
  engine::Handle first = native->addOpenListener([&](const engine::LinkInfo&) { ++a; });
  engine::Handle second;
  second = native->addOpenListener([&](const engine::LinkInfo&) {
    ++b;
    first.cancel();  // a listener may end another while they run
  });
  native->openUrl("market://details?id=a.b");
  native->openUrl("market://details?id=a.b");
  // Listeners run in the order they were added. The first link reaches both, and the second
  // listener then cancels the first, so the next link reaches only the second: a ends at 1 and b
  // at 2.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Assigning an empty handle drops the old one, and that ends its listener.
  second = {};
  native->openUrl("market://details?id=a.b");
  EXPECT_EQ(b, 2);
  engine::Handle late = native->addOpenListener([](const engine::LinkInfo&) {});
  // The services go before the handle here, so cancel() must not reach into them.
  native.reset();
  late.cancel();  // after the services have gone: nothing happens
}

TEST(StoreReviewStandin, OpensWhereThePlatformHasIt) {
  Runtime runtime;
  DeviceProfile profile;
  engine::StoreReview review(runtime, profile);
  // The popup opens only if the profile's target store is among the stores given: the default
  // profile matches "google", and after the change to "amazon" the same call is refused.
  EXPECT_TRUE(review.showRatingPopup("se.velmora.puzzle.glintwood.free", {"google"}));
  EXPECT_FALSE(review.requestIosReview()) << "not on Android";
  profile.targetStore = "amazon";
  EXPECT_FALSE(review.showRatingPopup("se.velmora.puzzle.glintwood.free", {"google"}));
  EXPECT_FALSE(review.showRatingPopup("bad id!", {}));
  profile.platform = "ios";
  EXPECT_TRUE(review.requestIosReview());

  // Refused requests are kept as well, in call order: 0 is the popup that opened, 1 the iOS review
  // refused on Android, 2 the popup refused for Amazon, 3 the bad id and 4 the iOS review that
  // opened.
  ASSERT_EQ(review.requests().size(), 5u);
  EXPECT_EQ(review.requests()[0].kind, "ratePopup");
  EXPECT_TRUE(review.requests()[0].opened);
  EXPECT_FALSE(review.requests()[2].opened);
  EXPECT_EQ(review.requests()[4].kind, "iosReview");
  EXPECT_TRUE(review.requests()[4].opened);
}
