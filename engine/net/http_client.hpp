#pragma once
// HTTP requests and file downloads on libcurl, run on one worker thread.
//
// Call everything on the event thread. Every listener is called on the event
// thread (through Runtime::post), never during the call that started the
// request. After cancel(id) nothing more of that request is delivered; a
// cancelled download leaves no file. Destroying the client cancels whatever is
// still running; it must go before its Runtime.
//
//   engine::HttpClient http(runtime);
//   http.request({.method = "GET", .url = url, .timeoutSeconds = 120},
//                [](const engine::HttpResponse& r) { if (r.ok()) use(r.response); });
//   auto id = http.download(url, tmpDir / "pack.zip",
//                           [](const engine::DownloadProgress& p) { ... },
//                           [](const engine::DownloadEnd& e) { if (!e.isError) unpack(); });
//   http.cancel(id);
//
// Requests: any answer from the server is delivered with isError false and its
// status (a 404 is an answer, check ok() or status). isError is true only when
// no answer came (no connection, time-out, bad address, ...), with the reason in
// response.
//
// Downloads: the body goes to "<target>.part" and is renamed onto the target
// only when the whole body has arrived with a 2xx status. Any other status is a
// failure (isError true, status kept, the answer's text in response) and leaves
// no file; an existing target is then left as it was. A failed write gives a
// response such as "write failed: ENOSPC (No space left on device)". Start only
// one download per target at a time.
//
// Only http and https are used, redirects are followed (at most 5), and no
// proxy from the environment is used unless Options::proxy names one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

using RequestId = std::uint64_t;

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD, ...
  std::string url{};
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};          // sent for POST/PUT (and any method when not empty)
  // Whole-request limit in seconds; 0 means none. Requests default to 60 s,
  // downloads to none (the stall limit guards them instead).
  double timeoutSeconds = -1;
  // Gives up when no byte has arrived for this many seconds; 0 means never.
  // Default (-1): 0 for requests, 60 for downloads.
  double stallSeconds = -1;
};

struct HttpResponse {
  bool isError = false;   // true when no answer came
  long status = 0;        // HTTP status of the answer; 0 when none came
  std::string response;   // the body, or the reason when isError
  RequestId requestId = 0;
  bool ok() const { return !isError && status >= 200 && status < 300; }
};

struct DownloadProgress {
  RequestId requestId = 0;
  std::int64_t bytesTransferred = 0;
  std::int64_t bytesEstimated = -1;  // -1 when the server gave no length
};

struct DownloadEnd {
  RequestId requestId = 0;
  bool isError = false;   // also true for an answer whose status is not 2xx
  long status = 0;
  std::string response;   // the reason, or the server's text for a non-2xx answer
  std::filesystem::path path;  // the target (it exists only when !isError)
  std::int64_t bytesTransferred = 0;
};

class HttpClient {
 public:
  struct Options {
    double defaultTimeoutSeconds = 60;
    double defaultDownloadStallSeconds = 60;
    std::string proxy;            // empty: connect directly
    std::string userAgent = "Glintwood";
    std::size_t maxResponseBytes = 64u << 20;  // a larger answer to a request is an error
    // Only talk to this machine (127.0.0.0/8, ::1, localhost): any other address
    // fails at once, before a name is looked up. Tests and the headless harness
    // use it so that nothing ever leaves the machine.
    bool loopbackOnly = false;
  };

  // True when the URL's host is a loopback address or "localhost".
  static bool isLoopbackUrl(const std::string& url);

  explicit HttpClient(Runtime& runtime);
  HttpClient(Runtime& runtime, Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  RequestId request(HttpRequest req, std::function<void(const HttpResponse&)> onComplete);

  RequestId download(std::string url, std::filesystem::path target,
                     std::function<void(const DownloadProgress&)> onProgress,
                     std::function<void(const DownloadEnd&)> onEnd);
  RequestId download(HttpRequest req, std::filesystem::path target,
                     std::function<void(const DownloadProgress&)> onProgress,
                     std::function<void(const DownloadEnd&)> onEnd);

  // Stops a request or download; true when it was still running. Nothing of it
  // is delivered afterwards and a download's partial file is removed.
  bool cancel(RequestId id);
  void cancelAll();
  // True from the start of a request until its result is delivered or it is cancelled.
  bool isActive(RequestId id) const;
  std::size_t activeCount() const;

  // The path a download writes to before it completes.
  static std::filesystem::path partPath(const std::filesystem::path& target);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace engine
