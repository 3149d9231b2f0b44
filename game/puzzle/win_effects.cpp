/*
 * Turns static tables of effects, colours and motion values into the catalogue that one board
 * uses. The constructor builds the named motion sets for the screen once, then fills the catalogue
 * with the default effects. Each getParticleConfig call restores the shared sets, picks the table
 * for the package id, adjusts two sets for one package and copies the values into a new config_.
 * Effects and tints are then read from config_, while params reads the shared sets themselves. The
 * tables refer to sets and colours by name, so a row must match what buildSets and kColors define.
 */
#include "game/puzzle/win_effects.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace game {

namespace {

// Channels are 0 to 255 here; color() divides them by 255, so the 100 in darkblue becomes about
// 0.39.
struct NamedColor {
  const char* name;
  int r, g, b;
};

// Names are matched by exact spelling, as with plimbochoclate, so a name changed here must change
// in the effect rows too. Several names may share one value, but a name listed twice would give
// its first row.
constexpr NamedColor kColors[] = {
    {"yellow", 255, 213, 0},
    {"red", 255, 0, 0},
    {"blue", 0, 0, 255},
    {"darkblue", 17, 100, 180},
    {"lightblue", 141, 235, 255},
    {"lightblue2", 71, 179, 230},
    {"green", 0, 255, 0},
    {"lightgreen", 180, 225, 95},
    {"lightyellow", 254, 251, 172},
    {"turquoise", 117, 225, 211},
    {"browngray", 171, 165, 135},
    {"brown", 201, 118, 6},
    {"lightbrown", 203, 135, 90},
    {"grey", 83, 83, 83},
    {"bluegrey", 194, 213, 213},
    {"beige", 237, 223, 214},
    {"white", 255, 255, 255},
    {"lightgray", 198, 204, 205},
    {"purplegray", 136, 172, 210},
    {"maroon", 175, 46, 45},
    {"purple", 197, 25, 242},
    {"lightpurple", 206, 208, 249},
    {"lightpurple2", 152, 148, 237},
    {"pink", 255, 148, 192},
    {"orange", 248, 153, 27},
    {"plimbocandy1", 226, 56, 21},
    {"plimbocrown", 251, 239, 65},
    {"plimbochoclate", 227, 133, 14},
    {"plimbocandy2", 251, 222, 37},
    {"plimbostar", 251, 222, 37},
    {"plimbocherry", 214, 54, 64},
    {"plimbostrawberry", 246, 79, 76},
    {"plimboblueberry", 22, 45, 112},
    {"plimbolemon", 251, 222, 37},
    {"plimboheart", 255, 28, 111},
};

// One image of an effect and the colour name of its burst ("Random" for a new
// tint per burst).
struct ImageSpec {
  const char* image;
  const char* tint;
};

// Rows are filled by position, so the order of these fields is part of the tables; animated comes
// last and may be left out. Both set and burstSet must name sets that buildSets makes, since
// getParticleConfig looks them up with at(), which throws for an unknown name.
struct EffectSpec {
  const char* effect;
  std::vector<ImageSpec> images;
  const char* set;
  EmitterPosition position;
  const char* sound;
  const char* burstImage;
  const char* burstSet;
  bool animated = false;
};

using P = EmitterPosition;

// Built on the first call and then shared by reference. Effect names must differ within a table,
// because they become map keys and a later row would replace an earlier one.
const std::vector<EffectSpec>& defaultSet() {
  static const std::vector<EffectSpec> s = {
      {"heartBalloon", {{"heart.png", "red"}}, "p_balloon", P::Bottom, "pop.mp3", "heartp.png", "p_pop"},
      {"mixedBalloons",
       {{"blue.png", "blue"}, {"red.png", "red"}, {"yellow.png", "yellow"}},
       "p_balloon",
       P::Bottom,
       "pop.mp3",
       "ballp.png",
       "p_pop"},
      {"bubbles", {{"bubble.png", "lightblue"}}, "p_bubble", P::Bottom, "bubble_pop.mp3", "bubblep.png", "p_bubblepop"},
      {"mixedFruit",
       {{"strawberry.png", "red"}, {"banana.png", "yellow"}, {"apple.png", "green"}},
       "p_shootUp",
       P::Bottom,
       "fruit_pop.mp3",
       "ballp.png",
       "p_pop"},
      {"starDrop", {{"bigstar.png", "yellow"}}, "p_drop", P::Top, "star_pop.mp3", "starp.png", "p_pop"},
      {"snowDrop", {{"snowflake.png", "white"}}, "p_drop", P::Top, "pling_pop.mp3", "ballp.png", "p_pop"},
      {"leafDrop", {{"leaf.png", "yellow"}}, "p_drop", P::Top, "pop2.mp3", "ballp.png", "p_pop"},
      {"firework", {{"firework.png", "Random"}}, "p_balloon", P::Bottom, "pop.mp3", "ballp.png", "p_pop"},
      {"flowerDrop", {{"flower.png", "white"}}, "p_drop", P::Top, "pling_pop.mp3", "ballp.png", "p_pop"},
      {"giftup", {{"gift1.png", "Random"}}, "p_shootUp", P::Bottom, "pop2.mp3", "ballp.png", "p_pop"},
  };
  return s;
}

// In this table heartBalloon and leafDrop feel the package's changes to p_balloon and p_slideLeft.
// The santaslideleft row moves by p_slideLeftAnim, a separate set, and stays as built.
const std::vector<EffectSpec>& ownSet() {
  static const std::vector<EffectSpec> s = {
      {"giftup", {{"gift1.png", "red"}}, "p_shootUp", P::Bottom, "pop2.mp3", "ballp.png", "p_pop"},
      {"snowdrop", {{"snowflake.png", "white"}}, "p_drop", P::Top, "pling_pop.mp3", "ballp.png", "p_pop"},
      {"ballshot",
       {{"ball1.png", "purple"}, {"ball2.png", "turquoise"}, {"ball3.png", "yellow"}},
       "p_shootLeft",
       P::BottomRight,
       "pop2.mp3",
       "ballp.png",
       "p_pop"},
      {"santaslideleft",
       {{"santa.png", "Random"}},
       "p_slideLeftAnim",
       P::Right,
       "pop2.mp3",
       "ballp.png",
       "p_pop",
       true},
      {"mixedCookies",
       {{"gingerman.png", "brown"}, {"gingersnowflake.png", "brown"}, {"gingerheart.png", "brown"}},
       "p_shootUp",
       P::Bottom,
       "pop2.mp3",
       "ballp.png",
       "p_pop"},
      {"hatup", {{"hat.png", "Random"}}, "p_shootUp", P::Bottom, "pop2.mp3", "ballp.png", "p_pop"},
      {"candydrop", {{"candy.png", "red"}}, "p_drop", P::Top, "pop.mp3", "ballp.png", "p_pop"},
      {"heartBalloon", {{"heart.png", "red"}}, "p_balloon", P::Bottom, "pop.mp3", "heartp.png", "p_pop"},
      {"starDrop", {{"bigstar.png", "yellow"}}, "p_drop", P::Top, "star_pop.mp3", "starp.png", "p_pop"},
      {"leafDrop", {{"leaf.png", "yellow"}}, "p_slideLeft", P::Right, "pop2.mp3", "ballp.png", "p_pop"},
  };
  return s;
}

// Three effect names are the default table's with other images, so a level asking for mixedFruit
// gets pumpkins here. A name this table lacks, such as firework, falls to the random draw in
// effectFor.
const std::vector<EffectSpec>& spookySet() {
  static const std::vector<EffectSpec> s = {
      {"bubbles",
       {{"ghost1.png", "white"}, {"ghost2.png", "white"}, {"ghost3.png", "white"}},
       "p_bubble",
       P::Bottom,
       "bubble_pop.mp3",
       "ghostp.png",
       "p_bubblepop"},
      {"mixedFruit",
       {{"pumpkin1.png", "yellow"}, {"pumpkin2.png", "yellow"}, {"pumpkin3.png", "yellow"}},
       "p_shootUp",
       P::Bottom,
       "fruit_pop.mp3",
       "ballp.png",
       "p_pop"},
      {"starDrop", {{"spider.png", "purple"}}, "p_drop", P::Top, "pop.mp3", "starp.png", "p_pop"},
      {"fishShot", {{"skull.png", "white"}}, "p_shootRight", P::BottomLeft, "bubble_pop.mp3", "bonep.png", "p_pop"},
      {"planeSlideLeft", {{"witch.png", "purple"}}, "p_slideLeft", P::Right, "pop2.mp3", "batp.png", "p_pop"},
      {"pirateShot", {{"head.png", "Random"}}, "p_shootLeft", P::BottomRight, "fruit_pop.mp3", "ballp.png", "p_pop"},
  };
  return s;
}

const std::vector<EffectSpec>& partnerSet() {
  // Shared by five rows, all with the tint plimbocandy1. Burst tints are stored per image, not per
  // effect, so if the rows disagreed, the last one's tint would win for all five.
  static const char* candy = "Scene_02_03_07_08_15_particle.png";
  static const char* stars = "Scene_10_11_13_14_particles.png";
  static const char* candySound = "particle_candy_coockie.mp3";
  static const std::vector<EffectSpec> s = {
      {"Scene_01_05_particle",
       {{"Scene_01_05_particle.png", "white"}},
       "p_drop",
       P::Top,
       "particle_snowflake.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_02_03_07_08_15_particle",
       {{candy, "plimbocandy1"}},
       "p_shootUp",
       P::Bottom,
       candySound,
       "ballp.png",
       "p_pop"},
      {"Scene_03_07_08_15_particle",
       {{candy, "plimbocandy1"}},
       "p_shootRight",
       P::BottomLeft,
       candySound,
       "ballp.png",
       "p_pop"},
      {"Scene_04_particle",
       {{"Scene_04_particle.png", "Random"}},
       "p_shootLeft",
       P::BottomRight,
       candySound,
       "ballp.png",
       "p_pop"},
      {"Scene_05_particle",
       {{"Scene_01_05_particle.png", "white"}},
       "p_drop",
       P::Top,
       "particle_snowflake.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_06_particle",
       {{"Scene_06_particle.png", "plimbocrown"}},
       "p_shootUp",
       P::Bottom,
       "particle_crown.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_07_08_15_particle", {{candy, "plimbocandy1"}}, "p_shootUp", P::Bottom, candySound, "ballp.png", "p_pop"},
      {"Scene_08_15_particle", {{candy, "plimbocandy1"}}, "p_dropAndBounce", P::Top, candySound, "ballp.png", "p_pop"},
      {"Scene_09_particle",
       {{"Scene_09_particle_1.png", "plimbochoclate"}, {"Scene_09_particle_2.png", "plimbocandy2"}},
       "p_shootUp",
       P::Bottom,
       candySound,
       "ballp.png",
       "p_pop"},
      {"Scene_10_11_13_14_particle",
       {{stars, "plimbostar"}},
       "p_balloon",
       P::Bottom,
       "particle_star.mp3",
       "starp.png",
       "p_pop"},
      {"Scene_11_13_14_particle",
       {{stars, "plimbostar"}},
       "p_shootLeft",
       P::BottomRight,
       "particle_star.mp3",
       "starp.png",
       "p_pop"},
      {"Scene_12_particle",
       {{"Scene_12_particle_1.png", "plimbostrawberry"},
        {"Scene_12_17_particle_2.png", "plimbocherry"},
        {"Scene_12_particle_3.png", "plimboblueberry"}},
       "p_shootUp",
       P::Bottom,
       "particle_fruits_berries.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_13_14_particle",
       {{stars, "plimbostar"}},
       "p_dropAndBounce",
       P::Top,
       "particle_star.mp3",
       "starp.png",
       "p_pop"},
      {"Scene_14_particle", {{stars, "plimbostar"}}, "p_bubble", P::Bottom, "particle_star.mp3", "starp.png", "p_pop"},
      {"Scene_15_particle", {{candy, "plimbocandy1"}}, "p_shootRight", P::BottomLeft, candySound, "ballp.png", "p_pop"},
      {"Scene_16_particle",
       {{"Scene_16_particles.png", "plimbolemon"}},
       "p_drop",
       P::Top,
       "particle_fruits_berries.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_17_particle",
       {{"Scene_12_17_particle_2.png", "plimbocherry"}},
       "p_shootUp",
       P::Bottom,
       "particle_fruits_berries.mp3",
       "ballp.png",
       "p_pop"},
      {"Scene_18_particle",
       {{"Scene_18_particles.png", "plimboheart"}},
       "p_bubble",
       P::Bottom,
       "particle_heart.mp3",
       "heartp.png",
       "p_pop"},
  };
  return s;
}

struct Branch {
  std::vector<const char*> ids;
  // Held as a function, so listing a table here does not build it; it is built when a package id
  // first matches.
  const std::vector<EffectSpec>& (*set)();
};

// The first branch holding the exact id wins; an id found in none leaves the default table.
const std::vector<Branch>& branches() {
  static const std::vector<Branch> b = {
      {{ParticleConfigGlobal::kOwnPackage}, &ownSet},
      {{"se.velmora.puzzle.duskmoor.free", "se.velmora.puzzle.duskmoor.paid"}, &spookySet},
      {{"com.quorvane.plimbo"}, &partnerSet},
  };
  return b;
}

// The length test comes first because size() - 4 would wrap for a shorter name and make substr
// throw. Both heart.png and heart give heart, which lets tintFor accept either form; the ending is
// matched in lower case.
std::string withoutPng(std::string_view image) {
  if (image.size() >= 4 && image.substr(image.size() - 4) == ".png") image.remove_suffix(4);
  return std::string(image);
}

}  // namespace

const char* positionName(EmitterPosition p) {
  switch (p) {
    case EmitterPosition::Bottom: return "bottom";
    case EmitterPosition::Top: return "top";
    case EmitterPosition::Left: return "left";
    case EmitterPosition::Right: return "right";
    case EmitterPosition::BottomLeft: return "bottomleft";
    case EmitterPosition::BottomRight: return "bottomright";
  }
  // Reached just by a value outside the enum; it falls back to the bottom, as emitterPlacement
  // does.
  return "bottom";
}

// Compares with the names positionName gives, so the spellings live in one place. The list is
// written out, so a new enumerator must be added here as well or its name gives nullopt.
std::optional<EmitterPosition> parsePosition(std::string_view name) {
  for (auto p : {EmitterPosition::Bottom, EmitterPosition::Top, EmitterPosition::Left, EmitterPosition::Right,
                 EmitterPosition::BottomLeft, EmitterPosition::BottomRight})
    if (name == positionName(p)) return p;
  return std::nullopt;
}

// The directions point into the screen: an emitter on the right edge uses 270, which is left. The
// corner emitters stand 1 inside the side edge and a tenth of the height above the bottom: with
// maxY and height both 800, y is 720, and 40 or 320 aims up and inwards.
EmitterPlacement emitterPlacement(EmitterPosition p, const Screen& s) {
  switch (p) {
    case EmitterPosition::Bottom: return {s.centerX, s.maxY, 0};
    case EmitterPosition::Top: return {s.centerX, s.minY, 180};
    case EmitterPosition::Left: return {s.minX, s.centerY, 90};
    case EmitterPosition::Right: return {s.maxX, s.centerY, 270};
    case EmitterPosition::BottomLeft: return {s.minX + 1, s.maxY - 0.1 * s.height, 40};
    case EmitterPosition::BottomRight: return {s.maxX - 1, s.maxY - 0.1 * s.height, 320};
  }
  return {s.centerX, s.maxY, 0};
}

// Fractions of 0.2 and 0.7 give 0.7 and 1.0, so about half of the draws per channel end at the cap
// and no channel is darker than 0.5.
Rgb randomTint(std::mt19937& rng) {
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  auto channel = [&] { return std::min(1.0, 0.5 + fraction(rng)); };
  Rgb c;
  c.r = channel();
  c.g = channel();
  c.b = channel();
  return c;
}

// Compares exactly, without tolerance, which suits sets copied from the same source. WinEffect and
// SubParticle use it for their own ==, so a motion value added to ParticleParams goes unnoticed
// there until it is listed here.
bool sameMotion(const ParticleParams& a, const ParticleParams& b) {
  auto sheet = [](const ParticleParams& p) {
    // A missing sheet becomes a tuple marked false, so it differs from a present one even if that
    // holds zeros throughout.
    return p.frameSheet ? std::tuple(true, p.frameSheet->frameWidth, p.frameSheet->frameHeight,
                                     p.frameSheet->frameCount, p.frameSheet->cycleMs, p.frameSheet->cycles)
                        : std::tuple(false, 0, 0, 0, 0.0, 0);
  };
  auto values = [](const ParticleParams& p) {
    return std::tuple(p.imageSize, p.startSpeed, p.speedSpread, p.speedRate, p.gravity, p.directionSpread, p.emitLine,
                      p.emitHalfLength, p.startOpacity, p.opacitySpread, p.fadeInRate, p.fadeDelay, p.fadeOutRate,
                      p.startScale, p.scaleSpread, p.growRate, p.maxScale, p.startRotation, p.rotationSpread, p.spin,
                      p.facesMotion, p.bouncesVertically, p.diesOffScreen, p.lifespan);
  };
  return sheet(a) == sheet(b) && values(a) == values(b);
}

// A fixed tint leaves the generator untouched, so it does not shift later random draws.
Rgb burstColor(const ParticleTint& tint, std::mt19937& rng) { return tint.random ? randomTint(rng) : tint.rgb; }

std::optional<Rgb> ParticleConfigGlobal::color(std::string_view name) {
  for (const auto& c : kColors)
    if (name == c.name) return Rgb{c.r / 255.0, c.g / 255.0, c.b / 255.0};
  return std::nullopt;
}

std::vector<std::string> ParticleConfigGlobal::packagesWithSets() {
  std::vector<std::string> out;
  for (const auto& b : branches())
    for (const char* id : b.ids) out.emplace_back(id);
  return out;
}

ParticleConfigGlobal::ParticleConfigGlobal(const Screen& screen) {
  // The sets must exist first, because getParticleConfig copies from them. The empty id matches no
  // branch, so a new catalogue starts with the default effects and effectFor has something to draw
  // from.
  buildSets(screen);
  getParticleConfig("");
}

void ParticleConfigGlobal::buildSets(const Screen& screen) {
  // Halves, because the line reaches to both sides of the emitter: a screen 1000 wide gives 500,
  // which covers the whole edge.
  const double acrossScreen = screen.width / 2, alongSide = screen.height / 2;
  // Each fill starts from fresh ParticleParams, so a value it leaves out keeps the engine's
  // default and nothing carries over from another set.
  auto add = [&](const char* name, auto fill) {
    ParticleParams p;
    fill(p);
    sets_[name] = p;
  };
  // Emitted along an edge of the screen, fading in from startOpacity and out
  // again after half a second: the streaming sets share this.
  auto alongEdge = [](ParticleParams& p, double halfLength, double startOpacity) {
    p.emitLine = true;
    p.emitHalfLength = halfLength;
    p.startOpacity = startOpacity;
    p.fadeInRate = 2;
    p.fadeDelay = 500;
    p.fadeOutRate = 0.01;
  };
  // Images streaming up from the bottom edge, slowing as they rise.
  add("p_balloon", [&](ParticleParams& p) {
    p.imageSize = 96;
    p.speedRate = -1.7;
    p.gravity = -0.1;
    p.directionSpread = 0.5;
    alongEdge(p, acrossScreen, 0);
    p.lifespan = 10000;
  });
  add("p_bubble", [&](ParticleParams& p) {
    p.imageSize = 64;
    p.speedRate = -1.7;
    p.gravity = -0.1;
    p.directionSpread = 0.5;
    alongEdge(p, acrossScreen, 0);
    p.startScale = 0.6;
    p.scaleSpread = 0.4;
    p.lifespan = 10000;
  });
  add("p_drop", [&](ParticleParams& p) {
    p.imageSize = 64;
    p.speedRate = -1.7;
    p.gravity = 0.1;
    alongEdge(p, acrossScreen, 0);
    p.startRotation = 120;
    p.rotationSpread = 80;
    p.spin = 35;
    p.lifespan = 7000;
  });
  add("p_dropAndBounce", [&](ParticleParams& p) {
    p.imageSize = 64;
    p.gravity = 0.2;
    p.directionSpread = 180;
    alongEdge(p, acrossScreen, 0);
    p.startRotation = 120;
    p.rotationSpread = 80;
    p.spin = 35;
    p.bouncesVertically = true;
    // With this off, leaving the screen does not end a particle; its lifespan does.
    p.diesOffScreen = false;
    p.lifespan = 7000;
  });
  add("p_shootUp", [&](ParticleParams& p) {
    p.imageSize = 64;
    p.startSpeed = 500;
    p.speedRate = -1.7;
    p.gravity = 0.1;
    p.directionSpread = 30;
    // Set by hand because alongEdge would also write fadeDelay and fadeOutRate, which this set
    // leaves at their defaults.
    p.emitLine = true;
    p.emitHalfLength = acrossScreen;
    p.startOpacity = 0.5;
    p.fadeInRate = 2;
    p.rotationSpread = 50;
    p.spin = 70;
    p.lifespan = 10000;
  });
  auto shootSideways = [](ParticleParams& p) {
    p.imageSize = 64;
    p.startSpeed = 150;
    p.speedSpread = 200;
    p.gravity = 0.1;
    p.directionSpread = 0.7;
    p.startScale = 0;
    p.growRate = 5;
    p.maxScale = 1;
    p.facesMotion = true;
    p.bouncesVertically = true;
    p.lifespan = 6000;
  };
  add("p_shootRight", shootSideways);
  add("p_shootLeft", [&](ParticleParams& p) {
    shootSideways(p);
    // Must follow shootSideways, which writes 150. The set is otherwise the same as p_shootRight;
    // the side comes from the emitter's direction, 320 against 40.
    p.startSpeed = 100;
  });
  add("p_slideLeft", [&](ParticleParams& p) {
    p.imageSize = 64;
    p.startSpeed = 100;
    p.speedRate = 0.1;
    p.gravity = -0.01;
    p.directionSpread = 15;
    // The effects using this set stand at the right edge, so the line runs along the side and
    // takes half the height, not half the width.
    alongEdge(p, alongSide, 0.5);
    p.startRotation = 90;
    p.lifespan = 10000;
  });
  add("p_slideLeftAnim", [&](ParticleParams& p) {
    // No imageSize is given, since the sheet brings its own frame size.
    p.frameSheet = engine::ParticleFrameSheet{};
    p.startSpeed = 100;
    alongEdge(p, alongSide, 0.5);
    p.startRotation = 90;
    p.lifespan = 10000;
  });
  // Bursts of sparks where a main particle died.
  add("p_pop", [&](ParticleParams& p) {
    p.imageSize = 16;
    p.startSpeed = 500;
    p.speedSpread = 500;
    p.speedRate = -4;
    p.gravity = 0.4;
    p.directionSpread = 360;
    p.opacitySpread = 0.3;
    p.fadeDelay = 500;
    p.fadeOutRate = -1;
    p.startScale = 0.5;
    p.growRate = 3;
    p.maxScale = 1.5;
    p.rotationSpread = 360;
    p.spin = 70;
    p.lifespan = 3000;
  });
  add("p_bubblepop", [&](ParticleParams& p) {
    p.imageSize = 16;
    p.startSpeed = 300;
    p.speedSpread = 200;
    p.speedRate = -4;
    p.gravity = -0.2;
    p.directionSpread = 360;
    p.fadeDelay = 500;
    p.fadeOutRate = -1;
    p.startScale = 0.5;
    p.growRate = 1;
    p.maxScale = 1.5;
    p.lifespan = 3000;
  });
}

// Undoes what the own package changes, so the result does not depend on which id came before. Spin
// and rotation spread come from fresh defaults because buildSets leaves them alone for
// p_slideLeft; 96 and -0.01 repeat its values and must change together with them.
void ParticleConfigGlobal::resetSharedSets() {
  ParticleParams defaults;
  sets_["p_balloon"].imageSize = 96;
  auto& slide = sets_["p_slideLeft"];
  slide.gravity = -0.01;
  slide.spin = defaults.spin;
  slide.rotationSpread = defaults.rotationSpread;
}

// The order is reset, choose, adjust, then copy. After the own package p_balloon has size 64; a
// following call with another id first returns it to 96, and the effects copied then carry 96.
void ParticleConfigGlobal::getParticleConfig(std::string_view package) {
  resetSharedSets();
  const std::vector<EffectSpec>* specs = &defaultSet();
  for (const auto& b : branches()) {
    if (std::none_of(b.ids.begin(), b.ids.end(), [&](const char* id) { return package == id; })) continue;
    // These changes must come before the copies below: effects hold their own values, so a later
    // change to sets_ would not reach them.
    if (package == kOwnPackage) {
      sets_["p_balloon"].imageSize = 64;
      auto& slide = sets_["p_slideLeft"];
      slide.gravity = 0.02;
      slide.spin = 35;
      slide.rotationSpread = 80;
    }
    specs = &b.set();
    break;
  }

  // Filled aside and moved in at the end, so a throw midway leaves config_ as it was.
  WinEffectConfig next;
  for (const EffectSpec& s : *specs) {
    WinEffect e;
    e.effectName = s.effect;
    e.paramsName = s.set;
    e.params = sets_.at(s.set);
    e.position = s.position;
    e.sound = s.sound;
    e.subParticle.name = s.burstImage;
    e.subParticle.paramsName = s.burstSet;
    e.subParticle.params = sets_.at(s.burstSet);
    e.isImageSheetType = s.animated;
    for (const ImageSpec& img : s.images) {
      e.name.emplace_back(img.image);
      ParticleTint tint;
      // Tested before color(), which has no such entry. The capital matters: effect names use the
      // lower-case kRandom instead.
      if (std::string_view(img.tint) == "Random") {
        tint.random = true;
      } else {
        // A colour name missing from kColors gives white and no error, so a misspelt row shows up
        // just as a white burst.
        tint.rgb = color(img.tint).value_or(Rgb{1, 1, 1});
      }
      next.ParticleColors[withoutPng(img.image)] = tint;
    }
    // The map copies the key before the move assignment empties e, so effectName is still whole
    // when it is read.
    next.particles[e.effectName] = std::move(e);
  }
  // Replaces all effects at once; a reference that effectFor returned earlier must not be used
  // after this.
  config_ = std::move(next);
}

const WinEffect& ParticleConfigGlobal::effectFor(std::string_view name, std::mt19937& rng) const {
  if (name != kRandom) {
    auto it = config_.particles.find(std::string(name));
    if (it != config_.particles.end()) return it->second;
  }
  // Needs at least one effect, as size() - 1 would wrap for an empty map; the constructor sees to
  // that. With ten effects the index runs from 0 to 9, in the map's name order and not in table
  // order.
  std::uniform_int_distribution<std::size_t> pick(0, config_.particles.size() - 1);
  auto it = config_.particles.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(pick(rng)));
  return it->second;
}

// Looks among the images of the current table, not in kColors, so an image that just another
// package uses gives nullopt.
std::optional<ParticleTint> ParticleConfigGlobal::tintFor(std::string_view image) const {
  auto it = config_.ParticleColors.find(withoutPng(image));
  if (it == config_.ParticleColors.end()) return std::nullopt;
  return it->second;
}

// Points at the shared set itself, so its values can change with a later getParticleConfig call.
// The pointer stays valid as long as the catalogue, since no set is erased; an unknown name gives
// null.
const ParticleParams* ParticleConfigGlobal::params(std::string_view setName) const {
  auto it = sets_.find(setName);
  return it == sets_.end() ? nullptr : &it->second;
}

}  // namespace game
