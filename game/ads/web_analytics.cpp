/*
 * Sends analytics hits as form-encoded POST requests and keeps undelivered ones for another try.
 * init builds the default parameters once; events, scene changes and session starts and ends then
 * all pass through send, which adds their own parameters to the defaults. A hit stays in pending_
 * until onResponse learns its result. A failure moves it to the offline queue, and a delivery
 * makes offlineStep send the oldest waiting hit again.
 */
#include "game/ads/web_analytics.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "engine/device/device_profile.hpp"
#include "engine/device/system_events.hpp"
#include "engine/net/http_client.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

using nlohmann::json;

// Both "en_US" and "en-US" give "en"; a locale without a separator is returned whole.
std::string languageOf(const std::string& locale) {
  const auto cut = locale.find_first_of("_-");
  return cut == std::string::npos ? locale : locale.substr(0, cut);
}

// An existing key keeps its place and gets the new value, so merging does not write a key twice.
void put(HitParams& params, const std::string& key, json value) {
  for (auto& [k, v] : params) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  params.emplace_back(key, std::move(value));
}

// A key whose value is null counts as absent, in line with encode, which leaves nulls out.
bool has(const HitParams& params, const std::string& key) {
  return std::any_of(params.begin(), params.end(),
                     [&](const auto& p) { return p.first == key && !p.second.is_null(); });
}

// Additional parameters are merged over the hit's own.
HitParams merged(HitParams own, const HitParams& extra) {
  for (const auto& [k, v] : extra) put(own, k, v);
  return own;
}

HitParams paramsOf(const json& record) {
  HitParams out;
  if (record.is_object())
    for (const auto& [k, v] : record.items()) out.emplace_back(k, v);
  return out;
}

}  // namespace

WebAnalytics::WebAnalytics(WebAnalyticsServices services) : s_(std::move(services)) {
  // Trailing slashes are cut first, so a host given with or without one leads to the same address.
  endpoint_ = s_.host;
  while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
  endpoint_ += "/collect";
  if (s_.profile.isIos()) {
    disabled_ = true;
    s_.logger.debug("Analytics", "Google Analytics disabled for iOS");
  }
  // Events are heard from construction on. A start that comes before init sets sessionStart_,
  // while send drops its hit.
  listener_ = s_.events.addListener([this](const engine::SystemEvent& e) { onSystemEvent(e); });
}

WebAnalytics::~WebAnalytics() = default;

// Works byte by byte, so a UTF-8 character becomes several escapes: "a b/é" gives "a+b%2F%C3%A9".
// The bytes must be unsigned: isalnum is undefined for negative values other than EOF, and c >> 4
// has to stay within 0 to 15 to index kHex.
std::string WebAnalytics::formEncode(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string WebAnalytics::valueText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Whole numbers lose their decimal part: event passes its value as a double, and 3.0 becomes
    // "3" where dump would give "3.0". Below 1e15 there are at most 15 digits and a sign, which
    // fit the buffer.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", d);
      return buf;
    }
    return v.dump();
  }
  return v.dump();
}

// Null, false and empty values are left out, but zero is kept: t "event", el "" and ev 0.0 give
// "t=event&ev=0&". Each pair ends in "&", so send can join the defaults and a hit's parameters
// directly.
std::string WebAnalytics::encode(const HitParams& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (value.is_null() || (value.is_boolean() && !value.get<bool>())) continue;
    const std::string enc = formEncode(valueText(value));
    if (enc.empty()) continue;
    out += key + "=" + enc + "&";
  }
  return out;
}

void WebAnalytics::verbose(const std::string& what) {
  if (debug_) s_.logger.debug("Analytics", "GA DEBUG: [string] " + what);
}

// defaultParams_ is written last and marks a finished init. A first call that throws therefore
// leaves send dropping hits, and init can be called again.
void WebAnalytics::init(const json& params) {
  if (defaultParams_) throw std::runtime_error("Google Analytics should only be initialized once");
  // A value that is not a string, or is empty, counts as missing, so the fallbacks below apply to
  // it too.
  const auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = params.find(key);
    if (it == params.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto test = text("testTrackingID");
  if (!test) throw std::runtime_error("Google Analytics fatal error. Test tracking ID is required.");
  auto live = params.find("isLive");
  if (live == params.end() || !live->is_boolean())
    throw std::runtime_error("Google Analytics fatal error. isLive parameter is required. Set to true or false");
  const auto production = text("productionTrackingID");
  if (live->get<bool>() && !production)
    throw std::runtime_error("Google Analytics fatal error. Production tracking ID is required when Live.");
  debug_ = params.value("debug", false) == true;

  // The production id is used only when live and not on a simulator, though a live configuration
  // must supply it in both cases.
  std::string tid = *test;
  if (live->get<bool>()) {
    if (s_.profile.isSimulator()) s_.logger.debug("Analytics", "GA is live but simulator uses test tracking ID");
    else tid = *production;
  }
  HitParams d;
  d.emplace_back("tid", tid);
  d.emplace_back("v", params.contains("protocolVersion") ? params["protocolVersion"] : json(1));
  d.emplace_back("aip", 1);
  d.emplace_back("cid", text("clientID").value_or("00000000-0000-0000-0000-000000000000"));
  d.emplace_back("an", text("appName").value_or(s_.profile.appName));
  // Without an app id the value is null, and encode then leaves the key out.
  d.emplace_back("aid", text("appID") ? json(*text("appID")) : json());
  d.emplace_back("aiid", text("market").value_or(s_.profile.targetStore));
  d.emplace_back("av", text("appVersion").value_or(s_.profile.appVersionString));
  d.emplace_back("ul", languageOf(s_.profile.locale));
  if (auto extra = params.find("additionalDefaultParams"); extra != params.end())
    for (auto& p : paramsOf(*extra)) d.push_back(std::move(p));
  if (auto session = params.find("sessionParams"); session != params.end()) sessionParams_ = paramsOf(*session);
  defaultParams_ = encode(d);
}

void WebAnalytics::event(const std::string& category, const std::string& action, const std::string& label,
                         double value) {
  event(category, action, label, value, {});
}

void WebAnalytics::event(const std::string& category, const std::string& action, const std::string& label, double value,
                         const HitParams& additionalParams) {
  HitParams p = {{"t", "event"}, {"ec", category}, {"ea", action}, {"el", label}, {"ev", value}};
  send(merged(std::move(p), additionalParams));
}

void WebAnalytics::enterScene(const std::string& sceneName) { enterScene(sceneName, {}); }

void WebAnalytics::enterScene(const std::string& sceneName, const HitParams& additionalParams) {
  // The scene is stored before sending, so this hit already carries it as "cd", as do later hits
  // that bring no "cd" of their own.
  currentScene_ = sceneName;
  send(merged({{"t", "screenview"}}, additionalParams));
}

// The collector answers with an empty body or a tiny image; only the status is read.
constexpr std::int64_t kMaxCollectAnswerBytes = 64 * 1024;

// payloadId is given only by offlineStep, for a hit that is being sent again; a new hit gets the
// next "pid" number.
void WebAnalytics::send(HitParams params, std::optional<std::string> payloadId) {
  if (disabled_ || !defaultParams_) {
    verbose("Not initialized or disabled. Not sending to Google");
    return;
  }
  const std::string id = payloadId ? *payloadId : "pid" + std::to_string(nextId_++);
  // The scene becomes part of the stored parameters, so a hit sent again later still names the
  // scene of its own time.
  if (currentScene_ && !has(params, "cd")) put(params, "cd", *currentScene_);
  const std::string body = *defaultParams_ + encode(params);
  // A hit that is sent again is still in offline_ and must not enter pending_ as well, or its
  // first send time and retry count would start over.
  if (!offline_.count(id)) pending_[id] = Hit{s_.runtime.now(), params, 0};

  engine::HttpRequest req;
  req.method = "POST";
  req.url = endpoint_;
  req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  req.body = body;
  req.timeoutSeconds = kTimeoutMs / 1000;
  req.maxBytes = kMaxCollectAnswerBytes;
  verbose("Sending " + id + ": " + body);
  // Only the id is captured, because the hit may move from pending_ to offline_ before the answer
  // arrives.
  lifetime_ += s_.http.request(req, [this, id](const engine::HttpResponse& r) {
    // Only a 2xx answer is a delivery: a collector that answers 500 has not taken the hit.
    onResponse(id, r.ok());
  });
}

// offlineOrder_ lists the ids in offline_ from oldest to newest, and both must change together.
// With maxWaiting at 2, a third hit pushes out the first.
void WebAnalytics::wait(const std::string& id, Hit hit) {
  if (!offline_.count(id)) offlineOrder_.push_back(id);
  offline_[id] = std::move(hit);
  while (offline_.size() > s_.maxWaiting && !offlineOrder_.empty()) {
    offline_.erase(offlineOrder_.front());
    offlineOrder_.erase(offlineOrder_.begin());
    verbose("Too many waiting hits, discarding the oldest");
  }
}

// A failed first send puts the hit in the queue with no retries counted. Each failed resend adds
// one, and a failure that finds the count at kMaxRetries discards the hit. An id found in neither
// map is ignored on failure.
void WebAnalytics::onResponse(const std::string& id, bool delivered) {
  if (!delivered) {
    if (auto it = offline_.find(id); it != offline_.end()) {
      if (it->second.retries >= kMaxRetries) {
        verbose("Retried this payload to many times, discarding");
        offline_.erase(it);
        offlineOrder_.erase(std::remove(offlineOrder_.begin(), offlineOrder_.end(), id), offlineOrder_.end());
      } else {
        ++it->second.retries;
      }
    } else if (auto p = pending_.find(id); p != pending_.end()) {
      Hit hit = std::move(p->second);
      pending_.erase(p);
      wait(id, std::move(hit));
    }
    return;
  }
  // The answer may come after offlineStep has moved the hit to the queue, so both places are
  // cleared and a delivered hit is not sent again.
  pending_.erase(id);
  if (offline_.erase(id))
    offlineOrder_.erase(std::remove(offlineOrder_.begin(), offlineOrder_.end(), id), offlineOrder_.end());
  offlineStep();
}

// Runs after each delivery and sends one queued hit, so the queue empties one hit per delivery; a
// failed resend ends that chain until another hit gets through. The hit stays queued while it is
// being sent.
void WebAnalytics::offlineStep() {
  const double now = s_.runtime.now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now - it->second.firstSent > kTimeoutMs) {
      verbose("Timed out, will be sent as offline payload");
      // The hit and its id are taken out before erase destroys the entry that holds them.
      Hit hit = std::move(it->second);
      const std::string id = it->first;
      it = pending_.erase(it);
      wait(id, std::move(hit));
    } else {
      ++it;
    }
  }
  if (offlineOrder_.empty()) return;
  const std::string id = offlineOrder_.front();
  Hit& hit = offline_.at(id);
  // A copy is used so that "qt", the hit's age in milliseconds, is not stored but worked out anew
  // for each try: first sent at 10000 and sent again at 25000 gives 15000.
  HitParams params = hit.params;
  put(params, "qt", static_cast<std::int64_t>(std::llround(now - hit.firstSent)));
  send(std::move(params), id);
}

void WebAnalytics::onSystemEvent(const engine::SystemEvent& event) {
  // While this is set, a suspend and resume send nothing and leave sessionStart_ as it was, so the
  // session's length runs on.
  if (ignore_) return;
  using T = engine::SystemEventType;
  if (event.type == T::applicationStart || event.type == T::applicationResume) {
    sessionStart_ = s_.runtime.now();
    const std::time_t t = static_cast<std::time_t>(s_.runtime.wallSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    char hour[3];
    // The hour is sent as text of two digits, so 7 in the morning stays "07"; the third character
    // of the buffer is the terminator.
    std::snprintf(hour, sizeof hour, "%02d", local.tm_hour);
    HitParams p = {{"t", "event"},  {"ec", "Sessions"}, {"ea", "Session control"},
                   {"el", "start"}, {"ev", hour},       {"sc", "start"}};
    send(merged(std::move(p), sessionParams_));
  } else if (event.type == T::applicationSuspend && sessionStart_) {
    // Milliseconds become whole seconds with the fraction cut off: 61900 gives 61. The check on
    // sessionStart_ above keeps a suspend without an earlier start from being reported.
    const auto secs = static_cast<std::int64_t>((s_.runtime.now() - *sessionStart_) / 1000);
    send({{"t", "event"}, {"ec", "Sessions"}, {"ea", "Session control"}, {"el", "end"}, {"ev", secs}, {"sc", "end"}});
  }
}

}  // namespace game
