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
// its write time or size, or the output size differ. prepare() makes one ahead on
// a worker, while the screen before (the strip) shows, so that the game screen's
// first frame decodes nothing:
//
//   ahead_ = kept->prepare(runtime, file, outW, outH);   // dropped: nothing comes
//
// Contract: event thread only; the decoding of prepare() runs on the object's own
// worker, and its result is kept on the event thread when it comes, unless that
// composition is kept already. A compose() asked before it comes decodes itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/display/bitmap.hpp"
#include "engine/runtime/background_worker.hpp"
#include "engine/runtime/handle.hpp"

namespace engine {
class Runtime;
}

namespace game {

class KeptBackground {
 public:
  engine::BitmapPtr compose(const std::filesystem::path& file, int outW, int outH);
  [[nodiscard]] engine::Handle prepare(engine::Runtime& runtime, const std::filesystem::path& file, int outW, int outH);
  // How often a file was decoded (a kept composition decodes nothing).
  int decodes() const { return decodes_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
  };
  // The file's time of change and size; nothing when it cannot be read.
  static std::optional<Stamp> stampOf(const std::filesystem::path& file);
  bool keeps(const std::filesystem::path& file, const Stamp& stamp, int outW, int outH) const;
  void keep(engine::BitmapPtr pixels, const std::filesystem::path& file, const Stamp& stamp, int outW, int outH);

  engine::BitmapPtr pixels_;
  std::filesystem::path file_;
  Stamp stamp_;
  int w_ = 0, h_ = 0;
  int decodes_ = 0;
  // Last: it goes first, and with it every composition still coming.
  std::unique_ptr<engine::BackgroundWorker> worker_;
};

}  // namespace game
