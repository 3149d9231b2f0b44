#pragma once
// Whole-file operations on the base directories. Every operation reports failure
// in its result (never by exception); error texts are the system's own
// (strerror, e.g. "No space left on device").
//
// Writes that must never leave a half-written file (user data, saved boards,
// caches) use writeFileAtomic: the data go to a temporary file in the same
// directory, are flushed to disk, and replace the target with one rename. When any
// step fails the old file is left as it was and the failure is reported.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

struct Result {
  bool ok = true;
  std::string error;  // empty on success
  explicit operator bool() const { return ok; }
  static Result success() { return {}; }
  static Result failure(std::string text) { return {false, std::move(text)}; }
};

// True for an existing regular file (a folder or a missing name is false).
bool exists(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
// Size in bytes of a regular file, nullopt otherwise.
std::optional<std::uint64_t> fileSize(const std::filesystem::path& path);

// Why readFile gave nothing.
struct ReadFailure {
  enum class Kind {
    missing,     // nothing at the path, not even a link
    unreadable,  // cannot be opened or read, or is not a regular file (a folder, a
                 // FIFO, a device, a dangling link)
    tooLarge,    // holds more than the limit
  };
  Kind kind = Kind::unreadable;
  std::string text;  // "No such file or directory", "Is a directory", "larger than 65536 bytes"
};

// The content of a regular file that holds at most `limit` bytes; nullopt when it
// cannot be read or holds more. Every reader of data from outside the program
// passes the limit of its kind, so that no file, however long it says it is (a
// sparse file of a terabyte costs no disk), is taken into memory whole: at most
// limit + 1 bytes are ever read, and the size the file system states is not
// relied on. The file is opened without blocking and checked to be a regular file
// before anything is read, so a FIFO, a device or a socket in a file's place fails
// at once ("Invalid argument", or the error opening it gave) and a folder says
// "Is a directory".
std::optional<std::string> readFile(const std::filesystem::path& path, std::uint64_t limit,
                                    ReadFailure* failure = nullptr);
// The same, with only the text of the failure.
std::optional<std::string> readFile(const std::filesystem::path& path, std::uint64_t limit, std::string* error);

// The system calls that writes go through. The defaults are the real ones; tests
// pass their own to make any step fail (a full disk, an I/O error) or to count
// the syncs and see on which thread they ran. Each returns as its system call
// does, with errno set on failure. fsync serves files and folders alike; syncfs
// (Linux) flushes the whole file system that holds fd.
struct SystemCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(int fd)> syncfs;
  static const SystemCalls& real();
};

// The fsyncs and syncfs calls that the real system calls have made on the calling
// thread, every file operation here included: a test of a screen checks that its
// event thread made none (the writer's worker makes them).
std::uint64_t syncsOnThisThread();

// Writes in place (truncates, then writes). Prefer writeFileAtomic for anything
// that must survive a failure.
Result writeFile(const std::filesystem::path& path, std::string_view data);
// Writes through a temporary file in the same directory, fsync, rename and a sync
// of the folder.
Result writeFileAtomic(const std::filesystem::path& path, std::string_view data,
                       const SystemCalls& sys = SystemCalls::real());

// Puts on disk, at a cost that does not grow with the number of files, every
// file and folder under dir that was written without a sync of its own: one
// syncfs of dir's file system where there is one, else an fsync of every file
// and folder in the tree. For a batch of new files (an unpacked pack) that must
// be whole on disk before it is renamed into place.
Result syncTree(const std::filesystem::path& dir, const SystemCalls& sys = SystemCalls::real());
// Syncs a folder, so that the renames and removals in it survive a power cut.
Result syncFolder(const std::filesystem::path& dir, const SystemCalls& sys = SystemCalls::real());

// Copies a regular file; the target is replaced atomically (temporary + rename).
Result copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves a file or folder; across file systems a file is copied then removed. The
// folders on both sides are synced, so that a move survives a power cut.
Result move(const std::filesystem::path& from, const std::filesystem::path& to);
// A rename within one file system, with no sync: for a batch whose caller syncs
// the whole once (syncTree, syncFolder). Across file systems it is move().
Result renameUnsynced(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file or an empty folder. A missing path is a failure.
Result remove(const std::filesystem::path& path);
// Removes a file or a folder with everything in it. A missing path is success.
Result removeAll(const std::filesystem::path& path);
// Creates a folder and its missing parents. An existing folder is success; a file
// of that name, or on the way to it, is a failure ("Not a directory").
Result makeDirectories(const std::filesystem::path& path);

// Names of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> list(const std::filesystem::path& dir);

// The names of files a writer has not finished with. A download or a snapshot
// writes "<target>.part" and renames it onto the target once whole; a fetched
// file that is checked before it takes its place waits as ".incoming-<name>".
inline constexpr std::string_view kPartialSuffix = ".part";
inline constexpr std::string_view kIncomingPrefix = ".incoming-";

// True for the names writeFileAtomic and copyFile give their temporary files.
bool isTemporaryName(std::string_view name);
// True for any file a writer leaves when it is cut short: a temporary file as
// above, a "<name>.part" or an ".incoming-<name>".
bool isUnfinishedName(std::string_view name);
// Removes the files that writes cut short (a kill, a power cut) left in dir: every
// regular file of an unfinished name. Call it at start, before any write to dir
// begins. Gives how many were removed.
int removeTemporaries(const std::filesystem::path& dir);

// A name for a new temporary entry in dir that did not exist when asked
// ("<prefix><random>").
std::filesystem::path uniquePath(const std::filesystem::path& dir, std::string_view prefix);

}  // namespace engine::files
