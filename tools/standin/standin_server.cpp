/*
 * Answers HTTP requests on the local machine from a folder and a few fixed endpoints, and can be
 * told to fail on chosen paths. A request goes to Impl::handle, which passes control paths on,
 * looks up the fault for the path, records the request and answers, with sendBody shaping slow and
 * cut-off bodies. Handlers run on the HTTP library's threads while the owner calls Server's
 * methods, so the fault table and the request log each have a mutex. start binds the port before
 * it launches the listening thread, and stop wakes waiting handlers before it joins that thread.
 */
#include "tools/standin/standin_server.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace standin {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kKeptRequests = 10000;  // in memory; the log file keeps all
constexpr std::size_t kMaxBody = 4 * 1024 * 1024;

// handle acts on 404, 500, html and noanswer, sendBody on slow and truncate; a kind added here
// without code in one of them would be accepted but answered normally. "none" is left out because
// it means the absence of a fault and is treated separately.
const char* const kKinds[] = {"404", "500", "html", "slow", "truncate", "noanswer"};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass, so "%2B" becomes a plus sign and not a space. A broken escape is kept as
// text: "%41" gives "A", while "50%" and "%zz" stay as they are.
std::string formDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "a=1&b=x+y" -> {"a": "1", "b": "x y"}; a repeated key keeps the last value.
json parseForm(std::string_view body) {
  json out = json::object();
  std::size_t pos = 0;
  while (pos <= body.size()) {
    // Splitting comes before decoding, so an escaped & or = inside a value stays part of it.
    std::size_t amp = body.find('&', pos);
    if (amp == std::string_view::npos) amp = body.size();
    std::string_view pair = body.substr(pos, amp - pos);
    if (!pair.empty()) {
      // Only the first = separates: "a=b=c" gives "b=c" for a. A key without = gets an empty text.
      const std::size_t eq = pair.find('=');
      const std::string key = formDecode(pair.substr(0, eq));
      const std::string value = eq == std::string_view::npos ? "" : formDecode(pair.substr(eq + 1));
      out[key] = value;
    }
    pos = amp + 1;
  }
  return out;
}

std::string contentTypeFor(const fs::path& p) {
  std::string ext = p.extension().string();
  // Lower-casing makes ".PNG" match ".png". The unsigned char is needed because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".zip") return "application/zip";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  if (ext == ".mp3") return "audio/mpeg";
  if (ext == ".ogg") return "audio/ogg";
  return "application/octet-stream";
}

// The leading-dot test also shuts out hidden files. Backslash and colon are refused because on
// Windows they can separate folders or name a drive.
bool isPlainComponent(std::string_view c) {
  if (c.empty() || c == "." || c == ".." || c.front() == '.') return false;
  return std::none_of(c.begin(), c.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u < 0x20 || u == 0x7f || ch == '\\' || ch == ':';
  });
}

// A request path as a file under root; nullopt for anything that could leave it.
std::optional<fs::path> fileUnder(const fs::path& root, const std::string& urlPath) {
  // Empty parts are skipped, so "/a//b" means a/b, while "/" alone names no file and gives
  // nullopt.
  fs::path rel;
  std::size_t pos = 0;
  bool any = false;
  while (pos <= urlPath.size()) {
    std::size_t slash = urlPath.find('/', pos);
    if (slash == std::string::npos) slash = urlPath.size();
    const std::string_view part = std::string_view(urlPath).substr(pos, slash - pos);
    if (!part.empty()) {
      if (!isPlainComponent(part)) return std::nullopt;
      rel /= std::string(part);
      any = true;
    }
    pos = slash + 1;
  }
  if (!any) return std::nullopt;
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(root / rel, ec);
  if (ec) return std::nullopt;
  // The root is resolved in the same way as the file; a root given as a relative path or through a
  // link would otherwise not match.
  const fs::path canonRoot = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  // Symbolic links must not lead outside the root either.
  auto [rootEnd, fullIt] = std::mismatch(canonRoot.begin(), canonRoot.end(), full.begin(), full.end());
  // The comparison goes by path component and must use up the whole root. With the root /srv/data,
  // /srv/data2/x fails here, though a comparison of plain text would let it pass.
  if (rootEnd != canonRoot.end()) return std::nullopt;
  if (!fs::is_regular_file(full, ec)) return std::nullopt;
  return full;
}

// Binary mode keeps the bytes unchanged. An empty file gives an empty string; nullopt means that
// it could not be opened.
std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Takes either a bare kind such as "slow" or an object with "fault" and optional settings;
// settings left out keep the defaults of Fault. "none" is returned as a valid result, and each
// caller decides what it means.
std::optional<Fault> faultFromJson(const json& v, std::string* error) {
  auto fail = [&](const std::string& m) -> std::optional<Fault> {
    if (error) *error = m;
    return std::nullopt;
  };
  Fault f;
  if (v.is_string()) {
    f.kind = v.get<std::string>();
  } else if (v.is_object()) {
    auto kind = v.find("fault");
    if (kind == v.end() || !kind->is_string()) return fail("a fault object needs \"fault\" as a text");
    f.kind = kind->get<std::string>();
    // A missing key counts as success and leaves out alone; only a wrong type or a negative number
    // fails.
    auto number = [&](const char* key, double& out) -> bool {
      auto it = v.find(key);
      if (it == v.end()) return true;
      if (!it->is_number() || it->get<double>() < 0) return false;
      out = it->get<double>();
      return true;
    };
    // bytes starts at -1 to tell "not given" from 0, which is a valid setting that sends nothing
    // of the body.
    double chunk = static_cast<double>(f.chunkBytes), bytes = -1;
    if (!number("chunkBytes", chunk) || !number("intervalMs", f.intervalMs) || !number("holdMs", f.holdMs) ||
        !number("bytes", bytes))
      return fail("fault settings must be numbers of at least 0");
    // At least 1, because a chunk of 0 bytes would never move a slow answer forward.
    f.chunkBytes = std::max<std::size_t>(1, static_cast<std::size_t>(chunk));
    if (bytes >= 0) f.bytes = static_cast<std::size_t>(bytes);
  } else {
    return fail("a fault is a text or an object");
  }
  if (f.kind == "none") return f;
  if (!Fault::isKind(f.kind)) return fail("unknown fault \"" + f.kind + "\"");
  return f;
}

// Uses the same keys that faultFromJson reads, so a listed fault can be sent back as a setting.
// bytes appears only if it was set.
json faultJson(const Fault& f) {
  json j = {{"fault", f.kind}, {"chunkBytes", f.chunkBytes}, {"intervalMs", f.intervalMs}, {"holdMs", f.holdMs}};
  if (f.bytes) j["bytes"] = *f.bytes;
  return j;
}

}  // namespace

bool Fault::isKind(const std::string& kind) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; });
}

std::optional<Fault> Fault::fromJsonText(const std::string& jsonText, std::string* error) {
  // Parsing with exceptions off turns bad input into a discarded value that can be tested.
  json v = json::parse(jsonText, nullptr, false);
  if (v.is_discarded()) {
    // A bare word such as 404 or slow is taken as the fault's kind.
    v = jsonText;
  }
  // 404 is valid JSON and arrives as a number, so it is turned back into the text "404" to match
  // the kinds.
  if (v.is_number_integer()) v = std::to_string(v.get<long long>());
  auto f = faultFromJson(v, error);
  // Here the caller asks for one fault, so "none" is an error and not a request to remove
  // something.
  if (f && f->kind == "none") {
    if (error) *error = "\"none\" is no fault";
    return std::nullopt;
  }
  return f;
}

struct Server::Impl {
  Options options;
  httplib::Server http;
  std::thread thread;
  // Mutable so that the const faultFor can lock it; logMutex likewise for received.
  mutable std::mutex faultsMutex;
  std::map<std::string, Fault> faults;
  mutable std::mutex logMutex;
  std::ofstream log;
  std::vector<std::string> received;
  std::mutex stopMutex;
  std::condition_variable stopCv;
  bool stopping = false;
  // Read and written by start and stop without a lock, so those two must not run at the same time.
  bool started = false;

  // Waits up to ms; false when the server is stopping.
  bool pause(double ms) {
    std::unique_lock lock(stopMutex);
    // wait_for returns the predicate's value, hence the negation. The predicate also covers early
    // wake-ups and a stop that came before the wait began.
    return !stopCv.wait_for(lock, std::chrono::duration<double, std::milli>(ms), [&] { return stopping; });
  }

  std::optional<Fault> faultFor(const std::string& path) const {
    std::lock_guard lock(faultsMutex);
    if (auto it = faults.find(path); it != faults.end()) return it->second;
    const Fault* best = nullptr;
    std::size_t bestLen = 0;
    for (const auto& [key, f] : faults) {
      if (key.empty() || key.back() != '*') continue;
      const std::string prefix = key.substr(0, key.size() - 1);
      // With >= instead of >, a bare "*", whose prefix is empty, can still match while bestLen is
      // 0.
      if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLen) {
        best = &f;
        bestLen = prefix.size();
      }
    }
    if (best) return *best;
    return std::nullopt;
  }

  void record(const httplib::Request& req, const std::string& endpoint, int status, const std::optional<Fault>& fault) {
    json line = {
        {"time",
         std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()},
        {"method", req.method},
        {"path", req.path},
        {"endpoint", endpoint},
        {"query", json::object()},
        {"status", status},
    };
    // The query string alone: for form posts httplib also merges the body into params.
    const std::size_t q = req.target.find('?');
    if (q != std::string::npos) line["query"] = parseForm(std::string_view(req.target).substr(q + 1));
    if (req.method == "POST") {
      // Tests only the start of the header, so a charset after the type does not matter.
      if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        line["form"] = parseForm(req.body);
      } else {
        line["body"] = req.body;
      }
    }
    if (fault) line["fault"] = fault->kind;
    // Bodies may hold bytes that are not valid UTF-8; without the replace handler, dump would
    // throw on them.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    // Taken only once the text is ready, to keep the lock short. It covers both the list and the
    // file, so the two keep the same order.
    std::lock_guard lock(logMutex);
    // Drops the oldest 1000 entries at once when 10000 are held, so the costly shift at the front
    // happens once per 1000 requests and not on each.
    if (received.size() >= kKeptRequests) received.erase(received.begin(), received.begin() + kKeptRequests / 10);
    received.push_back(text);
    if (log.is_open()) {
      // Flushing each line lets others read the log while the server runs.
      log << text << '\n';
      log.flush();
    }
  }

  // Sends `body` as the answer, shaped by the fault (404/500/html/noanswer are
  // handled before the content is known).
  void sendBody(httplib::Response& res, std::string body, const std::string& type, const std::optional<Fault>& fault) {
    if (fault && fault->kind == "slow") {
      // The library calls the provider after this function has returned, so the body must live in
      // shared ownership and the fault must be copied.
      auto data = std::make_shared<std::string>(std::move(body));
      const Fault f = *fault;
      res.set_content_provider(data->size(), type,
                               [this, data, f](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 const std::size_t n = std::min({f.chunkBytes, length, data->size() - offset});
                                 if (!sink.write(data->data() + offset, n)) return false;
                                 // No pause follows the last chunk: 10000 bytes in chunks of 4096
                                 // go out as 4096, 4096 and 1808 with two pauses. When the server
                                 // stops, pause returns false and the transfer is given up.
                                 return offset + n >= data->size() || pause(f.intervalMs);
                               });
      return;
    }
    if (fault && fault->kind == "truncate") {
      auto data = std::make_shared<std::string>(std::move(body));
      // Without a setting half the body is sent, 500 of 1001 bytes. A setting at or above the
      // body's size sends all of it.
      const std::size_t sent = std::min(data->size(), fault->bytes.value_or(data->size() / 2));
      // The full size is declared, so the client can tell that the body ended early.
      res.set_content_provider(data->size(), type,
                               [data, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= sent)
                                   return false;  // closes the connection short of the declared length
                                 const std::size_t n = std::min(length, sent - offset);
                                 return sink.write(data->data() + offset, n);
                               });
      return;
    }
    res.set_content(std::move(body), type);
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    const std::string& path = req.path;
    if (path.rfind("/_standin/", 0) == 0) return control(req, res);

    // The label goes into the log and also selects the answer below; paths that match none of the
    // names are looked up as files.
    std::string endpoint = "file";
    if (path == "/xp/errorhandler.php") endpoint = "error";
    else if (path == "/xp//loghandler.php" || path == "/xp/loghandler.php") endpoint = "log";
    else if (path == "/collect") endpoint = "collect";
    else if (path == "/ping") endpoint = "ping";

    // Looked up once, so a change made during the request cannot mix two faults in one answer.
    const std::optional<Fault> fault = faultFor(path);
    if (fault) {
      // These faults apply to any method and before the file lookup, so a path without a file can
      // still answer 500.
      if (fault->kind == "404" || fault->kind == "500") {
        res.status = fault->kind == "404" ? 404 : 500;
        res.set_content(res.status == 404 ? "Not Found" : "Internal Server Error", "text/plain");
        record(req, endpoint, res.status, fault);
        return;
      }
      // Imitates a network's sign-in page: the status is 200, so a client notices only by checking
      // the content.
      if (fault->kind == "html") {
        res.status = 200;
        res.set_content(
            "<!DOCTYPE html><html><head><title>Sign in</title></head><body><p>Please sign in to use this "
            "network.</p></body></html>",
            "text/html; charset=utf-8");
        record(req, endpoint, 200, fault);
        return;
      }
      if (fault->kind == "noanswer") {
        // Recorded before the wait, so the request shows up in the log while the client is still
        // waiting. Status 0 stands for no answer.
        record(req, endpoint, 0, fault);
        // Ends early when the server stops; either way a 504 follows.
        pause(fault->holdMs);
        res.status = 504;
        res.set_content("", "text/plain");
        return;
      }
    }

    if (endpoint == "error" || endpoint == "log" || endpoint == "ping") {
      if (req.method != "GET" && req.method != "HEAD") {
        res.status = 405;
        record(req, endpoint, res.status, fault);
        return;
      }
      // The log notes 200 before the body goes out, so a slow or cut-off answer is told apart only
      // by its "fault" entry.
      record(req, endpoint, 200, fault);
      sendBody(res, endpoint == "ping" ? "pong" : "OK", "text/plain", fault);
      return;
    }
    if (endpoint == "collect") {
      if (req.method != "POST") {
        res.status = 405;
        record(req, endpoint, res.status, fault);
        return;
      }
      record(req, endpoint, 200, fault);
      // A 1x1 transparent GIF, as analytics collectors answer.
      static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                          0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                          0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
      sendBody(res, std::string(reinterpret_cast<const char*>(gif), sizeof gif), "image/gif", fault);
      return;
    }

    // Other methods on file paths get 404, whereas the fixed endpoints answer 405.
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      record(req, endpoint, res.status, fault);
      return;
    }
    // A refused path and an unreadable file both end in the same 404.
    auto file = fileUnder(options.root, path);
    std::optional<std::string> data = file ? readFile(*file) : std::nullopt;
    if (!data) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      record(req, endpoint, 404, fault);
      return;
    }
    record(req, endpoint, 200, fault);
    sendBody(res, std::move(*data), contentTypeFor(*file), fault);
  }

  void control(const httplib::Request& req, httplib::Response& res) {
    auto answer = [&](int status, const json& body) {
      res.status = status;
      res.set_content(body.dump(), "application/json");
      record(req, "control", status, std::nullopt);
    };
    if (req.path == "/_standin/faults" && req.method == "GET") {
      json all = json::object();
      std::lock_guard lock(faultsMutex);
      for (const auto& [p, f] : faults) all[p] = faultJson(f);
      res.status = 200;
      res.set_content(all.dump(), "application/json");
      return;
    }
    if (req.path == "/_standin/fault" && req.method == "POST") {
      json body = json::parse(req.body, nullptr, false);
      if (!body.is_object()) return answer(400, {{"error", "the body must be a JSON object"}});
      // Only a true boolean clears, and it then wins over the other keys; with "clear": false the
      // request is read as a normal setting.
      if (auto clear = body.find("clear"); clear != body.end() && clear->is_boolean() && clear->get<bool>()) {
        std::lock_guard lock(faultsMutex);
        faults.clear();
        // answer takes logMutex while faultsMutex is still held, so code that holds logMutex must
        // not lock faultsMutex, or the two could deadlock.
        return answer(200, {{"ok", true}});
      }
      auto p = body.find("path");
      if (p == body.end() || !p->is_string() || p->get<std::string>().empty() || p->get<std::string>()[0] != '/')
        return answer(400, {{"error", "\"path\" must be a path starting with /"}});
      // A copy, so p still points into the untouched body when the path is read below.
      json spec = body;
      spec.erase("path");
      std::string error;
      auto f = faultFromJson(spec, &error);
      if (!f) return answer(400, {{"error", error}});
      std::lock_guard lock(faultsMutex);
      // "none" removes the entry for exactly this path; a pattern that covers the path stays in
      // force.
      if (f->kind == "none") faults.erase(p->get<std::string>());
      else faults[p->get<std::string>()] = *f;
      res.status = 200;
      res.set_content(json{{"ok", true}}.dump(), "application/json");
      return;
    }
    answer(404, {{"error", "unknown control request"}});
  }
};

// Only stores the options; folder, files and port are first touched in start.
Server::Server(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

// The thread must be joined before it is destroyed, or the program would be terminated.
Server::~Server() { stop(); }

void Server::loadFaults(const fs::path& file) {
  auto text = readFile(file);
  if (!text) throw std::runtime_error("cannot read the faults file " + file.string());
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error(file.string() + ": must hold a JSON object");
  // The table may be the whole document or sit under a "faults" key.
  if (auto inner = doc.find("faults"); inner != doc.end()) {
    if (!inner->is_object()) throw std::runtime_error(file.string() + ": \"faults\" must be an object");
    doc = *inner;
  }
  // Entries are collected apart first, so one bad entry throws without changing the live table.
  std::map<std::string, Fault> loaded;
  for (const auto& [path, spec] : doc.items()) {
    if (path.empty() || path[0] != '/')
      throw std::runtime_error(file.string() + ": \"" + path + "\" must start with /");
    std::string error;
    auto f = faultFromJson(spec, &error);
    if (!f) throw std::runtime_error(file.string() + ": " + path + ": " + error);
    if (f->kind != "none") loaded[path] = *f;
  }
  std::lock_guard lock(impl_->faultsMutex);
  // Merges into the table: a loaded path replaces its old fault, and other paths keep theirs.
  for (auto& [p, f] : loaded) impl_->faults[p] = f;
}

int Server::start() {
  // A second call on a running server just returns its port.
  if (impl_->started) return port_;
  std::error_code ec;
  if (!fs::is_directory(impl_->options.root, ec))
    throw std::runtime_error("the root " + impl_->options.root.string() + " is not a folder");
  if (!impl_->options.faultsFile.empty()) loadFaults(impl_->options.faultsFile);
  if (!impl_->options.logFile.empty()) {
    // Append mode keeps the lines of earlier runs.
    impl_->log.open(impl_->options.logFile, std::ios::app);
    if (!impl_->log) throw std::runtime_error("cannot open the log file " + impl_->options.logFile.string());
  }
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  // The library also routes HEAD requests to the Get handler, which is why handle accepts both.
  impl_->http.Get(".*", handler);
  impl_->http.Post(".*", handler);
  impl_->http.Put(".*", handler);
  impl_->http.Delete(".*", handler);
  impl_->http.set_keep_alive_max_count(100);
  impl_->http.set_payload_max_length(kMaxBody);

  const std::string host = "127.0.0.1";
  int port = impl_->options.port;
  if (port == 0) {
    // Port 0 lets the system choose a free port, which the return value then reports.
    port = impl_->http.bind_to_any_port(host);
  } else if (!impl_->http.bind_to_port(host, port)) {
    port = -1;
  }
  // Binding on the caller's thread lets a busy port be reported as an exception here.
  if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(impl_->options.port));
  port_ = port;
  impl_->started = true;
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  // stop() only reaches a server that has begun listening.
  while (!impl_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void Server::stop() {
  if (!impl_ || !impl_->started) return;
  {
    std::lock_guard lock(impl_->stopMutex);
    // Set under the mutex, so a handler about to sleep cannot miss the wake-up. It must come
    // before the join: a noanswer fault with a holdMs of 60000 could otherwise hold it up for a
    // minute.
    impl_->stopping = true;
  }
  impl_->stopCv.notify_all();
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->started = false;
}

// Neither path nor kind is checked here; a kind the handlers do not know is logged but answered
// normally.
void Server::setFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->faultsMutex);
  impl_->faults[path] = std::move(fault);
}

void Server::clearFault(const std::string& path) {
  std::lock_guard lock(impl_->faultsMutex);
  impl_->faults.erase(path);
}

void Server::clearFaults() {
  std::lock_guard lock(impl_->faultsMutex);
  impl_->faults.clear();
}

std::optional<Fault> Server::faultFor(const std::string& path) const { return impl_->faultFor(path); }

// Returns a copy made under the lock, oldest first, so the caller can read it while requests keep
// arriving.
std::vector<std::string> Server::received() const {
  std::lock_guard lock(impl_->logMutex);
  return impl_->received;
}

}  // namespace standin
