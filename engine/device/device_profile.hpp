#pragma once
// Every platform fact the game branches on. The desktop default is an Android
// phone (API level 33) on the "google" store, not the simulator, in the system's
// locale. A JSON file (--profile) and flags choose others; tests set fields directly.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SafeAreaInsets {
  double top = 0, left = 0, bottom = 0, right = 0;  // content units
};

struct DeviceProfile {
  std::string platform = "android";        // "android", "ios", "macos", "win32", ...
  std::string environment = "device";      // "device" or "simulator"
  std::string targetStore = "google";      // "google", "amazon", "samsung", "apple", "none"
  int androidApiLevel = 33;                // 0 when not Android
  std::string platformVersion = "13";      // e.g. "13", "10.3.1"
  std::string model = "Pixel 6";
  std::string architecture = "arm64-v8a";
  std::string appName = "Glintwood";
  std::string appVersionString = "33.1";
  std::string build = "2024.3703";         // engine build number
  std::string androidAppPackageName = "se.velmora.puzzle.glintwood.free";
  std::string locale = "en_US";            // locale identifier, e.g. "pt_BR", "zh_Hant_TW"
  double displayHeightInches = 2.7;        // Android: display height in inches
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
  static DeviceProfile fromFile(const std::filesystem::path& file, DeviceProfile base = desktopDefault());
};

}  // namespace engine
