#pragma once
// The program's options. The engine registers its own; the game adds more with
// addOption before parse:
//
//   engine::CommandLine cl;
//   cl.addOption("settings", "FILE", "read the settings from FILE",
//                [&](const std::string& v) { settingsFile = v; });
//   auto parsed = cl.parse(argc, argv);
//   if (!parsed.run) { std::fputs(parsed.message.c_str(), parsed.exitCode ? stderr : stdout); return parsed.exitCode; }
//   engine::Engine engine(cl.options());
//
// A handler rejects a bad value by throwing (std::invalid_argument or any
// std::exception): parse then answers exit code 2 with the message. --help answers
// exit code 0 with the help text.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/input_script.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/standin_settings.hpp"

namespace engine {

struct ScreenshotRequest {
  std::filesystem::path file;
  double atMs = 0;
};

struct EngineOptions {
  bool headless = false;
  int windowWidth = 960, windowHeight = 640;  // pixels (headless: the screenshot size)
  std::vector<ScreenshotRequest> screenshots;
  std::optional<std::filesystem::path> inputScriptFile;
  InputScript inputScript;
  std::optional<double> quitAtMs;
  // One line per frame: its frame-clock time, the real ms of its update and of its draw.
  std::optional<std::filesystem::path> frameLog;
  // Base directories; empty means the default (BaseDirs::defaults).
  std::filesystem::path documents, caches, temp, resources;
  std::filesystem::path executable;  // argv[0]
  DeviceProfile profile = DeviceProfile::desktopDefault();
  StandinSettings standins;
  // Audio through SDL_mixer; off, the null backend plays nothing (headless default).
  std::optional<bool> audio;
  // HTTP only to this machine's loopback addresses (the test harness sets it).
  bool networkLoopbackOnly = false;
  // The wall clock a virtual clock starts at (seconds); < 0 takes the real one.
  double wallClockStart = -1;
  // Draw the phone stand-ins (test ads, alerts, the photo picker) on the stage.
  bool standinOverlays = true;
  // Headless: how long (real ms) a frame may wait for work on this machine
  // before the run is taken as hung and ends.
  double workWaitLimitMs = 120000;
};

class CommandLine {
 public:
  // valueName "" means a flag without a value.
  using Handler = std::function<void(const std::string& value)>;

  struct Result {
    bool run = true;  // false: exit now with exitCode, after printing message
    int exitCode = 0;
    std::string message;  // the help text, or the error with a hint
  };

  CommandLine();

  void addOption(std::string name, std::string valueName, std::string help, Handler handler);
  bool hasOption(std::string_view name) const;

  Result parse(int argc, const char* const* argv);
  Result parse(const std::vector<std::string>& args);  // args[0] is the program

  std::string helpText() const;
  const EngineOptions& options() const { return options_; }
  EngineOptions& options() { return options_; }

 private:
  struct Option {
    std::string name;
    std::string valueName;
    std::string help;
    Handler handler;
    bool engine = false;
  };
  const Option* find(std::string_view name) const;
  void finish();

  std::vector<Option> table_;
  EngineOptions options_;
  std::string program_ = "glintwood";
  std::optional<std::filesystem::path> pendingShot_;
};

// "960x640" -> {960, 640}; throws std::invalid_argument.
std::pair<int, int> parseWindowSize(std::string_view text);
// A non-negative number of milliseconds; throws std::invalid_argument.
double parseMilliseconds(std::string_view text, std::string_view what);

}  // namespace engine
