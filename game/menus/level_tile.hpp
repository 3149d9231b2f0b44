#pragma once
// One tile of the level strip: a picture's thumbnail with its progress marks (the
// percentage of an unfinished board in a green box at the bottom-right corner, the
// most pieces solved in a badge at the bottom-left corner).
//
// In the own-photo list a tile is a framed, slightly tilted photo (standing at its
// centre), an empty slot, or the last slot, which adds a photo; photos and holes
// carry a delete icon shown in delete mode.
//
// A press shrinks the tile a little; a finger that moves more than 5 units
// sideways or 50 units up or down hands the touch to the strip's scroll view, so
// the band scrolls from anywhere; lifting the finger otherwise calls back
// (engine::TapInScroll). While noTouches is set the tile lets touches pass. A tile
// whose thumbnail is missing shows the missing-level picture and never calls back.
//
// A thumbnail that the menus' thumbnail cache holds shows at once; any other
// shows a placeholder until the strip has it decoded on the cache's worker
// (requestPicture). A thumbnail that then fails to decode turns the tile into
// what a missing file makes of it. The pictures of the app's own that tiles
// carry (slots, frames' shadows, icons, badges) are kept decoded between visits.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/thumbnail_cache.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/widgets/tap_in_scroll.hpp"
#include "game/core/global_state.hpp"

namespace engine {
class Image;
class ScrollView;
}  // namespace engine

namespace game {

class Core;

struct TileDesc {
  double width = 162, height = 108;
  std::filesystem::path directory;  // where the pack's files lie
  double x = 0, y = 0;              // place of the anchor corner in the strip
  int id = 0;                       // 1-based place in the level list
  std::string image;                // thumbnail path, relative to directory
  std::string refPoint = "BL";      // "BL": bottom-left corner (top row); "TL": top-left (bottom row)
};

class MenuItem : public engine::Group {
 public:
  // How far a finger moves on a tile before the strip scrolls instead.
  static constexpr engine::TapSlop kDragSlop{5, 50};
  static constexpr const char* kMissingImage = "Resource/Images/Fallback/missingLevel.png";
  static constexpr const char* kBadgeImage = "Resource/Images/Buttons/puzzlebadge.png";
  static constexpr const char* kEmptySlotImage = "Resource/Images/Buttons/customEmpty.png";
  static constexpr const char* kDropShadowImage = "Resource/Images/Buttons/customDropShadow.png";
  static constexpr const char* kDeleteImage = "Resource/Images/Buttons/deleteActive.png";

  // What an own-photo tile needs besides its record.
  struct OwnPhotoHooks {
    const std::vector<LevelEntry>* levels = nullptr;  // the own-photo list
    std::function<void(MenuItem&)> showCustomSelect;  // add tiles
    std::function<void(int id)> deleteImage;          // delete icons
    bool deleteMode = false;                          // the delete icons show
  };

  // Makes the tile in the scroll view's content, followed by its progress box,
  // delete icon and badge. `appID` keys the progress maps (the app's own package
  // id when absent); for the own photos pass `ownPhotos`.
  static std::shared_ptr<MenuItem> create(Core& core, engine::ScrollView& parentGroup, const TileDesc& desc,
                                          std::function<void(MenuItem&)> callback, bool progressIndicator,
                                          const std::optional<std::string>& appID,
                                          const OwnPhotoHooks* ownPhotos = nullptr);

  MenuItem(Core& core, TileDesc desc);
  ~MenuItem() override;

  int id = 0;
  double xScaleOrig = 1, yScaleOrig = 1;
  std::function<void(MenuItem&)> callback;
  bool isMissing = false;
  bool noTouches = false;
  bool hasImage = false;      // an own photo, framed
  bool isCustom = false;      // an own-photo tile with a delete icon
  bool addCustom = false;     // opens the add-photo menu
  bool offsetDelete = false;  // a hole: its delete icon at the bottom-right corner
  bool onTopRow = false;
  int column = 0;
  std::weak_ptr<engine::DisplayObject> indicator, highScore, deleteIcon;

  // A photo tile stands at its centre; every other tile at its anchor corner.
  double width() const override { return w_; }
  double height() const override { return h_; }
  const TileDesc& desc() const { return desc_; }
  // Moves the tile and its marks by dx.
  void shift(double dx);
  // Where the tile starts horizontally (its left edge).
  double left() const { return hasImage ? x - w_ / 2 : x; }

  // Whether the thumbnail is still to come (a placeholder shows).
  bool picturePending() const { return pending_.has_value(); }
  // Has the thumbnail decoded on the cache's worker; it shows when it comes.
  // Nothing when it is asked for already.
  void requestPicture();
  // Takes back the request, so that the next one queues it anew.
  void dropPictureRequest() { request_.cancel(); }

 private:
  struct PendingPicture {
    std::filesystem::path file;
    int fitW = 0, fitH = 0;
    std::shared_ptr<engine::DisplayObject> placeholder;
    std::string name;                        // of the picture that takes its place
    std::function<void(MenuItem&)> addHook;  // own photos: what a photo that fails becomes
  };
  // The steps of create(), in their order.
  void attachTap();
  void addOwnPhotoPicture(const OwnPhotoHooks& ownPhotos);
  void addFramedPhoto(const std::string& image, const OwnPhotoHooks& ownPhotos);
  void addLevelPicture();
  void place();
  void addProgressBox(engine::ScrollView& parentGroup, const std::string& pack);
  void addDeleteIcon(engine::ScrollView& parentGroup, const OwnPhotoHooks& ownPhotos);
  void addPieceBadge(engine::ScrollView& parentGroup, const std::string& pack);
  // A picture of the resources at the tile's size; nullptr when it is not there or
  // does not decode.
  std::shared_ptr<engine::Image> resourcePicture(const std::filesystem::path& file) const;
  std::shared_ptr<engine::Image> missingPicture() const;
  // The thumbnail of the file, or a placeholder while it is still to come; nullptr
  // when there is no such file.
  engine::DisplayPtr thumbnailOf(const std::filesystem::path& shown, const char* pictureName);
  void insertAnchored(const engine::DisplayPtr& img);
  // The centre of the tile, where the own-photo marks are placed from.
  engine::Point centre() const;

  void pressScale();
  void restScale();
  void tapped();
  void showPicture(engine::BitmapPtr bitmap);

  Core& core_;
  TileDesc desc_;
  double w_ = 0, h_ = 0;
  std::weak_ptr<engine::ScrollView> scrollView_;
  std::optional<PendingPicture> pending_;
  engine::Handle request_;
};

}  // namespace game
