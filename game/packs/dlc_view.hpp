#pragma once
// The pack grid: the body of the main menu, a vertically scrolling grid of pack
// tiles made from the pack list. An open tile (a shipped pack, or one installed
// earlier) shows the pack's progress and opens it in the level scene; a remote
// tile (a pack to download) is dimmed, carries a download arrow, and on a tap runs
// the ad step and then downloads, installs and opens the pack. One slot may hold
// the inline promo tile, made through PackGridServices::newPromoTile.
//
//   DlcView grid(deps, services);
//   auto group = grid.create();    // the group the menu places behind its buttons
//   grid.toggleAd(1);              // the promo tile shows (it starts at alpha 0)
//
// Event thread only. The grid's callbacks (taps, the ad's close, the download,
// the connectivity probe) are guarded by its lifetime: once the grid has gone
// they do nothing. While the download alert or an ad is up, or the installer
// runs a download, taps on tiles do nothing; a download cancelled on its overlay
// ends that at once, so every tile answers again.
// With a web-analytics client (Deps::analytics, none unless a tracking id is
// configured) the grid reports the ad shown before a download ("PackAdTypeShown")
// and how each download ended ("PackDownload", "PackDownloadFailed", with the pack
// id); the installer reports a failed unpacking itself.
// The menu builds a new grid each time it is created; the promo tile of the last
// grid is held weakly and forgotten when its grid goes.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/display_object.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/thumbnail_cache.hpp"
#include "engine/input/input_events.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/core/global_state.hpp"
#include "game/core/scene_args.hpp"
#include "game/packs/content_handler.hpp"
#include "game/packs/pack_list.hpp"

namespace engine {
class Runtime;
class Stage;
class Tweens;
class Audio;
class InputManager;
class NativeAlerts;
class ScrollView;
struct BaseDirs;
struct DeviceProfile;
}  // namespace engine

namespace game {

class Logger;
class Translation;
class ToastMessagingService;
struct Screen;
class AdManagerApi;
class WebAnalyticsApi;

// How the promo tile of a slot looks.
struct PromoTileLook {
  double width = 0;
  double headingHeight = 0;
  engine::Color headingFill{0, 0, 0, 0.5f};
};

struct PackGridServices {
  // The inline promo tile for the "menuScene" ad settings, or null (no promo module).
  std::function<engine::DisplayPtr(const nlohmann::json& config, engine::ScrollView& scrollView,
                                   const PromoTileLook& look)>
      newPromoTile;
  // The own-photo list (for the own-photo tile's icon); empty when absent.
  std::function<std::vector<LevelEntry>()> loadUserPuzzles;
  // The ad manager once the start-up has made it (none: downloads without an ad).
  std::function<AdManagerApi*()> adManager;
  // Changes to the level scene (100 ms fade) with these arguments.
  std::function<void(const LevelSceneArgs&)> gotoLevelScene;
};

// The columns and steps of the grid for a number of entries.
struct IconLayout {
  int columns = 2;
  double tileWidth = 160;
  double xStep = 200;
  double yStep = 150;
  double heading = 30;
  double startX = 0;
  double startY = 0;
  // Centre of slot i (from 1) in the scroll view's content.
  double slotX(int i) const { return startX + xStep * ((i - 1) % columns); }
  double slotY(int i) const { return startY + yStep * ((i - 1) / columns); }
};

class DlcView {
 public:
  static constexpr const char* kTag = "DLC";
  static constexpr double kScrollBottomPad = 80;
  static constexpr const char* kIconFolder = "Dynamic_Content/Resource/Icons_Menu/";
  static constexpr const char* kDefaultIcon = "Dynamic_Content/Resource/Icons_Menu/defaulticon.jpg";
  static constexpr const char* kArrowImage = "Resource/Images/Buttons/downloadbutton.png";
  static constexpr const char* kBadgeImage = "Resource/Images/Buttons/puzzlebadge.png";
  // Seconds after the start, and after the last download, before a pack may be
  // downloaded without an ad.
  static constexpr double kPleaseWaitSeconds = 15;

  struct Deps {
    engine::Runtime& runtime;
    engine::Stage& stage;
    engine::Tweens& tweens;
    engine::Audio& audio;
    engine::InputManager* input;
    engine::NativeAlerts& alerts;
    engine::HttpClient& http;
    const engine::BaseDirs& dirs;
    const engine::DeviceProfile& profile;
    GlobalState& state;
    const AppConfig& config;
    Logger& logger;
    Translation& translation;
    ToastMessagingService& toasts;
    const Screen& screen;
    ContentHandler& content;
    std::string fontPath;
    std::string connectivityProbeUrl;
    double contentScale = 1;
    // The web-analytics client, when one runs; the grid's events go nowhere without it.
    WebAnalyticsApi* analytics = nullptr;
    // Where the icons are kept from one grid to the next (none: decoded each time).
    engine::ThumbnailCache* thumbnails = nullptr;
  };

  DlcView(Deps deps, PackGridServices services);
  ~DlcView();
  DlcView(const DlcView&) = delete;
  DlcView& operator=(const DlcView&) = delete;

  // Builds the grid; releaseMusic, when given, runs before the level scene opens
  // (the host stops and frees its music). The group stays empty without a pack list.
  engine::GroupPtr create(std::function<void()> releaseMusic = {});
  void toggleAd(double newAlpha);
  // The icons a grid built now would show first, for decoding them through the
  // thumbnail cache ahead of the build (the pack list and the own-photo list are
  // read; nothing is made). Empty without a thumbnail cache.
  std::vector<engine::ThumbnailCache::Want> firstIcons() const;

  static IconLayout getIconLayout(int n, bool wide, double width, double height);
  static std::string getSessionBucket(double seconds);
  // The badge's percentage, or nullopt when it is hidden (nothing finished, or no total).
  static std::optional<int> badgePercent(int finished, int total);
  // n entries {id = i, winParticle = "random"}.
  static std::vector<LevelEntry> createLevels(int n);

  // A pack tile: heading, icon and (for a remote pack) the download arrow. A touch
  // takes the focus and presses the touched part; a vertical move of more than 10
  // hands the touch to the scroll view; the end acts (engine::TapInScroll). The
  // press scales the tile (or the arrow) to 0.98 of its size and back.
  struct Tile : engine::Group {
    static constexpr engine::TapSlop kDragSlop{std::numeric_limits<double>::infinity(), 10};

    std::string appID;
    std::string url;
    std::optional<int> saveIndex;
    bool isUserPuzzles = false;
    bool bundled = false;
    bool remote = false;
    std::shared_ptr<engine::Image> icon;
    std::shared_ptr<engine::RoundedRect> heading;
    std::shared_ptr<engine::Image> arrow;
    std::shared_ptr<engine::Group> badge;
    std::optional<int> percent;  // shown on the badge; none: the badge is hidden

    engine::InputManager* input = nullptr;
    std::weak_ptr<engine::ScrollView> scroll;
    std::function<void(Tile&)> act;

    // Makes obj react as a part of this tile.
    void track(engine::DisplayObject& obj);

   private:
    void press(engine::DisplayObject& touched, bool down);
    void tapped();
    std::shared_ptr<engine::TapInScroll> tap_;
    double restScale_ = 1;
  };

  // --- for tests ---
  const std::vector<std::shared_ptr<Tile>>& tiles() const { return tiles_; }
  engine::ScrollView* scrollView() const;
  engine::DisplayPtr promoTile() const { return promoTile_.lock(); }
  const IconLayout& layout() const { return layout_; }
  // Runs the action of a remote tile as a finished touch on it would.
  void downloadPrompt(Tile& tile);

 private:
  // The icon file of a pack tile: its own picture, or the default one.
  std::filesystem::path iconFile(const PackEntry& entry) const;
  // Whether the entry has a tile of its own (the promo slot is made apart).
  bool shows(const PackEntry& entry) const;
  // The first own photo on the disk (the own-photo tile's icon), if the list has
  // that tile and there is one.
  std::optional<std::filesystem::path> firstOwnPhoto(const std::vector<PackEntry>& list) const;
  // The icon files of the tiles of a list, in its order.
  std::vector<engine::ThumbnailCache::Want> iconsOf(const std::vector<PackEntry>& list,
                                                    const std::optional<std::filesystem::path>& ownPhoto) const;
  std::shared_ptr<Tile> buildTile(engine::ScrollView& scroll, const PackEntry& entry, int slot,
                                  const std::optional<std::filesystem::path>& ownPhoto);
  void openPack(Tile& tile);
  void adStep(std::weak_ptr<Tile> tile);
  void startDownload(std::weak_ptr<Tile> tile, bool rewardSkipped);
  void downloadFinished(const std::string& appID, const std::string& url, const DownloadOutcome& out);
  void showToast(const std::string& text);
  void track(const std::string& category, const std::string& action);
  // The alert or an ad is up, or a download or install runs.
  bool busy() const;
  void gotoLevels(const LevelSceneArgs& args);
  double now() const;
  AdManagerApi* adManager() const;

  Deps d_;
  PackGridServices services_;
  std::shared_ptr<engine::Group> group_;
  std::weak_ptr<engine::ScrollView> scroll_;
  std::vector<std::shared_ptr<Tile>> tiles_;
  std::weak_ptr<engine::DisplayObject> promoTile_;
  IconLayout layout_;
  std::function<void()> releaseMusic_;
  // The download alert or an ad is up. A running download is the installer's to
  // know: a cancel on its overlay reports nothing back here.
  bool adStepRunning_ = false;
  // After everything their callbacks use, so the connectivity probe and the
  // download alert end first when the grid goes.
  engine::Handle probe_;
  // The level scene of a pack just installed, opened on the frame after.
  engine::Handle openLevels_;
  engine::Handle adAlert_;
  engine::Handle download_;  // the running download reports to this view only while it lives
  // Declared last: the grid's callbacks end before anything they use goes.
  engine::Lifetime lifetime_;
};

}  // namespace game
