/*
 * Generators mix sound into one shared float buffer by adding to whatever is already there, so
 * layers can overlap and be added in any order. A generator turns its times into sample indexes,
 * grows the buffer with ensure and then runs its own loop or calls addVoice, on which bells,
 * mallets, pads and pops are built. The effects come afterwards because they rewrite the whole
 * buffer as it stands. Layer sums may pass 1, so normalize belongs after the mixing and before
 * writeWav, which clips.
 */
#include "tools/soundgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFall = 6.907755;  // ln(1000): a fall of 60 dB

// Rounds to the nearest sample: 0.01 s gives 441. Negative times count as 0, since a negative
// value has no valid conversion to an unsigned index.
std::size_t toSample(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate + 0.5); }

// Takes a phase in radians of any size or sign and reduces it to p, the fraction of a cycle from 0
// to 1. floor rather than truncation matters because FM can push the phase below zero: -pi/2 gives
// p = 0.75, and the saw then returns 0.5.
double shape(Wave w, double phase) {
  double p = phase / kTwoPi;
  p -= std::floor(p);
  switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 0.8 : -0.8;
    case Wave::Saw: return 2 * p - 1;
  }
  return 0;
}

// A xorshift generator, so the same seed renders the same noise each time. A state of 0 would stay
// 0 for good, hence seed 0 becomes 1. Dividing by 2^31 and subtracting 1 maps the 32-bit state to
// -1..1.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

}  // namespace

// The release starts from the level that held gives at the end of the hold, so a note cut short in
// its attack does not jump. With an attack of 0.4 s and a hold of 0.1 s it fades from 0.25, not
// from 1.
double Envelope::at(double t, double hold) const {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    // After decay seconds a thousandth of the way from 1 down to sustain is left: with sustain 0.7
    // the level is then 0.7003. A decay of 0 drops straight to sustain.
    double d = decay > 0 ? std::exp(-kFall * (u - attack) / decay) : 0.0;
    return sustain + (1 - sustain) * d;
  };
  if (t <= hold) return held(t);
  if (release <= 0) return 0;
  double r = t - hold;
  if (r >= release) return 0;
  // Exponential release that reaches zero exactly at its end.
  double k = (std::exp(-kFall * r / release) - 1e-3) / (1 - 1e-3);
  return held(hold) * std::max(0.0, k);
}

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void addVoice(Buffer& b, double start, double hold, const Voice& v) {
  std::size_t s0 = toSample(start);
  std::size_t n = toSample(v.env.length(hold));
  b.ensure(s0 + n);
  double phase = 0, modPhase = 0;
  // Without an end pitch f1 equals freq, and the comparison in the loop then skips the glide.
  double f1 = v.freqEnd > 0 ? v.freqEnd : v.freq;
  double total = std::max(1e-6, v.env.length(hold));
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // u stops at 1 when the hold ends, so the release stays on the final pitch.
    double u = std::min(1.0, hold > 0 ? t / hold : 1.0);
    // The glide moves by equal ratios, not equal steps in Hz: from 400 to 100 Hz with curve 1, the
    // halfway pitch is 200 Hz.
    double f = v.freq == f1 ? v.freq : v.freq * std::pow(f1 / v.freq, std::pow(u, v.glideCurve));
    if (v.vibratoDepth > 0) f *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);
    double out;
    if (v.fmRatio > 0) {
      double idx = v.fmIndex + (v.fmIndexEnd - v.fmIndex) * std::min(1.0, t / total);
      // The modulator follows the current pitch, so its ratio to the carrier, and with it the
      // timbre, survives glides and vibrato.
      modPhase += kTwoPi * f * v.fmRatio / kSampleRate;
      out = shape(v.wave, phase + idx * std::sin(modPhase));
    } else {
      out = shape(v.wave, phase);
    }
    // Adding up a step per sample keeps the wave continuous while f changes; computing the phase
    // as f times t would make it jump.
    phase += kTwoPi * f / kSampleRate;
    // Removing whole turns leaves the wave unchanged and keeps the number small enough for precise
    // steps.
    if (phase > 1e4) phase = std::fmod(phase, kTwoPi);
    if (modPhase > 1e4) modPhase = std::fmod(modPhase, kTwoPi);
    b.samples[s0 + i] += static_cast<float>(out * v.env.at(t, hold) * v.gain);
  }
}

// Layers an FM tone, a short sine an octave up and a plain sine that rings longest and sets the
// total length: decay 0.8 gives 1.04 s of hold plus 0.05 s of release.
void addBell(Buffer& b, double start, double freq, double gain, double decay) {
  Voice v;
  v.freq = freq;
  v.fmRatio = 3.5;
  // High bells get fewer sidebands, so they ring instead of piercing.
  v.fmIndex = 2.2 * std::clamp(900.0 / freq, 0.35, 1.0);
  // At 1800 Hz the index starts at 2.2 * 0.5 = 1.1 and falls to 0, so the tone thins out to a pure
  // sine.
  v.fmIndexEnd = 0.0;
  v.env = {0.002, decay, 0, 0.05};
  v.gain = gain * 0.7;
  addVoice(b, start, decay, v);
  Voice partial;
  partial.freq = freq * 2.0;
  partial.env = {0.001, decay * 0.4, 0, 0.03};
  partial.gain = gain * 0.25;
  addVoice(b, start, decay * 0.4, partial);
  Voice body;
  body.freq = freq;
  body.env = {0.003, decay * 1.3, 0, 0.05};
  body.gain = gain * 0.45;
  addVoice(b, start, decay * 1.3, body);
}

// The modulator runs at the carrier's own frequency, which keeps the side tones harmonic. The
// overtone lasts only 0.18 of the decay, 63 ms at the default, and so colours just the strike.
void addMallet(Buffer& b, double start, double freq, double gain, double decay) {
  Voice v;
  v.freq = freq;
  v.fmRatio = 1.0;
  v.fmIndex = 1.2;
  v.fmIndexEnd = 0.0;
  v.env = {0.002, decay, 0, 0.04};
  v.gain = gain * 0.8;
  addVoice(b, start, decay, v);
  Voice overtone;
  overtone.freq = freq * 3.98;
  overtone.env = {0.001, decay * 0.18, 0, 0.02};
  overtone.gain = gain * 0.22;
  addVoice(b, start, decay * 0.18, overtone);
}

void addPluck(Buffer& b, double start, double freq, double gain, double seconds, double damping, std::uint32_t seed) {
  std::size_t s0 = toSample(start);
  std::size_t n = toSample(seconds);
  b.ensure(s0 + n);
  // The ring holds one period, so its length sets the pitch: 441 Hz gives 100 samples. At least 2
  // are needed for a sample to have a neighbour to average with.
  std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(kSampleRate / freq + 0.5));
  std::vector<float> ring(period);
  Noise noise(seed);
  // A softened excitation: noise smoothed once, so the attack is round, not harsh.
  float prev = 0;
  for (auto& s : ring) {
    float x = noise.next();
    s = 0.5f * (x + prev);
    prev = x;
  }
  // Each pass round the ring averages neighbours, which dulls high partials first, and scales by 2
  // * keep: damping 0.5 gives 0.99 per pass.
  double keep = 0.5 * (1.0 - 0.02 * damping);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t next = (pos + 1) % period;
    float out = ring[pos];
    ring[pos] = static_cast<float>(keep * (ring[pos] + ring[next]));
    pos = next;
    double t = static_cast<double>(i) / kSampleRate;
    // The end is tested first, so a pluck shorter than 30 ms gets only the fade-out.
    double fade = t > seconds - 0.03 ? std::max(0.0, (seconds - t) / 0.03) : std::min(1.0, t / 0.003);
    b.samples[s0 + i] += static_cast<float>(out * gain * fade);
  }
}

void addPad(Buffer& b, double start, double hold, double freq, double gain) {
  // At 400 Hz the three voices sound at 398.4, 400 and 402 Hz and beat slowly against each other.
  // Each gets a third of the gain, so their sum keeps to it.
  const double detune[] = {-0.004, 0.0, 0.005};
  for (double d : detune) {
    Voice v;
    v.wave = Wave::Triangle;
    v.freq = freq * (1 + d);
    v.vibratoHz = 4.5;
    v.vibratoDepth = 0.002;
    // The attack takes at most 30% of the hold, so short pads still reach full level.
    v.env = {std::min(0.4, hold * 0.3), 0.8, 0.7, 0.6};
    v.gain = gain / 3;
    addVoice(b, start, hold, v);
  }
}

// The sweep moves by equal ratios, so f0 and f1 must be above 0; q divides the feedback, and a
// higher q rings more narrowly.
void addNoise(Buffer& b, double start, double seconds, double f0, double f1, double q, double gain,
              std::uint32_t seed) {
  std::size_t s0 = toSample(start);
  std::size_t n = toSample(seconds);
  b.ensure(s0 + n);
  Noise noise(seed);
  double low = 0, band = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double u = static_cast<double>(i) / std::max<std::size_t>(1, n);
    double fc = f0 * std::pow(f1 / f0, u);
    // The cap at a sixth of the sample rate, 7350 Hz, holds f to at most 2 * sin(pi/6) = 1; this
    // filter form runs away when its coefficient grows too large.
    double f = 2 * std::sin(std::numbers::pi * std::min(fc, kSampleRate / 6.0) / kSampleRate);
    double in = noise.next();
    low += f * band;
    double high = in - low - band / q;
    band += f * high;
    double t = static_cast<double>(i) / kSampleRate;
    double env = std::min(1.0, t / 0.002) * std::exp(-kFall * t / seconds);
    b.samples[s0 + i] += static_cast<float>(band * env * gain);
  }
}

void addPop(Buffer& b, double start, double f0, double f1, double seconds, double gain) {
  Voice v;
  v.freq = f0;
  v.freqEnd = f1;
  // A curve below 1 puts most of the fall at the start: from 800 to 200 Hz, 400 Hz is reached
  // after a quarter of the time.
  v.glideCurve = 0.5;
  v.env = {0.001, seconds, 0, 0.01};
  v.gain = gain;
  addVoice(b, start, seconds, v);
  addNoise(b, start, 0.012, 3000, 1500, 1.5, gain * 0.6, 11);
}

void addVowel(Buffer& b, double start, double seconds, double f0, double f1, Formants a, Formants mid, Formants end,
              double gain) {
  std::size_t s0 = toSample(start);
  std::size_t n = toSample(seconds);
  b.ensure(s0 + n);
  double phase = 0;
  double low[2] = {0, 0}, band[2] = {0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    double u = static_cast<double>(i) / std::max<std::size_t>(1, n);
    double t = static_cast<double>(i) / kSampleRate;
    // Pitch rises a little into the middle of the note, then falls to f1.
    double f = f0 * std::pow(f1 / f0, u) * (1 + 0.06 * std::sin(std::numbers::pi * u)) *
               (1 + 0.01 * std::sin(kTwoPi * 5.5 * t));
    // Here the phase counts cycles, not radians, so the saw can be read from it directly.
    phase += f / kSampleRate;
    phase -= std::floor(phase);
    double src = 2 * phase - 1;
    Formants from = u < 0.5 ? a : mid;
    Formants to = u < 0.5 ? mid : end;
    // v runs from 0 to 1 in each half. Both halves meet at mid, so the formants do not jump at u =
    // 0.5.
    double v = u < 0.5 ? u * 2 : (u - 0.5) * 2;
    double fc[2] = {from.f1 + (to.f1 - from.f1) * v, from.f2 + (to.f2 - from.f2) * v};
    double out = 0;
    // Both filters hear the same source side by side and keep their state between samples. Unlike
    // in addNoise, fc is not capped, so formants must lie far below the sample rate.
    for (int k = 0; k < 2; ++k) {
      double g = 2 * std::sin(std::numbers::pi * fc[k] / kSampleRate);
      low[k] += g * band[k];
      double high = src - low[k] - band[k] / 6.0;
      band[k] += g * high;
      out += band[k] * (k == 0 ? 1.0 : 0.6);
    }
    double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.08);
    b.samples[s0 + i] += static_cast<float>(out * env * gain);
  }
}

void echo(Buffer& b, double delaySeconds, double feedback, double mix) {
  std::size_t d = std::max<std::size_t>(1, toSample(delaySeconds));
  // Counts the delays until an echo has fallen to a thousandth: feedback 0.5 gives 10, so a 0.25 s
  // delay adds 2.5 s of tail. Feedback must stay below 1.
  int repeats = feedback > 0 ? static_cast<int>(std::ceil(std::log(1e-3) / std::log(feedback))) : 1;
  std::size_t n = b.samples.size();
  b.ensure(n + d * static_cast<std::size_t>(std::max(1, repeats)));
  std::vector<float> wet(b.samples.size(), 0.f);
  for (std::size_t i = d; i < wet.size(); ++i) {
    float dry = i - d < n ? b.samples[i - d] : 0.f;
    // Reads an echo already computed, which is why d is at least 1. With mix 0.3 and feedback 0.5
    // the repeats come at 0.3, 0.15 and 0.075.
    wet[i] = dry + static_cast<float>(feedback) * wet[i - d];
  }
  for (std::size_t i = 0; i < wet.size(); ++i) b.samples[i] += static_cast<float>(mix) * wet[i];
}

void lowpass(Buffer& b, double cutoffHz) {
  double a = 1 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
  double y = 0;
  for (auto& s : b.samples) {
    // Moves the output a fixed share of the way to each input: about 0.133 for a 1000 Hz cutoff.
    y += a * (s - y);
    s = static_cast<float>(y);
  }
}

void fadeOut(Buffer& b, double seconds) {
  std::size_t n = std::min(b.samples.size(), toSample(seconds));
  std::size_t from = b.samples.size() - n;
  // Four samples get the factors 1, 0.75, 0.5 and 0.25; the last is near zero, not zero.
  for (std::size_t i = 0; i < n; ++i) b.samples[from + i] *= static_cast<float>(1.0 - static_cast<double>(i) / n);
}

void foldLoop(Buffer& b, double loopSeconds) {
  std::size_t l = toSample(loopSeconds);
  if (l == 0) return;
  b.ensure(l);
  // The modulo lets a tail longer than the loop wrap several times: with l = 100, sample 230 lands
  // on 30.
  for (std::size_t i = l; i < b.samples.size(); ++i) b.samples[i % l] += b.samples[i];
  b.samples.resize(l);
}

// After foldLoop pass keepLength, or the trimming can change the loop's length. A silent buffer is
// left as it is, since there is no peak to divide by.
void normalize(Buffer& b, double peak, bool keepLength) {
  float top = 0;
  for (float s : b.samples) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  float k = static_cast<float>(peak / top);
  for (auto& s : b.samples) s *= k;
  if (keepLength) return;
  const float floor = static_cast<float>(peak * 3e-4);
  std::size_t end = b.samples.size();
  while (end > 0 && std::fabs(b.samples[end - 1]) < floor) --end;
  // Keeps up to 10 ms past the last audible sample for the closing fade.
  end = std::min(b.samples.size(), end + toSample(0.01));
  b.samples.resize(end);
  fadeOut(b, std::min(0.01, b.seconds()));
}

// Returns false if opening, writing or closing fails; a partly written file stays on disk.
bool writeWav(const std::string& path, const Buffer& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) {
    unsigned char c[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(c, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    unsigned char c[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(c, 1, 2, f);
  };
  std::uint32_t dataBytes = static_cast<std::uint32_t>(b.samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // Counts what follows this field: 4 for the form name, 24 for the format chunk, 8 for the data
  // chunk's header, then the samples.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  std::vector<std::int16_t> pcm(b.samples.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    // Without the clamp a sum above 1 would not fit 16 bits; 1.5 becomes 32767.
    float s = std::clamp(b.samples[i], -1.f, 1.f);
    pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.f));
  }
  for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
  bool ok = std::ferror(f) == 0;
  // fclose comes first in the test so that it runs even after a write error; it flushes the last
  // bytes and can itself fail.
  return std::fclose(f) == 0 && ok;
}

}  // namespace soundgen
