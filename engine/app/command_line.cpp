/*
 * Turns the argument list into an EngineOptions by way of a table of named options, each with a
 * handler that writes its setting. The constructor fills the table with the engine's entries, and
 * addOption appends or replaces entries before parse. parse then looks up each argument and runs
 * its handler in command-line order, turning a thrown std::exception into a result with exit code
 * 2. Handlers share options_ and pendingShot_, so the order of arguments can matter.
 */
#include "engine/app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace engine {

// Splits at the first 'x' and accepts sides from 16 to 16384 inclusive. Both numbers must use up
// their whole half: "960x640x2" fails because the second one stops at the next 'x'.
std::pair<int, int> parseWindowSize(std::string_view text) {
  auto x = text.find('x');
  auto bad = [&] {
    return std::invalid_argument("bad window size '" + std::string(text) + "' (expected WxH, e.g. 960x640)");
  };
  if (x == std::string_view::npos) throw bad();
  int w = 0, h = 0;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
    throw bad();
  if (w < 16 || h < 16 || w > 16384 || h > 16384) throw bad();
  return {w, h};
}

// The whole text must be one number, so "500ms" is refused. from_chars also reads "inf" and "nan",
// which is why finiteness is tested separately.
double parseMilliseconds(std::string_view text, std::string_view what) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < 0) {
    throw std::invalid_argument("bad " + std::string(what) + " '" + std::string(text) +
                                "' (expected milliseconds, 0 or more)");
  }
  return v;
}

// The handlers capture this and write into its options_, so the object must stay in place from
// construction through parse.
CommandLine::CommandLine() {
  auto add = [&](std::string name, std::string value, std::string help, Handler h) {
    addOption(std::move(name), std::move(value), std::move(help), std::move(h));
    // back() is the entry just added only because the names below are all distinct; for a repeated
    // name addOption would replace an entry elsewhere in the table.
    table_.back().engine = true;
  };
  // Needs no handler, since parse answers this name before it would call one.
  add("help", "", "show this help and exit", nullptr);
  add("headless", "", "run without a window; the clocks are virtual (a 30 s run takes well under a second)",
      [this](const std::string&) { options_.headless = true; });
  add("screenshot", "FILE", "save the screen as a PNG at the time given by the --at that follows (repeatable)",
      [this](const std::string& v) {
        // One file waits at a time: "--screenshot a.png --at 500 --screenshot b.png --at 900"
        // gives two requests, while two --screenshot in a row are an error.
        if (pendingShot_) throw std::invalid_argument("--screenshot " + pendingShot_->string() + " needs --at MS");
        if (v.empty()) throw std::invalid_argument("--screenshot needs a file name");
        pendingShot_ = v;
      });
  add("at", "MS", "frame-clock time of the preceding --screenshot", [this](const std::string& v) {
    if (!pendingShot_) throw std::invalid_argument("--at must follow --screenshot FILE");
    options_.screenshots.push_back({*pendingShot_, parseMilliseconds(v, "--at time")});
    pendingShot_.reset();
  });
  add("input-script", "FILE", "replay timed input (tap, drag, key, suspend, resume, memorywarning, dropfile)",
      [this](const std::string& v) {
        options_.inputScript = InputScript::load(v);  // throws with a clear message
        options_.inputScriptFile = v;
      });
  add("quit-at", "MS", "end the run at MS of the frame clock, as closing the window does",
      [this](const std::string& v) { options_.quitAtMs = parseMilliseconds(v, "--quit-at time"); });
  add("frame-log", "FILE", "write a line per frame: its frame-clock time, the real ms of its update and of its draw",
      [this](const std::string& v) {
        if (v.empty()) throw std::invalid_argument("--frame-log needs a file name");
        options_.frameLog = v;
      });
  add("loopback-only", "", "talk only to servers on this machine (127.0.0.1, localhost)",
      [this](const std::string&) { options_.networkLoopbackOnly = true; });
  add("window", "WxH", "window size in pixels (e.g. 1280x600)", [this](const std::string& v) {
    auto [w, h] = parseWindowSize(v);
    options_.windowWidth = w;
    options_.windowHeight = h;
  });
  add("documents", "DIR", "documents directory (the player's saved state)",
      [this](const std::string& v) { options_.documents = v; });
  add("caches", "DIR", "caches directory", [this](const std::string& v) { options_.caches = v; });
  add("temp", "DIR", "temporary directory", [this](const std::string& v) { options_.temp = v; });
  add("resources", "DIR", "resource directory (what ships with the game)", [this](const std::string& v) {
    // With the error_code overload a failed lookup returns false instead of throwing, so it gets
    // the same message as a path that is no folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(v, ec)) throw std::invalid_argument("--resources " + v + " is not a folder");
    options_.resources = v;
  });
  // Replaces the whole profile, with the current one as the base. Flags such as --store or
  // --locale given after it therefore act on the loaded profile.
  add("profile", "FILE", "device profile (JSON) laid over the desktop default",
      [this](const std::string& v) { options_.profile = DeviceProfile::fromFile(v, options_.profile); });
  add("store", "NAME", "target store: google, amazon, samsung, apple or none",
      [this](const std::string& v) { options_.profile.applyFlag("store", v); });
  add("platform", "NAME", "platform: android, ios, macos, win32, linux, ...",
      [this](const std::string& v) { options_.profile.applyFlag("platform", v); });
  add("simulator", "", "run as in the simulator",
      [this](const std::string&) { options_.profile.applyFlag("simulator", "true"); });
  add("locale", "ID", "system locale, e.g. de_DE or pt_BR",
      [this](const std::string& v) { options_.profile.applyFlag("locale", v); });
  add("api-level", "N", "Android API level",
      [this](const std::string& v) { options_.profile.applyFlag("api-level", v); });
}

// Keeps names unique and free of leading dashes, so "--settings" and "settings" are the same
// option. A replaced entry keeps its place in the table but moves to the game's section of the
// help.
void CommandLine::addOption(std::string name, std::string valueName, std::string help, Handler handler) {
  while (name.starts_with("-")) name.erase(0, 1);
  for (auto& o : table_) {
    if (o.name == name) {  // the later registration wins (the game may refine one)
      o.valueName = std::move(valueName);
      o.help = std::move(help);
      o.handler = std::move(handler);
      o.engine = false;
      return;
    }
  }
  table_.push_back({std::move(name), std::move(valueName), std::move(help), std::move(handler)});
}

bool CommandLine::hasOption(std::string_view name) const { return find(name) != nullptr; }

const CommandLine::Option* CommandLine::find(std::string_view name) const {
  for (const auto& o : table_) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

std::string CommandLine::helpText() const {
  std::ostringstream out;
  out << "Usage: " << program_ << " [options]\n\nOptions:\n";
  // The first pass prints the engine's options, the second the others, whose heading is left out
  // when there are none.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      bool any = false;
      for (const auto& o : table_) any = any || !o.engine;
      if (!any) break;
      out << "\nGame options:\n";
    }
    for (const auto& o : table_) {
      if (o.engine != (pass == 0)) continue;
      std::string left = "  --" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
      out << left;
      // Help texts start at column 26: "  --window WxH" is 14 characters and gets 12 spaces. A
      // left part of 26 or more puts its help on the next line.
      if (left.size() < 26) {
        out << std::string(26 - left.size(), ' ');
      } else {
        out << "\n" << std::string(26, ' ');
      }
      out << o.help << "\n";
    }
  }
  return out.str();
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return parse(args);
}

// Stops at the first error, but settings made by earlier handlers remain in options_, so use them
// only when the result says run.
CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
  if (!args.empty()) {
    options_.executable = args[0];
    std::string base = std::filesystem::path(args[0]).filename().string();
    // A path ending in a slash has no file name; the default program name then stays.
    if (!base.empty()) program_ = base;
  }
  auto error = [&](const std::string& why) {
    return Result{false, 2, program_ + ": " + why + "\nTry '" + program_ + " --help' for the options.\n"};
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (!arg.starts_with("--") || arg.size() == 2) return error("unexpected argument '" + arg + "'");
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    // Only the first '=' splits, so "--documents=/a=b" yields "/a=b". "--caches=" counts as a
    // given, empty value.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Option* opt = find(name);
    if (!opt) return error("unknown option '--" + name + "'");
    // Matched by name ahead of any handler, so help wins even if the game registers its own
    // "help", and later arguments go unread.
    if (name == "help") return Result{false, 0, helpText()};
    if (opt->valueName.empty()) {
      if (value) {
        // A flag may be given a boolean value in the --name=value form.
        if (*value != "true" && *value != "1" && *value != "yes") {
          // A false value skips the handler and leaves the setting as it was.
          if (*value == "false" || *value == "0" || *value == "no") continue;
          return error("option '--" + name + "' takes no value");
        }
      }
      value = "";
    } else if (!value) {
      if (i + 1 >= args.size()) return error("option '--" + name + "' needs a value (" + opt->valueName + ")");
      // The next argument is taken whatever it looks like: "--documents --headless" names a
      // directory "--headless".
      value = args[++i];
    }
    try {
      if (opt->handler) opt->handler(*value);
    } catch (const std::exception& e) {
      return error(e.what());
    }
  }
  // Catches a last --screenshot that no --at followed.
  if (pendingShot_) return error("--screenshot " + pendingShot_->string() + " needs --at MS");
  finish();
  return Result{};
}

// Runs after all handlers, so the place of --headless does not matter. An audio choice already
// made through options() is kept; otherwise audio is on exactly when not headless.
void CommandLine::finish() {
  if (!options_.audio) options_.audio = !options_.headless;
}

}  // namespace engine
