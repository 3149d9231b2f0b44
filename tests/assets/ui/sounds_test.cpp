// Every sound of the list: a real file of the format its name says, that the
// mixer decodes, of a length that suits what it is, and not silent.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "tests/assets/ui/asset_lists.hpp"

namespace {

// Without a dot, rfind gives npos and npos + 1 wraps to 0, so the whole name comes back.
std::string extension(const std::string& f) { return f.substr(f.rfind('.') + 1); }

// True when the first bytes are those of the format `ext` names.
bool headerMatches(const std::filesystem::path& file, const std::string& ext) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[12] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  // Twelve bytes reach the end of the WAVE tag, the furthest one read here; a shorter file fails
  // for any format.
  if (in.gcount() < 12) return false;
  // Either an ID3 tag or a bare frame, which starts with eleven set bits: 0xFF 0xFB passes, as
  // 0xFB & 0xE0 is 0xE0.
  if (ext == "mp3") return (b[0] == 'I' && b[1] == 'D' && b[2] == '3') || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
  if (ext == "ogg") return std::string(reinterpret_cast<char*>(b), 4) == "OggS";
  if (ext == "wav")
    return std::string(reinterpret_cast<char*>(b), 4) == "RIFF" &&
           std::string(reinterpret_cast<char*>(b + 8), 4) == "WAVE";
  return false;
}

class UiSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    // Undoes the setup in reverse: the device closes before the audio subsystem under it goes.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(UiSounds, EverySoundDecodesWithAFittingLength) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Chunks are converted to the opened device's format when loaded, so lengths are worked out from
  // its actual rate and channels.
  ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  // The samples are read as 16-bit integers below, which holds only for this format.
  ASSERT_EQ(format, AUDIO_S16SYS);
  auto list = assets::sounds();
  ASSERT_GE(list.size(), 22u);
  for (const auto& s : list) {
    SCOPED_TRACE(s.file);
    auto path = assets::soundPath(s);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "missing";
    EXPECT_TRUE(headerMatches(path, extension(s.file))) << "not a real " << extension(s.file) << " file";
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    // Counts the samples of all channels together: one second of 44100 Hz stereo is 176400 bytes,
    // n = 88200, and 88200 / 2 / 44100 = 1.
    std::size_t n = chunk->alen / sizeof(std::int16_t);
    double seconds = double(n) / channels / freq;
    int peak = 0;
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::abs(int(pcm[i])));
      energy += double(pcm[i]) * pcm[i];
    }
    double rms = n ? std::sqrt(energy / n) / 32768 : 0;
    // pcm points into the chunk, so this must follow the last read of it.
    Mix_FreeChunk(chunk);

    // True only when the recipe starts with "music".
    bool music = s.recipe.rfind("music", 0) == 0;
    if (music) {
      EXPECT_GE(seconds, 15) << "a music loop of " << seconds << " s";
      EXPECT_LE(seconds, 60);
    } else {
      EXPECT_GE(seconds, 0.05);
      EXPECT_LE(seconds, 3.5) << "an effect of " << seconds << " s";
    }
    EXPECT_GT(peak, 32768 / 4) << "too quiet";
    // A sample at either end of the range, 32767 or -32768, fails this.
    EXPECT_LT(peak, 32767) << "clipped";
    // Catches a near-silent file whose single click would satisfy the peak check.
    EXPECT_GT(rms, 0.02);
  }
}

}  // namespace
