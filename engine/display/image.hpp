#pragma once
// Images: a bitmap file shown at its natural size or at a chosen content size,
// frames of an image sheet, animated sprites, and a picture region composed once
// with a mask (MaskedImage). Pixels stay on the CPU; textures are made lazily by
// the renderer at draw time. A missing file gives an object of size 0 (and a line
// on stderr), never a crash.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/files/paths.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// The file of an image-rect for a content scale: "name@4x.png" from 3, "name@2x.png"
// from 1.5 (each only when it exists, falling back to the next smaller), else the file.
std::filesystem::path imageVariant(const std::filesystem::path& file, double contentScale);
// A path inside one of the base directories (no checks: paths written in the program).
std::filesystem::path basePath(const BaseDirs& dirs, std::string_view relative, BaseDir dir);

// One frame of a sheet, in the sheet's content units (pixels when the sheet has no content size).
struct SheetFrame {
  double x = 0, y = 0, width = 0, height = 0;
};

class ImageSheet {
 public:
  // sheetContentWidth/Height: the size the frames are measured in; 0 means pixels of the bitmap.
  ImageSheet(BitmapPtr bitmap, std::vector<SheetFrame> frames, double sheetContentWidth = 0,
             double sheetContentHeight = 0);
  // Loads the file (shared decode); a missing file gives a sheet whose frames draw nothing.
  static std::shared_ptr<ImageSheet> load(const std::filesystem::path& file, std::vector<SheetFrame> frames,
                                          double sheetContentWidth = 0, double sheetContentHeight = 0);
  // Equal frames of frameWidth by frameHeight, row by row; count 0 = as many as fit.
  static std::shared_ptr<ImageSheet> grid(const std::filesystem::path& file, double frameWidth, double frameHeight,
                                          int count = 0, double sheetContentWidth = 0, double sheetContentHeight = 0);

  const BitmapPtr& bitmap() const { return bitmap_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // Frames are numbered from 1. Out-of-range numbers give an empty frame.
  SheetFrame frame(int number) const;
  PixelRect pixelRect(int number) const;

 private:
  BitmapPtr bitmap_;
  std::vector<SheetFrame> frames_;
  double sx_ = 1, sy_ = 1;  // bitmap pixels per sheet unit
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

class Image : public DisplayObject {
 public:
  // The whole bitmap at w by h content units (its pixel size when w, h are < 0).
  explicit Image(BitmapPtr bitmap, double w = -1, double h = -1);
  // One frame of a sheet (numbered from 1), at the frame's size.
  Image(ImageSheetPtr sheet, int frameNumber);

  // A file at its natural size (pixels = content units).
  static std::shared_ptr<Image> create(Group* parent, const std::filesystem::path& file);
  static std::shared_ptr<Image> create(Group* parent, const BaseDirs& dirs, std::string_view relative,
                                       BaseDir dir = BaseDir::Resource);
  // A file shown at w by h content units, reading the "@2x"/"@4x" variant that
  // suits contentScale (device pixels per content unit).
  static std::shared_ptr<Image> createRect(Group* parent, const std::filesystem::path& file, double w, double h,
                                           double contentScale = 1);
  static std::shared_ptr<Image> createRect(Group* parent, const BaseDirs& dirs, std::string_view relative, BaseDir dir,
                                           double w, double h, double contentScale = 1);

  const BitmapPtr& bitmap() const { return bitmap_; }
  const PixelRect& source() const { return src_; }
  bool isLoaded() const { return bitmap_ != nullptr; }
  // Multiplies the image's colours (white leaves them as they are).
  Color tint{1, 1, 1, 1};
  void setFillColor(Color c) override { tint = c; }

  void hashContent(std::uint64_t& h) const override;

 protected:
  Image() = default;
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;
  BitmapPtr bitmap_;
  PixelRect src_;
};

// A region of a picture with a mask applied, composed into one bitmap when made
// (at pixelScale device pixels per content unit) and drawn as a plain image after.
class MaskedImage : public Image {
 public:
  // region: pixels of the picture (whole picture when null); shown at w by h content units.
  MaskedImage(const Bitmap& picture, const PixelRect* region, const Bitmap& mask, double w, double h,
              double pixelScale = 1, MaskMode mode = MaskMode::Auto);
};

// An animated image from sheet frames. Frame time comes from the frame clock:
// update(nowMs) moves the animation on (drawing calls it with the renderer's frame
// time, so a sprite on screen animates by itself; headless code calls it directly).
struct SpriteSequence {
  std::string name;
  int start = 1;            // first frame (from 1) for a consecutive run
  int count = 1;            // frames in the run
  std::vector<int> frames;  // explicit frame numbers; overrides start/count when not empty
  double time = 0;          // ms for one pass; 0 = one frame per 1/30 s
  int loopCount = 0;        // passes; 0 = forever
};

class Sprite : public Image {
 public:
  Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences);

  void setSequence(const std::string& name);  // stops and shows the first frame
  void play();
  void pause();
  void setFrame(int index);                 // index within the sequence, from 1
  int frame() const { return index_ + 1; }  // index within the sequence, from 1
  int sheetFrame() const;                   // frame number in the sheet
  bool isPlaying() const { return playing_; }
  const std::string& sequence() const { return seq_ ? seq_->name : empty_; }
  void update(double nowMs);

  // "began", "next", "loop", "ended"
  std::function<void(const std::string& phase)> onSprite;

  void hashContent(std::uint64_t& h) const override;
  bool animatesWithClock() const override { return playing_; }

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;

 private:
  void showIndex(int index);
  int sequenceLength() const;
  ImageSheetPtr sheet_;
  std::vector<SpriteSequence> sequences_;
  const SpriteSequence* seq_ = nullptr;
  int index_ = 0;
  bool playing_ = false;
  double startMs_ = -1;  // frame-clock time of index 0 of the current pass 0; -1 = next update
  double pausedElapsed_ = 0;
  int loopsDone_ = 0;
  std::string empty_;
};

}  // namespace engine
