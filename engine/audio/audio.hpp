#pragma once
// Numbered audio channels over a backend (SDL_mixer, or the null backend).
//
// Channels run from 1 to channelCount() (at least 8; 32 by default). A channel
// keeps its volume whatever plays on it. Call everything on the event thread;
// the backend's reports of a sound's end come from its own thread and reach the
// Audio through its Inbox, so one that comes while the Audio is destroyed, or
// is still waiting to run then, is dropped. The Audio goes before its Runtime.
//
//   engine::Audio audio(runtime, engine::makeAudioBackend());
//   auto music = audio.loadStream(dirs.pathFor("Resource/Sounds/music1.mp3"));
//   audio.play(music, {.channel = 1, .loops = -1});
//   auto tap = audio.loadSound(path);
//   audio.play(tap, {.channel = audio.findFreeChannel(2)});
//
// onComplete(channel, fn) asks to hear how what plays on a channel now ends and
// answers the handle that owns fn: fn runs once, posted to the event thread when
// the sound has played to its end (completed true), or during the call that
// stops it (stop, dispose, another play on the same channel; the destructor does
// not call it) with completed false. Dropping the handle drops fn, so a callback
// capturing its owner ends with the owner; the sound plays on regardless.
//
//   const int channel = audio.play(tap, {.channel = audio.findFreeChannel(2)});
//   done_ = audio.onComplete(channel, [this](const engine::AudioCompletion&) { next(); });
//
// Streams (music) play through the mixer's single music stream: one stream
// plays at a time, and starting a stream stops the one playing on any channel.
// For streams use loops 0 (once) or -1 (forever); the mixer counts other
// numbers of repeats for music its own way.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/runtime/handle.hpp"
#include "engine/runtime/inbox.hpp"

namespace engine {

class Runtime;

// The id of a loaded sound: a plain value, valid from load until dispose (the
// Audio owns the sound itself).
struct SoundId {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(SoundId a, SoundId b) { return a.id == b.id; }
};

struct AudioCompletion {
  int channel = 0;
  SoundId sound;
  bool completed = false;  // true when it played to its end, false when stopped
};

struct PlayOptions {
  int channel = 0;  // 0: the first free channel from 1
  int loops = 0;    // 0 plays once, n plays n more times, -1 forever
};

class Audio {
 public:
  Audio(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  SoundId loadSound(const std::filesystem::path& path);
  SoundId loadStream(const std::filesystem::path& path);
  // Stops every channel playing it, then frees it. The handle is invalid afterwards.
  void dispose(SoundId handle);

  // Plays on the given channel (stopping what plays there) or on the first free
  // one; answers the channel, or 0 when nothing plays (bad handle, bad channel,
  // no free channel, device refused).
  int play(SoundId handle, PlayOptions options = {});
  // fn runs once when what plays on the channel now ends (see above); at most one
  // per play, a later call replacing it. An empty handle, and fn never runs, when
  // nothing plays there.
  [[nodiscard]] Handle onComplete(int channel, std::function<void(const AudioCompletion&)> fn);
  // channel 0 means every channel.
  void stop(int channel = 0);
  void pause(int channel);
  void resume(int channel);
  // Pauses every playing channel (for a suspend) and resumes every paused one.
  void pauseAll();
  void resumeAll();

  void setVolume(int channel, float volume);  // clamped to 0..1; channel 0 sets all
  float volume(int channel) const;            // 0 for a channel out of range

  // First channel at or above from that plays nothing (neither playing nor
  // paused); 0 when there is none.
  int findFreeChannel(int from = 1) const;
  bool isPlaying(int channel) const;  // playing and not paused
  bool isPaused(int channel) const;
  bool isActive(int channel) const;  // playing or paused
  SoundId soundOn(int channel) const;

  int channelCount() const { return static_cast<int>(channels_.size()) - 1; }
  AudioBackend& backend() { return *backend_; }
  // The backend as the null one, or nullptr.
  NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

 private:
  struct Channel {
    SoundId sound;
    bool paused = false;
    float volume = 1;
    std::uint64_t token = 0;
    std::uint64_t completionId = 0;  // the handle owning onComplete
    std::function<void(const AudioCompletion&)> onComplete;
  };
  struct Sound {
    BackendSoundId backendId = 0;
    bool stream = false;
  };
  SoundId load(const std::filesystem::path& path, bool stream);
  bool valid(int channel) const { return channel >= 1 && channel < static_cast<int>(channels_.size()); }
  void endChannel(int channel, bool completed, bool notify);
  void onFinished(int channel, std::uint64_t token);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Channel> channels_;  // index 0 unused
  std::unordered_map<std::uint64_t, Sound> sounds_;
  std::uint64_t nextHandle_ = 1;
  std::uint64_t nextToken_ = 1;
  std::uint64_t nextCompletion_ = 1;
  std::shared_ptr<HandleRegistry> completions_;  // what the onComplete handles cancel through
  Inbox finished_;                               // the backend's reports of ends, on the event thread
};

}  // namespace engine
