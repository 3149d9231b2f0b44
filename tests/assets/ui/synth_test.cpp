// The sound synthesiser's building blocks: what they write must be a valid WAV,
// loops must join without a click, and levels must stay in range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "tests/engine/files/scratch_dir.hpp"
#include "tools/soundgen/synth.hpp"

namespace {

using namespace soundgen;

std::vector<unsigned char> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(Synth, WritesA16BitMonoWavWithExactSizes) {
  Buffer b(0.01);       // 441 samples
  b.samples[0] = 1.5f;  // clipped to full scale
  b.samples[1] = -1.0f;
  b.samples[2] = 0.5f;
  testsupport::ScratchDir dir;
  const auto path = dir / "x.wav";
  ASSERT_TRUE(writeWav(path.string(), b));
  auto bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 44u + 441 * 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(bytes[22], 1);              // mono
  EXPECT_EQ(u32(bytes, 24), 44100u);    // rate
  EXPECT_EQ(u32(bytes, 28), 88200u);    // bytes per second
  EXPECT_EQ(bytes[34], 16);             // bits
  EXPECT_EQ(u32(bytes, 40), 441u * 2);  // data size
  auto sample = [&](int i) { return std::int16_t(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8); };
  EXPECT_EQ(sample(0), 32767);
  EXPECT_EQ(sample(1), -32767);
  EXPECT_EQ(sample(2), 16384);
  EXPECT_FALSE(writeWav((dir / "no-such-folder" / "x.wav").string(), b));
}

TEST(Synth, FoldedLoopJoinsItsEndToItsStart) {
  // A long note that rings past the loop's end: after folding, the last sample
  // and the first run on smoothly, as in an unbroken signal.
  Buffer b(1.0);
  Voice v;
  v.freq = 220;
  v.env = {0.001, 5.0, 0.5, 0.5};
  addVoice(b, 0.5, 0.9, v);  // rings to 1.9 s
  ASSERT_GT(b.seconds(), 1.5);
  foldLoop(b, 1.0);
  ASSERT_EQ(b.samples.size(), 44100u);
  float jump = std::fabs(b.samples.front() - b.samples.back());
  float step = 0;
  for (std::size_t i = 1; i < b.samples.size(); ++i) step = std::max(step, std::fabs(b.samples[i] - b.samples[i - 1]));
  EXPECT_LE(jump, step * 1.05f);
  EXPECT_GT(std::fabs(b.samples[100]), 0.f) << "the tail was dropped, not folded";
}

TEST(Synth, EnvelopeRisesHoldsAndEndsAtZero) {
  Envelope e{0.01, 0.1, 0.5, 0.2};
  EXPECT_DOUBLE_EQ(e.at(0, 1), 0);
  EXPECT_NEAR(e.at(0.005, 1), 0.5, 1e-9);
  EXPECT_NEAR(e.at(0.01, 1), 1, 1e-9);
  EXPECT_NEAR(e.at(0.9, 1), 0.5, 1e-3);  // sustain
  EXPECT_LT(e.at(1.1, 1), 0.5);          // releasing
  EXPECT_NEAR(e.at(1.2, 1), 0, 1e-6);
  EXPECT_DOUBLE_EQ(e.at(5, 1), 0);
  for (double t = 0; t < 1.3; t += 0.001) {
    double v = e.at(t, 1);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1);
  }
}

TEST(Synth, NormalizeSetsThePeakAndTrimsSilence) {
  Buffer b(2.0);
  addBell(b, 0.0, 880, 3.0, 0.3);  // far over full scale, silent after ~0.4 s
  normalize(b, 0.8);
  float peak = 0;
  for (float s : b.samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.8f, 1e-4);
  EXPECT_LT(b.seconds(), 1.0);
  EXPECT_NEAR(b.samples.back(), 0.f, 1e-6);  // faded, no click at the end
}

}  // namespace
