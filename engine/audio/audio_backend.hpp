#pragma once
// The device side of Audio: a small interface that the SDL_mixer backend and the
// null backend (tests, machines without sound) implement. Channels are numbered
// from 1 to channelCount(). Audio keeps the bookkeeping (what plays where,
// volumes, listeners); a backend only does what it is told and reports the
// natural end of a sound through the finished listener, from any thread, with
// the token given to play().

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using BackendSoundId = std::uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;
  virtual int channelCount() const = 0;
  // Loads a file fully (sound) or for streaming (stream); 0 on failure.
  virtual BackendSoundId load(const std::filesystem::path& path, bool stream) = 0;
  virtual void unload(BackendSoundId sound) = 0;
  // loops: 0 plays once, n plays n more times, -1 forever.
  virtual bool play(int channel, BackendSoundId sound, int loops, std::uint64_t token) = 0;
  virtual void stop(int channel) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;  // 0..1
  // Called (from any thread) when what plays on a channel has come to its end by
  // itself; not for stop().
  virtual void setFinishedListener(std::function<void(int channel, std::uint64_t token)> fn) = 0;
};

// Records every call and plays nothing. A test ends a sound with finish().
class NullAudioBackend : public AudioBackend {
 public:
  struct Call {
    std::string op;  // "load", "unload", "play", "stop", "pause", "resume", "volume"
    int channel = 0;
    BackendSoundId sound = 0;
    int loops = 0;
    float volume = 0;
    std::filesystem::path path;
    bool stream = false;
  };
  struct ChannelState {
    BackendSoundId sound = 0;
    bool paused = false;
    float volume = 1;
    std::uint64_t token = 0;
    int loops = 0;
  };

  explicit NullAudioBackend(int channels = 32);
  std::string name() const override { return "null"; }
  int channelCount() const override { return static_cast<int>(channels_.size()) - 1; }
  BackendSoundId load(const std::filesystem::path& path, bool stream) override;
  void unload(BackendSoundId sound) override;
  bool play(int channel, BackendSoundId sound, int loops, std::uint64_t token) override;
  void stop(int channel) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void setVolume(int channel, float volume) override;
  void setFinishedListener(std::function<void(int, std::uint64_t)> fn) override { finished_ = std::move(fn); }

  // Loads succeed only for existing files unless this is set.
  void setLoadAnything(bool on) { loadAnything_ = on; }
  // Ends what plays on the channel as if it had reached its end (all loops done).
  void finish(int channel);

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  const ChannelState& channel(int c) const;  // index 0 gives an idle state
  std::size_t loadedCount() const { return loaded_.size(); }

 private:
  void record(const char* op, int channel, BackendSoundId sound = 0, int loops = 0, float volume = 0);
  std::vector<ChannelState> channels_;
  std::vector<Call> calls_;
  std::vector<BackendSoundId> loaded_;
  BackendSoundId nextSound_ = 1;
  bool loadAnything_ = false;
  std::function<void(int, std::uint64_t)> finished_;
};

// SDL_mixer on the default audio device; nullptr (with the reason in *error)
// when the device cannot be opened. Only one may exist at a time.
std::unique_ptr<AudioBackend> makeSdlAudioBackend(int channels = 32, std::string* error = nullptr);
// The SDL_mixer backend, or the null backend with a line on stderr when no
// audio device can be opened.
std::unique_ptr<AudioBackend> makeAudioBackend(int channels = 32);

}  // namespace engine
