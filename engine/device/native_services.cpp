/*
 * Answers requests for phone services from the device profile and the settings, and appends
 * outcomes to one call log that openedUrls later filters. openUrl sorts a URL by its scheme,
 * screens its characters and, for web links with openWebLinks on, hands it to the launcher that
 * was set or else to spawnDetached. The profile is held by reference, so it must outlive this
 * object, and later changes to it show in the answers.
 */
#include "engine/device/native_services.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace engine {

namespace {

bool hasControlOrSpace(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Without the cast, bytes of 0x80 and above could be negative where char is signed, and UTF-8
    // text would count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

// http(s)://host... with a non-empty host and nothing a command line could misread.
bool isWebUrl(std::string_view url, std::string_view scheme) {
  if (hasControlOrSpace(url)) return false;
  const std::string_view rest = url.substr(scheme.size());
  if (rest.substr(0, 3) != "://") return false;
  const std::string_view afterSlashes = rest.substr(3);
  const std::size_t hostEnd = afterSlashes.find_first_of("/?#");
  return hostEnd != 0 && !afterSlashes.empty();
}

}  // namespace

NativeServices::NativeServices(Runtime& runtime, const DeviceProfile& profile, NativeSettings settings)
    : runtime_(runtime), profile_(profile), settings_(std::move(settings)) {}

void NativeServices::hideStatusBar() {
  statusBarHidden_ = true;
  calls_.push_back({"hideStatusBar", "", true});
}

void NativeServices::setAndroidImmersive() {
  if (settings_.immersiveFails) {
    // Logged before the throw, so the failed attempt still shows in calls().
    calls_.push_back({"setAndroidImmersive", "immersiveSticky", false});
    throw std::runtime_error("setAndroidImmersive: the system does not support immersive mode");
  }
  calls_.push_back({"setAndroidImmersive", "immersiveSticky", true});
  if (profile_.isAndroid()) immersive_ = true;
}

void NativeServices::requestExit() {
  calls_.push_back({"requestExit", "", true});
  runtime_.requestExit();
}

std::string NativeServices::schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return "";
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

bool NativeServices::isStoreScheme(std::string_view scheme) {
  static const char* const kStores[] = {"market", "amzn", "samsungapps", "itms-apps", "itms-appss", "itms"};
  return std::any_of(std::begin(kStores), std::end(kStores), [&](const char* s) { return scheme == s; });
}

bool NativeServices::isPackageId(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '.' || c == '_' || c == '-';
  });
}

bool NativeServices::openUrl(const std::string& url) {
  const std::string scheme = schemeOf(url);
  bool taken = false;
  if (scheme == "http" || scheme == "https") {
    taken = isWebUrl(url, scheme);
    if (taken && settings_.openWebLinks) {
      std::vector<std::string> argv = {settings_.opener, url};
      const bool started = launcher_ ? launcher_(argv) : spawnDetached(argv);
      // Only links whose opener started are listed here. A failed start leaves `taken` true,
      // because the answer tells whether the URL was accepted, not whether a browser appeared.
      if (started) launched_.push_back(url);
    }
  } else if (isStoreScheme(scheme)) {
    taken = !hasControlOrSpace(url);
  }
  calls_.push_back({"openUrl", url, taken});
  return taken;
}

// Judges by the scheme alone and leaves the rest of the URL unchecked.
bool NativeServices::canOpenUrl(const std::string& url) const {
  const std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  if (scheme == "http" || scheme == "https") return true;
  return profile_.canOpenScheme(scheme);
}

std::optional<InstalledAppIcon> NativeServices::loadInstalledAppIcon(const std::string& packageId) {
  const bool found = profile_.isAndroid() && isPackageId(packageId) && profile_.hasInstalledApp(packageId);
  calls_.push_back({"loadInstalledAppIcon", packageId, found});
  if (!found) return std::nullopt;
  return InstalledAppIcon{packageId};
}

std::vector<std::string> NativeServices::openedUrls() const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.op == "openUrl" && c.result) out.push_back(c.arg);
  return out;
}

bool NativeServices::spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The array borrows the strings' own buffers, so argv must stay unchanged until the spawn
  // returns. The cast is needed only because the POSIX signature takes non-const pointers.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Looks the program up in PATH and returns an error number instead of setting errno. Success
  // means the process was created, not that it did its work.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Waits for the child so that it does not remain a zombie, without holding up the caller. A wait
  // interrupted by a signal is tried again.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace engine
