#pragma once
// Small shared helpers: timer text, URL encoding, cover scaling, grid fit count,
// file existence.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/paths.hpp"

namespace engine {
class DisplayObject;
}

namespace game {

class Logger;

namespace Utils {

// " 5.03" (no minutes: one digit after a space below 10 s), "1:05.23", "60:00.00";
// with highPrecision three digits of milliseconds: " 5.007".
std::string getTimerString(double timerVar, bool highPrecision = false);

// Line feeds become CR LF, backslashes "-", every byte but ASCII letters, digits,
// space and "." becomes %XX (upper case), then spaces become "+".
std::optional<std::string> urlEncode(const std::optional<std::string>& str);
std::string urlEncode(std::string_view str);

// Scales the object to cover requiredWidth x requiredHeight keeping its proportions;
// with override the two ratios are applied separately. An object without a size
// (or a zero required size) is left as it is.
void scaleDisplayObject(engine::DisplayObject& target, double requiredWidth, double requiredHeight,
                        bool override = false);

// floor((totalSpace - borderPadding) / (entrySize + padding)); 0 or less when nothing fits.
int howManyEntriesFit(double entrySize, double padding, double borderPadding, double totalSpace);

// True when `fileName` under `baseDir` is a regular file that opens for reading.
// An empty name is false and logged (when a logger is given).
bool fileExists(std::string_view fileName, const std::filesystem::path& baseDir, Logger* logger = nullptr);
inline bool fileExists(std::string_view fileName, const engine::BaseDirs& dirs,
                       engine::BaseDir base = engine::BaseDir::Resource, Logger* logger = nullptr) {
  return fileExists(fileName, dirs.root(base), logger);
}

// Prints a record and its nested records with indentation to the console (a
// debugging aid); answers the printed text.
std::string print_r(const nlohmann::json& t);

// Splits text at each occurrence of `separator` (empty pieces kept).
std::vector<std::string> split(std::string_view text, std::string_view separator);

}  // namespace Utils
}  // namespace game
