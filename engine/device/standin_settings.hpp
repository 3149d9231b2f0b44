#pragma once
// Settings that steer the desktop stand-ins for what only a phone has. They come
// from the "device" section of the settings file (fromJson); tests change them
// directly through each stand-in's settings().
//
// {
//   "native":  {"immersiveFails": false, "openWebLinks": false, "opener": "xdg-open"},
//   "ads": {
//     "initResult": "ok" | "fail" | "none",  "initDelayMs": 300,
//     "interstitial":  {"fill": "fill" | "fail" | "none", "loadDelayMs": 800},
//     "rewardedVideo": {"fill": "fill", "loadDelayMs": 800},
//     "rewardAfterMs": 5000, "autoCloseMs": -1, "suspendAppWhileShown": false,
//     "formStatus": "available", "consentStatus": "required",
//     "formLoad": "ok" | "fail" | "none", "formLoadDelayMs": 400
//   },
//   "photos": {"pictureFolder": "~/Pictures", "hasPhotoLibrary": true, "cameraImage": "",
//              "cameraPermission": "notDetermined", "permissionAnswer": "grant"}
// }
// A key of the wrong type, or a value outside its list, keeps the default; so does
// a section that is not an object. Each such key gives a line in `warnings`.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct NativeSettings {
  // setAndroidImmersive throws, as the call can on a system without it.
  bool immersiveFails = false;
  // Hand http and https links to the desktop's opener (otherwise only recorded).
  bool openWebLinks = false;
  std::string opener = "xdg-open";
};

struct AdTypeSettings {
  std::string fill = "fill";  // "fill": loads; "fail": a "failed" event; "none": no answer
  double loadDelayMs = 800;
};

struct AdSdkSettings {
  std::string initResult = "ok";  // "ok": the "init" event; "fail": an error event; "none": silence
  double initDelayMs = 300;
  AdTypeSettings interstitial;
  AdTypeSettings rewardedVideo;
  double displayDelayMs = 0;    // show -> "displayed"
  double rewardAfterMs = 5000;  // "displayed" -> "reward" of a rewarded video
  double autoCloseMs = -1;      // "displayed" -> "closed" by itself; < 0: only the close button or the test
  // As on Android, where a full-screen ad covers the app: a suspend when it is
  // displayed and a resume before its "closed" event (needs setSystemEvents).
  bool suspendAppWhileShown = false;
  // Consent form (the under-age update does not change these).
  std::string formStatus = "available";    // "available", "unavailable", "unknown"
  std::string consentStatus = "required";  // "required", "notRequired", "obtained", "unknown"
  std::string formLoad = "ok";             // "ok": a "loaded" event of type "ump"; "fail": an error event; "none"
  double formLoadDelayMs = 400;

  AdTypeSettings& forType(const std::string& adType) {
    return adType == "rewardedVideo" ? rewardedVideo : interstitial;
  }
  const AdTypeSettings& forType(const std::string& adType) const {
    return adType == "rewardedVideo" ? rewardedVideo : interstitial;
  }
};

struct PhotoSettings {
  // The folder the in-app photo picker lists; empty: the user's Pictures folder.
  std::filesystem::path pictureFolder;
  bool hasPhotoLibrary = true;
  // The picture a capture delivers; empty or missing: there is no camera.
  std::filesystem::path cameraImage;
  std::string cameraPermission = "notDetermined";  // "granted", "denied", "notDetermined"
  std::string permissionAnswer = "grant";          // a request: "grant", "deny" or "ask" (the test or a dialog answers)

  // pictureFolder, else $XDG_PICTURES_DIR, else ~/Pictures.
  std::filesystem::path effectivePictureFolder() const;
};

struct StandinSettings {
  NativeSettings native;
  AdSdkSettings ads;
  PhotoSettings photos;

  // Reads the sections present in `section` (the settings file's "device" object);
  // anything absent or malformed keeps its default. Never throws.
  static StandinSettings fromJson(const nlohmann::json& section);
  // The same over `base`: what the section does not name, or names wrongly, keeps
  // the value of `base` (the stand-ins' settings as the program was started).
  static StandinSettings fromJson(const nlohmann::json& section, StandinSettings base);
  // Problems found by the last fromJson (unknown values, wrong types), for the log.
  std::vector<std::string> warnings;
};

}  // namespace engine
