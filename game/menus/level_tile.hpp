#pragma once
// One tile of the level strip: a picture's thumbnail with its progress marks (the
// percentage of an unfinished board in a green box at the bottom-right corner, the
// most pieces solved in a badge at the bottom-left corner).
//
// A press shrinks the tile a little; a finger that moves more than 5 units
// sideways or 50 units up or down hands the touch to the strip's scroll view, so
// the band scrolls from anywhere; lifting the finger on the tile calls back. A tile
// whose thumbnail is missing shows the missing-level picture and never calls back.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/input/input_events.hpp"

namespace engine {
class ScrollView;
class InputManager;
}  // namespace engine

namespace game {

class App;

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
  static constexpr const char* kMissingImage = "Resource/Images/Fallback/missingLevel.png";
  static constexpr const char* kBadgeImage = "Resource/Images/Buttons/puzzlebadge.png";

  // Makes the tile in the scroll view's content, followed by its progress box and
  // badge. `appID` keys the progress maps (the app's own package id when absent).
  static std::shared_ptr<MenuItem> create(App& app, engine::ScrollView& parentGroup, const TileDesc& desc,
                                          std::function<void(MenuItem&)> callback, bool progressIndicator,
                                          const std::optional<std::string>& appID);

  MenuItem(App& app, TileDesc desc);
  ~MenuItem() override;

  int id = 0;
  double xScaleOrig = 1, yScaleOrig = 1;
  std::function<void(MenuItem&)> callback;
  bool isMissing = false;
  bool noTouches = false;
  bool onTopRow = false;
  int column = 0;
  std::weak_ptr<engine::DisplayObject> indicator, highScore;

  double width() const override { return desc_.width; }
  double height() const override { return desc_.height; }
  const TileDesc& desc() const { return desc_; }
  // Moves the tile and its marks by dx.
  void shift(double dx);

 private:
  bool handleTouch(engine::TouchEvent& e);
  void restScale();

  App& app_;
  TileDesc desc_;
  std::weak_ptr<engine::ScrollView> scrollView_;
  bool tracking_ = false;
  engine::TouchId touchId_ = 0;
};

}  // namespace game
