#pragma once
// Build settings: server addresses, store ids, ad and analytics ids, the companion
// app's package id. Defaults ship in "Configs/settings.json" of the resource
// directory; a file given with --settings overlays the keys it holds. Values marked
// secret are never written to a log line (see redacted()).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct AdMobIds {
  std::string appId;
  std::string interstitialId;
  std::string rewardedVideoId;
};

struct Settings {
  // Base addresses (scheme and host, no trailing slash), paths are added by callers.
  std::string errorReportHost = "https://www.velmora.se";
  std::string logHost = "https://www.velmora.se";
  std::string promoUrlBase = "https://promo.velmora.se/";
  std::string dlcUrlBase = "https://content.velmora.se/glintwood/";
  std::string analyticsHost = "https://www.google-analytics.com";
  std::string connectivityProbeUrl = "https://www.google.com";
  std::string amazonStoreHost = "https://www.amazon.com";
  std::string appStoreHost = "https://apps.apple.com";
  std::string appleId = "1000000331";
  std::string companionPackageId = "se.velmora.debughelper";
  std::string affiliateToken = "velmoraglint";
  std::string gameFont = "Quicksand-Bold.ttf";
  bool desktopUrlOpener = false;
  // secrets (values come from the settings file only)
  AdMobIds admobIos;
  AdMobIds admobAndroid;
  std::string googleAnalyticsTestID;
  std::optional<std::string> googleAnalyticsID;  // production id; none in this build
  // The "device" section: how the desktop stand-ins of the phone's services behave
  // (the consent form, ad fills, the photo library, web links; see
  // engine/device/standin_settings.hpp). Null when no file has one; the keys of a
  // later file go over those of an earlier one. Read as it stands: the root lays it
  // over the stand-ins' settings before the start-up.
  nlohmann::json device;

  // What went wrong while the settings were read (a shipped file that does not
  // decode); the core logs each as an error once its logger stands.
  std::vector<std::string> problems;

  // Overlays the keys present in `j` (an object); keys of the wrong type are ignored.
  void overlay(const nlohmann::json& j);
  // Reads and overlays a file; false (and *error set) when it cannot be read, is
  // longer than kMaxFileBytes or does not decode.
  bool overlayFile(const std::filesystem::path& file, std::string* error = nullptr);
  static constexpr std::uint64_t kMaxFileBytes = 256u << 10;
  // The settings as JSON with every secret replaced by "***" (safe to log).
  nlohmann::json redacted() const;
};

}  // namespace game
