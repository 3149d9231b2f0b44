#pragma once
// The game screen's background, composed once at the size it shows (cover,
// centred) and kept for the next visit: every picture tapped in the strip opens a
// new game screen over the same pack background, and decoding and scaling a
// full-screen JPEG again each time costs more than building the board.
//
//   auto kept = std::make_shared<KeptBackground>();   // one per app, shared by the screens
//   engine::BitmapPtr pixels = kept->compose(file, outW, outH);  // nullptr: missing or unreadable
//
// One composition is kept: the last one asked for. It is made again when the file,
// its write time or size, or the output size differ. Event thread only.

#include <cstdint>
#include <filesystem>

#include "engine/display/bitmap.hpp"

namespace game {

class KeptBackground {
 public:
  engine::BitmapPtr compose(const std::filesystem::path& file, int outW, int outH);
  // How often a file was decoded (a kept composition decodes nothing).
  int decodes() const { return decodes_; }

 private:
  engine::BitmapPtr pixels_;
  std::filesystem::path file_;
  std::filesystem::file_time_type time_{};
  std::uintmax_t size_ = 0;
  int w_ = 0, h_ = 0;
  int decodes_ = 0;
};

}  // namespace game
