/*
 * Holds one frame's figures in memory and writes them as a line once the next frame is stepped or
 * the log closes, so that draws can still add to them.
 */
#include "engine/app/frame_log.hpp"

#include <cerrno>
#include <cstring>

namespace engine {

bool FrameLog::open(const std::filesystem::path& file, std::string* error) {
  close();
  failed_ = false;
  file_ = std::fopen(file.c_str(), "w");
  if (!file_) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

void FrameLog::writePending() {
  if (!file_ || !pending_) return;
  pending_ = false;
  if (std::fprintf(file_, "%.3f %.3f %.3f\n", atMs_, updateMs_, drawMs_) < 0) failed_ = true;
}

void FrameLog::stepped(double frameTimeMs, double updateMs) {
  if (!file_) return;
  writePending();
  pending_ = true;
  atMs_ = frameTimeMs;
  updateMs_ = updateMs;
  drawMs_ = 0;
}

void FrameLog::drawn(double drawMs) {
  if (file_ && pending_) drawMs_ += drawMs;
}

bool FrameLog::close() {
  if (!file_) return !failed_;
  writePending();
  // Output is buffered, so a full disk may show only on flushing or closing; both results count.
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace engine
