#pragma once
// The level strip: a horizontally scrolling band of picture tiles in two rows,
// over a background picture and under an overlay picture, with the inline promo
// tile in the middle of the band.
//
// The list is cut into pages of `iconsPerPage` tiles; each page puts its first
// half in the top row and the rest in the bottom row, so the rows read page by
// page (top 1 2 3 7 8 9 ..., bottom 4 5 6 10 11 12 ... for 6 per page). The strip
// publishes its tiles in build order as GlobalState `items`.
//
//   PageView strip(app, services);
//   strip.create(view, onTile, 6, appID, dir, levels, true, adConfig);
//   strip.prepareForPreview(); ... strip.runPreview([&] { enableControls(); });
//   strip.remove();   // when the scene hides; a running preview is cancelled
//
// Pictures: nothing is decoded on the event thread while the strip is built or
// moved. A thumbnail the menus' thumbnail cache holds shows at once; any other
// tile shows a placeholder until its thumbnail comes from the cache's worker,
// those in view first, then the nearest (asked again in that order whenever the
// strip is moved). The app's background and overlay are kept decoded from the
// first visit on; a pack's own come from the cache's worker on its first visit
// (their places stay empty meanwhile, a frame or two while the scene fades in)
// and from the cache after.

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/handle.hpp"
#include "game/core/global_state.hpp"
#include "game/menus/level_tile.hpp"

namespace engine {
class ScrollView;
}

namespace game {

class Core;
struct MenuServices;

// Where each tile of the band goes, in build order (the promo slot included).
struct StripSlot {
  int position = 0;  // 1-based place in the level list; 0 for the promo tile
  bool onTopRow = false;
  int column = 0;       // 1-based place in its row
  double x = 0, y = 0;  // the anchor corner (promo tile: left edge, vertical centre)
};

struct StripLayout {
  std::vector<StripSlot> slots;  // in build order
  int topCount = 0, bottomCount = 0;
};

// The band of n pictures at k per page in a strip of height H. A promo tile of
// width promoWidth (none: no tile) stands after the first half of the columns;
// it never overlaps a tile, also when the rows differ in length. A shorter
// bottom row is centred under the top row, or, with alignBottomLeft (the own
// photos), starts under the first tile.
StripLayout layoutStrip(int n, int k, double H, std::optional<double> promoWidth, bool alignBottomLeft = false);

class PageView {
 public:
  static constexpr double kTileGap = 20, kStep = 182, kLeftMargin = 50, kRightMargin = 100;

  PageView(Core& core, MenuServices& services);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  void create(engine::Group& parentGroup, std::function<void(MenuItem&)> callback, int iconsPerPage,
              const std::optional<std::string>& appID, const std::filesystem::path& directory,
              const std::vector<LevelEntry>& levels, bool progressIndicator, const nlohmann::json& levelSceneAdConfig);
  void remove();
  engine::Point getContentPosition() const;
  void setContentPosition(double x, double y);
  void prepareForPreview();
  void runPreview(std::function<void()> callback);
  // Scrolls to the tile of a picture (nothing when it has none).
  void scrollToLevel(std::optional<int> levelId);

  bool exists() const { return scrollView_ != nullptr; }
  const std::vector<std::shared_ptr<MenuItem>>& tiles() const { return tiles_; }
  engine::ScrollView* scrollView() const { return scrollView_.get(); }
  engine::DisplayObject* promoTile() const { return promo_.lock().get(); }
  bool previewRunning() const { return previewRunning_; }
  // Tiles still waiting for their thumbnails.
  std::size_t picturesPending() const;

 private:
  // The steps of create(), in their order.
  void addBackground(engine::Group& parentGroup, const std::optional<std::string>& appID,
                     const std::filesystem::path& directory);
  void makeScrollView();
  // The promo tile the ad configuration asks for, or none.
  engine::DisplayPtr makePromoTile(const nlohmann::json& levelSceneAdConfig);
  void addTiles(const StripLayout& layout, const engine::DisplayPtr& promo,
                const std::function<void(MenuItem&)>& callback, const std::optional<std::string>& appID,
                const std::filesystem::path& directory, const std::vector<LevelEntry>& levels, bool progressIndicator);
  void placePromoTile(const engine::DisplayPtr& promo, const StripSlot& slot);
  TileDesc tileDescOf(const StripSlot& slot, const LevelEntry& entry, const std::optional<std::string>& appID,
                      const std::filesystem::path& directory) const;
  void alignOwnPhotosBottomRow(const StripLayout& layout);
  void addOverlay(engine::Group& parentGroup, const std::optional<std::string>& appID,
                  const std::filesystem::path& directory);
  // The place of the background or the overlay in the parent, held by an empty
  // group until the picture is there.
  std::shared_ptr<engine::DisplayObject> addBackdropSlot(engine::Group& parentGroup, const char* name);
  void fillBackdropSlot(std::weak_ptr<engine::DisplayObject>& slot, engine::DisplayPtr picture,
                        const std::function<void(engine::DisplayObject&)>& place);
  // Asks the thumbnail cache's worker for the thumbnails still to come, those of
  // the tiles in view first, then the nearest.
  void requestPictures();

  Core& core_;
  MenuServices& services_;
  std::shared_ptr<engine::ScrollView> scrollView_;
  std::weak_ptr<engine::DisplayObject> background_, overlay_, promo_;
  std::vector<std::shared_ptr<MenuItem>> tiles_;
  std::optional<std::string> appID_;
  std::vector<LevelEntry> ownLevels_;  // the own-photo list the tiles read
  std::vector<MenuItem*> requestOrder_;  // the tiles' thumbnails in the order last asked for
  engine::Handle backgroundRequest_, overlayRequest_;
  bool previewRunning_ = false;
  engine::Lifetime preview_;  // last: the preview's end does nothing once the strip goes
};

}  // namespace game
