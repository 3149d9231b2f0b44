/*
 * Plays sounds on numbered channels over a backend and tells a listener how each one ended. A
 * sound is loaded to get a handle and played to get a channel, and only then can onComplete attach
 * a listener. Stopping, disposing and replacing end a channel at once through endChannel; a
 * natural finish comes from the backend through the inbox to onFinished, which needs a matching
 * token. Channel 0 means all channels in stop and setVolume, a free one in play, and failure when
 * play returns it.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>

namespace engine {

Audio::Audio(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : backend_(std::move(backend)), finished_(runtime) {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  // Slot 0 stays unused, so that a channel number is its own index.
  channels_.resize(static_cast<std::size_t>(std::max(0, backend_->channelCount())) + 1);
  completions_ = std::make_shared<CallbackRegistry>(
      [this](int, std::uint64_t id) {
        for (auto& ch : channels_) {
          if (ch.completionId != id) continue;
          ch.completionId = 0;
          ch.onComplete = nullptr;
        }
      },
      [this](int, std::uint64_t id) {
        return std::any_of(channels_.begin(), channels_.end(),
                           [id](const Channel& ch) { return ch.completionId == id; });
      });
  backend_->setFinishedListener([this, inbox = finished_.sender()](int channel, std::uint64_t token) {
    inbox.post([this, channel, token] { onFinished(channel, token); });
  });
}

Audio::~Audio() {
  for (int c = 1; c <= channelCount(); ++c) {
    Channel& ch = channels_[static_cast<std::size_t>(c)];
    if (!ch.sound) continue;
    // Cleared here and not through endChannel, so no listener is called while the object goes
    // away.
    ch = Channel{SoundId{}, false, ch.volume, 0, 0, nullptr};
    backend_->stop(c);
  }
  for (auto& [id, s] : sounds_) backend_->unload(s.backendId);
  sounds_.clear();
  backend_->setFinishedListener(nullptr);
  completions_.reset();
}

SoundId Audio::load(const std::filesystem::path& path, bool stream) {
  BackendSoundId id = backend_->load(path, stream);
  if (id == 0) return {};
  // Handles count up apart from the backend's ids, so a disposed handle does not come to mean a
  // newer sound.
  SoundId h{nextHandle_++};
  sounds_.emplace(h.id, Sound{id, stream});
  return h;
}

SoundId Audio::loadSound(const std::filesystem::path& path) { return load(path, false); }

SoundId Audio::loadStream(const std::filesystem::path& path) { return load(path, true); }

void Audio::dispose(SoundId handle) {
  auto it = sounds_.find(handle.id);
  if (it == sounds_.end()) return;
  // Ended on each channel that plays it before the backend unloads it; listeners hear completed =
  // false.
  for (int c = 1; c <= channelCount(); ++c) {
    if (channels_[static_cast<std::size_t>(c)].sound == handle) endChannel(c, false, true);
  }
  it = sounds_.find(handle.id);  // a listener may have disposed it already
  if (it == sounds_.end()) return;
  backend_->unload(it->second.backendId);
  sounds_.erase(it);
}

void Audio::endChannel(int channel, bool completed, bool notify) {
  Channel& ch = channels_[static_cast<std::size_t>(channel)];
  if (!ch.sound) return;
  AudioCompletion event{channel, ch.sound, completed};
  // The listener is taken out and the channel cleared before the call at the end, so the listener
  // finds the channel free and may play on it again.
  auto fn = std::move(ch.onComplete);
  ch.sound = {};
  ch.paused = false;
  ch.token = 0;
  ch.completionId = 0;
  ch.onComplete = nullptr;
  if (!completed) backend_->stop(channel);
  if (notify && fn) fn(event);
}

// A channel stopped and played again may go from token 7 to 8; a late notice for 7 then ends
// nothing.
void Audio::onFinished(int channel, std::uint64_t token) {
  if (!valid(channel) || token == 0) return;
  if (channels_[static_cast<std::size_t>(channel)].token != token) return;  // stopped or replaced meanwhile
  endChannel(channel, true, true);
}

int Audio::play(SoundId handle, PlayOptions options) {
  auto it = sounds_.find(handle.id);
  if (it == sounds_.end()) return 0;
  // Picked before any stream is stopped: with music on channel 1 and channel 2 free, a new stream
  // goes to 2 and the music on 1 is then ended.
  int channel = options.channel != 0 ? options.channel : findFreeChannel(1);
  if (!valid(channel)) return 0;
  const bool stream = it->second.stream;
  // A listener of a stopped sound may start another; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    bool busy = false;
    // A new stream ends the streams on all channels, not just the sound on its own.
    if (stream) {
      for (int c = 1; c <= channelCount(); ++c) {
        auto s = sounds_.find(channels_[static_cast<std::size_t>(c)].sound.id);
        if (s != sounds_.end() && s->second.stream) {
          endChannel(c, false, true);
          busy = true;
        }
      }
    }
    if (channels_[static_cast<std::size_t>(channel)].sound) {
      endChannel(channel, false, true);
      busy = true;
    }
    if (!busy) break;
  }
  // Looked up again, as a listener may have disposed the sound. If listeners have filled the
  // channel again even after the last round, play gives up.
  it = sounds_.find(handle.id);
  if (it == sounds_.end() || channels_[static_cast<std::size_t>(channel)].sound) return 0;
  std::uint64_t token = nextToken_++;
  // The channel is marked as taken only once the backend accepts, so a refusal leaves it idle;
  // what played there before has already been ended.
  if (!backend_->play(channel, it->second.backendId, options.loops < 0 ? -1 : options.loops, token)) return 0;
  Channel& ch = channels_[static_cast<std::size_t>(channel)];
  ch.sound = handle;
  ch.paused = false;
  ch.token = token;
  ch.completionId = 0;
  ch.onComplete = nullptr;
  return channel;
}

Handle Audio::onComplete(int channel, std::function<void(const AudioCompletion&)> fn) {
  if (!valid(channel) || !fn) return {};
  Channel& ch = channels_[static_cast<std::size_t>(channel)];
  if (!ch.sound) return {};
  // One listener a channel: a second call replaces the first, whose handle then matches nothing.
  ch.completionId = nextCompletion_++;
  ch.onComplete = std::move(fn);
  return Handle(completions_, 0, ch.completionId);
}

void Audio::stop(int channel) {
  if (channel == 0) {
    for (int c = 1; c <= channelCount(); ++c) endChannel(c, false, true);
    return;
  }
  if (valid(channel)) endChannel(channel, false, true);
}

void Audio::pause(int channel) {
  if (!valid(channel)) return;
  Channel& ch = channels_[static_cast<std::size_t>(channel)];
  if (!ch.sound || ch.paused) return;
  ch.paused = true;
  backend_->pause(channel);
}

void Audio::resume(int channel) {
  if (!valid(channel)) return;
  Channel& ch = channels_[static_cast<std::size_t>(channel)];
  if (!ch.sound || !ch.paused) return;
  ch.paused = false;
  backend_->resume(channel);
}

void Audio::pauseAll() {
  for (int c = 1; c <= channelCount(); ++c) pause(c);
}

void Audio::resumeAll() {
  // This also resumes channels paused one by one, as nothing records which call paused them.
  for (int c = 1; c <= channelCount(); ++c) resume(c);
}

void Audio::setVolume(int channel, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (channel == 0) {
    for (int c = 1; c <= channelCount(); ++c) setVolume(c, volume);
    return;
  }
  if (!valid(channel)) return;
  // The volume belongs to the channel, not the sound: neither play nor endChannel resets it.
  channels_[static_cast<std::size_t>(channel)].volume = volume;
  backend_->setVolume(channel, volume);
}

float Audio::volume(int channel) const {
  return valid(channel) ? channels_[static_cast<std::size_t>(channel)].volume : 0.0f;
}

int Audio::findFreeChannel(int from) const {
  for (int c = std::max(1, from); c <= channelCount(); ++c) {
    // A paused channel still holds its sound, so it does not count as free.
    if (!channels_[static_cast<std::size_t>(c)].sound) return c;
  }
  return 0;
}

bool Audio::isPlaying(int channel) const {
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].sound &&
         !channels_[static_cast<std::size_t>(channel)].paused;
}

bool Audio::isPaused(int channel) const {
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].sound &&
         channels_[static_cast<std::size_t>(channel)].paused;
}

bool Audio::isActive(int channel) const {
  return valid(channel) && static_cast<bool>(channels_[static_cast<std::size_t>(channel)].sound);
}

SoundId Audio::soundOn(int channel) const {
  return valid(channel) ? channels_[static_cast<std::size_t>(channel)].sound : SoundId{};
}

}  // namespace engine
