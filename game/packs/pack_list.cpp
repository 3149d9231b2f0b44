/*
 * Turns the pack list file into entries, or into just the package of its first entry. load and
 * mainPackage read the file through one helper, which limits its size and logs a failure, and
 * judge entries by one decoder, so they agree on what is valid. A bad entry costs only itself; a
 * bad file gives an empty list or the fallback.
 */
#include "game/packs/pack_list.hpp"

#include "engine/files/files.hpp"
#include "engine/util/json.hpp"
#include "game/core/logger.hpp"

namespace game {

namespace {

constexpr const char* kTag = "PackList";

std::optional<nlohmann::json> readList(const engine::BaseDirs& dirs, Logger* logger) {
  auto path = dirs.pathFor(PackList::kPath);
  std::string why;
  auto text = engine::files::readFile(path, PackList::kMaxFileBytes, &why);
  if (!text) {
    if (logger) logger->warning(kTag, "no pack list", PackList::kPath, why);
    return std::nullopt;
  }
  auto doc = engine::parseJsonObject(*text);
  if (!doc && logger) logger->error(kTag, "pack list does not decode", PackList::kPath);
  return doc;
}

// The first raw entry of "apps", decoded on its own.
std::optional<PackEntry> decodeEntry(const nlohmann::json& e) {
  if (!e.is_object()) return std::nullopt;
  PackEntry out;
  // Without a source the entry stays a Download; a source that is found has to be one of the two
  // names below.
  if (const nlohmann::json* src = engine::jsonFind(e, "source")) {
    auto s = engine::jsonAs<std::string>(*src);
    if (!s) return std::nullopt;
    if (*s == "bundled") {
      out.source = PackSource::Bundled;
    } else if (*s == "advertisement") {
      out.source = PackSource::Advertisement;
    } else {
      return std::nullopt;
    }
  }
  // The advertisement slot may go without a package, but a malformed one still refuses the entry.
  if (const nlohmann::json* pkg = engine::jsonFind(e, "package")) {
    auto p = engine::jsonAs<std::string>(*pkg);
    if (!p || !engine::isPackageId(*p)) return std::nullopt;
    out.package = *p;
  } else if (out.source != PackSource::Advertisement) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

const char* PackList::sourceName(PackSource s) {
  switch (s) {
    case PackSource::Download: return "";
    case PackSource::Bundled: return "bundled";
    case PackSource::Advertisement: return "advertisement";
  }
  return "";
}

std::vector<PackEntry> PackList::decode(const nlohmann::json& doc, Logger* logger) {
  std::vector<PackEntry> out;
  const nlohmann::json* apps = engine::jsonFind(doc, "apps");
  if (!apps || !apps->is_array()) {
    if (logger) logger->error(kTag, "pack list has no apps");
    return out;
  }
  int index = 0;
  for (const nlohmann::json& e : *apps) {
    // Counted before decoding, so the log names the place in the file: with the second of three
    // entries malformed, it says 2 and two entries are returned.
    ++index;
    if (auto entry = decodeEntry(e)) {
      out.push_back(std::move(*entry));
    } else if (logger) {
      logger->warning(kTag, "skipped malformed pack list entry", index);
    }
  }
  return out;
}

std::vector<PackEntry> PackList::load(const engine::BaseDirs& dirs, Logger* logger) {
  auto doc = readList(dirs, logger);
  if (!doc) return {};
  return decode(*doc, logger);
}

std::string PackList::mainPackage(const engine::BaseDirs& dirs, const std::string& fallback, Logger* logger) {
  auto doc = readList(dirs, logger);
  if (!doc) return fallback;
  const nlohmann::json* apps = engine::jsonFind(*doc, "apps");
  if (!apps || !apps->is_array() || apps->empty()) return fallback;
  // Only the front entry is tried; a valid second one does not take its place.
  auto first = decodeEntry(apps->front());
  if (!first || first->package.empty()) return fallback;
  return first->package;
}

}  // namespace game
