/*
 * Drives an Engine frame by frame for a test. Each harness owns a scratch directory and an engine
 * whose documents, caches and temporary files default to it. Touches and keys go to the input
 * manager and are followed by a stepFrame(), so the game has had a frame to react when the call
 * returns. Gestures are composed from the single touch calls, and lookups share walk(), which
 * visits the stage depth-first. Calls that open an interaction start the app if needed; those that
 * continue one do not.
 */
#include "engine/testing/harness.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#ifndef GLINTWOOD_DEFAULT_RESOURCE_DIR
#define GLINTWOOD_DEFAULT_RESOURCE_DIR ""
#endif

namespace engine::testing {

namespace {

// mkdtemp() rewrites the six X characters in place, so it needs a writable, null-terminated buffer
// rather than the string itself.
std::filesystem::path makeRoot() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "glintwood-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary directory under " + base.string());
  return std::filesystem::path(buf.data());
}

std::filesystem::path defaultResources() {
  // The environment variable wins over the compiled-in directory; set but empty counts as unset.
  if (const char* env = std::getenv("GLINTWOOD_RESOURCES"); env && *env) return env;
  std::string built = GLINTWOOD_DEFAULT_RESOURCE_DIR;
  if (!built.empty()) return built;
  return std::filesystem::current_path() / "resource";
}

// A visitor answering false only prunes the subtree below that object; its siblings are still
// visited.
void walk(DisplayObject* obj, const std::function<bool(DisplayObject&)>& visit) {
  if (!obj) return;
  if (!visit(*obj)) return;
  if (obj->isGroup()) {
    // A copy: visitors may not change the tree, but be safe against it.
    auto children = static_cast<Group*>(obj)->children();
    for (auto& c : children) walk(c.get(), visit);
  }
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : root_(makeRoot()) {
  EngineOptions eo;
  eo.headless = true;
  eo.audio = false;
  eo.windowWidth = options.windowWidth;
  eo.windowHeight = options.windowHeight;
  eo.documents = root_ / "Documents";
  eo.caches = root_ / "Caches";
  eo.temp = root_ / "Temp";
  eo.resources = options.resources.empty() ? defaultResources() : options.resources;
  eo.executable = root_ / "glintwood";
  eo.profile = options.profile;
  eo.standins = options.standins;
  eo.wallClockStart = options.wallClockStart;
  eo.inputScript = options.inputScript;
  eo.networkLoopbackOnly = true;  // nothing a test does leaves the machine
  // Runs last, so a test can override any of the settings above, the directories included.
  if (options.configure) options.configure(eo);
  engine_ = std::make_unique<Engine>(std::move(eo));
}

Harness::~Harness() {
  // The engine must go before its directories are deleted. The error code keeps a failed removal
  // from throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void Harness::start() {
  if (engine_->hasStarted()) return;
  engine_->start();
  engine_->stepFrame();
}

void Harness::step(int frames) {
  if (!engine_->hasStarted()) {
    start();
    // start() has already stepped one frame: step(3) on a fresh harness is that frame plus two
    // more, while step(0) still runs the one.
    --frames;
  }
  for (int i = 0; i < frames; ++i) engine_->stepFrame();
}

void Harness::advance(double ms) {
  // The end is fixed before a possible start(), so the starting frame counts towards ms. The small
  // slack stops rounding in the summed frame times from costing an extra frame.
  const double end = runtime().now() + ms - 1e-6;
  if (!engine_->hasStarted()) start();
  while (runtime().now() < end && !engine_->hasEnded()) engine_->stepFrame();
  // Once the app has ended, the clock still moves so timers can be checked.
  while (runtime().now() < end) runtime().step();
}

bool Harness::runUntil(const std::function<bool()>& pred, double limitMs) {
  if (!engine_->hasStarted()) start();
  return runtime().runUntil(pred, limitMs);
}

void Harness::tap(double x, double y) {
  touchBegin(1, x, y);
  touchEnd(1, x, y);
}

Point Harness::centreOf(const DisplayObject& obj) {
  Bounds b = obj.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

bool Harness::isShown(const DisplayObject& obj) {
  if (obj.isRemoved()) return false;
  return obj.effectivelyVisible() && obj.effectiveAlpha() > 0;
}

bool Harness::tap(const DisplayObject& obj) {
  if (obj.isRemoved()) return false;
  const Point p = centreOf(obj);
  // This tests the point, not the object: a listener found there by either lookup is enough to go
  // ahead.
  if (input().listenersAt(p.x, p.y).empty() && input().listenersAt(p.x, p.y, true).empty()) return false;
  tap(p.x, p.y);
  return true;
}

bool Harness::tap(std::string_view name) {
  DisplayObject* obj = findByName(name);
  return obj && tap(*obj);
}

void Harness::drag(double x1, double y1, double x2, double y2, double durationMs, TouchId id) {
  touchBegin(id, x1, y1);
  // Rounds up to whole frames, at least one: 200 ms with 16 ms frames gives 12.5, hence 13 moves.
  // The last has s = 1, so the touch reaches the end point before it is released.
  const int n = std::max(1, static_cast<int>(std::ceil(durationMs / runtime().frameMs())));
  for (int k = 1; k <= n; ++k) {
    const double s = static_cast<double>(k) / n;
    touchMove(id, x1 + (x2 - x1) * s, y1 + (y2 - y1) * s);
  }
  touchEnd(id, x2, y2);
}

// Unlike tap() on an object, this does not ask whether anything at the centre listens.
bool Harness::drag(const DisplayObject& obj, double dx, double dy, double durationMs, TouchId id) {
  if (obj.isRemoved()) return false;
  const Point p = centreOf(obj);
  drag(p.x, p.y, p.x + dx, p.y + dy, durationMs, id);
  return true;
}

void Harness::touchBegin(TouchId id, double x, double y) {
  if (!engine_->hasStarted()) start();
  input().touchBegan(id, x, y);
  engine_->stepFrame();
}

void Harness::touchMove(TouchId id, double x, double y) {
  input().touchMoved(id, x, y);
  engine_->stepFrame();
}

void Harness::touchEnd(TouchId id, double x, double y) {
  input().touchEnded(id, x, y);
  engine_->stepFrame();
}

void Harness::touchCancel(TouchId id) {
  input().touchCancelled(id);
  engine_->stepFrame();
}

bool Harness::keyDown(const std::string& name) {
  if (!engine_->hasStarted()) start();
  bool handled = input().keyDown(name);
  engine_->stepFrame();
  return handled;
}

bool Harness::keyUp(const std::string& name) {
  bool handled = input().keyUp(name);
  engine_->stepFrame();
  return handled;
}

bool Harness::pressKey(const std::string& name) {
  bool handled = keyDown(name);
  keyUp(name);
  return handled;
}

DisplayObject* Harness::find(const std::function<bool(const DisplayObject&)>& pred) const {
  DisplayObject* found = nullptr;
  walk(engine_->stagePtr().get(), [&](DisplayObject& o) {
    // Pruning alone would let walk() go on to the siblings, so once there is a match each
    // remaining visit is refused and the first one stands.
    if (found) return false;
    if (pred(o)) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

DisplayObject* Harness::findByName(std::string_view name) const {
  return find([&](const DisplayObject& o) { return o.name == name; });
}

std::vector<DisplayObject*> Harness::findAllByName(std::string_view name) const {
  std::vector<DisplayObject*> out;
  walk(engine_->stagePtr().get(), [&](DisplayObject& o) {
    if (o.name == name) out.push_back(&o);
    // Descends into matches too, so an object nested in one of the same name is also listed.
    return true;
  });
  return out;
}

std::vector<Text*> Harness::findTexts(std::string_view substring) const {
  std::vector<Text*> out;
  walk(engine_->stagePtr().get(), [&](DisplayObject& o) {
    if (auto* t = dynamic_cast<Text*>(&o); t && t->text().find(substring) != std::string::npos) out.push_back(t);
    return true;
  });
  return out;
}

Text* Harness::findText(std::string_view substring) const {
  auto all = findTexts(substring);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine::testing
