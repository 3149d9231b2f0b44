/*
 * Plays sounds on numbered channels and checks who is told when they end. A test plays, asks for
 * the completion with onComplete and keeps the Handle it gets, then ends the sound. An end
 * reported by the device waits for the runtime's next step, while stopping, replacing or disposing
 * tells the listener at once. Most tests use the null backend, where finish() decides when a sound
 * ends. ThreadedBackend adds reports from another thread, and the SdlAudio tests run the real
 * mixer.
 */
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/files/files.hpp"
#include "engine/runtime/runtime.hpp"
#include "tests/engine/files/scratch_dir.hpp"

namespace {

using engine::Audio;
using engine::AudioCompletion;
using engine::NullAudioBackend;
using engine::SoundId;

// A mono 16-bit WAV file of a short tone.
std::string toneWav(int ms) {
  const int rate = 22050;
  // Rounded down: 20 ms gives 441 samples, so 882 bytes of data.
  const int samples = rate * ms / 1000;
  std::string d;
  // WAV numbers are little-endian; writing them byte by byte gives the same file on any machine.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) d.push_back(static_cast<char>(v >> (8 * i)));
  };
  d += "RIFF";
  // The RIFF size leaves out its own 8-byte header. What follows is 4 bytes of "WAVE", 24 of
  // format chunk and 8 of data header, 36 in all, and then the samples at 2 bytes each.
  put32(36 + samples * 2);
  d += "WAVEfmt ";
  put32(16);
  // The format tag, 1 for plain PCM; the next 1 is the number of channels.
  put16(1);
  put16(1);
  put32(rate);
  // Bytes per second: one channel of 2 bytes for each sample, so 44100.
  put32(rate * 2);
  put16(2);
  put16(16);
  d += "data";
  put32(samples * 2);
  // The value goes through int16_t first, because converting a negative double straight to an
  // unsigned type is undefined.
  for (int i = 0; i < samples; ++i)
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
  return d;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    auto backend = std::make_unique<NullAudioBackend>(8);
    // Taken before the move, while the unique_ptr still holds the backend.
    null_ = backend.get();
    audio_.emplace(runtime_, std::move(backend));
    engine::files::writeFile(dir_ / "tap.wav", toneWav(20));
    engine::files::writeFile(dir_ / "music1.mp3", "not decoded by the null backend");
    tap_ = audio_->loadSound(dir_ / "tap.wav");
    music_ = audio_->loadStream(dir_ / "music1.mp3");
  }

  // Plays tap on a channel and records its completions.
  int playTap(int channel, std::vector<AudioCompletion>* log = nullptr, int loops = 0) {
    engine::PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    const int played = audio_->play(tap_, o);
    // Asks for the completion on the channel that was really used, since the caller may have
    // passed 0. The handle is stored because dropping it would end the completion.
    if (log) completions_.push_back(audio_->onComplete(played, [log](const AudioCompletion& c) { log->push_back(c); }));
    return played;
  }

  testsupport::ScratchDir dir_;
  engine::Runtime runtime_;
  // Owned by audio_, so it dangles once a test resets that.
  NullAudioBackend* null_ = nullptr;
  // Optional so that a test can end the Audio early. It comes after runtime_, so it is also
  // destroyed before the runtime it refers to.
  std::optional<Audio> audio_;
  SoundId tap_;
  SoundId music_;
  // Being the last member, it is destroyed first: the listeners are let go before audio_ is, and
  // none can write to a log that ended with the test body.
  std::vector<engine::Handle> completions_;  // kept to the end of each test
};

TEST_F(AudioTest, ChannelsAreNumberedFromOne) {
  ASSERT_TRUE(tap_);
  EXPECT_EQ(audio_->channelCount(), 8);
  EXPECT_EQ(playTap(0), 1);  // first free
  EXPECT_EQ(playTap(0), 2);
  EXPECT_EQ(playTap(8), 8);
  // A channel out of range plays nothing and returns 0. It does not fall back to the first free
  // one; only 0 asks for that.
  for (int bad : {9, -1, 100}) EXPECT_EQ(playTap(bad), 0) << bad;
  EXPECT_TRUE(audio_->isPlaying(1));
  EXPECT_FALSE(audio_->isPlaying(3));
  // In a query 0 does not mean any channel, even while others are playing.
  EXPECT_FALSE(audio_->isPlaying(0));
  EXPECT_EQ(audio_->soundOn(8), tap_);
  EXPECT_EQ(null_->channel(8).sound != 0, true);
}

TEST_F(AudioTest, FirstFreeChannelAtOrAbove) {
  playTap(1);
  playTap(2);
  playTap(4);
  audio_->pause(4);  // a paused channel is not free
  // Channels 1, 2 and 4 are taken. A start below 1 counts as 1, so -5 gives 3, and a start past
  // the last channel gives 0, which means none.
  struct Case {
    int from;
    int expected;
  } cases[] = {{1, 3}, {2, 3}, {3, 3}, {4, 5}, {5, 5}, {8, 8}, {9, 0}, {0, 3}, {-5, 3}};
  for (const auto& c : cases) EXPECT_EQ(audio_->findFreeChannel(c.from), c.expected) << "from " << c.from;
  // Takes the channels still free, so that the search has nothing left to find.
  for (int c = 1; c <= 8; ++c)
    if (!audio_->isActive(c)) playTap(c);
  EXPECT_EQ(audio_->findFreeChannel(2), 0);
  EXPECT_EQ(playTap(0), 0);  // nowhere to play
  null_->finish(6);
  // The channel becomes free only here, when the device's report is handled on the event thread.
  runtime_.step();
  EXPECT_EQ(audio_->findFreeChannel(2), 6);
}

TEST_F(AudioTest, CompletionArrivesOnceOnTheEventThread) {
  std::vector<AudioCompletion> log;
  ASSERT_EQ(playTap(3, &log), 3);
  null_->finish(3);
  EXPECT_TRUE(log.empty());  // not from inside the device's call
  runtime_.step();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].channel, 3);
  EXPECT_EQ(log[0].sound, tap_);
  EXPECT_TRUE(log[0].completed);
  EXPECT_FALSE(audio_->isActive(3));
  // A second end on a channel that is now idle has nobody left to tell.
  null_->finish(3);
  runtime_.step();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(AudioTest, StoppedSoundsCompleteAtOnceAsNotCompleted) {
  std::vector<AudioCompletion> log;
  playTap(2, &log);
  audio_->stop(2);
  // No step() came before this: the listener was called from inside stop().
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].completed);
  EXPECT_FALSE(audio_->isActive(2));

  // Playing over a busy channel stops what was there.
  playTap(2, &log);
  std::vector<AudioCompletion> second;
  playTap(2, &second);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[1].completed);
  EXPECT_TRUE(audio_->isPlaying(2));

  // A natural end that the device reported before the stop is not taken for the new sound.
  null_->finish(2);  // the end of the second sound is on its way...
  audio_->stop(2);   // ...when it is stopped and a third one starts
  std::vector<AudioCompletion> third;
  playTap(2, &third);
  // The report of the second sound's end is handled only now, when channel 2 already holds the
  // third. The channel number alone would match, so the token sent with each report has to tell
  // the plays apart.
  runtime_.step();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].completed);
  EXPECT_TRUE(third.empty());
  EXPECT_TRUE(audio_->isPlaying(2));

  // stop() without a channel stops them all; dispose stops every channel playing the sound.
  playTap(5, &log);
  audio_->stop();
  EXPECT_EQ(audio_->findFreeChannel(1), 1);
  // This is the third sound's first completion, from the stop of all channels and not from the
  // stale report.
  EXPECT_EQ(third.size(), 1u);
  playTap(1, &log);
  playTap(7, &log);
  // The log already holds three entries from the steps above, so only the growth is checked: one
  // for each of the two channels that play tap_.
  std::size_t before = log.size();
  audio_->dispose(tap_);
  EXPECT_EQ(log.size(), before + 2);
  EXPECT_EQ(playTap(1), 0);  // the handle is gone
}

TEST_F(AudioTest, ACompletionListenerMayPlayAgain) {
  std::vector<AudioCompletion> log;
  engine::PlayOptions o;
  o.channel = 4;
  engine::Handle done = audio_->onComplete(audio_->play(tap_, o), [&](const AudioCompletion& c) {
    log.push_back(c);
    // Playing from inside the listener works only if channel 4 has been released before the call
    // and is not touched after it; otherwise the new sound would be cleared along with the old
    // one.
    if (log.size() == 1) audio_->play(tap_, {.channel = 4, .loops = 0});
  });
  null_->finish(4);
  runtime_.step();
  // The handle covers the first play only, so the second one adds nothing to the log.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(audio_->isPlaying(4));
  EXPECT_EQ(null_->channel(4).sound != 0, true);
}

TEST_F(AudioTest, PauseAndResumeAllForASuspend) {
  playTap(1);
  playTap(2);
  playTap(3);
  // Paused by hand before pauseAll, to show that a second pause of the same channel does not reach
  // the backend.
  audio_->pause(3);
  audio_->pauseAll();
  for (int c : {1, 2, 3}) {
    EXPECT_TRUE(audio_->isPaused(c)) << c;
    EXPECT_FALSE(audio_->isPlaying(c)) << c;
    EXPECT_TRUE(audio_->isActive(c)) << c;
    EXPECT_TRUE(null_->channel(c).paused) << c;
  }
  null_->finish(1);  // a paused sound does not run out
  runtime_.step();
  EXPECT_TRUE(audio_->isActive(1));
  // Resumes channel 3 as well: being paused before pauseAll does not keep it paused.
  audio_->resumeAll();
  for (int c : {1, 2, 3}) {
    EXPECT_TRUE(audio_->isPlaying(c)) << c;
    EXPECT_FALSE(null_->channel(c).paused) << c;
  }
  // Resuming what is not paused does nothing; the backend saw one pause and one resume per channel.
  audio_->resumeAll();
  int pauses = 0, resumes = 0;
  for (const auto& call : null_->calls()) {
    pauses += call.op == "pause";
    resumes += call.op == "resume";
  }
  // Three and not four: pauseAll passed over channel 3, which was paused already.
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(resumes, 3);
  audio_->pause(6);  // idle channel: nothing
  EXPECT_FALSE(audio_->isPaused(6));
}

TEST_F(AudioTest, VolumeBelongsToTheChannel) {
  EXPECT_FLOAT_EQ(audio_->volume(3), 1.0f);
  audio_->setVolume(3, 0.3f);
  playTap(3);
  audio_->stop(3);
  playTap(3);
  EXPECT_FLOAT_EQ(audio_->volume(3), 0.3f);  // kept across plays
  // The device has to be given the volume too, not just the Audio's own record of it.
  EXPECT_FLOAT_EQ(null_->channel(3).volume, 0.3f);
  // Values are clamped to the range from 0 to 1, so 7 becomes 1 and -1 becomes 0.
  audio_->setVolume(2, 7.0f);
  EXPECT_FLOAT_EQ(audio_->volume(2), 1.0f);
  audio_->setVolume(2, -1.0f);
  EXPECT_FLOAT_EQ(audio_->volume(2), 0.0f);
  // Channel 0 means every channel here, and it overrides what was set on 2 and 3.
  audio_->setVolume(0, 0.5f);
  for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(audio_->volume(c), 0.5f) << c;
  // There is no channel 9, so the answer is 0 and not the 0.5 just set for the others.
  EXPECT_FLOAT_EQ(audio_->volume(9), 0.0f);
}

TEST_F(AudioTest, OneStreamPlaysAtATime) {
  ASSERT_TRUE(music_);
  // The same file loaded again gives a second stream, so what stops the first is the rule of one
  // stream at a time.
  auto other = audio_->loadStream(dir_ / "music1.mp3");
  std::vector<AudioCompletion> log;
  ASSERT_EQ(audio_->play(music_, {.channel = 1, .loops = -1}), 1);
  engine::Handle done = audio_->onComplete(1, [&](const AudioCompletion& c) { log.push_back(c); });
  // The -1, for endless looping, reaches the backend unchanged.
  EXPECT_EQ(null_->calls().back().loops, -1);
  playTap(2);
  // The new stream goes to a free channel, yet the one on channel 1 is stopped and its listener
  // told at once.
  ASSERT_EQ(audio_->play(other, {.channel = 5, .loops = 0}), 5);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].completed);
  EXPECT_FALSE(audio_->isActive(1));
  EXPECT_TRUE(audio_->isPlaying(2));  // sounds are not affected
}

TEST_F(AudioTest, MissingFilesGiveNoHandle) {
  EXPECT_FALSE(audio_->loadSound(dir_ / "missing.mp3"));
  EXPECT_FALSE(audio_->loadStream(dir_ / "missing.mp3"));
  EXPECT_EQ(audio_->play(SoundId{}), 0);
  // A number that no load returned is refused just like the empty handle.
  EXPECT_EQ(audio_->play(SoundId{12345}), 0);
}

TEST_F(AudioTest, NothingArrivesAfterTheAudioIsGone) {
  std::vector<AudioCompletion> log;
  playTap(1, &log);
  // Leaves an end waiting in the runtime. The Audio goes before the step that would handle it, and
  // null_ must not be used after that.
  null_->finish(1);
  audio_.reset();
  runtime_.step();
  EXPECT_TRUE(log.empty());
}

// Reports the end of what plays from a thread of its own, as the mixer does,
// through a line that outlives the backend.
class ThreadedBackend : public NullAudioBackend {
 public:
  struct Line {
    std::mutex mu;
    std::function<void(int, std::uint64_t)> listener;
    void report(int channel, std::uint64_t token) {
      // The lock is held through the call, so setFinishedListener cannot return while a report is
      // still inside the old listener.
      std::lock_guard lock(mu);
      if (listener) listener(channel, token);
    }
  };
  // The line is shared with the test, whose thread goes on reporting through it after the Audio
  // has destroyed the backend.
  explicit ThreadedBackend(std::shared_ptr<Line> line) : NullAudioBackend(8), line_(std::move(line)) {}
  void setFinishedListener(std::function<void(int, std::uint64_t)> fn) override {
    std::lock_guard lock(line_->mu);
    line_->listener = std::move(fn);
  }

 private:
  std::shared_ptr<Line> line_;
};

// Ends reported from the device's thread and still waiting to run on the event
// thread when the Audio goes, or reported while it goes, reach nothing of it.
TEST(AudioThreads, EndsReportedWhileTheAudioGoesDeliverNothing) {
  testsupport::ScratchDir dir;
  engine::files::writeFile(dir / "tap.wav", toneWav(20));
  engine::Runtime runtime;
  auto line = std::make_shared<ThreadedBackend::Line>();
  auto backend = std::make_unique<ThreadedBackend>(line);
  NullAudioBackend* device = backend.get();
  std::optional<Audio> audio(std::in_place, runtime, std::move(backend));
  const SoundId tap = audio->loadSound(dir / "tap.wav");
  ASSERT_EQ(audio->play(tap, {.channel = 1}), 1);
  // Read while the device is alive. With the token of the real play, the reports cannot be passed
  // over as belonging to another one.
  const std::uint64_t token = device->channel(1).token;
  int told = 0;
  engine::Handle done = audio->onComplete(1, [&](const AudioCompletion&) { ++told; });

  std::atomic<bool> stop{false};
  std::atomic<int> reports{0};
  std::thread mixer([&] {
    while (!stop) {
      // Reports the same end over and over, so that some reports fall before, during and after the
      // destruction of the Audio.
      line->report(1, token);
      ++reports;
    }
  });
  while (reports < 20) std::this_thread::yield();
  // At least 20 reports have been made and no step has run, so none has been handled, and the
  // thread is still reporting.
  audio.reset();
  runtime.step();
  stop = true;
  mixer.join();
  // With the thread joined no more reports can come. This step runs whatever was queued since the
  // last one.
  runtime.step();
  EXPECT_EQ(told, 0);
  // The handle ends with the Audio, although its listener was never called.
  EXPECT_FALSE(done.active());
}

// The real mixer on SDL's dummy driver (set by the test runner).
TEST(SdlAudio, PlaysPausesAndCompletes) {
  // A driver chosen by the runner is kept; otherwise the dummy one is set, so no sound hardware is
  // needed.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::ScratchDir dir;
  engine::files::writeFile(dir / "tone.wav", toneWav(30));
  engine::files::writeFile(dir / "long.wav", toneWav(3000));
  engine::Runtime runtime;
  Audio audio(runtime, engine::makeAudioBackend(16));
  // Without this check the null backend could stand in for the mixer and the rest would test the
  // wrong thing.
  ASSERT_EQ(audio.backend().name(), "sdl_mixer");
  EXPECT_EQ(audio.channelCount(), 16);
  auto tone = audio.loadSound(dir / "tone.wav");
  auto longTone = audio.loadSound(dir / "long.wav");
  auto stream = audio.loadStream(dir / "long.wav");
  ASSERT_TRUE(tone && longTone && stream);
  EXPECT_FALSE(audio.loadSound(dir / "missing.wav"));

  std::optional<AudioCompletion> done;
  ASSERT_EQ(audio.play(tone, {.channel = 3, .loops = 0}), 3);
  // Asking after play() misses nothing, even with a tone of 30 ms: an end reported in between is
  // not handled until the runtime runs.
  engine::Handle toneDone = audio.onComplete(3, [&](const AudioCompletion& c) { done = c; });
  ASSERT_TRUE(runtime.runUntil([&] { return done.has_value(); }, 1e7));
  EXPECT_TRUE(done->completed);
  EXPECT_EQ(done->channel, 3);

  audio.setVolume(1, 0.3f);
  ASSERT_EQ(audio.play(stream, {.channel = 1, .loops = -1}), 1);
  ASSERT_EQ(audio.play(longTone, {.channel = 2, .loops = 0}), 2);
  audio.pauseAll();
  EXPECT_TRUE(audio.isPaused(1));
  EXPECT_TRUE(audio.isPaused(2));
  audio.resumeAll();
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_TRUE(audio.isPlaying(2));
  // Empties the result of the first tone, so that the check after stop() sees only the new one.
  done.reset();
  audio.play(longTone, {.channel = 4, .loops = 0});
  engine::Handle longDone = audio.onComplete(4, [&](const AudioCompletion& c) { done = c; });
  audio.stop(4);
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(done->completed);
  runtime.advance(100);
  EXPECT_FALSE(done->completed);  // the mixer's own report of the halt is not a second completion
}

TEST(SdlAudio, LoadsMp3OggAndWav) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::ScratchDir dir;
  engine::files::writeFile(dir / "tone.wav", toneWav(200));
  const std::string wav = (dir / "tone.wav").string();
  const std::string mp3 = (dir / "tone.mp3").string();
  const std::string ogg = (dir / "tone.ogg").string();
  // The samples are made with command-line encoders. If either is missing its command fails, and
  // the test is skipped rather than failed.
  if (std::system(("lame --quiet '" + wav + "' '" + mp3 + "'").c_str()) != 0 ||
      std::system(("oggenc -Q '" + wav + "' -o '" + ogg + "'").c_str()) != 0)
    GTEST_SKIP() << "lame or oggenc missing";
  engine::Runtime runtime;
  Audio audio(runtime, engine::makeAudioBackend());
  ASSERT_EQ(audio.backend().name(), "sdl_mixer");
  for (const std::string& f : {wav, mp3, ogg}) {
    EXPECT_TRUE(audio.loadSound(f)) << f;
    EXPECT_TRUE(audio.loadStream(f)) << f;
  }
  // The null backend takes such a file in the fixture above; the real mixer has to decode it and
  // gives no handle.
  engine::files::writeFile(dir / "broken.mp3", "not audio at all");
  EXPECT_FALSE(audio.loadSound(dir / "broken.mp3"));
}

TEST(SdlAudio, NoDeviceFallsBackToTheNullBackend) {
  // Replaces a value that is already set, since the runner may have chosen a working driver.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Runtime runtime;
  // Holds back what is written to stderr, so that the warning can be checked.
  testing::internal::CaptureStderr();
  Audio audio(runtime, engine::makeAudioBackend());
  std::string err = testing::internal::GetCapturedStderr();
  // Set again before the checks, as the environment is shared by the tests that run later in this
  // process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(audio.backend().name(), "null");
  EXPECT_NE(err.find("audio"), std::string::npos);
  EXPECT_GE(audio.channelCount(), 8);
}

}  // namespace

// The completion belongs to its handle: dropped before the end, nothing is
// told, whether the sound plays out or is stopped; kept, it is told once; and
// it covers only the play it was asked for, not the next one on the channel.
TEST_F(AudioTest, ACompletionEndsWithItsHandle) {
  struct Case {
    const char* name;
    bool keep;
    // Brings the sound on channel 3 to its end in one of several ways, given the Audio, its device
    // and the sound.
    std::function<void(Audio&, NullAudioBackend&, SoundId)> end;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {"dropped, played out", false, [](Audio&, NullAudioBackend& n, SoundId) { n.finish(3); }, 0},
      {"dropped, stopped", false, [](Audio& a, NullAudioBackend&, SoundId) { a.stop(3); }, 0},
      {"dropped, disposed", false, [](Audio& a, NullAudioBackend&, SoundId tap) { a.dispose(tap); }, 0},
      {"kept, played out", true, [](Audio&, NullAudioBackend& n, SoundId) { n.finish(3); }, 1},
      {"kept, stopped", true, [](Audio& a, NullAudioBackend&, SoundId) { a.stop(3); }, 1},
      {"kept, replaced then the new one played out", true,
       [](Audio& a, NullAudioBackend& n, SoundId tap) {
         // Replacing the sound stops the first play, and that is the one completion expected. The
         // end of the second play belongs to nobody.
         a.play(tap, {.channel = 3});
         n.finish(3);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio_->stop();
    // Loaded anew for each case, because the one that disposes of the sound leaves tap_ without
    // effect.
    tap_ = audio_->loadSound(dir_ / "tap.wav");
    ASSERT_EQ(audio_->play(tap_, {.channel = 3}), 3);
    std::vector<AudioCompletion> log;
    engine::Handle done = audio_->onComplete(3, [&](const AudioCompletion& e) { log.push_back(e); });
    EXPECT_TRUE(done.active());
    // Assigning an empty handle lets go of the old one, just as its destruction would.
    if (!c.keep) done = {};
    c.end(*audio_, *null_, tap_);
    // Two steps: the first handles the device's report, and the second would show a completion
    // told twice.
    runtime_.step();
    runtime_.step();
    EXPECT_EQ(log.size(), c.expected);
    // Inactive in both kinds of case: either it was dropped, or its one completion has been told.
    EXPECT_FALSE(done.active());
  }
  EXPECT_FALSE(audio_->onComplete(7, [](const AudioCompletion&) {})) << "nothing plays there";
}
