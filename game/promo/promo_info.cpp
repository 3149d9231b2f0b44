/*
 * Holds one parsed promo configuration and answers look-ups on it. setConfig replaces the
 * document, cuts long lists and rebuilds the id index, while getValue fills the memo from it.
 * Record pointers handed out point into config_, so none may be kept across a setConfig. Rotation
 * positions count from 1 and live in GlobalState; data_ writes them to disk, so it must be built
 * on the same GlobalState as env_. The address builders read only the environment, not the loaded
 * document.
 */
#include "game/promo/promo_info.hpp"

#include <algorithm>

#include "engine/util/json.hpp"
#include "game/promo/promo_config.hpp"

namespace game {

namespace {
const char* kTag = "Promo";

std::string idText(const nlohmann::json& id) {
  if (id.is_string()) return id.get<std::string>();
  return engine::dumpJson(id);
}
}  // namespace

void PromoInfo::init() {
  // A repeated call returns here, so it cannot put the defaults back over values changed since.
  if (defaultsLoaded_) return;
  defaultsLoaded_ = true;
  PromoConfig::apply(env_.config, env_.settings);
}

void PromoInfo::setConfig(nlohmann::json config) {
  config_ = config.is_object() ? std::move(config) : nlohmann::json::object();
  memo_.clear();
  // Lists from outside are bounded: every one of them is walked on the event thread.
  for (const char* path : {"apps", "moregames.apps", "mainmenu.apps", "gridinterstitial.apps"}) {
    // The const_cast is allowed because config_ itself is not const; jsonPath merely hands out a
    // const view of it.
    auto* list = const_cast<nlohmann::json*>(engine::jsonPath(config_, path));
    if (!list || !list->is_array() || list->size() <= kMaxPromoListLength) continue;
    env_.logger.warning(kTag, std::string("'") + path + "' lists " + std::to_string(list->size()) +
                                  " entries; kept the first " + std::to_string(kMaxPromoListLength));
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(kMaxPromoListLength), list->end());
  }
  // Built after the cut, so that each index lies within the shortened "apps".
  appIndex_.clear();
  if (const nlohmann::json* apps = engine::jsonFind(config_, "apps"); apps && apps->is_array()) {
    for (std::size_t i = 0; i < apps->size(); ++i) {
      const nlohmann::json* appId = engine::jsonFind((*apps)[i], "id");
      // emplace leaves an existing key alone, which keeps the first of equal ids; as doubles, 2
      // and 2.0 are one key.
      if (appId && appId->is_number()) appIndex_.emplace(appId->get<double>(), i);
    }
  }
}

nlohmann::json PromoInfo::getValue(const std::string& path, const nlohmann::json& fallback) {
  if (auto it = memo_.find(path); it != memo_.end()) return it->second;
  const nlohmann::json* node = &config_;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    node = engine::jsonFind(*node, key);
    // The fallback is not remembered, so a later call for the same path can pass another one.
    if (!node) return fallback;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  memo_[path] = *node;
  return *node;
}

const nlohmann::json* PromoInfo::getAppInfo(const nlohmann::json& id) {
  const nlohmann::json* apps = engine::jsonFind(config_, "apps");
  if (!apps || !apps->is_array()) {
    env_.logger.error(kTag, "'apps' section not found or is empty in promo config file");
    return nullptr;
  }
  // Ids given as text are not matched, not even "2" for 2; they end in the error below.
  if (id.is_number()) {
    if (auto it = appIndex_.find(id.get<double>()); it != appIndex_.end() && it->second < apps->size())
      return &(*apps)[it->second];
  }
  env_.logger.error(kTag, "App ID " + idText(id) + " not found or is empty in promo config file");
  return nullptr;
}

std::vector<std::string> PromoInfo::experimentCandidates(const nlohmann::json& app) {
  std::vector<std::string> out;
  if (auto icon = engine::jsonOpt<std::string>(app, "icon")) out.push_back(*icon);
  const nlohmann::json* exp = engine::jsonFind(app, "experiment");
  if (!exp || !exp->is_object()) return out;
  for (int i = 1;; ++i) {
    auto variant = engine::jsonOpt<std::string>(*exp, "icon" + std::to_string(i));
    if (!variant) break;
    out.push_back(*variant);
  }
  return out;
}

const nlohmann::json* PromoInfo::getExperimentData(const nlohmann::json& id) {
  const nlohmann::json* app = getAppInfo(id);
  if (!app) return nullptr;
  const nlohmann::json* exp = engine::jsonFind(*app, "experiment");
  if (!exp || !exp->is_object()) return nullptr;
  auto package = engine::jsonOpt<std::string>(*app, "package");
  auto name = engine::jsonOpt<std::string>(*exp, "name");
  if (!package || package->empty() || !name) {
    env_.logger.warning(kTag, "A/B test: skipping an experiment without package or name");
    return nullptr;
  }
  env_.logger.log(kTag, "A/B test: Config contains experiment for " + *package);
  auto& entries = env_.g.abExperiments;
  // The same experiment name keeps the icon drawn earlier; a new name for the package falls
  // through, and its entry is replaced by a fresh draw.
  if (auto it = entries.find(*package); it != entries.end() && it->second.experimentName == *name) {
    env_.logger.log(kTag, "A/B test: Continuing experiment: '" + *name + "'");
    return exp;
  }
  env_.logger.log(kTag, "A/B test: New experiment: " + *name);
  const auto candidates = experimentCandidates(*app);
  // Without this return, size() - 1 below would wrap around to a huge bound. No entry is made, so
  // the next call comes this way again.
  if (candidates.empty()) return exp;
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  entries[*package] = AbExperiment{*name, candidates[pick(env_.random)]};
  return exp;
}

const nlohmann::json* PromoInfo::getGlobalConfig(const std::string& key) {
  const nlohmann::json* section = engine::jsonFind(config_, "globalconfig");
  if (!section || !section->is_object()) {
    env_.logger.error(kTag, "'globalconfig' section has no entry for value: " + key);
    return nullptr;
  }
  return engine::jsonFind(*section, key);
}

std::optional<bool> PromoInfo::getAppConfig(const std::string& key) {
  const nlohmann::json* section = engine::jsonFind(config_, "appconfig");
  if (!section || !section->is_object()) {
    env_.logger.warning(kTag, "'appconfig' section has no entry for value: " + key);
    return std::nullopt;
  }
  const nlohmann::json* v = engine::jsonFind(*section, key);
  // A key that is absent, or holds true or the text "1", gives false; nullopt is kept for a
  // missing section.
  return v && v->is_number() && *v == 1;
}

const nlohmann::json* PromoInfo::rotationList(bool useInterstitialConfig) {
  const nlohmann::json* list =
      engine::jsonPath(config_, useInterstitialConfig ? "gridinterstitial.apps" : "mainmenu.apps");
  // An empty list counts as missing, so callers that get a list can rely on position 1 existing.
  if (!list || !list->is_array() || list->empty()) {
    env_.logger.error(kTag, "'mainmenu' section not found or is empty in promo config file");
    return nullptr;
  }
  return list;
}

PromoInfo::RotationStep PromoInfo::nextPromoGame(int index, bool showMoreGamesScene, bool useInterstitialConfig) {
  RotationStep step{showMoreGamesScene ? index + 1 : 1, false};
  const nlohmann::json* list = rotationList(useInterstitialConfig);
  if (!list) return step;
  // With three entries and the grid shown, 2 steps to 3, and 3 steps to 4, which wraps to 1. A
  // negative result is brought to 1 too.
  if (step.index > static_cast<int>(list->size()) || step.index < 1) step.index = 1;
  step.listed = true;
  return step;
}

bool PromoInfo::selectNextPromoGame(bool showMoreGamesScene, bool useInterstitialConfig) {
  const RotationStep step = nextPromoGame(env_.g.promoLastGame.value_or(0), showMoreGamesScene, useInterstitialConfig);
  // Both lists step this one position. It moves in memory even when no list is found; the file
  // then keeps the old one.
  env_.g.promoLastGame = step.index;
  if (step.listed) data_.save();
  return step.listed;
}

void PromoInfo::setPromoLastGame(int index) {
  env_.g.promoLastGame = index;
  data_.save();
}

std::optional<nlohmann::json> PromoInfo::promoGameIdAt(int index, bool useInterstitialConfig) {
  const nlohmann::json* list = rotationList(useInterstitialConfig);
  if (!list) return std::nullopt;
  // Position 0, the value before the first step, has no entry, and a saved position can exceed a
  // list that has since become shorter.
  if (index < 1 || index > static_cast<int>(list->size())) return std::nullopt;
  return (*list)[static_cast<std::size_t>(index - 1)];
}

std::optional<nlohmann::json> PromoInfo::getCurrentPromoGameId(bool useInterstitialConfig) {
  return promoGameIdAt(env_.g.promoLastGame.value_or(0), useInterstitialConfig);
}

std::string PromoInfo::withSlash(std::string s) {
  // An empty folder gets no slash, so the address is then just urlBase.
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

std::string PromoInfo::getConfigURL() const {
  using promo::encodeUriComponent;
  // No separator is added here, so urlBase has to end in its own slash.
  std::string url = env_.config.urlBase + env_.config.configName;
  std::string locale = env_.profile.locale;
  std::transform(locale.begin(), locale.end(), locale.begin(), [](unsigned char c) { return std::tolower(c); });
  // For "pt_BR" the query carries l=pt and ll=pt_br; on a simulator l is en while ll still gives
  // the profile's locale.
  const std::string language = env_.profile.isSimulator() ? "en" : promo::languageOf(locale);
  url += "?m=" + encodeUriComponent(env_.config.Market);
  url += "&p=1";
  url += "&pn=" + encodeUriComponent(env_.config.packageName);
  url += "&l=" + encodeUriComponent(language);
  url += "&ll=" + encodeUriComponent(locale);
  if (engine::jsonGet(env_.config.promoDefaults, "livePromoConfig", false)) url += "&c=1";
  return url;
}

std::string PromoInfo::getIconsURL(bool isExperiment) const {
  if (isExperiment)
    return env_.config.urlBase + withSlash(engine::jsonGet(env_.config.promoDefaults, "experimentIconsFolder",
                                                           PromoConfig::kExperimentIconsFolder));
  return env_.config.urlBase + withSlash(env_.config.iconsFolder);
}

std::string PromoInfo::getBackgroundsURL() const {
  return env_.config.urlBase + withSlash(env_.config.backgroundsFolder);
}

}  // namespace game
