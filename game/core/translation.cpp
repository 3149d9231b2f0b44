/*
 * Picks one language code from the system locale and answers text lookups in that language from a
 * JSON document. Construction settles the language first and builds the tables afterwards, so the
 * language is known even when the texts cannot be read. Lookups leave the object unchanged: they
 * try the wanted code, then "en", then a last resort that differs between screen texts and pack
 * names.
 */
#include "game/core/translation.hpp"

#include <algorithm>
#include <cctype>

#include "engine/files/files.hpp"
#include "game/core/logger.hpp"

namespace game {
namespace {

std::string lower(std::string s) {
  // Taking each byte as unsigned char matters: std::tolower is undefined for negative values other
  // than EOF, and bytes above 0x7f can be negative as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "pt_BR.UTF-8" and "sv_SE@euro" name the locales "pt_BR" and "sv_SE".
std::string stripEncoding(const std::string& id) {
  auto cut = id.find_first_of(".@");
  return cut == std::string::npos ? id : id.substr(0, cut);
}

// The result points into `record` and lives no longer than it. A record that is not an object, a
// missing code and a value that is not text all give nullptr, which the lookups treat as a missing
// translation.
const std::string* textFor(const nlohmann::json& record, const std::string& code) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(code);
  if (it == record.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

const std::vector<std::string>& Translation::supportedLocales() {
  static const std::vector<std::string> list = {"en", "ja", "es", "ko", "de", "ru", "zh_tw", "fr", "pt", "br",
                                                "ar", "it", "nl", "tr", "da", "cs", "zh_cn", "pl", "sv", "id"};
  return list;
}

const std::map<int, std::string>& Translation::stringIds() {
  static const std::map<int, std::string> ids = {
      {1, "rating.title"},
      {2, "rating.text"},
      {3, "rating.yes"},
      {4, "rating.no"},
      {19, "toast.contentError"},
      {23, "toast.back"},
      {27, "toast.backportrait"},
      {29, "toast.connection"},
      {30, "gate.title"},
      {33, "toast.unknownError"},
      {34, "toast.outOfSpace"},
      {40, "promo.moregames"},
      {41, "promo.advertisement"},
      {54, "userConsent.velmoraurl"},
      {55, "userConsent.datapolicy"},
      {70, "settings.configuration"},
      {71, "settings.music"},
      {72, "settings.sound"},
      {75, "settings.rate"},
      {76, "settings.disable_rewards"},
      {80, "errorMessage.header"},
      {91, "dlc.downloading"},
      {93, "dlc.alertTitle"},
      {94, "dlc.alertText"},
      {98, "dlc.toastpleasewait"},
      {100, "packs"},
      {112, "permissions.ok"},
      {113, "permissions.noCamera"},
      {114, "permissions.noPhotoLibrary"},
      {120, "toast.disableRewards"},
      {121, "toast.resetPuzzle"},
      {133, "generalAlerts.environment"},
  };
  return ids;
}

// "pt_BR.UTF-8" becomes "pt_br", giving code "pt" and region "br"; that pair turns into "br",
// which the list holds. "sv_SE@euro" matches "sv" by its first two letters.
std::string Translation::chooseLanguage(const std::string& localeIdentifier) {
  std::string id = lower(stripEncoding(localeIdentifier));
  std::string code = id.substr(0, std::min<std::size_t>(2, id.size()));
  std::string region = id.size() >= 5 ? id.substr(3, 2) : "";
  if (code == "pt" && region == "br") code = "br";
  if (code == "in" && region == "id") code = "id";
  // "C" leaves only the letter "c" and ends here.
  if (code.size() < 2) return "en";
  for (const auto& entry : supportedLocales()) {
    if (entry.substr(0, 2) != code) continue;
    // Five-character entries need the whole identifier: "zh_tw" finds its own entry, while plain
    // "zh" matches neither Chinese entry and ends as "en".
    if (entry.size() == 2 || entry == id) return entry;
  }
  return "en";
}

Translation::Translation(Logger& logger, const std::filesystem::path& file, const std::string& localeIdentifier)
    : logger_(logger) {
  fixLanguage(localeIdentifier);
  std::string why;
  auto text = engine::files::readFile(file, kMaxFileBytes, &why);
  if (!text) {
    logger_.error("Localization", "Cannot read the texts file", file.filename().string(), why);
    return;
  }
  auto texts = nlohmann::json::parse(*text, nullptr, false);
  if (texts.is_discarded() || !texts.is_object()) {
    logger_.error("Localization", "The texts file does not decode", file.filename().string());
    return;
  }
  buildTable(texts);
}

Translation::Translation(Logger& logger, nlohmann::json texts, const std::string& localeIdentifier) : logger_(logger) {
  fixLanguage(localeIdentifier);
  if (texts.is_object()) buildTable(texts);
}

void Translation::fixLanguage(const std::string& localeIdentifier) {
  std::string id = lower(stripEncoding(localeIdentifier));
  logger_.dump("System", "Locale identifier:", id);
  logger_.dump("System", "Language code:", id.substr(0, std::min<std::size_t>(2, id.size())));
  current_ = chooseLanguage(localeIdentifier);
  logger_.dump("System", "Language code after special pairs:", current_);
  // "Language: ..." names a matched entry; no match falls back to English silently.
  if (current_ != "en" || id.substr(0, 2) == "en") logger_.debug("System", "Language: " + current_);
}

void Translation::buildTable(const nlohmann::json& texts) {
  const nlohmann::json empty = nlohmann::json::object();
  auto groupsIt = texts.find("groups");
  const nlohmann::json& groups = (groupsIt != texts.end() && groupsIt->is_object()) ? *groupsIt : empty;
  // packs_ has to be filled before the loop, because id 100 copies it.
  if (auto it = texts.find("packs"); it != texts.end() && it->is_object()) packs_ = *it;
  for (const auto& [id, path] : stringIds()) {
    if (path == "packs") {
      strings_[id] = packs_;
      continue;
    }
    // "rating.title" splits at index 6 into group "rating" and key "title". A missing group or
    // record leaves the id out of strings_, and getString then warns about it.
    auto dot = path.find('.');
    auto g = groups.find(path.substr(0, dot));
    if (g == groups.end() || !g->is_object()) continue;
    auto k = g->find(path.substr(dot + 1));
    if (k == g->end() || !k->is_object()) continue;
    strings_[id] = *k;
  }
  loaded_ = true;
}

std::string Translation::getString(int index, const std::optional<std::string>& altLocaleShort) const {
  // The current code "br" reads the "pt" texts here, while pack names are looked up under "br"
  // itself. A code passed by the caller is used unchanged.
  std::string code = altLocaleShort ? *altLocaleShort : (current_ == "br" ? "pt" : current_);
  auto it = strings_.find(index);
  if (it == strings_.end()) {
    logger_.warning("Localization", "No string with index:", index);
    return "";
  }
  if (const std::string* s = textFor(it->second, code)) return *s;
  logger_.debug("Localization", "Warning: Translation not found at index: " + std::to_string(index));
  if (const std::string* en = textFor(it->second, "en")) return *en;
  return "";
}

std::string Translation::getStringFromPackage(const std::string& package,
                                              const std::optional<std::string>& altLocaleShort) const {
  auto row = packs_.find(package);
  if (row == packs_.end() || !row->is_object()) {
    logger_.warning("Localization", "Package name not found!");
    return "???";
  }
  const std::string code = altLocaleShort ? *altLocaleShort : current_;
  if (const std::string* s = textFor(*row, code)) return *s;
  logger_.debug("Localization", "Warning: Translation not found for pack: " + package);
  if (const std::string* en = textFor(*row, "en")) return *en;
  return package;
}

// A null list is allowed and gives "en". The comparison is exact, so a current "br" is not
// satisfied by a list that only holds "pt".
std::string Translation::getDefaultAudioLocale(const std::vector<std::string>* supportedAudioLocales) const {
  if (supportedAudioLocales &&
      std::find(supportedAudioLocales->begin(), supportedAudioLocales->end(), current_) != supportedAudioLocales->end())
    return current_;
  return "en";
}

}  // namespace game
