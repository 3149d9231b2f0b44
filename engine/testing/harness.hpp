#pragma once
// A headless engine for tests: fresh temporary documents, caches and temporary
// directories (removed afterwards), the built resource directory (or a given one),
// virtual clocks, simulated touches and keys, and lookups in the display tree.
//
//   engine::testing::Harness h;
//   Program program(h.engine());    // whatever builds on the engine
//   h.start();                      // applicationStart, delivered on the first frame
//   h.advance(2300);                // 2.3 s of frames, in microseconds of real time
//   ASSERT_TRUE(h.tap("playButton"));
//   EXPECT_NE(h.findText("Settings"), nullptr);
//
// Every input call delivers its events and then steps one frame, as a finger on
// the phone would: tap = touch down, a frame, touch up, a frame.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/display/text.hpp"

namespace engine::testing {

class Harness {
 public:
  struct Options {
    std::filesystem::path resources;  // empty: GLINTWOOD_RESOURCE_DIR (the build's), else ./resource
    // The desktop default in the "en_US" locale, whatever the machine's locale is.
    DeviceProfile profile = [] {
      DeviceProfile p = DeviceProfile::desktopDefault();
      p.locale = "en_US";
      return p;
    }();
    StandinSettings standins;
    int windowWidth = 960, windowHeight = 640;
    double wallClockStart = 1767225600;  // 2026-01-01 00:00:00 UTC: reproducible dates
    InputScript inputScript;
    // Applied to the engine options before the engine is made.
    std::function<void(EngineOptions&)> configure;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  Runtime& runtime() { return engine_->runtime(); }
  Stage& stage() { return engine_->stage(); }
  InputManager& input() { return engine_->input(); }
  SceneManager& scenes() { return engine_->scenes(); }
  Tweens& tweens() { return engine_->tweens(); }
  const BaseDirs& dirs() const { return engine_->dirs(); }
  // The temporary folder holding the fresh documents, caches and temporary directories.
  const std::filesystem::path& root() const { return root_; }

  // --- time ---
  // Posts applicationStart (once) and steps one frame, which delivers it.
  void start();
  // Steps whole frames until at least ms have passed (starting the app first).
  void advance(double ms);
  void step(int frames = 1);
  // Steps until pred() holds or limitMs of frame time have passed; yields to worker threads.
  bool runUntil(const std::function<bool()>& pred, double limitMs = 10000);
  double now() { return runtime().now(); }

  // --- touches (content coordinates) ---
  void tap(double x, double y);
  // Taps the centre of the object's content bounds; false when it is not in the
  // tree or nothing there takes touches.
  bool tap(const DisplayObject& obj);
  // Taps the first object found by name; false when there is none.
  bool tap(std::string_view name);
  // Down at (x1, y1), moves every frame along the line, up at (x2, y2).
  void drag(double x1, double y1, double x2, double y2, double durationMs = 200, TouchId id = 1);
  // Drags from the centre of the object by (dx, dy); false when it is not in the tree.
  bool drag(const DisplayObject& obj, double dx, double dy, double durationMs = 200, TouchId id = 1);
  void touchBegin(TouchId id, double x, double y);
  void touchMove(TouchId id, double x, double y);
  void touchEnd(TouchId id, double x, double y);
  void touchCancel(TouchId id);

  // --- keys ---
  // A press: down, a frame, up, a frame. Answers whether the down was handled.
  bool pressKey(const std::string& name);
  bool keyDown(const std::string& name);
  bool keyUp(const std::string& name);

  // --- the display tree ---
  // Depth-first from the stage, in drawing order.
  DisplayObject* findByName(std::string_view name) const;
  std::vector<DisplayObject*> findAllByName(std::string_view name) const;
  // The first text object whose text contains the substring.
  Text* findText(std::string_view substring) const;
  std::vector<Text*> findTexts(std::string_view substring) const;
  // The first object for which pred holds.
  DisplayObject* find(const std::function<bool(const DisplayObject&)>& pred) const;
  // Whether the object is in the tree, visible and not transparent through its groups.
  static bool isShown(const DisplayObject& obj);
  static Point centreOf(const DisplayObject& obj);

  // --- pictures ---
  bool screenshot(const std::filesystem::path& file) { return engine_->screenshot(file); }
  BitmapPtr capture() { return engine_->capture(); }

 private:
  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
