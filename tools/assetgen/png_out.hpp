#pragma once
// Writes 8-bit opacity fields as RGBA PNG files.

#include <filesystem>
#include <string>

#include "tools/assetgen/piece_raster.hpp"

namespace assetgen {

struct Rgb {
  unsigned char r, g, b;
};

// Every pixel gets the colour and the field's value as its alpha.
void writeTintedPng(const std::filesystem::path& file, const Gray& alpha, Rgb colour);
// A mask: red, green, blue and alpha all carry the coverage, so the file reads the
// same as an alpha mask and as a luminance mask.
void writeMaskPng(const std::filesystem::path& file, const Gray& coverage);

}  // namespace assetgen
