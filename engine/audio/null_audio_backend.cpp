/*
 * Plays nothing: it logs calls, hands out sound ids and keeps the state of each channel in memory.
 * No sound ends by itself here; a caller ends one through finish(), which passes the token given
 * to play() on to the finished listener. play() accepts only ids that load() returned and unload()
 * has not removed, and playable channels are numbered from 1.
 */
#include <algorithm>
#include <system_error>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// Slot 0 is a spare, so 8 channels make 9 slots; a count of 0 or less still gives one channel.
NullAudioBackend::NullAudioBackend(int channels) : channels_(static_cast<std::size_t>(std::max(1, channels)) + 1) {}

void NullAudioBackend::record(const char* op, int channel, BackendSoundId sound, int loops, float volume) {
  Call call;
  call.op = op;
  call.channel = channel;
  call.sound = sound;
  call.loops = loops;
  call.volume = volume;
  calls_.push_back(std::move(call));
}

BackendSoundId NullAudioBackend::load(const std::filesystem::path& path, bool stream) {
  Call call;
  call.op = "load";
  call.path = path;
  call.stream = stream;
  std::error_code ec;
  // The error_code form returns false instead of throwing when the path cannot be examined. The
  // failed load is still logged.
  if (!loadAnything_ && !std::filesystem::is_regular_file(path, ec)) {
    calls_.push_back(call);
    return 0;
  }
  call.sound = nextSound_++;
  loaded_.push_back(call.sound);
  calls_.push_back(call);
  return call.sound;
}

void NullAudioBackend::unload(BackendSoundId sound) {
  record("unload", 0, sound);
  std::erase(loaded_, sound);
}

bool NullAudioBackend::play(int channel, BackendSoundId sound, int loops, std::uint64_t token) {
  record("play", channel, sound, loops);
  // The checks come after the record, so refused calls show up in the log too.
  if (channel < 1 || channel > channelCount()) return false;
  if (std::find(loaded_.begin(), loaded_.end(), sound) == loaded_.end()) return false;
  auto& c = channels_[static_cast<std::size_t>(channel)];
  c.sound = sound;
  c.paused = false;
  c.token = token;
  c.loops = loops;
  return true;
}

void NullAudioBackend::stop(int channel) {
  record("stop", channel);
  if (channel < 1 || channel > channelCount()) return;
  auto& c = channels_[static_cast<std::size_t>(channel)];
  c.sound = 0;
  c.paused = false;
  c.token = 0;
}

void NullAudioBackend::pause(int channel) {
  record("pause", channel);
  if (channel >= 1 && channel <= channelCount() && channels_[static_cast<std::size_t>(channel)].sound)
    channels_[static_cast<std::size_t>(channel)].paused = true;
}

void NullAudioBackend::resume(int channel) {
  record("resume", channel);
  if (channel >= 1 && channel <= channelCount()) channels_[static_cast<std::size_t>(channel)].paused = false;
}

void NullAudioBackend::setVolume(int channel, float volume) {
  record("volume", channel, 0, 0, volume);
  if (channel >= 1 && channel <= channelCount()) channels_[static_cast<std::size_t>(channel)].volume = volume;
}

void NullAudioBackend::finish(int channel) {
  if (channel < 1 || channel > channelCount()) return;
  auto& c = channels_[static_cast<std::size_t>(channel)];
  if (!c.sound || c.paused) return;
  std::uint64_t token = c.token;
  // Cleared before the listener runs, so that a play() made inside it on this channel is not wiped
  // afterwards.
  c.sound = 0;
  c.token = 0;
  if (finished_) finished_(channel, token);
}

const NullAudioBackend::ChannelState& NullAudioBackend::channel(int c) const {
  // Slot 0 answers for out-of-range channels; no method writes to it, so it keeps its initial
  // state.
  if (c < 1 || c > channelCount()) return channels_[0];
  return channels_[static_cast<std::size_t>(c)];
}

}  // namespace engine
