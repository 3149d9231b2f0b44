#pragma once
// Tracked texts and values of the run (screens add their names to the "scene"
// trail as they are shown) and two reports to the maker's endpoints, both plain
// HTTP GET requests with their data in the query: the error report of an
// unhandled error and the log submission (cut to fit a 2000-character address),
// whose title names the scene on screen when it is made.
//
//   Loghandler lh(state, logger, settings, profile, &http, &deviceType, &scenes);
//   lh.track("scene", "MenuScene");
//   lh.submit("scene");   // title "MenuScene - scene", the trail as payload
//
// Event thread only; answers arriving after the handler has gone are dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/handle.hpp"

namespace engine {
struct DeviceProfile;
class HttpClient;
class SceneManager;
}  // namespace engine

namespace game {

struct GlobalState;
struct AppConfig;
struct Settings;
class Logger;
class DeviceType;

// What both reports say about the app and the device.
struct ReportInfo {
  std::string market;
  std::string packageName;  // the Android package name, or the app's own id
  std::optional<std::string> engine;
  std::string version;  // app version text, "33.1"
  std::optional<std::string> model;
  std::optional<std::string> platformName;
  std::optional<std::string> platformVersion;
  std::optional<std::string> build;
  std::optional<std::string> architecture;

  static ReportInfo from(const AppConfig& config, const engine::DeviceProfile& profile);
};

class Loghandler {
 public:
  static constexpr std::size_t kMaxAddress = 2000;

  // `http` may be null (nothing is sent then; the address is still built and logged).
  // A developer device (`device`, may be null) sends nothing either. `scenes` (may
  // be null: no scene) names the current scene in a submission's title.
  Loghandler(GlobalState& state, const AppConfig& config, Logger& logger, const Settings& settings,
             const engine::DeviceProfile& profile, engine::HttpClient* http, const DeviceType* device = nullptr,
             const engine::SceneManager* scenes = nullptr);

  // Any value; null removes the key. The key "logger" is reserved.
  bool set(const std::string& key, const nlohmann::json& value);
  // Appends the value and the separator to the text tracked under the key.
  bool track(const std::string& key, const std::string& value, const std::string& separator = " - ");
  // Sends one log submission: "logger" (the device log), "dump" (everything tracked)
  // or the name of a tracked value. Its title is the current scene's name ("N/A"
  // when none is shown), " - " and the event name.
  bool submit(const std::string& eventName);

  const nlohmann::json& tracked() const { return data_; }
  // The last submission's address (tests).
  const std::string& lastSubmissionUrl() const { return lastUrl_; }

  // The error report's address for a cut message and a stack trace.
  static std::string errorReportUrl(const std::string& host, const ReportInfo& info, const std::string& reportMessage,
                                    const std::string& stackTrace, const std::string& lastLog);
  // The submission's address before "&s=".
  static std::string submissionBaseUrl(const std::string& host, const ReportInfo& info, const std::string& title,
                                       const std::optional<std::string>& uuid);
  // Fits the payload into the room left by the base address: first cut to the room
  // in bytes, then 9 bytes at a time until the encoded form fits. Returns the
  // "&s=..." part ("" when even "&s=" does not fit) and whether it was cut.
  static std::string fitPayload(const std::string& payload, std::size_t room, bool& truncated);

 private:
  GlobalState& g_;
  const AppConfig& config_;
  Logger& logger_;
  const Settings& settings_;
  const engine::DeviceProfile& profile_;
  engine::HttpClient* http_;
  const DeviceType* device_;
  const engine::SceneManager* scenes_;
  nlohmann::json data_ = nlohmann::json::object();
  std::string lastUrl_;
  engine::Lifetime lifetime_;  // last: report answers arriving later are dropped
};

// The unhandled-error rule: the message is cut after its source path; an error is
// reported unless its cut message is empty or equals the previous one handled.
class ErrorReporter {
 public:
  ErrorReporter(GlobalState& state, const AppConfig& config, Logger& logger, const Settings& settings,
                const engine::DeviceProfile& profile, engine::HttpClient* http, const DeviceType* device = nullptr);

  // Always answers false (not handled), so the platform's own handling follows.
  bool unhandledErrorListener(const std::string& message, const std::string& stackTrace);

  // Everything after the last backslash (else forward slash) that is followed, later
  // in the message, by the source files' extension; the whole message when none.
  static std::string cutMessage(const std::string& message);

  int reportsBuilt() const { return reports_; }
  const std::string& lastUrl() const { return lastUrl_; }

 private:
  GlobalState& g_;
  const AppConfig& config_;
  Logger& logger_;
  const Settings& settings_;
  const engine::DeviceProfile& profile_;
  engine::HttpClient* http_;
  const DeviceType* device_;
  int reports_ = 0;
  std::string lastUrl_;
  engine::Lifetime lifetime_;  // last: report answers arriving later are dropped
};

}  // namespace game
