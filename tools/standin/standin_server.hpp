#pragma once
// The stand-in for the maker's servers, for development and tests. It listens on
// 127.0.0.1 only and serves:
//   GET  any path under the root directory (promo configuration and images, pack
//        archives); no directory listings, nothing outside the root
//   GET  /xp/errorhandler.php   error reports (query string)
//   GET  /xp//loghandler.php    log submissions (the path has two slashes; the
//                               one-slash form is taken too)
//   POST /collect               analytics hits (form-encoded body)
//   GET  /ping                  the connectivity probe ("pong")
//   POST /_standin/fault        sets a fault: {"path": "/p.zip", "fault": "404"}
//                               ("fault": "none" clears it); {"clear": true} clears all
//   GET  /_standin/faults       the faults in force, as JSON
// Every request is appended to the log file as one JSON line:
//   {"time": <unix s>, "method": "GET", "path": "/xp/errorhandler.php",
//    "endpoint": "error"|"log"|"collect"|"ping"|"file"|"control", "query": {...},
//    "form": {...} (POST), "status": 200, "fault": "404" (when one applied)}
//
// Faults, per path (exact, or a prefix ending in "*"), from a JSON file and the
// control endpoint:
//   "404", "500"       that status with a short text body
//   "html"             200 with an HTML page instead of the content
//   "slow"             the real answer, trickled: chunkBytes every intervalMs
//   "truncate"         the real headers, then only the first half (or `bytes`) of the
//                      body before the connection closes
//   "noanswer"         nothing at all for holdMs (default 30 s) or until the server stops
// A fault is a text ("404") or an object {"fault": "slow", "chunkBytes": 256,
// "intervalMs": 50, "bytes": 100, "holdMs": 1000}. The faults file is an object
// of path -> fault, optionally under the key "faults".

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct Fault {
  std::string kind;  // "404", "500", "html", "slow", "truncate", "noanswer"
  std::size_t chunkBytes = 256;
  double intervalMs = 50;
  std::optional<std::size_t> bytes = std::nullopt;  // truncate: bytes sent
  double holdMs = 30000;

  static bool isKind(const std::string& kind);
  // From a text or an object; nullopt (with a message in *error) when malformed.
  static std::optional<Fault> fromJsonText(const std::string& jsonText, std::string* error = nullptr);
};

struct Options {
  std::filesystem::path root;
  int port = 0;                   // 0 picks a free port
  std::filesystem::path logFile;  // empty: no log
  std::filesystem::path faultsFile;
};

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 and starts serving on a thread of its own; answers the port.
  // Throws std::runtime_error when the root is not a folder, the faults file is
  // bad or the port cannot be bound.
  int start();
  // Stops serving and waits for the running requests (held ones are released).
  void stop();
  int port() const { return port_; }
  std::string host() const { return "127.0.0.1"; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void setFault(const std::string& path, Fault fault);
  void clearFault(const std::string& path);
  void clearFaults();
  std::optional<Fault> faultFor(const std::string& path) const;
  // Reads a faults file (path -> fault); throws std::runtime_error when malformed.
  void loadFaults(const std::filesystem::path& file);
  // The requests handled so far (the newest 10000), as the log file's JSON lines.
  std::vector<std::string> received() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace standin
