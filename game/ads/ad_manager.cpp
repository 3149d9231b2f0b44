/*
 * Decides whether ads may run, keeps an ordered list of networks (waterfall) for each ad type and
 * picks which app to promote. init() must come first: it chooses a configuration, fills the
 * waterfalls, makes the adapters and then starts the networks, whose answers lead to cache().
 * showAd() decides when an interstitial is due, and getNetwork() finds the first network with a
 * loaded ad. The promo choice in getPromoAppInfo() stands apart from the networks and works from
 * the promo info's list of apps.
 */
#include "game/ads/ad_manager.hpp"

#include <algorithm>
#include <cctype>

#include "engine/util/json.hpp"
#include "game/promo/promo_info.hpp"

namespace game {

namespace {
const char* kTag = "Ads";
const char* kPromoTag = "Promo";
const std::vector<std::string> kSupportedNetworks = {"admob", "house"};
// waterfall() returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<std::string> kNoWaterfall;

bool isSupported(const std::string& n) {
  return std::find(kSupportedNetworks.begin(), kSupportedNetworks.end(), n) != kSupportedNetworks.end();
}

// A network name, or a list of them, as a list (entries that are not texts become "").
std::vector<std::string> networkNames(const nlohmann::json* v) {
  std::vector<std::string> out;
  if (!v) return out;
  if (v->is_string()) {
    out.push_back(v->get<std::string>());
  } else if (v->is_array()) {
    // An entry that is not text comes in as its JSON text. The list keeps its length, so
    // logTypes() can report the entry with its position, and isSupported() turns it down.
    for (const auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : engine::dumpJson(e));
  }
  return out;
}

// For log lines only; a missing id reads "nil".
std::string idText(const nlohmann::json* v) {
  if (!v) return "nil";
  if (v->is_string()) return v->get<std::string>();
  return engine::dumpJson(*v);
}

// A choice: a copy of the record carrying the marks of this one choice.
PromoChoice marked(const nlohmann::json& app, bool openURL, bool appSpecificPromo) {
  PromoChoice c{app, openURL, appSpecificPromo};
  // A mark that doesn't apply is left out instead of being set to false.
  if (openURL) c.app["openURL"] = true;
  if (appSpecificPromo) c.app["appSpecificPromo"] = true;
  return c;
}

// Gives a reference into obj, or to one shared empty object when the key is missing or not an
// object. Callers can go on without a null check, but obj must outlive the reference.
const nlohmann::json& recordOr(const nlohmann::json& obj, std::string_view key) {
  static const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json* v = engine::jsonFind(obj, key);
  return v && v->is_object() ? *v : empty;
}
}  // namespace

AdManager::AdManager(AdsEnv env) : env_(std::move(env)) {
  env_.g.suspendedByAd = false;
  // Set from the store here; init() can also set it, and neither clears it, so once true it stays
  // so.
  noAdMarket_ = env_.config.Market == "amazon" || env_.config.Market == "apple";
}

AdManager::~AdManager() = default;

bool AdManager::enabledIn(const nlohmann::json& record) { return engine::jsonGet(record, "enabled", false); }

// Looks at the region, not the language: "uk_UA.UTF-8" gives the parts "uk" and "ua" and matches,
// while "uk" alone does not. In "uk-Cyrl-UA" the four-letter script is skipped.
bool AdManager::isUkraineLocale(const std::string& locale) {
  std::string l;
  // The cast is needed because tolower is undefined for negative char values.
  for (char c : locale) l.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // language, then an optional four-letter script, then the region
  std::vector<std::string> parts;
  std::string cur;
  for (char c : l) {
    if (c == '_' || c == '-') {
      parts.push_back(cur);
      cur.clear();
    } else if (c == '.' || c == '@') {
      // Ends at an encoding or modifier; the part read so far is still added after the loop.
      break;
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  if (parts.size() < 2) return false;
  std::size_t i = 1;
  if (parts[i].size() == 4 && parts.size() > 2) ++i;
  return parts[i] == "ua";
}

// The remote configuration wins as a whole over the one in the game config; the two are not
// merged. An empty object counts as none.
void AdManager::chooseConfig(nlohmann::json& chosen) {
  const nlohmann::json* remote = env_.promo ? engine::jsonFind(env_.promo->getInfo(), "adConfig") : nullptr;
  if (remote && remote->is_object() && !remote->empty()) {
    env_.logger.debug(kTag, "Found remote configuration");
    chosen = *remote;
    return;
  }
  env_.logger.debug(kTag, "Did not find remote configuration");
  if (env_.gameConfig.adConfig.is_object() && !env_.gameConfig.adConfig.empty()) {
    env_.logger.debug(kTag, "Found GameConfig configuration");
    chosen = env_.gameConfig.adConfig;
    // Only the game config's tile gets this default target; a remote configuration is used just as
    // it came.
    if (chosen.contains("levelScene") && chosen["levelScene"].is_object() && !chosen["levelScene"].contains("appId"))
      chosen["levelScene"]["appId"] = 8;
    return;
  }
  env_.logger.debug(kTag, "Did not find any configuration, disabling ads");
  // An explicit false, which in init() also rules out the promo tiles that stores without network
  // ads may still show.
  chosen = {{"enabled", false}};
}

void AdManager::init(bool checkConsent) {
  env_.logger.debug(kTag,
                    checkConsent ? "Initialising ads, consent is checked" : "Initialising ads without consent check");
  nlohmann::json chosen;
  chooseConfig(chosen);

  const auto& profile = env_.profile;
  if (profile.isAndroid() && !profile.isSimulator()) {
    env_.logger.debug(kTag, "Android API level " + std::to_string(profile.androidApiLevel));
    // The developer switch lifts this check only, not those for the store or the locale.
    if (profile.androidApiLevel == 27 && !env_.config.developerEnableAds) {
      env_.logger.warning(kTag, "Not initing ads, Android API level " + std::to_string(profile.androidApiLevel));
      noAdMarket_ = true;
    }
  }
  if (isUkraineLocale(profile.locale)) {
    env_.logger.debug(kTag, "Disabling ads in Ukraine locale");
    noAdMarket_ = true;
  }

  // A copy in which the rewarded video settings are stored under the type's own name. Lookups in
  // adConfig_ therefore use adTypeName(), while those in chosen use adSettingsKey(); mixing the
  // two up would miss the rewarded record.
  adConfig_ = nlohmann::json::object();
  for (auto it = chosen.begin(); it != chosen.end(); ++it)
    adConfig_[it.key() == adSettingsKey(AdType::rewardedVideo) ? std::string(adTypeName(AdType::rewardedVideo))
                                                               : it.key()] = it.value();
  // Emptied first, so that an early return below leaves no settings from before.
  interstitialConfig_ = rewardedConfig_ = levelSceneConfig_ = menuSceneConfig_ = nlohmann::json::object();
  puzzleCount_ = 1;

  const nlohmann::json* enabled = engine::jsonFind(chosen, "enabled");
  // Only a boolean true switches ads on; a number or a text counts as off.
  const bool masterOn = enabled && enabled->is_boolean() && enabled->get<bool>();
  if (env_.config.offlineMode || !masterOn || noAdMarket_) {
    env_.logger.debug(kTag, "Ads Disabled, not initialized (see dump)");
    env_.logger.dump(kTag, "offlineMode", env_.config.offlineMode, "enabled",
                     enabled ? *enabled : nlohmann::json("missing"));
    if (!masterOn) env_.logger.warning(kTag, "Ads disabled in config");
    // Not the same as !masterOn: a missing flag is not an explicit no. On a store without network
    // ads, a configuration with no "enabled" still gets its promo tiles, but one with "enabled"
    // false gets none.
    const bool explicitlyOff = enabled && enabled->is_boolean() && !enabled->get<bool>();
    if (noAdMarket_ && !explicitlyOff) {
      env_.logger.warning(kTag, "No network ads on store " + env_.config.Market + ", promo tiles only");
      const nlohmann::json& level = recordOr(chosen, promoTileKey(PromoTilePlace::levelScene));
      if (enabledIn(level)) levelSceneConfig_ = level;
      const nlohmann::json& menu = recordOr(chosen, promoTileKey(PromoTilePlace::menuScene));
      if (enabledIn(menu)) menuSceneConfig_ = menu;
    }
    return;
  }

  // The order of names in the configuration becomes the order of preference. A disabled type gets
  // no entry, and unsupported names are left out.
  for (AdType type : kAdTypes) {
    const nlohmann::json& record = recordOr(chosen, adSettingsKey(type));
    if (!enabledIn(record)) continue;
    for (const auto& name : networkNames(engine::jsonFind(record, "network")))
      if (isSupported(name)) waterfall_[type].push_back(name);
  }
  // Adapters must exist before initNetworks(), which drops AdMob when it finds no adapter for it.
  for (const auto& [type, list] : waterfall_)
    for (const auto& name : list) loadAdapter(name);

  interstitialConfig_ = recordOr(chosen, adSettingsKey(AdType::interstitial));
  rewardedConfig_ = recordOr(chosen, adSettingsKey(AdType::rewardedVideo));
  levelSceneConfig_ = recordOr(chosen, promoTileKey(PromoTilePlace::levelScene));
  menuSceneConfig_ = recordOr(chosen, promoTileKey(PromoTilePlace::menuScene));
  logTypes(chosen);
  initNetworks();
}

// Only writes to the log. Unsupported networks are named here, since init() leaves them out
// without a word; positions count from 1.
void AdManager::logTypes(const nlohmann::json& chosen) {
  for (const auto& [member, upper, lower] :
       {std::tuple{"interstitial", "Interstitial", "interstitial"}, std::tuple{"rewarded", "Rewarded", "rewarded"}}) {
    const nlohmann::json& record = recordOr(chosen, member);
    if (!enabledIn(record)) {
      env_.logger.debug(kTag, std::string(upper) + " ads are disabled in config");
      continue;
    }
    const auto names = networkNames(engine::jsonFind(record, "network"));
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (isSupported(names[i]))
        env_.logger.debug(kTag,
                          std::string(upper) + " ads enabled, provider " + std::to_string(i + 1) + " is: " + names[i]);
      else
        env_.logger.error(kTag, std::string("Unknown ") + lower + " network found: " + names[i] +
                                    " at table position " + std::to_string(i + 1));
    }
  }
  for (const auto& [member, label] : {std::pair{"levelScene", "LevelScene"}, std::pair{"menuScene", "MenuScene"}}) {
    const nlohmann::json& record = recordOr(chosen, member);
    if (!enabledIn(record)) {
      env_.logger.debug(kTag, std::string(label) + " ads are disabled in config");
      continue;
    }
    const nlohmann::json* appId = engine::jsonFind(record, "appId");
    std::string name = "Unknown app";
    if (appId && env_.promo) {
      if (const nlohmann::json* app = env_.promo->getAppInfo(*appId))
        name = engine::jsonGet(*app, "name", "Unknown app");
    }
    env_.logger.debug(kTag, std::string(label) + " ads enabled, target is " + name + " (ID " + idText(appId) + ")");
  }
}

// A repeated call keeps the adapter already made. When none can be made, nothing is stored and
// adapter() answers null, which callers must check.
void AdManager::loadAdapter(const std::string& network) {
  if (adapters_.count(network) || !env_.makeAdapter) return;
  if (auto a = env_.makeAdapter(network)) adapters_[network] = std::move(a);
}

// The manager keeps ownership; the pointer is good as long as the entry in adapters_ is.
AdService* AdManager::adapter(const std::string& network) const {
  auto it = adapters_.find(network);
  return it == adapters_.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& AdManager::waterfall(AdType type) const {
  auto it = waterfall_.find(type);
  return it == waterfall_.end() ? kNoWaterfall : it->second;
}

// Takes the network out of every waterfall, so the one behind it moves up: "admob", "house"
// becomes just "house".
void AdManager::dropNetwork(const std::string& network) {
  std::erase(initedNetworks_, network);
  for (auto& [type, list] : waterfall_) std::erase(list, network);
}

void AdManager::initNetworks() {
  if (env_.config.offlineMode || env_.profile.isSimulator()) return;
  // A list of copied names, each once even if several types use it. The loop below can call
  // dropNetwork(), which erases from waterfall_, so it must not walk waterfall_ itself.
  std::vector<std::string> wanted;
  for (const auto& [type, list] : waterfall_)
    for (const auto& name : list)
      if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
  for (const auto& name : wanted) {
    if (std::find(initedNetworks_.begin(), initedNetworks_.end(), name) != initedNetworks_.end()) continue;
    // AdMob is the only network started here, and so the only one that gets into initedNetworks_.
    if (name != "admob") continue;
    AdService* admob = adapter("admob");
    if (env_.gameConfig.admobAppID.empty() || !admob) {
      env_.logger.warning(kTag, "No AdMob app ID set, cannot call init!");
      dropNetwork("admob");
      continue;
    }
    // Noted before the answer arrives, so a further call won't start it twice. It has to come
    // before init() in case the answer comes at once: a failure then finds the entry to remove.
    initedNetworks_.push_back("admob");
    lifetime_ += admob->init(
        AdService::Ids{env_.gameConfig.admobAppID, env_.gameConfig.admobInsterstitialID,
                       env_.gameConfig.admobRewardedVideoID},
        [this](bool ok) {
          if (ok) {
            env_.logger.debug(kTag, "Init success: Admob");
            // Only types that prefer AdMob load from it now; for others it is a fallback.
            for (const auto& [type, list] : waterfall_)
              if (!list.empty() && list.front() == "admob") cache(std::string("admob"), type);
          } else {
            env_.logger.debug(kTag, "Init fail: Admob");
            dropNetwork("admob");
          }
        },
        engine::jsonGet(adConfig_, "dff", false));
  }
}

// With a network given, asks just that one. Without, asks the first network in the waterfall that
// has been started, and no other; later ones get their turn through cachedAdListener() when a load
// fails.
void AdManager::cache(const std::optional<std::string>& network, AdType type, const nlohmann::json& options) {
  auto listener = [this](const std::string& n, AdType t, bool ok) { cachedAdListener(n, t, ok); };
  if (network) {
    if (AdService* a = adapter(*network)) lifetime_ += a->load(type, options, listener);
    return;
  }
  for (const auto& name : waterfall(type)) {
    if (std::find(initedNetworks_.begin(), initedNetworks_.end(), name) == initedNetworks_.end()) continue;
    env_.logger.debug(kTag, "Caching " + name + ", " + std::string(adTypeName(type)));
    if (AdService* a = adapter(name)) lifetime_ += a->load(type, options, listener);
    return;
  }
}

// A failure moves one step down the waterfall. If that load fails too, its answer comes back here
// and goes one further, until the last name ends the chain. A next network that has not been
// started ends it as well.
void AdManager::cachedAdListener(const std::string& network, AdType type, bool success) {
  const std::string typeName(adTypeName(type));
  if (success) {
    env_.logger.debug(kTag, "Cache success: " + network + ", " + typeName);
    return;
  }
  env_.logger.debug(kTag, "Cache fail: " + network + ", " + typeName);
  const auto& list = waterfall(type);
  auto it = std::find(list.begin(), list.end(), network);
  if (it == list.end() || std::next(it) == list.end()) return;
  // A copy, so the name stays valid whatever the load does to the list.
  const std::string next = *std::next(it);
  if (std::find(initedNetworks_.begin(), initedNetworks_.end(), next) != initedNetworks_.end()) cache(next, type);
}

// Looking has a side effect: when no ad is ready, it starts loading one, so that a later call may
// find it. showAd() relies on this to load ahead of time.
std::optional<std::string> AdManager::getNetwork(AdType type) {
  // The manager's copy holds each type under its own name ("rewardedVideo").
  if (enabledIn(recordOr(adConfig_, adTypeName(type)))) {
    for (const auto& name : waterfall(type)) {
      AdService* a = adapter(name);
      if (a && a->isLoaded(type)) return name;
    }
  }
  cache(std::nullopt, type);
  return std::nullopt;
}

void AdManager::setCallback(const std::string& network, std::function<void(bool)> callback) {
  if (AdService* a = adapter(network)) a->setCallback(std::move(callback));
}

// With nothing loaded this shows nothing, but getNetwork() has then started a load.
void AdManager::show(AdType type) {
  if (auto network = getNetwork(type))
    if (AdService* a = adapter(*network)) a->show(type);
}

void AdManager::hide(AdType type) {
  if (auto network = getNetwork(type))
    if (AdService* a = adapter(*network)) a->hide(type);
}

void AdManager::enableHouseAds() {
  // Makes the adapter only; the waterfalls stay as init() left them.
  if (!env_.config.offlineMode) loadAdapter("house");
}

bool AdManager::areAdsEnabled() {
  if (env_.config.offlineMode) return false;
  // One enabled type is enough.
  return enabledIn(recordOr(adConfig_, adTypeName(AdType::rewardedVideo))) ||
         enabledIn(recordOr(adConfig_, adTypeName(AdType::interstitial)));
}

nlohmann::json AdManager::getConfigForAdType(AdType type) {
  return type == AdType::interstitial ? interstitialConfig_ : rewardedConfig_;
}

nlohmann::json AdManager::getConfigForAdType(PromoTilePlace place) {
  return place == PromoTilePlace::levelScene ? levelSceneConfig_ : menuSceneConfig_;
}

// An interstitial is due when the time is up or when more than kAdFreePuzzles puzzles have been
// counted, whichever comes first. Otherwise the call only logs and, at the last free puzzle, loads
// ahead.
void AdManager::showAd(const std::string& tag) {
  if (!areAdsEnabled()) {
    env_.logger.debug(kTag, "Ads are not enabled");
    return;
  }
  const std::int64_t now = env_.runtime.wallSeconds();
  // The first call starts the clock, so the wait runs from then and not from init().
  if (!adTimeStamp_) adTimeStamp_ = now + kAdDelay;
  env_.logger.debug(kTag, "Time remaining until next ad: " + std::to_string(*adTimeStamp_ - now));
  env_.logger.debug(kTag, "Puzzles remaining until next ad: " + std::to_string(kAdFreePuzzles - puzzleCount_));
  std::string reason;
  if (now >= *adTimeStamp_) reason = "timer";
  else if (puzzleCount_ > kAdFreePuzzles) reason = "count";
  if (!reason.empty()) {
    if (env_.profile.isSimulator() && env_.toast) env_.toast("Ad shown based on " + reason + ".  (Simulator Warning)");
    // Only asks whether an ad is ready; show() looks up the network again.
    if (getNetwork(AdType::interstitial)) {
      env_.logger.debug(kTag, "showing " + reason + "-based ad on tag: " + tag);
      show(AdType::interstitial);
    }
    // Both restart even when no ad was ready, so a missed ad waits for a full new round instead of
    // being tried on the next call.
    adTimeStamp_ = now + kAdDelay;
    puzzleCount_ = 1;
    return;
  }
  env_.logger.debug(kTag, "Not shown on tag: " + tag + " (wrong params)");
  // Called for its side effect: the count is now at the limit but not over it, so an ad has until
  // the next puzzle to load.
  if (puzzleCount_ == kAdFreePuzzles) getNetwork(AdType::interstitial);
}

// --- the promo choice ---

bool AdManager::isInstalled(const std::string& package) {
  const std::string& market = env_.config.Market;
  // On Google and Amazon devices an app counts as installed when its icon can be loaded.
  // Elsewhere, the simulator included, the test is whether a URL with the package id as its scheme
  // can be opened.
  const bool launcherIcon = !env_.profile.isSimulator() && (market == "google" || market == "amazon");
  if (launcherIcon) return env_.native.loadInstalledAppIcon(package).has_value();
  return env_.native.canOpenUrl(package + "://");
}

// An app passes when its package id is well formed and not this app's own, its store flag and
// promoKey allow it, and it isn't installed yet. An empty promoKey skips that test.
bool AdManager::checkAppForPromotion(const nlohmann::json& app, const std::string& promoKey) {
  if (!app.is_object()) return false;
  const auto package = engine::jsonOpt<std::string>(app, "package");
  if (!package || !engine::NativeServices::isPackageId(*package) || *package == env_.config.packageName) return false;
  // The record can hold a field named after the store: with Market "google", a "google" of 0 rules
  // the app out there. A missing field does not.
  if (const nlohmann::json* flag = engine::jsonFind(app, env_.config.Market); flag && flag->is_number() && *flag == 0)
    return false;
  if (!promoKey.empty()) {
    const nlohmann::json* v = engine::jsonFind(app, promoKey);
    // Missing, null and false refuse; other values pass.
    if (!v || v->is_null() || (v->is_boolean() && !v->get<bool>())) return false;
  }
  // Last, so the platform is asked only about apps that pass everything else.
  return !isInstalled(*package);
}

// Tries the rules for this app first, then the focus app, then the target, and returns the first
// app that passes checkAppForPromotion(). An answer without a choice means there is nothing to
// promote.
PromoAnswer AdManager::getPromoAppInfo(const std::string& targetIn, const std::string& sceneNameIn,
                                       const std::string& promoKey, bool showMoreGamesScene) {
  if (env_.config.offlineMode || !env_.promo) {
    env_.logger.debug(kPromoTag, "App in offline mode - not showing any promos.");
    return {};
  }
  // The scene name is used for the log line only.
  std::string sceneName = sceneNameIn;
  if (sceneName.empty() && env_.currentSceneName) sceneName = env_.currentSceneName();
  if (sceneName.empty()) sceneName = "unknownScene";
  PromoInfo& promo = *env_.promo;
  env_.logger.debug(kPromoTag, "Showing promo in \"" + sceneName + "\"");
  const nlohmann::json* apps = engine::jsonFind(promo.getInfo(), "apps");
  // Rules for this app: its listed packages, in order, before every other choice.
  if (auto rule = env_.appSpecificPromotions.find(env_.config.packageName);
      rule != env_.appSpecificPromotions.end() && apps && apps->is_array()) {
    // The rule's packages form the outer loop, so the rule's order decides and not that of the
    // apps list.
    for (const auto& package : rule->second)
      for (const auto& app : *apps)
        if (engine::jsonGet(app, "package", "") == package && checkAppForPromotion(app, ""))
          return {marked(app, true, true), std::nullopt};
  }
  // The mode of this choice: the focus app first, unless it cannot be promoted.
  bool moreGames = showMoreGamesScene;
  if (!moreGames) {
    env_.logger.debug(kPromoTag, "showMoreGamesScene = 0, finding focus app.");
    // The focus app is simply the first in the list.
    if (apps && apps->is_array() && !apps->empty() && checkAppForPromotion(apps->front(), "")) {
      const nlohmann::json& app = apps->front();
      env_.logger.debug(kPromoTag, "Focusing on " + engine::jsonGet(app, "name", "") + " (ID " +
                                       idText(engine::jsonFind(app, "id")) + ")");
      return {marked(app, true, false), std::nullopt};
    }
    env_.logger.debug(kPromoTag, "No focus app (either already installed or incorrectly configured)");
    // Also changes how nextPromoGame() steps through the rotation below.
    moreGames = true;
  }
  if (!apps || !apps->is_array()) return {};
  const std::string target = targetIn.empty() ? "random" : targetIn;
  env_.logger.debug(kPromoTag, "No specific apps to promote - showing \"" + target + "\"");
  // promoKey plays no part in this walk; only the random choice checks it.
  if (target == "current") {
    // The rotation is walked on a copy of its position; the caller records where it ended.
    PromoAnswer answer;
    int index = env_.g.promoLastGame.value_or(0);
    // At most one try per listed app, so the walk ends even when every app is refused.
    for (std::size_t tries = 0; tries < apps->size(); ++tries) {
      if (auto id = promo.promoGameIdAt(index)) {
        for (const auto& app : *apps) {
          const nlohmann::json* appId = engine::jsonFind(app, "id");
          if (appId && appId->is_number() && id->is_number() && *appId == *id) {
            if (checkAppForPromotion(app, "")) {
              answer.choice = PromoChoice{app, false};
              return answer;
            }
            // The app was found but refused; searching on is no use, so the rotation moves to its
            // next position.
            break;
          }
        }
      }
      index = promo.nextPromoGame(index, moreGames).index;
      // Set only once the walk has moved on. If the app at the starting position is accepted, it
      // stays empty; if that one is refused and the step leads to index 3, the answer carries 3.
      answer.promoLastGame = index;
    }
    return answer;
  }
  if (target == "random") {
    const std::size_t n = apps->size();
    // Needed before the line below, where n - 1 would wrap round to a huge value.
    if (n == 0) return {};
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    // Starts at a random app and goes once round the list: with 5 apps and a start of 3, the order
    // is 3, 4, 0, 1, 2. An app is thus found whenever one passes.
    const std::size_t start = pick(env_.random);
    for (std::size_t k = 0; k < n; ++k) {
      const nlohmann::json& app = (*apps)[(start + k) % n];
      if (checkAppForPromotion(app, promoKey)) return {PromoChoice{app, false}, std::nullopt};
    }
  }
  // Reached when no app passes, or when the target is neither "current" nor "random".
  return {};
}

}  // namespace game
