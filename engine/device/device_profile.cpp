#include "engine/device/device_profile.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"

namespace engine {

namespace {

using nlohmann::json;

// Entries must be lower case, because applyFlag() lowers its value before searching. JSON values
// are compared as written, so "Google" works as a flag but not in a file.
const std::vector<std::string> kStores = {"google", "amazon", "samsung", "apple", "none"};
const std::vector<std::string> kPlatforms = {"android", "ios", "macos", "win32", "linux", "html5", "tvos"};

bool contains(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Quotes the entries for error messages, as in "google", "amazon".
std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) {
    if (!out.empty()) out += ", ";
    out += '"' + s + '"';
  }
  return out;
}

// Lets callers pass "--store", "-store" or "store". A name made only of dashes becomes empty.
std::string_view stripDashes(std::string_view name) {
  while (!name.empty() && name.front() == '-') name.remove_prefix(1);
  return name;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower() is undefined for negative values, which
  // bytes above 127 can be.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// language, then parts of 2 to 8 letters or digits, separated by "_" or "-".
bool isLocaleIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 40) return false;
  std::size_t i = 0;
  std::size_t partLen = 0;
  bool first = true;
  // Runs one step past the end, so the last part is checked by the same branch as those before a
  // separator.
  for (; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '_' || s[i] == '-') {
      // An empty part has length 0 and fails, so "en__US" and "en_" are refused, while "en_US"
      // passes with parts of 2 and 2.
      if (first ? (partLen < 2 || partLen > 3) : (partLen < 1 || partLen > 8)) return false;
      first = false;
      partLen = 0;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    // The language takes letters only; later parts may hold digits, as in "es_419".
    if (first ? !std::isalpha(c) : !std::isalnum(c)) return false;
    ++partLen;
  }
  return true;
}

std::optional<bool> parseBool(std::string_view v) {
  const std::string l = lower(v);
  // Empty counts as true, so a bare "--simulator" switches it on.
  if (l.empty() || l == "true" || l == "1" || l == "yes" || l == "on") return true;
  if (l == "false" || l == "0" || l == "no" || l == "off") return false;
  return std::nullopt;
}

std::optional<int> parseInt(std::string_view v) {
  int out = 0;
  const auto* end = v.data() + v.size();
  auto [p, ec] = std::from_chars(v.data(), end, out);
  // The whole text must be a number that fits: "33x" stops before the x, an empty text has no
  // digits and a huge number reports a range error. A leading "+" or space is refused too.
  if (ec != std::errc() || p != end || v.empty()) return std::nullopt;
  return out;
}

// Never returns. The getters below rely on that, as they convert the value right after their
// check.
[[noreturn]] void badKey(std::string_view origin, std::string_view key, std::string_view want) {
  std::ostringstream m;
  m << origin << ": \"" << key << "\" must be " << want;
  throw std::runtime_error(m.str());
}

std::string getText(const json& v, std::string_view origin, std::string_view key) {
  if (!v.is_string()) badKey(origin, key, "a text");
  return v.get<std::string>();
}

// Whole numbers pass as well and become doubles.
double getNumber(const json& v, std::string_view origin, std::string_view key) {
  if (!v.is_number()) badKey(origin, key, "a number");
  return v.get<double>();
}

std::vector<std::string> getTextList(const json& v, std::string_view origin, std::string_view key) {
  if (!v.is_array()) badKey(origin, key, "a list of texts");
  std::vector<std::string> out;
  for (const auto& e : v) {
    // One wrong entry rejects the whole list.
    if (!e.is_string()) badKey(origin, key, "a list of texts");
    out.push_back(e.get<std::string>());
  }
  return out;
}

// Values that applyFlag() puts in place together when the platform changes, so the profile does
// not mix two devices.
struct PlatformFacts {
  int apiLevel;
  const char* version;
  const char* model;
  const char* arch;
  double inches;
};

PlatformFacts factsFor(std::string_view platform) {
  if (platform == "android") return {33, "13", "Pixel 6", "arm64-v8a", 2.7};
  if (platform == "ios") return {0, "16.6", "iPhone14,5", "arm64", 0};
  if (platform == "tvos") return {0, "16.6", "AppleTV11,1", "arm64", 0};
  if (platform == "macos") return {0, "13.5", "MacBookAir10,1", "arm64", 0};
  if (platform == "win32") return {0, "10.0", "PC", "x86_64", 0};
  // Reached by "linux" and "html5", the listed platforms without a line of their own.
  return {0, "1.0", "Desktop", "x86_64", 0};
}

bool isApplePlatform(std::string_view p) { return p == "ios" || p == "tvos" || p == "macos"; }

}  // namespace

std::string localeFromPosixValue(std::string_view value) {
  std::string v(value);
  // Cuts the encoding and modifier: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes "C",
  // which then falls back to "en_US".
  if (auto dot = v.find_first_of(".@"); dot != std::string::npos) v.resize(dot);
  if (v.empty() || v == "C" || v == "POSIX" || !isLocaleIdentifier(v)) return "en_US";
  return v;
}

std::string localeFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is not empty decides. If LC_ALL holds "C", the result is "en_US"
    // even when LANG names a usable locale.
    if (v && *v) return localeFromPosixValue(v);
  }
  return "en_US";
}

DeviceProfile DeviceProfile::desktopDefault() {
  DeviceProfile p;
  p.locale = localeFromEnvironment();
  return p;
}

DeviceProfile DeviceProfile::fromFile(const std::filesystem::path& file, DeviceProfile base) {
  std::string error;
  auto text = files::readFile(file, kMaxFileBytes, &error);
  if (!text) throw std::runtime_error("cannot read the device profile " + file.string() + ": " + error);
  return fromJsonText(*text, std::move(base), file.string());
}

DeviceProfile DeviceProfile::fromJsonText(std::string_view text, DeviceProfile base, std::string_view origin) {
  auto parsed = parseJson(text);
  if (!parsed) throw std::runtime_error(std::string(origin) + ": not valid JSON");
  json doc = std::move(*parsed);
  if (!doc.is_object()) throw std::runtime_error(std::string(origin) + ": must hold a JSON object");

  DeviceProfile p = std::move(base);
  for (const auto& [key, v] : doc.items()) {
    if (key == "platform") {
      p.platform = getText(v, origin, key);
      if (!contains(kPlatforms, p.platform)) badKey(origin, key, "one of " + joined(kPlatforms));
    } else if (key == "environment") {
      p.environment = getText(v, origin, key);
      if (p.environment != "device" && p.environment != "simulator") badKey(origin, key, "\"device\" or \"simulator\"");
    } else if (key == "targetStore") {
      p.targetStore = getText(v, origin, key);
      if (!contains(kStores, p.targetStore)) badKey(origin, key, "one of " + joined(kStores));
    } else if (key == "androidApiLevel") {
      // Taken as --api-level takes it, never cut down to fit: 4294967323 is not 27.
      // 0 says the device is not Android.
      auto level = jsonAs<int>(v);
      if (!v.is_number_integer() || !level || *level < 0 || *level > kMaxApiLevel)
        badKey(origin, key, "a whole number from 0 to " + std::to_string(kMaxApiLevel));
      p.androidApiLevel = *level;
    } else if (key == "platformVersion") {
      p.platformVersion = getText(v, origin, key);
    } else if (key == "model") {
      p.model = getText(v, origin, key);
    } else if (key == "architecture") {
      p.architecture = getText(v, origin, key);
    } else if (key == "appName") {
      p.appName = getText(v, origin, key);
    } else if (key == "appVersionString") {
      p.appVersionString = getText(v, origin, key);
    } else if (key == "build") {
      p.build = getText(v, origin, key);
    } else if (key == "androidAppPackageName") {
      p.androidAppPackageName = getText(v, origin, key);
    } else if (key == "locale") {
      p.locale = getText(v, origin, key);
      if (!isLocaleIdentifier(p.locale)) badKey(origin, key, "a locale identifier such as \"en_US\"");
    } else if (key == "displayHeightInches") {
      p.displayHeightInches = getNumber(v, origin, key);
      if (p.displayHeightInches < 0) badKey(origin, key, "a number of at least 0");
    } else if (key == "safeArea") {
      if (!v.is_object()) badKey(origin, key, "an object with top, left, bottom and right");
      for (const auto& [side, n] : v.items()) {
        const std::string name = "safeArea." + side;
        if (side == "top") p.safeArea.top = getNumber(n, origin, name);
        else if (side == "left") p.safeArea.left = getNumber(n, origin, name);
        else if (side == "bottom") p.safeArea.bottom = getNumber(n, origin, name);
        else if (side == "right") p.safeArea.right = getNumber(n, origin, name);
        else throw std::runtime_error(std::string(origin) + ": unknown key \"" + name + "\"");
      }
    } else if (key == "orientation") {
      p.orientation = getText(v, origin, key);
    } else if (key == "installedApps") {
      p.installedApps = getTextList(v, origin, key);
    } else if (key == "urlSchemes") {
      p.urlSchemes = getTextList(v, origin, key);
    } else if (key == "companionAppPresent") {
      if (!v.is_boolean()) badKey(origin, key, "true or false");
      p.companionAppPresent = v.get<bool>();
    } else {
      throw std::runtime_error(std::string(origin) + ": unknown key \"" + key + "\"");
    }
  }
  return p;
}

std::string DeviceProfile::toJsonText() const {
  json j = {
      {"platform", platform},
      {"environment", environment},
      {"targetStore", targetStore},
      {"androidApiLevel", androidApiLevel},
      {"platformVersion", platformVersion},
      {"model", model},
      {"architecture", architecture},
      {"appName", appName},
      {"appVersionString", appVersionString},
      {"build", build},
      {"androidAppPackageName", androidAppPackageName},
      {"locale", locale},
      {"displayHeightInches", displayHeightInches},
      {"safeArea",
       {{"top", safeArea.top}, {"left", safeArea.left}, {"bottom", safeArea.bottom}, {"right", safeArea.right}}},
      {"orientation", orientation},
      {"installedApps", installedApps},
      {"urlSchemes", urlSchemes},
      {"companionAppPresent", companionAppPresent},
  };
  return j.dump(2);
}

const std::vector<std::string>& DeviceProfile::flagNames() {
  static const std::vector<std::string> names = {"store", "platform", "simulator", "locale", "api-level"};
  return names;
}

bool DeviceProfile::isProfileFlag(std::string_view name) { return contains(flagNames(), stripDashes(name)); }

// Also true for names that are no profile flags, so isProfileFlag() has to be asked first.
bool DeviceProfile::flagTakesValue(std::string_view name) { return stripDashes(name) != "simulator"; }

bool DeviceProfile::applyFlag(std::string_view rawName, std::string_view value) {
  const std::string_view name = stripDashes(rawName);
  auto bad = [&](const std::string& want) {
    throw std::invalid_argument("--" + std::string(name) + ": \"" + std::string(value) + "\" is not " + want);
  };
  if (name == "store") {
    const std::string v = lower(value);
    if (!contains(kStores, v)) bad("one of " + joined(kStores));
    targetStore = v;
  } else if (name == "platform") {
    const std::string v = lower(value);
    if (!contains(kPlatforms, v)) bad("one of " + joined(kPlatforms));
    const bool wasApple = isApplePlatform(platform);
    const auto facts = factsFor(v);
    platform = v;
    androidApiLevel = facts.apiLevel;
    platformVersion = facts.version;
    model = facts.model;
    architecture = facts.arch;
    displayHeightInches = facts.inches;
    if (isApplePlatform(v) && !wasApple && targetStore != "none") targetStore = "apple";
    if (v == "android" && targetStore == "apple") targetStore = "google";
  } else if (name == "simulator") {
    auto b = parseBool(value);
    if (!b) bad("true or false");
    environment = *b ? "simulator" : "device";
  } else if (name == "locale") {
    if (!isLocaleIdentifier(value)) bad("a locale identifier such as \"en_US\"");
    locale = std::string(value);
  } else if (name == "api-level") {
    auto n = parseInt(value);
    if (!n || *n < 1 || *n > kMaxApiLevel) bad("an Android API level from 1 to " + std::to_string(kMaxApiLevel));
    androidApiLevel = *n;
  } else {
    return false;
  }
  return true;
}

bool DeviceProfile::hasInstalledApp(std::string_view packageId) const {
  // An exact match that respects case; an empty id is never installed.
  return !packageId.empty() && contains(installedApps, packageId);
}

bool DeviceProfile::canOpenScheme(std::string_view scheme) const {
  // "scheme", "scheme:" and "scheme://..." all name the scheme.
  if (auto colon = scheme.find(':'); colon != std::string_view::npos) scheme = scheme.substr(0, colon);
  // Text such as "://path" has nothing before the colon and names no scheme.
  if (scheme.empty()) return false;
  const std::string l = lower(scheme);
  return std::any_of(urlSchemes.begin(), urlSchemes.end(), [&](const std::string& s) {
    std::string_view sv = s;
    if (auto c = sv.find(':'); c != std::string_view::npos) sv = sv.substr(0, c);
    return lower(sv) == l;
  });
}

}  // namespace engine
