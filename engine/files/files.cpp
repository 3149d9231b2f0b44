/*
 * Reads, writes, copies, moves and syncs files, with failures given back as values that carry the
 * system's error text. writeFileAtomic and copyFile replace a file by the same steps: a temporary
 * file beside the target, its sync, a rename over the target, then a sync of the folder. The order
 * matters, because the target's name must not lead to data that is not yet on disk. SystemCalls
 * lets a caller substitute the write, sync and rename steps. Temporary files left by a kill are
 * known by their names and cleared by removeTemporaries.
 */
#include "engine/files/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::files {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::strerror(err); }

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixLength = 10;

// Writes all of data to fd; false with errno set on failure.
bool writeAll(int fd, std::string_view data, const SystemCalls& sys = SystemCalls::real()) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // A call may take fewer bytes than offered: if 6 of 10 are taken, p moves on by 6 and the next
    // turn offers the other 4.
    ssize_t n = sys.write(fd, p, left);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are offered
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a new or changed name in the folder durable, which a sync of the file itself does not
// promise. A failure is not reported here; syncFolder does the same work with a Result.
void syncDirectory(const fs::path& dir, const SystemCalls& sys = SystemCalls::real()) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    sys.fsync(fd);
    ::close(fd);
  }
}

std::string randomSuffix() {
  // One generator a thread, so that threads can make names at once without a lock.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s(kSuffixLength, '0');
  for (char& c : s) c = digits[rng() % 36];
  return s;
}

// Opens a new temporary file beside target; returns the fd and fills tmp.
int openTemporaryBeside(const fs::path& target, fs::path& tmp) {
  // The same folder means the same file system, which rename needs to replace the target in one
  // step.
  fs::path dir = target.parent_path();
  for (int attempt = 0; attempt < 16; ++attempt) {
    tmp = dir / ("." + target.filename().string() + std::string(kTemporaryMark) + randomSuffix());
    // O_EXCL makes the call fail when the name exists, even as a link, so nobody else's file is
    // opened or cut short.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name already taken is worth another try; with any other error the caller gets -1 and
    // errno as open left it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// One counter a thread, raised by the real fsync and syncfs whether or not they succeed, so a
// thread can check that it made no syncs itself.
thread_local std::uint64_t syncsMade = 0;

std::uint64_t syncsOnThisThread() { return syncsMade; }

const SystemCalls& SystemCalls::real() {
  static const SystemCalls calls{
      [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
      [](int fd) {
        ++syncsMade;
        return ::fsync(fd);
      },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](int fd) {
        ++syncsMade;
#if defined(__linux__)
        return ::syncfs(fd);
#else
        (void)fd;
        // Fails as an unsupported call would, which sends syncTree to its walk of the tree.
        errno = ENOSYS;
        return -1;
#endif
      },
  };
  return calls;
}

// True for regular files only, also through a link; a folder of that name gives false.
bool exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::uint64_t> fileSize(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  auto n = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return n;
}

// Reads at most one byte beyond the limit, which is enough to tell a file that just fits from one
// that is too large. With a limit of 100, room is 101: a file of 100 bytes ends by itself and is
// returned, one of 500 stops at 101 and is refused as tooLarge.
std::optional<std::string> readFile(const fs::path& path, std::uint64_t limit, ReadFailure* failure) {
  auto fail = [&](ReadFailure::Kind kind, std::string text) -> std::optional<std::string> {
    if (failure) *failure = {kind, std::move(text)};
    return std::nullopt;
  };
  auto unreadable = [&](int err) { return fail(ReadFailure::Kind::unreadable, errnoText(err)); };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for
  // ever. A regular file ignores the flag.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Kept at once, because the lstat below may overwrite errno.
    int err = errno;
    struct stat st {};
    // A link that leads nowhere is something in the file's place, not a missing file.
    if (err == ENOENT && ::lstat(path.c_str(), &st) != 0) return fail(ReadFailure::Kind::missing, errnoText(err));
    return unreadable(err);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return unreadable(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // Opening a folder for reading succeeds, so it has to be turned away here, as do pipes and
    // devices.
    return unreadable(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // The stated size only sizes the buffer, never beyond the limit: a file may
  // grow while it is read, and a sparse one states any size it likes.
  const std::uint64_t room = limit < std::numeric_limits<std::uint64_t>::max() ? limit + 1 : limit;
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(st.st_size, room)));
  char buf[64 * 1024];
  while (out.size() < room) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, room - out.size()));
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return unreadable(err);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (out.size() > limit) return fail(ReadFailure::Kind::tooLarge, "larger than " + std::to_string(limit) + " bytes");
  return out;
}

std::optional<std::string> readFile(const fs::path& path, std::uint64_t limit, std::string* error) {
  ReadFailure failure;
  auto text = readFile(path, limit, &failure);
  if (!text && error) *error = std::move(failure.text);
  return text;
}

// Writes into the file itself: the old content is gone as soon as it is opened, and a failure part
// way leaves the new content incomplete. Nothing is synced; writeFileAtomic is the one that keeps
// the old file until the new one is ready.
Result writeFile(const fs::path& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Result::failure(errnoText(errno));
  bool ok = writeAll(fd, data);
  // Means something only if the write failed; it is taken before close can change errno.
  int err = errno;
  // A failed close counts as a failed write, but does not hide an earlier error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  return ok ? Result::success() : Result::failure(errnoText(err));
}

Result writeFileAtomic(const fs::path& path, std::string_view data, const SystemCalls& sys) {
  // A path such as "saves/" has no file name to put the content under.
  if (path.filename().empty()) return Result::failure(errnoText(EISDIR));
  fs::path tmp;
  int fd = openTemporaryBeside(path, tmp);
  if (fd < 0) return Result::failure(errnoText(errno));
  // Takes the error as an argument, so errno is read before close and unlink can change it. Until
  // the rename, giving up costs only the temporary file and leaves the target as it was.
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  };
  if (!writeAll(fd, data, sys)) return abandon(errno);
  // Has to come before the rename: otherwise a power cut could leave the new name on a file whose
  // data never reached the disk.
  if (sys.fsync(fd) != 0) return abandon(errno);
  // The descriptor is not to be used again even when close fails, so this branch does not go
  // through abandon, which would close it twice.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  }
  if (sys.rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  }
  syncDirectory(path.parent_path(), sys);
  return Result::success();
}

Result syncFolder(const fs::path& dir, const SystemCalls& sys) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::failure(errnoText(errno));
  const int rc = sys.fsync(fd);
  const int err = errno;
  ::close(fd);
  return rc == 0 ? Result::success() : Result::failure(errnoText(err));
}

// Tries one syncfs, which covers the whole file system holding dir, and falls back to single syncs
// when that call is absent or fails.
Result syncTree(const fs::path& dir, const SystemCalls& sys) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::failure(errnoText(errno));
  if (sys.syncfs && sys.syncfs(fd) == 0) {
    ::close(fd);
    return Result::success();
  }
  ::close(fd);
  // No syncfs here: every file and folder of the tree on its own, folders last
  // so that they name files already on disk.
  std::vector<fs::path> folders{dir};
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // The status of the entry itself, not of what a link leads to, so links are passed over and
    // nothing outside the tree is synced through them.
    const auto st = it->symlink_status(ec);
    if (fs::is_directory(st)) {
      folders.push_back(it->path());
      continue;
    }
    if (!fs::is_regular_file(st)) continue;
    int f = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0) return Result::failure(errnoText(errno));
    const int rc = sys.fsync(f);
    const int err = errno;
    ::close(f);
    if (rc != 0) return Result::failure(errnoText(err));
  }
  if (ec) return Result::failure(ec.message());
  // The walk meets a folder before those inside it, so going backwards syncs the inner ones first:
  // dir, dir/a, dir/a/b is synced as dir/a/b, dir/a, dir.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    if (auto r = syncFolder(*it, sys); !r) return r;
  return Result::success();
}

// Copies the content of one regular file, in pieces, so its size is not bound by memory. The
// target appears whole or not at all, as in writeFileAtomic, and is a new file with mode 0644 less
// the umask, not the mode of the source.
Result copyFile(const fs::path& from, const fs::path& to) {
  // O_NONBLOCK keeps a pipe in the file's place from blocking the open; the type check below then
  // refuses it.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Result::failure(errnoText(errno));
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    if (err == 0 || S_ISDIR(st.st_mode)) err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(in);
    return Result::failure(errnoText(err));
  }
  fs::path tmp;
  int out = openTemporaryBeside(to, tmp);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return Result::failure(errnoText(err));
  }
  auto abandon = [&](int err) {
    ::close(in);
    ::close(out);
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  };
  char buf[128 * 1024];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    if (n == 0) break;
    // The piece is passed with its length, so zero bytes in the file are copied like any others.
    if (!writeAll(out, std::string_view(buf, static_cast<std::size_t>(n)))) return abandon(errno);
  }
  if (SystemCalls::real().fsync(out) != 0) return abandon(errno);
  ::close(in);
  if (::close(out) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Result::failure(errnoText(err));
  }
  syncDirectory(to.parent_path());
  return Result::success();
}

// A rename does the work within one file system. Across two, rename fails with EXDEV and the
// content is copied and the source removed.
Result move(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) {
    syncDirectory(to.parent_path());
    // Two folders changed when the parents differ: one gained the name and the other lost it.
    if (from.parent_path() != to.parent_path()) syncDirectory(from.parent_path());
    return Result::success();
  }
  if (errno != EXDEV) return Result::failure(errnoText(errno));
  std::error_code ec;
  if (fs::is_directory(from, ec)) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
      fs::remove_all(to, ec);
      return Result::failure(ec.message());
    }
    fs::remove_all(from, ec);
    return Result::success();
  }
  Result r = copyFile(from, to);
  // The source is still in place when the copy fails; it is unlinked only after copyFile has
  // succeeded.
  if (!r) return r;
  ::unlink(from.c_str());
  return Result::success();
}

// For many renames followed by one sync: the new name is not sure to survive a power cut until the
// caller syncs, for instance with syncFolder. Across file systems it falls back to move.
Result renameUnsynced(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return Result::success();
  if (errno != EXDEV) return Result::failure(errnoText(errno));
  return move(from, to);
}

Result remove(const fs::path& path) {
  std::error_code ec;
  // fs::remove also returns false, without an error, when there was nothing to remove; that is
  // reported as ENOENT. removeAll, by contrast, succeeds on a missing path.
  if (!fs::remove(path, ec)) return Result::failure(ec ? ec.message() : errnoText(ENOENT));
  return Result::success();
}

Result removeAll(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return Result::failure(ec.message());
  return Result::success();
}

Result makeDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Result::failure(ec.message());
  // Catches a path that exists but is something other than a folder.
  if (!fs::is_directory(path, ec)) return Result::failure(errnoText(ENOTDIR));
  return Result::success();
}

// The bare names of the direct entries, hidden ones included, in byte order. A folder that cannot
// be opened gives an empty list, the same as an empty folder.
std::vector<std::string> list(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Works from the end, since the target's name may have any length. In ".data.json.tmp-0123456789",
// 25 characters, the suffix starts at 15 and the mark at 10.
bool isTemporaryName(std::string_view name) {
  // "." + target name + ".tmp-" + suffix
  if (name.size() < 1 + kTemporaryMark.size() + kSuffixLength || name.front() != '.') return false;
  std::string_view mark = name.substr(name.size() - kSuffixLength - kTemporaryMark.size(), kTemporaryMark.size());
  if (mark != kTemporaryMark) return false;
  std::string_view suffix = name.substr(name.size() - kSuffixLength);
  return suffix.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
}

bool isUnfinishedName(std::string_view name) {
  if (isTemporaryName(name)) return true;
  // The name must be longer than the suffix, so a file called just that does not count; the prefix
  // below is treated alike.
  if (name.size() > kPartialSuffix.size() && name.ends_with(kPartialSuffix)) return true;
  return name.size() > kIncomingPrefix.size() && name.starts_with(kIncomingPrefix);
}

// Call it while nothing is being written in the folder: it cannot tell a leftover from a temporary
// file in use, and a writer whose file is taken away fails at its rename. Subfolders are not
// entered, and the result counts the files really removed.
int removeTemporaries(const fs::path& dir) {
  int removed = 0;
  for (const auto& name : list(dir)) {
    if (!isUnfinishedName(name)) continue;
    std::error_code ec;
    // Only files: a folder of that name is not ours.
    if (!fs::is_regular_file(fs::symlink_status(dir / name, ec))) continue;
    if (fs::remove(dir / name, ec)) ++removed;
  }
  return removed;
}

// Only picks a name and creates nothing, so another process could still take it before the caller
// does.
fs::path uniquePath(const fs::path& dir, std::string_view prefix) {
  std::error_code ec;
  for (;;) {
    fs::path p = dir / (std::string(prefix) + randomSuffix());
    // Looks at the entry itself, so a link that leads nowhere also counts as taken.
    if (!fs::exists(fs::symlink_status(p, ec))) return p;
  }
}

}  // namespace engine::files
