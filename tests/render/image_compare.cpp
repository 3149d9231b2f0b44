/*
 * Judges one screenshot against a stored PNG and leaves evidence on disk when the two disagree.
 * The comparison either overwrites the reference, when the environment asks for that, or clears
 * earlier evidence, loads the reference, checks the sizes and then walks the pixels, filling a
 * difference bitmap as it goes. The early exits for a missing reference or unequal sizes leave the
 * result at its default of not passed, so both count as failures.
 */
#include "tests/render/image_compare.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace rendertest {
namespace {

// The mask keeps the result within 0 to 255, and returning int lets callers subtract two channels
// without unsigned wrap-around.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 255u); }

// The result is the largest of the four channel gaps, not their sum: 0xFF102030 against 0xFF10283A
// has gaps 0, 0, 8 and 10 and gives 10.
int channelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {24, 16, 8, 0}) d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
  return d;
}

// Writes four bytes straight into the surface, so the format must be 32-bit and x and y must lie
// inside the bitmap. SDL_MapRGBA puts the channels in the surface's own order, and pitch is used
// because a row may be longer than width * 4.
void put(engine::Bitmap& bmp, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SDL_Surface* s = bmp.surface();
  auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
  const std::uint32_t value = SDL_MapRGBA(s->format, r, g, b, 255);
  std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &value, 4);
}

}  // namespace

ReferenceImages ReferenceImages::fromBuild() {
  ReferenceImages r;
  r.references = std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "tests/render/references";
  r.output = std::filesystem::path(GLINTWOOD_BINARY_DIR) / "tests/render/output";
  return r;
}

bool updatingReferences() {
  const char* v = std::getenv("GLINTWOOD_UPDATE_REFERENCES");
  // Unset, empty and "0" mean no; other text, even "false", means yes.
  return v && *v && std::string(v) != "0";
}

ImageCheck compareWithReference(const engine::Bitmap& shot, const std::string& name, const ReferenceImages& where) {
  ImageCheck check;
  const auto reference = where.references / (name + ".png");
  if (updatingReferences()) {
    std::error_code ec;
    std::filesystem::create_directories(where.references, ec);
    check.passed = shot.savePng(reference);
    check.message = check.passed ? "reference rewritten: " + reference.string() : "cannot write " + reference.string();
    return check;
  }
  std::error_code ec;
  std::filesystem::create_directories(where.output, ec);
  const auto actualFile = where.output / (name + ".png");
  const auto diffFile = where.output / (name + ".diff.png");
  // Results of an earlier run go first, so that after a pass no old picture suggests a failure.
  // With ec passed, a file that isn't there raises nothing.
  std::filesystem::remove(actualFile, ec);
  std::filesystem::remove(diffFile, ec);

  auto ref = std::filesystem::exists(reference) ? engine::Bitmap::load(reference) : nullptr;
  if (!ref) {
    shot.savePng(actualFile);
    check.message = "no reference image " + reference.string() + "; the screenshot is " + actualFile.string() +
                    " (run with GLINTWOOD_UPDATE_REFERENCES=1 to make it the reference)";
    return check;
  }
  if (ref->width() != shot.width() || ref->height() != shot.height()) {
    shot.savePng(actualFile);
    check.message = name + ": the screenshot is " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) +
                    ", the reference " + std::to_string(ref->width()) + "x" + std::to_string(ref->height()) +
                    "; the screenshot is " + actualFile.string();
    return check;
  }
  auto diff = engine::Bitmap::create(shot.width(), shot.height());
  int worst = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint32_t want = ref->pixel(x, y);
      const int d = channelDistance(shot.pixel(x, y), want);
      worst = std::max(worst, d);
      // The limit itself is still accepted: with a tolerance of 24, a gap of 24 passes and 25
      // counts.
      if (d > where.channelTolerance) {
        ++check.differingPixels;
        put(*diff, x, y, 255, 0, 0);
      } else {
        // A faded grey copy of the reference, so the red shows where it is.
        const int luma = (channel(want, 16) * 3 + channel(want, 8) * 6 + channel(want, 0)) / 10;
        // Squeezes luma 0..255 into 160..255: black becomes 160, a grey of 128 becomes 160 + 47 =
        // 207, and white stays 255.
        const auto v = static_cast<std::uint8_t>(160 + luma * 95 / 255);
        put(*diff, x, y, v, v, v);
      }
    }
  diff->touch();
  check.passed = check.differingPixels <= where.maxDifferingPixels;
  if (!check.passed) {
    shot.savePng(actualFile);
    diff->savePng(diffFile);
    check.message = name + ": " + std::to_string(check.differingPixels) + " pixels differ by more than " +
                    std::to_string(where.channelTolerance) + " (at most " + std::to_string(where.maxDifferingPixels) +
                    " may; the largest difference is " + std::to_string(worst) +
                    ").\n  screenshot: " + actualFile.string() + "\n  difference: " + diffFile.string() +
                    "\n  reference:  " + reference.string() +
                    "\n  If the change is meant, refresh the references: "
                    "GLINTWOOD_UPDATE_REFERENCES=1 ctest -L render (see tests/render/README.md)";
  }
  return check;
}

}  // namespace rendertest
