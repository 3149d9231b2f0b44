// Store links: the exact link per store, overrides and their precedence, the
// configuration's prefixes, and the targets a link is built from.

#include <gtest/gtest.h>

#include "tests/game/promo/screens_fixture.hpp"

namespace {

using screenstest::ScreensTest;
// Opens store links and compares them, character by character, with what the platform was asked to
// open. The store comes from config_.Market, hosts and affiliate token from settings_, and
// prefixes from the configuration given to info_; the tests change these between calls and the
// next link follows them. This constant equals the package name the fixture puts in config_, which
// Google links carry as the campaign. The last test covers the step before, taking the target out
// of an app record.
const std::string kOwn = "se.velmora.puzzle.glintwood.free";

class LinksTest : public ScreensTest {
 protected:
  // Returns just the links this call added to the recorded list, so earlier calls in the same test
  // do not count. An empty result means nothing was opened, and comparing with a list of one also
  // rules out a second link.
  std::vector<std::string> open(const std::string& overrideUrl, const std::string& target, const std::string& source) {
    const std::size_t before = opened().size();
    links_.openLink(overrideUrl, target, source);
    // Kept in a local so that begin and end below belong to the same container.
    const auto all = opened();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
};

// The Google referrer is one query value holding a small query of its own, so it is encoded as a
// whole: = becomes %3D and & becomes %26. The source is encoded once before that, hence twice in
// all: "a b" turns into a%20b and then a%2520b. An empty source is sent as "unspecified".
TEST_F(LinksTest, TheLinkOfEachStore) {
  settings_.affiliateToken = "ab12cd3";
  struct Case {
    const char* store;
    const char* target;
    const char* source;
    // A string rather than a literal, because the Google links are joined with kOwn at run time.
    std::string link;
  };
  const std::vector<Case> cases = {
      {"google", "se.velmora.critterly", "Velmora",
       "market://details?id=se.velmora.critterly&referrer=utm_source%3DVelmora%26utm_campaign%3D" + kOwn},
      {"google", "se.velmora.critterly", "",
       "market://details?id=se.velmora.critterly&referrer=utm_source%3Dunspecified%26utm_campaign%3D" + kOwn},
      {"google", "se.velmora.critterly", "a b&c=d",
       "market://details?id=se.velmora.critterly&referrer=utm_source%3Da%2520b%2526c%253Dd%26utm_campaign%3D" + kOwn},
      {"apple", "1000000412", "VelmoraInline", "https://apps.apple.com/app/id1000000412?mt=8&ct=xp&at=ab12cd3"},
      {"amazon", "se.velmora.critterly", "VelmoraInline",
       "https://www.amazon.com/gp/mas/dl/android?p=se.velmora.critterly"},
      {"samsung", "se.velmora.critterly", "VelmoraInline", "market://details?id=se.velmora.critterly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.store) + " " + c.source);
    config_.Market = c.store;
    EXPECT_EQ(open("", c.target, c.source), std::vector<std::string>{c.link});
  }
  // An unidentified market is logged as an error but does not stop the link: each case above still
  // opened one.
  EXPECT_TRUE(logged("Error: failed to identify market"));
  EXPECT_TRUE(
      logged("Opening link to google, target = se.velmora.critterly, source = unspecified, campaign = " + kOwn));
}

// One host ends in a slash and the other does not, and both give a single slash before the path.
// The token is encoded too, so its space arrives as %20.
TEST_F(LinksTest, TheStoreHostsAndTheTokenAreSettings) {
  settings_.appStoreHost = "https://store.example.test/";
  settings_.amazonStoreHost = "https://amazon.example.test";
  settings_.affiliateToken = "x y";
  config_.Market = "apple";
  EXPECT_EQ(open("", "7", ""), std::vector<std::string>{"https://store.example.test/app/id7?mt=8&ct=xp&at=x%20y"});
  config_.Market = "amazon";
  EXPECT_EQ(open("", "se.velmora.motorby", ""),
            std::vector<std::string>{"https://amazon.example.test/gp/mas/dl/android?p=se.velmora.motorby"});
}

// A configured prefix replaces the store's built-in beginning, and the target follows it directly.
// For Google the referrer is still added at the end.
TEST_F(LinksTest, PrefixesFromTheConfiguration) {
  auto c = screenstest::config();
  c["moregames"]["googleprefix"] = "https://play.example.test/store/apps/details?id=";
  c["moregames"]["appleprefix"] = "itms-apps://itunes.example.test/app/id";
  c["moregames"]["applesuffix"] = "?mt=8";
  c["moregames"]["amazonprefix"] = "amzn://apps/android?p=";
  info_.setConfig(c);
  config_.Market = "google";
  EXPECT_EQ(open("", "se.velmora.critterly", "Velmora"),
            std::vector<std::string>{"https://play.example.test/store/apps/details?id=se.velmora.critterly&referrer="
                                     "utm_source%3DVelmora%26utm_campaign%3D" +
                                     kOwn});
  // This store borrows the Google prefix but gets no referrer.
  config_.Market = "samsung";
  EXPECT_EQ(open("", "se.velmora.critterly", "Velmora"),
            std::vector<std::string>{"https://play.example.test/store/apps/details?id=se.velmora.critterly"});
  // The configured suffix takes the place of the whole built-in tail, so ct and at are gone as
  // well.
  config_.Market = "apple";
  EXPECT_EQ(open("", "1000000412", ""),
            std::vector<std::string>{"itms-apps://itunes.example.test/app/id1000000412?mt=8"});
  config_.Market = "amazon";
  EXPECT_EQ(open("", "se.velmora.critterly", ""),
            std::vector<std::string>{"amzn://apps/android?p=se.velmora.critterly"});
}

// An override decides alone: when it is refused, the valid target passed with it is not used
// instead. Targets are checked before they go into a link, since an & in one could add parameters
// to the store address.
TEST_F(LinksTest, OverridesAndTargetsThatMakeNoLink) {
  config_.Market = "google";
  // An override wins over the target, and is opened as it stands.
  EXPECT_EQ(open("https://example.org/page?x=1", "se.velmora.critterly", "Velmora"),
            std::vector<std::string>{"https://example.org/page?x=1"});
  EXPECT_TRUE(logged("Opening link using override: https://example.org/page?x=1"));
  // An override the platform does not open (not a web or store link) opens nothing.
  EXPECT_TRUE(open("file:///etc/passwd", "se.velmora.critterly", "").empty());
  // Nothing to open.
  EXPECT_TRUE(open("", "", "Velmora").empty());
  // Not a package id.
  EXPECT_TRUE(open("", "se.velmora.x&referrer=evil", "Velmora").empty());
  EXPECT_TRUE(open("", "../x y", "Velmora").empty());
  config_.Market = "apple";
  // An Apple target must be digits only with a value above zero, so "000" fails as "0" does, and a
  // package name is no substitute.
  for (const char* bad : {"0", "000", "-4", "12a", "se.velmora.critterly", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(open("", bad, "").empty());
  }
}

// An empty string stands for no target, which openLink answers by opening nothing. The Apple id is
// a number in the record and becomes decimal text. If it is absent or 0 the package is not used in
// its place, and a package of the wrong type or with a space is dropped.
TEST(PromoLinksTarget, FromAnAppRecordPerStore) {
  const nlohmann::json app = {{"package", "se.velmora.critterly"}, {"appleid", 1000000412}};
  EXPECT_EQ(game::PromoLinks::targetOf(app, "google"), "se.velmora.critterly");
  EXPECT_EQ(game::PromoLinks::targetOf(app, "samsung"), "se.velmora.critterly");
  EXPECT_EQ(game::PromoLinks::targetOf(app, "apple"), "1000000412");
  EXPECT_EQ(game::PromoLinks::targetOf({{"package", "x"}, {"appleid", 0}}, "apple"), "");
  EXPECT_EQ(game::PromoLinks::targetOf({{"package", "x"}}, "apple"), "");
  EXPECT_EQ(game::PromoLinks::targetOf({{"package", 5}}, "google"), "");
  EXPECT_EQ(game::PromoLinks::targetOf({{"package", "a b"}}, "google"), "");
  EXPECT_EQ(game::PromoLinks::targetOf(nlohmann::json::array(), "google"), "");
}

}  // namespace
