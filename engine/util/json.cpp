/*
 * Decodes, encodes and walks JSON, reporting failure through empty results. Both object readers go
 * through parseJson(), so its depth bound holds for them too, and jsonPath() takes its object
 * steps through jsonFind(). The lookups return pointers into the caller's document, which must
 * outlive them unchanged.
 */
#include "engine/util/json.hpp"

#include "engine/files/files.hpp"

namespace engine {

std::optional<nlohmann::json> parseJson(std::string_view text) {
  // The parser itself keeps its open containers on the heap; the callback drops
  // any container opened below the bound, so the tree built never exceeds it.
  bool tooDeep = false;
  auto bound = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (event != nlohmann::json::parse_event_t::object_start && event != nlohmann::json::parse_event_t::array_start)
      return true;
    // depth counts the containers already open around the one starting.
    if (depth + 1 > kMaxJsonDepth) tooDeep = true;
    // Dropping an inner container does not discard the root, so the flag is what rejects the whole
    // text. The 64th nested container arrives with depth 63 and passes; the 65th is refused.
    return !tooDeep;
  };
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), bound, /*allow_exceptions=*/false);
  if (tooDeep || j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<nlohmann::json> readJsonObjectFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                 std::string* error) {
  std::string why;
  auto text = files::readFile(file, maxBytes, &why);
  if (!text) {
    if (error) *error = why;
    return std::nullopt;
  }
  auto doc = parseJsonObject(*text);
  // The second parse runs only on failure, to choose the message; text nested too deeply also
  // reads as "not valid JSON".
  if (!doc && error) *error = parseJson(*text) ? "not a JSON object" : "not valid JSON";
  return doc;
}

std::optional<nlohmann::json> parseJsonObject(std::string_view text) {
  auto j = parseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

std::string dumpJson(const nlohmann::json& value, int indent) {
  // The false leaves valid non-ASCII text unescaped.
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* jsonFind(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  return &*it;
}

const nlohmann::json* jsonPath(const nlohmann::json& obj, std::string_view dottedPath) {
  const nlohmann::json* cur = &obj;
  if (dottedPath.empty()) return cur;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = dottedPath.find('.', start);
    std::string_view part =
        dottedPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // In an object, digits are an ordinary key. "apps.0.id" takes member "apps", then element 0 if
    // that is an array, then "id".
    if (cur->is_object()) {
      cur = jsonFind(*cur, part);
    } else if (cur->is_array() && !part.empty() && part.size() < 10 &&
               part.find_first_not_of("0123456789") == std::string_view::npos) {
      std::size_t index = 0;
      // At most nine digits get here, so the index cannot overflow.
      for (char c : part) index = index * 10 + static_cast<std::size_t>(c - '0');
      cur = index < cur->size() ? &(*cur)[index] : nullptr;
    } else {
      cur = nullptr;
    }
    if (!cur) return nullptr;
    if (dot == std::string_view::npos) return cur;
    start = dot + 1;
  }
}

}  // namespace engine
