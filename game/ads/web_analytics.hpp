#pragma once
// The web-analytics client: usage hits (events, screen views, session start and
// end tied to the app's start, resume and suspend) sent by the Measurement Protocol,
// version 1, as form-encoded POST bodies to the service's "/collect" endpoint.
// Hits that fail (no answer, or an answer that is not 2xx) wait in memory and are
// sent again one at a time after a later hit has been delivered, each at most four
// more times; the waiting queue is bounded.
//
//   WebAnalytics ga(services);
//   ga.init({{"isLive", true}, {"testTrackingID", testId}, {"productionTrackingID", id},
//            {"clientID", uuid}, {"appID", packageName}});
//   ga.event("PackDownload", packId, "", 1);
//
// Start-up makes it only when a production tracking id is configured; on iOS it is
// off (`disabled`) and sends nothing. Event thread only: answers and system events
// arrive as listener calls there. Nothing survives a restart.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"

namespace engine {
class HttpClient;
class SystemEvents;
struct SystemEvent;
struct DeviceProfile;
}  // namespace engine

namespace game {

class Logger;

// The parameters of one hit in their order; a null or false value is left out.
using HitParams = std::vector<std::pair<std::string, nlohmann::json>>;

struct WebAnalyticsServices {
  engine::Runtime& runtime;
  engine::HttpClient& http;
  engine::SystemEvents& events;
  const engine::DeviceProfile& profile;
  Logger& logger;
  // Scheme and host of the service; "/collect" is added.
  std::string host;
  // Failed hits kept for sending again; the oldest goes when one more fails.
  std::size_t maxWaiting = 100;
};

class WebAnalytics : public WebAnalyticsApi {
 public:
  static constexpr double kTimeoutMs = 10000;
  static constexpr int kMaxRetries = 3;  // a waiting hit is dropped at its fourth failed resend

  explicit WebAnalytics(WebAnalyticsServices services);
  ~WebAnalytics() override;
  WebAnalytics(const WebAnalytics&) = delete;
  WebAnalytics& operator=(const WebAnalytics&) = delete;

  // Builds the default parameters; throws std::runtime_error on wrong use (a second
  // call, no test id, isLive not a boolean, live without a production id).
  void init(const nlohmann::json& params);

  void event(const std::string& category, const std::string& action, const std::string& label, double value) override;
  void event(const std::string& category, const std::string& action, const std::string& label, double value,
             const HitParams& additionalParams);
  void enterScene(const std::string& sceneName) override;
  void enterScene(const std::string& sceneName, const HitParams& additionalParams);
  void setIgnore(bool shouldIgnore) override { ignore_ = shouldIgnore; }

  bool disabled() const { return disabled_; }
  bool initialised() const { return defaultParams_.has_value(); }
  std::size_t pendingCount() const { return pending_.size(); }
  std::size_t waitingCount() const { return offline_.size(); }
  const std::optional<std::string>& currentScene() const { return currentScene_; }
  // The next payload id's number (ids are "pid" followed by it).
  std::uint64_t nextPayloadNumber() const { return nextId_; }

  // Form encoding: each present, non-false value as text, percent-encoded; a pair
  // whose encoded value is empty is left out; every pair ends with "&".
  static std::string encode(const HitParams& params);
  static std::string formEncode(const std::string& value);
  static std::string valueText(const nlohmann::json& value);

 private:
  struct Hit {
    double firstSent = 0;  // frame clock, ms
    HitParams params;
    int retries = 0;
  };

  void send(HitParams params, std::optional<std::string> payloadId = std::nullopt);
  void onResponse(const std::string& payloadId, bool delivered);
  void offlineStep();
  void onSystemEvent(const engine::SystemEvent& event);
  void verbose(const std::string& what);
  void wait(const std::string& id, Hit hit);

  WebAnalyticsServices s_;
  std::optional<std::string> defaultParams_;
  HitParams sessionParams_;
  std::optional<std::string> currentScene_;
  std::map<std::string, Hit> pending_;
  std::map<std::string, Hit> offline_;
  std::vector<std::string> offlineOrder_;  // oldest first, for the bound
  std::string endpoint_;
  bool ignore_ = false;
  bool disabled_ = false;
  bool debug_ = false;
  std::optional<double> sessionStart_;
  std::uint64_t nextId_ = 1;
  engine::Handle listener_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
