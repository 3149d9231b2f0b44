/*
 * Checks how a device profile is put together: built-in defaults first, then a JSON file laid over
 * a base profile, then command-line flags applied one at a time. The file tests write a profile
 * into a directory of their own and read it through fromFile, where a bad file has to end in a
 * std::runtime_error that names the file and the problem. The flag tests tell apart three outcomes
 * of applyFlag: true for an applied value, std::invalid_argument for a bad value and false for a
 * name it does not know.
 */
#include "engine/device/device_profile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/engine/files/hostile_files.hpp"

namespace fs = std::filesystem;
using engine::DeviceProfile;

namespace {

// Gives a test its own directory, named after the process and the test, so tests running side by
// side do not overwrite each other's profile.json.
class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glintwood-profile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A second call replaces the earlier text. The stream is a temporary, closed before the path is
  // returned, so the reader finds the whole text. The fixed file name matters too, since tests
  // look for "profile.json" in error messages.
  fs::path write(const std::string& text) {
    fs::path p = dir_ / "profile.json";
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

}  // namespace

TEST(DeviceProfileDefaults, DesktopIsAnAndroidPhoneOnGoogle) {
  const DeviceProfile p = DeviceProfile::desktopDefault();
  EXPECT_EQ(p.platform, "android");
  EXPECT_EQ(p.environment, "device");
  EXPECT_FALSE(p.isSimulator());
  EXPECT_EQ(p.targetStore, "google");
  EXPECT_EQ(p.androidApiLevel, 33);
  EXPECT_EQ(p.appVersionString, "33.1");
  EXPECT_EQ(p.androidAppPackageName, "se.velmora.puzzle.glintwood.free");
  EXPECT_FALSE(p.companionAppPresent);
}

// The encoding after the dot and the modifier after the at sign are cut off first: "C.UTF-8"
// becomes "C", which then falls back to en_US like "POSIX" and the empty value. Text that does not
// have the form of a locale, such as a path, falls back as well.
TEST(DeviceProfileDefaults, LocaleComesFromPosixValues) {
  struct Case {
    const char* value;
    const char* locale;
  } cases[] = {
      {"de_DE.UTF-8", "de_DE"},     {"pt_BR", "pt_BR"},     {"sr_RS@latin", "sr_RS"}, {"C", "en_US"},
      {"POSIX", "en_US"},           {"", "en_US"},          {"C.UTF-8", "en_US"},     {"uk_UA.KOI8-U", "uk_UA"},
      {"zh_Hant_TW", "zh_Hant_TW"}, {"../../etc", "en_US"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::localeFromPosixValue(c.value), c.locale) << c.value;
}

TEST_F(ProfileFile, OverlaysOnlyTheKeysItHolds) {
  const auto file = write(R"({
    "platform": "ios", "targetStore": "apple", "androidApiLevel": 0, "platformVersion": "10.3.1",
    "model": "iPad7,5", "locale": "uk_UA", "displayHeightInches": 7.9,
    "safeArea": {"top": 20, "bottom": 12.5},
    "installedApps": ["se.velmora.companion"], "urlSchemes": ["se.velmora.companion"],
    "companionAppPresent": true, "environment": "simulator"
  })");
  // The base has one field changed from its default, so the check on appName can tell a kept base
  // value from a freshly made profile.
  DeviceProfile base;
  base.appName = "Kept";
  const DeviceProfile p = DeviceProfile::fromFile(file, base);
  EXPECT_TRUE(p.isIos());
  EXPECT_TRUE(p.isSimulator());
  EXPECT_EQ(p.targetStore, "apple");
  EXPECT_EQ(p.androidApiLevel, 0);
  EXPECT_EQ(p.platformVersion, "10.3.1");
  EXPECT_EQ(p.model, "iPad7,5");
  EXPECT_EQ(p.locale, "uk_UA");
  EXPECT_DOUBLE_EQ(p.displayHeightInches, 7.9);
  EXPECT_DOUBLE_EQ(p.safeArea.top, 20);
  EXPECT_DOUBLE_EQ(p.safeArea.bottom, 12.5);
  // The file gives only top and bottom, so the nested object is overlaid key by key and the
  // missing left side keeps its 0.
  EXPECT_DOUBLE_EQ(p.safeArea.left, 0);
  EXPECT_TRUE(p.hasInstalledApp("se.velmora.companion"));
  // The profile lists the bare scheme, while the query carries "://". The two have to match all
  // the same.
  EXPECT_TRUE(p.canOpenScheme("se.velmora.companion://"));
  EXPECT_FALSE(p.canOpenScheme("other://"));
  EXPECT_TRUE(p.companionAppPresent);
  EXPECT_EQ(p.appName, "Kept");  // absent keys keep the base
  EXPECT_EQ(p.appVersionString, "33.1");
}

// Fields are set away from their defaults before writing, and the file is read over a default
// base. A field lost while reading would fall back to its default and make the second text differ
// from the first.
TEST_F(ProfileFile, RoundTripsThroughItsOwnJson) {
  DeviceProfile p;
  p.platform = "ios";
  p.targetStore = "none";
  p.safeArea.right = 44;
  p.installedApps = {"a.b.c"};
  const DeviceProfile back = DeviceProfile::fromFile(write(p.toJsonText()), DeviceProfile{});
  EXPECT_EQ(back.toJsonText(), p.toJsonText());
}

// The large levels are picked for what they turn into when cut to 32 bits. -4294967269 is 27 minus
// 2 to the 32nd, so it would become 27 just like the positive one, and 18446744073709551615 would
// become -1. The range therefore has to be checked on the full value. Misspelled keys are errors
// too, nested ones included, and are named by their full path.
TEST_F(ProfileFile, BadFilesGiveAMessageNamingTheProblem) {
  struct Case {
    const char* text;
    const char* expect;  // part of the message
  } cases[] = {
      {"{ not json", "not valid JSON"},
      {"[1, 2]", "must hold a JSON object"},
      {R"({"androidApiLevel": "33"})", "\"androidApiLevel\" must be a whole number"},
      // Levels --api-level refuses are refused here too, never cut down to fit an
      // int (4294967323 would become 27, the level without network ads).
      {R"({"androidApiLevel": 4294967323})", "\"androidApiLevel\" must be a whole number from 0 to 99"},
      {R"({"androidApiLevel": -4294967269})", "\"androidApiLevel\" must be a whole number from 0 to 99"},
      {R"({"androidApiLevel": 18446744073709551615})", "\"androidApiLevel\" must be a whole number from 0 to 99"},
      {R"({"androidApiLevel": 100})", "\"androidApiLevel\" must be a whole number from 0 to 99"},
      {R"({"androidApiLevel": -1})", "\"androidApiLevel\" must be a whole number from 0 to 99"},
      {R"({"targetStore": "ebay"})", "\"targetStore\" must be one of"},
      {R"({"environment": "emulator"})", "\"environment\""},
      {R"({"installedApps": ["a", 3]})", "\"installedApps\" must be a list of texts"},
      {R"({"safeArea": {"top": "x"}})", "\"safeArea.top\" must be a number"},
      {R"({"safeArea": {"middle": 1}})", "unknown key \"safeArea.middle\""},
      {R"({"companionApp": true})", "unknown key \"companionApp\""},
      {R"({"locale": "en US"})", "\"locale\""},
      {R"({"displayHeightInches": -1})", "\"displayHeightInches\""},
  };
  for (const auto& c : cases) {
    const auto file = write(c.text);
    try {
      DeviceProfile::fromFile(file);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // the first one.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
      EXPECT_NE(msg.find("profile.json"), std::string::npos) << "the message names the file: " << msg;
    }
  }
}

// A profile that is not a file the player wrote fails with a message naming it,
// at once: never a bare std::bad_alloc, never a wait on a FIFO.
TEST_F(ProfileFile, HostileFilesAreReportedUnread) {
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    const auto file = dir_ / "profile.json";
    testsupport::plantHostile(h, file);
    try {
      // A std::bad_alloc is not a std::runtime_error, so it would pass the handler below and fail
      // the test.
      DeviceProfile::fromFile(file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("cannot read the device profile"), std::string::npos) << msg;
      EXPECT_NE(msg.find("profile.json"), std::string::npos) << msg;
    }
  }
}

TEST_F(ProfileFile, MissingFileIsReported) {
  try {
    DeviceProfile::fromFile(dir_ / "absent.json");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
  }
}

// Names work with or without the leading dashes, and store names in upper or lower case. An empty
// value is fine for --simulator, which then means true, but not for --api-level. Level 0 is
// refused as a flag although a profile file may hold it, and trailing characters as in "27x" are
// refused instead of being dropped.
TEST(DeviceProfileFlags, ValuesAreAppliedOrRefused) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
  } cases[] = {
      {"--store", "amazon", true},      {"store", "SAMSUNG", true},      {"--store", "none", true},
      {"--store", "ebay", false},       {"--api-level", "27", true},     {"--api-level", "27x", false},
      {"--api-level", "0", false},      {"--api-level", "", false},      {"--locale", "uk_UA", true},
      {"--locale", "zh-Hant-TW", true}, {"--locale", "en_US;rm", false}, {"--simulator", "", true},
      {"--simulator", "maybe", false},  {"--platform", "ios", true},     {"--platform", "symbian", false},
  };
  for (const auto& c : cases) {
    // A new profile for each case keeps an earlier flag from affecting a later one.
    DeviceProfile p;
    if (c.ok) {
      EXPECT_TRUE(p.applyFlag(c.name, c.value)) << c.name << " " << c.value;
    } else {
      EXPECT_THROW(p.applyFlag(c.name, c.value), std::invalid_argument) << c.name << " " << c.value;
    }
  }
}

TEST(DeviceProfileFlags, EachFlagSetsItsFact) {
  DeviceProfile p;
  p.applyFlag("--store", "Samsung");
  p.applyFlag("--api-level", "27");
  p.applyFlag("--locale", "uk_UA");
  p.applyFlag("--simulator", "");
  EXPECT_EQ(p.targetStore, "samsung");
  EXPECT_EQ(p.androidApiLevel, 27);
  EXPECT_EQ(p.locale, "uk_UA");
  EXPECT_TRUE(p.isSimulator());
  // An explicit "false" switches the flag off again, so the last value given decides.
  p.applyFlag("simulator", "false");
  EXPECT_FALSE(p.isSimulator());
}

// False means that the name is not a profile flag, unlike the exception for a bad value, so a
// caller can go on and try the name elsewhere.
TEST(DeviceProfileFlags, UnknownNamesAreLeftToTheCaller) {
  DeviceProfile p;
  EXPECT_FALSE(p.applyFlag("--fullscreen", "1"));
  EXPECT_FALSE(DeviceProfile::isProfileFlag("--profile"));
  EXPECT_TRUE(DeviceProfile::isProfileFlag("--api-level"));
  EXPECT_FALSE(DeviceProfile::flagTakesValue("--simulator"));
  EXPECT_TRUE(DeviceProfile::flagTakesValue("--store"));
}

// Changing the platform carries dependent facts along: going to ios sets the API level to 0 and
// the store to "apple", so no Android values remain on an iOS profile.
TEST(DeviceProfileFlags, PlatformKeepsTheProfileConsistent) {
  DeviceProfile p;
  p.applyFlag("--platform", "ios");
  EXPECT_TRUE(p.isIos());
  EXPECT_EQ(p.androidApiLevel, 0);
  EXPECT_EQ(p.targetStore, "apple");
  // A store given afterwards wins.
  p.applyFlag("--store", "none");
  // Going back to android restores level 33 from 0, but the store "none" is not replaced by a
  // default one.
  p.applyFlag("--platform", "android");
  EXPECT_EQ(p.targetStore, "none");
  EXPECT_EQ(p.androidApiLevel, 33);

  DeviceProfile q;
  q.applyFlag("--store", "amazon");
  q.applyFlag("--platform", "android");  // same family: the store stays
  EXPECT_EQ(q.targetStore, "amazon");
}
