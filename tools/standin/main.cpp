// standin --root DIR [--port N] [--log FILE] [--faults FILE]
// Serves the stand-in for the maker's servers on 127.0.0.1 until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/standin/standin_server.hpp"

namespace {

// Writes to stderr, which keeps stdout free for the port line, and answers 2 for main to pass on
// as the exit status; the --help branch drops that value and exits with 0.
int usage(const char* why) {
  std::cerr << "standin: " << why << "\n"
            << "usage: standin --root DIR [--port N] [--log FILE] [--faults FILE]\n"
            << "  --port 0 (the default) picks a free port; the port is printed as\n"
            << "  \"listening on 127.0.0.1:PORT\".\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  standin::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage("serves promo files, pack archives and the report endpoints");
      return 0;
    }
    if (i + 1 >= argc) return usage(("missing value for " + std::string(arg)).c_str());
    const std::string value = argv[++i];
    if (arg == "--root") {
      options.root = value;
    } else if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      // *end catches trailing characters, as in "80x". The empty value needs its own test: strtol
      // would stop at the terminator at once and yield 0, a valid port.
      if (value.empty() || *end != '\0' || port < 0 || port > 65535) return usage("--port takes 0 to 65535");
      options.port = static_cast<int>(port);
    } else if (arg == "--log") {
      options.logFile = value;
    } else if (arg == "--faults") {
      options.faultsFile = value;
    } else {
      return usage(("unknown option " + std::string(arg)).c_str());
    }
  }
  if (options.root.empty()) return usage("--root is required");

  // Block the stop signals before any thread starts, then wait for one here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits this mask, so the server's threads leave both signals pending for
  // sigwait instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a client that has hung up then fails with an error rather than killing the process.
  std::signal(SIGPIPE, SIG_IGN);

  standin::Server server(options);
  int port = 0;
  try {
    port = server.start();
  } catch (const std::exception& e) {
    std::cerr << "standin: " << e.what() << "\n";
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", port);
  // Piped output is buffered in full, so without the flush a program waiting for the port would
  // read nothing.
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.stop();
  return 0;
}
