/*
 * Works out where the four base directories lie, from environment variables with fallbacks, and
 * builds paths below them. Lookups go through root and pathFor, which join the relative path as
 * given. Names from outside data take the join functions instead, where isSafeName judges one path
 * component at a time, so a longer path is first split at its slashes.
 */
#include "engine/files/paths.hpp"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

const fs::path& BaseDirs::root(BaseDir d) const {
  switch (d) {
    case BaseDir::Resource: return resource;
    case BaseDir::Documents: return documents;
    case BaseDir::Caches: return caches;
    case BaseDir::Temporary: return temporary;
  }
  return resource;
}

fs::path BaseDirs::pathFor(std::string_view relative, BaseDir d) const {
  if (relative.empty()) return root(d);
  // An absolute right-hand side would replace the root in this join, so relative must not begin
  // with '/'. The empty case returned above because joining an empty path adds a trailing
  // separator.
  return root(d) / fs::path(std::string(relative));
}

std::optional<fs::path> BaseDirs::find(std::string_view relative, BaseDir d) const {
  fs::path p = pathFor(relative, d);
  std::error_code ec;
  if (!fs::exists(p, ec)) return std::nullopt;
  return p;
}

void BaseDirs::ensureWritable() const {
  for (const fs::path* p : {&documents, &caches, &temporary}) {
    if (p->empty()) continue;
    std::error_code ec;
    fs::create_directories(*p, ec);
  }
}

namespace {

fs::path envPath(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to the empty string counts as unset, so the caller's fallback applies.
  if (v && *v) return fs::path(v);
  return {};
}

fs::path homeDir() {
  fs::path h = envPath("HOME");
  if (!h.empty()) return h;
  std::error_code ec;
  return fs::temp_directory_path(ec);
}

}  // namespace

BaseDirs BaseDirs::defaults(const fs::path& executable) {
  BaseDirs dirs;
  dirs.resource = envPath("GLINTWOOD_RESOURCES");
  if (dirs.resource.empty()) {
    std::error_code ec;
    // For /opt/g/bin/game the candidates are /opt/g/bin/resource, then /opt/g/resource if only
    // that one is a folder. With neither present the first stays. An empty executable gives
    // "resource" relative to the working directory.
    fs::path exe = executable.empty() ? fs::path() : fs::absolute(executable, ec);
    fs::path dir = exe.parent_path();
    dirs.resource = dir / "resource";
    // A build tree keeps some programs one level below the resource directory.
    if (!fs::is_directory(dirs.resource, ec) && fs::is_directory(dir.parent_path() / "resource", ec))
      dirs.resource = dir.parent_path() / "resource";
  }
  fs::path data = envPath("XDG_DATA_HOME");
  if (data.empty()) data = homeDir() / ".local" / "share";
  dirs.documents = data / "glintwood";
  fs::path cache = envPath("XDG_CACHE_HOME");
  if (cache.empty()) cache = homeDir() / ".cache";
  dirs.caches = cache / "glintwood";
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  // The user id keeps users who share one temporary directory apart, e.g. "glintwood-1000".
  dirs.temporary = tmp / ("glintwood-" + std::to_string(static_cast<unsigned long>(::getuid())));
  return dirs;
}

bool isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fall below 0x20, so
    // the comparison needs the unsigned value.
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool isPackageId(std::string_view id) {
  if (!isSafeName(id)) return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<fs::path> safeJoin(const fs::path& dir, std::string_view name) {
  if (!isSafeName(name)) return std::nullopt;
  return dir / fs::path(std::string(name));
}

std::optional<fs::path> safeJoinRelative(const fs::path& dir, std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  fs::path out = dir;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = relative.find('/', start);
    std::string_view part =
        relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty components fail as well, so "a//b" and "a/" are refused, while "Levels/1.png" passes
    // as two parts.
    if (!isSafeName(part)) return std::nullopt;
    out /= fs::path(std::string(part));
    if (slash == std::string_view::npos) return out;
    start = slash + 1;
  }
}

}  // namespace engine
