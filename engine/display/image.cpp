/*
 * Turns bitmaps into drawable objects: whole images, frames of a sheet, images composed with a
 * mask, and animated sprites. Sizes and sheet frames are in content units while src_ is in bitmap
 * pixels, which lets a sheet of higher resolution draw at the same size. Image::drawSelf is the
 * common path to the renderer, and a subclass only has to keep bitmap_, src_, width_ and height_
 * in step. A Sprite does so through showIndex, driven by the renderer's frame time as it is drawn.
 */
#include "engine/display/image.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace engine {

std::filesystem::path imageVariant(const std::filesystem::path& file, double contentScale) {
  auto variant = [&](const char* suffix) {
    std::filesystem::path p = file;
    p.replace_filename(file.stem().string() + suffix + file.extension().string());
    return p;
  };
  std::error_code ec;
  if (contentScale >= 3) {
    auto p = variant("@4x");
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  if (contentScale >= 1.5) {
    auto p = variant("@2x");
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return file;
}

std::filesystem::path basePath(const BaseDirs& dirs, std::string_view relative, BaseDir dir) {
  const std::filesystem::path* root = &dirs.resource;
  switch (dir) {
    case BaseDir::Resource: root = &dirs.resource; break;
    case BaseDir::Documents: root = &dirs.documents; break;
    case BaseDir::Caches: root = &dirs.caches; break;
    case BaseDir::Temporary: root = &dirs.temporary; break;
  }
  return *root / std::filesystem::path(std::string(relative));
}

// ---------------------------------------------------------------- ImageSheet

ImageSheet::ImageSheet(BitmapPtr bitmap, std::vector<SheetFrame> frames, double contentW, double contentH)
    : bitmap_(std::move(bitmap)), frames_(std::move(frames)) {
  if (bitmap_ && contentW > 0 && contentH > 0) {
    // Pixels per content unit: a bitmap 2048 wide described as 1024 units gives 2, so a frame at x
    // 10 starts at pixel 20.
    sx_ = bitmap_->width() / contentW;
    sy_ = bitmap_->height() / contentH;
  }
}

ImageSheetPtr ImageSheet::load(const std::filesystem::path& file, std::vector<SheetFrame> frames, double contentW,
                               double contentH) {
  return std::make_shared<ImageSheet>(Bitmap::loadShared(file), std::move(frames), contentW, contentH);
}

ImageSheetPtr ImageSheet::grid(const std::filesystem::path& file, double fw, double fh, int count, double contentW,
                               double contentH) {
  BitmapPtr b = Bitmap::loadShared(file);
  std::vector<SheetFrame> frames;
  if (b && fw > 0 && fh > 0) {
    double sw = contentW > 0 ? contentW : b->width(), sh = contentH > 0 ? contentH : b->height();
    // Partial cells are dropped, so a width of 100 with frames of 30 gives 3 columns. The small
    // addend stops rounding error from losing a column that fits exactly.
    int cols = static_cast<int>(std::floor(sw / fw + 1e-9)), rows = static_cast<int>(std::floor(sh / fh + 1e-9));
    int n = count > 0 ? std::min(count, cols * rows) : cols * rows;
    // Cells run row by row: with 4 columns, i = 5 is the second cell of the second row.
    for (int i = 0; i < n; ++i) frames.push_back({(i % cols) * fw, (i / cols) * fh, fw, fh});
  }
  return std::make_shared<ImageSheet>(std::move(b), std::move(frames), contentW, contentH);
}

SheetFrame ImageSheet::frame(int number) const {
  // Frame numbers start at 1; a number outside the range yields a default frame.
  if (number < 1 || number > frameCount()) return {};
  return frames_[static_cast<std::size_t>(number - 1)];
}

PixelRect ImageSheet::pixelRect(int number) const {
  SheetFrame f = frame(number);
  return PixelRect{static_cast<int>(std::lround(f.x * sx_)), static_cast<int>(std::lround(f.y * sy_)),
                   static_cast<int>(std::lround(f.width * sx_)), static_cast<int>(std::lround(f.height * sy_))};
}

// ---------------------------------------------------------------- Image

Image::Image(BitmapPtr bitmap, double w, double h) : bitmap_(std::move(bitmap)) {
  if (bitmap_) src_ = PixelRect{0, 0, bitmap_->width(), bitmap_->height()};
  // A negative size means the bitmap's own pixel size.
  width_ = w >= 0 ? w : src_.w;
  height_ = h >= 0 ? h : src_.h;
}

Image::Image(ImageSheetPtr sheet, int frameNumber) {
  if (!sheet) return;
  bitmap_ = sheet->bitmap();
  SheetFrame f = sheet->frame(frameNumber);
  src_ = sheet->pixelRect(frameNumber);
  width_ = f.width;
  height_ = f.height;
  if (!bitmap_) width_ = height_ = 0;
}

std::shared_ptr<Image> Image::create(Group* parent, const std::filesystem::path& file) {
  return make<Image>(parent, Bitmap::loadShared(file));
}

std::shared_ptr<Image> Image::create(Group* parent, const BaseDirs& dirs, std::string_view relative, BaseDir dir) {
  return create(parent, basePath(dirs, relative, dir));
}

std::shared_ptr<Image> Image::createRect(Group* parent, const std::filesystem::path& file, double w, double h,
                                         double contentScale) {
  BitmapPtr b = Bitmap::loadShared(imageVariant(file, contentScale));
  // A failed load still returns an object, of size zero, so the caller always has something to
  // place or remove.
  if (!b) return make<Image>(parent, nullptr, 0, 0);
  return make<Image>(parent, std::move(b), w, h);
}

std::shared_ptr<Image> Image::createRect(Group* parent, const BaseDirs& dirs, std::string_view relative, BaseDir dir,
                                         double w, double h, double contentScale) {
  return createRect(parent, basePath(dirs, relative, dir), w, h, contentScale);
}

void Image::hashContent(std::uint64_t& h) const {
  DisplayObject::hashContent(h);
  hashMix(h, bitmap_ ? bitmap_->id() : 0);
  hashMix(h, bitmap_ ? bitmap_->version() : 0);
  for (int v : {src_.x, src_.y, src_.w, src_.h}) hashMix(h, static_cast<std::uint64_t>(v));
  for (float v : {tint.r, tint.g, tint.b, tint.a}) hashMix(h, static_cast<double>(v));
}

void Image::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  if (!bitmap_ || src_.w <= 0 || src_.h <= 0) return;
  double w = width(), h = height();
  // Moves the origin from the anchor point to the top left corner, where the bitmap starts.
  Affine t = toContent * Affine{1, 0, 0, 1, -anchorX * w, -anchorY * h};
  Color c = tint;
  c.a = static_cast<float>(c.a * alpha);
  r.drawBitmap(bitmap_, src_, t, w, h, c);
}

// ---------------------------------------------------------------- MaskedImage

MaskedImage::MaskedImage(const Bitmap& picture, const PixelRect* region, const Bitmap& mask, double w, double h,
                         double pixelScale, MaskMode mode) {
  // The picture is composed once, here, and then drawn as an ordinary image. If composing fails
  // the size is kept, but drawSelf finds no bitmap and draws nothing.
  width_ = w;
  height_ = h;
  int pw = std::max(1, static_cast<int>(std::lround(w * pixelScale)));
  int ph = std::max(1, static_cast<int>(std::lround(h * pixelScale)));
  bitmap_ = composeMasked(picture, region, mask, pw, ph, mode);
  if (bitmap_) {
    src_ = PixelRect{0, 0, pw, ph};
  } else {
    std::fprintf(stderr, "image: cannot compose a masked image of %g by %g\n", w, h);
  }
}

// ---------------------------------------------------------------- Sprite

Sprite::Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
  // Guarantees at least one sequence, so front() below is valid. seq_ points into sequences_, so
  // that vector must not be changed afterwards.
  if (sequences_.empty()) {
    SpriteSequence all;
    all.name = "default";
    all.count = sheet_ ? sheet_->frameCount() : 0;
    sequences_.push_back(all);
  }
  if (sheet_) bitmap_ = sheet_->bitmap();
  seq_ = &sequences_.front();
  showIndex(0);
}

int Sprite::sequenceLength() const {
  if (!seq_) return 0;
  return seq_->frames.empty() ? seq_->count : static_cast<int>(seq_->frames.size());
}

int Sprite::sheetFrame() const {
  if (!seq_ || sequenceLength() == 0) return 0;
  // An explicit frame list wins over start and count. With start 5 and index_ 2 the sheet frame is
  // 7.
  return seq_->frames.empty() ? seq_->start + index_ : seq_->frames[static_cast<std::size_t>(index_)];
}

void Sprite::showIndex(int index) {
  int n = sequenceLength();
  index_ = n > 0 ? std::clamp(index, 0, n - 1) : 0;
  if (!sheet_) return;
  int f = sheetFrame();
  SheetFrame fr = sheet_->frame(f);
  // The size follows the frame, so a sprite can change size as it plays.
  src_ = sheet_->pixelRect(f);
  width_ = fr.width;
  height_ = fr.height;
}

void Sprite::setSequence(const std::string& seqName) {
  for (const auto& s : sequences_) {
    if (s.name == seqName) {
      // Switching stops playback and rewinds; play must be called again. An unknown name changes
      // nothing.
      seq_ = &s;
      playing_ = false;
      startMs_ = -1;
      pausedElapsed_ = 0;
      loopsDone_ = 0;
      showIndex(0);
      return;
    }
  }
}

void Sprite::play() {
  if (playing_) return;
  playing_ = true;
  startMs_ = -1;  // fixed by the next update
  if (onSprite) onSprite("began");
}

void Sprite::pause() {
  if (!playing_) return;
  // pausedElapsed_ is left alone, so play resumes from the same moment.
  playing_ = false;
  startMs_ = -1;
}

void Sprite::setFrame(int index) {
  showIndex(index - 1);
  int n = sequenceLength();
  double per = (seq_ && seq_->time > 0 && n > 0) ? seq_->time / n : 1000.0 / 30;
  // Sets the elapsed time that leads back to this frame. With 10 frames of 100 ms, setFrame(4)
  // after 2 loops gives (2 * 10 + 3) * 100 = 2300 ms.
  pausedElapsed_ = (loopsDone_ * n + index_) * per;
  if (playing_) startMs_ = -1;
}

void Sprite::update(double nowMs) {
  if (!playing_ || !seq_) return;
  int n = sequenceLength();
  if (n <= 0) return;
  if (startMs_ < 0) {
    // The first update after play only fixes the start time, moved back by the time already
    // played.
    startMs_ = nowMs - pausedElapsed_;
    return;
  }
  // time covers the whole sequence; without it the sprite runs at 30 frames per second.
  double per = seq_->time > 0 ? seq_->time / n : 1000.0 / 30;
  double elapsed = nowMs - startMs_;
  if (elapsed < 0) return;  // an earlier clock (a snapshot drawn at time 0) changes nothing
  pausedElapsed_ = elapsed;
  auto step = static_cast<long long>(std::floor(elapsed / per + 1e-9));
  int loops = static_cast<int>(step / n);
  int idx = static_cast<int>(step % n);
  // With 10 frames of 100 ms and loopCount 2, an elapsed time of 2050 ms gives step 20 and loops
  // 2, so playback ends on the last frame. State is reset before the callbacks, so a handler may
  // call play again.
  if (seq_->loopCount > 0 && loops >= seq_->loopCount) {
    bool changed = index_ != n - 1;
    showIndex(n - 1);
    playing_ = false;
    startMs_ = -1;
    pausedElapsed_ = 0;
    loopsDone_ = 0;
    if (changed && onSprite) onSprite("next");
    if (onSprite) onSprite("ended");
    return;
  }
  // A sequence of one frame never changes its index, so the loop count is compared as well.
  // Several frames skipped in one update lead to a single callback.
  bool looped = loops > loopsDone_;
  bool changed = idx != index_ || looped;
  loopsDone_ = loops;
  showIndex(idx);
  if (changed && onSprite) onSprite(looped ? "loop" : "next");
}

void Sprite::hashContent(std::uint64_t& h) const {
  Image::hashContent(h);
  hashMix(h, static_cast<std::uint64_t>(sheetFrame()));
}

void Sprite::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  // Must come first, because it sets the src_ and size that Image::drawSelf reads.
  update(r.frameTimeMs());
  Image::drawSelf(r, toContent, alpha);
}

}  // namespace engine
