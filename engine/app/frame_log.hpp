#pragma once
// FrameLog: what each frame cost, one line per frame, for --frame-log FILE. A
// line holds the frame's time on the frame clock (ms), then the real milliseconds
// of its update and of its draw (0 when nothing was drawn), separated by spaces:
//
//   FrameLog log;
//   if (!log.open(file, &why)) complain(why);
//   log.stepped(runtime.now(), updateMs);   // after each frame's update
//   log.drawn(drawMs);                      // when that frame is drawn (window or screenshot)
//   log.close();                            // the last line, flushed; false when writing failed
//
// gives lines such as "1016.667 0.412 3.108". A frame's line is written when the
// next frame is stepped, or at close(), because its drawing comes after its
// update. Without open() every call does nothing. Event thread only.

#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

class FrameLog {
 public:
  FrameLog() = default;
  ~FrameLog() { close(); }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Creates (or empties) the file; false with the reason when it cannot be written.
  bool open(const std::filesystem::path& file, std::string* error = nullptr);
  bool isOpen() const { return file_ != nullptr; }

  // A frame's update has run: writes the line of the frame before it.
  void stepped(double frameTimeMs, double updateMs);
  // The frame stepped last was drawn in drawMs (added up when drawn twice).
  void drawn(double drawMs);
  // Writes the last line and closes the file; false when any write failed.
  bool close();

 private:
  void writePending();

  std::FILE* file_ = nullptr;
  bool pending_ = false;
  double atMs_ = 0, updateMs_ = 0, drawMs_ = 0;
  bool failed_ = false;
};

}  // namespace engine
