/*
 * Runs HTTP requests and file downloads on one worker thread that drives a libcurl multi handle,
 * and reports back on the event thread. A call records an Entry, queues a Transfer under
 * queueMutex and wakes the worker, which sets the transfer up, performs it and follows redirects
 * itself. The outcome is posted through the inbox to deliver(), which finds the entry by id and
 * calls its listener. Cancelling erases the entry at once, so a late answer finds nothing and is
 * dropped. A download is written to a part file beside its target and renamed to it on success.
 */
#include "engine/net/http_client.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/runtime/inbox.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Caps the text kept from a download answered with a status outside 200 to 299. A longer text is
// cut here and the rest of the transfer is stopped.
constexpr std::size_t kMaxErrorBodyBytes = 64 * 1024;
// Five hops are followed; the sixth redirect ends the request with an error.
constexpr int kMaxRedirects = 5;

// libcurl wants its global setup done before other use, and several clients may be built, so the
// constructor calls this first and it takes effect once per process.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccess(long status) { return status >= 200 && status < 300; }

// A CR or LF in a header or method would end its line early, and the rest would go out as another
// line of the request.
bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A part of a URL as libcurl reads it (so that what is checked is what it would
// use); empty when the URL does not parse or has no such part.
std::string urlPart(const std::string& url, CURLUPart part) {
  std::string out;
  CURLU* u = curl_url();
  if (!u) return out;
  char* text = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, part, &text, 0) == CURLUE_OK &&
      text)
    out = text;
  // text is still null when the URL did not parse; curl_free accepts that.
  curl_free(text);
  curl_url_cleanup(u);
  return out;
}

std::string tooLargeText(std::int64_t limit) { return "too large: more than " + std::to_string(limit) + " bytes"; }

bool isRedirect(long status) {
  // 300 and 304 are not listed, so they count as final answers even with an address attached.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string writeErrorText(int err) {
  // Gives texts such as "write failed: ENOSPC (No space left on device)". The name is null for an
  // error number the C library does not know.
  const char* name = strerrorname_np(err);
  return std::string("write failed: ") + (name ? name : "E?") + " (" + std::strerror(err) + ")";
}

// Shared between the event thread and the worker for one request.
struct Shared {
  // Guards the progress numbers and progressPosted, and makes cancelling and opening the part file
  // exclude each other.
  std::mutex mu;
  // Set under mu by cancel(), but atomic because the worker also reads it without the lock, on
  // each piece of data.
  std::atomic<bool> cancelled{false};
  std::int64_t transferred = 0;
  // -1 while the server has announced no length.
  std::int64_t estimated = -1;
  // True while a progress call waits on the event thread; further writes then just update the
  // numbers.
  bool progressPosted = false;
};

}  // namespace

struct Transfer;

struct HttpClient::Core {
  Core(Runtime& rt, Options opts) : options(std::move(opts)), answers(rt) {}

  // The worker reads these without a lock, which holds as long as nothing changes them once the
  // thread has started.
  Options options;

  // --- event thread ---
  struct Entry {
    // What the event thread keeps for a request, from start() until its end is delivered or it is
    // cancelled.
    bool isDownload = false;
    std::function<void(const HttpResponse&)> onComplete;
    std::function<void(const DownloadProgress&)> onProgress;
    std::function<void(const DownloadEnd&)> onEnd;
    fs::path target;
    fs::path part;
    std::shared_ptr<Shared> shared;
  };
  // Ids count up and are not handed out again, so an answer still on its way cannot hit a newer
  // request.
  RequestId nextId = 1;
  std::unordered_map<RequestId, Entry> entries;

  // --- handed to the worker ---
  std::mutex queueMutex;
  // The two lists and the stopping flag are guarded by queueMutex.
  std::vector<std::unique_ptr<Transfer>> toStart;
  std::vector<RequestId> toCancel;
  bool stopping = false;
  // The worker drives this handle. While it runs, the event thread calls just curl_multi_wakeup on
  // it, which libcurl allows from another thread.
  CURLM* multi = nullptr;
  std::thread worker;
  // What the worker hands back (answers, progress), taken on the event thread
  // while the client lives.
  Inbox answers;

  RequestId start(HttpRequest req, bool isDownload, fs::path target, Entry entry);
  void workerLoop();
  void finish(Transfer& t, CURLcode result);
  // Delivers t.setupError as a failure: an address refused before it was used.
  void refuse(Transfer& t);

  // Posts a request's HttpResponse or a download's DownloadEnd to the event thread.
  template <class Answer>
  void post(Answer answer);
  void deliver(HttpResponse r);
  void deliverProgress(RequestId id);
  void deliver(DownloadEnd e);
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
  // CURL_SOCKET_BAD makes libcurl fail the connection. Address families other than IPv4 and IPv6
  // end here too.
  if (!loopback) return CURL_SOCKET_BAD;
  return ::socket(address->family, address->socktype, address->protocol);
}

// The worker's side of one request. It is built on the event thread, passes through toStart and
// then belongs to the worker. libcurl holds pointers to it, so it must stay at one address, which
// is why it is kept in a unique_ptr.
struct Transfer {
  RequestId id = 0;
  HttpRequest req;
  bool isDownload = false;
  fs::path part;
  std::shared_ptr<Shared> shared;
  HttpClient::Core* core = nullptr;  // outlives the transfer: the worker ends first

  CURL* easy = nullptr;
  // libcurl does not copy the list, so it has to live as long as the transfer uses it.
  curl_slist* headers = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::string body;
  // Set when setup() or redirect() turns the request down; refuse() delivers it.
  std::string setupError;
  int fd = -1;
  // Stays true once the part file has been created, which tells finish() whether an empty download
  // still needs one.
  bool opened = false;
  std::string writeError;
  bool tooLarge = false;
  // The kept text of a failed answer is full; the rest of it is not read.
  bool errorTextFull = false;
  std::int64_t written = 0;
  std::int64_t limit = 0;  // bytes of body taken
  std::string url;         // the address of the hop under way
  std::string method;      // upper case; a redirect may turn it into GET
  int hops = 0;
  long timeoutMs = 0;  // for all hops together; 0: none
  std::chrono::steady_clock::time_point started{};

  // The easy handle must be out of the multi handle by now; workerLoop() removes it before it
  // erases a transfer.
  ~Transfer() {
    if (fd >= 0) ::close(fd);
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }

  long status() const {
    // Stays 0 when no answer has come, or when the request was refused before a handle existed.
    long code = 0;
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  bool openPart() {
    // cancel() sets the flag and removes the file under this same lock. So either the file is
    // opened first and then removed, or it is not opened at all. A cancelled request returns false
    // with writeError empty, which finish() relies on.
    std::lock_guard lock(shared->mu);
    if (shared->cancelled) return false;
    fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      writeError = std::string("open failed: ") + std::strerror(errno);
      return false;
    }
    opened = true;
    return true;
  }

  void postProgress() {
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    bool post = false;
    {
      std::lock_guard lock(shared->mu);
      shared->transferred = written;
      shared->estimated = length >= 0 ? static_cast<std::int64_t>(length) : -1;
      // Posts when no earlier call is waiting. Three writes of 16 KB before the event thread gets
      // its turn make one call that reports 48 KB.
      if (!shared->progressPosted) post = shared->progressPosted = true;
    }
    if (post) {
      // Takes the id and not the transfer, which may be gone when the call runs.
      core->answers.post([c = core, rid = id] { c->deliverProgress(rid); });
    }
  }

  // Takes one piece of the body. Returning less than size makes libcurl stop with a write error;
  // the fields set just before tell finish() the real reason.
  std::size_t onData(const char* data, std::size_t size) {
    if (shared->cancelled) return 0;
    if (!isDownload) {
      // Checked before anything is added, and the limit itself is allowed: with 90 bytes held and
      // a limit of 100, a piece of 10 fits and one of 11 stops the transfer.
      if (static_cast<std::int64_t>(body.size() + size) > limit) {
        tooLarge = true;
        return 0;
      }
      body.append(data, size);
      return size;
    }
    if (!isSuccess(status())) {
      // The text of a failed answer (or of a redirect) is kept, bounded, for the
      // end event; no file. An endless one is not read past that.
      const std::size_t room = kMaxErrorBodyBytes - body.size();
      // With 60000 bytes held, room is 5536; a piece of 10000 adds those 5536 and ends the
      // reading. The body cannot pass the cap, so the subtraction for room does not wrap.
      body.append(data, std::min(size, room));
      if (size > room) {
        errorTextFull = true;
        return 0;
      }
      return size;
    }
    if (written + static_cast<std::int64_t>(size) > limit) {
      tooLarge = true;
      return 0;
    }
    // The file is created at the first piece of a successful body, so redirects and failed answers
    // leave none.
    if (fd < 0 && !openPart()) return 0;
    std::size_t left = size;
    // write() may take less than it was given, so the loop goes on from the first byte not yet
    // written; a call interrupted by a signal is tried again.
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

  // Why an address may not be handed to libcurl; empty when it may.
  static std::string refusalOf(const std::string& address, const HttpClient::Options& options) {
    // The scheme is empty when the URL does not parse or names none, so such an address is refused
    // here as well.
    const std::string scheme = lower(urlPart(address, CURLUPART_SCHEME));
    if (scheme != "http" && scheme != "https") return "refused: not an http or https address";
    if (options.loopbackOnly && !HttpClient::isLoopbackUrl(address))
      return "refused: not an address on this machine (" + urlPart(address, CURLUPART_HOST) + ")";
    return {};
  }

  void handOver(const HttpClient::Options& options) {
    // Called for the first address and again for each redirect, before libcurl gets it.
    if (options.onHandOver) options.onHandOver(url);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  }

  // Prepares the easy handle; false (with setupError) when the request is refused.
  bool setup(const HttpClient::Options& options) {
    // The checks on the request come before the easy handle is made, so a refusal among them
    // reports status 0.
    if (req.url.empty()) {
      setupError = "empty URL";
      return false;
    }
    url = req.url;
    setupError = refusalOf(url, options);
    if (!setupError.empty()) return false;
    if (options.loopbackOnly && !options.proxy.empty()) {
      const std::string proxy =
          options.proxy.find("://") == std::string::npos ? "http://" + options.proxy : options.proxy;
      if (!HttpClient::isLoopbackUrl(proxy)) {
        setupError = "refused: the proxy is not on this machine";
        return false;
      }
    }
    for (const auto& [name, value] : req.headers) {
      // A colon inside the name would move the point where the name ends and the value begins.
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
    // Lets workerLoop() get from a finished handle back to its transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for its timeouts, which do not go well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    // Redirects are followed here (redirect()), so that each address is checked
    // before libcurl would look its host up.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (options.loopbackOnly) {
      // Should a name of this machine ever stand for another address.
      curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openLoopbackSocket);
    }
    // Set even when empty: libcurl then uses no proxy at all, whatever the environment variables
    // say.
    curl_easy_setopt(easy, CURLOPT_PROXY, options.proxy.c_str());
    if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    // A negative value means "not given" and takes the default, while 0 turns the limit off. By
    // default a request is limited in total time and a download by how long it may stall, since a
    // large file can rightly take long.
    double timeout = req.timeoutSeconds >= 0 ? req.timeoutSeconds : (isDownload ? 0.0 : options.defaultTimeoutSeconds);
    double stall = req.stallSeconds >= 0 ? req.stallSeconds : (isDownload ? options.defaultDownloadStallSeconds : 0.0);
    started = std::chrono::steady_clock::now();
    if (timeout > 0) {
      // 0.0004 seconds would be cut to 0 ms, which libcurl reads as no timeout; the lower bound
      // makes it 1.
      auto ms = static_cast<long>(std::max(1.0, timeout * 1000.0));
      timeoutMs = ms;
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 30000L));
    } else {
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    }
    if (stall > 0) {
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      // Rounds to whole seconds: 2.4 gives 2 and 2.6 gives 3. 0.2 would give 0, which turns the
      // check off, so 1 is the least.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(stall + 0.5)));
    }

    method = req.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    // An announced length past the limit fails before any of the body comes (a
    // HEAD reads none, whatever its length says).
    if (method != "HEAD") curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
      // Changes just the word sent as the method; a body is added by the fields below.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // POST and PUT set the fields even for an empty body, or libcurl would try to read one through
    // its read callback. A body given with GET or HEAD is not sent.
    if (method == "POST" || method == "PUT" || (!req.body.empty() && method != "GET" && method != "HEAD")) {
      // libcurl keeps this pointer and makes no copy, so req must stay unchanged during the
      // transfer. The explicit size lets a body contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    }
    for (const auto& [name, value] : req.headers) {
      // In libcurl's notation "Name:" removes a header, while "Name;" sends it with an empty
      // value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers = curl_slist_append(headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    handOver(options);
    return true;
  }

  enum class Hop { Done, Follow, Refused };

  // After a complete answer: Follow when it is a redirect whose address passes
  // the checks (the handle then points there, ready to be added again), Refused
  // (with setupError) when it does not, Done when the answer is the last one.
  Hop redirect(const HttpClient::Options& options) {
    const long code = status();
    if (!isRedirect(code)) return Hop::Done;
    char* location = nullptr;
    // libcurl gives the full address here, with a relative Location already resolved against the
    // current one.
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (!location || !*location) return Hop::Done;  // no address to go to: this is the answer
    // Copied because the text belongs to the easy handle, which is about to be changed.
    std::string next = location;
    if (++hops > kMaxRedirects) {
      setupError = "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
      return Hop::Refused;
    }
    std::string refusal = refusalOf(next, options);
    if (!refusal.empty()) {
      setupError = "redirect " + refusal;
      return Hop::Refused;
    }
    // libcurl counts the timeout afresh for each hop, so the time spent is taken off: with 10
    // seconds allowed and 4 gone, the next hop gets 6000 ms.
    if (timeoutMs > 0) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      const long left = timeoutMs - static_cast<long>(spent.count());
      if (left <= 0) {
        setupError = "timed out after " + std::to_string(hops) + " redirects";
        return Hop::Refused;
      }
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, left);
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(left, 30000L));
    }
    // A 303 turns any method but HEAD into GET, and a 301 or 302 does so for POST. A PUT answered
    // with 301, or any request answered with 307 or 308, is sent again with its method and body.
    if ((code == 303 && method != "HEAD") || ((code == 301 || code == 302) && method == "POST")) {
      // A method word set earlier, such as PUT, would otherwise still be sent in place of GET.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      method = "GET";
    }
    // Drops the redirect's own text, so that it does not run into the next answer.
    body.clear();
    errorTextFull = false;
    url = std::move(next);
    handOver(options);
    return Hop::Follow;
  }

  std::string errorText(CURLcode result) const {
    // libcurl's message for this transfer is more exact than the general text for the code, but it
    // may be empty.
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
  // A request's own limit wins over the one in the options; 0 or less means none was given.
  if (req.maxBytes > 0) t->limit = req.maxBytes;
  else t->limit = isDownload ? options.maxDownloadBytes : static_cast<std::int64_t>(options.maxResponseBytes);
  if (isDownload) {
    entry.target = target;
    entry.part = HttpClient::partPath(target);
    t->part = entry.part;
  }
  t->req = std::move(req);
  entry.isDownload = isDownload;
  entry.shared = t->shared;
  entries.emplace(id, std::move(entry));
  {
    std::lock_guard lock(queueMutex);
    toStart.push_back(std::move(t));
  }
  // Without this the worker could sit in its poll for up to a second before it sees the new
  // request.
  curl_multi_wakeup(multi);
  return id;
}

template <class Answer>
void HttpClient::Core::post(Answer answer) {
  // The answer is moved into the call and holds nothing of the transfer, which the worker erases
  // right after posting.
  answers.post([this, answer = std::move(answer)]() mutable { deliver(std::move(answer)); });
}

void HttpClient::Core::finish(Transfer& t, CURLcode result) {
  long status = t.status();
  RequestId id = t.id;
  if (!t.isDownload) {
    HttpResponse r;
    r.requestId = id;
    r.status = status;
    // For a request any status counts as an answer: a 404 arrives with its body and isError unset.
    // A download treats the same status as an error, further down.
    if (result == CURLE_OK) {
      r.response = std::move(t.body);
    } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      // Reached when onData() counted past the limit, or when libcurl saw an announced length
      // above it and stopped before the body.
      r.isError = r.tooLarge = true;
      r.response = tooLargeText(t.limit);
    } else {
      r.isError = true;
      r.response = t.errorText(result);
    }
    post(std::move(r));
    return;
  }
  DownloadEnd e;
  e.requestId = id;
  e.status = status;
  e.bytesTransferred = t.written;
  if (result == CURLE_OK && isSuccess(status)) {
    bool ok = true;
    if (t.fd < 0 && !t.opened) ok = t.openPart();  // an empty body still makes a file
    // Write errors the system has held back can show up here or at the close below, so both are
    // checked before the file may take the target's name.
    if (ok && t.fd >= 0 && ::fsync(t.fd) != 0) {
      t.writeError = writeErrorText(errno);
      ok = false;
    }
    if (t.fd >= 0) {
      if (::close(t.fd) != 0 && ok) {
        // An earlier error is kept; the result of close() counts when all went well until then.
        t.writeError = writeErrorText(errno);
        ok = false;
      }
      // Keeps the destructor from closing the same number again, which might by then belong to
      // another file.
      t.fd = -1;
    }
    if (!ok) {
      e.isError = true;
      // openPart() fails without a text just when the request was cancelled.
      e.response = t.writeError.empty() ? std::string("cancelled") : t.writeError;
    }
  } else {
    e.isError = true;
    if (result == CURLE_OK) {
      // The server answered, but not with a success: its text becomes the error text.
      e.response = std::move(t.body);
    } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      e.tooLarge = true;
      e.response = tooLargeText(t.limit);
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
  post(std::move(e));
}

void HttpClient::Core::refuse(Transfer& t) {
  if (t.fd >= 0) {
    ::close(t.fd);
    t.fd = -1;
  }
  // A request and a download fail alike: the reason, and the redirect's status
  // (0 when nothing was sent).
  auto failure = [&t](auto answer) {
    answer.requestId = t.id;
    answer.isError = true;
    answer.status = t.status();
    answer.response = t.setupError;
    return answer;
  };
  if (t.isDownload) post(failure(DownloadEnd{}));
  else post(failure(HttpResponse{}));
}

void HttpClient::Core::workerLoop() {
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> running;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> starts;
    std::vector<RequestId> cancels;
    {
      std::lock_guard lock(queueMutex);
      if (stopping) break;
      // Takes both lists in one step, so the lock is not held during setup or network work.
      starts.swap(toStart);
      cancels.swap(toCancel);
    }
    for (auto& t : starts) {
      // Started and cancelled before the worker got here: no handle is made, and the cancel below
      // finds nothing to remove.
      if (t->shared->cancelled) continue;
      if (!t->setup(options)) {
        refuse(*t);
        continue;
      }
      curl_multi_add_handle(multi, t->easy);
      // Moving the unique_ptr leaves the transfer where it is, so the pointers given to libcurl
      // stay good.
      running.emplace(t->id, std::move(t));
    }
    for (RequestId id : cancels) {
      auto it = running.find(id);
      // The transfer may have ended already, or was not started.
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
      // Read before the handle is removed, since removing it makes msg invalid.
      CURLcode result = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      if (!t) continue;
      RequestId id = t->id;
      // A failed answer whose kept text is full is complete enough.
      if (t->errorTextFull && result == CURLE_WRITE_ERROR) result = CURLE_OK;
      if (!t->shared->cancelled && result == CURLE_OK) {
        const Transfer::Hop hop = t->redirect(options);
        if (hop == Transfer::Hop::Follow) {
          // The transfer stays in running; taking its handle out and adding it again is what makes
          // libcurl start the next hop.
          curl_multi_add_handle(multi, t->easy);
          continue;
        }
        if (hop == Transfer::Hop::Refused) {
          refuse(*t);
          running.erase(id);
          continue;
        }
      }
      // A cancel that comes just after this test does no harm: deliver() finds no entry and drops
      // the answer.
      if (!t->shared->cancelled) finish(*t, result);
      running.erase(id);
    }
    // Sleeps until a socket is ready, a libcurl timer is due or curl_multi_wakeup is called, for a
    // second at most.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [id, t] : running) curl_multi_remove_handle(multi, t->easy);
  running.clear();
}

void HttpClient::Core::deliver(HttpResponse r) {
  auto it = entries.find(r.requestId);
  if (it == entries.end()) return;  // cancelled
  // The listener is moved out and the entry erased before the call, so it may start or cancel
  // requests, and the finished one no longer counts as active.
  auto fn = std::move(it->second.onComplete);
  entries.erase(it);
  if (fn) fn(r);
}

void HttpClient::Core::deliverProgress(RequestId id) {
  auto it = entries.find(id);
  if (it == entries.end()) return;
  DownloadProgress p;
  p.requestId = id;
  {
    std::lock_guard lock(it->second.shared->mu);
    // Cleared under the same lock that guards the numbers: a write after this point posts a new
    // call, so no later state is lost.
    it->second.shared->progressPosted = false;
    p.bytesTransferred = it->second.shared->transferred;
    p.bytesEstimated = it->second.shared->estimated;
  }
  if (it->second.onProgress) {
    auto fn = it->second.onProgress;  // the listener may cancel its own download
    fn(p);
  }
}

void HttpClient::Core::deliver(DownloadEnd e) {
  auto it = entries.find(e.requestId);
  if (it == entries.end()) return;  // cancelled: its file was removed then
  Entry entry = std::move(it->second);
  entries.erase(it);
  e.path = entry.target;
  std::error_code ec;
  if (!e.isError) {
    // The part file lies in the target's directory, so this is a plain rename on one file system,
    // and an existing target is replaced in one step.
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
  core_ = std::make_unique<Core>(runtime, std::move(options));
  // Must exist before the thread starts, because workerLoop() uses it without a check.
  core_->multi = curl_multi_init();
  core_->worker = std::thread([core = core_.get()] { core->workerLoop(); });
  handles_ = std::make_shared<CallbackRegistry>([this](int, std::uint64_t id) { cancel(id); },
                                                [this](int, std::uint64_t id) { return isActive(id); });
}

HttpClient::~HttpClient() {
  handles_.reset();
  {
    std::lock_guard lock(core_->queueMutex);
    core_->stopping = true;
  }
  // Gets the worker out of its poll, so that the join does not wait for the second to pass.
  curl_multi_wakeup(core_->multi);
  if (core_->worker.joinable()) core_->worker.join();
  core_->toStart.clear();
  // Nothing undelivered may leave a partial file behind.
  for (auto& [id, entry] : core_->entries) {
    if (!entry.isDownload) continue;
    std::error_code ec;
    // Done after the join, as a running worker could create the file again. This also covers
    // downloads that finished but were not yet delivered.
    fs::remove(entry.part, ec);
  }
  core_->entries.clear();
  curl_multi_cleanup(core_->multi);
  core_->multi = nullptr;
}

bool HttpClient::isLoopbackUrl(const std::string& url) {
  const std::string host = lower(urlPart(url, CURLUPART_HOST));
  if (host == "localhost") return true;  // libcurl answers this name itself
  // Otherwise only an address literal: a name could mean anything once looked up.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    in6_addr a6{};
    return ::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
  }
  in_addr a4{};
  // A name that just starts like an address, such as "127.0.0.1.example.com", does not parse and
  // is turned down.
  return ::inet_pton(AF_INET, host.c_str(), &a4) == 1 && (ntohl(a4.s_addr) >> 24) == 127;
}

Handle HttpClient::handleFor(RequestId id) { return Handle(handles_, 0, id); }

Handle HttpClient::request(HttpRequest req, std::function<void(const HttpResponse&)> onComplete) {
  Core::Entry entry;
  entry.onComplete = std::move(onComplete);
  return handleFor(core_->start(std::move(req), false, {}, std::move(entry)));
}

Handle HttpClient::download(std::string url, fs::path target, std::function<void(const DownloadProgress&)> onProgress,
                            std::function<void(const DownloadEnd&)> onEnd) {
  HttpRequest req;
  req.url = std::move(url);
  return download(std::move(req), std::move(target), std::move(onProgress), std::move(onEnd));
}

Handle HttpClient::download(HttpRequest req, fs::path target, std::function<void(const DownloadProgress&)> onProgress,
                            std::function<void(const DownloadEnd&)> onEnd) {
  Core::Entry entry;
  entry.onProgress = std::move(onProgress);
  entry.onEnd = std::move(onEnd);
  return handleFor(core_->start(std::move(req), true, std::move(target), std::move(entry)));
}

// Ends a request without calling its listeners. False when the id is unknown or its end has been
// delivered.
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
    // Queued even if the worker is already done with the request; it then skips the id.
    core_->toCancel.push_back(id);
  }
  curl_multi_wakeup(core_->multi);
  return true;
}

void HttpClient::cancelAll() {
  std::vector<RequestId> ids;
  // The ids are copied first because cancel() erases from the map being walked.
  for (const auto& [id, e] : core_->entries) ids.push_back(id);
  for (RequestId id : ids) cancel(id);
}

// A request stays active until its end is delivered, even when the worker has finished with it.
bool HttpClient::isActive(RequestId id) const { return core_->entries.count(id) > 0; }

std::size_t HttpClient::activeCount() const { return core_->entries.size(); }

fs::path HttpClient::partPath(const fs::path& target) {
  fs::path p = target;
  // Appends to the whole name and does not replace the extension: "a.zip" becomes "a.zip.part".
  p += ".part";
  return p;
}

}  // namespace engine
