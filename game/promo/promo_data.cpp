/*
 * Carries three promo numbers between GlobalState and promodata.json. init sets defaults and then
 * loads, and a load that finds no file saves the values in memory. lastLaunchIsDay_ remembers
 * whether the last launch value is a day, so that save writes it back in the form it was read or
 * recorded in. recordFetchDay and forceFetch change memory only; a save has to follow for the
 * change to outlast the run.
 */
#include "game/promo/promo_data.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"

namespace game {

namespace {
const char* kTag = "Promo";

// promoLastLaunch is a number, or a text of digits ("07").
std::optional<int> wholeNumber(const nlohmann::json& v) {
  if (auto n = engine::jsonAs<int>(v)) return n;
  // A fraction is cut toward zero. The bounds are tested first because casting a double outside
  // int's range is undefined; NaN fails both comparisons.
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (d > -1e9 && d < 1e9) return static_cast<int>(d);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Nine digits at most, since 999999999 still fits an int and a longer text might not.
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char c : s)
      if (c < '0' || c > '9') return std::nullopt;
    return std::atoi(s.c_str());
  }
  return std::nullopt;
}
}  // namespace

std::filesystem::path PromoData::path() const { return env_.dirs.documents / kFile; }

void PromoData::init() {
  env_.g.promoLastGame = 0;
  env_.g.promoLastLaunch = 1;
  env_.g.promoFrequency = 1;
  lastLaunchIsDay_ = false;
  load();
}

void PromoData::load() {
  // Text still pending in the writer is taken before the file, which may not have it yet.
  auto text = env_.writer ? env_.writer->pending(path()) : std::nullopt;
  engine::files::ReadFailure failure;
  if (!text) text = engine::files::readFile(path(), kMaxFileBytes, &failure);
  if (!text) {
    if (failure.kind == engine::files::ReadFailure::Kind::missing) save();
    else env_.logger.warning(kTag, "promodata.json cannot be read, keeping the values in memory:", failure.text);
    return;
  }
  auto doc = engine::parseJsonObject(*text);
  if (!doc) {
    env_.logger.warning(kTag, "promodata.json does not decode, keeping the values in memory");
    return;
  }
  const nlohmann::json* game = engine::jsonFind(*doc, "promoLastGame");
  const nlohmann::json* launch = engine::jsonFind(*doc, "promoLastLaunch");
  const nlohmann::json* freq = engine::jsonFind(*doc, "promoFrequency");
  env_.g.promoLastGame = game ? wholeNumber(*game).value_or(0) : 0;
  env_.g.promoLastLaunch = launch ? wholeNumber(*launch).value_or(1) : 1;
  lastLaunchIsDay_ = launch && launch->is_string();
  env_.g.promoFrequency = freq ? engine::jsonAs<double>(*freq).value_or(1) : 1;
}

void PromoData::save() {
  nlohmann::json doc = nlohmann::json::object();
  doc["promoLastGame"] = env_.g.promoLastGame.value_or(0);
  const int launch = env_.g.promoLastLaunch.value_or(1);
  // Day 7 goes out as "07" and is read back as 7 with the flag set; a value outside 1 to 31 is
  // written as a plain number even with the flag.
  if (lastLaunchIsDay_ && launch >= 1 && launch <= 31) {
    char day[8];
    std::snprintf(day, sizeof day, "%02d", launch);
    doc["promoLastLaunch"] = day;
  } else {
    doc["promoLastLaunch"] = launch;
  }
  doc["promoFrequency"] = env_.g.promoFrequency.value_or(1);
  engine::files::makeDirectories(env_.dirs.documents);
  if (env_.writer) {
    // Behind the event thread; a failure is logged with the writer's others.
    env_.writer->write(path(), engine::dumpJson(doc));
    return;
  }
  auto r = engine::files::writeFileAtomic(path(), engine::dumpJson(doc));
  if (!r) env_.logger.error(kTag, "Could not write promodata.json:", r.error);
}

void PromoData::recordFetchDay(int day) {
  env_.g.promoLastLaunch = day;
  lastLaunchIsDay_ = true;
}

void PromoData::forceFetch() {
  env_.g.promoLastLaunch = kForceFetch;
  lastLaunchIsDay_ = false;
}

}  // namespace game
