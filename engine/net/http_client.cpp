/*
 * Runs HTTP requests and file downloads on one worker thread around a libcurl multi handle, and
 * brings the results back with runtime.post. Core::start records the callbacks in entries and
 * queues a Transfer; workerLoop sets it up, libcurl feeds its body to onData, finish builds the
 * result, and a deliver method runs the callback. The two sides share only the queues under
 * queueMutex and one Shared per request. An id's presence in entries decides whether its callback
 * still runs, so a cancelled request stays silent. Downloads are written to a ".part" file that
 * takes the target's name only after success.
 */
#include "engine/net/http_client.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <curl/curl.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/runtime/runtime.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Limits the error text kept from a failed download; onData still accepts the bytes beyond it, so
// the transfer ends normally.
constexpr std::size_t kMaxErrorBodyBytes = 64 * 1024;

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccess(long status) { return status >= 200 && status < 300; }

// A CR or LF inside a header or method would end its line early and turn the rest into further
// request lines.
bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The symbolic name is null for an unknown errno. A full disk gives "write failed: ENOSPC (No
// space left on device)".
std::string writeErrorText(int err) {
  const char* name = strerrorname_np(err);
  return std::string("write failed: ") + (name ? name : "E?") + " (" + std::strerror(err) + ")";
}

// Shared between the event thread and the worker for one request.
struct Shared {
  // Guards the three progress fields, and also makes opening the part file and cancelling exclude
  // each other.
  std::mutex mu;
  // Atomic because the worker also reads it without mu, between chunks and before starting a
  // transfer.
  std::atomic<bool> cancelled{false};
  std::int64_t transferred = 0;
  std::int64_t estimated = -1;
  // True while a progress post is waiting to run; further chunks then only update the numbers.
  bool progressPosted = false;
};

}  // namespace

struct Transfer;

// Posted closures hold this weakly, so those that run after the client is gone do nothing.
struct HttpClient::Core : std::enable_shared_from_this<HttpClient::Core> {
  Core(Runtime& rt, Options opts) : runtime(rt), options(std::move(opts)) {}

  Runtime& runtime;
  Options options;

  // --- event thread ---
  struct Entry {
    bool isDownload = false;
    std::function<void(const HttpResponse&)> onComplete;
    std::function<void(const DownloadProgress&)> onProgress;
    std::function<void(const DownloadEnd&)> onEnd;
    fs::path target;
    fs::path part;
    // The same object the Transfer holds; cancel reaches the worker's side through it without
    // touching the Transfer.
    std::shared_ptr<Shared> shared;
  };
  RequestId nextId = 1;
  // Not locked: the worker must never touch it and goes through runtime.post instead.
  std::unordered_map<RequestId, Entry> entries;

  // --- handed to the worker ---
  std::mutex queueMutex;
  std::vector<std::unique_ptr<Transfer>> toStart;
  std::vector<RequestId> toCancel;
  bool stopping = false;
  // Created before the worker starts and cleaned up after it is joined. In between, other threads
  // may only call curl_multi_wakeup on it.
  CURLM* multi = nullptr;
  std::thread worker;

  RequestId start(HttpRequest req, bool isDownload, fs::path target, Entry entry);
  void workerLoop();
  void finish(Transfer& t, CURLcode result);

  void deliverResponse(RequestId id, HttpResponse r);
  void deliverProgress(RequestId id);
  void deliverEnd(RequestId id, DownloadEnd e);
};

// Opens a socket only for a loopback address.
static curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
  bool loopback = false;
  if (address->family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
    loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  } else if (address->family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
    loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  // Makes libcurl fail the connection. The test sees the resolved address, so a host name that
  // resolves elsewhere is refused too.
  if (!loopback) return CURL_SOCKET_BAD;
  return ::socket(address->family, address->socktype, address->protocol);
}

// Held by unique_ptr and never moved itself, because libcurl keeps raw pointers to this object,
// its errbuf and its request body.
struct Transfer {
  RequestId id = 0;
  HttpRequest req;
  bool isDownload = false;
  fs::path part;
  std::shared_ptr<Shared> shared;
  HttpClient::Core* core = nullptr;
  std::weak_ptr<HttpClient::Core> coreWeak;
  std::size_t maxResponse = 0;

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::string body;
  std::string setupError;
  int fd = -1;
  // Stays true after the file is closed, unlike fd, which goes back to -1.
  bool opened = false;
  std::string writeError;
  bool tooLarge = false;
  std::int64_t written = 0;

  // The easy handle must have left the multi handle by now; workerLoop removes it before erasing a
  // running transfer.
  ~Transfer() {
    if (fd >= 0) ::close(fd);
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }

  // Gives 0 when there is no handle or no answer has arrived.
  long status() const {
    long code = 0;
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // cancel sets the flag and deletes the file under the same lock. Either the open comes first and
  // the file is deleted, or the flag is seen here and no file appears. False with an empty
  // writeError therefore means cancelled.
  bool openPart() {
    std::lock_guard lock(shared->mu);
    if (shared->cancelled) return false;
    // O_TRUNC drops what an earlier attempt left behind; downloads start from the first byte.
    fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      writeError = std::string("open failed: ") + std::strerror(errno);
      return false;
    }
    opened = true;
    return true;
  }

  // Merges progress so that a fast download cannot flood the event queue. If three chunks of 16 KB
  // arrive before the event thread runs, the first one posts and the listener gets a single event
  // showing 48 KB.
  void postProgress() {
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    bool post = false;
    {
      std::lock_guard lock(shared->mu);
      shared->transferred = written;
      shared->estimated = length >= 0 ? static_cast<std::int64_t>(length) : -1;
      if (!shared->progressPosted) post = shared->progressPosted = true;
    }
    if (post) {
      RequestId rid = id;
      core->runtime.post([weak = coreWeak, rid] {
        if (auto c = weak.lock()) c->deliverProgress(rid);
      });
    }
  }

  // Returning less than size makes libcurl abort the transfer with a write error; tooLarge or
  // writeError then tells finish the real cause.
  std::size_t onData(const char* data, std::size_t size) {
    if (shared->cancelled) return 0;
    if (!isDownload) {
      // The limit itself is allowed: with a maximum of 100 and 90 bytes held, 10 more pass and 11
      // abort.
      if (body.size() + size > maxResponse) {
        tooLarge = true;
        return 0;
      }
      body.append(data, size);
      return size;
    }
    if (!isSuccess(status())) {
      // The text of a failed answer is kept (bounded) for the end event; no file.
      if (body.size() < kMaxErrorBodyBytes) body.append(data, std::min(size, kMaxErrorBodyBytes - body.size()));
      return size;
    }
    // Opened at the first byte of a successful answer, so an error answer creates no file.
    if (fd < 0 && !openPart()) return 0;
    std::size_t left = size;
    // write may take only part of the data. If it takes 600 of 1000 bytes, left becomes 400 and
    // the next call starts at data + 600.
    while (left > 0) {
      ssize_t n = ::write(fd, data + (size - left), left);
      if (n < 0) {
        if (errno == EINTR) continue;
        writeError = writeErrorText(errno);
        return 0;
      }
      left -= static_cast<std::size_t>(n);
    }
    written += static_cast<std::int64_t>(size);
    postProgress();
    return size;
  }

  static std::size_t writeCallback(char* ptr, std::size_t size, std::size_t nmemb, void* user) {
    return static_cast<Transfer*>(user)->onData(ptr, size * nmemb);
  }

  // Prepares the easy handle; false (with setupError) when the request is refused.
  bool setup(const HttpClient::Options& options) {
    if (req.url.empty()) {
      setupError = "empty URL";
      return false;
    }
    // Checks the first URL only; openLoopbackSocket covers the connections made later, redirects
    // included.
    if (options.loopbackOnly && !HttpClient::isLoopbackUrl(req.url)) {
      setupError = "refused: not an address on this machine";
      return false;
    }
    for (const auto& [name, value] : req.headers) {
      // A colon in the name would move the point where the value begins.
      if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) {
        setupError = "invalid header";
        return false;
      }
    }
    if (hasLineBreak(req.method) || req.method.empty()) {
      setupError = "invalid method";
      return false;
    }
    easy = curl_easy_init();
    if (!easy) {
      setupError = "out of memory";
      return false;
    }
    // Lets workerLoop get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (options.loopbackOnly) {
      // A redirect elsewhere is refused when its socket would open.
      curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openLoopbackSocket);
    }
    // Set even when empty: libcurl reads an empty string as "no proxy" and then ignores the proxy
    // environment variables.
    curl_easy_setopt(easy, CURLOPT_PROXY, options.proxy.c_str());
    if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    // A negative value asks for the default, which for a download is no total limit; an explicit 0
    // also means no limit. Downloads rely on the stall limit below instead.
    double timeout = req.timeoutSeconds >= 0 ? req.timeoutSeconds
                                             : (isDownload ? 0.0 : options.defaultTimeoutSeconds);
    double stall = req.stallSeconds >= 0 ? req.stallSeconds
                                         : (isDownload ? options.defaultDownloadStallSeconds : 0.0);
    if (timeout > 0) {
      // At least 1 ms, since 0 would switch the limit off. Connecting gets at most 30 s of it: a
      // timeout of 5 s gives 5000 for both, 60 s gives 60000 and 30000.
      auto ms = static_cast<long>(std::max(1.0, timeout * 1000.0));
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 30000L));
    } else {
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    }
    if (stall > 0) {
      // Aborts when the speed stays under 1 byte per second for this long. Seconds are rounded,
      // with a minimum of 1: 2.5 becomes 3 and 0.2 becomes 1.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(stall + 0.5)));
    }

    std::string method = req.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      // Tells libcurl not to wait for a body, which a HEAD answer never has.
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // POST and PUT set a body even when it is empty, so a length of 0 is sent. Other methods send
    // one only if given, and GET and HEAD drop it. For PUT the custom verb set above stays in
    // force.
    if (method == "POST" || method == "PUT" || (!req.body.empty() && method != "GET" && method != "HEAD")) {
      // libcurl does not copy this data, so req.body must stay unchanged until the transfer ends.
      // The explicit size lets it contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    }
    for (const auto& [name, value] : req.headers) {
      // libcurl sends "Name;" as a header with an empty value, whereas "Name:" would remove the
      // header.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers = curl_slist_append(headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return true;
  }

  // errbuf holds the more specific text but can be empty, so the general text for the code is the
  // fallback.
  std::string errorText(CURLcode result) const {
    if (errbuf[0]) return errbuf;
    return curl_easy_strerror(result);
  }
};

RequestId HttpClient::Core::start(HttpRequest req, bool isDownload, fs::path target, Entry entry) {
  RequestId id = nextId++;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->isDownload = isDownload;
  t->shared = std::make_shared<Shared>();
  t->core = this;
  t->coreWeak = weak_from_this();
  t->maxResponse = options.maxResponseBytes;
  if (isDownload) {
    entry.target = target;
    entry.part = HttpClient::partPath(target);
    t->part = entry.part;
  }
  t->req = std::move(req);
  entry.isDownload = isDownload;
  entry.shared = t->shared;
  // Registered before the transfer is queued, so that even an immediate answer finds its entry.
  entries.emplace(id, std::move(entry));
  {
    std::lock_guard lock(queueMutex);
    toStart.push_back(std::move(t));
  }
  // The worker may be asleep in curl_multi_poll for up to a second.
  curl_multi_wakeup(multi);
  return id;
}

// Runs on the worker. A plain request counts as answered whatever its HTTP status, so a 404
// arrives with isError unset; a download needs a 2xx status as well.
void HttpClient::Core::finish(Transfer& t, CURLcode result) {
  long status = t.status();
  auto weak = weak_from_this();
  RequestId id = t.id;
  if (!t.isDownload) {
    HttpResponse r;
    r.requestId = id;
    r.status = status;
    if (result == CURLE_OK) {
      r.response = std::move(t.body);
    } else {
      r.isError = true;
      // Checked first because libcurl itself would only report a write error.
      r.response = t.tooLarge ? std::string("response too large") : t.errorText(result);
    }
    runtime.post([weak, id, r = std::move(r)]() mutable {
      if (auto c = weak.lock()) c->deliverResponse(id, std::move(r));
    });
    return;
  }
  DownloadEnd e;
  e.requestId = id;
  e.status = status;
  e.bytesTransferred = t.written;
  if (result == CURLE_OK && isSuccess(status)) {
    bool ok = true;
    if (t.fd < 0 && !t.opened) ok = t.openPart();  // an empty body still makes a file
    // Forces the data to disk before deliverEnd gives the file its final name.
    if (ok && t.fd >= 0 && ::fsync(t.fd) != 0) {
      t.writeError = writeErrorText(errno);
      ok = false;
    }
    if (t.fd >= 0) {
      // close can still report a failed write; the ok test keeps an earlier error from being
      // replaced.
      if (::close(t.fd) != 0 && ok) {
        t.writeError = writeErrorText(errno);
        ok = false;
      }
      t.fd = -1;
    }
    if (!ok) {
      e.isError = true;
      e.response = t.writeError.empty() ? std::string("cancelled") : t.writeError;
    }
  } else {
    e.isError = true;
    if (result == CURLE_OK) {
      // The transfer worked but the status was not 2xx, so the server's own text becomes the error
      // message.
      e.response = std::move(t.body);
    } else if (!t.writeError.empty()) {
      e.response = t.writeError;
    } else {
      e.response = t.errorText(result);
    }
  }
  if (t.fd >= 0) {
    ::close(t.fd);
    t.fd = -1;
  }
  // Posted only after the file is closed, as deliverEnd renames or removes it.
  runtime.post([weak, id, e = std::move(e)]() mutable {
    if (auto c = weak.lock()) c->deliverEnd(id, std::move(e));
  });
}

// Each round takes over the queues, starts and cancels transfers, lets libcurl work, reports what
// finished and then sleeps. Setup and network work happen outside queueMutex, so callers wait only
// for the swap.
void HttpClient::Core::workerLoop() {
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> running;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> starts;
    std::vector<RequestId> cancels;
    {
      std::lock_guard lock(queueMutex);
      if (stopping) break;
      starts.swap(toStart);
      cancels.swap(toCancel);
    }
    for (auto& t : starts) {
      // Cancelled while still queued; its id in the cancel list then finds nothing in running.
      if (t->shared->cancelled) continue;
      if (!t->setup(options)) {
        // Refused before anything was sent: deliver as a failure without an answer.
        if (t->isDownload) {
          DownloadEnd e;
          e.requestId = t->id;
          e.isError = true;
          e.response = t->setupError;
          runtime.post([weak = weak_from_this(), id = t->id, e = std::move(e)]() mutable {
            if (auto c = weak.lock()) c->deliverEnd(id, std::move(e));
          });
        } else {
          HttpResponse r;
          r.requestId = t->id;
          r.isError = true;
          r.response = t->setupError;
          runtime.post([weak = weak_from_this(), id = t->id, r = std::move(r)]() mutable {
            if (auto c = weak.lock()) c->deliverResponse(id, std::move(r));
          });
        }
        continue;
      }
      curl_multi_add_handle(multi, t->easy);
      running.emplace(t->id, std::move(t));
    }
    for (RequestId id : cancels) {
      auto it = running.find(id);
      // The transfer may already have finished or never have started.
      if (it == running.end()) continue;
      curl_multi_remove_handle(multi, it->second->easy);
      running.erase(it);
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      // Read before the handle is removed, because removal invalidates msg.
      CURLcode result = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      if (!t) continue;
      // Copied because the erase below destroys the Transfer.
      RequestId id = t->id;
      if (!t->shared->cancelled) finish(*t, result);
      running.erase(id);
    }
    // Wakes early for socket activity, libcurl's own timers or curl_multi_wakeup. A wakeup sent
    // before the call is remembered, so newly queued work does not wait out the second.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Handles must leave the multi handle before the Transfer destructor cleans them up.
  for (auto& [id, t] : running) curl_multi_remove_handle(multi, t->easy);
  running.clear();
}

void HttpClient::Core::deliverResponse(RequestId id, HttpResponse r) {
  auto it = entries.find(id);
  if (it == entries.end()) return;  // cancelled
  // Taken out and the entry erased before the call, so the callback may start or cancel requests
  // without invalidating the iterator.
  auto fn = std::move(it->second.onComplete);
  entries.erase(it);
  if (fn) fn(r);
}

void HttpClient::Core::deliverProgress(RequestId id) {
  auto it = entries.find(id);
  // A progress post may arrive after its request was cancelled.
  if (it == entries.end()) return;
  DownloadProgress p;
  p.requestId = id;
  {
    std::lock_guard lock(it->second.shared->mu);
    // Cleared under the same lock that reads the numbers, so a chunk arriving afterwards posts
    // again and no update is lost.
    it->second.shared->progressPosted = false;
    p.bytesTransferred = it->second.shared->transferred;
    p.bytesEstimated = it->second.shared->estimated;
  }
  if (it->second.onProgress) {
    auto fn = it->second.onProgress;  // the listener may cancel its own download
    fn(p);
  }
}

void HttpClient::Core::deliverEnd(RequestId id, DownloadEnd e) {
  auto it = entries.find(id);
  if (it == entries.end()) return;  // cancelled: its file was removed then
  Entry entry = std::move(it->second);
  entries.erase(it);
  e.path = entry.target;
  std::error_code ec;
  if (!e.isError) {
    // Replaces an existing target in one step, so the target never shows a half-written download.
    fs::rename(entry.part, entry.target, ec);
    if (ec) {
      e.isError = true;
      e.response = "rename failed: " + ec.message();
      fs::remove(entry.part, ec);
    }
  } else {
    fs::remove(entry.part, ec);
  }
  if (entry.onEnd) entry.onEnd(e);
}

HttpClient::HttpClient(Runtime& runtime) : HttpClient(runtime, Options{}) {}

HttpClient::HttpClient(Runtime& runtime, Options options) {
  globalInit();
  core_ = std::make_shared<Core>(runtime, std::move(options));
  core_->multi = curl_multi_init();
  // A raw pointer is enough because the destructor joins the thread before core_ is released.
  core_->worker = std::thread([core = core_.get()] { core->workerLoop(); });
}

// Pending requests end without a callback. The worker must be joined before the queues, entries
// and multi handle are taken apart, since it uses them without further checks.
HttpClient::~HttpClient() {
  {
    std::lock_guard lock(core_->queueMutex);
    core_->stopping = true;
  }
  curl_multi_wakeup(core_->multi);
  if (core_->worker.joinable()) core_->worker.join();
  core_->toStart.clear();
  // Nothing undelivered may leave a partial file behind.
  for (auto& [id, entry] : core_->entries) {
    if (!entry.isDownload) continue;
    std::error_code ec;
    fs::remove(entry.part, ec);
  }
  core_->entries.clear();
  curl_multi_cleanup(core_->multi);
  core_->multi = nullptr;
}

// Uses libcurl's own parser, so the host judged is the one it would connect to and a user name
// before "@" is not mistaken for it. A URL that does not parse, such as one without a scheme,
// gives false.
bool HttpClient::isLoopbackUrl(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool loopback = false;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
    std::string h = host;
    for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    loopback = h == "localhost" || h == "[::1]" || h == "::1" || h.rfind("127.", 0) == 0;
    if (loopback && h.rfind("127.", 0) == 0) {
      // Only a dotted address, not a name that merely starts with "127.".
      loopback = h.find_first_not_of("0123456789.") == std::string::npos;
    }
  }
  curl_free(host);
  curl_url_cleanup(u);
  return loopback;
}

RequestId HttpClient::request(HttpRequest req, std::function<void(const HttpResponse&)> onComplete) {
  Core::Entry entry;
  entry.onComplete = std::move(onComplete);
  return core_->start(std::move(req), false, {}, std::move(entry));
}

RequestId HttpClient::download(std::string url, fs::path target, std::function<void(const DownloadProgress&)> onProgress,
                               std::function<void(const DownloadEnd&)> onEnd) {
  HttpRequest req;
  req.url = std::move(url);
  return download(std::move(req), std::move(target), std::move(onProgress), std::move(onEnd));
}

RequestId HttpClient::download(HttpRequest req, fs::path target, std::function<void(const DownloadProgress&)> onProgress,
                               std::function<void(const DownloadEnd&)> onEnd) {
  Core::Entry entry;
  entry.onProgress = std::move(onProgress);
  entry.onEnd = std::move(onEnd);
  return core_->start(std::move(req), true, std::move(target), std::move(entry));
}

// Works at once for the caller: the entry goes, so results already posted are dropped, while the
// worker closes the connection later. False means the id is unknown or already finished.
bool HttpClient::cancel(RequestId id) {
  auto it = core_->entries.find(id);
  if (it == core_->entries.end()) return false;
  Core::Entry entry = std::move(it->second);
  core_->entries.erase(it);
  {
    // Under the request's lock so that the worker cannot open the file afterwards.
    std::lock_guard lock(entry.shared->mu);
    entry.shared->cancelled = true;
    if (entry.isDownload) {
      std::error_code ec;
      fs::remove(entry.part, ec);
    }
  }
  {
    std::lock_guard lock(core_->queueMutex);
    // Without this the connection would stay open until more data arrived or the transfer ended.
    core_->toCancel.push_back(id);
  }
  curl_multi_wakeup(core_->multi);
  return true;
}

void HttpClient::cancelAll() {
  // Collected first because cancel erases from entries, which would break a loop over it.
  std::vector<RequestId> ids;
  for (const auto& [id, e] : core_->entries) ids.push_back(id);
  for (RequestId id : ids) cancel(id);
}

// Already false inside a request's own final callback, since the entry is erased before the call.
bool HttpClient::isActive(RequestId id) const { return core_->entries.count(id) > 0; }

std::size_t HttpClient::activeCount() const { return core_->entries.size(); }

// Appends rather than replacing the extension: "a.zip" becomes "a.zip.part". It stays in the
// target's directory, which the final rename relies on to remain within one file system.
fs::path HttpClient::partPath(const fs::path& target) {
  fs::path p = target;
  p += ".part";
  return p;
}

}  // namespace engine
