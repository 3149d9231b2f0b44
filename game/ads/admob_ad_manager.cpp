/*
 * Loads, shows and reloads ads by type through the ad SDK, whose results come back as events in
 * onEvent. init subscribes to those events, the "init" event unlocks load and starts the consent
 * step, and a "loaded" event marks a type as available. A "closed" event asks for the next ad of
 * that type and then runs the callback that show took. Callbacks are kept under numbers from one
 * shared counter, so a handle given out earlier releases only the callback it was made for.
 */
#include "game/ads/admob_ad_manager.hpp"

#include <algorithm>

#include "game/ads/ad_manager_api.hpp"

namespace game {

namespace {
const char* kTag = "Ads";
}

AdMobAdManager::AdMobAdManager(engine::Runtime& runtime, engine::AdSdkStandin& sdk, GlobalState& g,
                               const AppConfig& config, Logger& logger, std::function<bool()> isDebugDevice,
                               WebAnalyticsApi* analytics)
    : runtime_(runtime),
      sdk_(sdk),
      g_(g),
      config_(config),
      isDebugDevice_(std::move(isDebugDevice)),
      analytics_(analytics),
      logger_(logger) {
  // Indexing creates a default entry for each listed type, so the loops over types_ in init,
  // dropHeld and holds have entries to work on before the first load.
  for (AdType type : kAdTypes) types_[type];
  held_ = std::make_shared<engine::CallbackRegistry>([this](int kind, std::uint64_t id) { dropHeld(kind, id); },
                                                     [this](int kind, std::uint64_t id) { return holds(kind, id); });
}

// The id has to match, so an old handle cannot drop a newer callback: if a load got id 2 and the
// next one of that type id 3, dropping handle 2 changes nothing. Ids start at 1 and 0 marks an
// empty slot.
void AdMobAdManager::dropHeld(int kind, std::uint64_t id) {
  if (kind == kInitCallback && id == initCallbackId_) {
    initCallback_ = nullptr;
    initCallbackId_ = 0;
  }
  if (kind != kLoadListener) return;
  // A handle carries the id but not the ad type, so the slots are searched.
  for (auto& [type, st] : types_) {
    if (st.listenerId != id) continue;
    st.listener = nullptr;
    st.listenerId = 0;
  }
}

// The callback is tested as well as the id, because load stores an id even when it is given an
// empty listener.
bool AdMobAdManager::holds(int kind, std::uint64_t id) const {
  if (kind == kInitCallback) return id == initCallbackId_ && initCallback_;
  return std::any_of(types_.begin(), types_.end(),
                     [id](const auto& entry) { return entry.second.listenerId == id && entry.second.listener; });
}

// The pending consent read captures this object, so it is stopped here.
AdMobAdManager::~AdMobAdManager() { consentTimer_.cancel(); }

engine::Handle AdMobAdManager::init(const Ids& ids, InitCallback initCallback, bool designedForFamilies) {
  ids_ = ids;
  designedForFamilies_ = designedForFamilies;
  for (auto& [type, st] : types_) {
    st.cacheInProgress = false;
    st.available = false;
  }
  didSkipReward_ = true;
  initCallback_ = std::move(initCallback);
  initCallbackId_ = nextHeldId_++;
  engine::Handle held(held_, kInitCallback, initCallbackId_);
  logger_.log(kTag, std::string("AdMob: Designed for families flag is ") + (designedForFamilies ? "true" : "false"));
  // A repeated call has replaced the ids, flag and callback by now; the SDK start and the event
  // subscription belong to the first call alone.
  if (didCallInit_) return held;
  didCallInit_ = true;
  sdkEvents_ = sdk_.init([this](const engine::AdEvent& e) { onEvent(e); }, isDebugDevice_ ? isDebugDevice_() : false);
  return held;
}

bool AdMobAdManager::isLoaded(AdType adType) { return types_[adType].available; }

bool AdMobAdManager::isCaching(AdType adType) const {
  auto it = types_.find(adType);
  return it != types_.end() && it->second.cacheInProgress;
}

// No value means that the user still has to answer the form, which is then loaded. True needs an
// available form with "obtained" or "notRequired"; anything else is false. So "available" with
// "required" gives no value, while a form that is not available gives false even with
// "notRequired".
std::optional<bool> AdMobAdManager::readConsent(bool logUnderage) {
  const engine::ConsentStatus status = sdk_.getConsentFormStatus();
  std::string line = "AdMob: form status is " + status.formStatus + ", consent status is " + status.consentStatus;
  if (logUnderage) line += std::string(", under age is ") + (config_.underageAudience ? "true" : "false");
  logger_.log(kTag, line);
  const bool available = status.formStatus == "available";
  if (available && (status.consentStatus == "required" || status.consentStatus == "unknown")) {
    loadConsentForm();
    return std::nullopt;
  }
  return available && (status.consentStatus == "obtained" || status.consentStatus == "notRequired");
}

void AdMobAdManager::loadConsentForm() {
  // onEvent lowers this flag when the form has loaded or failed, which lets a later read ask
  // again.
  if (formLoadInFlight_) return;
  formLoadInFlight_ = true;
  sdk_.loadConsentForm();
}

// The status is read kConsentDelayMs after the update is requested, with whatever the SDK reports
// by then. An undecided status is stored as false, and from then on load no longer reads it.
void AdMobAdManager::consentStep() {
  sdk_.updateConsentForm(config_.underageAudience);
  consentTimer_ = runtime_.after(kConsentDelayMs, [this] {
    consentTimer_.reset();
    // The decision holds for the rest of the run, whatever the form is answered.
    consentObtained_ = readConsent(true).value_or(false);
  });
}

// An empty handle means that nothing was started and the listener was not kept: the SDK has not
// started, the type has no unit id, or a load of that type is already running.
engine::Handle AdMobAdManager::load(AdType adType, const nlohmann::json&, LoadListener listener) {
  if (!didInit_) return {};
  const std::string name(adTypeName(adType));
  const std::string& unit = ids_.unitFor(adType);
  if (unit.empty()) {
    logger_.error(kTag, "Admob: No ID found for loading ad type " + name);
    return {};
  }
  TypeState& st = types_[adType];
  if (st.cacheInProgress) {
    logger_.log(kTag, "Admob: Ignoring cache request, already in progress");
    return {};
  }
  // This tests whether a decision exists, not whether it is true. Until there is one, each load
  // that gets this far reads the status itself, and an undecided answer sends this request with
  // consent false.
  if (!consentObtained_) {
    if (auto decided = readConsent(false)) consentObtained_ = decided;
  }
  const bool consent = consentObtained_.value_or(false);
  logger_.log(kTag, "Admob: Loading ad unit " + name + ", hasUserConsent=" + (consent ? "true" : "false"));
  st.cacheInProgress = true;
  st.listener = std::move(listener);
  st.listenerId = nextHeldId_++;
  sdk_.load(name, engine::AdLoadRequest{unit, designedForFamilies_, designedForFamilies_, consent});
  return engine::Handle(held_, kLoadListener, st.listenerId);
}

void AdMobAdManager::setIgnore(bool ignore) {
  if (analytics_) analytics_->setIgnore(ignore);
}

void AdMobAdManager::show(AdType adType) {
  g_.suspendedByAd = true;
  setIgnore(true);
  logger_.log(kTag, "Admob.show()");
  types_[adType].showing = true;
  // The callback moves from the common slot to this type's own, and the common slot is then
  // emptied explicitly because a moved-from std::function has no specified content.
  showCallbacks_[adType] = std::move(callback_);
  callback_ = nullptr;
  sdk_.show(std::string(adTypeName(adType)));
}

void AdMobAdManager::hide(AdType adType) { sdk_.hide(std::string(adTypeName(adType))); }

// The entry leaves the map before the callback runs, so the callback can show the same type again,
// and a second close event finds nothing to call.
void AdMobAdManager::closeShow(AdType adType, bool skipped) {
  types_[adType].showing = false;
  auto node = showCallbacks_.extract(adType);
  if (!node.empty() && node.mapped()) node.mapped()(skipped);
}

void AdMobAdManager::onEvent(const engine::AdEvent& e) {
  const std::string& phase = e.phase;
  const std::optional<AdType> type = adTypeNamed(e.type);
  // An error event of whatever type before the SDK has started counts as a failed start. The slot
  // is emptied before the call, so the callback runs once and may itself call init.
  if (e.isError && initCallback_ && !didInit_) {
    auto cb = std::move(initCallback_);
    initCallback_ = nullptr;
    initCallbackId_ = 0;
    cb(false);
  }
  if (phase == "init") {
    didInit_ = true;
    if (initCallback_) {
      auto cb = std::move(initCallback_);
      initCallback_ = nullptr;
      initCallbackId_ = 0;
      cb(true);
    }
    consentStep();
  } else if (phase == "reward") {
    didSkipReward_ = false;
  } else if (phase == "closed" && type) {
    g_.suspendedByAd = false;
    setIgnore(false);
    TypeState& st = types_[*type];
    st.available = false;
    // A "reward" event comes before its "closed" event and turns didSkipReward_ false. So "reward"
    // then "closed" reports skipped as false, and "closed" alone reports true for a rewarded type;
    // the flag then returns to true for the next show.
    const bool skipped = *type == AdType::interstitial ? false : didSkipReward_;
    if (*type != AdType::interstitial) didSkipReward_ = true;
    load(*type, nlohmann::json::object(), nullptr).release();  // nobody listens to the reload
    closeShow(*type, skipped);
  } else if (phase == "loaded" && !e.isError && type) {
    TypeState& st = types_[*type];
    st.available = true;
    st.cacheInProgress = false;
    // The slot is cleared before the listener runs, so a new load started inside it keeps its own
    // listener.
    if (auto listener = std::move(st.listener)) {
      st.listener = nullptr;
      st.listenerId = 0;
      listener(kNetwork, *type, true);
    }
  } else if ((phase == "failed" || (phase == "loaded" && e.isError)) && type) {
    TypeState& st = types_[*type];
    // A failure can concern a load or a show. It is taken as a failed show only when the type is
    // showing and no load of it is running; otherwise the load's listener hears false.
    if (st.showing && !st.cacheInProgress) {
      // The ad could not be shown: nothing is on screen.
      g_.suspendedByAd = false;
      setIgnore(false);
      st.available = false;
      closeShow(*type, false);
    } else {
      st.cacheInProgress = false;
      if (auto listener = std::move(st.listener)) {
        st.listener = nullptr;
        st.listenerId = 0;
        listener(kNetwork, *type, false);
      }
    }
  } else if (e.type == "ump" && (phase == "loaded" || phase == "failed" || phase == "closed")) {
    if (phase != "closed") formLoadInFlight_ = false;
    if (phase == "loaded" && !e.isError) sdk_.showConsentForm();
  }
  const std::string line =
      "Admob: Response " + e.type + " " + e.name + ": phase " + phase + ", isError " + (e.isError ? "true" : "false");
  if (e.isError) logger_.error(kTag, line);
  else logger_.dump(kTag, line);
}

}  // namespace game
