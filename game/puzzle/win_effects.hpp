#pragma once
// The win-effect catalogue: what streams across the screen when a picture is
// finished, how it moves, what a tap on it sounds like and how the sparks of its
// burst look. It is data for the particle facility: named motion parameter sets
// (ParticleParams), named colours, a default set of ten effects and the sets of a
// few package ids.
//
//   ParticleConfigGlobal catalogue(screen);        // emission lines from this screen
//   catalogue.getParticleConfig(appId);             // before every board
//   const WinEffect& e = catalogue.effectFor(level.winParticle, rng);
//   ParticleTint t = catalogue.tintFor("heart");    // burst tint of heart.png
//
// Directions are degrees clockwise from straight up (0 up, 90 right, 180 down).
// Every image and sound lies under "Resource/Images/Particles/".

#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.hpp"
#include "engine/particles/particle_params.hpp"
#include "game/core/global_state.hpp"
#include "game/core/screen.hpp"

namespace game {

// The motion parameter sets are the particle facility's own (engine::ParticleParams):
// the catalogue fills the values a set names and leaves the image, the tint and the
// touch handler to the celebration, which sets them on its copy just before it
// makes each particle type.
using ParticleParams = engine::ParticleParams;

// Whether two sets agree in every value the catalogue gives (image, tint and
// touch handler aside).
bool sameMotion(const ParticleParams& a, const ParticleParams& b);

// Frame sheets of animated effects: 128 x 64, two 64 x 64 frames played 1, 2,
// 500 ms a cycle for 10 cycles (engine::ParticleFrameSheet's defaults).
inline constexpr int kFrameSheetWidth = 128, kFrameSheetHeight = 64;

// Where the main emitter stands and which way it points.
enum class EmitterPosition { Bottom, Top, Left, Right, BottomLeft, BottomRight };

struct EmitterPlacement {
  double x = 0, y = 0;
  double direction = 0;  // degrees clockwise from up
};

// "bottom", "top", "left", "right", "bottomleft", "bottomright".
const char* positionName(EmitterPosition p);
std::optional<EmitterPosition> parsePosition(std::string_view name);
EmitterPlacement emitterPlacement(EmitterPosition p, const Screen& screen);

// A burst tint: a colour with channels 0..1, or a fresh random tint per burst.
struct ParticleTint {
  bool random = false;  // "Random"
  Rgb rgb{0, 0, 0};
  bool operator==(const ParticleTint&) const = default;
};
// A random burst tint: 0.5 plus a uniform fraction per channel, at most 1.
Rgb randomTint(std::mt19937& rng);
// The colour a burst of this tint shows (a new draw for a random tint).
Rgb burstColor(const ParticleTint& tint, std::mt19937& rng);
inline engine::Color toColor(const Rgb& c) {
  return engine::Color::rgb(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

// The burst of an effect.
struct SubParticle {
  std::string name;        // burst image file ("ballp.png")
  std::string paramsName;  // "p_pop"
  ParticleParams params;
  bool operator==(const SubParticle& o) const {
    return name == o.name && paramsName == o.paramsName && sameMotion(params, o.params);
  }
};

struct WinEffect {
  std::string effectName;         // its key in the catalogue
  std::vector<std::string> name;  // image files, one particle type each
  std::string paramsName;         // "p_balloon"
  ParticleParams params;
  EmitterPosition position = EmitterPosition::Bottom;
  std::string sound;  // played when a particle is tapped
  SubParticle subParticle;
  bool isImageSheetType = false;  // images are two-frame sheets
  bool operator==(const WinEffect& o) const {
    return effectName == o.effectName && name == o.name && paramsName == o.paramsName && sameMotion(params, o.params) &&
           position == o.position && sound == o.sound && subParticle == o.subParticle &&
           isImageSheetType == o.isImageSheetType;
  }
};

// The effects of one board and the burst tint of every image they use, keyed by
// the image name without ".png".
struct WinEffectConfig {
  std::map<std::string, WinEffect> particles;
  std::map<std::string, ParticleTint> ParticleColors;
  bool operator==(const WinEffectConfig&) const = default;
};

class ParticleConfigGlobal {
 public:
  static constexpr const char* kImageFolder = "Resource/Images/Particles/";
  static constexpr const char* kRandom = "random";
  // This app's own pack, whose set changes two shared parameter sets.
  static constexpr const char* kOwnPackage = "se.velmora.puzzle.glintwood.free";

  // Emission lines take half the width or height of this screen.
  explicit ParticleConfigGlobal(const Screen& screen);

  // Fills the catalogue for a package id: its own set when it has one, else the
  // default set. The same id always gives the same catalogue.
  void getParticleConfig(std::string_view package);

  const WinEffectConfig& config() const { return config_; }
  const std::map<std::string, WinEffect>& particles() const { return config_.particles; }
  const std::map<std::string, ParticleTint>& ParticleColors() const { return config_.ParticleColors; }

  // The effect of that name; "random", an unknown name or an empty one draws
  // uniformly from the catalogue.
  const WinEffect& effectFor(std::string_view name, std::mt19937& rng) const;
  // The tint of an image (with or without ".png"); nullopt when it has none.
  std::optional<ParticleTint> tintFor(std::string_view image) const;
  // A shared parameter set by name, as it stands now.
  const ParticleParams* params(std::string_view setName) const;

  // The named colours ("yellow", "plimbocandy1", ...), channels 0..1.
  static std::optional<Rgb> color(std::string_view name);
  // The package ids that have a set of their own here.
  static std::vector<std::string> packagesWithSets();

 private:
  void resetSharedSets();
  void buildSets(const Screen& screen);

  std::map<std::string, ParticleParams, std::less<>> sets_;
  WinEffectConfig config_;
};

}  // namespace game
