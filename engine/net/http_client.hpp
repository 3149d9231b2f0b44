#pragma once
// HTTP requests and file downloads on libcurl, run on one worker thread.
//
// Call everything on the event thread. Every listener is called on the event
// thread (the worker posts to the client's Inbox, among the runtime's posted
// tasks), never during the call that started the request. Starting a request or
// a download returns the Handle that owns it: destroying, resetting or
// cancel()ing the handle (or cancel(handle.id())) stops it, and nothing more of
// it is delivered; a cancelled download leaves no file. So a listener capturing
// `this` is safe when the handle is a member of `this`. Destroying the client
// cancels whatever is still running and drops what is on its way to the event
// thread (an answer, a progress report); it must go before its Runtime. Handles
// outliving the client do nothing.
//
//   engine::HttpClient http(runtime);
//   fetch_ = http.request({.method = "GET", .url = url, .timeoutSeconds = 120, .maxBytes = 64 * 1024},
//                         [this](const engine::HttpResponse& r) { if (r.ok()) use(r.response); });
//   pack_ = http.download({.url = url, .maxBytes = kMaxPackArchiveBytes}, tmpDir / "pack.zip",
//                         [this](const engine::DownloadProgress& p) { ... },
//                         [this](const engine::DownloadEnd& e) { if (!e.isError) unpack(); });
//   pack_ = {};  // the player cancelled
//
// Requests: any answer from the server is delivered with isError false and its
// status (a 404 is an answer, check ok() or status). isError is true only when
// no whole answer came (no connection, time-out, bad address, an answer past its
// limit, a redirect that is refused, ...), with the reason in response.
//
// Downloads: the body goes to "<target>.part" and is renamed onto the target
// only when the whole body has arrived with a 2xx status. Any other status is a
// failure (isError true, status kept, the answer's text in response) and leaves
// no file; an existing target is then left as it was. A failed write gives a
// response such as "write failed: ENOSPC (No space left on device)". Start only
// one download per target at a time.
//
// Limits: every answer's body is taken up to a limit of its kind (HttpRequest::
// maxBytes, else the client's default). A longer answer, or one that announces a
// longer length, is stopped while it streams and fails with tooLarge set and a
// response starting "too large"; a download's partial file is then removed, so
// neither memory nor disk ever holds more than the limit. The text of a failed
// download's answer is kept to 64 KiB, and the transfer stops there.
//
// Only http and https are used and no proxy from the environment is used unless
// Options::proxy names one. Redirects (at most 5) are followed by the client
// itself, one hop at a time: each address is checked (scheme, and under
// loopbackOnly its host) before libcurl is given it, so a refused hop is never
// looked up. 303, and 301/302 after a POST, go on as GET without a body; 307 and
// 308 repeat the request as it was. The time-out covers all hops together.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/handle.hpp"

namespace engine {

class Runtime;

using RequestId = std::uint64_t;

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD, ...
  std::string url{};
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};  // sent for POST/PUT (and any method when not empty)
  // Whole-request limit in seconds; 0 means none. Requests default to 60 s,
  // downloads to none (the stall limit guards them instead).
  double timeoutSeconds = -1;
  // Gives up when no byte has arrived for this many seconds; 0 means never.
  // Default (-1): 0 for requests, 60 for downloads.
  double stallSeconds = -1;
  // The most bytes of body taken, as fits what is asked for (a configuration, an
  // image, an archive, a short answer); 0: the client's default for its kind
  // (Options::maxResponseBytes for requests, Options::maxDownloadBytes for
  // downloads).
  std::int64_t maxBytes = 0;
};

struct HttpResponse {
  bool isError = false;  // true when no whole answer came
  long status = 0;       // HTTP status of the (last) answer; 0 when none came
  std::string response;  // the body, or the reason when isError
  RequestId requestId = 0;
  bool tooLarge = false;  // the answer passed the request's limit (isError too)
  bool ok() const { return !isError && status >= 200 && status < 300; }
};

struct DownloadProgress {
  RequestId requestId = 0;
  std::int64_t bytesTransferred = 0;
  std::int64_t bytesEstimated = -1;  // -1 when the server gave no length
};

struct DownloadEnd {
  RequestId requestId = 0;
  bool isError = false;  // also true for an answer whose status is not 2xx
  long status = 0;
  std::string response;        // the reason, or the server's text for a non-2xx answer
  std::filesystem::path path;  // the target (it exists only when !isError)
  std::int64_t bytesTransferred = 0;
  bool tooLarge = false;  // the answer passed the download's limit (isError too)
};

class HttpClient {
 public:
  struct Options {
    double defaultTimeoutSeconds = 60;
    double defaultDownloadStallSeconds = 60;
    std::string proxy;  // empty: connect directly
    std::string userAgent = "Glintwood";
    // Limits of a request's answer and of a download that states none of its own.
    std::size_t maxResponseBytes = 64u << 20;
    std::int64_t maxDownloadBytes = 1ll << 30;
    // Only talk to this machine (127.0.0.0/8, ::1, localhost): any other address,
    // the first one or one a redirect names, fails before libcurl is given it, so
    // no name is ever looked up. Tests and the headless harness use it so that
    // nothing ever leaves the machine.
    bool loopbackOnly = false;
    // Called on the worker thread with each address just before libcurl is given
    // it (the first, then every redirect followed): lets a test see that a refused
    // address never got as far as a look-up. It must not call the client.
    std::function<void(const std::string& url)> onHandOver;
  };

  // True when the URL's host is a loopback address literal (127.0.0.0/8, [::1])
  // or exactly "localhost", which libcurl answers itself without a look-up.
  static bool isLoopbackUrl(const std::string& url);

  explicit HttpClient(Runtime& runtime);
  HttpClient(Runtime& runtime, Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The handle's id() is the requestId its results carry.
  Handle request(HttpRequest req, std::function<void(const HttpResponse&)> onComplete);

  Handle download(std::string url, std::filesystem::path target,
                  std::function<void(const DownloadProgress&)> onProgress,
                  std::function<void(const DownloadEnd&)> onEnd);
  Handle download(HttpRequest req, std::filesystem::path target,
                  std::function<void(const DownloadProgress&)> onProgress,
                  std::function<void(const DownloadEnd&)> onEnd);

  // Stops a request or download; true when it was still running. Nothing of it
  // is delivered afterwards and a download's partial file is removed. What a
  // handle does when it goes.
  bool cancel(RequestId id);
  void cancelAll();
  // True from the start of a request until its result is delivered or it is cancelled.
  bool isActive(RequestId id) const;
  std::size_t activeCount() const;

  // The path a download writes to before it completes.
  static std::filesystem::path partPath(const std::filesystem::path& target);

  struct Core;

 private:
  Handle handleFor(RequestId id);
  std::unique_ptr<Core> core_;
  std::shared_ptr<HandleRegistry> handles_;  // dropped first, so later handles do nothing
};

}  // namespace engine
