/*
 * Checks the per-pack settings table: a background colour and an optional list that names win
 * effects by picture. A lookup by package id gives the pack's row or a default one, and
 * winParticleFor then turns that row's list and a picture number into an effect name, with random
 * when the list has none to give. One test walks the whole table against the particle catalogue,
 * so a misspelt effect name shows up here.
 */
#include "game/packs/pack_settings.hpp"

#include <gtest/gtest.h>

#include "game/puzzle/win_effects.hpp"

namespace game {
namespace {

// Channels become fractions of one, so 153 gives 0.6.
Rgb rgb255(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

TEST(PackSettings, RowsPerPackageId) {
  struct Case {
    const char* id;
    Rgb colour;
    std::optional<int> pictures;  // nullopt: no winParticles
  } cases[] = {
      {"se.velmora.puzzle.glintwood.free", rgb255(255, 153, 153), 30},
      {"se.velmora.puzzle.stompadon.free", rgb255(230, 219, 170), 24},
      {"se.velmora.puzzle.duskmoor.free", rgb255(241, 167, 122), 30},
      {"se.velmora.puzzle.gearlet.free", rgb255(199, 203, 217), 36},
      {"se.velmora.puzzle.whiskerly2.free", rgb255(239, 213, 222), 24},
      {"se.velmora.puzzle.gallopry.free", rgb255(251, 239, 206), 24},
      {"se.velmora.puzzle.buzzleaf.free", rgb255(191, 248, 210), 24},
      {"se.velmora.puzzle.barkwell.free", rgb255(238, 241, 214), 30},
      {"com.quorvane.plimbo", rgb255(214, 222, 154), 18},
      {"se.velmora.puzzle.unknown.free", rgb255(220, 245, 247), std::nullopt},
      {"userPuzzles", rgb255(220, 245, 247), std::nullopt},
      {"default", rgb255(220, 245, 247), std::nullopt},
  };
  // The total also covers rows that the cases above leave out, so adding or removing a row means
  // changing this number.
  EXPECT_EQ(DlcConfig::config().size(), 19u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const PackSettings& row = DlcConfig::settingsFor(c.id);
    ASSERT_TRUE(row.gameSceneBgColor);
    EXPECT_EQ(*row.gameSceneBgColor, c.colour);
    // Both must agree on having a list before either optional is dereferenced below.
    ASSERT_EQ(row.winParticles.has_value(), c.pictures.has_value());
    if (!c.pictures) continue;
    ASSERT_EQ(static_cast<int>(row.winParticles->size()), *c.pictures);
    // Picture ids start at 1 and run without a gap, so index 0 holds id 1.
    for (int i = 0; i < *c.pictures; ++i) EXPECT_EQ((*row.winParticles)[i].id, i + 1);
  }
}

TEST(PackSettings, EachPackHasItsOwnSettingsWhateverWasLookedUpBefore) {
  const auto& partner = DlcConfig::settingsFor("com.quorvane.plimbo").winParticles;
  // The partner's list has 18 entries, so 18 is the last number it covers, while 19 and 0 fall
  // outside it.
  EXPECT_EQ(DlcConfig::winParticleFor(partner, 3), "Scene_03_07_08_15_particle");
  EXPECT_EQ(DlcConfig::winParticleFor(partner, 18), "Scene_18_particle");
  EXPECT_EQ(DlcConfig::winParticleFor(partner, 19), "random") << "past the list";
  EXPECT_EQ(DlcConfig::winParticleFor(partner, 0), "random");

  const PackSettings& none = DlcConfig::settingsFor("se.velmora.puzzle.no.row");
  EXPECT_FALSE(none.winParticles) << "a pack without a row keeps nothing of the partner's list";
  EXPECT_EQ(DlcConfig::winParticleFor(none.winParticles, 3), "random");
  EXPECT_EQ(*none.gameSceneBgColor, rgb255(220, 245, 247));

  EXPECT_EQ(DlcConfig::winParticleFor(DlcConfig::settingsFor("se.velmora.puzzle.critterly.free").winParticles, 24),
            "random");
}

TEST(PackSettings, EveryNamedEffectIsInTheCatalogueOfItsPack) {
  Screen screen;
  screen.width = 480;
  screen.height = 320;
  ParticleConfigGlobal catalogue(screen);
  for (const auto& [id, row] : DlcConfig::config()) {
    if (!row.winParticles) continue;
    SCOPED_TRACE(id);
    // The result is ignored; the call comes first so that particles() can then be asked about this
    // pack's effects.
    catalogue.getParticleConfig(id);
    for (const LevelEntry& e : *row.winParticles)
      if (e.winParticle != "random") {
        EXPECT_TRUE(catalogue.particles().count(e.winParticle)) << e.winParticle;
      }
  }
}

TEST(PackSettings, CreateWinParticles) {
  EXPECT_TRUE(DlcConfig::createWinParticles(0).empty());
  auto list = DlcConfig::createWinParticles(3);
  ASSERT_EQ(list.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].id, i + 1);
    EXPECT_EQ(list[i].winParticle, "random");
  }
}

}  // namespace
}  // namespace game
