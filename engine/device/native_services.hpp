#pragma once
// Native services of a phone, on the desktop: the status bar, the Android sticky
// immersive mode, the exit request, opening a URL outside the app, asking whether a
// URL scheme can be opened, and the icon of an installed app. Every call is
// recorded; the answers come from the device profile and the settings.
//
// openUrl opens only http and https links and the stores' own schemes ("market",
// "amzn", "samsungapps", "itms-apps", "itms-appss", "itms"); anything else is
// refused (false). Store links are recorded only. Web links are recorded and, when
// the setting openWebLinks is on, handed to the desktop's opener (xdg-open), run
// directly with the URL as its one argument, never through a shell.
//
// What the phone would show instead of the app, a link's store page (or web page)
// that nothing on the desktop opens, is a card on the presenter naming the store and
// the app (describeLink), until its close button or closeLinkCard(). Open
// listeners hear every link taken, for the log of a scripted run.
//
//   auto logged = native.addOpenListener([&](const LinkInfo& link) { log(link.describe()); });
//   native.openUrl("market://details?id=se.velmora.critterly");   // a card: Google Play, se.velmora.critterly
//
// Event thread only. A presenter set here outlives the calls that draw on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/device_profile.hpp"
#include "engine/device/presenter.hpp"
#include "engine/device/standin_settings.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

struct InstalledAppIcon {
  std::string packageId;
  int width = 48, height = 48;  // pixels
};

class NativeServices {
 public:
  struct Call {
    std::string op;   // "hideStatusBar", "setAndroidImmersive", "requestExit", "openUrl",
                      // "canOpenUrl", "loadInstalledAppIcon"
    std::string arg;  // the URL or package id
    bool result = false;
  };
  // Runs the opener with argv (argv[0] is the program); answers whether it started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  using OpenListener = std::function<void(const LinkInfo& link)>;

  NativeServices(Runtime& runtime, const DeviceProfile& profile, NativeSettings settings = {});
  ~NativeServices();
  NativeServices(const NativeServices&) = delete;
  NativeServices& operator=(const NativeServices&) = delete;

  void hideStatusBar();
  bool isStatusBarHidden() const { return statusBarHidden_; }

  // Android sticky immersive mode: system bars hidden, shown again briefly by a
  // swipe. A no-op on the desktop (recorded; outside Android nothing changes);
  // throws std::runtime_error when the setting immersiveFails is on, as the call
  // can fail on a phone. Callers run it protected.
  void setAndroidImmersive();
  bool isImmersive() const { return immersive_; }

  // Asks the app to exit once the current handler has returned.
  void requestExit();

  // True when the URL was taken (see above).
  bool openUrl(const std::string& url);
  // Whether the URL's scheme can be opened: http and https always; other schemes
  // when the profile lists them.
  bool canOpenUrl(const std::string& url) const;
  // The icon of an installed app (Android only, from the profile's installed apps);
  // nullopt when the package is not installed or the id is not a package id.
  std::optional<InstalledAppIcon> loadInstalledAppIcon(const std::string& packageId);

  // Where a window shows the card of a link (null: nothing is drawn).
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Hears every link openUrl takes, once it is taken; held by the handle.
  Handle addOpenListener(OpenListener fn);
  bool isLinkCardShowing() const { return cardShowing_; }
  // The player closes the card; false when none is showing.
  bool closeLinkCard();

  // Where a URL leads: the store and the app of a store's own scheme or of a
  // store's web page (Google Play's "/store/apps/details?id=", the App Store's
  // "/app/id<n>", the Amazon store's "/gp/mas/dl/android?p=", the Galaxy Store's
  // "/detail/<id>"), whatever its host; else a web page.
  static LinkInfo describeLink(std::string_view url);

  // --- steering and inspection ---
  NativeSettings& settings() { return settings_; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> openedUrls() const;                         // every URL openUrl took, in order
  std::vector<std::string> launchedUrls() const { return launched_; }  // handed to the opener
  void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  // The scheme of a URL, lower-cased ("HTTPS://x" gives "https"); "" when none.
  static std::string schemeOf(std::string_view url);
  static bool isStoreScheme(std::string_view scheme);
  static bool isPackageId(std::string_view id);
  // Spawns argv without a shell and reaps it in the background.
  static bool spawnDetached(const std::vector<std::string>& argv);

 private:
  Runtime& runtime_;
  const DeviceProfile& profile_;
  NativeSettings settings_;
  Launcher launcher_;
  bool statusBarHidden_ = false;
  bool immersive_ = false;
  std::vector<Call> calls_;
  std::vector<std::string> launched_;
  Presenter* presenter_ = nullptr;
  bool cardShowing_ = false;
  std::vector<std::pair<std::uint64_t, OpenListener>> openListeners_;
  std::uint64_t nextListener_ = 1;
  std::shared_ptr<HandleRegistry> registry_;
  Lifetime lifetime_;  // last: the card's close button stops calling in first
};

}  // namespace engine
