#pragma once
// Remembers a recent low-memory warning so that the suspend handler can end the
// app on Android instead of leaving it suspended.

#include <cstdint>
#include <optional>

#include "engine/runtime/runtime.hpp"

namespace engine {
struct DeviceProfile;
class SystemEvents;
}  // namespace engine

namespace game {

class Logger;

class MemoryWarningHandler {
 public:
  MemoryWarningHandler(Logger& logger, engine::Runtime& runtime, engine::SystemEvents& events,
                       const engine::DeviceProfile& profile);
  ~MemoryWarningHandler();
  MemoryWarningHandler(const MemoryWarningHandler&) = delete;
  MemoryWarningHandler& operator=(const MemoryWarningHandler&) = delete;

  // Starts listening for memory warnings.
  void init();
  void onMemoryWarning();

  bool hasRecentWarning() const;
  bool shouldExitOnSuspend() const { return exitOnSuspend && hasRecentWarning(); }

  int lowMemoryTimeoutInSeconds;
  bool exitOnSuspend;
  std::optional<std::int64_t> lastLowMemoryTimestamp;
  engine::Handle resetWarningTimer;

 private:
  Logger& logger_;
  engine::Runtime& runtime_;
  engine::SystemEvents& events_;
  engine::Handle listener_;
};

}  // namespace game
