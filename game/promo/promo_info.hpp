#pragma once
// The promo configuration in force and everything read from it: dotted look-ups
// (remembered until the next configuration), the app records, icon experiments,
// the menu rotation and the promo server's addresses. Every reader of the
// configuration goes through this object.
//
//   const nlohmann::json apps = info.getValue("moregames.apps", nlohmann::json::array());
//   if (const nlohmann::json* app = info.getAppInfo(2)) use((*app)["name"]);

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "game/promo/promo_data.hpp"
#include "game/promo/promo_env.hpp"

namespace game {

// The most entries any list of the configuration keeps ("apps" and the lists of
// ids naming them); a configuration from the server listing more is cut to this.
inline constexpr std::size_t kMaxPromoListLength = 500;

class PromoInfo {
 public:
  PromoInfo(PromoEnv env, PromoData& data) : env_(env), data_(data) {}

  // Sets the PromoConfig defaults into the configuration (once per run, at the start).
  void init();
  // The configuration in force becomes `config` (an object); the memo is emptied.
  void setConfig(nlohmann::json config);
  // The configuration in force (an empty object before the first load).
  const nlohmann::json& getInfo() const { return config_; }
  std::filesystem::path getCacheDirectory() const { return env_.dirs.caches; }

  // The value under a dotted path ("moregames.apps"), or `fallback` when a key on
  // the way is absent. Found values are remembered until the next setConfig.
  nlohmann::json getValue(const std::string& path, const nlohmann::json& fallback = nullptr);
  // The record of `apps` whose id equals `id`; nullptr (logged) when none.
  const nlohmann::json* getAppInfo(const nlohmann::json& id);
  // The record's `experiment`, or nullptr; draws (or keeps) the abExperiments entry.
  const nlohmann::json* getExperimentData(const nlohmann::json& id);
  const nlohmann::json* getGlobalConfig(const std::string& key);
  // True when appconfig's value under key is the number 1; nullopt without appconfig.
  std::optional<bool> getAppConfig(const std::string& key);

  // The menu rotation's position one step on from `index`: the next while the
  // promo button leads to the more-games grid (showMoreGamesScene), else the
  // first; the first again after the last. `listed` is false when the list is
  // missing or empty (the index is then only counted on).
  struct RotationStep {
    int index = 1;
    bool listed = false;
  };
  RotationStep nextPromoGame(int index, bool showMoreGamesScene, bool useInterstitialConfig = false);
  // The id at a position of the rotation (from 1), or none.
  std::optional<nlohmann::json> promoGameIdAt(int index, bool useInterstitialConfig = false);
  // One rotation step from the position in the promo data, recorded and saved;
  // false (index kept unsaved) when the list is missing or empty.
  bool selectNextPromoGame(bool showMoreGamesScene, bool useInterstitialConfig = false);
  // Records a position of the rotation that a promo choice moved to, and saves it.
  void setPromoLastGame(int index);
  // The id at the position in the promo data, or none.
  std::optional<nlohmann::json> getCurrentPromoGameId(bool useInterstitialConfig = false);

  std::string getConfigURL() const;
  std::string getIconsURL(bool isExperiment = false) const;
  std::string getBackgroundsURL() const;

  // The candidate icon files of an experiment: the record's icon, then icon1,
  // icon2, ... up to the first missing number.
  static std::vector<std::string> experimentCandidates(const nlohmann::json& app);

 private:
  const nlohmann::json* rotationList(bool useInterstitialConfig);
  static std::string withSlash(std::string s);

  PromoEnv env_;
  PromoData& data_;
  nlohmann::json config_ = nlohmann::json::object();
  std::map<std::string, nlohmann::json> memo_;
  // Numeric app id -> index in "apps", built once per configuration (the first of
  // equal ids wins, as a scan would find it).
  std::unordered_map<double, std::size_t> appIndex_;
  bool defaultsLoaded_ = false;
};

}  // namespace game
