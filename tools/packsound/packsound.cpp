// packsound: the music loop and the completion sound of a downloadable pack,
// made from a few parameters so that every pack sounds its own way.
//
//   packsound music KEY BPM BEATS INSTRUMENT SEED OUT.wav
//   packsound completion KEY INSTRUMENT SEED OUT.wav
//
// KEY is a note name with an optional "m" for minor ("C", "Bb", "Am"); BEATS is 3
// or 4 beats per bar; INSTRUMENT is mallet, bell, pluck, flute or chip; SEED picks
// the melody. The same arguments always give the same samples.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/soundgen/synth.hpp"

using namespace soundgen;

namespace {

struct Key {
  int tonic = 60;  // midi number of the tonic in octave 4
  bool minor = false;
};

bool parseKey(const char* text, Key& key) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text[0] < 'A' || text[0] > 'G') return false;
  int n = base[text[0] - 'A'];
  int i = 1;
  if (text[i] == '#') n += 1, ++i;
  if (text[i] == 'b') n -= 1, ++i;
  key.minor = text[i] == 'm';
  if (key.minor) ++i;
  if (text[i] != '\0') return false;
  // Keys above F sit an octave lower, so every pack's melody lies in one range.
  key.tonic = 60 + ((n + 12) % 12);
  if (key.tonic > 65) key.tonic -= 12;
  return true;
}

enum class Instrument { Mallet, Bell, Pluck, Flute, Chip };

bool parseInstrument(const std::string& s, Instrument& out) {
  if (s == "mallet") out = Instrument::Mallet;
  else if (s == "bell") out = Instrument::Bell;
  else if (s == "pluck") out = Instrument::Pluck;
  else if (s == "flute") out = Instrument::Flute;
  else if (s == "chip") out = Instrument::Chip;
  else return false;
  return true;
}

// A small deterministic generator (xorshift), so a seed gives the same tune everywhere.
struct Random {
  std::uint32_t x;
  explicit Random(std::uint32_t seed) : x(seed * 2654435761u + 0x9e3779b9u) {}
  std::uint32_t next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Scale degree (0 = tonic, may be negative or past 6) to a midi number.
double degree(const Key& k, int d) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
  const int* steps = k.minor ? minor : major;
  const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
  const int i = d - octave * 7;
  return k.tonic + 12 * octave + steps[i];
}

void playNote(Buffer& b, Instrument inst, double start, double seconds, double midiNote, double gain,
              std::uint32_t seed) {
  const double f = midi(midiNote);
  switch (inst) {
    case Instrument::Mallet: addMallet(b, start, f, gain, std::min(1.2, 0.3 + seconds * 0.6)); break;
    case Instrument::Bell: addBell(b, start, f, gain * 0.8, std::min(1.4, 0.4 + seconds * 0.7)); break;
    case Instrument::Pluck: addPluck(b, start, f, gain * 1.1, seconds + 0.4, 0.35, seed); break;
    case Instrument::Flute: {
      Voice v;
      v.wave = Wave::Sine;
      v.freq = f;
      v.vibratoHz = 5.2;
      v.vibratoDepth = 0.006;
      v.env = {0.04, 0.1, 0.75, 0.12};
      v.gain = gain * 0.7;
      addVoice(b, start, std::max(0.05, seconds * 0.9), v);
      Voice breath = v;
      breath.freq = f * 2;
      breath.gain = gain * 0.08;
      addVoice(b, start, std::max(0.05, seconds * 0.9), breath);
      break;
    }
    case Instrument::Chip: {
      Voice v;
      v.wave = Wave::Square;
      v.freq = f;
      v.env = {0.003, 0.08, 0.45, 0.04};
      v.gain = gain * 0.22;
      addVoice(b, start, std::max(0.04, seconds * 0.7), v);
      break;
    }
  }
}

// The chords of the loop as scale degrees of their roots: eight bars, the last
// leading back to the first.
std::vector<int> progression(const Key& k, Random& r) {
  static const std::vector<std::vector<int>> majors = {
      {0, 5, 3, 4, 0, 5, 3, 4}, {0, 3, 4, 0, 5, 3, 1, 4}, {0, 4, 5, 3, 0, 4, 3, 4}, {0, 3, 0, 4, 5, 3, 4, 4}};
  static const std::vector<std::vector<int>> minors = {
      {0, 5, 2, 6, 0, 5, 3, 4}, {0, 3, 6, 2, 5, 3, 4, 4}, {0, 6, 5, 4, 0, 3, 4, 4}};
  const auto& table = k.minor ? minors : majors;
  return table[static_cast<std::size_t>(r.below(static_cast<int>(table.size())))];
}

Buffer music(const Key& k, double bpm, int beatsPerBar, Instrument inst, std::uint32_t seed) {
  Random r(seed);
  const double beat = 60.0 / bpm;
  const auto chords = progression(k, r);
  const int bars = static_cast<int>(chords.size());
  const double loop = bars * beatsPerBar * beat;
  Buffer b(loop);
  for (int bar = 0; bar < bars; ++bar) {
    const int root = chords[static_cast<std::size_t>(bar)];
    const double t0 = bar * beatsPerBar * beat;
    // Bass on the first beat (and the fifth on the third of four).
    addPluck(b, t0, midi(degree(k, root) - 24), 0.3, beat * 1.8, 0.9, 100 + bar);
    if (beatsPerBar == 4) addPluck(b, t0 + 2 * beat, midi(degree(k, root + 4) - 24), 0.2, beat * 1.8, 0.9, 200 + bar);
    // A soft pad on the triad.
    for (int i : {0, 2, 4}) addPad(b, t0, beatsPerBar * beat * 0.95, midi(degree(k, root + i) - 12), 0.045);
    // The triad broken on the off-beats.
    for (int i = 1; i < beatsPerBar; ++i)
      addPluck(b, t0 + i * beat, midi(degree(k, root + 2 * (i % 3))), 0.07, beat * 1.2, 0.6, 300 + bar * 8 + i);
    for (int i = 0; i < beatsPerBar; ++i)
      addNoise(b, t0 + (i + 0.5) * beat, 0.04, 8000, 6000, 2, 0.03, 500 + bar * 8 + i);
  }
  // The melody: a walk over the scale that lands on a chord tone on each bar's
  // first beat, with a rhythm picked per bar from a few patterns.
  static const std::vector<std::vector<double>> fours = {
      {1, 1, 1, 1}, {1, 0.5, 0.5, 1, 1}, {2, 1, 1}, {0.5, 0.5, 1, 2}, {1.5, 0.5, 2}};
  static const std::vector<std::vector<double>> threes = {{1, 1, 1}, {2, 1}, {1, 0.5, 0.5, 1}, {3}};
  const auto& rhythms = beatsPerBar == 3 ? threes : fours;
  int pos = 7 + 2 * r.below(2);  // the third or the fifth above the tonic's octave
  double t = 0;
  for (int bar = 0; bar < bars; ++bar) {
    const int root = chords[static_cast<std::size_t>(bar)];
    const bool last = bar == bars - 1;
    const auto& rhythm =
        last ? rhythms.back() : rhythms[static_cast<std::size_t>(r.below(static_cast<int>(rhythms.size())))];
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
      if (i == 0) {
        // Nearest tone of the bar's chord.
        int best = pos, bestDist = 99;
        for (int c = 0; c < 14; ++c) {
          const int tone = root + 2 * (c % 3) + 7 * (c / 3) - 7;
          if (tone < 4 || tone > 13) continue;
          const int d = std::abs(tone - pos);
          if (d < bestDist) best = tone, bestDist = d;
        }
        pos = last ? 7 : best;
      } else {
        pos += r.below(5) - 2;
        if (pos < 4) pos += 2;
        if (pos > 13) pos -= 2;
      }
      const double seconds = rhythm[i] * beat;
      playNote(b, inst, t, seconds, degree(k, pos), 0.3, 900 + bar * 8 + static_cast<std::uint32_t>(i));
      t += seconds;
    }
  }
  echo(b, beat * 0.75, 0.25, 0.18);
  lowpass(b, 9000);
  foldLoop(b, loop);
  normalize(b, 0.8, true);
  return b;
}

Buffer completion(const Key& k, Instrument inst, std::uint32_t seed) {
  Random r(seed);
  Buffer b;
  // A rising run over the tonic chord, then the chord rung out with sparkles.
  const int run[] = {0, 2, 4, 7, 9, 11};
  const double step = 0.07 + 0.01 * r.below(3);
  for (int i = 0; i < 6; ++i) playNote(b, inst, i * step, step * 1.5, degree(k, run[i]), 0.38, 10 + i);
  const double chord = 6 * step + 0.08;
  for (int d : {7, 9, 11, 14}) addBell(b, chord, midi(degree(k, d)), 0.24, 1.5);
  for (int d : {0, 4, 2}) addPad(b, chord, 1.0, midi(degree(k, d) - 12), 0.15);
  for (int i = 0; i < 8; ++i) addBell(b, chord + 0.15 + i * 0.07, midi(degree(k, 14 + r.below(5))), 0.05, 0.6);
  echo(b, 0.19, 0.3, 0.3);
  normalize(b, 0.9);
  return b;
}

int usage() {
  std::fprintf(stderr,
               "usage: packsound music KEY BPM BEATS INSTRUMENT SEED OUT.wav\n"
               "       packsound completion KEY INSTRUMENT SEED OUT.wav\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string what = argv[1];
  Key key;
  Instrument inst{};
  Buffer b;
  const char* out = nullptr;
  if (what == "music" && argc == 8) {
    const double bpm = std::atof(argv[3]);
    const int beats = std::atoi(argv[4]);
    if (!parseKey(argv[2], key) || bpm < 40 || bpm > 200 || (beats != 3 && beats != 4) ||
        !parseInstrument(argv[5], inst))
      return usage();
    b = music(key, bpm, beats, inst, static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 10)));
    out = argv[7];
  } else if (what == "completion" && argc == 6) {
    if (!parseKey(argv[2], key) || !parseInstrument(argv[3], inst)) return usage();
    b = completion(key, inst, static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    out = argv[5];
  } else {
    return usage();
  }
  if (b.samples.empty() || !writeWav(out, b)) {
    std::fprintf(stderr, "packsound: cannot write '%s'\n", out);
    return 1;
  }
  return 0;
}
