#pragma once
// The picture the photo library and the camera deliver in the simulator, where
// there is neither: a checkerboard of the editor frame's size, 15 squares across
// and 10 down in crimson (0.8, 0, 0.2) and dark grey (0.2, 0.2, 0.2), with a
// random five-digit number (digits 1 to 9) in the bold system font, size 40,
// white over a black copy of itself one unit down and right, in the centre.
//
//   auto picture = makeOwnPhotoTestPicture(rng, stage.contentScale());
//   editorWith(picture.bitmap);
//
// Any thread that may draw offscreen; the generator is the caller's.

#include <random>
#include <string>

#include "engine/display/bitmap.hpp"

namespace game {

struct OwnPhotoTestPicture {
  engine::BitmapPtr bitmap;  // the frame's size times the pixel scale
  std::string number;        // the five digits it shows
};

OwnPhotoTestPicture makeOwnPhotoTestPicture(std::mt19937& random, double pixelScale = 1);

}  // namespace game
