#pragma once
// A mask on a display object (usually a group). The mask image is centred on the
// centre of the object's own bounds (for a group: its children's bounds), moved by
// (x, y) local units, and covers imageWidth / imageScale by imageHeight / imageScale
// local units times xScale, yScale. What lies outside the mask image is hidden.
// Its coverage multiplies everything the object draws; it scales and rotates with
// the object and does not limit hit testing.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"

namespace engine {

struct DisplayObject::MaskRef {
  BitmapPtr image;
  MaskMode mode = MaskMode::Auto;
  double x = 0, y = 0;            // offset of the mask's centre, local units
  double xScale = 1, yScale = 1;  // maskScaleX, maskScaleY
  double imageScale = 1;          // mask pixels per local unit ("@2x" masks: 2)

  // nullptr when the file cannot be read (logged on stderr).
  static std::shared_ptr<MaskRef> fromFile(const std::filesystem::path& file, double imageScale = 1);
  static std::shared_ptr<MaskRef> fromBitmap(BitmapPtr bitmap, double imageScale = 1);

  // How many times drawings under this mask were composed (for tests and benchmarks).
  std::uint64_t compositions() const { return compositions_; }

 private:
  friend class DisplayObject;
  std::uint64_t compositions_ = 0;
};

using MaskRef = DisplayObject::MaskRef;

}  // namespace engine
