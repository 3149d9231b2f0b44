/*
 * Imitates an ads SDK and its consent form on the runtime clock: calls are recorded, settings
 * choose the outcome, and each outcome becomes an AdEvent that deliver stores and then hands to
 * the single listener. Answers to init, load and the form's loading arrive through later, tied to
 * lifetime_, while the steps of the ad on screen are timers in showTimers_ that finishShow clears.
 * The order matters: the start event must have fired before a load can succeed, and a load must
 * have finished before show. showing_, formShowing_ and backDownTaken_ together decide whether the
 * back key is captured.
 */
#include "engine/device/ad_sdk.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/files/files.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/util/json.hpp"

#include <cmath>
#include <utility>

namespace engine {

namespace {
bool isAdType(const std::string& t) { return t == "interstitial" || t == "rewardedVideo"; }
}  // namespace

// There is only one listener, so both registry callbacks ignore the ids they are given: cancelling
// the handle from init empties listener_, and the handle counts as live while listener_ is set.
AdSdkStandin::AdSdkStandin(Runtime& runtime, AdSdkSettings settings, Presenter* presenter)
    : runtime_(runtime),
      settings_(std::move(settings)),
      presenter_(presenter),
      handles_(
          std::make_shared<CallbackRegistry>([this](int, std::uint64_t) { listener_ = nullptr; },
                                             [this](int, std::uint64_t) { return static_cast<bool>(listener_); })) {}

// The overlays are taken down directly and not through finishShow or answerConsentForm, so no
// closed event is recorded or sent during destruction.
AdSdkStandin::~AdSdkStandin() {
  handles_.reset();
  lifetime_.clear();  // nothing below may call back into a half-destroyed stand-in
  keyCapture_.cancel();
  if (presenter_ && !showing_.empty()) presenter_->hideAd();
  if (presenter_ && formShowing_) presenter_->hideConsentForm();
}

// A negative delay counts as 0. The pending call belongs to lifetime_, which is what makes it fine
// for fn to capture this.
void AdSdkStandin::later(double ms, std::function<void()> fn) {
  lifetime_ += runtime_.after(ms < 0 ? 0 : ms, std::move(fn));
}

void AdSdkStandin::deliver(AdEvent ev) {
  // Recorded before the listener check, so events and eventTrace also show what came after the
  // handle was dropped.
  events_.push_back(ev);
  if (!listener_) return;
  // Called through a copy: the listener may drop its own handle while it runs, which empties
  // listener_ and would otherwise destroy the function being executed.
  Listener fn = listener_;
  runtime_.guarded([&] { fn(ev); });
}

std::vector<AdSdkStandin::Call> AdSdkStandin::callsOf(const std::string& op) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<std::string> AdSdkStandin::eventTrace() const {
  std::vector<std::string> out;
  // A failed rewarded load reads "failed rewardedVideo error"; the start event has no type and
  // keeps its trailing space, "init ".
  for (const auto& e : events_) out.push_back(e.phase + " " + e.type + (e.isError ? " error" : ""));
  return out;
}

// --- the back key ---

void AdSdkStandin::setInput(InputManager* input) {
  // The capture held on the previous input ends first. Without this, updateKeyCapture would find
  // keyCapture_ still set and never capture on the new input.
  keyCapture_.cancel();
  input_ = input;
  updateKeyCapture();
}

void AdSdkStandin::updateKeyCapture() {
  if (!input_) return;
  // backDownTaken_ keeps the capture alive after the overlay has gone. When a down closes an
  // interstitial, showing_ is already empty, yet the matching up must still come here and not
  // reach the app.
  const bool wanted = !showing_.empty() || formShowing_ || backDownTaken_;
  if (wanted && !keyCapture_) {
    keyCapture_ = input_->captureKeys([this](const KeyEvent& k) { return backKey(k); });
  } else if (!wanted && keyCapture_) {
    keyCapture_.cancel();
  }
}

bool AdSdkStandin::backKey(const KeyEvent& key) {
  if (!key.isBackOrDelete()) return false;
  if (key.phase == KeyPhase::up) {
    // An up is left to the app only when its down was not taken and no overlay is showing. One
    // whose down came before the overlay appeared is swallowed.
    if (!backDownTaken_ && showing_.empty() && !formShowing_) return false;
    backDownTaken_ = false;
    updateKeyCapture();
    return true;
  }
  if (showing_.empty() && !formShowing_) return false;
  calls_.push_back({"backKey", showing_.empty() ? std::string("ump") : showing_, {}, false, runtime_.now()});
  // Set before closeAd, because finishShow calls updateKeyCapture, which would release the keys
  // before the up arrives if this were still false.
  backDownTaken_ = true;
  if (showing_ == "interstitial" || (showing_ == "rewardedVideo" && rewardEarned_)) closeAd();
  return true;
}

// --- start ---

Handle AdSdkStandin::init(Listener listener, bool testMode) {
  calls_.push_back({"init", "", {}, testMode, runtime_.now()});
  if (initCalled_) return {};  // the SDK starts once per process
  initCalled_ = true;
  listener_ = std::move(listener);
  Handle handle(handles_, 0, 1);
  testMode_ = testMode;
  // The outcome is fixed at the time of the call; changing initResult while the delay runs has no
  // effect on this start.
  const std::string result = settings_.initResult;
  if (result == "none") return handle;
  later(settings_.initDelayMs, [this, result] {
    if (result == "ok") {
      started_ = true;
      deliver({"adsRequest", "init", "", false, ""});
    } else {
      deliver({"adsRequest", "failed", "", true, "the ads SDK could not start"});
    }
  });
  return handle;
}

// --- ads ---

void AdSdkStandin::load(const std::string& adType, const AdLoadRequest& request) {
  calls_.push_back({"load", adType, request, false, runtime_.now()});
  // Failures go through later even with a delay of 0, so the caller gets its event after load has
  // returned and not from inside the call.
  auto fail = [this, adType](std::string why, double delay) {
    later(delay, [this, adType, why = std::move(why)] { deliver({"adsRequest", "failed", adType, true, why}); });
  };
  // started_ turns true when the start event fires, not when init is called, so a load made
  // straight after init fails.
  if (!started_) return fail("the ads SDK has not started", 0);
  if (!isAdType(adType)) return fail("unsupported ad type", 0);
  if (request.adUnitId.empty()) return fail("no ad unit id", 0);

  const AdTypeSettings& ts = settings_.forType(adType);
  if (ts.fill == "none") return;
  if (ts.fill == "fail") return fail("no fill", ts.loadDelayMs);
  later(ts.loadDelayMs, [this, adType, unit = request.adUnitId] {
    if (adType == "interstitial") {
      // Set when the delay has passed, just before the event, so isLoaded already answers true
      // inside the listener. A second load of the same type replaces the remembered unit id.
      interstitialLoaded_ = true;
      loadedUnitInterstitial_ = unit;
    } else {
      rewardedLoaded_ = true;
      loadedUnitRewarded_ = unit;
    }
    deliver({"adsRequest", "loaded", adType, false, ""});
  });
}

bool AdSdkStandin::isLoaded(const std::string& adType) const {
  if (adType == "interstitial") return interstitialLoaded_;
  if (adType == "rewardedVideo") return rewardedLoaded_;
  return false;
}

void AdSdkStandin::show(const std::string& adType) {
  calls_.push_back({"show", adType, {}, false, runtime_.now()});
  auto fail = [this, adType](std::string why) {
    later(0, [this, adType, why = std::move(why)] { deliver({"adsRequest", "failed", adType, true, why}); });
  };
  // Both refusals come before any state changes, so a loaded ad stays loaded when another one is
  // on screen.
  if (!showing_.empty()) return fail("show failed: an ad is already on screen");
  if (!isLoaded(adType)) return fail("show failed: no ad loaded");

  const bool rewarded = adType == "rewardedVideo";
  std::string unit;
  if (rewarded) {
    rewardedLoaded_ = false;
    unit = std::exchange(loadedUnitRewarded_, "");
  } else {
    interstitialLoaded_ = false;
    unit = std::exchange(loadedUnitInterstitial_, "");
  }
  // The ad counts as showing from here, before the displayed event. During displayDelayMs a second
  // show already fails and the back key is already taken.
  showing_ = adType;
  rewardEarned_ = false;
  updateKeyCapture();

  if (presenter_) {
    AdOverlayInfo info{adType, unit, testMode_,
                       rewarded ? static_cast<int>(std::ceil(settings_.rewardAfterMs / 1000.0)) : 0};
    presenter_->showAd(info, lifetime_.guard([this] { closeAd(); }));
  }

  // Wraps a step so that it does nothing once no ad is on screen, and drops the timer's count,
  // which the step does not need.
  auto guardedFn = [this](std::function<void()> fn) -> std::function<void(int)> {
    return [this, fn = std::move(fn)](int) {
      if (!showing_.empty()) fn();
    };
  };
  const double displayAt = settings_.displayDelayMs < 0 ? 0 : settings_.displayDelayMs;
  showTimers_.add(runtime_.timer(displayAt, guardedFn([this, adType, rewarded] {
                                   deliver({"adsRequest", "displayed", adType, false, ""});
                                   if (settings_.suspendAppWhileShown && systemEvents_ &&
                                       !systemEvents_->isSuspended() && !showing_.empty()) {
                                     // Set before suspend, so that if a suspend listener closes
                                     // the ad, finishShow knows it has to resume the app. An app
                                     // that was already suspended is left alone, and is not
                                     // resumed at the close either.
                                     suspendedApp_ = true;
                                     systemEvents_->suspend();
                                   }
                                   if (showing_.empty()) return;  // closed by a listener of the events above
                                   if (rewarded) {
                                     const double rewardAt = settings_.rewardAfterMs < 0 ? 0 : settings_.rewardAfterMs;
                                     // Rounded up to whole seconds: a rewardAfterMs of 2500 gives
                                     // a countdown from 3, while the reward itself still comes at
                                     // 2500 ms. Both run from the displayed event, not from show.
                                     const int seconds = static_cast<int>(std::ceil(rewardAt / 1000.0));
                                     if (presenter_ && seconds > 0) {
                                       showTimers_.add(runtime_.timer(
                                           1000,
                                           [this, seconds](int count) {
                                             if (!showing_.empty() && presenter_)
                                               presenter_->updateAdCountdown(seconds - count);
                                           },
                                           seconds));
                                     }
                                     showTimers_.add(runtime_.timer(rewardAt, [this, adType](int) {
                                       if (showing_ != adType) return;
                                       rewardEarned_ = true;
                                       deliver({"adsRequest", "reward", adType, false, ""});
                                     }));
                                   }
                                   // A negative autoCloseMs leaves the ad open until something
                                   // else closes it. The time runs from the displayed event.
                                   if (settings_.autoCloseMs >= 0) {
                                     showTimers_.add(runtime_.timer(settings_.autoCloseMs, [this](int) { closeAd(); }));
                                   }
                                 })));
}

void AdSdkStandin::cancelShowTimers() { showTimers_.clear(); }

void AdSdkStandin::finishShow(bool byHide) {
  // Emptied first, so a closeAd or hide made from the presenter or a resume listener finds nothing
  // showing and cannot finish the same ad twice. The type is kept for the event.
  const std::string type = std::exchange(showing_, "");
  cancelShowTimers();
  if (presenter_) presenter_->hideAd();
  if (std::exchange(suspendedApp_, false) && systemEvents_) systemEvents_->resume();
  updateKeyCapture();
  // Sent last, with the overlay gone, the app resumed and the timers cleared, so a listener may
  // show the next loaded ad from inside this event.
  deliver({"adsRequest", "closed", type, false, byHide ? "hidden" : ""});
}

bool AdSdkStandin::closeAd() {
  if (showing_.empty()) return false;
  finishShow(false);
  return true;
}

void AdSdkStandin::hide(const std::string& adType) {
  calls_.push_back({"hide", adType, {}, false, runtime_.now()});
  // An empty type hides whichever ad is up; a type that does not match the one on screen is
  // recorded and otherwise ignored.
  if (!showing_.empty() && (adType.empty() || adType == showing_)) finishShow(true);
}

// --- consent form ---

void AdSdkStandin::updateConsentForm(bool underage) {
  calls_.push_back({"updateConsentForm", "", {}, underage, runtime_.now()});
  underage_ = underage;
}

ConsentStatus AdSdkStandin::getConsentFormStatus() {
  calls_.push_back({"getConsentFormStatus", "", {}, false, runtime_.now()});
  // A decision from the form or from the consent file outweighs the configured status.
  return {settings_.formStatus, consentStatus_.value_or(settings_.consentStatus)};
}

void AdSdkStandin::loadConsentForm() {
  calls_.push_back({"loadConsentForm", "ump", {}, false, runtime_.now()});
  // Checked before "none", so a form that is not available reports a failure even when formLoad is
  // "none".
  if (settings_.formStatus != "available" || settings_.formLoad == "fail") {
    later(settings_.formLoadDelayMs, [this] {
      deliver({"adsRequest", "failed", "ump", true, "the consent form is not available"});
    });
    return;
  }
  if (settings_.formLoad == "none") return;
  later(settings_.formLoadDelayMs, [this] {
    formLoaded_ = true;
    deliver({"adsRequest", "loaded", "ump", false, ""});
  });
}

void AdSdkStandin::showConsentForm() {
  calls_.push_back({"showConsentForm", "ump", {}, false, runtime_.now()});
  if (formShowing_) return;
  if (!formLoaded_) {
    later(0, [this] { deliver({"adsRequest", "failed", "ump", true, "the consent form has not loaded"}); });
    return;
  }
  formLoaded_ = false;  // a loaded form shows once
  formShowing_ = true;
  updateKeyCapture();
  if (presenter_) {
    presenter_->showConsentForm(lifetime_.guard([this](bool consent) { answerConsentForm(consent); }));
  }
}

void AdSdkStandin::rememberConsentIn(std::filesystem::path file, files::FileWriter* writer) {
  consentFile_ = std::move(file);
  if (!writer && !ownWriter_) ownWriter_ = std::make_unique<files::FileWriter>();
  consentWriter_ = writer ? writer : ownWriter_.get();
  // A write still waiting in the writer is newer than the file on disk, so it is asked first.
  auto text = consentWriter_->pending(consentFile_);
  if (!text) text = files::readFile(consentFile_, kMaxConsentFileBytes);
  if (!text) return;
  auto j = parseJsonObject(*text);
  // Text that does not parse, or any other status, leaves consentStatus_ as it was.
  if (j && jsonGet<std::string>(*j, "consentStatus", "") == "obtained") consentStatus_ = "obtained";
}

bool AdSdkStandin::answerConsentForm(bool consent) {
  if (!formShowing_) return false;
  // Cleared first, so a second answer, even one made from the closed event, returns false.
  formShowing_ = false;
  // Either answer is a decision the form has obtained; the ad requests carry it.
  consentStatus_ = "obtained";
  if (!consentFile_.empty()) {
    nlohmann::json j = {{"consentStatus", "obtained"}, {"consent", consent}};
    // The answer's frame is one the player waits on: the sync is the writer's.
    for (const auto& f : consentWriter_->takeFailures())
      std::fprintf(stderr, "ads: cannot keep the consent decision: %s\n", f.error.c_str());
    // The failures printed above belong to earlier writes; one from this write can only be printed
    // at a later answer.
    consentWriter_->write(consentFile_, j.dump());
  }
  if (presenter_) presenter_->hideConsentForm();
  updateKeyCapture();
  deliver({"adsRequest", "closed", "ump", false, consent ? "consent" : "refused"});
  return true;
}

}  // namespace engine
