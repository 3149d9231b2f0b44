/*
 * Plays sounds through SDL_mixer, mapping the engine's channels, numbered from 1, onto mixer
 * channels numbered from 0 and onto the single music stream. play() stores a token for its
 * channel; when the mixer reports an end, the callback swaps that token for 0 and passes it to the
 * listener, so a token cleared beforehand means silence. Those callbacks may run on the audio
 * thread, which is why tokens are atomic and the listener sits behind a mutex. If no device opens,
 * the last factory falls back to the null backend.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace engine {

namespace {

class SdlAudioBackend;
// The mixer's callbacks are plain functions without a user pointer, so they find the backend here.
// This limits the process to one live instance.
std::atomic<SdlAudioBackend*> gActive{nullptr};

// Clamps, then rounds to the nearest step: 0.7 * 128 + 0.5 = 90.1 gives 90.
int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class SdlAudioBackend : public AudioBackend {
 public:
  explicit SdlAudioBackend(int channels)
      : tokens_(static_cast<std::size_t>(channels) + 1), volumes_(static_cast<std::size_t>(channels) + 1, 1.0f) {
    for (auto& t : tokens_) t.store(0);
    Mix_AllocateChannels(channels);
    for (int c = 1; c <= channels; ++c) Mix_Volume(c - 1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    // Set before the callbacks are hooked, so that they find the object from their first call.
    gActive.store(this);
    Mix_ChannelFinished(&SdlAudioBackend::channelDone);
    Mix_HookMusicFinished(&SdlAudioBackend::musicDone);
  }

  ~SdlAudioBackend() override {
    // Unhooked before the halts, so that shutting down reports no sound as finished. The sounds
    // are freed before the mixer closes.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, s] : sounds_) free(s);
    sounds_.clear();
    gActive.store(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string name() const override { return "sdl_mixer"; }
  int channelCount() const override { return static_cast<int>(tokens_.size()) - 1; }

  BackendSoundId load(const std::filesystem::path& path, bool stream) override {
    Sound s;
    if (stream) {
      s.music = Mix_LoadMUS(path.c_str());
      if (!s.music) return 0;
    } else {
      s.chunk = Mix_LoadWAV(path.c_str());
      if (!s.chunk) return 0;
    }
    // Ids start at 1, which leaves 0 free to mean a failed load.
    BackendSoundId id = next_++;
    sounds_.emplace(id, s);
    return id;
  }

  void unload(BackendSoundId sound) override {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    free(it->second);
    sounds_.erase(it);
  }

  bool play(int channel, BackendSoundId sound, int loops, std::uint64_t token) override {
    if (!valid(channel)) return false;
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return false;
    // Halted first, so that the channel is idle when its new token is set: a
    // natural end of the old sound can then never be taken for the new one's.
    stop(channel);
    bool ok;
    if (it->second.music) {
      // There is only one music stream, so music starting here ends music on another channel. Its
      // token is cleared first, and the old channel gets no finished report.
      if (musicChannel_ != 0 && musicChannel_ != channel) {
        musicToken_.store(0);
        Mix_HaltMusic();
      }
      // Stored before playback starts, so that even a very short sound finds its token when it
      // ends.
      musicToken_.store(token);
      musicChannel_ = channel;
      // The stream has its own volume, so it takes over the one last set for this channel.
      Mix_VolumeMusic(toMixVolume(volumes_[static_cast<std::size_t>(channel)]));
      // The music stream counts plays: 0 and 1 both play once.
      ok = Mix_PlayMusic(it->second.music, loops < 0 ? -1 : loops) == 0;
      if (!ok) {
        musicToken_.store(0);
        musicChannel_ = 0;
      }
    } else {
      tokens_[static_cast<std::size_t>(channel)].store(token);
      ok = Mix_PlayChannel(channel - 1, it->second.chunk, loops) >= 0;
      if (!ok) tokens_[static_cast<std::size_t>(channel)].store(0);
    }
    return ok;
  }

  void stop(int channel) override {
    if (!valid(channel)) return;
    // Clear the token first: a stop is not a natural end.
    tokens_[static_cast<std::size_t>(channel)].store(0);
    Mix_HaltChannel(channel - 1);
    // Releasing the stream also matters to play(), which calls stop() first: a chunk that follows
    // music on this channel is then paused as a chunk, not as music.
    if (musicChannel_ == channel) {
      musicToken_.store(0);
      Mix_HaltMusic();
      musicChannel_ = 0;
    }
  }

  void pause(int channel) override {
    if (!valid(channel)) return;
    if (musicChannel_ == channel) Mix_PauseMusic();
    else Mix_Pause(channel - 1);
  }

  void resume(int channel) override {
    if (!valid(channel)) return;
    if (musicChannel_ == channel) Mix_ResumeMusic();
    else Mix_Resume(channel - 1);
  }

  void setVolume(int channel, float volume) override {
    if (!valid(channel)) return;
    // Kept because music may start on this channel later and needs the value then.
    volumes_[static_cast<std::size_t>(channel)] = volume;
    Mix_Volume(channel - 1, toMixVolume(volume));
    if (musicChannel_ == channel) Mix_VolumeMusic(toMixVolume(volume));
  }

  void setFinishedListener(std::function<void(int, std::uint64_t)> fn) override {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(fn);
  }

 private:
  // load() fills exactly one of the two pointers. The map entry owns it until free().
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };
  static void free(Sound& s) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
    if (s.music) Mix_FreeMusic(s.music);
    s = {};
  }
  bool valid(int channel) const { return channel >= 1 && channel <= channelCount(); }

  void report(int channel, std::uint64_t token) {
    // Token 0 means a stop or a replaced sound. Returning before the lock keeps halts made by
    // stop() clear of the mutex.
    if (token == 0) return;
    // The listener runs with the mutex held, so it must not call setFinishedListener() itself.
    std::lock_guard lock(listenerMutex_);
    if (listener_) listener_(channel, token);
  }

  // Called by the mixer (audio thread, or inside a halt on the calling thread).
  static void channelDone(int mixChannel) {
    SdlAudioBackend* self = gActive.load();
    if (!self || mixChannel < 0 || mixChannel + 1 > self->channelCount()) return;
    // The exchange hands each stored token out at most once. Mixer channel 4 is engine channel 5.
    std::uint64_t token = self->tokens_[static_cast<std::size_t>(mixChannel + 1)].exchange(0);
    self->report(mixChannel + 1, token);
  }
  static void musicDone() {
    SdlAudioBackend* self = gActive.load();
    if (!self) return;
    std::uint64_t token = self->musicToken_.exchange(0);
    self->report(self->musicChannel_.load(), token);
  }

  std::vector<std::atomic<std::uint64_t>> tokens_;
  std::vector<float> volumes_;
  std::atomic<std::uint64_t> musicToken_{0};
  std::atomic<int> musicChannel_{0};
  std::unordered_map<BackendSoundId, Sound> sounds_;
  BackendSoundId next_ = 1;
  std::mutex listenerMutex_;
  std::function<void(int, std::uint64_t)> listener_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend(int channels, std::string* error) {
  channels = std::max(8, channels);
  if (gActive.load()) {
    if (error) *error = "an SDL audio backend exists already";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // 44100 Hz stereo with buffers of 1024 sample frames, about 23 ms each. A failure undoes the
  // earlier steps in reverse; after success the destructor does that.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioBackend>(channels);
}

std::unique_ptr<AudioBackend> makeAudioBackend(int channels) {
  std::string error;
  if (auto b = makeSdlAudioBackend(channels, &error)) return b;
  std::fprintf(stderr, "audio: no audio device (%s); sound is off\n", error.c_str());
  // The same minimum of 8 as the SDL backend, so callers can count on those channels with or
  // without a device.
  return std::make_unique<NullAudioBackend>(std::max(8, channels));
}

}  // namespace engine
