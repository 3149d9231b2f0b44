// The longest frames a player waits on, path by path: each path runs through the
// whole game (the composed app on a headless engine with its virtual clock),
// driven by a script of touches, with every frame drawn as the window draws it
// (the offscreen software renderer at the program's default window size, which
// blends and rasterises upright bitmaps and shapes itself) and
// timed through the engine's frame log. For each path it prints the frames
// measured, the longest frame (update plus draw), the 95th percentile and the
// frame-clock time of the longest, beside the 16.7 ms of one frame at 60 Hz.
//
//   build/release/bench/paths/bench_paths                 # every path
//   build/release/bench/paths/bench_paths --path win-next # one path (repeatable)
//   build/release/bench/paths/bench_paths --list          # the paths' names
//   build/release/bench/paths/bench_paths --keep-logs DIR # keep each path's frame log
//
// The times are measured, not judged: the exit code is 0 whatever they are, and 1
// only when a path could not be walked (a screen that never came, a button not
// found), so a run in CI checks that the paths still go through.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/files/files.hpp"
#include "engine/testing/harness.hpp"
#include "game/app/app.hpp"
#include "game/menus/level_scene.hpp"
#include "game/menus/own_photo_handler.hpp"
#include "game/packs/dlc_view.hpp"
#include "game/puzzle/game_scene.hpp"
#include "tools/standin/standin_server.hpp"

namespace {

namespace fs = std::filesystem;
using engine::testing::Harness;

constexpr double kGoalMs = 1000.0 / 60.0;
// The program's own default window (game/main.cpp): phone-shaped.
constexpr int kWindowWidth = 1280, kWindowHeight = 600;
constexpr const char* kRemotePack = "se.velmora.puzzle.critterly.free";

struct Frame {
  double atMs = 0, updateMs = 0, drawMs = 0;
  double total() const { return updateMs + drawMs; }
};

struct Figures {
  int frames = 0;
  double longestMs = 0, p95Ms = 0, longestAtMs = 0;
};

Figures figuresOf(std::vector<Frame> frames) {
  Figures f;
  f.frames = static_cast<int>(frames.size());
  if (frames.empty()) return f;
  auto longest = std::max_element(frames.begin(), frames.end(),
                                  [](const Frame& a, const Frame& b) { return a.total() < b.total(); });
  f.longestMs = longest->total();
  f.longestAtMs = longest->atMs;
  std::vector<double> totals;
  for (const auto& fr : frames) totals.push_back(fr.total());
  std::sort(totals.begin(), totals.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(totals.size()))) - 1;
  f.p95Ms = totals[std::min(rank, totals.size() - 1)];
  return f;
}

// A path could not be walked.
struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One run of the game: the engine, the app and the frames drawn one by one. The
// measured stretch lies between mark() and end(); frames before it (getting to
// the path's start) are stepped and drawn the same way but not counted.
class Run {
 public:
  struct Setup {
    std::string consentStatus = "obtained";
    std::function<void(engine::EngineOptions&)> configure;
    std::function<void(game::App&)> beforeStart;
    game::GameOptions options;
    bool simulator = false;
    bool promoLoader = true;
  };

  Run(const fs::path& log, Setup setup) : log_(log) {
    Harness::Options o;
    o.windowWidth = kWindowWidth;
    o.windowHeight = kWindowHeight;
    o.standins.ads.consentStatus = setup.consentStatus;
    if (setup.simulator) o.profile.environment = "simulator";
    o.configure = [&](engine::EngineOptions& e) {
      e.frameLog = log_;
      if (setup.configure) setup.configure(e);
    };
    h_ = std::make_unique<Harness>(o);
    std::string error;
    game::AppSeams seams;
    seams.console = [](const std::string&) {};
    seams.promoLoader = setup.promoLoader;
    app_ = game::makeApp(h_->engine(), setup.options, &error, std::move(seams));
    if (!app_) throw Stuck("the app could not be made: " + error);
    if (setup.beforeStart) setup.beforeStart(*app_);
    h_->start();
    frame();
  }
  ~Run() { close(); }

  Harness& h() { return *h_; }
  game::App& app() { return *app_; }
  std::string scene() { return h_->scenes().currentSceneName(); }

  // One frame as the window gives it: what came from threads of this machine is
  // waited for first (a frame on the phone would just come later), then the
  // update, then the draw.
  void frame() {
    if (!h_->engine().awaitWork()) throw Stuck("work on this machine gave no result");
    h_->engine().stepFrame();
    h_->engine().drawOffscreen();
    // The null audio backend never ends a sound by itself: short ones end here,
    // as they would on a phone, freeing their channels.
    if (auto* null = h_->engine().audio().nullBackend())
      for (int ch = 2; ch <= h_->engine().audio().channelCount(); ++ch)
        if (h_->engine().audio().isActive(ch) && !looping(ch)) null->finish(ch);
  }
  void idle(double ms) {
    const double end = now() + ms - 1e-6;
    while (now() < end) frame();
  }
  void until(const std::function<bool()>& pred, const std::string& what, double limitMs = 20000) {
    const double end = now() + limitMs;
    while (!pred()) {
      if (now() > end) throw Stuck("waited " + std::to_string(static_cast<int>(limitMs)) + " ms for " + what);
      frame();
    }
  }
  void untilScene(const std::string& name) {
    until([&] { return scene() == name; }, "the scene " + name);
  }
  double now() { return h_->runtime().now(); }

  // Input arrives within the next frame's update, as the window's events do.
  void inNextFrame(std::function<void()> fn) {
    engine::Handle handle = h_->runtime().after(0, std::move(fn));
    frame();
    handle.cancel();
  }
  void tapAt(engine::Point p) {
    inNextFrame([&] { h_->input().touchBegan(1, p.x, p.y); });
    inNextFrame([&] { h_->input().touchEnded(1, p.x, p.y); });
  }
  void tap(const engine::DisplayObject* obj, const std::string& what) {
    if (!obj || !Harness::isShown(*obj)) throw Stuck("no " + what + " to tap");
    tapAt(Harness::centreOf(*obj));
  }
  void tap(const std::string& name) { tap(h_->findByName(name), name); }
  void drag(engine::Point from, engine::Point to, int frames) {
    inNextFrame([&] { h_->input().touchBegan(1, from.x, from.y); });
    for (int k = 1; k <= frames; ++k) {
      const engine::Point p{from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames};
      inNextFrame([&] { h_->input().touchMoved(1, p.x, p.y); });
    }
    inNextFrame([&] { h_->input().touchEnded(1, to.x, to.y); });
  }

  void mark() { fromMs_ = now(); }
  void end() { toMs_ = now(); }

  // Ends the run and answers the measured frames.
  std::vector<Frame> frames() {
    close();
    std::vector<Frame> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      Frame f;
      if (fields >> f.atMs >> f.updateMs >> f.drawMs && f.atMs > fromMs_ + 1e-6 && f.atMs <= toMs_ + 1e-6)
        out.push_back(f);
    }
    return out;
  }

 private:
  bool looping(int channel) { return channel == 1; }
  void close() {
    app_.reset();
    h_.reset();  // the engine closes the frame log
  }

  fs::path log_;
  std::unique_ptr<Harness> h_;
  std::unique_ptr<game::App> app_;
  double fromMs_ = 0, toMs_ = 0;
};

// --- the paths' steps ---

game::DlcView::Tile* packTile(game::App& app, const std::function<bool(const game::DlcView::Tile&)>& pred) {
  for (auto& t : app.packs().grid.tiles())
    if (pred(*t)) return t.get();
  return nullptr;
}
game::LevelScene* levelScene(Run& r) { return r.h().scenes().getSceneAs<game::LevelScene>(game::kLevelSceneName); }
game::GameScene* gameScene(Run& r) { return r.h().scenes().getSceneAs<game::GameScene>(game::kGameSceneName); }

void toMenu(Run& r) {
  r.untilScene(game::kMenuSceneName);
  r.idle(1000);  // the cross-fade and the grid's first showing
}
// The first shipped pack's strip, its scroll preview played out.
void toStrip(Run& r) {
  toMenu(r);
  auto* tile = packTile(r.app(), [](const auto& t) { return t.bundled && !t.isUserPuzzles; });
  r.tap(tile ? tile->icon.get() : nullptr, "shipped pack");
  r.untilScene(game::kLevelSceneName);
}
void previewEnds(Run& r) { r.idle(6500); }
void openTile(Run& r, std::size_t index) {
  auto* scene = levelScene(r);
  if (!scene || scene->strip().tiles().size() <= index) throw Stuck("no tile " + std::to_string(index + 1));
  r.tap(scene->strip().tiles()[index].get(), "tile " + std::to_string(index + 1));
}
void boardDropsIn(Run& r) {
  r.untilScene(game::kGameSceneName);
  r.until([&] { return gameScene(r) && gameScene(r)->board() && gameScene(r)->board()->hasBoard(); }, "a board");
  r.idle(3000);  // the pieces drop into the trays
}
// Every piece dragged onto its place by a finger, a few frames a drag.
void solve(Run& r) {
  game::Manager& board = *gameScene(r)->board();
  for (auto* piece : board.pieces()) {
    const auto& m = board.model().piece(piece->index());
    if (m.rightPlace.state) continue;
    auto& v = *piece->view();
    v.toFront();  // the finger finds it, not a tray neighbour lying over it
    const engine::Point from{v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
    const engine::Point to{m.rightPlace.x + m.rightPlace.width / 2, m.rightPlace.y + m.rightPlace.height / 2};
    r.drag(from, to, 4);
    r.idle(200);  // the slide into place
  }
}

// A 12-megapixel photo as a phone camera gives it: 4000 by 3000, with detail
// all over so that the JPEG is of a camera's size.
fs::path writeCameraPhoto(const fs::path& dir) {
  const int w = 4000, hgt = 3000;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, hgt, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw Stuck("no surface for the photo");
  std::uint32_t seed = 12345;
  for (int y = 0; y < hgt; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t noise = (seed >> 24) & 0x3f;
      const std::uint32_t r = (x * 255 / w + noise) & 0xff, g = (y * 255 / hgt + noise) & 0xff,
                          b = ((x ^ y) & 0xff) / 2 + noise;
      row[x] = 0xff000000u | (r << 16) | (g << 8) | (b & 0xff);
    }
  }
  const fs::path file = dir / "IMG_4000x3000.jpg";
  const int rc = IMG_SaveJPG(s, file.string().c_str(), 90);
  SDL_FreeSurface(s);
  if (rc != 0) throw Stuck("the photo could not be written");
  return file;
}

struct Path {
  const char* name;
  const char* what;
  std::function<std::vector<Frame>(const fs::path& log, const fs::path& scratch)> walk;
};

std::vector<Path> paths() {
  return {
      {"first-start", "the first start through the consent form to the menu",
       [](const fs::path& log, const fs::path&) {
         Run::Setup s;
         s.consentStatus = "required";
         Run r(log, s);
         r.mark();
         r.until([&] { return r.h().findByName("standinConsentYes") != nullptr; }, "the consent form");
         r.idle(300);
         r.tap("standinConsentYes");
         toMenu(r);
         r.idle(1000);
         r.end();
         return r.frames();
       }},
      {"menu-strip", "the menu to a pack's strip and back",
       [](const fs::path& log, const fs::path&) {
         Run r(log, {});
         toMenu(r);
         r.mark();
         toStrip(r);
         previewEnds(r);
         r.tap("levelBack");
         toMenu(r);
         r.end();
         return r.frames();
       }},
      {"strip-board", "the strip to a board, the first entry and a later one",
       [](const fs::path& log, const fs::path&) {
         Run r(log, {});
         toStrip(r);
         previewEnds(r);
         r.mark();
         openTile(r, 0);
         r.untilScene(game::kGameSceneName);
         r.until([&] { return gameScene(r) && gameScene(r)->panelShowing(); }, "the piece-count panel");
         r.idle(500);
         r.tap("pieces12");
         boardDropsIn(r);
         r.tap("homeButton");
         r.untilScene(game::kLevelSceneName);
         r.idle(1500);
         openTile(r, 1);
         boardDropsIn(r);
         r.end();
         return r.frames();
       }},
      {"win-next", "a board solved, its celebration and the next picture",
       [](const fs::path& log, const fs::path&) {
         Run::Setup s;
         s.options.launch.level = 1;
         s.options.launch.pieces = 12;
         Run r(log, s);
         boardDropsIn(r);
         r.mark();
         solve(r);
         r.until([&] { return gameScene(r)->puzzleCompleted(); }, "the win");
         r.until([&] { return !gameScene(r)->navigationBlocked(); }, "the end of the celebration");
         r.idle(500);
         r.tap("nextButton");
         r.until([&] { return gameScene(r)->board() && gameScene(r)->board()->hasBoard(); }, "the next board");
         r.idle(3000);
         r.end();
         return r.frames();
       }},
      {"own-photo", "a 12-megapixel JPEG dropped onto the picker, edited and accepted",
       [](const fs::path& log, const fs::path& scratch) {
         const fs::path photo = writeCameraPhoto(scratch);
         Run r(log, {});
         toMenu(r);
         auto* tile = packTile(r.app(), [](const auto& t) { return t.isUserPuzzles; });
         r.tap(tile ? tile->icon.get() : nullptr, "own-photos pack");
         r.untilScene(game::kLevelSceneName);
         previewEnds(r);
         r.mark();
         openTile(r, 0);
         r.until([&] { return r.app().ownPhotoHandler().addMenu() != nullptr; }, "the add-photo menu");
         r.idle(300);
         r.tap("customPhotoLibrary");
         r.until([&] { return r.h().engine().photos().isPickerOpen(); }, "the photo picker");
         r.idle(300);
         r.inNextFrame([&] { r.h().engine().photos().fileDropped(photo); });
         r.until([&] { return r.app().ownPhotoHandler().editor() != nullptr; }, "the photo editor");
         r.idle(500);
         // Moved a little within the frame, as a parent would.
         const auto* frameView = r.h().findByName("editorFrame");
         if (!frameView) throw Stuck("no editor frame");
         const auto c = Harness::centreOf(*frameView);
         r.drag(c, {c.x + 30, c.y + 15}, 12);
         r.idle(300);
         r.tap("editorAccept");
         r.untilScene(game::kLevelSceneName);
         r.idle(1500);
         r.end();
         return r.frames();
       }},
      {"pack-download", "a pack download finishing and its strip opening",
       [](const fs::path& log, const fs::path& scratch) {
         const fs::path built = fs::path(GLINTWOOD_BINARY_DIR) / "standin-root" / (std::string(kRemotePack) + ".zip");
         if (!fs::exists(built)) throw Stuck("the pack archive is not built: " + built.string());
         const fs::path root = scratch / "server";
         fs::create_directories(root);
         fs::copy_file(built, root / built.filename(), fs::copy_options::overwrite_existing);
         standin::Options serve;
         serve.root = root;
         standin::Server server(serve);
         server.start();
         Run::Setup s;
         s.simulator = true;     // no wait of 15 s before a download without an ad
         s.promoLoader = false;  // the pack address comes from here, not a fetched configuration
         s.beforeStart = [&](game::App& app) { app.core().startUpConfig().dlcUrlBase = server.baseUrl() + "/"; };
         Run r(log, s);
         toMenu(r);
         r.mark();
         auto* tile = packTile(r.app(), [](const auto& t) { return t.appID == kRemotePack; });
         if (!tile || !tile->remote) throw Stuck("no remote pack tile");
         r.tap(tile->icon.get(), "remote pack");
         r.untilScene(game::kLevelSceneName);
         r.idle(1500);
         r.end();
         auto frames = r.frames();
         server.stop();
         return frames;
       }},
  };
}

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--path NAME]... [--list] [--keep-logs DIR]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> wanted;
  std::optional<fs::path> keepLogs;
  const auto all = paths();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--path" && i + 1 < argc) {
      wanted.emplace_back(argv[++i]);
    } else if (a == "--keep-logs" && i + 1 < argc) {
      keepLogs = argv[++i];
    } else if (a == "--list") {
      for (const auto& p : all) std::printf("%-14s %s\n", p.name, p.what);
      return 0;
    } else {
      return usage(argv[0]);
    }
  }
  for (const auto& w : wanted)
    if (std::none_of(all.begin(), all.end(), [&](const Path& p) { return w == p.name; })) {
      std::fprintf(stderr, "no path named '%s' (--list names them)\n", w.c_str());
      return 2;
    }
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);

  const fs::path scratch = engine::files::uniquePath(fs::temp_directory_path(), "glintwood_paths_");
  fs::create_directories(scratch);
  if (keepLogs) fs::create_directories(*keepLogs);
  std::printf("longest frame (update + draw, drawn at %dx%d) per path; goal %.1f ms\n\n", kWindowWidth, kWindowHeight,
              kGoalMs);
  std::printf("%-14s %7s %11s %8s %9s %6s  %s\n", "path", "frames", "longest ms", "p95 ms", "at ms", "goal", "");
  int failed = 0;
  for (const auto& p : all) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), p.name) == wanted.end()) continue;
    const fs::path log = (keepLogs ? *keepLogs : scratch) / (std::string(p.name) + ".frames");
    try {
      const Figures f = figuresOf(p.walk(log, scratch));
      if (f.frames == 0) throw Stuck("no frame measured");
      std::printf("%-14s %7d %11.2f %8.2f %9.0f %6.1f  %s\n", p.name, f.frames, f.longestMs, f.p95Ms, f.longestAtMs,
                  kGoalMs, f.longestMs <= kGoalMs ? "within" : "over");
    } catch (const std::exception& e) {
      std::printf("%-14s could not be walked: %s\n", p.name, e.what());
      ++failed;
    }
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return failed == 0 ? 0 : 1;
}
