#pragma once
// Every platform fact the game branches on. The desktop default is an Android
// phone (API level 33) on the "google" store, not the simulator, in the system's
// locale. A JSON file (--profile) and flags choose others; tests set fields directly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/safe_area.hpp"

namespace engine {

struct DeviceProfile {
  std::string platform = "android";    // "android", "ios", "macos", "win32", ...
  std::string environment = "device";  // "device" or "simulator"
  std::string targetStore = "google";  // "google", "amazon", "samsung", "apple", "none"
  int androidApiLevel = 33;            // 0 when not Android
  std::string platformVersion = "13";  // e.g. "13", "10.3.1"
  std::string model = "Pixel 6";
  std::string architecture = "arm64-v8a";
  std::string appName = "Glintwood";
  std::string appVersionString = "33.1";
  std::string build = "2024.3703";  // engine build number
  std::string androidAppPackageName = "se.velmora.puzzle.glintwood.free";
  std::string locale = "en_US";      // locale identifier, e.g. "pt_BR", "zh_Hant_TW"
  double displayHeightInches = 2.7;  // Android: display height in inches
  SafeAreaInsets safeArea;
  std::string orientation = "landscapeRight";
  std::vector<std::string> installedApps;  // package ids (Android) with an icon
  std::vector<std::string> urlSchemes;     // schemes that can be opened (iOS)
  bool companionAppPresent = false;        // the maker's debug companion app is installed

  bool isSimulator() const { return environment == "simulator"; }
  bool isAndroid() const { return platform == "android"; }
  bool isIos() const { return platform == "ios"; }

  // Desktop default, with the locale taken from the environment (LANG / LC_ALL).
  static DeviceProfile desktopDefault();
  // Overlays the keys present in a JSON file onto `base`; throws std::runtime_error
  // with a readable message when the file cannot be read or decoded.
  // A file longer than kMaxFileBytes is refused unread.
  static DeviceProfile fromFile(const std::filesystem::path& file, DeviceProfile base = desktopDefault());
  static constexpr std::uint64_t kMaxFileBytes = 256u << 10;
  // The highest Android API level a profile or --api-level may give.
  static constexpr int kMaxApiLevel = 99;
  // Overlays the keys of a JSON text (an object with the field names above);
  // throws std::runtime_error naming the key that is unknown or of the wrong type.
  static DeviceProfile fromJsonText(std::string_view text, DeviceProfile base = desktopDefault(),
                                    std::string_view origin = "profile");
  // The same facts as a JSON object text (fromJsonText reads it back).
  std::string toJsonText() const;

  // Command-line flags. Names may carry the leading "--":
  //   store      one of "google", "amazon", "samsung", "apple", "none"
  //   platform   "android", "ios", "macos", "win32", "linux", "html5", "tvos"; also
  //              resets the facts that belong to a platform (API level, version,
  //              model, architecture, display inches) and, moving between Android
  //              and Apple platforms, the store ("apple" or "google"). Give --store
  //              after --platform to combine them otherwise.
  //   simulator  no value or "true"/"1"/"yes" for the simulator, "false"/"0"/"no" for a device
  //   locale     a locale identifier such as "pt_BR", "zh_Hant_TW", "uk-UA"
  //   api-level  Android API level, 1 to 99
  // Answers false for a name that is not one of these (the caller reports it);
  // throws std::invalid_argument with a readable message for a bad value.
  bool applyFlag(std::string_view name, std::string_view value);
  static bool isProfileFlag(std::string_view name);
  // Whether the flag takes a value ("--simulator" does not need one).
  static bool flagTakesValue(std::string_view name);
  // Names of the flags, without "--".
  static const std::vector<std::string>& flagNames();

  // Whether the package id is among the installed apps / the scheme can be opened.
  bool hasInstalledApp(std::string_view packageId) const;
  bool canOpenScheme(std::string_view scheme) const;
};

// The locale identifier of the environment (LC_ALL, LC_MESSAGES, LANG, in that
// order) without encoding or modifier ("de_DE.UTF-8@euro" gives "de_DE"); "en_US"
// for "C", "POSIX" or nothing.
std::string localeFromEnvironment();
// The same rule applied to one value.
std::string localeFromPosixValue(std::string_view value);

}  // namespace engine
