#pragma once
// A promo test bed: fresh base directories with the shipped promo configuration and
// a few shipped images, a virtual clock, a real HTTP client and a loopback promo
// server whose answers each test sets per path (an answer may also go on forever).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/files/files.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/util/json.hpp"
#include "game/core/global_state.hpp"
#include "game/core/logger.hpp"
#include "game/core/settings.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_env.hpp"
#include "tests/engine/net/loopback_server.hpp"
#include "tests/game/core/console_lines.hpp"

namespace promotest {

struct Answer {
  int status = 200;
  std::string body;
  std::string type = "application/json";
  // The body again and again, without a length, until the client hangs up (or
  // kEndlessBound bytes have gone, so that a client that never stops still ends).
  bool endless = false;
};

inline constexpr std::size_t kEndlessBound = 256u << 20;
// What may still be on its way (socket buffers) when a client stops reading.
inline constexpr std::size_t kInFlightSlack = 32u << 20;

class PromoServer {
 public:
  PromoServer() {
    server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(req.target);
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      res.status = it->second.status;
      if (!it->second.endless) {
        res.set_content(it->second.body, it->second.type.c_str());
        return;
      }
      res.set_chunked_content_provider(it->second.type,
                                       [this, body = it->second.body](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= kEndlessBound) {
                                           sink.done();
                                           return true;
                                         }
                                         if (!sink.write(body.data(), body.size())) return false;
                                         endlessSent_ += body.size();
                                         return true;
                                       });
    });
    server_.start();
  }
  void set(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
  }
  std::vector<std::string> targets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }
  // Request targets whose path starts with prefix.
  std::vector<std::string> targetsUnder(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& t : targets())
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  std::string base() const { return server_.url("/promo/"); }
  // Bytes the endless answers got out.
  std::size_t endlessSent() const { return endlessSent_; }

 private:
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> targets_;
  std::atomic<std::size_t> endlessSent_{0};
  // Last, so it is destroyed first: its thread stops before the answers, the
  // recorded targets and the mutex its handler uses go away.
  testsupport::LoopbackServer server_;
};

inline std::string pngBytes() {
  static const std::string bytes = [] {
    auto dir = std::filesystem::temp_directory_path() / ("promo-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto bmp = engine::Bitmap::create(4, 4);
    bmp->savePng(dir / "x.png");
    auto data = engine::files::readFile(dir / "x.png", engine::ImageLimits::promo().maxFileBytes).value_or("");
    std::filesystem::remove_all(dir);
    return data;
  }();
  return bytes;
}

class PromoTest : public ::testing::Test {
 protected:
  PromoTest() : runtime_(engine::Runtime::Options{true, 60, 1767225600}), http_(runtime_) {
    root_ = std::filesystem::temp_directory_path() /
            ("promo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    dirs_.resource = root_ / "resource";
    dirs_.documents = root_ / "documents";
    dirs_.caches = root_ / "caches";
    dirs_.temporary = root_ / "tmp";
    dirs_.ensureWritable();
    std::filesystem::create_directories(dirs_.resource / "Promo/Bundle/Images");
    bundled_ = engine::files::readFile(
                   std::filesystem::path(GLINTWOOD_SOURCE_DIR) / "resources/tree/Promo/Bundle/promoConfig.json",
                   game::PromoConfig::kMaxConfigBytes)
                   .value_or("");
    writeBundled(bundled_);
    for (const char* name : {"critterly.png", "stompadon.png", "defaulticon.png"})
      engine::files::writeFile(dirs_.resource / "Promo/Bundle/Images" / name, pngBytes());
    config_.Market = "google";
    config_.packageName = "se.velmora.puzzle.glintwood.free";
    profile_.locale = "en_US";
    settings_.promoUrlBase = server_.base();
    settings_.dlcUrlBase = server_.base() + "dlc/";
    console_.attachTo(logger_);
    logger_.setSimulator(true);
    logger_.setLogLevel(game::LogLevel::Dump);
  }
  ~PromoTest() override {
    http_.cancelAll();
    std::filesystem::remove_all(root_);
  }

  static int& counter() {
    static int n = 0;
    return n;
  }

  game::PromoEnv env() {
    return game::PromoEnv{g_, config_, logger_, runtime_, http_, dirs_, profile_, settings_, random_};
  }

  nlohmann::json bundledJson() const { return *engine::parseJsonObject(bundled_); }
  void writeBundled(const std::string& text) {
    engine::files::writeFile(dirs_.resource / "Promo/Bundle/promoConfig.json", text);
  }
  void writeCache(const std::string& text) { engine::files::writeFile(dirs_.caches / "promoConfig.json", text); }
  std::optional<std::string> cacheText() {
    return engine::files::readFile(dirs_.caches / "promoConfig.json", game::PromoConfig::kMaxConfigBytes);
  }
  bool logged(const std::string& part) const { return console_.has(part); }
  bool wait(const std::function<bool()>& pred) { return runtime_.runUntil(pred, 20000); }

  PromoServer server_;
  engine::Runtime runtime_;
  engine::HttpClient http_;
  std::filesystem::path root_;
  engine::BaseDirs dirs_;
  std::string bundled_;
  game::GlobalState g_;
  game::AppConfig config_;
  game::Logger logger_;
  engine::DeviceProfile profile_;
  game::Settings settings_;
  // A fixed seed makes the experiment draws the same from run to run.
  std::mt19937 random_{7};
  game::testing::ConsoleLines console_;
};

}  // namespace promotest
