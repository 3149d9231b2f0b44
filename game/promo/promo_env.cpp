/*
 * Small text and calendar helpers for the promo code, none of which keeps state between calls:
 * percent-encoding for addresses, moving an address to another base, cutting a locale to its
 * language and finding the local day of the month.
 */
#include "game/promo/promo_env.hpp"

#include <cctype>
#include <ctime>

namespace game::promo {

std::string encodeUriComponent(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Taken as unsigned so the shift below yields an index of 0 to 15. Each byte is escaped by
  // itself: the UTF-8 pair C3 A9 becomes "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string rebase(const std::string& address, const std::string& makerBase, const std::string& configuredBase) {
  if (makerBase.empty() || configuredBase.empty() || configuredBase == makerBase) return address;
  if (address.compare(0, makerBase.size(), makerBase) != 0) return address;
  return configuredBase + address.substr(makerBase.size());
}

std::string languageOf(std::string_view locale) {
  std::string out;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

int localDayOfMonth(std::int64_t wallSeconds) {
  std::time_t t = static_cast<std::time_t>(wallSeconds);
  std::tm tm{};
  // A time that cannot be converted counts as day 1, which keeps the result within 1 to 31.
  if (!localtime_r(&t, &tm)) return 1;
  return tm.tm_mday;
}

}  // namespace game::promo
