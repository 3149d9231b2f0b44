#pragma once
// Checked access to JSON read from outside the program (files, servers, zips).
//
// Nothing here throws: a missing key, a value of the wrong type or a number out of
// range gives the fallback (or nullopt / nullptr). Use these instead of
// nlohmann::json's operator[], at() or get<T>() on anything that came from outside.
//
//   auto doc = engine::parseJson(text);                     // nullopt when it does not decode
//   int mode = engine::jsonGet(*doc, "gameMode", 6);         // 6 when absent or not an integer
//   std::string base = engine::jsonGet(*doc, "url", "");     // text only
//   const nlohmann::json* apps = engine::jsonPath(*doc, "moregames.apps");
//
// Type rules: bool takes only JSON booleans; integer types take JSON integers, and
// floating numbers with an integral value, when they fit the type; float and double
// take any JSON number; std::string takes only JSON strings; nlohmann::json takes
// anything; std::vector<T> takes an array whose every element converts.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting of arrays and objects a text from outside may have. The
// program's own files nest a few levels; anything deeper is refused while it is
// parsed, so that no later copy, comparison or dump of a value (all recursive)
// can run out of stack.
inline constexpr int kMaxJsonDepth = 64;

// Decodes a whole text; nullopt when it is not valid JSON or nests deeper than
// kMaxJsonDepth. Never throws. Callers treat nullopt as a corrupt text.
std::optional<nlohmann::json> parseJson(std::string_view text);
// Decodes a whole text that must be a JSON object; nullopt otherwise.
std::optional<nlohmann::json> parseJsonObject(std::string_view text);
// Reads a regular file of at most maxBytes and decodes it as a JSON object (see
// files::readFile and parseJsonObject); nullopt otherwise, with the reason in
// *error when given ("Is a directory", "larger than 65536 bytes", "not valid
// JSON", ...).
std::optional<nlohmann::json> readJsonObjectFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                 std::string* error = nullptr);
// Encodes a value; invalid UTF-8 in strings is replaced rather than thrown on.
// indent < 0 gives the compact form.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

// The value converted to T under the type rules above, or nullopt.
template <class T>
std::optional<T> jsonAs(const nlohmann::json& v) {
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) return v.get<bool>();
    return std::nullopt;
  } else if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
      return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
          return std::nullopt;
      } else {
        if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
          return std::nullopt;
      }
      return static_cast<T>(i);
    }
    if (v.is_number_float()) {
      double d = v.get<double>();
      if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
      // Compare in long double so that the bounds of 64-bit types are exact enough.
      long double ld = d;
      if (ld < static_cast<long double>(std::numeric_limits<T>::min()) ||
          ld > static_cast<long double>(std::numeric_limits<T>::max()))
        return std::nullopt;
      return static_cast<T>(d);
    }
    return std::nullopt;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v.is_number()) return static_cast<T>(v.get<double>());
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    return std::nullopt;
  } else if constexpr (detail::IsVector<T>::value) {
    if (!v.is_array()) return std::nullopt;
    T out;
    out.reserve(v.size());
    for (const auto& e : v) {
      auto item = jsonAs<typename T::value_type>(e);
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
    }
    return out;
  } else {
    static_assert(sizeof(T) == 0, "jsonAs: unsupported type");
  }
}

// The member under key when obj is an object holding it; nullptr otherwise.
const nlohmann::json* jsonFind(const nlohmann::json& obj, std::string_view key);

// Follows a dotted path ("moregames.apps", "a.b.c") through objects; a component of
// digits also indexes an array ("apps.0.id"). nullptr when any step is missing.
// An empty path gives obj itself.
const nlohmann::json* jsonPath(const nlohmann::json& obj, std::string_view dottedPath);

// The member under key as T, or nullopt when absent or of the wrong type.
template <class T>
std::optional<T> jsonOpt(const nlohmann::json& obj, std::string_view key) {
  const nlohmann::json* v = jsonFind(obj, key);
  if (!v) return std::nullopt;
  return jsonAs<T>(*v);
}

// The member under key as T, or fallback when absent or of the wrong type.
template <class T>
T jsonGet(const nlohmann::json& obj, std::string_view key, T fallback) {
  auto v = jsonOpt<T>(obj, key);
  return v ? std::move(*v) : std::move(fallback);
}
// Text members with a literal fallback: jsonGet(obj, "name", "").
inline std::string jsonGet(const nlohmann::json& obj, std::string_view key, const char* fallback) {
  return jsonGet<std::string>(obj, key, std::string(fallback));
}

// The value at a dotted path as T, or fallback.
template <class T>
T jsonPathGet(const nlohmann::json& obj, std::string_view dottedPath, T fallback) {
  const nlohmann::json* v = jsonPath(obj, dottedPath);
  if (!v) return fallback;
  auto t = jsonAs<T>(*v);
  return t ? std::move(*t) : std::move(fallback);
}
inline std::string jsonPathGet(const nlohmann::json& obj, std::string_view dottedPath, const char* fallback) {
  return jsonPathGet<std::string>(obj, dottedPath, std::string(fallback));
}

}  // namespace engine
