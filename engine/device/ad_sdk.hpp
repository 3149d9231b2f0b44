#pragma once
// The desktop stand-in for the AdMob ads SDK and its consent form. It behaves as
// the SDK does for its caller, deterministically on the runtime clock:
//
//   init(listener, testMode)    after initDelayMs: {phase "init"}; or, when
//                               initResult is "fail", {phase "failed", isError};
//                               "none" sends nothing. Later calls are recorded only.
//   load(type, request)         after the type's loadDelayMs: {phase "loaded", type}
//                               when it fills, {phase "failed", type, isError} when it
//                               fails, nothing for "none". A load before the start
//                               event, of an unknown type or without a unit id fails.
//   show(type)                  a loaded ad: {phase "displayed"} after displayDelayMs;
//                               a rewarded video then {phase "reward"} after
//                               rewardAfterMs while still on screen; {phase "closed"}
//                               when closed (close button, closeAd(), autoCloseMs or
//                               hide). Shown ads are spent: load again for the next.
//                               Without a loaded ad: {phase "failed", isError}.
//   consent form                updateConsentForm(underage) records; status answers
//                               {formStatus, consentStatus}; loadConsentForm sends
//                               {phase "loaded", type "ump"} (or a failure);
//                               showConsentForm shows it, and the answer sets the
//                               consent status to "obtained" and sends
//                               {phase "closed", type "ump"}.
// The back key: while an ad or the consent form is on screen it belongs to that
// overlay (setInput gives the stand-in the keys) and never reaches the app below:
// it closes an interstitial, a rewarded video only once its reward has been earned
// (before that the ad has no way out yet), and does nothing over the consent form,
// which asks for an answer. The press is taken whole: its up is swallowed too.
// Every event has the name "adsRequest". Events go to the listener on the event
// thread, guarded like every other callback. init returns the Handle that owns the
// listener: once it is dropped or cancelled no further event reaches the listener
// (the events are still recorded), so a listener capturing `this` is safe when the
// handle is a member of `this`. Every call is recorded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/presenter.hpp"
#include "engine/device/standin_settings.hpp"
#include "engine/device/system_events.hpp"
#include "engine/files/file_writer.hpp"
#include "engine/input/input_events.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class InputManager;

struct AdEvent {
  std::string name = "adsRequest";
  std::string phase;  // "init", "loaded", "failed", "displayed", "reward", "closed"
  std::string type;   // "interstitial", "rewardedVideo", "ump" (consent form), "" (start)
  bool isError = false;
  std::string response;  // a readable reason with errors
};

struct AdLoadRequest {
  std::string adUnitId;
  bool childSafe = false;
  bool designedForFamilies = false;
  bool hasUserConsent = false;
};

struct ConsentStatus {
  std::string formStatus;     // "available", "unavailable", "unknown"
  std::string consentStatus;  // "required", "notRequired", "obtained", "unknown"
};

class AdSdkStandin {
 public:
  using Listener = std::function<void(const AdEvent&)>;

  struct Call {
    std::string op;  // "init", "load", "show", "hide", "updateConsentForm", "getConsentFormStatus",
                     // "loadConsentForm", "showConsentForm"
    std::string adType;
    AdLoadRequest request;  // load
    bool flag = false;      // init: testMode; updateConsentForm: underage
    double atMs = 0;        // frame clock
  };

  explicit AdSdkStandin(Runtime& runtime, AdSdkSettings settings = {}, Presenter* presenter = nullptr);
  ~AdSdkStandin();
  AdSdkStandin(const AdSdkStandin&) = delete;
  AdSdkStandin& operator=(const AdSdkStandin&) = delete;

  // --- the SDK ---
  // An empty handle for a later call: the SDK starts, and keeps its listener, once.
  Handle init(Listener listener, bool testMode);
  void load(const std::string& adType, const AdLoadRequest& request);
  bool isLoaded(const std::string& adType) const;
  void show(const std::string& adType);
  void hide(const std::string& adType = "");
  void updateConsentForm(bool underage);
  ConsentStatus getConsentFormStatus();
  void loadConsentForm();
  void showConsentForm();

  // --- steering and inspection (tests, the window's buttons) ---
  AdSdkSettings& settings() { return settings_; }
  // Where a window shows the ads (null: nothing is drawn). Set before anything shows.
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  // The app's system events, for suspendAppWhileShown.
  void setSystemEvents(SystemEvents* events) { systemEvents_ = events; }
  // Where the back key comes from (null: no keys). Set before anything shows.
  void setInput(InputManager* input);
  // The back key while an overlay is up; false when none is (the key is not taken).
  bool backKey(const KeyEvent& key);
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(const std::string& op) const;
  const std::vector<AdEvent>& events() const { return events_; }
  // "phase type" of each event delivered, e.g. {"init ", "loaded interstitial"}.
  std::vector<std::string> eventTrace() const;
  bool isStarted() const { return started_; }
  bool testMode() const { return testMode_; }
  std::optional<bool> underage() const { return underage_; }
  // The type of the ad on screen, or "" when none.
  const std::string& showing() const { return showing_; }
  bool isRewardEarned() const { return rewardEarned_; }
  // The player closes the ad on screen; false when none is showing.
  bool closeAd();
  bool isConsentFormShowing() const { return formShowing_; }
  // Keeps the consent decision in `file` across runs, as the SDK on a phone keeps
  // it in the app's private storage: a decision read from it makes the status
  // "obtained" from the start, and an answer to the form is written to it, behind
  // the event thread, through `writer` (not owned; it must outlive the SDK), or
  // through a writer of the SDK's own when none is given. A file longer than
  // kMaxConsentFileBytes, or not a regular file, holds no decision.
  void rememberConsentIn(std::filesystem::path file, files::FileWriter* writer = nullptr);
  static constexpr std::uint64_t kMaxConsentFileBytes = 4096;
  // The player answers the consent form; false when it is not showing.
  bool answerConsentForm(bool consent = true);

 private:
  void deliver(AdEvent ev);
  void later(double ms, std::function<void()> fn);
  void finishShow(bool byHide);
  void cancelShowTimers();
  void updateKeyCapture();

  Runtime& runtime_;
  AdSdkSettings settings_;
  Presenter* presenter_;
  SystemEvents* systemEvents_ = nullptr;
  InputManager* input_ = nullptr;
  Handle keyCapture_;
  bool backDownTaken_ = false;  // the down of a press was taken; its up is too
  bool suspendedApp_ = false;
  Listener listener_;
  bool initCalled_ = false;
  bool started_ = false;
  bool testMode_ = false;
  std::optional<bool> underage_;
  bool interstitialLoaded_ = false;
  bool rewardedLoaded_ = false;
  std::string loadedUnitInterstitial_;
  std::string loadedUnitRewarded_;
  std::string showing_;
  bool rewardEarned_ = false;
  Lifetime showTimers_;                       // the timers of the ad on screen
  std::optional<std::string> consentStatus_;  // unset: settings_.consentStatus
  std::filesystem::path consentFile_;
  std::unique_ptr<files::FileWriter> ownWriter_;
  files::FileWriter* consentWriter_ = nullptr;
  bool formLoaded_ = false;
  bool formShowing_ = false;
  std::vector<Call> calls_;
  std::vector<AdEvent> events_;
  Lifetime lifetime_;                        // deferred deliveries and presenter answers end first
  std::shared_ptr<HandleRegistry> handles_;  // last: dropped first, so later handles do nothing
};

}  // namespace engine
