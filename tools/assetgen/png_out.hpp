#pragma once
// Writes 8-bit opacity fields as PNG files. The files the game decodes on every
// first board of a count (the piece atlas, the cut lines) are written quick to
// decode: rows unfiltered, deflated in bands that inflate side by side. Files the
// game no longer reads in play keep the usual compression.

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

// As writeTintedPng, written quick to decode.
void writeTintedPngQuick(const std::filesystem::path& file, const Gray& alpha, Rgb colour);
// An 8-bit grey PNG of the field, written quick to decode.
void writeGreyPngQuick(const std::filesystem::path& file, const Gray& field);

}  // namespace assetgen
