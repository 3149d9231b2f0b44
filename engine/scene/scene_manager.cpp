/*
 * Scenes and overlays are made on demand by name, kept in one map, and moved on and off the stage
 * by transitions that end in a stored finish function. Showing or hiding sends the "will" event,
 * hands the views to the transition code, and leaves the "did" event and clean-up to that
 * function, which runs at once when there is no effect. Scene events may call back into the
 * manager, so scenes are looked up again by name after events that could have removed them.
 * Destroyed scenes wait in a graveyard until a later timer finds no event running.
 */
#include "engine/scene/scene_manager.hpp"

#include <algorithm>

#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"

namespace engine {

namespace {

// An invisible object that swallows every touch and tap over the whole window.
std::shared_ptr<DisplayObject> makeBlocker() {
  auto r = std::make_shared<Rect>(100000, 100000);
  r->name = "touchBlocker";
  r->isVisible = false;
  r->isHitTestable = true;
  r->x = 240;
  r->y = 160;
  r->onTouch = [](TouchEvent&) { return true; };
  r->onTap = [](TapEvent&) { return true; };
  return r;
}

}  // namespace

SceneManager::SceneManager(Runtime& runtime, Tweens& tweens, Stage& stage)
    : runtime_(runtime), tweens_(tweens), stage_(stage) {}

// Dropping the transition first means its finish function never runs here. Scenes still held are
// freed without a hide or destroy event.
SceneManager::~SceneManager() {
  transition_.reset();
  if (inputBlocker_) inputBlocker_->removeSelf();
  graveyard_.clear();
  scenes_.clear();
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

bool SceneManager::unregisterScene(const std::string& name) { return factories_.erase(name) > 0; }

Scene* SceneManager::getScene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

std::string SceneManager::getSceneName(const std::string& which) const {
  if (which == "current") return current_;
  if (which == "previous") return previous_;
  if (which == "overlay") return topOverlayName();
  return "";
}

std::vector<std::string> SceneManager::overlayNames() const {
  std::vector<std::string> out;
  for (const auto& o : overlays_) out.push_back(o.name);
  return out;
}

Scene* SceneManager::make(const std::string& name) {
  // A scene already made is returned before the factories are consulted, so it can still be shown
  // after its factory was unregistered.
  if (Scene* s = getScene(name)) return s;
  auto f = factories_.find(name);
  if (f == factories_.end() || !f->second) return nullptr;
  std::unique_ptr<Scene> scene;
  runtime_.guarded([&] { scene = f->second(); }, "scene factory");
  // A factory that fails or returns null leaves the map and the stage untouched.
  if (!scene) return nullptr;
  scene->name_ = name;
  scene->manager_ = this;
  scene->view_ = std::make_shared<Group>();
  scene->view_->name = name;
  scene->view_->isVisible = false;
  stage_.scenes()->insert(scene->view_);
  Scene* raw = scene.get();
  scenes_[name] = std::move(scene);
  return raw;
}

void SceneManager::dispatch(Scene* scene, const char* event, ScenePhase phase, Scene* parent, const std::any& args) {
  if (!scene) return;
  // Events can nest, for example when a show handler changes scene. The depth counts those still
  // running, and the graveyard is only considered once the outermost one returns.
  ++depth_;
  SceneEvent e;
  e.name = event;
  e.phase = phase;
  e.args = args;
  e.parent = parent;
  e.sceneName = scene->name_;
  const std::string n = event;
  runtime_.guarded(
      [&] {
        if (n == "create") {
          scene->create(e);
        } else if (n == "show") {
          scene->show(e);
        } else if (n == "hide") {
          scene->hide(e);
        } else {
          scene->destroy(e);
        }
      },
      "scene " + n);
  --depth_;
  if (depth_ == 0) releaseGraveyard();
}

void SceneManager::releaseGraveyard() {
  // A removed scene may still be running code (its event, or a touch listener of
  // its view that removed it): free it on the next frame, once nothing of it runs.
  if (graveyard_.empty() || releasePosted_) return;
  // The flag keeps at most one release timer pending, however many scenes are destroyed meanwhile.
  // The callback clears it before anything else, or its own retry would be turned away.
  releasePosted_ = true;
  releaseTimer_ = runtime_.after(0, [this] {
    releasePosted_ = false;
    if (depth_ == 0) {
      graveyard_.clear();
    } else {
      releaseGraveyard();
    }
  });
}

void SceneManager::resetView(const GroupPtr& view) {
  if (!view) return;
  // Tweens go first, since one still running would overwrite the values set below on its next
  // step.
  tweens_.cancel(view.get());
  view->x = 0;
  view->y = 0;
  view->alpha = 1;
}

Scene* SceneManager::overlayParent(std::size_t index) const {
  // Index is the overlay's own place in the stack: with overlays A and B, index 1 gives A, and
  // index 0 gives the current scene.
  if (index > 0 && index <= overlays_.size()) return getScene(overlays_[index - 1].name);
  return getScene(current_);
}

bool SceneManager::gotoScene(const std::string& nameArg, SceneOptions options) {
  const std::string name = nameArg;  // may alias previous_ or current_
  if (!factories_.count(name) && !scenes_.count(name)) return false;
  // The finish function runs scene events that may change the current scene or the overlays, so
  // both are examined only after this.
  finishTransition();
  if (name == current_ && getScene(name)) return false;
  while (!overlays_.empty()) hideOverlay("none", 0);

  // The arguments belong to this change: a later one cannot replace them.
  const std::any args = std::move(options.args);
  Scene* next = make(name);
  if (!next) return false;
  if (!next->created_) {
    // Set before the event, so a create handler that leads back to this scene does not run create
    // a second time.
    next->created_ = true;
    dispatch(next, "create", ScenePhase::did, nullptr, args);
    if (getScene(name) != next) return false;  // removed during its own create
  }
  const std::string oldName = current_;
  Scene* old = getScene(oldName);
  // Going from A to B and then calling gotoPrevious returns to A and makes B the previous scene,
  // so repeated calls alternate between the two.
  previous_ = oldName;
  current_ = name;
  if (old) dispatch(old, "hide", ScenePhase::will);

  next->view_->toFront();
  resetView(next->view_);
  next->view_->isVisible = true;
  dispatch(next, "show", ScenePhase::will, nullptr, args);

  GroupPtr oldView = old ? old->view_ : nullptr;
  GroupPtr newView = next->view_;
  startTransition(options.effect, options.time, oldView, newView, [this, oldName, name, args] {
    // A show handler may already have gone back to the old scene before this runs. In that case it
    // is current again and must not be hidden.
    if (Scene* o = getScene(oldName); o && oldName != current_) {
      dispatch(o, "hide", ScenePhase::did);
      if (Scene* again = getScene(oldName); again && oldName != current_) {
        resetView(again->view_);
        again->view_->isVisible = false;
      }
    }
    if (Scene* n = getScene(name)) dispatch(n, "show", ScenePhase::did, nullptr, args);
  });
  return true;
}

bool SceneManager::gotoPrevious(SceneOptions options) {
  if (previous_.empty()) return false;
  const std::string target = previous_;
  return gotoScene(target, std::move(options));
}

bool SceneManager::showOverlay(const std::string& nameArg, SceneOptions options) {
  const std::string name = nameArg;
  if (!factories_.count(name) && !scenes_.count(name)) return false;
  finishTransition();
  if (name == current_) return false;
  for (const auto& o : overlays_) {
    if (o.name == name) return false;
  }
  const std::any args = std::move(options.args);
  Scene* scene = make(name);
  if (!scene) return false;
  scene->isOverlay_ = true;
  Overlay entry{name, nullptr};
  // The blocker enters the layer before the view is brought to the front, so it lies over
  // everything below the overlay but under the overlay itself.
  if (options.isModal) {
    entry.blocker = makeBlocker();
    entry.blocker->name = "modalBlocker:" + name;
    stage_.scenes()->insert(entry.blocker);
  }
  scene->view_->toFront();
  // Pushed before create runs, so handlers already find the overlay on the stack and its parent
  // can be worked out from its index.
  overlays_.push_back(entry);
  Scene* parent = overlayParent(overlays_.size() - 1);
  if (!scene->created_) {
    scene->created_ = true;
    dispatch(scene, "create", ScenePhase::did, parent, args);
  }
  resetView(scene->view_);
  scene->view_->isVisible = true;
  dispatch(scene, "show", ScenePhase::will, parent, args);
  startTransition(options.effect, options.time, nullptr, scene->view_, [this, name, args] {
    // The overlay may have been hidden or removed before the transition ended, in which case no
    // "did" event is sent.
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
      if (overlays_[i].name == name) {
        dispatch(getScene(name), "show", ScenePhase::did, overlayParent(i), args);
        return;
      }
    }
  });
  return true;
}

bool SceneManager::hideOverlay(const std::string& effect, double time, bool keepScene) {
  // Finishing a transition runs scene events that may open an overlay, hence the second look
  // before giving up.
  if (overlays_.empty()) {
    finishTransition();
    if (overlays_.empty()) return false;
  }
  return hideOverlay(overlays_.back().name, effect, time, keepScene);
}

bool SceneManager::hideOverlay(const std::string& nameArg, const std::string& effect, double time, bool keepScene) {
  const std::string name = nameArg;  // may be an overlay's own name, which goes below
  finishTransition();
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.name == name; });
  if (it == overlays_.end()) return false;
  const std::size_t index = static_cast<std::size_t>(it - overlays_.begin());
  Scene* parent = overlayParent(index);
  const std::string parentName = parent ? parent->name_ : "";
  Overlay entry = *it;
  // Taken off the stack before the hide events, so handlers see the overlay below as the top one.
  // The copied entry keeps the blocker, which stays in place until the transition ends.
  overlays_.erase(it);
  Scene* scene = getScene(name);
  if (scene) dispatch(scene, "hide", ScenePhase::will, parent);
  GroupPtr view = scene ? scene->view_ : nullptr;
  startTransition(effect, time, view, nullptr, [this, name, parentName, entry, keepScene] {
    if (entry.blocker) entry.blocker->removeSelf();
    Scene* s = getScene(name);
    if (!s) return;
    dispatch(s, "hide", ScenePhase::did, getScene(parentName));
    // Looked up again because the hide handler may have removed the scene. A kept scene stays in
    // the map, and its next showing skips create.
    if ((s = getScene(name))) {
      resetView(s->view_);
      s->view_->isVisible = false;
      if (!keepScene) destroyScene(name);
    }
  });
  return true;
}

void SceneManager::startTransition(const std::string& effect, double time, const GroupPtr& outView,
                                   const GroupPtr& inView, std::function<void()> finish) {
  const bool known = effect == "fade" || effect == "crossFade" || effect == "fromBottom" || effect == "fromTop" ||
                     effect == "fromLeft" || effect == "fromRight" || effect == "slideUp" || effect == "slideDown" ||
                     effect == "slideLeft" || effect == "slideRight";
  // Written as a negated comparison so that NaN, like zero and negative times, also finishes at
  // once.
  if (!known || !(time > 0)) {
    finish();
    return;
  }
  const double w = stage_.actualContentWidth(), h = stage_.actualContentHeight();
  auto t = std::make_unique<Transition>();
  t->finish = std::move(finish);
  if (outView) t->views.push_back(outView);
  if (inView) t->views.push_back(inView);

  if (effect == "fade") {
    if (outView) tweens_.to(outView, {.time = time / 2, .alpha = 0.0}).release();
    if (inView) {
      inView->alpha = 0;
      // With time 500 and two views, the old one fades during the first 250 ms and the new one
      // waits 250 ms, then fades in over 250. With no old view it takes the full 500 at once.
      tweens_.to(inView, {.time = outView ? time / 2 : time, .delay = outView ? time / 2 : 0, .alpha = 1.0}).release();
    }
  } else if (effect == "crossFade") {
    if (outView) tweens_.to(outView, {.time = time, .alpha = 0.0}).release();
    if (inView) {
      inView->alpha = 0;
      tweens_.to(inView, {.time = time, .alpha = 1.0}).release();
    }
  } else {
    // Where the incoming view starts (dx, dy) and where the outgoing one goes.
    double dx = 0, dy = 0;
    bool both = effect.starts_with("slide");
    if (effect == "fromBottom" || effect == "slideUp") dy = h;
    if (effect == "fromTop" || effect == "slideDown") dy = -h;
    // For slideLeft on a stage 480 wide, dx is 480: the new view runs from x 480 to 0 while the
    // old one runs from 0 to -480.
    if (effect == "fromRight" || effect == "slideLeft") dx = w;
    if (effect == "fromLeft" || effect == "slideRight") dx = -w;
    if (inView) {
      inView->x = dx;
      inView->y = dy;
      tweens_.to(inView, {.time = time, .x = 0.0, .y = 0.0, .easing = "outQuad"}).release();
    }
    // When a "from" effect has both views, neither branch applies and the old view stays still
    // while the new one covers it.
    if (outView) {
      // Sliding: the old view leaves the other way. An overlay hidden with a
      // "from" effect goes back where it came from.
      if (both) {
        tweens_.to(outView, {.time = time, .x = -dx, .y = -dy, .easing = "outQuad"}).release();
      } else if (!inView) {
        tweens_.to(outView, {.time = time, .x = dx, .y = dy, .easing = "inQuad"}).release();
      }
    }
  }
  if (!inputBlocker_) inputBlocker_ = makeBlocker();
  stage_.scenes()->insert(inputBlocker_);  // on top of everything in the layer
  // The transition ends through this timer or through an earlier finishTransition call, which
  // cancels the timer, so finish runs once.
  t->timer = runtime_.after(time, [this] { finishTransition(); });
  transition_ = std::move(t);
}

void SceneManager::finishTransition() {
  if (!transition_) return;
  // Moved out before anything runs, so a nested call from the finish function returns immediately,
  // and a transition started there is stored without being overwritten.
  std::unique_ptr<Transition> t = std::move(transition_);
  t->timer.cancel();
  if (inputBlocker_ && inputBlocker_->parent()) inputBlocker_->parent()->remove(inputBlocker_.get());
  inputBlocker_.reset();
  for (auto& w : t->views) {
    // Views are held weakly, and one already destroyed is skipped. The others jump to their
    // resting place and full alpha, and an outgoing view is then hidden by the finish function.
    if (auto v = w.lock()) {
      tweens_.cancel(v.get());
      v->x = 0;
      v->y = 0;
      v->alpha = 1;
    }
  }
  if (t->finish) t->finish();
}

void SceneManager::destroyScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  std::unique_ptr<Scene> scene = std::move(it->second);
  // Out of the map before the destroy event, so a handler that removes the same name again finds
  // nothing and the event cannot repeat.
  scenes_.erase(it);
  // A scene whose create never ran gets no destroy event.
  if (scene->created_) {
    ++depth_;
    SceneEvent e;
    e.name = "destroy";
    e.sceneName = name;
    runtime_.guarded([&] { scene->destroy(e); }, "scene destroy");
    --depth_;
  }
  if (scene->view_) scene->view_->removeSelf();
  // Parked instead of freed, since a method of this scene may be further up the call stack.
  graveyard_.push_back(std::move(scene));
  releaseGraveyard();
}

bool SceneManager::removeScene(const std::string& name) {
  if (!scenes_.count(name)) return false;
  auto ov = std::find_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.name == name; });
  if (ov != overlays_.end()) {
    if (ov->blocker) ov->blocker->removeSelf();
    overlays_.erase(ov);
  }
  // No hide event is sent on this path, and previous_ keeps its value, so gotoPrevious can make a
  // removed scene afresh if its factory is still registered.
  if (name == current_) current_.clear();
  destroyScene(name);
  return true;
}

std::size_t SceneManager::removeHidden() {
  // Names are gathered first because destroying a scene erases it from the map being walked.
  std::vector<std::string> hidden;
  for (const auto& [name, scene] : scenes_) {
    if (name == current_) continue;
    if (std::any_of(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.name == name; })) continue;
    // A scene still leaving in a running transition is hidden once it ends.
    hidden.push_back(name);
  }
  for (const auto& name : hidden) destroyScene(name);
  return hidden.size();
}

}  // namespace engine
