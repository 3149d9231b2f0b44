#pragma once
// The four base directories every file of the game lives under. The resource
// directory is read-only (what ships); documents holds the player's state; caches
// holds what can be fetched again; temporary is scratch space.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class BaseDir { Resource, Documents, Caches, Temporary };

struct BaseDirs {
  std::filesystem::path resource;
  std::filesystem::path documents;
  std::filesystem::path caches;
  std::filesystem::path temporary;

  const std::filesystem::path& root(BaseDir d) const;
  // A relative path inside one base directory ("Resource/Images/Masks/6/1.png").
  // Paths written in the program itself; for names from outside data use safeJoin.
  std::filesystem::path pathFor(std::string_view relative, BaseDir d = BaseDir::Resource) const;
  // pathFor when something (a file or a folder) exists there, else nullopt.
  std::optional<std::filesystem::path> find(std::string_view relative, BaseDir d = BaseDir::Resource) const;
  // Creates the writable directories when missing.
  void ensureWritable() const;
  // Defaults: resource next to the binary (or GLINTWOOD_RESOURCES), documents under
  // $XDG_DATA_HOME/glintwood, caches under $XDG_CACHE_HOME/glintwood, temporary under
  // the system temporary directory.
  static BaseDirs defaults(const std::filesystem::path& executable);
};

// True for a plain file or folder name from outside data: not empty, no separator
// ('/' or '\\'), no "..", no leading dot, no NUL or control characters.
bool isSafeName(std::string_view name);
// True for an app or pack id from outside data ("se.velmora.pack2"): only
// letters, digits, '.', '_' and '-', and a safe name as above.
bool isPackageId(std::string_view id);
// Joins a name from outside data onto a directory; nullopt when the name is unsafe.
std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& dir, std::string_view name);
// Joins a relative path from outside data (e.g. a zip entry "Levels/1.png"): every
// component must pass isSafeName; absolute paths and backslashes are refused.
std::optional<std::filesystem::path> safeJoinRelative(const std::filesystem::path& dir, std::string_view relative);

}  // namespace engine
