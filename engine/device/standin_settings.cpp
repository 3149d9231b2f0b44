/*
 * Reads the device settings from a JSON section on top of a set of base values, and works out
 * which picture folder applies. Each value is checked on its own: a missing key silently keeps the
 * base value, while one of the wrong kind keeps it and adds a warning, so bad input never stops
 * the reading. fromJson opens each section through a Reader, and all of these append to the
 * warnings of the one result.
 */
#include "engine/device/standin_settings.hpp"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Writes to an out value only after its check has passed. The prefix is the dotted way to the
// section, so a bad fill is reported as "ads.interstitial.fill must be one of ...". The list is a
// reference and must outlive the reader.
struct Reader {
  std::vector<std::string>& warnings;
  std::string prefix;

  // The pointer leads into obj and is valid only as long as that is. A key set to null counts as
  // found, so it brings a warning where a missing key does not.
  const json* find(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  void warn(const char* key, const char* want) {
    warnings.push_back(prefix + key + " must be " + want + "; default kept");
  }
  // A section by its key; none (with a warning) when it is not an object.
  const json* object(const json& obj, const char* key) {
    const json* v = find(obj, key);
    if (v && !v->is_object()) {
      warn(key, "an object");
      return nullptr;
    }
    return v;
  }

  void boolean(const json& obj, const char* key, bool& out) {
    if (auto v = find(obj, key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else warn(key, "true or false");
    }
  }
  void number(const json& obj, const char* key, double& out) {
    if (auto v = find(obj, key)) {
      // Whole numbers and fractions both count; a number in quotes is a text and is refused.
      if (v->is_number()) out = v->get<double>();
      else warn(key, "a number");
    }
  }
  void text(const json& obj, const char* key, std::string& out) {
    if (auto v = find(obj, key)) {
      if (v->is_string()) out = v->get<std::string>();
      else warn(key, "a text");
    }
  }
  void oneOf(const json& obj, const char* key, std::string& out, std::initializer_list<const char*> allowed) {
    if (auto v = find(obj, key)) {
      // The comparison is exact, upper and lower case included: "Grant" is refused where "grant"
      // is allowed.
      if (v->is_string() &&
          std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return v->get<std::string>() == a; })) {
        out = v->get<std::string>();
      } else {
        std::string want = "one of";
        for (const char* a : allowed) want += std::string(" \"") + a + "\"";
        warnings.push_back(prefix + key + " must be " + want + "; default kept");
      }
    }
  }
  void path(const json& obj, const char* key, std::filesystem::path& out) {
    std::string s;
    if (auto v = find(obj, key)) {
      if (!v->is_string()) return warn(key, "a text");
      s = v->get<std::string>();
      // Only a leading "~/" is replaced. substr(1) keeps the slash, so with HOME set to /home/me,
      // "~/Pics" becomes /home/me/Pics.
      if (s.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        s = std::string(home ? home : "") + s.substr(1);
      }
      out = s;
    }
  }
};

void readAdType(Reader& r, const json& obj, const char* key, AdTypeSettings& out) {
  const json* sec = r.object(obj, key);
  if (!sec) return;
  // Shares the warnings list and extends the prefix, from "ads." to "ads.rewardedVideo." for
  // example.
  Reader sub{r.warnings, r.prefix + key + "."};
  sub.oneOf(*sec, "fill", out.fill, {"fill", "fail", "none"});
  sub.number(*sec, "loadDelayMs", out.loadDelayMs);
}

}  // namespace

// The setting wins, then XDG_PICTURES_DIR, then Pictures under HOME, or under the working
// directory without HOME. The environment is read at each call, and whether the folder exists is
// not checked.
std::filesystem::path PhotoSettings::effectivePictureFolder() const {
  if (!pictureFolder.empty()) return pictureFolder;
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x) return x;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / "Pictures";
}

StandinSettings StandinSettings::fromJson(const json& section) { return fromJson(section, StandinSettings{}); }

StandinSettings StandinSettings::fromJson(const json& section, StandinSettings base) {
  StandinSettings s = std::move(base);
  // Warnings carried in by the base are dropped, so the result lists only those of this section.
  s.warnings.clear();
  // A null section means no settings were given and returns the base without a warning; other
  // values that are not objects get one.
  if (section.is_null()) return s;
  if (!section.is_object()) {
    s.warnings.push_back("device settings must be an object; defaults kept");
    return s;
  }
  // The sections are read independently: if "ads" is a number, it brings one warning and "photos"
  // is still read.
  Reader top{s.warnings, ""};
  if (const json* n = top.object(section, "native")) {
    Reader r{s.warnings, "native."};
    r.boolean(*n, "immersiveFails", s.native.immersiveFails);
    r.boolean(*n, "openWebLinks", s.native.openWebLinks);
    r.text(*n, "opener", s.native.opener);
  }
  if (const json* a = top.object(section, "ads")) {
    Reader r{s.warnings, "ads."};
    r.oneOf(*a, "initResult", s.ads.initResult, {"ok", "fail", "none"});
    r.number(*a, "initDelayMs", s.ads.initDelayMs);
    readAdType(r, *a, "interstitial", s.ads.interstitial);
    readAdType(r, *a, "rewardedVideo", s.ads.rewardedVideo);
    r.number(*a, "displayDelayMs", s.ads.displayDelayMs);
    r.number(*a, "rewardAfterMs", s.ads.rewardAfterMs);
    r.number(*a, "autoCloseMs", s.ads.autoCloseMs);
    r.boolean(*a, "suspendAppWhileShown", s.ads.suspendAppWhileShown);
    r.oneOf(*a, "formStatus", s.ads.formStatus, {"available", "unavailable", "unknown"});
    r.oneOf(*a, "consentStatus", s.ads.consentStatus, {"required", "notRequired", "obtained", "unknown"});
    r.oneOf(*a, "formLoad", s.ads.formLoad, {"ok", "fail", "none"});
    r.number(*a, "formLoadDelayMs", s.ads.formLoadDelayMs);
  }
  if (const json* p = top.object(section, "photos")) {
    Reader r{s.warnings, "photos."};
    r.path(*p, "pictureFolder", s.photos.pictureFolder);
    r.boolean(*p, "hasPhotoLibrary", s.photos.hasPhotoLibrary);
    r.path(*p, "cameraImage", s.photos.cameraImage);
    r.oneOf(*p, "cameraPermission", s.photos.cameraPermission, {"granted", "denied", "notDetermined"});
    r.oneOf(*p, "permissionAnswer", s.photos.permissionAnswer, {"grant", "deny", "ask"});
  }
  return s;
}

}  // namespace engine
