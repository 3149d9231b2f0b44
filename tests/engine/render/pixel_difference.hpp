#pragma once
// How far two images of one size are apart, channel by channel: for the render
// tests that draw a scene two ways and compare what lands on the surface.
//
//   const auto d = pixelDifference(*one->readPixels(), *other->readPixels(), 3);
//   EXPECT_LT(d.mean, 0.5);

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/display/bitmap.hpp"

namespace engine::testing {

struct PixelDifference {
  double mean = 0;      // per channel, 0-255
  double farShare = 0;  // share of channels more than `far` apart
  int most = 0;         // the largest difference of a channel
};

// channels: 3 compares red, green and blue; 4 alpha too.
inline PixelDifference pixelDifference(const Bitmap& a, const Bitmap& b, int channels, int far = 64) {
  PixelDifference d;
  long total = 0, n = 0, farCount = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a.surface()->pixels) +
                                                            y * a.surface()->pitch);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b.surface()->pixels) +
                                                            y * b.surface()->pitch);
    for (int x = 0; x < a.width(); ++x)
      for (int sh = 0; sh < channels * 8; sh += 8) {
        const int diff = std::abs(static_cast<int>((ra[x] >> sh) & 0xff) - static_cast<int>((rb[x] >> sh) & 0xff));
        d.most = std::max(d.most, diff);
        total += diff;
        farCount += diff > far ? 1 : 0;
        ++n;
      }
  }
  d.mean = static_cast<double>(total) / static_cast<double>(std::max(1L, n));
  d.farShare = static_cast<double>(farCount) / static_cast<double>(std::max(1L, n));
  return d;
}

}  // namespace engine::testing
