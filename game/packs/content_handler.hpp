#pragma once
// The pack list and the installation of downloaded packs.
//
//   ContentHandler packs(deps);
//   auto list = packs.init();                // the pack list, or nullopt (toast shown)
//   packs.downloadRemoteContent(url, id, [](const DownloadOutcome& o) {
//     if (o.ok && *o.ok) open(*o.index);      // installed: its place in downloadedAppIDs
//   });
//   packs.cancelDownload();                  // the overlay's close button
//
// A download goes into a staging folder of its own under the temporary directory,
// behind the progress overlay. When the whole body has arrived with a 2xx status it
// is unpacked (entries checked before anything is written), its pictures counted,
// and its files moved into a hidden folder of the documents directory that is
// renamed onto "Resource/<id>/" only once every file is there; then the pack is
// recorded in downloadedAppIDs and the user data saved. The staging folder goes on
// every path. An install that fails part-way leaves no pack folder and no record.
//
// Threading: call everything on the event thread; the callback runs there too,
// never inside the call that started the download. The install runs on the
// handler's extractor worker: unpacking into a hidden folder of the documents
// directory, moving the files into place (renames within one disk), one sync of
// the finished folder, its rename onto "Resource/<id>/" and a sync of "Resource";
// the event thread only starts it and takes the report, then records the pack
// and hands the user data to the writer. One download at a time: a second
// request while one runs is refused (an empty handle) and its callback is never
// called. After cancelDownload(), or once the handle the download answered has
// been dropped, the callback is not called either. Destroying the handler stops
// the download, waits for a running unpack to stop between two entries and removes
// what it left; init() removes whatever an earlier run left when it was closed
// mid-way.
//
// Failures of the folder set-up, the list, the unpacking and the install show
// their toast here (text of string 19, ": ", the reason); a failed download is
// only reported to the caller. With a web-analytics client (Deps::analytics) an
// archive that does not unpack is also reported as "PackDownloadFailed" with the
// pack id; the caller, which hears of it only as an install failure, reports
// the other outcomes.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive/zip_extractor.hpp"
#include "engine/files/paths.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/handle.hpp"
#include "game/packs/pack_file_system.hpp"
#include "game/packs/pack_list.hpp"

namespace engine {
class Runtime;
}

namespace game {

struct GlobalState;
class Logger;
class UserData;
class ToastMessagingService;
class Downloader;
class WebAnalyticsApi;

// What a download ended with.
//   ok true:  installed, index set.
//   ok false: the download failed; reason "out of space" when the disk was full.
//   ok unset, installFailed: unpacking or installing failed (toast shown here).
struct DownloadOutcome {
  std::optional<bool> ok;
  std::optional<int> index;
  std::optional<std::string> reason;
  bool installFailed = false;
};

class ContentHandler {
 public:
  static constexpr const char* kOutOfSpace = "out of space";
  static constexpr const char* kTag = "DLC";
  static constexpr const char* kStagingPrefix = "pack-";
  static constexpr const char* kInstallingPrefix = ".installing-";
  static constexpr const char* kUnpackedFolder = "unpacked";

  struct Deps {
    engine::Runtime& runtime;
    engine::HttpClient& http;
    const engine::BaseDirs& dirs;
    GlobalState& state;
    UserData& userData;
    ToastMessagingService& toasts;
    Logger& logger;
    Downloader& overlay;
    PackFileSystem& files;
    WebAnalyticsApi* analytics = nullptr;  // none unless a tracking id is configured
  };
  struct Options {
    std::string toastPrefix;           // string 19 followed by ": "
    double downloadStallSeconds = 30;  // no byte for this long: the download fails
    engine::ZipLimits zipLimits{};
  };

  ContentHandler(Deps deps, Options options);
  ~ContentHandler();
  ContentHandler(const ContentHandler&) = delete;
  ContentHandler& operator=(const ContentHandler&) = delete;

  // Makes the documents folders "Resource", "Resource/Icons" and "Config", clears
  // what a download or install of an earlier run left behind, and reads the pack
  // list. nullopt when the folders cannot be made ("System Docs" toast) or the
  // list is missing ("Get JSON" toast) or does not decode (no toast).
  std::optional<std::vector<PackEntry>> init();

  // An empty handle, doing nothing, while another download or install runs, or
  // when the id is not a package id. Dropping the handle drops the callback and,
  // while the archive is still coming, cancels the download as cancelDownload()
  // does; an unpacking or install already under way finishes unreported.
  [[nodiscard]] engine::Handle downloadRemoteContent(const std::string& url, const std::string& appID,
                                                     std::function<void(const DownloadOutcome&)> callback);
  // Stops the running download and hides the overlay; nothing is reported. Does
  // nothing once the download has ended (while unpacking and installing).
  void cancelDownload();

  // A download or install is under way.
  bool busy() const { return static_cast<bool>(job_); }
  bool downloading() const { return networkRequest_.active(); }

  // Names deleted by the install instead of being copied.
  static bool isSkippedName(const std::string& name);
  // http or https with a host.
  static bool isDownloadUrl(const std::string& url);

  // Result of the work off the event thread (public for the benchmark).
  struct InstallReport {
    enum class Step { Installed, UnzipFailed, NoPictures, CopyFailed, Stopped } step = Step::Installed;
    int levelCount = 0;
    std::string error;
    std::vector<std::string> removed;  // names deleted instead of copied, for the log
  };
  // Unpacks the archive inside staging and moves its files into
  // documents/"Resource/<appID>" through files, syncing the finished folder once
  // and renaming it into place; stops (removing the half-made folder) as soon as
  // stop() holds. Runs on any thread; the syncs it makes do not grow with the
  // number of files.
  static InstallReport unpackAndInstall(const std::filesystem::path& archive, const std::filesystem::path& staging,
                                        const std::filesystem::path& documents, const std::string& appID,
                                        PackFileSystem& files, const engine::ZipLimits& limits,
                                        const std::function<bool()>& stop);
  // The second half of unpackAndInstall: counts the pictures of an unpacked pack
  // and moves its files into place.
  static InstallReport installUnpacked(const std::filesystem::path& unpacked, const std::filesystem::path& documents,
                                       const std::string& appID, PackFileSystem& files,
                                       const std::function<bool()>& stop);

 private:
  struct Job;
  void onProgress(const engine::DownloadProgress& p);
  void onDownloadEnd(const engine::DownloadEnd& e);
  void startInstall();
  void finishInstall(const InstallReport& report);
  void failInstall(const std::string& toast);
  void endJob();
  void toast(const std::string& text);
  void sweepLeftovers();

  Deps d_;
  Options o_;
  // In this order so that, when the handler goes, the download stops first (its
  // partial file goes with it), then the extractor after the entry it is writing,
  // and only then the job, which removes its folders.
  std::shared_ptr<Job> job_;
  std::unique_ptr<engine::ZipExtractor> extractor_;
  engine::Handle networkRequest_;
  std::uint64_t nextJob_ = 1;
  std::shared_ptr<engine::HandleRegistry> jobs_;  // what the download handles cancel through
};

}  // namespace game
