#pragma once
// Screen texts by numeric string id and pack names by package id, in the language
// chosen once from the system locale (English when nothing matches; English is
// also the fallback of every missing text). The texts live in
// "Configs/translations.json" of the resource directory.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

class Logger;

class Translation {
 public:
  static const std::vector<std::string>& supportedLocales();
  // The group and key each string id names ("rating.title"); id 100 names "packs".
  static const std::map<int, std::string>& stringIds();
  // The language code for a locale identifier such as "pt_BR" (pure; no logging).
  static std::string chooseLanguage(const std::string& localeIdentifier);

  // Every text in every language fits many times over; a longer file is refused unread.
  static constexpr std::uint64_t kMaxFileBytes = 4u << 20;

  // Loads the texts from `file` and fixes the language from `localeIdentifier`.
  Translation(Logger& logger, const std::filesystem::path& file, const std::string& localeIdentifier);
  // Texts given directly (tests): {"groups": {...}, "packs": {...}}.
  Translation(Logger& logger, nlohmann::json texts, const std::string& localeIdentifier);

  const std::string& currentLocaleShort() const { return current_; }
  bool loaded() const { return loaded_; }

  std::string getString(int index, const std::optional<std::string>& altLocaleShort = std::nullopt) const;
  std::string getStringFromPackage(const std::string& package,
                                   const std::optional<std::string>& altLocaleShort = std::nullopt) const;
  // The current code when it is among `supportedAudioLocales`, else "en".
  std::string getDefaultAudioLocale(const std::vector<std::string>* supportedAudioLocales) const;

 private:
  void fixLanguage(const std::string& localeIdentifier);
  void buildTable(const nlohmann::json& texts);

  Logger& logger_;
  std::string current_ = "en";
  bool loaded_ = false;
  std::map<int, nlohmann::json> strings_;  // id -> text record
  nlohmann::json packs_ = nlohmann::json::object();
};

}  // namespace game
