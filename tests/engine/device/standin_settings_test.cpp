/*
 * Reads JSON through StandinSettings::fromJson and checks the fields it fills and the warnings it
 * collects. A value of the wrong type or an unknown word is expected to leave its field as it was
 * and add a warning, not to throw. The tests go from a complete document, through single mistakes,
 * to a partial document read over settings that already hold values. The picture folder test sets
 * the process environment first, because the folder depends on it.
 */
#include "engine/device/standin_settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using engine::StandinSettings;
using nlohmann::json;

TEST(StandinSettings, ReadsEverySection) {
  const auto s = StandinSettings::fromJson(json::parse(R"({
    "native": {"immersiveFails": true, "openWebLinks": true, "opener": "open"},
    "ads": {"initResult": "fail", "initDelayMs": 10,
            "interstitial": {"fill": "none", "loadDelayMs": 5},
            "rewardedVideo": {"fill": "fail"},
            "rewardAfterMs": 1000, "autoCloseMs": 2000,
            "formStatus": "unavailable", "consentStatus": "obtained", "formLoad": "none", "formLoadDelayMs": 1},
    "photos": {"pictureFolder": "/tmp/p", "hasPhotoLibrary": false, "cameraImage": "/tmp/c.jpg",
               "cameraPermission": "granted", "permissionAnswer": "ask"}
  })"));
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_TRUE(s.native.immersiveFails);
  EXPECT_TRUE(s.native.openWebLinks);
  EXPECT_EQ(s.native.opener, "open");
  EXPECT_EQ(s.ads.initResult, "fail");
  EXPECT_EQ(s.ads.interstitial.fill, "none");
  EXPECT_DOUBLE_EQ(s.ads.interstitial.loadDelayMs, 5);
  EXPECT_EQ(s.ads.rewardedVideo.fill, "fail");
  // This section names only fill, so 800 comes from the default. The interstitial delay of 5 shows
  // that the two ad kinds keep separate values.
  EXPECT_DOUBLE_EQ(s.ads.rewardedVideo.loadDelayMs, 800) << "absent keys keep the default";
  EXPECT_DOUBLE_EQ(s.ads.autoCloseMs, 2000);
  EXPECT_EQ(s.ads.formStatus, "unavailable");
  EXPECT_EQ(s.ads.consentStatus, "obtained");
  EXPECT_EQ(s.ads.formLoad, "none");
  EXPECT_EQ(s.photos.pictureFolder, "/tmp/p");
  EXPECT_FALSE(s.photos.hasPhotoLibrary);
  EXPECT_EQ(s.photos.cameraImage, "/tmp/c.jpg");
  EXPECT_EQ(s.photos.cameraPermission, "granted");
  EXPECT_EQ(s.photos.permissionAnswer, "ask");
}

TEST(StandinSettings, MalformedValuesKeepDefaultsWithAWarning) {
  // Each document holds exactly one mistake, because the loop demands exactly one warning.
  // warningPart is a piece of text that warning must contain, mostly the dotted path of the key.
  struct Case {
    const char* json;
    const char* warningPart;
  } cases[] = {
      {R"({"native": {"immersiveFails": "yes"}})", "native.immersiveFails"},
      {R"({"ads": {"initResult": "maybe"}})", "ads.initResult"},
      {R"({"ads": {"initDelayMs": "300"}})", "ads.initDelayMs"},
      {R"({"ads": {"interstitial": {"fill": 1}}})", "ads.interstitial.fill"},
      {R"({"ads": {"rewardedVideo": []}})", "rewardedVideo"},
      {R"({"photos": {"cameraPermission": "always"}})", "photos.cameraPermission"},
      {R"({"photos": {"pictureFolder": 7}})", "photos.pictureFolder"},
      {R"([1, 2])", "device settings"},
      {R"({"native": true})", "native must be an object"},
      {R"({"ads": [1, 2]})", "ads must be an object"},
      {R"({"photos": "~/Pictures"})", "photos must be an object"},
  };
  const StandinSettings defaults;
  for (const auto& c : cases) {
    StandinSettings s;
    ASSERT_NO_THROW(s = StandinSettings::fromJson(json::parse(c.json))) << c.json;
    // This must stop the test on failure, since the next check indexes warnings[0].
    ASSERT_EQ(s.warnings.size(), 1u) << c.json;
    EXPECT_NE(s.warnings[0].find(c.warningPart), std::string::npos) << s.warnings[0];
    // These fields are compared for every case, so a mistake in one section is also shown to leave
    // the others alone.
    EXPECT_EQ(s.native.immersiveFails, defaults.native.immersiveFails);
    EXPECT_EQ(s.ads.initResult, defaults.ads.initResult);
    EXPECT_DOUBLE_EQ(s.ads.initDelayMs, defaults.ads.initDelayMs);
    EXPECT_EQ(s.ads.interstitial.fill, defaults.ads.interstitial.fill);
    EXPECT_EQ(s.photos.cameraPermission, defaults.photos.cameraPermission);
    EXPECT_EQ(s.photos.pictureFolder, defaults.photos.pictureFolder);
  }
  // json() is null, which counts as no settings, while the array in the table gets a warning.
  EXPECT_TRUE(StandinSettings::fromJson(json()).warnings.empty()) << "no section at all is fine";
}

TEST(StandinSettings, PictureFolderDefaultsToTheUsersPictures) {
  // HOME is set after this object is built, so the folder has to be worked out when it is asked
  // for. XDG_PICTURES_DIR is cleared so that the machine's own value cannot sway the result.
  engine::PhotoSettings p;
  ::setenv("HOME", "/home/someone", 1);
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(p.effectivePictureFolder(), "/home/someone/Pictures");
  const auto s = StandinSettings::fromJson(json::parse(R"({"photos": {"pictureFolder": "~/Photos"}})"));
  EXPECT_EQ(s.photos.effectivePictureFolder(), "/home/someone/Photos");
}

TEST(StandinSettings, ASectionGoesOverTheSettingsInForceAndKeepsWhatItDoesNotName) {
  // The values set here cover a key left out of a nested section, a key left out of a named
  // section, and a whole section left out.
  StandinSettings base;
  base.ads.consentStatus = "obtained";
  base.ads.interstitial.loadDelayMs = 5;
  base.native.openWebLinks = true;
  base.photos.cameraPermission = "granted";
  base.warnings = {"an old warning"};
  const auto s = StandinSettings::fromJson(
      json::parse(R"({"ads": {"interstitial": {"fill": "fail"}, "formStatus": 3}, "native": {"opener": "open"}})"),
      base);
  EXPECT_EQ(s.ads.interstitial.fill, "fail");
  EXPECT_DOUBLE_EQ(s.ads.interstitial.loadDelayMs, 5) << "a key the section leaves out";
  EXPECT_EQ(s.ads.consentStatus, "obtained");
  EXPECT_EQ(s.ads.formStatus, base.ads.formStatus) << "a wrong value keeps the one in force";
  EXPECT_TRUE(s.native.openWebLinks);
  EXPECT_EQ(s.native.opener, "open");
  EXPECT_EQ(s.photos.cameraPermission, "granted") << "a section left out";
  // base brings one old warning and formStatus 3 causes one new one, so a list carried over would
  // have size 2.
  ASSERT_EQ(s.warnings.size(), 1u) << "only this reading's problems";
  EXPECT_NE(s.warnings[0].find("ads.formStatus"), std::string::npos);

  // With a base given, a document that is not an object falls back to base, not to the defaults.
  const auto unchanged = StandinSettings::fromJson(json::parse(R"("skip")"), base);
  EXPECT_EQ(unchanged.ads.consentStatus, "obtained") << "a section of the wrong type changes nothing";
  EXPECT_EQ(unchanged.warnings.size(), 1u);
}
