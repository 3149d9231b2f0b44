#pragma once
// Turns real elapsed time into a whole number of fixed logical frames, so the
// window's loop steps the runtime exactly as the headless harness does (frames of
// Runtime::frameMs(), the clock at exact multiples of it) and only real time
// decides how many to step.
//
//   FramePacer pacer(runtime.frameMs());
//   for (int n = pacer.framesFor(elapsedMs); n > 0; --n) engine.stepFrame();
//
// Time left over below one frame carries to the next call. After a stall (a
// dragged window, a debugger) at most kMaxCatchUp frames are stepped and the rest
// of the backlog is dropped, so the game slows down instead of racing to catch up.
// The pacer keeps no clock of its own: the caller measures and injects the time.

#include <algorithm>
#include <cmath>

namespace engine {

class FramePacer {
 public:
  static constexpr int kMaxCatchUp = 4;

  explicit FramePacer(double frameMs) : frameMs_(frameMs > 0 ? frameMs : 1000.0 / 60) {}

  // Frames to step for elapsedMs of real time since the last call (negative or
  // non-finite times count as none).
  int framesFor(double elapsedMs) {
    if (std::isfinite(elapsedMs) && elapsedMs > 0) backlogMs_ += elapsedMs;
    // A hair of tolerance so 16.67 ms of real time is one frame of 1000/60 ms.
    int frames = static_cast<int>(std::floor((backlogMs_ + 1e-6) / frameMs_));
    if (frames > kMaxCatchUp) {
      frames = kMaxCatchUp;
      backlogMs_ = 0;  // the stall is forgotten, not replayed
    } else {
      backlogMs_ = std::max(0.0, backlogMs_ - frames * frameMs_);
    }
    return frames;
  }
  // Real time until the next frame is due (how long the loop may sleep).
  double msUntilNextFrame() const { return std::max(0.0, frameMs_ - backlogMs_); }
  double frameMs() const { return frameMs_; }

 private:
  double frameMs_;
  double backlogMs_ = 0;
};

}  // namespace engine
