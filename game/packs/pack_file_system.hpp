#pragma once
// The file operations the pack installation performs on the disk, behind one
// small class so that a test can make any of them fail on demand (a full disk
// during the download or the copy, a folder that cannot be made).
//
//   PackFileSystem files;                          // the real disk
//   auto r = files.moveFile(staged, installed);    // rename (unsynced), or copy + remove
//   files.syncTree(folder);                        // the whole folder on disk, once
//   if (!r) log(r.error);                          // "No space left on device"
//
// Every call may run on a worker thread; an override must be thread safe for
// calls from one thread at a time. Errors are the system's own texts.

#include <filesystem>

#include "engine/files/files.hpp"

namespace game {

class PackFileSystem {
 public:
  virtual ~PackFileSystem() = default;

  // Moves one file into the pack folder: a rename on the same disk, not synced
  // (syncTree puts the finished folder on disk once), else a copy (through a
  // temporary file) and the removal of the source.
  virtual engine::files::Result moveFile(const std::filesystem::path& from, const std::filesystem::path& to);
  // Puts every file and folder under dir on disk (engine::files::syncTree).
  virtual engine::files::Result syncTree(const std::filesystem::path& dir);
  // Puts the renames in a folder on disk.
  virtual engine::files::Result syncFolder(const std::filesystem::path& dir);
  virtual engine::files::Result makeDirectories(const std::filesystem::path& path);
  // Renames the finished pack folder into place.
  virtual engine::files::Result renameFolder(const std::filesystem::path& from, const std::filesystem::path& to);
  // Where a download's body is written, given the file the installer names.
  virtual std::filesystem::path downloadTarget(const std::filesystem::path& target) { return target; }
};

}  // namespace game
