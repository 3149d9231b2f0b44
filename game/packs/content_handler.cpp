#include "game/packs/content_handler.hpp"

#include <system_error>

#include "engine/files/files.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/ads/ad_manager_api.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/toast.hpp"
#include "game/core/user_data.hpp"
#include "game/packs/downloader.hpp"
#include "game/packs/pack_folder.hpp"

namespace game {

namespace fs = std::filesystem;

// One download and install. Its folders go with it, and so does its extraction
// (cancelled first, so that nothing of it is heard once the job has ended).
struct ContentHandler::Job {
  std::uint64_t id = 0;  // of the handle the download answered
  std::string url;
  std::string appID;
  fs::path staging;
  fs::path unpacked;  // in the documents directory, beside the pack's final place
  fs::path archive;
  std::function<void(const DownloadOutcome&)> callback;
  engine::Handle extraction;
  engine::Handle failureReport;  // a failure found at the start, reported on the next frame
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    extraction.cancel();
    failureReport.cancel();
    if (!staging.empty()) engine::files::removeAll(staging);
    if (!unpacked.empty()) engine::files::removeAll(unpacked);
  }
};

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The largest pack archive taken: a pack is some tens of MiB, and an archive is
// never much larger than what it unpacks to, which unpacking bounds to 512 MiB.
constexpr std::int64_t kMaxPackArchiveBytes = 512ll << 20;

// Folders a phone's system keeps in the temporary directory.
bool isSystemEntry(const std::string& name) {
  return name == "." || name == ".." || name == "WebKit" || name == "com.apple.dyld";
}

}  // namespace

ContentHandler::ContentHandler(Deps deps, Options options)
    : d_(deps), o_(std::move(options)), extractor_(std::make_unique<engine::ZipExtractor>(d_.runtime)) {
  jobs_ = std::make_shared<engine::CallbackRegistry>(
      [this](int, std::uint64_t id) {
        if (!job_ || job_->id != id) return;
        job_->callback = nullptr;
        cancelDownload();
      },
      [this](int, std::uint64_t id) { return job_ && job_->id == id; });
}

// The members' order does the teardown: the download stops, the extractor stops
// after the entry it is writing, and only then does the job remove its folders.
ContentHandler::~ContentHandler() = default;

bool ContentHandler::isSkippedName(const std::string& name) {
  // The parts match anywhere in the name and by exact case: "a.zip.png" and "download-1" are
  // skipped, "A.ZIP" is not.
  return contains(name, ".zip") || contains(name, ".tmp") || contains(name, "download-");
}

bool ContentHandler::isDownloadUrl(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0 && url[s.size()] != '/') return true;
  }
  return false;
}

void ContentHandler::toast(const std::string& text) {
  if (auto t = d_.toasts.createMessage(o_.toastPrefix + text)) t->showDialogue();
}

void ContentHandler::sweepLeftovers() {
  // A run closed during a download or an install leaves its staging folder, and
  // possibly a half-filled hidden pack folder; neither is ever recorded.
  for (const auto& name : engine::files::list(d_.dirs.temporary))
    if (name.rfind(kStagingPrefix, 0) == 0) engine::files::removeAll(d_.dirs.temporary / name);
  // The folder an archive is unpacked into starts with the same prefix as the half-filled pack
  // folder, so one test finds both. Searching backwards from position 0 makes rfind a plain
  // starts-with test.
  const fs::path resource = d_.dirs.documents / "Resource";
  for (const auto& name : engine::files::list(resource))
    if (name.rfind(kInstallingPrefix, 0) == 0) engine::files::removeAll(resource / name);
}

std::optional<std::vector<PackEntry>> ContentHandler::init() {
  for (const char* folder : {"Resource", "Resource/Icons", "Config"}) {
    const fs::path path = d_.dirs.documents / folder;
    if (!engine::files::isDirectory(d_.dirs.documents) || !d_.files.makeDirectories(path)) {
      toast("System Docs");
      d_.logger.error(kTag, "Setting up System Docs Failed.");
      return std::nullopt;
    }
  }
  if (!busy()) sweepLeftovers();
  const fs::path list = d_.dirs.resource / PackList::kPath;
  if (!engine::files::exists(list)) {
    toast("Get JSON");
    return std::nullopt;
  }
  auto text = engine::files::readFile(list, PackList::kMaxFileBytes);
  if (!text) return std::nullopt;
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return PackList::decode(doc, &d_.logger);
}

engine::Handle ContentHandler::downloadRemoteContent(const std::string& url, const std::string& appID,
                                                     std::function<void(const DownloadOutcome&)> callback) {
  if (busy()) {
    d_.logger.debug(kTag, "A download is already running; ignoring", url);
    return {};
  }
  if (!UserData::isSafePackageId(appID)) {
    d_.logger.error(kTag, "Not a package id:", appID);
    return {};
  }
  auto job = std::make_shared<Job>();
  job->id = nextJob_++;
  engine::Handle handle(jobs_, 0, job->id);
  job->url = url;
  job->appID = appID;
  job->callback = std::move(callback);
  job_ = job;

  if (!isDownloadUrl(url)) {
    // No address to fetch from: reported as a failed download, on the next frame.
    d_.logger.error(kTag, "Network error - download failed: not a download address:", url);
    job->failureReport = d_.runtime.after(0, [this] {
      auto cb = std::move(job_->callback);
      job_->failureReport.release();  // firing now: ending the job must not cancel it
      endJob();
      if (cb) cb(DownloadOutcome{.ok = false});
    });
    return handle;
  }

  job->staging = engine::files::uniquePath(d_.dirs.temporary, kStagingPrefix);
  if (!d_.files.makeDirectories(job->staging)) {
    d_.logger.error(kTag, "Network error - download failed: cannot make", job->staging.filename().string());
    job->failureReport = d_.runtime.after(0, [this] {
      auto cb = std::move(job_->callback);
      job_->failureReport.release();  // firing now: ending the job must not cancel it
      endJob();
      if (cb) cb(DownloadOutcome{.ok = false, .reason = std::string(kOutOfSpace)});
    });
    return handle;
  }
  job->archive = job->staging / (appID + ".zip");

  engine::HttpRequest req;
  req.url = url;
  req.stallSeconds = o_.downloadStallSeconds;
  req.maxBytes = kMaxPackArchiveBytes;
  networkRequest_ = d_.http.download(
      req, d_.files.downloadTarget(job->archive), [this](const engine::DownloadProgress& p) { onProgress(p); },
      [this](const engine::DownloadEnd& e) { onDownloadEnd(e); });
  d_.overlay.show([this] { cancelDownload(); });
  return handle;
}

void ContentHandler::onProgress(const engine::DownloadProgress& p) {
  if (p.requestId != networkRequest_.id()) return;
  // Without a length from the server the bar stays at the start.
  const double fraction =
      p.bytesEstimated > 0 ? std::min(1.0, static_cast<double>(p.bytesTransferred) / p.bytesEstimated) : 0.0;
  d_.logger.dump(kTag, "DOWNLOAD PROGRESS:", fraction);
  d_.overlay.updateProgress(fraction);
}

void ContentHandler::onDownloadEnd(const engine::DownloadEnd& e) {
  if (e.requestId != networkRequest_.id() || !job_) return;
  networkRequest_.release();  // delivered: nothing is left to cancel
  if (e.isError) {
    d_.logger.error(kTag, "Network error - download failed: ", e.status, e.response);
    d_.overlay.hide();
    auto cb = std::move(job_->callback);
    const bool full = contains(e.response, "No space left on device");
    endJob();
    DownloadOutcome out{.ok = false};
    if (full) out.reason = kOutOfSpace;
    if (cb) cb(out);
    return;
  }
  if (e.path != job_->archive) {
    // The file layer wrote elsewhere (a test's full disk); the installer reads its own name.
    engine::files::move(e.path, job_->archive);
  }
  startInstall();
}

ContentHandler::InstallReport ContentHandler::unpackAndInstall(const fs::path& archive, const fs::path& staging,
                                                               const fs::path& documents, const std::string& appID,
                                                               PackFileSystem& files, const engine::ZipLimits& limits,
                                                               const std::function<bool()>& stop) {
  const fs::path unpacked = staging / kUnpackedFolder;
  // Unsynced: installUnpacked syncs the finished folder once.
  auto zip = engine::extractZip(archive, unpacked, limits, engine::ZipSync::byCaller);
  if (zip.isError) {
    InstallReport report;
    report.step = InstallReport::Step::UnzipFailed;
    report.error = zip.error;
    return report;
  }
  engine::files::remove(archive);
  return installUnpacked(unpacked, documents, appID, files, stop);
}

ContentHandler::InstallReport ContentHandler::installUnpacked(const fs::path& unpacked, const fs::path& documents,
                                                              const std::string& appID, PackFileSystem& files,
                                                              const std::function<bool()>& stop) {
  InstallReport report;
  report.levelCount = PackFolder::countPictures(unpacked / "Levels");
  if (report.levelCount == 0) {
    report.step = InstallReport::Step::NoPictures;
    return report;
  }

  const fs::path resource = documents / "Resource";
  const fs::path installing = engine::files::uniquePath(resource, std::string(kInstallingPrefix) + appID + "-");
  auto fail = [&](InstallReport::Step step, std::string error) {
    engine::files::removeAll(installing);
    report.step = step;
    report.error = std::move(error);
    return report;
  };
  if (auto r = files.makeDirectories(installing); !r) return fail(InstallReport::Step::CopyFailed, r.error);

  // Depth first, folders before their contents, names in order.
  std::vector<fs::path> pending{fs::path()};
  while (!pending.empty()) {
    const fs::path rel = pending.back();
    pending.pop_back();
    const auto names = engine::files::list(unpacked / rel);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (stop()) return fail(InstallReport::Step::Stopped, "stopped");
      const std::string& name = *it;
      if (isSystemEntry(name)) continue;
      const fs::path from = unpacked / rel / name;
      if (isSkippedName(name)) {
        engine::files::removeAll(from);
        report.removed.push_back((rel / name).generic_string());
        continue;
      }
      const fs::path to = installing / rel / name;
      if (engine::files::isDirectory(from)) {
        if (auto r = files.makeDirectories(to); !r) return fail(InstallReport::Step::CopyFailed, r.error);
        pending.push_back(rel / name);
      } else if (auto r = files.moveFile(from, to); !r) {
        return fail(InstallReport::Step::CopyFailed, r.error);
      }
    }
  }
  if (stop()) return fail(InstallReport::Step::Stopped, "stopped");
  // Every file went in with a plain rename: one sweep puts the whole folder on
  // disk before it is renamed into place, so that an installed pack is never
  // missing a picture after a power cut.
  if (auto r = files.syncTree(installing); !r) return fail(InstallReport::Step::CopyFailed, r.error);
  // A folder of the same name without a record (a run closed right after the
  // rename) is replaced.
  const fs::path target = resource / appID;
  engine::files::removeAll(target);
  if (auto r = files.renameFolder(installing, target); !r) return fail(InstallReport::Step::CopyFailed, r.error);
  // The rename itself on disk before the record that names the pack is saved.
  if (auto r = files.syncFolder(resource); !r) {
    engine::files::removeAll(target);
    return fail(InstallReport::Step::CopyFailed, r.error);
  }
  return report;
}

void ContentHandler::startInstall() {
  auto job = job_;
  // The whole install runs on the extractor's worker: unpacking into a hidden
  // folder of the documents directory, then moving the files into place (a
  // rename per file on one disk, never a copy) and syncing them once. The event
  // thread only starts it and takes the report.
  job->unpacked = engine::files::uniquePath(d_.dirs.documents / "Resource",
                                            std::string(kInstallingPrefix) + job->appID + "-unpacked-");
  // Written by the worker before the result is posted, read on the event thread after.
  auto installed = std::make_shared<InstallReport>();
  auto moveIntoPlace = [installed, archive = job->archive, unpacked = job->unpacked, documents = d_.dirs.documents,
                        appID = job->appID,
                        &files = d_.files](engine::ZipResult&, const std::function<bool()>& stopped) {
    engine::files::remove(archive);
    *installed = installUnpacked(unpacked, documents, appID, files, stopped);
  };
  job->extraction = extractor_->extract(
      job->archive, job->unpacked,
      // Heard only while this job is the current one: the job owns the extraction.
      [this, installed](const engine::ZipResult& zip) {
        Job* j = job_.get();
        j->extraction.release();  // delivered: nothing is left to cancel
        InstallReport report;
        if (zip.isError) {
          report.step = InstallReport::Step::UnzipFailed;
          report.error = zip.error;
        } else {
          report = std::move(*installed);
        }
        finishInstall(report);
      },
      o_.zipLimits, engine::ZipSync::byCaller, std::move(moveIntoPlace));
}

// Needs job_ to be set. Leaving ok unset is what tells the caller this was not a failed download.
void ContentHandler::failInstall(const std::string& text) {
  toast(text);
  d_.overlay.hide();
  auto cb = std::move(job_->callback);
  endJob();
  if (cb) cb(DownloadOutcome{.installFailed = true});
}

void ContentHandler::finishInstall(const InstallReport& report) {
  using Step = InstallReport::Step;
  for (const auto& name : report.removed) d_.logger.dump(kTag, "File: " + name + " removed");
  switch (report.step) {
    case Step::Stopped: endJob(); return;
    case Step::UnzipFailed:
      d_.logger.error(kTag, "Failed to unzip pack", report.error);
      if (d_.analytics) d_.analytics->event("PackDownloadFailed", job_->appID, "", 1);
      failInstall("Unzip failed");
      return;
    case Step::NoPictures:
      d_.logger.debug(kTag, "Found 0 levels");
      d_.logger.debug(kTag, "\nError in countLevels(). Number of levels = 0.\nCleaning up temporary directory.\n");
      failInstall("Error setting up new content. Please try again.");
      d_.logger.debug(kTag, "\nTemporary directory clean up finished.\n");
      return;
    case Step::CopyFailed:
      d_.logger.error(kTag, "Write error!", report.error);
      failInstall(contains(report.error, "No space left") ? "Device out of space" : "Write error");
      return;
    case Step::Installed: break;
  }
  d_.logger.debug(kTag, "Found " + std::to_string(report.levelCount) + " levels");
  const std::string appID = job_->appID;
  d_.state.downloadedAppIDs.push_back(InstalledPack{.id = appID, .levelCount = report.levelCount});
  if (!d_.userData.save()) {
    // Not remembered, so not installed: the pack can be downloaded again.
    d_.state.downloadedAppIDs.pop_back();
    engine::files::removeAll(d_.dirs.documents / "Resource" / appID);
    d_.logger.error(kTag, "Write error!", "data.json");
    failInstall("Write error");
    return;
  }
  const int index = static_cast<int>(d_.state.downloadedAppIDs.size()) - 1;
  auto cb = std::move(job_->callback);
  endJob();
  if (cb) cb(DownloadOutcome{.ok = true, .index = index});
  d_.overlay.hide();
}

void ContentHandler::endJob() {
  if (!job_) return;
  // Ending the job cancels its extraction and removes its folders.
  auto job = std::move(job_);
  job_.reset();
}

void ContentHandler::cancelDownload() {
  if (!networkRequest_.active()) return;
  networkRequest_.cancel();
  d_.overlay.hide();
  endJob();
}

}  // namespace game
