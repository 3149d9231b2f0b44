/*
 * Exercises the catalogue of win effects. A ParticleConfigGlobal is built for a screen,
 * getParticleConfig then loads the effects and tints of one package, and the tests read them back
 * by effect, preset or image name. The catalogue keeps its state between calls, so several tests
 * switch a single object from package to package to show that nothing carries over. Presets are
 * read straight after construction, effects and tints after a package has been chosen. Opacity is
 * checked by flying one particle through the engine in one-millisecond frames and sampling it.
 */
#include "game/puzzle/win_effects.hpp"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/particles/particle_system.hpp"
#include "engine/runtime/runtime.hpp"
#include "game/packs/pack_settings.hpp"

namespace game {
namespace {

// The fields must agree with each other, as nothing here computes them: 520 - (-40) gives the
// width 560, and the centre is (240, 160). Expected positions and emission lengths further down
// are worked out from these numbers.
Screen testScreen() {
  Screen s;
  s.minX = -40;
  s.maxX = 520;
  s.minY = 0;
  s.maxY = 320;
  s.width = 560;
  s.height = 320;
  s.centerX = 240;
  s.centerY = 160;
  return s;
}

std::set<std::string> effectNames(const ParticleConfigGlobal& c) {
  std::set<std::string> out;
  for (const auto& [name, e] : c.particles()) out.insert(name);
  return out;
}

// The set a package without one of its own falls back to. Compared as a whole, so adding or
// renaming a default effect means changing this list too.
const std::set<std::string> kDefaultEffects = {"heartBalloon", "mixedBalloons", "bubbles",  "mixedFruit", "starDrop",
                                               "snowDrop",     "leafDrop",      "firework", "flowerDrop", "giftup"};

// The id has to match in full: the glintwood id with ".extra" behind it gets the default set, as
// do the empty id and "userPuzzles".
TEST(WinEffects, EachPackageGetsItsSet) {
  struct Case {
    const char* package;
    std::size_t effects;
    const char* oneEffect;
  } cases[] = {
      {"se.velmora.puzzle.glintwood.free", 10, "santaslideleft"},
      {"se.velmora.puzzle.duskmoor.free", 6, "pirateShot"},
      {"se.velmora.puzzle.duskmoor.paid", 6, "fishShot"},
      {"com.quorvane.plimbo", 18, "Scene_12_particle"},
      {"userPuzzles", 10, "firework"},
      {"se.velmora.puzzle.critterly.free", 10, "firework"},
      {"", 10, "firework"},
      {"se.velmora.puzzle.glintwood.free.extra", 10, "firework"},
  };
  // One catalogue serves all rows, so effects left from an earlier row would show up in the count,
  // for instance when 18 effects are followed by 10.
  ParticleConfigGlobal catalogue(testScreen());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    catalogue.getParticleConfig(c.package);
    EXPECT_EQ(catalogue.particles().size(), c.effects);
    ASSERT_TRUE(catalogue.particles().count(c.oneEffect));
    // "firework" marks the rows that expect the default set. For these the names are compared too,
    // because the glintwood set also has 10 effects and the count alone could not tell them apart.
    if (std::string(c.oneEffect) == "firework") {
      EXPECT_EQ(effectNames(catalogue), kDefaultEffects);
    }
  }
}

TEST(WinEffects, EveryImageHasATintAndOnlyImagesDo) {
  ParticleConfigGlobal catalogue(testScreen());
  std::vector<std::string> packages = ParticleConfigGlobal::packagesWithSets();
  // Added by hand to cover the default set as well, which this id falls back to.
  packages.push_back("userPuzzles");
  for (const auto& package : packages) {
    SCOPED_TRACE(package);
    catalogue.getParticleConfig(package);
    std::set<std::string> images;
    for (const auto& [name, e] : catalogue.particles()) {
      EXPECT_EQ(e.effectName, name);
      EXPECT_FALSE(e.name.empty());
      EXPECT_LE(e.name.size(), 3u);
      EXPECT_FALSE(e.sound.empty());
      EXPECT_FALSE(e.subParticle.name.empty());
      EXPECT_EQ(e.isImageSheetType, e.params.frameSheet.has_value()) << name;
      for (const auto& image : e.name) {
        ASSERT_TRUE(catalogue.tintFor(image)) << image;
        // Tints are keyed by image name without its extension, so the last four characters are
        // cut: "heart.png" becomes "heart".
        images.insert(image.substr(0, image.size() - 4));
      }
    }
    std::set<std::string> tinted;
    for (const auto& [image, tint] : catalogue.ParticleColors()) tinted.insert(image);
    // Set equality works both ways: an image without a tint fails, and so does a tint whose image
    // no effect streams.
    EXPECT_EQ(tinted, images) << "a tint per streamed image, nothing more";
  }
}

TEST(WinEffects, TintsComeFromTheNamedColours) {
  ParticleConfigGlobal catalogue(testScreen());
  catalogue.getParticleConfig("com.quorvane.plimbo");
  // Channels run from 0 to 1, hence the division of byte values by 255. The lookup takes a name
  // with or without ".png", and both forms are used in this test.
  EXPECT_EQ(catalogue.tintFor("Scene_09_particle_1.png"),
            (ParticleTint{false, {227 / 255.0, 133 / 255.0, 14 / 255.0}}));
  EXPECT_EQ(catalogue.tintFor("Scene_18_particles"), (ParticleTint{false, {1, 28 / 255.0, 111 / 255.0}}));
  EXPECT_TRUE(catalogue.tintFor("Scene_04_particle")->random);
  catalogue.getParticleConfig("userPuzzles");
  EXPECT_EQ(catalogue.tintFor("heart.png"), (ParticleTint{false, {1, 0, 0}}));
  EXPECT_EQ(catalogue.tintFor("bubble"), (ParticleTint{false, {141 / 255.0, 235 / 255.0, 1}}));
  EXPECT_FALSE(catalogue.tintFor("Scene_04_particle")) << "nothing of the earlier set is left";
  EXPECT_EQ(ParticleConfigGlobal::color("yellow"), (Rgb{1, 213 / 255.0, 0}));
  EXPECT_FALSE(ParticleConfigGlobal::color("nocolour"));
}

TEST(WinEffects, RandomTintsAreFreshAndBright) {
  ParticleConfigGlobal catalogue(testScreen());
  catalogue.getParticleConfig("");
  ParticleTint firework = *catalogue.tintFor("firework");
  ASSERT_TRUE(firework.random);
  // A fixed seed makes the 50 draws the same on each run, so the test cannot fail now and then by
  // chance.
  std::mt19937 rng(7);
  std::set<double> reds;
  for (int i = 0; i < 50; ++i) {
    Rgb c = burstColor(firework, rng);
    for (double ch : {c.r, c.g, c.b}) {
      EXPECT_GE(ch, 0.5);
      EXPECT_LE(ch, 1.0);
    }
    reds.insert(c.r);
  }
  EXPECT_GT(reds.size(), 1u) << "a new tint at every burst";
  ParticleTint heart = *catalogue.tintFor("heart");
  // A tint that is not random comes back unchanged, whatever state the generator is in.
  EXPECT_EQ(burstColor(heart, rng), (Rgb{1, 0, 0}));
}

TEST(WinEffects, OwnPackChangesOfSharedSetsDoNotLeak) {
  ParticleConfigGlobal catalogue(testScreen());
  // Looks the effect up anew at each call and returns a copy, so it shows the set loaded at that
  // moment.
  auto balloon = [&] { return catalogue.particles().at("heartBalloon").params; };
  catalogue.getParticleConfig("se.velmora.puzzle.critterly.free");
  // Must be a copy: the calls below reload the catalogue, and a reference would compare the final
  // state with itself.
  const WinEffectConfig before = catalogue.config();
  EXPECT_EQ(balloon().imageSize, 96);

  catalogue.getParticleConfig(ParticleConfigGlobal::kOwnPackage);
  EXPECT_EQ(balloon().imageSize, 64);
  // This reference points into the loaded set, so it is read before the next getParticleConfig
  // call.
  const ParticleParams& ownSlide = catalogue.particles().at("leafDrop").params;
  EXPECT_EQ(catalogue.particles().at("leafDrop").paramsName, "p_slideLeft");
  EXPECT_EQ(ownSlide.gravity, 0.02);
  EXPECT_EQ(ownSlide.spin, 35);
  EXPECT_EQ(ownSlide.rotationSpread, 80);
  const WinEffectConfig own = catalogue.config();

  // The order matters here: the own pack has just given p_slideLeft gravity 0.02, spin 35 and
  // rotation spread 80. A package that uses the same preset must now see the shared values again.
  catalogue.getParticleConfig("se.velmora.puzzle.duskmoor.free");
  const ParticleParams& witch = catalogue.particles().at("planeSlideLeft").params;
  EXPECT_EQ(witch.gravity, -0.01);
  EXPECT_EQ(witch.spin, 0) << "p_slideLeft neither spins nor sinks after the own pack";
  EXPECT_EQ(witch.rotationSpread, 0);
  EXPECT_EQ(catalogue.params("p_balloon")->imageSize, 96);

  // Both ids are loaded a second time after other packages, so a change that piles up with each
  // load would show as a difference from the first copies.
  catalogue.getParticleConfig("se.velmora.puzzle.critterly.free");
  EXPECT_EQ(catalogue.config(), before) << "the same id gives the same catalogue";
  catalogue.getParticleConfig(ParticleConfigGlobal::kOwnPackage);
  EXPECT_EQ(catalogue.config(), own);
}

TEST(WinEffects, PartnerPictureNamesAreEffectsOfItsSet) {
  ParticleConfigGlobal catalogue(testScreen());
  catalogue.getParticleConfig("com.quorvane.plimbo");
  // The names the partner's pack row gives its pictures.
  const auto& pictures = DlcConfig::settingsFor("com.quorvane.plimbo").winParticles;
  ASSERT_TRUE(pictures);
  ASSERT_EQ(pictures->size(), 18u);
  std::mt19937 rng(1);
  // An unknown name would yield a random effect, not an error, so the returned name is compared
  // with the one asked for.
  for (const auto& p : *pictures) EXPECT_EQ(catalogue.effectFor(p.winParticle, rng).effectName, p.winParticle);
}

// An unknown or empty name behaves like "random". Drawing 200 times from ten effects makes a miss
// very unlikely if the draw is even (0.9^200 is below one in a billion for a given effect), so
// equality shows that each effect can come up and no other does.
TEST(WinEffects, RandomAndUnknownNamesDrawFromTheSet) {
  ParticleConfigGlobal catalogue(testScreen());
  catalogue.getParticleConfig("");
  std::mt19937 rng(3);
  for (const char* name : {"random", "noSuchEffect", "", "Scene_01_05_particle"}) {
    SCOPED_TRACE(name);
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(catalogue.effectFor(name, rng).effectName);
    EXPECT_EQ(drawn, kDefaultEffects);
  }
}

// The sides sit on the screen's edges, with directions 0, 90, 180 and 270 for bottom, left, top
// and right. The corners lie one unit in from the side (-40 + 1 = -39, 520 - 1 = 519) and 32 above
// the bottom, and their directions mirror each other: 40 and 360 - 40 = 320.
TEST(WinEffects, EmittersStandWhereTheirPositionSays) {
  const Screen s = testScreen();
  struct Case {
    const char* name;
    EmitterPlacement want;
  } cases[] = {
      {"bottom", {240, 320, 0}},  {"top", {240, 0, 180}},         {"left", {-40, 160, 90}},
      {"right", {520, 160, 270}}, {"bottomleft", {-39, 288, 40}}, {"bottomright", {519, 288, 320}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = parsePosition(c.name);
    ASSERT_TRUE(p);
    // Name and enum value must convert both ways without loss.
    EXPECT_STREQ(positionName(*p), c.name);
    EmitterPlacement got = emitterPlacement(*p, s);
    EXPECT_DOUBLE_EQ(got.x, c.want.x);
    EXPECT_DOUBLE_EQ(got.y, c.want.y);
    EXPECT_DOUBLE_EQ(got.direction, c.want.direction);
  }
  EXPECT_FALSE(parsePosition("middle"));
}

TEST(WinEffects, AnimatedEffectsUseTwoFrameSheets) {
  ParticleConfigGlobal catalogue(testScreen());
  catalogue.getParticleConfig(ParticleConfigGlobal::kOwnPackage);
  const WinEffect& santa = catalogue.particles().at("santaslideleft");
  ASSERT_TRUE(santa.isImageSheetType);
  ASSERT_TRUE(santa.params.frameSheet);
  const auto& sheet = *santa.params.frameSheet;
  // The frames lie side by side and fill the sheet's whole width, while each is as tall as the
  // sheet.
  EXPECT_EQ(sheet.frameWidth * sheet.frameCount, kFrameSheetWidth);
  EXPECT_EQ(sheet.frameHeight, kFrameSheetHeight);
  EXPECT_EQ(sheet.frameCount, 2);
  EXPECT_EQ(sheet.cycleMs, 500);
  EXPECT_EQ(sheet.cycles, 10);
  EXPECT_EQ(santa.position, EmitterPosition::Right);
  EXPECT_EQ(santa.subParticle.paramsName, "p_pop");
}

// No package is loaded: the presets get their lengths from the screen given to the constructor.
// Balloons and drops use half its width (560 / 2 = 280), slides half its height (320 / 2 = 160).
TEST(WinEffects, EmissionLinesAreFixedByTheFirstScreen) {
  ParticleConfigGlobal catalogue(testScreen());
  EXPECT_EQ(catalogue.params("p_balloon")->emitHalfLength, 280);
  EXPECT_EQ(catalogue.params("p_drop")->emitHalfLength, 280);
  EXPECT_EQ(catalogue.params("p_slideLeft")->emitHalfLength, 160);
  EXPECT_EQ(catalogue.params("p_slideLeftAnim")->emitHalfLength, 160);
  EXPECT_FALSE(catalogue.params("p_shootRight")->emitLine);
  EXPECT_EQ(catalogue.params("p_shootLeft")->startSpeed, 100);
  EXPECT_EQ(catalogue.params("p_shootRight")->startSpeed, 150);
}

// Opacity over a particle's life from its set alone: sparks fade out within about
// 1.5 s; streaming images are opaque after half a second and stay so.
// The opacity of one particle of `params`, flown by the particle engine and
// read when it reaches each of `agesMs` (its own age in ms); none once it has died. It
// starts at `startOpacity` and stands still, so only its opacity curve and its
// lifespan decide.
std::vector<std::optional<double>> opacitiesAt(engine::ParticleParams params, double startOpacity,
                                               const std::vector<double>& agesMs) {
  engine::Runtime runtime;
  auto layer = std::make_shared<engine::ParticleSystem>(runtime);
  // params came in by value, so these changes leave the catalogue's preset alone.
  params.startOpacity = startOpacity;
  params.opacitySpread = 0;
  params.startSpeed = params.speedSpread = params.gravity = 0;
  params.imagePath.clear();
  // Bounds this wide keep the particle at the origin well inside, so that leaving the view cannot
  // end its life early.
  layer->setVisibleBounds(engine::Bounds{-1e6, -1e6, 1e6, 1e6});
  layer->createEmitter("E", 0, 0, 0);
  layer->createParticleType("p", params);
  layer->attach("p", "E", 1000, 1);
  layer->startEmitter("E");
  // Steps until the particle is born. The limit of ten frames keeps a particle that never appears
  // from hanging the test; each age then yields an empty value.
  for (int frame = 0; frame < 10 && layer->particleCount() == 0; ++frame) {
    runtime.step(1);
    layer->update();
  }
  std::vector<std::optional<double>> out;
  // Ages must be given in ascending order, since time only moves forward: an age already passed
  // would get the current opacity.
  for (double age : agesMs) {
    // Whole-millisecond frames until the particle is that old (or gone).
    auto live = layer->particles();
    // The small tolerance absorbs rounding in the summed age, which could otherwise cost one frame
    // too many.
    while (!live.empty() && live.front().ageMs < age - 1e-9) {
      runtime.step(1);
      layer->update();
      // Read again after each update, because the particle may have died in it.
      live = layer->particles();
    }
    out.push_back(live.empty() ? std::nullopt : std::optional<double>(live.front().opacity));
  }
  return out;
}

TEST(WinEffects, OpacityCurvesOfTheSets) {
  ParticleConfigGlobal catalogue(testScreen());
  for (const char* spark : {"p_pop", "p_bubblepop"}) {
    SCOPED_TRACE(spark);
    const engine::ParticleParams& p = *catalogue.params(spark);
    // Fully shown until its fade starts; even the brightest spark is gone by 1.5 s.
    const auto o = opacitiesAt(p, p.startOpacity + p.opacitySpread, {500, 1500});
    ASSERT_TRUE(o[0].has_value());
    EXPECT_DOUBLE_EQ(*o[0], 1);
    EXPECT_FALSE(o[1].has_value()) << "still alive at 1500 ms with opacity " << o[1].value_or(-1);
  }
  for (const char* stream : {"p_balloon", "p_bubble", "p_drop", "p_slideLeft"}) {
    SCOPED_TRACE(stream);
    const engine::ParticleParams& p = *catalogue.params(stream);
    // The ages are the first millisecond, the end of the fade-in and the last millisecond of life.
    // The start opacity is used without its spread here.
    const auto o = opacitiesAt(p, p.startOpacity, {1, 500, p.lifespan - 1});
    ASSERT_TRUE(o[0] && o[1] && o[2]);
    EXPECT_LT(*o[0], 1) << "fades in";
    EXPECT_DOUBLE_EQ(*o[1], 1);
    EXPECT_DOUBLE_EQ(*o[2], 1) << "fully shown until its end";
  }
}

}  // namespace
}  // namespace game
