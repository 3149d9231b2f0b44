#pragma once
// Named scenes with transitions and stacked overlays.
//
// A scene is made by its factory the first time it is needed. Its view (a group
// in the stage's scenes layer) exists before create runs. Events:
//   create            once, with the arguments of the gotoScene that made it
//   show  will / did  before and after its transition in, with that call's arguments
//   hide  will / did  before and after its transition out
//   destroy           when removed (removeScene, removeHidden, a hidden overlay)
//
// gotoScene(B) while A is current: A's overlays are hidden first (no effect), then
//   B.create (when new), A.hide(will), B.show(will), the transition,
//   A.hide(did) (A's view is then hidden), B.show(did).
// Without an effect (or with time 0) it all happens inside the call. A gotoScene
// during a transition first finishes the running one. Going to the current scene
// does nothing.
//
// Arguments are values: put a T in SceneOptions::args and read it in create or
// show with event.argsAs<T>() (nullptr when they are not a T). Each event holds
// its own copy, so a scene keeps what it needs and hands its successor a value of
// its own; nothing a scene changes reaches the scene that sent it. (A pointer put
// there would share what it points to: pass the value.) Hide and destroy carry no
// arguments.
//
// Overlays stack: showOverlay puts a scene above the current scene or above the
// top overlay. A modal overlay swallows every touch outside its own view.
// hideOverlay hides the top overlay (or one by name) and destroys it unless asked
// to keep it.
//
// Effects: "none", "fade" (out, then in, each half the time), "crossFade",
// "fromBottom", "fromTop", "fromLeft", "fromRight" (the new view slides in over
// the old), "slideUp", "slideDown", "slideLeft", "slideRight" (both move).
// Unknown names mean "none". Touches are blocked while a transition runs.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"

namespace engine {

class Stage;
class SceneManager;
class Scene;

enum class ScenePhase { will, did };

struct SceneEvent {
  std::string name;  // "create", "show", "hide", "destroy"
  ScenePhase phase = ScenePhase::did;
  std::any args;            // create and show: the value the scene was sent
  Scene* parent = nullptr;  // for overlays: the scene (or overlay) below
  std::string sceneName;

  bool will() const { return phase == ScenePhase::will; }
  bool did() const { return phase == ScenePhase::did; }
  // The arguments as T, or nullptr when they are not a T (or there are none).
  template <class T>
  const T* argsAs() const {
    return std::any_cast<T>(&args);
  }
};

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(SceneEvent& event) {}
  virtual void show(SceneEvent& event) {}
  virtual void hide(SceneEvent& event) {}
  virtual void destroy(SceneEvent& event) {}

  const GroupPtr& view() const { return view_; }
  const std::string& sceneName() const { return name_; }
  SceneManager* manager() const { return manager_; }
  bool isOverlay() const { return isOverlay_; }

 private:
  friend class SceneManager;
  GroupPtr view_;
  std::string name_;
  SceneManager* manager_ = nullptr;
  bool isOverlay_ = false;
  bool created_ = false;
};

// A scene made of four functions, for small scenes and tests.
class FunctionScene : public Scene {
 public:
  std::function<void(Scene&, SceneEvent&)> onCreate, onShow, onHide, onDestroy;
  void create(SceneEvent& e) override {
    if (onCreate) onCreate(*this, e);
  }
  void show(SceneEvent& e) override {
    if (onShow) onShow(*this, e);
  }
  void hide(SceneEvent& e) override {
    if (onHide) onHide(*this, e);
  }
  void destroy(SceneEvent& e) override {
    if (onDestroy) onDestroy(*this, e);
  }
};

struct SceneOptions {
  std::string effect = "none";
  double time = 500;     // ms, used when an effect is named
  std::any args{};       // a value; see SceneEvent::argsAs
  bool isModal = false;  // overlays only
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  SceneManager(Runtime& runtime, Tweens& tweens, Stage& stage);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Registers how to make a scene (replaces an earlier factory of that name).
  void registerScene(const std::string& name, Factory factory);
  bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }
  // Forgets how to make a scene; a made scene of that name stays until removed.
  bool unregisterScene(const std::string& name);

  // False when no scene of that name is registered (or it is already current).
  bool gotoScene(const std::string& name, SceneOptions options = {});
  // Goes to the previous scene, if there is one.
  bool gotoPrevious(SceneOptions options = {});

  bool showOverlay(const std::string& name, SceneOptions options = {});
  // Hides the top overlay; false when none is shown.
  bool hideOverlay(const std::string& effect = "none", double time = 0, bool keepScene = false);
  bool hideOverlay(const std::string& name, const std::string& effect, double time, bool keepScene = false);

  std::string currentSceneName() const { return current_; }
  std::string previousSceneName() const { return previous_; }
  // getSceneName("current" | "previous" | "overlay")
  std::string getSceneName(const std::string& which) const;
  std::vector<std::string> overlayNames() const;  // bottom to top
  std::string topOverlayName() const { return overlays_.empty() ? "" : overlays_.back().name; }

  Scene* getScene(const std::string& name) const;  // nullptr when not made
  Scene* currentScene() const { return getScene(current_); }
  template <class T>
  T* getSceneAs(const std::string& name) const {
    return dynamic_cast<T*>(getScene(name));
  }

  // Destroys a made scene (its view goes). Removing the current scene leaves none current.
  bool removeScene(const std::string& name);
  // Destroys every made scene that is neither current nor an overlay on screen.
  std::size_t removeHidden();
  std::size_t sceneCount() const { return scenes_.size(); }

  bool isTransitioning() const { return static_cast<bool>(transition_); }
  // Ends a running transition at once.
  void finishTransition();

 private:
  struct Overlay {
    std::string name;
    std::shared_ptr<DisplayObject> blocker;  // modal only
  };
  struct Transition {
    Handle timer;
    std::vector<std::weak_ptr<DisplayObject>> views;
    std::function<void()> finish;
  };
  Scene* make(const std::string& name);
  void dispatch(Scene* scene, const char* event, ScenePhase phase, Scene* parent = nullptr, const std::any& args = {});
  void startTransition(const std::string& effect, double time, const GroupPtr& outView, const GroupPtr& inView,
                       std::function<void()> finish);
  void resetView(const GroupPtr& view);
  void destroyScene(const std::string& name);
  Scene* overlayParent(std::size_t index) const;
  void releaseGraveyard();

  Runtime& runtime_;
  Tweens& tweens_;
  Stage& stage_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::vector<std::unique_ptr<Scene>> graveyard_;
  std::vector<Overlay> overlays_;
  std::string current_, previous_;
  std::unique_ptr<Transition> transition_;
  std::shared_ptr<DisplayObject> inputBlocker_;
  int depth_ = 0;
  bool releasePosted_ = false;
  Handle releaseTimer_;  // frees the graveyard on the next frame
};

}  // namespace engine
