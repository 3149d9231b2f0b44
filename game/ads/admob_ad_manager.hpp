#pragma once
// The "admob" network over the ad SDK: interstitials and rewarded videos, with the
// SDK's consent form read once per run after the SDK has started.
//
// A close callback belongs to the show that took it (set it, then show); a show
// that fails calls it with false and clears suspendedByAd again. The consent
// form's own "closed" event calls no ad callback, and at most one consent-form
// load is asked for at a time.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/ad_sdk.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/ads/ad_service.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"

namespace game {

class AdMobAdManager : public AdService {
 public:
  static constexpr const char* kNetwork = "admob";
  static constexpr double kConsentDelayMs = 500;

  // isDebugDevice (unset: no) asks the SDK for test ads; analytics (may be null)
  // is told to ignore the time an ad is on screen.
  AdMobAdManager(engine::Runtime& runtime, engine::AdSdkStandin& sdk, GlobalState& g, const AppConfig& config,
                 Logger& logger, std::function<bool()> isDebugDevice = {}, WebAnalyticsApi* analytics = nullptr);
  ~AdMobAdManager() override;

  // Keeps the ids and the flag, resets the per-type state and, the first time,
  // starts the SDK; initCallback hears the start's result once.
  engine::Handle init(const Ids& ids, InitCallback initCallback, bool designedForFamilies) override;

  bool isLoaded(AdType adType) override;
  engine::Handle load(AdType adType, const nlohmann::json& options, LoadListener listener) override;
  void show(AdType adType) override;
  void hide(AdType adType) override;
  void setCallback(CloseCallback callback) override { callback_ = std::move(callback); }

  std::optional<bool> consentObtained() const { return consentObtained_; }
  bool didInit() const { return didInit_; }
  bool isCaching(AdType adType) const;

 private:
  struct TypeState {
    bool cacheInProgress = false;
    bool available = false;
    bool showing = false;  // asked to show, not closed yet
    LoadListener listener;
    std::uint64_t listenerId = 0;  // the handle holding `listener`
  };
  enum HandleKind { kInitCallback, kLoadListener };
  void onEvent(const engine::AdEvent& e);
  void consentStep();
  // Reads the status; loads the form when it is needed. Answers the decision.
  std::optional<bool> readConsent(bool logUnderage);
  void loadConsentForm();
  void closeShow(AdType adType, bool skipped);
  void dropHeld(int kind, std::uint64_t id);
  bool holds(int kind, std::uint64_t id) const;
  void setIgnore(bool ignore);

  engine::Runtime& runtime_;
  engine::AdSdkStandin& sdk_;
  GlobalState& g_;
  const AppConfig& config_;
  std::function<bool()> isDebugDevice_;
  WebAnalyticsApi* analytics_;
  Logger& logger_;
  Ids ids_;
  std::map<AdType, TypeState> types_;
  bool didSkipReward_ = true;
  bool didInit_ = false;
  bool didCallInit_ = false;
  bool designedForFamilies_ = false;
  InitCallback initCallback_;
  std::uint64_t initCallbackId_ = 0;  // the handle holding `initCallback_`
  std::uint64_t nextHeldId_ = 1;
  CloseCallback callback_;
  std::map<AdType, CloseCallback> showCallbacks_;
  std::optional<bool> consentObtained_;
  bool formLoadInFlight_ = false;
  engine::Handle consentTimer_;
  engine::Handle sdkEvents_;  // the SDK's events end with the manager, before its state goes
  // Last: handles of callbacks left with callers that outlive it do nothing.
  std::shared_ptr<engine::HandleRegistry> held_;
};

}  // namespace game
