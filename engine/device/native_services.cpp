#include "engine/device/native_services.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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

std::string lowered(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Escapes of control characters stay as they are: what comes out is drawn and logged.
std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      const int byte = hi * 16 + lo;
      if (hi >= 0 && lo >= 0 && byte >= 0x20 && byte != 0x7f) {
        out += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// A URL taken apart as far as a link's card needs it.
struct UrlParts {
  std::string host;               // lower-cased
  std::vector<std::string> path;  // the non-empty segments, decoded
  std::string_view query;

  explicit UrlParts(std::string_view url, std::string_view scheme) {
    std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
      query = rest.substr(q + 1);
      rest = rest.substr(0, q);
    }
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      const std::size_t end = rest.find('/');
      host = lowered(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    while (!rest.empty()) {
      const std::size_t end = rest.find('/');
      if (end != 0) path.push_back(percentDecoded(rest.substr(0, end)));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  std::string param(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
      const std::size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      const std::size_t eq = pair.find('=');
      if (pair.substr(0, eq) == name && eq != std::string_view::npos) return percentDecoded(pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
    return "";
  }
  // The App Store id of ".../app/id<n>" or ".../app/<name>/id<n>"; "" when none.
  std::string appStoreId() const {
    const auto app = std::find(path.begin(), path.end(), "app");
    for (auto it = app; it != path.end(); ++it) {
      const std::string& seg = *it;
      if (seg.size() > 2 && seg.compare(0, 2, "id") == 0 &&
          std::all_of(seg.begin() + 2, seg.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return seg.substr(2);
    }
    return "";
  }
  bool pathIs(std::initializer_list<std::string_view> segments) const {
    return path.size() == segments.size() && std::equal(segments.begin(), segments.end(), path.begin());
  }
};

}  // namespace

NativeServices::NativeServices(Runtime& runtime, const DeviceProfile& profile, NativeSettings settings)
    : runtime_(runtime), profile_(profile), settings_(std::move(settings)) {
  registry_ = std::make_shared<CallbackRegistry>(
      [this](int, std::uint64_t id) { std::erase_if(openListeners_, [id](auto& l) { return l.first == id; }); },
      [this](int, std::uint64_t id) {
        return std::any_of(openListeners_.begin(), openListeners_.end(), [id](auto& l) { return l.first == id; });
      });
}

NativeServices::~NativeServices() {
  registry_.reset();
  lifetime_.clear();
}

Handle NativeServices::addOpenListener(OpenListener fn) {
  const std::uint64_t id = nextListener_++;
  openListeners_.emplace_back(id, std::move(fn));
  return Handle(registry_, 0, id);
}

bool NativeServices::closeLinkCard() {
  if (!cardShowing_) return false;
  cardShowing_ = false;
  if (presenter_) presenter_->hideLinkCard();
  return true;
}

LinkInfo NativeServices::describeLink(std::string_view url) {
  LinkInfo info;
  info.url = std::string(url);
  const std::string scheme = schemeOf(url);
  const UrlParts parts(url, scheme);
  info.ratingPage = parts.param("action") == "write-review";
  auto last = [&] { return parts.path.empty() ? std::string() : parts.path.back(); };
  if (scheme == "market") {
    info.store = "Google Play";
    info.app = parts.param("id");
  } else if (scheme == "amzn") {
    info.store = "Amazon Appstore";
    info.app = parts.param("p");
    if (info.app.empty()) info.app = parts.param("asin");
  } else if (scheme == "samsungapps") {
    info.store = "Galaxy Store";
    info.app = parts.path.empty() ? parts.host : last();
  } else if (scheme.rfind("itms", 0) == 0) {
    info.store = "App Store";
    info.app = parts.appStoreId();
  } else if (scheme == "http" || scheme == "https") {
    if (parts.pathIs({"store", "apps", "details"})) {
      info.store = "Google Play";
      info.app = parts.param("id");
    } else if (parts.pathIs({"gp", "mas", "dl", "android"})) {
      info.store = "Amazon Appstore";
      info.app = parts.param("p");
    } else if (std::string id = parts.appStoreId(); !id.empty()) {
      info.store = "App Store";
      info.app = id;
    } else if (parts.path.size() == 2 && parts.path[0] == "detail" &&
               parts.host.find("galaxystore") != std::string::npos) {
      info.store = "Galaxy Store";
      info.app = last();
    } else {
      info.host = parts.host;
    }
  }
  return info;
}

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
  bool launched = false;
  if (scheme == "http" || scheme == "https") {
    taken = isWebUrl(url, scheme);
    if (taken && settings_.openWebLinks) {
      std::vector<std::string> argv = {settings_.opener, url};
      launched = launcher_ ? launcher_(argv) : spawnDetached(argv);
      if (launched) launched_.push_back(url);
    }
  } else if (isStoreScheme(scheme)) {
    taken = !hasControlOrSpace(url);
  }
  calls_.push_back({"openUrl", url, taken});
  if (!taken) return false;
  const LinkInfo link = describeLink(url);
  // A page the desktop's browser shows needs no card; every other one would leave
  // the app on the phone, so the card stands for it.
  if (presenter_ && !launched) {
    presenter_->showLinkCard(link, lifetime_.guard([this] { closeLinkCard(); }));
    cardShowing_ = true;
  }
  // Listeners may add or remove listeners while they run.
  const auto listeners = openListeners_;
  for (const auto& [id, fn] : listeners) {
    const bool stillThere =
        std::any_of(openListeners_.begin(), openListeners_.end(), [id = id](auto& l) { return l.first == id; });
    if (stillThere && fn) fn(link);
  }
  return true;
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
