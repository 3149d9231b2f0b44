// soundgen: renders one of the game's sounds as a 44.1 kHz 16-bit mono WAV.
//   soundgen NAME OUT.wav
//   soundgen --list
// Every sound is a recipe below; the build encodes the WAV into the format the
// file name asks for.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/soundgen/synth.hpp"

using namespace soundgen;

namespace {

// Note names to midi numbers: "C4" = 60, "F#5", "Bb3".
double note(const char* name) {
  // Semitones above C, indexed by letter from A. Octave numbers change at C, so A and B stand at
  // the top of their octave with 9 and 11. The name must begin with A to G, since the letter is
  // used as the index.
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = base[name[0] - 'A'];
  int i = 1;
  if (name[i] == '#') n += 1, ++i;
  if (name[i] == 'b') n -= 1, ++i;
  // The octave is a single digit after the optional sign. "Bb3" gives 11 - 1 = 10 and 12 * 4 + 10
  // = 58; "F#5" gives 6 + 72 = 78.
  int octave = name[i] - '0';
  return 12 * (octave + 1) + n;
}
double hz(const char* name) { return midi(note(name)); }

// ---- short effects -------------------------------------------------------

Buffer splash1() {
  Buffer b;
  const char* notes[] = {"G5", "C6", "E6", "G6"};
  // The loop bound is written out here and in the other recipes that walk a list of notes, so it
  // must change together with the list. The bells start at 0.02, 0.11, 0.20 and 0.29 s, and each
  // later one is given 0.2 s more to ring.
  for (int i = 0; i < 4; ++i) addBell(b, 0.02 + i * 0.09, hz(notes[i]), 0.5, 1.2 + i * 0.2);
  // The factor runs through 1, 1.125 and 1.25 twice, giving six quiet bells on three pitches.
  for (int i = 0; i < 6; ++i) addBell(b, 0.45 + i * 0.05, hz("C6") * (1 + 0.125 * (i % 3)), 0.08, 0.5);
  addPad(b, 0.0, 0.9, hz("C4"), 0.18);
  addPad(b, 0.0, 0.9, hz("G4"), 0.12);
  echo(b, 0.17, 0.3, 0.3);
  lowpass(b, 7000);
  // The level is set last here and in the other recipes, because the added layers, the echo and
  // the filter all change how loud the mix is.
  normalize(b, 0.85);
  return b;
}

Buffer splash2() {
  Buffer b;
  // One voice slides up an octave in 0.25 s. The first mallet note enters at 0.22 s, just before
  // the slide ends, so the two parts join without a gap.
  Voice boing;
  boing.freq = hz("C4");
  boing.freqEnd = hz("C5");
  boing.glideCurve = 0.6;
  boing.fmRatio = 1;
  boing.fmIndex = 1.5;
  boing.env = {0.005, 0.5, 0.2, 0.15};
  boing.gain = 0.35;
  addVoice(b, 0.0, 0.25, boing);
  const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
  for (int i = 0; i < 5; ++i) addMallet(b, 0.22 + i * 0.07, hz(notes[i]), 0.45, 0.45);
  addBell(b, 0.6, hz("C7"), 0.25, 1.0);
  addBell(b, 0.66, hz("G6"), 0.2, 1.0);
  echo(b, 0.15, 0.3, 0.25);
  normalize(b, 0.85);
  return b;
}

Buffer navigation() {
  Buffer b;
  addPop(b, 0.0, 1100, 620, 0.05, 0.45);
  addMallet(b, 0.004, hz("E6"), 0.3, 0.12);
  normalize(b, 0.7);
  return b;
}

Buffer navigationBlocked() {
  Buffer b;
  addMallet(b, 0.0, hz("E4"), 0.5, 0.25);
  addMallet(b, 0.14, hz("C4"), 0.5, 0.3);
  // Follows the two mallet notes an octave lower, sliding from E3 to C3 over 0.3 s, so both layers
  // fall together.
  Voice hum;
  hum.wave = Wave::Triangle;
  hum.freq = hz("E3");
  hum.freqEnd = hz("C3");
  hum.env = {0.01, 0.3, 0.0, 0.08};
  hum.gain = 0.15;
  addVoice(b, 0.0, 0.3, hum);
  lowpass(b, 3500);
  normalize(b, 0.65);
  return b;
}

Buffer piecePlaced() {
  Buffer b;
  addNoise(b, 0.0, 0.03, 1800, 900, 3, 0.5, 3);  // a soft wooden knock
  addMallet(b, 0.005, hz("G5"), 0.45, 0.3);
  addBell(b, 0.02, hz("D7"), 0.12, 0.35);
  normalize(b, 0.75);
  return b;
}

Buffer levelCompleted() {
  Buffer b;
  const char* run[] = {"C5", "E5", "G5", "C6", "E6", "G6"};
  for (int i = 0; i < 6; ++i) addMallet(b, i * 0.085, hz(run[i]), 0.4, 0.4);
  // The run's last note starts at 5 * 0.085 = 0.425 s, so the chord comes in after a short breath.
  // The pads and the sparkles are timed from this value and move with it.
  double chord = 0.6;
  const char* tada[] = {"C5", "E5", "G5", "C6"};
  for (const char* n : tada) addBell(b, chord, hz(n), 0.28, 1.6);
  addPad(b, chord, 1.0, hz("C4"), 0.2);
  addPad(b, chord, 1.0, hz("G4"), 0.14);
  addPad(b, chord, 1.0, hz("E4"), 0.12);
  // Multiplying by 5 modulo 7 visits the offsets in the order 0, 5, 3, 1, 6, 4, 2, 0, so the
  // sparkles jump about in pitch instead of climbing, and none repeats until the eighth.
  for (int i = 0; i < 8; ++i) addBell(b, chord + 0.15 + i * 0.07, hz("C6") * (1 + 0.06 * ((i * 5) % 7)), 0.06, 0.6);
  echo(b, 0.19, 0.3, 0.3);
  normalize(b, 0.9);
  return b;
}

// The rating avatars.
Buffer santa() {
  Buffer b;
  // Three calls of 0.24 s every 0.32 s leave 0.08 s of silence between them. The noise and the
  // bells below share one set of start times, so each shake has its own ring, with C7 and E7
  // taking turns.
  for (int i = 0; i < 3; ++i) addVowel(b, i * 0.32, 0.24, 150, 118, {600, 1000}, {500, 850}, {420, 750}, 0.5);
  for (int i = 0; i < 10; ++i) addNoise(b, 0.05 + i * 0.1, 0.08, 7000, 6000, 8, 0.22, 20 + i);
  for (int i = 0; i < 10; ++i) addBell(b, 0.05 + i * 0.1, hz(i % 2 ? "E7" : "C7"), 0.05, 0.2);
  normalize(b, 0.8);
  return b;
}

Buffer cat() {
  Buffer b;
  addVowel(b, 0.0, 0.55, 560, 470, {320, 2300}, {800, 1300}, {400, 800}, 0.55);
  // The second call starts 0.15 s after the first has ended, and is shorter and quieter.
  addVowel(b, 0.7, 0.3, 620, 520, {320, 2200}, {750, 1300}, {420, 900}, 0.35);
  echo(b, 0.21, 0.2, 0.15);
  normalize(b, 0.75);
  return b;
}

Buffer unicorn() {
  Buffer b;
  const char* scale[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7"};
  // Eleven plucks, 0.045 s apart; the last begins at 0.45 s, and the three bells follow from 0.55
  // s.
  for (int i = 0; i < 11; ++i) addPluck(b, i * 0.045, hz(scale[i]), 0.35, 1.2, 0.3, 40 + i);
  addBell(b, 0.55, hz("E6"), 0.2, 0.9);
  addBell(b, 0.62, hz("C6"), 0.2, 0.9);
  addBell(b, 0.69, hz("G6"), 0.12, 0.9);
  echo(b, 0.16, 0.35, 0.3);
  lowpass(b, 7000);
  normalize(b, 0.8);
  return b;
}

// ---- particle taps -------------------------------------------------------

Buffer pop() {
  Buffer b;
  addPop(b, 0.0, 700, 160, 0.08, 0.7);
  normalize(b, 0.8);
  return b;
}

Buffer pop2() {
  Buffer b;
  addPop(b, 0.0, 480, 110, 0.1, 0.7);
  addMallet(b, 0.01, hz("A5"), 0.15, 0.15);
  normalize(b, 0.8);
  return b;
}

Buffer bubblePop() {
  Buffer b;
  Voice bloop;
  bloop.freq = 320;
  bloop.freqEnd = 1300;
  bloop.glideCurve = 1.8;
  bloop.env = {0.002, 0.1, 0, 0.02};
  bloop.gain = 0.6;
  addVoice(b, 0.0, 0.09, bloop);
  // Begins at 0.07 s, while the rising voice still has 0.02 s to go, so the burst sits on the top
  // of the slide.
  addNoise(b, 0.07, 0.02, 4000, 2500, 2, 0.2, 5);
  normalize(b, 0.8);
  return b;
}

Buffer fruitPop() {
  Buffer b;
  addPop(b, 0.0, 520, 130, 0.09, 0.6);
  addNoise(b, 0.0, 0.08, 900, 400, 2, 0.5, 9);
  addPluck(b, 0.02, hz("D5"), 0.25, 0.25, 0.8, 13);
  normalize(b, 0.8);
  return b;
}

Buffer starPop() {
  Buffer b;
  // The two bells rise by a fourth, 0.06 s apart, and the pop under the first one gives it a
  // harder start.
  addBell(b, 0.0, hz("B5"), 0.35, 0.5);
  addBell(b, 0.06, hz("E6"), 0.3, 0.6);
  addPop(b, 0.0, 900, 400, 0.04, 0.25);
  lowpass(b, 7000);
  normalize(b, 0.75);
  return b;
}

Buffer plingPop() {
  Buffer b;
  addBell(b, 0.0, hz("C6"), 0.5, 0.5);
  addPop(b, 0.0, 1200, 600, 0.03, 0.15);
  lowpass(b, 7000);
  normalize(b, 0.7);
  return b;
}

Buffer snowflake() {
  Buffer b;
  addBell(b, 0.0, hz("A5"), 0.3, 0.7);
  addBell(b, 0.08, hz("E6"), 0.25, 0.7);
  echo(b, 0.12, 0.35, 0.35);
  lowpass(b, 7000);
  normalize(b, 0.7);
  return b;
}

Buffer candyCookie() {
  Buffer b;
  // The bursts last 0.04 s and start every 0.035 s, so they overlap slightly and merge into one
  // crunch. The 2600 falls by 400 each time, to 2200 and 1800.
  for (int i = 0; i < 3; ++i) addNoise(b, i * 0.035, 0.04, 2600 - i * 400, 1800, 2.5, 0.5, 30 + i);
  addPop(b, 0.0, 650, 180, 0.07, 0.45);
  normalize(b, 0.8);
  return b;
}

Buffer crown() {
  Buffer b;
  // G5 and D6 sound together as an open fifth, and the G6 follows after 0.09 s.
  addBell(b, 0.0, hz("G5"), 0.35, 0.9);
  addBell(b, 0.0, hz("D6"), 0.25, 0.9);
  addBell(b, 0.09, hz("G6"), 0.2, 0.8);
  echo(b, 0.13, 0.3, 0.3);
  lowpass(b, 7000);
  normalize(b, 0.75);
  return b;
}

Buffer sparkle() {
  Buffer b;
  const char* notes[] = {"E5", "G5", "B5", "E6"};
  // All four bells have started after 0.135 s and each is given 0.45 s, so the run blurs into one
  // chord.
  for (int i = 0; i < 4; ++i) addBell(b, i * 0.045, hz(notes[i]), 0.25, 0.45);
  lowpass(b, 7000);
  normalize(b, 0.7);
  return b;
}

Buffer berries() {
  Buffer b;
  Voice bloop;
  bloop.freq = 260;
  bloop.freqEnd = 700;
  bloop.glideCurve = 1.5;
  bloop.fmRatio = 2;
  bloop.fmIndex = 0.8;
  bloop.env = {0.002, 0.12, 0, 0.02};
  bloop.gain = 0.5;
  addVoice(b, 0.0, 0.1, bloop);
  // Enters halfway through the 0.1 s slide.
  addPluck(b, 0.05, hz("G5"), 0.3, 0.3, 0.6, 17);
  normalize(b, 0.8);
  return b;
}

Buffer heart() {
  Buffer b;
  addPop(b, 0.0, 500, 200, 0.07, 0.45);
  addBell(b, 0.02, hz("A5"), 0.35, 0.6);
  addBell(b, 0.02, hz("E6"), 0.15, 0.5);
  lowpass(b, 7000);
  normalize(b, 0.75);
  return b;
}

// ---- music ---------------------------------------------------------------

struct Note {
  const char* name;  // "r" for a rest
  // Length in beats, not seconds, so the tempo of the song scales it; 0.5 is half a beat.
  double beats;
};

// The melody has to fill the chords exactly: its beats must add up to the number of chords times
// beatsPerBar, or tune and accompaniment drift apart at the loop point.
struct Song {
  double bpm;
  int beatsPerBar;
  // Each chord needs at least one note, since renderSong takes the first as the bass root and
  // wraps its index by the chord's size.
  std::vector<std::vector<const char*>> chords;  // one chord per bar: root first
  std::vector<Note> melody;
  double melodyGain = 0.32;
  // Leaves out the second bass note and thins the broken chord. It is separate from beatsPerBar,
  // so a song in three has to set both.
  bool waltz = false;
};

Buffer renderSong(const Song& s) {
  // Seconds per beat, the unit for all times below. At 100 bpm it is 0.6 s, so 16 bars of 4 beats
  // make a loop of 38.4 s.
  const double beat = 60.0 / s.bpm;
  const int bars = static_cast<int>(s.chords.size());
  const double loop = bars * s.beatsPerBar * beat;
  Buffer b(loop);
  for (int bar = 0; bar < bars; ++bar) {
    const auto& c = s.chords[bar];
    double t0 = bar * s.beatsPerBar * beat;
    // Bass: root on the first beat, fifth (or root) on the middle beat.
    double root = note(c[0]) - 24;
    // The bass lies two octaves under the written root, so C4 (60) plays as 36. The last argument
    // is the pluck's seed; the ranges from 100, 200 and 300 keep it different for every pluck in
    // the 16 bar songs.
    addPluck(b, t0, midi(root), 0.3, beat * 1.8, 0.9, 100 + bar);
    if (!s.waltz) addPluck(b, t0 + 2 * beat, midi(root + 7), 0.22, beat * 1.8, 0.9, 200 + bar);
    // Soft pad holding the chord.
    for (const char* n : c) addPad(b, t0, s.beatsPerBar * beat * 0.95, midi(note(n) - 12), 0.05);
    // Broken chord in eighths, quietly.
    int steps = s.beatsPerBar * 2;
    for (int i = 0; i < steps; ++i) {
      // In a waltz only the first step and the off-beat steps remain: 0, 1, 3 and 5 of the six,
      // which leaves beats two and three free.
      if (s.waltz && i % 2 == 0 && i > 0) continue;
      // Walks the chord with most notes struck twice. With three notes, the eight steps of a 4
      // beat bar take the indices 0, 1, 1, 2, 2, 0, 0, 1, so C E G is heard as C E E G G C C E.
      // The waltz steps give 0, 1, 2, 0.
      const char* n = c[(i % 2 == 0 ? i / 2 : i / 2 + 1) % c.size()];
      addPluck(b, t0 + i * beat / 2, midi(note(n)), 0.09, beat * 1.2, 0.6, 300 + bar * 16 + i);
    }
    // A light shaker on the off-beats.
    for (int i = 0; i < s.beatsPerBar; ++i)
      addNoise(b, t0 + (i + 0.5) * beat, 0.05, 8000, 6000, 2, 0.035, 500 + bar * 8 + i);
  }
  // The melody keeps its own clock and knows nothing of bars, so one wrong length shifts every
  // note after it.
  double t = 0;
  for (const Note& n : s.melody) {
    // A rest must not reach hz, whose table has no entry for "r"; it only moves the clock on. A
    // note rings longer the longer it is written, up to 1.2 s: at 100 bpm one beat gives 0.66 s,
    // and three beats would give 1.38 s and are cut to 1.2.
    if (std::strcmp(n.name, "r") != 0)
      addMallet(b, t, hz(n.name), s.melodyGain, std::min(1.2, 0.3 + n.beats * beat * 0.6));
    t += n.beats * beat;
  }
  // Only a warning; the song is still rendered. The small tolerance absorbs the rounding from
  // adding many fractions of a second. Half a beat missing at 100 bpm would report 37.50 or 38.10
  // s as the melody's length, depending on whether a dotted beat or a half beat was lost, against
  // 38.40 s for the loop.
  if (std::abs(t - loop) > 1e-6) std::fprintf(stderr, "soundgen: melody lasts %.2f s, the loop %.2f s\n", t, loop);
  // The echo time is tied to the beat, three quarters of it or 0.45 s at 100 bpm, so the repeats
  // stay in rhythm at any tempo.
  echo(b, beat * 0.75, 0.25, 0.18);
  lowpass(b, 9000);
  // Folding follows the echo and the filter, so that what they leave beyond the loop's end is in
  // the buffer by then, and precedes normalize, so that the level is measured on the finished
  // loop.
  foldLoop(b, loop);
  normalize(b, 0.8, true);
  return b;
}

Buffer music1() {
  Song s;
  s.bpm = 100;
  s.beatsPerBar = 4;
  s.chords = {{"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"},
              {"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"},
              {"F3", "A3", "C4"}, {"G3", "B3", "D4"}, {"E3", "G3", "B3"}, {"A3", "C4", "E4"},
              {"F3", "A3", "C4"}, {"G3", "B3", "D4"}, {"C4", "E4", "G4"}, {"C4", "E4", "G4"}};
  // Each row is one bar and adds up to 4 beats, as in 1 + 1 + 0.5 + 0.5 + 1 for the first. The
  // sixteen rows match the sixteen chords above.
  s.melody = {{"E5", 1},   {"G5", 1},   {"E5", 0.5}, {"D5", 0.5}, {"C5", 1},  // 1
              {"A4", 1},   {"C5", 1},   {"E5", 2},                            // 2
              {"F5", 1},   {"E5", 0.5}, {"D5", 0.5}, {"C5", 1},   {"A4", 1},  // 3
              {"B4", 1},   {"D5", 1},   {"G5", 2},                            // 4
              {"E5", 1},   {"G5", 1},   {"C6", 1},   {"G5", 1},               // 5
              {"A5", 1},   {"G5", 0.5}, {"E5", 0.5}, {"C5", 2},               // 6
              {"D5", 1},   {"F5", 1},   {"A5", 1},   {"F5", 1},               // 7
              {"G5", 1.5}, {"F5", 0.5}, {"D5", 2},                            // 8
              {"A5", 1},   {"G5", 1},   {"F5", 1},   {"E5", 1},               // 9
              {"D5", 1},   {"E5", 1},   {"G5", 2},                            // 10
              {"E5", 1},   {"G5", 1},   {"B5", 1},   {"G5", 1},               // 11
              {"A5", 1},   {"E5", 1},   {"C5", 2},                            // 12
              {"F5", 1},   {"A5", 1},   {"C6", 1},   {"A5", 1},               // 13
              {"G5", 1},   {"F5", 1},   {"D5", 1},   {"B4", 1},               // 14
              {"C5", 1},   {"E5", 1},   {"G5", 1},   {"E5", 1},               // 15
              {"C5", 3},   {"r", 1}};                                         // 16
  return renderSong(s);
}

// A lilting waltz in F major, for packs that bring their own music.
Buffer music2() {
  Song s;
  s.bpm = 132;
  s.beatsPerBar = 3;
  s.waltz = true;
  s.chords = {{"F3", "A3", "C4"}, {"F3", "A3", "C4"},  {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"},
              {"F3", "A3", "C4"}, {"D4", "F4", "A4"},  {"G3", "Bb3", "D4"}, {"C4", "E4", "G4"},
              {"F3", "A3", "C4"}, {"Bb3", "D4", "F4"}, {"F3", "A3", "C4"},  {"C4", "E4", "G4"},
              {"D4", "F4", "A4"}, {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"},  {"F3", "A3", "C4"}};
  // The lengths add up to 48 beats for 16 bars of three, but the rows don't follow the bars: the
  // first holds three bars, and the second ends inside the seventh. Count beats, not rows, when
  // changing a note.
  s.melody = {{"C5", 1},  {"F5", 1}, {"A5", 1}, {"G5", 2}, {"F5", 1}, {"D5", 1}, {"F5", 1},  {"Bb5", 1},
              {"G5", 3},  {"A5", 1}, {"C6", 1}, {"A5", 1}, {"F5", 2}, {"A5", 1}, {"G5", 1},  {"Bb5", 1},
              {"G5", 1},  {"E5", 3}, {"F5", 1}, {"A5", 1}, {"C6", 1}, {"D6", 2}, {"Bb5", 1}, {"A5", 1},
              {"G5", 1},  {"F5", 1}, {"E5", 1}, {"G5", 1}, {"C6", 1}, {"D6", 1}, {"A5", 1},  {"F5", 1},
              {"Bb5", 1}, {"A5", 1}, {"G5", 1}, {"C5", 1}, {"E5", 1}, {"G5", 1}, {"F5", 2},  {"r", 1}};
  s.melodyGain = 0.3;
  return renderSong(s);
}

// A playful, tiptoeing tune in D minor that ends on a bright major chord.
Buffer music3() {
  Song s;
  s.bpm = 108;
  s.beatsPerBar = 4;
  // The closing chord has F#4 where the first has F4, which turns D minor into D major; the F#5
  // near the end of the melody goes with it.
  s.chords = {{"D4", "F4", "A4"}, {"Bb3", "D4", "F4"}, {"G3", "Bb3", "D4"}, {"A3", "C#4", "E4"},
              {"D4", "F4", "A4"}, {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"},  {"A3", "C#4", "E4"},
              {"F3", "A3", "C4"}, {"C4", "E4", "G4"},  {"Bb3", "D4", "F4"}, {"A3", "C#4", "E4"},
              {"D4", "F4", "A4"}, {"G3", "Bb3", "D4"}, {"A3", "C#4", "E4"}, {"D4", "F#4", "A4"}};
  // The short notes are half a beat followed by a half beat rest. The rest delays the next note
  // but doesn't cut off the ringing one, which lasts about 0.47 s at this tempo. The 64 beats fill
  // 16 bars, and again the rows don't follow the bars.
  s.melody = {{"D5", 0.5}, {"r", 0.5},  {"F5", 0.5}, {"r", 0.5},  {"A5", 1},    {"F5", 1},  {"Bb5", 1},  {"A5", 0.5},
              {"F5", 0.5}, {"D5", 2},   {"G5", 0.5}, {"r", 0.5},  {"Bb5", 0.5}, {"r", 0.5}, {"D6", 1},   {"Bb5", 1},
              {"A5", 1},   {"G5", 0.5}, {"F5", 0.5}, {"E5", 2},   {"D5", 0.5},  {"r", 0.5}, {"F5", 0.5}, {"r", 0.5},
              {"A5", 1},   {"D6", 1},   {"D6", 1},   {"C6", 0.5}, {"Bb5", 0.5}, {"A5", 2},  {"G5", 1},   {"E5", 1},
              {"C5", 1},   {"E5", 1},   {"A5", 2},   {"E5", 1},   {"C#5", 1},   {"F5", 1},  {"A5", 1},   {"C6", 2},
              {"E5", 1},   {"G5", 1},   {"C6", 2},   {"D5", 1},   {"F5", 1},    {"Bb5", 2}, {"C#5", 1},  {"E5", 1},
              {"A5", 2},   {"D5", 1},   {"F5", 1},   {"A5", 1},   {"F5", 1},    {"G5", 1},  {"Bb5", 1},  {"D6", 2},
              {"C#6", 1},  {"A5", 1},   {"E5", 1},   {"C#5", 1},  {"D5", 1},    {"F#5", 1}, {"A5", 2}};
  s.melodyGain = 0.3;
  return renderSong(s);
}

const std::map<std::string, std::function<Buffer()>>& recipes() {
  // Built on the first call and kept, so the returned reference and its iterators stay valid. The
  // keys are the names accepted on the command line and must match exactly; some differ from their
  // function, such as "lion1" for cat and "rate" for unicorn.
  static const std::map<std::string, std::function<Buffer()>> table = {
      {"splash1", splash1},
      {"splash2", splash2},
      {"navigation", navigation},
      {"navigationBlocked", navigationBlocked},
      {"piecePlaced", piecePlaced},
      {"levelCompleted", levelCompleted},
      {"music1", music1},
      {"music2", music2},
      {"music3", music3},
      {"santa", santa},
      {"lion1", cat},
      {"rate", unicorn},
      {"pop", pop},
      {"pop2", pop2},
      {"bubble_pop", bubblePop},
      {"fruit_pop", fruitPop},
      {"star_pop", starPop},
      {"pling_pop", plingPop},
      {"particle_snowflake", snowflake},
      {"particle_candy_coockie", candyCookie},
      {"particle_crown", crown},
      {"particle_star", sparkle},
      {"particle_fruits_berries", berries},
      {"particle_heart", heart},
  };
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    // The map is ordered by key, so the names come out sorted, one per line, whatever their order
    // in the table.
    for (const auto& [name, make] : recipes()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundgen NAME OUT.wav | soundgen --list\n");
    return 2;
  }
  // An unknown name returns 2 like a wrong argument count, while a sound that can't be written
  // returns 1, so a calling build can tell the two apart.
  auto it = recipes().find(argv[1]);
  if (it == recipes().end()) {
    std::fprintf(stderr, "soundgen: no sound named '%s'\n", argv[1]);
    return 2;
  }
  // The whole sound is rendered in memory before the output is touched, and an empty result is
  // refused without calling writeWav.
  Buffer b = it->second();
  if (b.samples.empty() || !writeWav(argv[2], b)) {
    std::fprintf(stderr, "soundgen: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
