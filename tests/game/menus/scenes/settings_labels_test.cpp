// The settings window's labels in every language the game speaks, set in the
// real fonts: each fits its button or the room beside its switch, and none is
// shrunk below a legible size to get there (a long label wraps first).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/text.hpp"
#include "game/core/translation.hpp"
#include "game/menus/settings_scene.hpp"
#include "menus_fixture.hpp"

namespace game::menustest {
namespace {

// A locale of the device for each language (the translations' own codes).
std::string localeFor(const std::string& code) {
  if (code == "zh_tw") return "zh_TW";
  if (code == "zh_cn") return "zh_CN";
  if (code == "br") return "pt_BR";
  if (code == "en") return "en_US";
  std::string region = code;
  for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code + "_" + region;
}

// How much the text is scaled on the screen.
double scaleOf(const engine::Text& t) {
  const auto m = t.contentTransform();
  return std::hypot(m.c, m.d);
}
// The size a text is drawn at on the screen, in content units.
double shownSize(const engine::Text& t) { return t.options().fontSize * scaleOf(t); }

// The first object of that name in the same group as obj.
engine::DisplayObject* sibling(const engine::DisplayObject& obj, const std::string& name) {
  for (const auto& c : obj.parent()->children())
    if (c->name == name) return c.get();
  return nullptr;
}

struct SettingsLabelsTest : MenusFixture {
  void openSettings(const std::string& locale, int windowWidth, int windowHeight) {
    engine::testing::Harness::Options o;
    o.profile.locale = locale;
    o.windowWidth = windowWidth;
    o.windowHeight = windowHeight;
    build(o);
    toMenu();
    h->scenes().gotoScene(kSettingsSceneName, {.effect = "fade", .time = 100});
    h->advance(300);
    ASSERT_EQ(h->scenes().currentSceneName(), kSettingsSceneName);
  }
  SettingsScene* window() { return h->scenes().getSceneAs<SettingsScene>(kSettingsSceneName); }
};

TEST_F(SettingsLabelsTest, EveryLabelFitsItsRoomAtALegibleSizeInEveryLanguage) {
  struct Shape {
    const char* name;
    int width, height;
  };
  // Landscape gives the window 420 units, a portrait window only 300.
  const Shape shapes[] = {{"landscape", 960, 640}, {"portrait", 640, 960}};
  bool sawWrappedLabel = false;
  for (const auto& code : Translation::supportedLocales()) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(code + " " + shape.name);
      openSettings(localeFor(code), shape.width, shape.height);
      if (HasFatalFailure()) return;
      ASSERT_EQ(app->core().translation().currentLocaleShort(), code);

      const auto buttons = h->findAllByName("buttonLabel");
      const auto switches = h->findAllByName("switchLabel");
      ASSERT_EQ(buttons.size(), 2u);
      ASSERT_EQ(switches.size(), 3u);
      for (auto* o : buttons) {
        auto& label = static_cast<engine::Text&>(*o);
        SCOPED_TRACE(label.text());
        EXPECT_GE(shownSize(label), engine::Text::kMinLegibleSize - 1e-9);
        auto* body = sibling(label, "buttonBody");
        ASSERT_NE(body, nullptr);
        const auto b = body->contentBounds(), t = label.contentBounds();
        // The lines are centred in the label's box.
        const double centre = (t.xMin + t.xMax) / 2, half = label.textWidth() * scaleOf(label) / 2;
        const double textLeft = centre - half, textRight = centre + half;
        EXPECT_GE(textLeft, b.xMin + 4.5);
        EXPECT_LE(textRight, b.xMax - 4.5);
        EXPECT_GE(t.yMin, b.yMin);
        EXPECT_LE(t.yMax, b.yMax);
        sawWrappedLabel = sawWrappedLabel || label.lines().size() > 1;
      }
      for (auto* o : switches) {
        auto& label = static_cast<engine::Text&>(*o);
        SCOPED_TRACE(label.text());
        EXPECT_GE(shownSize(label), engine::Text::kMinLegibleSize - 1e-9);
        auto* body = sibling(label, "switchBody");
        ASSERT_NE(body, nullptr);
        const auto t = label.contentBounds();
        // The text itself ends short of the switch, whatever box it is set in.
        EXPECT_LE(t.xMin + label.textWidth() * scaleOf(label), body->contentBounds().xMin - 2);
        EXPECT_GE(t.xMin, window()->windowBounds().xMin);
      }
      shutdown();
    }
  }
  // The longest texts (the Russian data-policy button's among them) wrap.
  EXPECT_TRUE(sawWrappedLabel);
}

}  // namespace
}  // namespace game::menustest
