/*
 * Drives a scene manager through a test harness and checks which scene events fire, in what order,
 * with which arguments, and where touches land. The fixture registers factories for three scenes
 * and two overlays. The scenes they build append to one shared log and list of taps, which the
 * tests clear before a change so that an expectation covers that change alone. Without an effect a
 * change completes inside the call; with one, the "did" events wait until the harness clock has
 * been advanced past its time. Tests hook into single events through optional callbacks.
 */
#include "engine/scene/scene_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// Payload for the argument tests. Since fromMenu defaults to true, `Params{"first"}` still counts
// as coming from the menu.
struct Params {
  std::string appID;
  bool fromMenu = true;
};

// Scenes that log every event as "<scene>.<event>[.<phase>]" and hold one
// full-screen button named "<scene>Button".
class SceneTest : public ::testing::Test {
 protected:
  testing::Harness h;
  std::vector<std::string> log;
  std::vector<std::string> taps;
  // The hooks are empty unless a test sets them. They are looked up when an event fires, not when
  // a scene is registered, so a test can assign them after SetUp has run.
  std::function<void(Scene&, SceneEvent&)> extraCreate;
  std::function<void(Scene&, SceneEvent&)> extraShow;
  std::function<void(Scene&, SceneEvent&)> extraHide;

  void SetUp() override {
    for (const char* name : {"A", "B", "C", "Over1", "Over2"}) add(name);
    h.start();
  }

  void add(const std::string& name) {
    // The factory runs when a scene is first needed, and again once the scene has been destroyed.
    // The name is captured by value because the parameter is gone by then.
    h.scenes().registerScene(name, [this, name] {
      auto s = std::make_unique<FunctionScene>();
      auto record = [this](Scene& scene, SceneEvent& e) {
        std::string entry = scene.sceneName() + "." + e.name;
        // Only show and hide come in two phases; create and destroy are logged bare.
        if (e.name == "show" || e.name == "hide") entry += e.will() ? ".will" : ".did";
        log.push_back(entry);
      };
      s->onCreate = [this, record, name](Scene& scene, SceneEvent& e) {
        // Recorded before the hook runs, so an event whose hook throws still appears in the log.
        record(scene, e);
        // Overlays are small boxes in the middle; scenes fill the screen.
        bool overlay = name.starts_with("Over");
        // The overlay box spans 190 to 290 across and 110 to 210 down. A tap at (240, 160)
        // therefore hits it, while one at (20, 20) falls beside it.
        auto button = make<Rect>(scene.view().get(), overlay ? 100 : 480, overlay ? 100 : 320);
        button->x = 240;
        button->y = 160;
        button->name = name + "Button";
        button->onTouch = [this, name](TouchEvent& t) {
          // Logging only the ended phase gives one entry per tap, although the handler answers
          // true to the other phases as well.
          if (t.phase == TouchPhase::ended) taps.push_back(name);
          return true;
        };
        if (extraCreate) extraCreate(scene, e);
      };
      s->onShow = [this, record](Scene& scene, SceneEvent& e) {
        record(scene, e);
        if (extraShow) extraShow(scene, e);
      };
      s->onHide = [this, record](Scene& scene, SceneEvent& e) {
        record(scene, e);
        if (extraHide) extraHide(scene, e);
      };
      s->onDestroy = record;
      return s;
    });
  }
};

TEST_F(SceneTest, NewSceneIsCreatedBeforeTheOldOneHides) {
  ASSERT_TRUE(h.scenes().gotoScene("A"));
  ASSERT_TRUE(h.scenes().gotoScene("B"));
  // The two scenes interleave: both "will" events come before either "did", and within each pair
  // the scene that leaves goes first.
  EXPECT_EQ(log, (std::vector<std::string>{"A.create", "A.show.will", "A.show.did", "B.create", "A.hide.will",
                                           "B.show.will", "A.hide.did", "B.show.did"}));
  EXPECT_EQ(h.scenes().currentSceneName(), "B");
  EXPECT_EQ(h.scenes().previousSceneName(), "A");
  EXPECT_EQ(h.scenes().getSceneName("previous"), "A");
  // Leaving a scene hides its view but keeps the scene, which is why going back needs no create.
  EXPECT_FALSE(h.scenes().getScene("A")->view()->isVisible);

  // Back to a scene that still exists: no second create.
  log.clear();
  ASSERT_TRUE(h.scenes().gotoPrevious());
  EXPECT_EQ(log, (std::vector<std::string>{"B.hide.will", "A.show.will", "B.hide.did", "A.show.did"}));
  EXPECT_FALSE(h.scenes().gotoScene("A"));  // already current
  EXPECT_FALSE(h.scenes().gotoScene("Nowhere"));
}

TEST_F(SceneTest, TransitionsDelayTheDidEventsAndBlockTouches) {
  struct Case {
    const char* effect;
    // A cross-fade has both views half visible midway. A fade takes the old one out before the new
    // one comes in, so both are at 0. The sliding effects leave alpha alone.
    double midAlphaOld, midAlphaNew;  // at half time
    bool moves;
  } cases[] = {
      {"crossFade", 0.5, 0.5, false}, {"fade", 0.0, 0.0, false}, {"fromBottom", 1, 1, true},
      {"slideUp", 1, 1, true},        {"slideDown", 1, 1, true},
  };
  std::string from = "A", to = "B";
  // Visiting B and then A leaves A current, matching `from`, and keeps create events out of the
  // logs below.
  h.scenes().gotoScene(to);  // both exist before the first transition
  ASSERT_TRUE(h.scenes().gotoScene(from));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    log.clear();
    taps.clear();
    ASSERT_TRUE(h.scenes().gotoScene(to, {.effect = c.effect, .time = 400}));
    EXPECT_TRUE(h.scenes().isTransitioning());
    EXPECT_EQ(log, (std::vector<std::string>{from + ".hide.will", to + ".show.will"}));
    h.advance(200);
    auto oldView = h.scenes().getScene(from)->view();
    auto newView = h.scenes().getScene(to)->view();
    EXPECT_NEAR(oldView->alpha, c.midAlphaOld, 0.05);
    EXPECT_NEAR(newView->alpha, c.midAlphaNew, 0.05);
    if (c.moves) {
      // The moving effects listed here all shift the view vertically, so y is enough to tell that
      // it is under way.
      EXPECT_GT(std::abs(newView->y), 1);
    }
    h.tap(240, 160);
    EXPECT_TRUE(taps.empty());  // nothing takes touches mid-transition
    h.advance(200);
    EXPECT_FALSE(h.scenes().isTransitioning());
    EXPECT_EQ(log.back(), to + ".show.did");
    // The effect must leave the view as it found it, since the next case reuses the same two
    // scenes.
    EXPECT_EQ(newView->alpha, 1);
    EXPECT_EQ(newView->y, 0);
    EXPECT_FALSE(oldView->isVisible);
    h.tap(240, 160);
    EXPECT_EQ(taps, std::vector<std::string>{to});
    // The scene just shown is now the current one, so the next case has to run the other way.
    std::swap(from, to);
  }
}

TEST_F(SceneTest, GoingOnDuringATransitionFinishesItFirst) {
  h.scenes().gotoScene("A");
  log.clear();
  h.scenes().gotoScene("B", {.effect = "crossFade", .time = 500});
  h.advance(100);
  h.scenes().gotoScene("C", {.effect = "crossFade", .time = 500});
  // The second call closes the running change, giving A and B their "did" events, before it
  // creates C.
  EXPECT_EQ(log, (std::vector<std::string>{"B.create", "A.hide.will", "B.show.will", "A.hide.did", "B.show.did",
                                           "C.create", "B.hide.will", "C.show.will"}));
  // C gets its full 500 from the moment of its own call; the 400 left over from the first change
  // no longer matter.
  h.advance(500);
  EXPECT_EQ(log.back(), "C.show.did");
  EXPECT_EQ(h.scenes().previousSceneName(), "B");
}

TEST_F(SceneTest, ArgumentsAreAValueOfEachChange) {
  // What each event saw: "<scene>.<event>[.<phase>]:<appID>[:menu]", or ":none".
  std::vector<std::string> seen;
  auto note = [&](Scene& scene, SceneEvent& e) {
    std::string entry = scene.sceneName() + "." + e.name;
    if (e.name != "create") entry += e.will() ? ".will" : ".did";
    // Null when the event carries no Params, which the entry shows as ":none".
    const Params* p = e.argsAs<Params>();
    seen.push_back(entry + (p ? ":" + p->appID + (p->fromMenu ? ":menu" : "") : ":none"));
  };
  extraCreate = [&](Scene& scene, SceneEvent& e) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The note is taken
    // before this write, so the ":menu" in the later show entries proves that the write did not
    // reach them.
    note(scene, e);
    // A scene may change its own copy; the sender's value and later events keep theirs.
    if (auto* p = std::any_cast<Params>(&e.args)) p->fromMenu = false;
  };
  extraShow = note;
  extraHide = note;

  Params sent{"pack1", true};
  h.scenes().gotoScene("A", {.effect = "fade", .time = 200, .args = sent});
  // A.show.did is still to come at this point. It must report "pack1", which shows that the
  // manager holds its own copy.
  sent.appID = "changed after the call";
  h.advance(200);
  h.scenes().gotoScene("B", {.args = Params{"pack2", true}});
  h.scenes().gotoScene("C");  // no arguments
  ASSERT_TRUE(h.scenes().showOverlay("Over1", {.args = Params{"over", false}}));
  // The arguments go to the scene that is arriving. The one leaving sees none, even when the same
  // call carried some: A.hide.will has ":none" beside B.show.will with "pack2".
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "A.create:pack1:menu", "A.show.will:pack1:menu", "A.show.did:pack1:menu", "B.create:pack2:menu",
                      "A.hide.will:none", "B.show.will:pack2:menu", "A.hide.did:none", "B.show.did:pack2:menu",
                      "C.create:none", "B.hide.will:none", "C.show.will:none", "B.hide.did:none", "C.show.did:none",
                      "Over1.create:over", "Over1.show.will:over", "Over1.show.did:over"}));
  EXPECT_EQ(sent.appID, "changed after the call");

  SceneEvent other;
  EXPECT_EQ(other.argsAs<Params>(), nullptr);
  other.args = 3;
  EXPECT_EQ(other.argsAs<Params>(), nullptr);  // not a Params
  other.args = std::make_shared<Params>();
  EXPECT_EQ(other.argsAs<Params>(), nullptr) << "a pointer is not the value";
}

TEST_F(SceneTest, AChangeDuringATransitionKeepsTheArgumentsOfTheFirst) {
  std::vector<std::string> seen;
  extraShow = [&](Scene& scene, SceneEvent& e) {
    // The "did" event is the one that matters: A's is delivered from within the call that goes to
    // B and must still carry A's arguments.
    if (!e.did()) return;
    const Params* p = e.argsAs<Params>();
    seen.push_back(scene.sceneName() + ":" + (p ? p->appID : "none"));
  };
  h.scenes().gotoScene("A", {.effect = "crossFade", .time = 500, .args = Params{"first"}});
  h.advance(100);
  h.scenes().gotoScene("B", {.effect = "crossFade", .time = 500, .args = Params{"second"}});
  h.advance(500);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:first", "B:second"}));
}

TEST_F(SceneTest, OverlaysStackAndModalOnesSwallowTouchesBelow) {
  h.scenes().gotoScene("A");
  log.clear();
  ASSERT_TRUE(h.scenes().showOverlay("Over1", {.effect = "fade", .time = 200, .isModal = false}));
  h.advance(200);
  // The scene below gets no hide event when an overlay covers it.
  EXPECT_EQ(log, (std::vector<std::string>{"Over1.create", "Over1.show.will", "Over1.show.did"}));
  h.tap(20, 20);  // beside a non-modal overlay: the scene below gets it
  h.tap(240, 160);
  EXPECT_EQ(taps, (std::vector<std::string>{"A", "Over1"}));

  taps.clear();
  ASSERT_TRUE(h.scenes().showOverlay("Over2", {.isModal = true}));
  // Names are listed from the bottom up, and "overlay" stands for the topmost.
  EXPECT_EQ(h.scenes().overlayNames(), (std::vector<std::string>{"Over1", "Over2"}));
  EXPECT_EQ(h.scenes().getSceneName("overlay"), "Over2");
  h.tap(20, 20);  // swallowed by the modal overlay
  h.tap(240, 160);
  EXPECT_EQ(taps, std::vector<std::string>{"Over2"});
  EXPECT_FALSE(h.scenes().showOverlay("Over2"));  // already shown

  log.clear();
  taps.clear();
  // Without a name the topmost overlay is hidden, and its scene is destroyed unless the caller
  // asks to keep it.
  ASSERT_TRUE(h.scenes().hideOverlay("fade", 200));
  h.advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"Over2.hide.will", "Over2.hide.did", "Over2.destroy"}));
  EXPECT_EQ(h.scenes().getScene("Over2"), nullptr);
  h.tap(20, 20);  // the modal blocker went with it
  EXPECT_EQ(taps, std::vector<std::string>{"A"});
  EXPECT_EQ(h.scenes().currentSceneName(), "A");  // overlays never become current

  // Going to another scene hides the remaining overlay first.
  log.clear();
  h.scenes().gotoScene("B");
  EXPECT_EQ(log, (std::vector<std::string>{"Over1.hide.will", "Over1.hide.did", "Over1.destroy", "B.create",
                                           "A.hide.will", "B.show.will", "A.hide.did", "B.show.did"}));
  // The scene change took the last overlay with it, so there is nothing left to hide.
  EXPECT_FALSE(h.scenes().hideOverlay());
}

TEST_F(SceneTest, ALowerOverlayCanBeHiddenByNameAndKept) {
  h.scenes().gotoScene("A");
  h.scenes().showOverlay("Over1", {.isModal = true});
  h.scenes().showOverlay("Over2", {.isModal = true});
  log.clear();
  ASSERT_TRUE(h.scenes().hideOverlay("Over1", "none", 0, /*keepScene=*/true));
  EXPECT_EQ(log, (std::vector<std::string>{"Over1.hide.will", "Over1.hide.did"}));
  EXPECT_EQ(h.scenes().overlayNames(), std::vector<std::string>{"Over2"});
  ASSERT_NE(h.scenes().getScene("Over1"), nullptr);  // kept, hidden
  EXPECT_FALSE(h.scenes().getScene("Over1")->view()->isVisible);

  // Shown again: no second create, and above the overlay that stayed.
  log.clear();
  h.scenes().showOverlay("Over1");
  EXPECT_EQ(log, (std::vector<std::string>{"Over1.show.will", "Over1.show.did"}));
  // Over2 is modal and would swallow this tap if it were still on top.
  h.tap(240, 160);
  EXPECT_EQ(taps, std::vector<std::string>{"Over1"});
}

TEST_F(SceneTest, OverlayEventsNameTheirParent) {
  std::vector<std::string> parents;
  h.scenes().registerScene("Probe", [&] {
    auto s = std::make_unique<FunctionScene>();
    s->onShow = [&](Scene&, SceneEvent& e) {
      // The dash keeps an event without a parent from being dereferenced and makes it visible in
      // the result.
      if (e.did()) parents.push_back(e.parent ? e.parent->sceneName() : "-");
    };
    return s;
  });
  h.scenes().gotoScene("A");
  h.scenes().showOverlay("Over1");
  h.scenes().showOverlay("Probe");
  // The parent is the overlay directly beneath, not the current scene A.
  EXPECT_EQ(parents, std::vector<std::string>{"Over1"});
}

TEST_F(SceneTest, RemovingHiddenScenesDestroysThemOnly) {
  h.scenes().gotoScene("A");
  h.scenes().gotoScene("B");
  h.scenes().gotoScene("C");
  log.clear();
  // A and B are hidden and go, in the order they were created; C is current and stays.
  EXPECT_EQ(h.scenes().removeHidden(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"A.destroy", "B.destroy"}));
  EXPECT_EQ(h.scenes().sceneCount(), 1u);
  EXPECT_TRUE(h.scenes().getScene("A") == nullptr);
  EXPECT_EQ(h.scenes().currentSceneName(), "C");

  log.clear();
  h.scenes().gotoScene("A");  // made afresh
  EXPECT_EQ(log.front(), "A.create");
  // C became hidden when A was shown again, so it can be removed once; the second call finds
  // nothing.
  EXPECT_TRUE(h.scenes().removeScene("C"));
  EXPECT_FALSE(h.scenes().removeScene("C"));
  EXPECT_EQ(h.findByName("CButton"), nullptr);  // its view went with it
}

TEST_F(SceneTest, ASceneMayRemoveItselfWhenHidden) {
  extraHide = [&](Scene& scene, SceneEvent& e) {
    // The scene is removed while its own hide handler is still running, so the manager has to get
    // through the rest of the change without it.
    if (scene.sceneName() == "A" && e.did()) scene.manager()->removeScene("A");
  };
  h.scenes().gotoScene("A");
  h.scenes().gotoScene("B", {.effect = "slideDown", .time = 100});
  h.advance(200);
  EXPECT_EQ(h.scenes().getScene("A"), nullptr);
  // B's last event arrives even though A was destroyed partway through the change.
  EXPECT_EQ(log.back(), "B.show.did");
  EXPECT_NE(std::find(log.begin(), log.end(), "A.destroy"), log.end());
}

TEST_F(SceneTest, AThrowingSceneEventIsReportedAndTheManagerCarriesOn) {
  std::vector<std::string> errors;
  h.runtime().setUnhandledErrorHandler([&](const UnhandledError& e) {
    errors.push_back(e.message);
    return true;
  });
  // The throw comes after the button was built and the event logged, so B is left with a usable
  // view.
  extraCreate = [](Scene& scene, SceneEvent&) {
    if (scene.sceneName() == "B") throw std::runtime_error("B failed to build");
  };
  h.scenes().gotoScene("A");
  // The error goes to the handler and not to the caller: the call still succeeds and B still gets
  // its show events.
  EXPECT_TRUE(h.scenes().gotoScene("B"));
  EXPECT_EQ(errors, std::vector<std::string>{"B failed to build"});
  EXPECT_EQ(h.scenes().currentSceneName(), "B");
  EXPECT_EQ(log.back(), "B.show.did");
}

}  // namespace
}  // namespace engine
