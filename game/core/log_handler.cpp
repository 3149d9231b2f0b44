/*
 * Turns tracked values, the log and unhandled errors into GET addresses and sends them unless the
 * device is a quiet one. Values gather by key through set() and track(); submit() picks the log,
 * the whole store or one key, and appends it, encoded and cut to the address limit, to a base
 * address. The error reporter shortens the message, drops a repeat of the last one and builds its
 * address with the log handler's static builder. Both send through sendReport and keep the address
 * they built even when nothing goes out.
 */
#include "game/core/log_handler.hpp"

#include "game/core/device_type.hpp"

#include <algorithm>

#include "engine/device/device_profile.hpp"
#include "engine/net/http_client.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"
#include "game/core/utils.hpp"

namespace game {

namespace {
// A developer device reports nothing.
bool quietDevice(const DeviceType* device) { return device && (device->isDebugDevice() || device->noErrorReporting()); }
}  // namespace
namespace {

// The endpoints answer a word or two, and only the status is read.
constexpr std::int64_t kMaxReportAnswerBytes = 64 * 1024;

// Sends a report as a GET with the reports' 120 s time-out; the answer is only
// logged (there is no retry). A report goes out in full even when its sender goes
// meanwhile (one made just before the app leaves still reaches the maker), so the
// request runs on unowned; only its answer ends with `owner`.
void sendReport(engine::HttpClient& http, const std::string& url, Logger* log, engine::Lifetime& owner,
                std::string failed, std::string done) {
  engine::HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.timeoutSeconds = 120;
  req.maxBytes = kMaxReportAnswerBytes;
  http.request(req,
               owner.guard([log, failed = std::move(failed), done = std::move(done)](const engine::HttpResponse& r) {
                 if (!r.ok()) {
                   log->warning("System", failed, r.isError ? r.response : std::to_string(r.status));
                 } else {
                   log->debug("System", done);
                 }
               }))
      .release();
}

std::string withoutDots(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  return s;
}

std::string enc(const std::string& s) { return Utils::urlEncode(std::string_view(s)); }

// Tracked values may hold any bytes: text that is not valid UTF-8 is replaced, not thrown on.
std::string dumpText(const nlohmann::json& v, int indent = -1) {
  // An indent of -1 gives one line, 2 a spread-out layout; the false leaves non-ASCII characters
  // as they are instead of escaping them.
  return v.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string trimHost(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// Empty text becomes unset, so that the value_or defaults in the address builders apply instead of
// an empty field going out.
std::optional<std::string> nonEmpty(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

constexpr const char* kSourceExtension = ".cpp";

}  // namespace

ReportInfo ReportInfo::from(const AppConfig& g, const engine::DeviceProfile& profile) {
  ReportInfo r;
  r.market = g.Market;
  // On Android the profile's package name wins over the configured one; elsewhere, or when it is
  // empty, the configured name is used.
  r.packageName =
      profile.isAndroid() && !profile.androidAppPackageName.empty() ? profile.androidAppPackageName : g.packageName;
  r.engine = nonEmpty(g.engine);
  r.version = profile.appVersionString;
  r.model = nonEmpty(profile.model);
  r.platformName = nonEmpty(profile.platform);
  r.platformVersion = nonEmpty(profile.platformVersion);
  r.build = nonEmpty(profile.build);
  r.architecture = nonEmpty(profile.architecture);
  return r;
}

// The references are kept, so what they name must outlive this object. The pointers may be null:
// without a client nothing is sent, without a device nothing is held back, and without scenes the
// title starts with "N/A".
Loghandler::Loghandler(GlobalState& state, const AppConfig& config, Logger& logger, const Settings& settings,
                       const engine::DeviceProfile& profile, engine::HttpClient* http, const DeviceType* device,
                       const engine::SceneManager* scenes)
    : g_(state),
      config_(config),
      logger_(logger),
      settings_(settings),
      profile_(profile),
      http_(http),
      device_(device),
      scenes_(scenes) {}

// The key "logger" is refused because submit() takes that event name to mean the log's own text,
// so a value stored under it could not be submitted by name. A null value removes its key.
bool Loghandler::set(const std::string& key, const nlohmann::json& value) {
  if (key == "logger") {
    logger_.warning("System", "set() 'key' can not be 'logger' - reserved for system");
    return false;
  }
  if (value.is_null()) {
    data_.erase(key);
    logger_.debug("System", "loghandler.set() \"" + key + "\" was reset");
  } else {
    data_[key] = value;
    logger_.debug("System", "loghandler.set() \"" + key +
                                "\" = " + (value.is_string() ? value.get<std::string>() : dumpText(value)));
  }
  return true;
}

// Appends to the text under the key, with the separator after each value: "a" then "b" with ","
// gives "a,b,". A key holding something other than text starts again from empty, and its old value
// is replaced.
bool Loghandler::track(const std::string& key, const std::string& value, const std::string& separator) {
  if (key == "logger") {
    logger_.warning("System", "track() 'key' can not be 'logger' - reserved for system");
    return false;
  }
  std::string text;
  if (auto it = data_.find(key); it != data_.end() && it->is_string()) text = it->get<std::string>();
  text += value + separator;
  data_[key] = text;
  logger_.debug("System", "loghandler.track() \"" + key + "\" = " + text);
  return true;
}

std::string Loghandler::errorReportUrl(const std::string& host, const ReportInfo& info,
                                       const std::string& reportMessage, const std::string& stackTrace,
                                       const std::string& lastLog) {
  std::string s = stackTrace;
  if (!lastLog.empty()) s += "\n\n" + lastLog;
  std::string url = trimHost(host) + "/xp/errorhandler.php?";
  url += "m=" + info.market;
  url += "&pn=" + enc(info.packageName);
  url += "&en=" + info.engine.value_or("unknown");
  url += "&v=" + withoutDots(info.version);
  url += "&e=" + enc(reportMessage);
  url += "&s=" + enc(s);
  url += "&md=" + enc(info.model.value_or("N/A"));
  url += "&pln=" + enc(info.platformName.value_or("N/A"));
  url += "&plv=" + enc(info.platformVersion.value_or("0"));
  url += "&cv=" + enc(info.build.value_or("0"));
  url += "&a=" + enc(info.architecture.value_or("N/A"));
  return url;
}

// Builds the address without the payload, because submit() needs this length to tell how much
// payload still fits.
std::string Loghandler::submissionBaseUrl(const std::string& host, const ReportInfo& info, const std::string& title,
                                          const std::optional<std::string>& uuid) {
  std::string url = trimHost(host) + "/xp//loghandler.php?";
  url += "m=" + enc(info.market.empty() ? "unknown" : info.market);
  url += "&pn=" + enc(info.packageName);
  url += "&en=" + info.engine.value_or("unknown");
  url += "&v=" + withoutDots(info.version);
  url += "&t=" + enc(title);
  url += "&md=" + enc(info.model.value_or("N/A"));
  url += "&pln=" + enc(info.platformName.value_or("N/A"));
  url += "&plv=" + enc(info.platformVersion.value_or("0"));
  url += "&cv=" + enc(info.build.value_or("0"));
  url += "&u=" + enc(uuid && !uuid->empty() ? *uuid : "N/A");
  url += "&d=1";
  return url;
}

// Returns the encoded payload as the closing s field, its three-character prefix counted in the
// room. With less room than the prefix takes the result is empty, and it counts as truncated only
// if there was a payload.
std::string Loghandler::fitPayload(const std::string& payload, std::size_t room, bool& truncated) {
  truncated = false;
  if (room < 3) {
    truncated = !payload.empty();
    return "";
  }
  std::string p = payload;
  if (p.size() > room) {
    p.resize(room);
    truncated = true;
  }
  std::string part = "&s=" + enc(p);
  // Each step drops 9 bytes, so this ends after at most size/9 + 1 steps.
  while (part.size() > room) {
    // With room 10, twelve plain letters are first cut to ten; the field is then 13 long, so nine
    // more go and "&s=" plus one letter remains. At nine bytes or fewer the text becomes empty,
    // and the bare prefix fits because room is at least 3 here.
    p.resize(p.size() > 9 ? p.size() - 9 : 0);
    truncated = true;
    part = "&s=" + enc(p);
  }
  return part;
}

// Returns false only when the event name has no tracked data; true means the payload was prepared
// and logged, not that it was sent.
bool Loghandler::submit(const std::string& eventName) {
  const std::string scene = scenes_ ? scenes_->currentSceneName() : std::string();
  const std::string title = (scene.empty() ? "N/A" : scene) + " - " + eventName;
  const ReportInfo info = ReportInfo::from(config_, profile_);
  const std::string base = submissionBaseUrl(settings_.logHost, info, title, g_.UUID);

  std::string payload;
  if (eventName == "logger") {
    logger_.debug("Analytics", "Preparing logstring for payload");
    payload = logger_.getLogString();
  } else if (eventName == "dump") {
    logger_.debug("Analytics", "Preparing to dump all tracked data to payload");
    payload = dumpText(data_, 2);
  } else {
    logger_.debug("Analytics", "Preparing '" + eventName + " data' for payload");
    auto it = data_.find(eventName);
    if (it == data_.end()) {
      logger_.warning("System", "submit() no tracked data for event name '" + eventName + "'");
      return false;
    }
    logger_.debug("Analytics", "Preparing to dump all tracked values to payload");
    payload = it->is_string() ? it->get<std::string>() : dumpText(*it, 2);
  }

  // The sizes are unsigned, so without this test a base longer than the limit would wrap round to
  // a huge room.
  const std::size_t room = base.size() < kMaxAddress ? kMaxAddress - base.size() : 0;
  bool truncated = false;
  const std::string part = fitPayload(payload, room, truncated);
  const std::string url = base + part;
  lastUrl_ = url;
  logger_.debug("Analytics", "Sending log to URL: " + url);

  bool sent = false;
  // A developer device stays quiet even when its type is switched to "noErrorReporting": that
  // turns the debug answer off, but the no-reporting answer was fixed at construction.
  if (quietDevice(device_)) {
    logger_.debug("Analytics", "Log NOT sent (sim or debug)");
  } else if (http_) {
    sendReport(*http_, url, &logger_, lifetime_, "loghandler submission failed:", "loghandler submission success");
    sent = true;
    logger_.debug("Analytics", "Log sent");
  }
  std::string payloadSent;
  if (part.size() > 3) payloadSent = part.substr(3);
  const char* how = sent ? (truncated ? "(Truncated payload sent)" : "(Complete payload sent)")
                         : (truncated ? "(Truncated payload, not sent)" : "(Complete payload, not sent)");
  logger_.debug("Analytics", "LOG CONTENTS:\n\n" + title + "\n" + payloadSent + "\n" + how + "\n\n");
  return true;
}

ErrorReporter::ErrorReporter(GlobalState& state, const AppConfig& config, Logger& logger, const Settings& settings,
                             const engine::DeviceProfile& profile, engine::HttpClient* http, const DeviceType* device)
    : g_(state),
      config_(config),
      logger_(logger),
      settings_(settings),
      profile_(profile),
      http_(http),
      device_(device) {}

// Strips the directories in front of the last source file name: "src/game/board.cpp:42: boom"
// becomes "board.cpp:42: boom". The search runs backwards from the extension, so separators later
// in the message do not matter. Without an extension or a separator before it, the message comes
// back unchanged.
std::string ErrorReporter::cutMessage(const std::string& m) {
  const auto ext = m.rfind(kSourceExtension);
  if (ext == std::string::npos) return m;
  for (char sep : {'\\', '/'}) {
    const auto pos = m.rfind(sep, ext);
    if (pos != std::string::npos) return m.substr(pos + 1);
  }
  return m;
}

bool ErrorReporter::unhandledErrorListener(const std::string& message, const std::string& stackTrace) {
  const std::string report = cutMessage(message);
  // An empty message tells the maker nothing; nor does it replace the last error
  // handled, so an error repeating around it is still reported only once.
  if (report.empty() || report == g_.logMessage) return false;
  // Stored before the quiet-device test, so a repeat is dropped whether or not the first one was
  // sent. Only the latest message is remembered: A, A, B, A counts as three reports.
  g_.logMessage = report;
  ++reports_;

  const std::string lastLog = logger_.LASTLOG();
  lastUrl_ = Loghandler::errorReportUrl(settings_.errorReportHost, ReportInfo::from(config_, profile_), report,
                                        stackTrace, lastLog);
  logger_.debug("System", "Reporting error to URL: " + lastUrl_);

  if (quietDevice(device_) || !http_) {
    logger_.error("Analytics", "Error NOT logged (sim or debug): " + report);
    return false;
  }
  sendReport(*http_, lastUrl_, &logger_, lifetime_, "Error reporting failed", "Error reporting done");
  logger_.error("Analytics", "Logged error: " + report);
  // The result is false on every path, so it does not tell the caller whether a report went out.
  return false;
}

}  // namespace game
