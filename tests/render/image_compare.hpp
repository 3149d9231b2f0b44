#pragma once
// Compares a screenshot with a committed reference image, pixel by pixel with a
// tolerance, and writes what it saw when they differ.
//
//   ImageCheck check = compareWithReference(*shot, "menu", ReferenceImages::fromBuild());
//   EXPECT_TRUE(check.passed) << check.message;
//
// A pixel differs when any of its channels is more than `channelTolerance` away from
// the reference; the images match when at most `maxDifferingPixels` pixels differ
// and the sizes are equal. On a mismatch the screenshot ("<name>.png") and a
// difference image ("<name>.diff.png": differing pixels red over a faded copy of the
// reference) are written into the output folder, and the message names both. With
// GLINTWOOD_UPDATE_REFERENCES set (to anything but "0") the screenshot replaces the
// reference instead and the check passes.
//
// Not thread-safe: one check at a time writes into the folders.

#include <filesystem>
#include <string>

#include "engine/display/bitmap.hpp"

namespace rendertest {

struct ReferenceImages {
  std::filesystem::path references;  // the committed PNGs
  std::filesystem::path output;      // where screenshots and differences go
  int channelTolerance = 24;
  int maxDifferingPixels = 200;

  // tests/render/references of the source tree, output in the build tree.
  static ReferenceImages fromBuild();
};

struct ImageCheck {
  bool passed = false;
  int differingPixels = 0;
  std::string message;
};

// True when GLINTWOOD_UPDATE_REFERENCES asks for the references to be rewritten.
bool updatingReferences();

ImageCheck compareWithReference(const engine::Bitmap& shot, const std::string& name, const ReferenceImages& where);

}  // namespace rendertest
