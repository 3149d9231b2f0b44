/*
 * Puts a promo configuration in force at start-up, then either downloads a newer one or goes
 * straight to prefetching images. In init(), load() hands a parsed document to info_,
 * takeCoreValues() copies the needed values into env_, and setupPromo() decides by the day of the
 * month. A download started by fetchConfigFile() ends in fetched(), which checks the body in a
 * side file before it replaces the cached copy. init() has to come first, because the server
 * address a fetch needs is set by takeCoreValues().
 */
#include "game/promo/promo_loader.hpp"

#include <cmath>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/promo/promo_config.hpp"

namespace game {

namespace {
const char* kTag = "Promo";
// Sits in the same directory as the cached copy, so moving it into place stays within one folder.
constexpr const char* kIncoming = ".incoming-promoConfig.json";

// A missing value and one of another type both give "", so callers need only test for empty.
std::string textOf(const nlohmann::json* v) { return v && v->is_string() ? v->get<std::string>() : std::string(); }
}  // namespace

PromoLoader::PromoLoader(PromoEnv env) : env_(env), data_(env), info_(env, data_), images_(env, info_) {
  // The lambda keeps this, which holds because the loader can be neither copied nor moved.
  today_ = [this] { return promo::localDayOfMonth(env_.runtime.wallSeconds()); };
}

PromoLoader::~PromoLoader() = default;

// A negative difference means the month has turned (or the clock went back): last 28, today 2
// gives -26, so a fetch is due. With frequency 3 and last 10, the 12th gives 2 and waits, while
// the 13th gives 3 and fetches.
bool PromoLoader::isOutOfDate(int today, int lastLaunch, double frequency, bool live) {
  const int diff = today - lastLaunch;
  return live || diff < 0 || frequency <= diff;
}

// Works on the raw document, because info_ still holds the old configuration while a download is
// being judged.
bool PromoLoader::hasCoreValues(const nlohmann::json& config) {
  const nlohmann::json* global = engine::jsonFind(config, "globalconfig");
  if (!global || !global->is_object()) return false;
  for (const char* key : {"urlBase", "configname", "icons", "backgrounds", "dlcUrlBase"})
    if (textOf(engine::jsonFind(*global, key)).empty()) return false;
  const nlohmann::json* freq = engine::jsonFind(*global, "frequency");
  if (!freq || !freq->is_number()) return false;
  const nlohmann::json* app = engine::jsonFind(config, "appconfig");
  if (!app || !app->is_object()) return false;
  const nlohmann::json* rotation = engine::jsonPath(config, "mainmenu.apps");
  return rotation && rotation->is_array() && !rotation->empty();
}

// On false the configuration already in force stays, since setConfig() is reached only with a
// parsed object.
bool PromoLoader::load(const std::string& fileName, const std::filesystem::path& dir) {
  engine::files::ReadFailure failure;
  auto text = engine::files::readFile(dir / fileName, PromoConfig::kMaxConfigBytes, &failure);
  if (!text) {
    // Other read failures are not logged: a first run has no cached copy, and init() then turns to
    // the shipped one.
    if (failure.kind == engine::files::ReadFailure::Kind::tooLarge)
      env_.logger.error(kTag, "Promo config " + fileName + " is too large, ignored");
    return false;
  }
  auto doc = engine::parseJsonObject(*text);
  if (!doc) {
    env_.logger.error(kTag, "Error parsing JSON");
    return false;
  }
  info_.setConfig(std::move(*doc));
  return true;
}

bool PromoLoader::checkCachedfile() { return load(PromoConfig::kConfigFile, info_.getCacheDirectory()); }

// Every value is written even when another is missing; the result tells init() whether the set is
// complete.
bool PromoLoader::takeCoreValues() {
  AppConfig& g = env_.config;
  const Settings maker;  // the maker's own hosts, as shipped
  g.showThankYouScene = info_.getAppConfig("thankyou").value_or(false);
  g.showMoreGamesScene = info_.getAppConfig("moregamesscene").value_or(false);
  const nlohmann::json* appConfig = engine::jsonFind(info_.getInfo(), "appconfig");
  const bool hasAppConfig = appConfig && appConfig->is_object();
  g.urlBase = promo::rebase(textOf(info_.getGlobalConfig("urlBase")), maker.promoUrlBase, env_.settings.promoUrlBase);
  g.dlcUrlBase = promo::rebase(textOf(info_.getGlobalConfig("dlcUrlBase")), maker.dlcUrlBase, env_.settings.dlcUrlBase);
  g.configName = textOf(info_.getGlobalConfig("configname"));
  g.iconsFolder = textOf(info_.getGlobalConfig("icons"));
  g.backgroundsFolder = textOf(info_.getGlobalConfig("backgrounds"));
  const nlohmann::json* freq = info_.getGlobalConfig("frequency");
  // Without a numeric frequency the old value is cleared, so it cannot pass the has_value() test
  // below.
  if (freq && freq->is_number()) env_.g.promoFrequency = freq->get<double>();
  else env_.g.promoFrequency.reset();
  return hasAppConfig && !g.urlBase.empty() && !g.dlcUrlBase.empty() && !g.configName.empty() &&
         !g.iconsFolder.empty() && !g.backgroundsFolder.empty() && env_.g.promoFrequency.has_value();
}

void PromoLoader::init() {
  startMs_ = env_.runtime.now();
  if (checkCachedfile()) {
    env_.logger.log(kTag, "Loaded JSON from CACHE");
  } else {
    load(PromoConfig::kBundledConfig, env_.dirs.resource);
    env_.logger.log(kTag, "Loaded JSON from BUNDLE");
  }
  data_.init();
  info_.init();
  bool ok = takeCoreValues();
  // Needs showMoreGamesScene from takeCoreValues(), so it comes second. The call stands left of &&
  // so that it runs even when ok is already false.
  ok = info_.selectNextPromoGame(env_.config.showMoreGamesScene) && ok;
  if (!ok) {
    env_.logger.error(kTag, "Error extracting core vars, reloading JSON from BUNDLE");
    // The results of this second pass are not checked; if the address is still empty,
    // fetchConfigFile() declines to fetch.
    load(PromoConfig::kBundledConfig, env_.dirs.resource);
    data_.forceFetch();
    info_.selectNextPromoGame(env_.config.showMoreGamesScene);
    takeCoreValues();
  }
  setupPromo();
}

void PromoLoader::setupPromo() {
  const int d = today_();
  // With no day recorded, 1 stands in: on the 5th at frequency 1 the difference is 4 and a fetch
  // is due.
  const int last = env_.g.promoLastLaunch.value_or(1);
  const double freq = env_.g.promoFrequency.value_or(1);
  const bool live = engine::jsonGet(env_.config.promoDefaults, "livePromoConfig", false);
  env_.logger.log(kTag, "Today: " + std::to_string(d) + ", lastLaunch: " + std::to_string(last) +
                            ", frequency: " + LogValue::numberText(freq));
  if (isOutOfDate(d, last, freq, live)) {
    env_.logger.log(kTag, "Promo config out of date, fetching remote JSON");
    fetchConfigFile();
  } else {
    env_.logger.log(kTag, "Promo config up to date");
    images_.fetchImages();
  }
}

void PromoLoader::fetchConfigFile() {
  if (env_.config.urlBase.empty() || env_.config.configName.empty()) {
    env_.logger.warning(kTag, "No promo server address, not fetching");
    fetchEnded(false);
    return;
  }
  // A second call during a download neither restarts it nor calls the listener; the running one
  // reports for both.
  if (fetch_.active()) return;
  const std::string url = info_.getConfigURL();
  env_.logger.log(kTag, "URL " + url);
  engine::files::makeDirectories(info_.getCacheDirectory());
  engine::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = 60;
  req.maxBytes = PromoConfig::kMaxConfigBytes;
  fetch_ = env_.http.download(req, info_.getCacheDirectory() / kIncoming, nullptr,
                              [this](const engine::DownloadEnd& end) { fetched(end); });
}

void PromoLoader::fetched(const engine::DownloadEnd& end) {
  fetch_.release();  // delivered: nothing is left to cancel
  const auto incoming = info_.getCacheDirectory() / kIncoming;
  if (end.isError) {
    // The reason tells a network error from an answer too large or a folder the
    // body could not be written to; the status alone says nothing of those.
    if (end.tooLarge) env_.logger.error(kTag, "Network error - download failed:", end.response);
    else env_.logger.error(kTag, "Network error - download failed", end.status, end.response);
    engine::files::removeAll(incoming);
    fetchEnded(false);
    return;
  }
  engine::files::ReadFailure failure;
  auto text = engine::files::readFile(incoming, PromoConfig::kMaxConfigBytes, &failure);
  if (!text && failure.kind == engine::files::ReadFailure::Kind::tooLarge)
    env_.logger.error(kTag, "The promo config from the server is too large");
  auto doc = text ? engine::parseJsonObject(*text) : std::nullopt;
  // Checked before the move, so a bad answer never overwrites a usable cached copy.
  if (!doc || !hasCoreValues(*doc)) {
    env_.logger.error(kTag, "Error parsing JSON");
    engine::files::removeAll(incoming);
    fetchEnded(false);
    return;
  }
  if (auto r = engine::files::move(incoming, info_.getCacheDirectory() / PromoConfig::kConfigFile); !r) {
    env_.logger.error(kTag, "Could not store the promo config:", r.error);
    engine::files::removeAll(incoming);
    fetchEnded(false);
    return;
  }
  env_.logger.log(kTag, "Config file downloaded");
  // Recorded only once the file is stored; after a failure the old day stands and the next start
  // can try again.
  data_.recordFetchDay(today_());
  // Comes before fetchImages(), which works through info_. The values takeCoreValues() copied at
  // start are not taken again here.
  info_.setConfig(std::move(*doc));
  images_.fetchImages();
  env_.logger.log(kTag, "Config file fetch took " + std::to_string(std::lround(env_.runtime.now() - startMs_)) + " ms");
  fetchEnded(true);
}

// Without a server address this runs inside init() itself, so a listener must be set before init()
// to hear of it. It is not called when the configuration was up to date.
void PromoLoader::fetchEnded(bool ok) {
  if (fetchListener_) fetchListener_(ok);
}

}  // namespace game
