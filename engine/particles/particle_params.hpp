#pragma once
// The parameter set of a particle type. A set names only some parameters; the
// rest keep the defaults below. Units: content units, seconds and milliseconds as
// stated. A type takes a copy of the set when it is made, so one set can be
// changed and reused for the next type without touching particles that exist.

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/display/display_object.hpp"
#include "engine/display/image.hpp"

namespace engine {

struct ParticleTouchEvent;

// An animated image: a sheet of equal frames laid out left to right, played
// forward frame by frame, cycleMs for one pass, `cycles` passes; after the last
// pass the last frame stays. The particle shows at the frame size.
struct ParticleFrameSheet {
  int frameWidth = 64;
  int frameHeight = 64;
  int frameCount = 2;
  double cycleMs = 500;
  int cycles = 10;
};

struct ParticleParams {
  // --- the image ---
  // A plain image file (PNG), drawn as an imageSize square.
  std::filesystem::path imagePath;
  // Or a bitmap already in memory (used when set, in place of imagePath).
  BitmapPtr bitmap;
  // Animated images: the frame layout, and the sheet cut by it (see
  // makeParticleSheet). imageSize does not apply then.
  std::optional<ParticleFrameSheet> frameSheet;
  ImageSheetPtr imageSheet;

  double imageSize = 16;  // side of the square of a plain image

  // --- motion ---
  double startSpeed = 0;       // units per second at emission
  double speedSpread = 0;      // extra speed, uniform in [0, this)
  double speedRate = 0;        // fraction of the speed gained per second (exponential: v' = speedRate * v)
  double gravity = 0;          // downward acceleration in multiples of 980 units/s^2; negative lifts
  double directionSpread = 0;  // degrees: emitter direction + uniform in [-half, +half]
  bool emitLine = false;       // start on a line through the emitter, across its direction
  double emitHalfLength = 0;   // half the length of that line

  // --- opacity ---
  double startOpacity = 1;
  double opacitySpread = 0;  // extra opacity, uniform in [0, this)
  double fadeInRate = 0;     // per second until fadeDelay (for the whole life when fadeOutRate is 0)
  double fadeDelay = 0;      // ms after emission from which fadeOutRate applies
  double fadeOutRate = 0;    // per second after fadeDelay; below 0 opacity the particle dies

  // --- scale ---
  double startScale = 1;  // 0 or less counts as 0.0001
  double scaleSpread = 0;
  double growRate = 0;  // scale gained per second
  double maxScale = 0;  // 0: no bound

  // --- rotation ---
  double startRotation = 0;   // degrees, added to the emitter direction
  double rotationSpread = 0;  // extra: a random whole number of degrees from 0 to this
  double spin = 0;            // degrees per second, clockwise
  bool facesMotion = false;   // turn every frame so the top points along the motion

  // --- edges and life ---
  bool bouncesVertically = false;  // the vertical speed reverses at the top and bottom edges
  bool diesOffScreen = true;       // dies when the centre is strictly outside the visible bounds
  double lifespan = 1000;          // ms from emission to death at the latest

  // --- look and touch ---
  Color colorStart{1, 1, 1, 1};  // tint of the image (channels above 1 show as 1)
  // Called when a touch reaches a live particle of this type.
  std::function<void(ParticleTouchEvent&)> onTouch;
};

// The sheet of an animated particle image cut by its frame layout (frames
// left to right from the top-left corner). A missing file gives a sheet whose
// frames draw nothing.
ImageSheetPtr makeParticleSheet(const std::filesystem::path& file, const ParticleFrameSheet& layout = {});

}  // namespace engine
