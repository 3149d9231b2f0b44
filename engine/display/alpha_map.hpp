#pragma once
// An 8-bit field of opacities on the CPU: masks, outlines and other single-channel
// images that are drawn only through their coverage. One byte a pixel, row by row,
// no padding. Reading a file keeps one channel: the grey level of an 8-bit grey or
// palette image, else the alpha of a colour one.
//
//   auto atlas = AlphaMap::load(dirs.pathFor("Resource/Images/PieceAtlas/72.png"));
//   AlphaView mask = atlas->view({x, y, w, h});
//
// An AlphaView borrows the map's bytes: it lives no longer than its map. Not
// synchronised; read-only once loaded.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

struct PixelRect;

// A rectangle of an AlphaMap (or of any 8-bit field): pixel (u, v) is at
// data[v * stride + u]. Empty (data null) when the rectangle left the map.
struct AlphaView {
  const std::uint8_t* data = nullptr;
  int width = 0, height = 0;
  int stride = 0;
  explicit operator bool() const { return data != nullptr && width > 0 && height > 0; }
  std::uint8_t at(int u, int v) const { return data[static_cast<std::ptrdiff_t>(v) * stride + u]; }
};

class AlphaMap {
 public:
  AlphaMap(int width, int height, std::vector<std::uint8_t> pixels);

  // Decodes a PNG (or JPEG); nullptr with a line on stderr when it cannot.
  static std::shared_ptr<AlphaMap> load(const std::filesystem::path& file);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : pixels_[static_cast<std::size_t>(y) * width_ + x];
  }
  // The rectangle r of the map; empty when r does not lie wholly inside it.
  AlphaView view(const PixelRect& r) const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

using AlphaMapPtr = std::shared_ptr<AlphaMap>;

}  // namespace engine
