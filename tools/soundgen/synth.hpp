#pragma once
// A small offline synthesiser for the game's sound effects and music loops:
// additive and FM voices with envelopes, plucked strings, filtered noise, an echo
// and a loop fold, rendered into a mono float buffer and written as 16-bit WAV.

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;

struct Buffer {
  std::vector<float> samples;  // mono, nominal range -1..1
  explicit Buffer(double seconds = 0) : samples(static_cast<std::size_t>(seconds * kSampleRate + 0.5), 0.f) {}
  double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
  void ensure(std::size_t n) {
    if (samples.size() < n) samples.resize(n, 0.f);
  }
};

// Attack / decay / sustain / release envelope; times in seconds.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.0;  // level 0..1 held until the note's end
  double release = 0.05;
  // Level at time t after the note starts, for a note held `hold` seconds.
  double at(double t, double hold) const;
  double length(double hold) const { return hold + release; }
};

enum class Wave { Sine, Triangle, Square, Saw };

// One voice: a carrier with optional FM modulator, a pitch glide and an envelope.
struct Voice {
  Wave wave = Wave::Sine;
  double freq = 440;      // Hz at the start
  double freqEnd = 0;     // Hz at the end of the hold (0: no glide)
  double glideCurve = 1;  // >1 bends the glide towards its end
  double fmRatio = 0;     // modulator frequency / carrier frequency (0: no FM)
  double fmIndex = 0;     // modulation index at the start
  double fmIndexEnd = 0;  // modulation index at the end of the note
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the frequency
  Envelope env;
  double gain = 0.5;
};

// Adds a voice held for `hold` seconds, starting at `start` seconds.
void addVoice(Buffer& b, double start, double hold, const Voice& v);
// A bell: inharmonic FM with a long decay.
void addBell(Buffer& b, double start, double freq, double gain, double decay = 0.8);
// A marimba-like mallet tone.
void addMallet(Buffer& b, double start, double freq, double gain, double decay = 0.35);
// A plucked string (Karplus-Strong), `damping` 0..1 (higher: shorter).
void addPluck(Buffer& b, double start, double freq, double gain, double seconds, double damping = 0.5,
              std::uint32_t seed = 1);
// A soft pad: detuned triangles with a slow attack.
void addPad(Buffer& b, double start, double hold, double freq, double gain);
// A burst of noise through a resonant band-pass sweeping from f0 to f1 Hz.
void addNoise(Buffer& b, double start, double seconds, double f0, double f1, double q, double gain,
              std::uint32_t seed = 7);
// A "pop": a sine whose pitch falls fast, with a click of noise.
void addPop(Buffer& b, double start, double f0, double f1, double seconds, double gain);
// A sung vowel: a buzzing source gliding from f0 to f1 Hz through two formant
// filters that move from (a1, a2) over (b1, b2) to (c1, c2) Hz.
struct Formants {
  double f1, f2;
};
void addVowel(Buffer& b, double start, double seconds, double f0, double f1, Formants a, Formants mid, Formants end,
              double gain);

// Effects.
void echo(Buffer& b, double delaySeconds, double feedback, double mix);
void lowpass(Buffer& b, double cutoffHz);
void fadeOut(Buffer& b, double seconds);
// Folds everything past `loopSeconds` back onto the start, so the loop is seamless.
void foldLoop(Buffer& b, double loopSeconds);
// Scales to the given peak; trims trailing silence below -70 dB (unless keepLength).
void normalize(Buffer& b, double peak, bool keepLength = false);

// Note number to Hz (69 = A4 = 440 Hz).
double midi(double note);

bool writeWav(const std::string& path, const Buffer& b);

}  // namespace soundgen
