// The main menu as the program composes it (pack grid, promo tile, cog, hidden
// log-level corner) in windows of the shapes of phones and tablets, held either
// way: no two things a child can tap lie over one another, and each lies inside
// the visible area, with the pack grid at rest and scrolled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/app/app.hpp"
#include "game/menus/menu_scene.hpp"

namespace game {
namespace {

struct WindowShape {
  const char* name;
  int width, height;
};

// 4:3 and 16:10 tablets, 16:9 to 21:9 phones, in landscape and in portrait.
constexpr WindowShape kShapes[] = {
    {"4:3", 800, 600}, {"16:10", 1280, 800}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"21:9", 1680, 720},
    {"3:4", 600, 800}, {"10:16", 800, 1280}, {"9:16", 720, 1280}, {"9:19.5", 720, 1560}, {"9:21", 720, 1680},
};

struct Device {
  const char* name;
  double displayHeightInches;  // above 4 inches the menu takes its reduced layout
};
constexpr Device kDevices[] = {{"phone", 2.7}, {"tablet", 6}};

// Something a child can tap, with where it shows on the screen.
struct Tappable {
  std::string name;
  engine::Bounds bounds;
  bool scrolls = false;  // part of a scrolling list: clipped by its view
};

engine::Bounds intersect(const engine::Bounds& a, const engine::Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}
bool isEmpty(const engine::Bounds& b) { return b.width() <= 0.5 || b.height() <= 0.5; }
std::string describe(const engine::Bounds& b) {
  std::ostringstream s;
  s << "[" << b.xMin << ", " << b.yMin << " .. " << b.xMax << ", " << b.yMax << "]";
  return s.str();
}

bool takesTouches(const engine::DisplayObject& o) { return (o.onTouch || o.onTap) && o.canReceiveTouches(); }
bool holdsTouchTarget(const engine::DisplayObject& o) {
  if (takesTouches(o)) return true;
  if (!o.isGroup()) return false;
  for (const auto& c : static_cast<const engine::Group&>(o).children())
    if (holdsTouchTarget(*c)) return true;
  return false;
}

// Walks the tree in drawing order. An object with a touch listener is one thing
// (a button's insides are part of it); every item of a scrolling list is one
// thing, shown where its view lets it; the menu's promo tile is one thing with
// its box and heading, which cover what lies beneath them.
void collect(const engine::DisplayObject& o, const engine::Bounds& clip, std::vector<Tappable>& out) {
  if (o.isRemoved() || !o.effectivelyVisible()) return;
  if (auto* scroll = dynamic_cast<const engine::ScrollView*>(&o)) {
    const auto view = intersect(scroll->contentBounds(), clip);
    for (const auto& item : scroll->content()->children()) {
      if (!holdsTouchTarget(*item) || !item->effectivelyVisible()) continue;
      const auto shown = intersect(item->contentBounds(), view);
      if (!isEmpty(shown)) out.push_back({item->name, shown, true});
    }
    return;
  }
  if (o.name == "menuPromo" && holdsTouchTarget(o)) {
    out.push_back({o.name, o.contentBounds(), false});
    return;
  }
  if (takesTouches(o)) {
    out.push_back({o.name, o.contentBounds(), false});
    return;
  }
  if (!o.isGroup()) return;
  for (const auto& c : static_cast<const engine::Group&>(o).children()) collect(*c, clip, out);
}

struct MenuLayoutTest : ::testing::Test {
  std::unique_ptr<engine::testing::Harness> h;
  std::unique_ptr<App> app;

  void TearDown() override { close(); }
  void close() {
    app.reset();
    h.reset();
  }

  // The program's own start-up up to the main menu, with its promo tile slid in
  // and the grid's promo tile shown.
  void openMenu(const WindowShape& shape, const Device& device) {
    engine::testing::Harness::Options o;
    o.windowWidth = shape.width;
    o.windowHeight = shape.height;
    o.profile.displayHeightInches = device.displayHeightInches;
    o.standins.ads.consentStatus = "obtained";  // no consent form over the menu
    h = std::make_unique<engine::testing::Harness>(o);
    if (!std::filesystem::exists(h->dirs().pathFor("Configs/settings.json"))) GTEST_SKIP() << "resources not built";
    std::string error;
    app = makeApp(h->engine(), {}, &error);
    ASSERT_TRUE(app) << error;
    h->start();
    h->advance(8000);
    ASSERT_EQ(h->scenes().currentSceneName(), kMenuSceneName);
  }
  engine::Bounds visibleArea() const {
    const auto& s = app->core().screen();
    return {s.minX, s.minY, s.maxX, s.maxY};
  }
  engine::ScrollView* grid() const { return dynamic_cast<engine::ScrollView*>(h->findByName("packGridScroll")); }

  void expectNothingCovered(const std::string& state) {
    SCOPED_TRACE(state);
    const auto area = visibleArea();
    std::vector<Tappable> things;
    collect(h->stage(), area, things);
    ASSERT_GE(things.size(), 4u);
    for (const auto& t : things) {
      if (t.scrolls) continue;
      EXPECT_TRUE(t.bounds.xMin >= area.xMin - 0.5 && t.bounds.xMax <= area.xMax + 0.5 &&
                  t.bounds.yMin >= area.yMin - 0.5 && t.bounds.yMax <= area.yMax + 0.5)
          << t.name << " " << describe(t.bounds) << " lies outside the visible area " << describe(area);
    }
    for (std::size_t i = 0; i < things.size(); ++i) {
      for (std::size_t j = i + 1; j < things.size(); ++j) {
        const auto both = intersect(things[i].bounds, things[j].bounds);
        EXPECT_TRUE(isEmpty(both)) << things[i].name << " " << describe(things[i].bounds) << " and " << things[j].name
                                   << " " << describe(things[j].bounds) << " overlap";
      }
    }
  }
};

TEST_F(MenuLayoutTest, NoTappableThingCoversAnotherAtAnyWindowShape) {
  for (const auto& device : kDevices) {
    for (const auto& shape : kShapes) {
      SCOPED_TRACE(std::string(device.name) + " " + shape.name);
      openMenu(shape, device);
      if (IsSkipped() || HasFatalFailure()) return;
      ASSERT_NE(h->findByName("promoIcon"), nullptr);
      ASSERT_NE(h->findByName("menuSettings"), nullptr);
      auto* scroll = grid();
      ASSERT_NE(scroll, nullptr);
      expectNothingCovered("at rest");
      if (scroll->minY() < 0) {
        for (double part : {0.37, 0.71, 1.0}) {
          scroll->setContentPosition(0, scroll->minY() * part);
          h->step();
          expectNothingCovered("scrolled " + std::to_string(static_cast<int>(part * 100)) + "%");
        }
      }
      close();
    }
  }
}

}  // namespace
}  // namespace game
