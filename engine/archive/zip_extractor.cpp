#include "engine/archive/zip_extractor.hpp"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "engine/files/files.hpp"
#include "engine/files/paths.hpp"
#include "engine/runtime/inbox.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Skip leaves one entry out and counts it; Refuse fails the whole archive.
enum class NameKind { Ok, Skip, Refuse };

// Checks one entry name; on Ok fills the cleaned relative path ("Levels/1.png").
NameKind classifyName(std::string_view name, std::string& clean, bool& isDir) {
  clean.clear();
  isDir = false;
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return NameKind::Refuse;
  if (name.back() == '/') {
    isDir = true;
    name.remove_suffix(1);
  }
  bool hidden = false;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return NameKind::Refuse;
    for (char c : part) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) return NameKind::Refuse;
    }
    if (!part.empty() && part != ".") {
      if (part.front() == '.') hidden = true;
      if (!clean.empty()) clean += '/';
      clean += part;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (hidden || clean.empty()) return NameKind::Skip;
  return NameKind::Ok;
}

struct Planned {
  zip_uint64_t index;
  std::string path;
  bool isDir;
  // Declared uncompressed size. Unpacking must yield exactly this many bytes, which is what makes
  // the limit checks on it binding.
  zip_uint64_t size;
};

// Discards instead of closing: the archive is only read, so there are no changes to write back.
struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};

// The text belongs to err, so it is copied into a string before zip_error_fini frees it.
std::string zipOpenError(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

bool isCancelled(const std::atomic<bool>* flag) { return flag && flag->load(); }

// Checks that moving staging into dest would not put a file where a folder is
// or the other way round.
bool mergeConflicts(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    fs::path target = to / fs::relative(it->path(), from, ec);
    auto st = fs::symlink_status(target, ec);
    // With nothing at the target, nothing below it can clash either, so the subtree is not walked.
    if (!fs::exists(st)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    bool srcDir = it->is_directory();
    // symlink_status looks at the link itself, so an existing link counts as a clash even when it
    // points to a folder. Unpacked files are thus not merged through it.
    if (srcDir != fs::is_directory(st) || fs::is_symlink(st)) return true;
  }
  return false;
}

bool mergeInto(const fs::path& from, const fs::path& to, ZipSync sync, std::string& error) {
  std::error_code ec;
  for (const auto& name : files::list(from)) {
    fs::path src = from / name;
    fs::path dst = to / name;
    if (fs::is_directory(src, ec) && fs::is_directory(dst, ec)) {
      if (!mergeInto(src, dst, sync, error)) return false;
      continue;
    }
    // files::move syncs both folders, so that the pack stays in place after a
    // power cut; a caller that syncs the whole itself takes plain renames.
    auto moved = sync == ZipSync::synced ? files::move(src, dst) : files::renameUnsynced(src, dst);
    if (!moved) {
      error = "move failed: " + moved.error;
      return false;
    }
  }
  return true;
}

// Checks every entry before anything is written and lists what to unpack,
// counting the skipped ones in result. Returns why the archive is refused, or "".
std::string planEntries(zip_t* za, const fs::path& destination, const ZipLimits& limits, std::vector<Planned>& plan,
                        ZipResult& result) {
  zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return "cannot read archive";
  if (static_cast<std::uint64_t>(count) > limits.maxEntries) return "too many entries";
  plan.reserve(static_cast<std::size_t>(count));
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
      return "unreadable entry";
    std::string clean;
    bool isDir = false;
    // The stored bytes are checked as well as the decoded name: decoding old
    // (code page 437) names turns control bytes into printable symbols.
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    std::string rawClean;
    bool rawDir = false;
    NameKind rawKind = raw ? classifyName(raw, rawClean, rawDir) : NameKind::Refuse;
    NameKind kind = classifyName(st.name, clean, isDir);
    if (kind == NameKind::Refuse || rawKind == NameKind::Refuse) return std::string("unsafe entry name: ") + st.name;
    if (rawKind == NameKind::Skip) kind = NameKind::Skip;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX &&
        ((attributes >> 16) & S_IFMT) == S_IFLNK)
      return std::string("link entry: ") + st.name;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return std::string("encrypted entry: ") + st.name;
    if (st.size > limits.maxEntryBytes) return std::string("entry too large: ") + st.name;
    total += st.size;
    if (total > limits.maxTotalBytes) return "archive too large";
    if (kind == NameKind::Skip) {
      ++result.skipped;
      continue;
    }
    if (!safeJoinRelative(destination, clean)) return std::string("unsafe entry name: ") + st.name;
    plan.push_back({i, std::move(clean), isDir, st.size});
  }
  return {};
}

// Copies an open entry into fd, no more than its declared size. Returns what
// went wrong ("cancelled" when asked to stop), or "".
std::string copyEntry(zip_file_t* zf, int fd, std::uint64_t size, std::vector<char>& buffer,
                      const std::atomic<bool>* cancelled, std::uint64_t& written) {
  for (;;) {
    zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) return std::string("corrupt entry: ") + zip_file_strerror(zf);
    if (n == 0) return {};
    written += static_cast<std::uint64_t>(n);
    if (written > size) return "entry larger than declared";
    const char* data = buffer.data();
    std::size_t left = static_cast<std::size_t>(n);
    while (left > 0) {
      ssize_t w = ::write(fd, data, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        return std::string("write failed: ") + std::strerror(errno);
      }
      data += w;
      left -= static_cast<std::size_t>(w);
    }
    if (isCancelled(cancelled)) return "cancelled";
  }
}

// Unpacks one planned entry to target. Returns why it failed, or "".
std::string unpackEntry(zip_t* za, const Planned& p, const fs::path& target, std::vector<char>& buffer,
                        const std::atomic<bool>* cancelled, std::uint64_t& written) {
  if (p.isDir) {
    if (auto made = files::makeDirectories(target); !made) return "cannot make folder " + p.path + ": " + made.error;
    return {};
  }
  if (auto made = files::makeDirectories(target.parent_path()); !made)
    return "cannot make folder for " + p.path + ": " + made.error;
  zip_file_t* zf = zip_fopen_index(za, p.index, 0);
  if (!zf) return "cannot read " + p.path + ": " + zip_strerror(za);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    zip_fclose(zf);
    return "cannot write " + p.path + ": " + std::strerror(err);
  }
  std::string why = copyEntry(zf, fd, p.size, buffer, cancelled, written);
  if (why.empty() && written != p.size) why = "entry shorter than declared";
  int closed = zip_fclose(zf);
  if (why.empty() && closed != 0) why = "corrupt entry";
  if (::close(fd) != 0 && why.empty()) why = std::string("write failed: ") + std::strerror(errno);
  if (why.empty() || why == "cancelled") return why;
  return p.path + ": " + why;
}

// Unpacks the plan into staging, listing the files in result. Returns why it
// stopped, or "".
std::string unpackAll(zip_t* za, const std::vector<Planned>& plan, const fs::path& staging,
                      const std::atomic<bool>* cancelled, ZipResult& result) {
  std::vector<char> buffer(256 * 1024);
  for (const Planned& p : plan) {
    if (isCancelled(cancelled)) return "cancelled";
    std::uint64_t written = 0;
    if (auto why = unpackEntry(za, p, staging / p.path, buffer, cancelled, written); !why.empty()) return why;
    if (p.isDir) continue;
    result.files.push_back(p.path);
    result.bytesWritten += written;
  }
  return {};
}

ZipResult extractImpl(const fs::path& archive, const fs::path& destination, const ZipLimits& limits, ZipSync sync,
                      const std::atomic<bool>* cancelled) {
  ZipResult result;
  auto fail = [&](std::string why) {
    result.isError = true;
    result.error = std::move(why);
    result.files.clear();
    result.bytesWritten = 0;
    return result;
  };

  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!za) return fail("cannot open archive: " + zipOpenError(code));

  std::vector<Planned> plan;
  if (auto why = planEntries(za.get(), destination, limits, plan, result); !why.empty()) return fail(why);
  if (isCancelled(cancelled)) return fail("cancelled");

  // Unpacked into a hidden staging folder inside the destination, so that a
  // failure leaves the destination as it was.
  std::error_code ec;
  bool madeDestination = !fs::exists(destination, ec);
  if (auto r = files::makeDirectories(destination); !r) return fail("cannot make destination: " + r.error);
  fs::path staging = files::uniquePath(destination, ".unzip-");
  // The reason is taken before cleanup(), which reuses ec: a name the archive
  // holds both as a file and as a folder would otherwise read "Success".
  auto cleanup = [&] {
    fs::remove_all(staging, ec);
    if (madeDestination) fs::remove(destination, ec);  // only when left empty
  };
  if (!fs::create_directory(staging, ec)) {
    const std::string why = ec.message();
    cleanup();
    return fail("cannot make staging folder: " + why);
  }
  if (auto why = unpackAll(za.get(), plan, staging, cancelled, result); !why.empty()) {
    cleanup();
    return fail(why);
  }

  // On disk before the tree is moved into place (a power cut must not leave
  // empty pictures in place), all in one sweep.
  if (sync == ZipSync::synced) {
    if (auto synced = files::syncTree(staging); !synced) {
      cleanup();
      return fail("write failed: " + synced.error);
    }
  }

  // Moved into place only when nothing clashes with what is there.
  if (mergeConflicts(staging, destination)) {
    cleanup();
    return fail("archive clashes with the destination");
  }
  std::string why;
  if (!mergeInto(staging, destination, sync, why)) {
    cleanup();
    return fail(why);
  }
  fs::remove_all(staging, ec);
  return result;
}

}  // namespace

ZipResult extractZip(const fs::path& archive, const fs::path& destination, const ZipLimits& limits, ZipSync sync) {
  return extractImpl(archive, destination, limits, sync, nullptr);
}

struct ZipExtractor::Core {
  explicit Core(Runtime& rt) : runtime(rt), results(rt) {}
  Runtime& runtime;

  struct Job {
    ExtractionId id;
    fs::path archive;
    fs::path destination;
    ZipLimits limits;
    ZipSync sync;
    WorkerStep then;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  // event thread
  struct Entry {
    std::function<void(const ZipResult&)> onComplete;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  ExtractionId nextId = 1;
  std::unordered_map<ExtractionId, Entry> entries;

  // worker
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Job> jobs;
  bool stopping = false;
  std::thread worker;
  // The results, taken on the event thread while the extractor lives.
  Inbox results;

  // Event thread: hands a finished extraction to its listener unless it was cancelled.
  void deliver(ExtractionId id, const ZipResult& r) {
    auto it = entries.find(id);
    if (it == entries.end()) return;
    auto fn = std::move(it->second.onComplete);
    entries.erase(it);
    runtime.workEnded();
    if (fn) fn(r);
  }

  void loop() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      if (job.cancelled->load()) continue;
      ZipResult r = extractImpl(job.archive, job.destination, job.limits, job.sync, job.cancelled.get());
      if (!r.isError && job.then) {
        const auto flag = job.cancelled;
        job.then(r, [this, flag] {
          if (flag->load()) return true;
          std::lock_guard lock(mu);
          return stopping;
        });
      }
      results.post([this, id = job.id, r = std::move(r)] { deliver(id, r); });
    }
  }
};

ZipExtractor::ZipExtractor(Runtime& runtime) : core_(std::make_unique<Core>(runtime)) {
  core_->worker = std::thread([core = core_.get()] { core->loop(); });
  handles_ = std::make_shared<CallbackRegistry>([this](int, std::uint64_t id) { cancel(id); },
                                                [this](int, std::uint64_t id) { return isActive(id); });
}

ZipExtractor::~ZipExtractor() {
  handles_.reset();
  {
    std::lock_guard lock(core_->mu);
    core_->stopping = true;
    for (auto& [id, e] : core_->entries) e.cancelled->store(true);
  }
  core_->cv.notify_all();
  if (core_->worker.joinable()) core_->worker.join();
  for (std::size_t i = 0; i < core_->entries.size(); ++i) core_->runtime.workEnded();
  core_->entries.clear();
}

Handle ZipExtractor::extract(fs::path archive, fs::path destination, std::function<void(const ZipResult&)> onComplete,
                             ZipLimits limits, ZipSync sync, WorkerStep then) {
  ExtractionId id = core_->nextId++;
  auto flag = std::make_shared<std::atomic<bool>>(false);
  core_->entries.emplace(id, Core::Entry{std::move(onComplete), flag});
  core_->runtime.workStarted();
  {
    std::lock_guard lock(core_->mu);
    core_->jobs.push_back({id, std::move(archive), std::move(destination), limits, sync, std::move(then), flag});
  }
  core_->cv.notify_one();
  return Handle(handles_, 0, id);
}

// The callback is dropped without being called. False means the id is unknown, already delivered
// or already cancelled.
bool ZipExtractor::cancel(ExtractionId id) {
  auto it = core_->entries.find(id);
  if (it == core_->entries.end()) return false;
  it->second.cancelled->store(true);
  core_->entries.erase(it);
  core_->runtime.workEnded();
  return true;
}

bool ZipExtractor::isActive(ExtractionId id) const { return core_->entries.count(id) > 0; }

std::size_t ZipExtractor::activeCount() const { return core_->entries.size(); }

}  // namespace engine
