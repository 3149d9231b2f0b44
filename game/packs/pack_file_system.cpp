/*
 * Passes the disk operations on to engine::files, except renameFolder(), which calls the standard
 * library and turns its error code into a Result.
 */
#include "game/packs/pack_file_system.hpp"

#include <system_error>

namespace game {

engine::files::Result PackFileSystem::moveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return engine::files::renameUnsynced(from, to);
}

engine::files::Result PackFileSystem::syncTree(const std::filesystem::path& dir) {
  return engine::files::syncTree(dir);
}

engine::files::Result PackFileSystem::syncFolder(const std::filesystem::path& dir) {
  return engine::files::syncFolder(dir);
}

engine::files::Result PackFileSystem::makeDirectories(const std::filesystem::path& path) {
  return engine::files::makeDirectories(path);
}

engine::files::Result PackFileSystem::renameFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // The error_code overload reports a failed rename in ec instead of throwing. There is no copy
  // fallback, so both paths must be on the same file system.
  std::filesystem::rename(from, to, ec);
  return ec ? engine::files::Result::failure(ec.message()) : engine::files::Result::success();
}

}  // namespace game
