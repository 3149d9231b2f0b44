/*
 * Stamps the wall-clock second of each memory warning and lets a timer clear the stamp after 10
 * seconds on the simulator or 30 elsewhere. Warnings arrive only once init() has subscribed.
 * hasRecentWarning() also checks the stamp's age itself, so its answer does not depend on the
 * timer having run.
 */
#include "game/core/memory_warning_handler.hpp"

#include "engine/device/device_profile.hpp"
#include "engine/device/system_events.hpp"
#include "game/core/logger.hpp"

namespace game {

MemoryWarningHandler::MemoryWarningHandler(Logger& logger, engine::Runtime& runtime, engine::SystemEvents& events,
                                           const engine::DeviceProfile& profile)
    : lowMemoryTimeoutInSeconds(profile.isSimulator() ? 10 : 30),
      exitOnSuspend(profile.platform == "android"),
      logger_(logger),
      runtime_(runtime),
      events_(events) {}

MemoryWarningHandler::~MemoryWarningHandler() = default;

void MemoryWarningHandler::init() {
  // A repeated init() keeps the first listener, so one event is not handled twice.
  if (listener_) return;
  listener_ = events_.addListener(engine::SystemEventType::memoryWarning,
                                  [this](const engine::SystemEvent&) { onMemoryWarning(); });
}

void MemoryWarningHandler::onMemoryWarning() {
  logger_.warning("System", "Memory warning received!");
  lastLowMemoryTimestamp = runtime_.wallSeconds();
  resetWarningTimer = runtime_.after(lowMemoryTimeoutInSeconds * 1000.0, [this] {
    logger_.debug("System", "Memory warning reset");
    lastLowMemoryTimestamp.reset();
  });
}

bool MemoryWarningHandler::hasRecentWarning() const {
  if (!lastLowMemoryTimestamp) return false;
  // With a timeout of 30 and a warning at second 100, second 129 still counts and second 130 does
  // not.
  return runtime_.wallSeconds() - *lastLowMemoryTimestamp < lowMemoryTimeoutInSeconds;
}

}  // namespace game
