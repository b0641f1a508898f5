/*
 * Drives the SDL mixer backend through its voice calls and checks what each leaves behind: which
 * voices count as playing, how many mixer channels are busy, how many converted chunks are cached
 * and how large a voice's chunk is. The fixture opens the backend on SDL's dummy driver and reads
 * back the format it got, so expected sizes follow the device rather than fixed numbers. A voice
 * can be playing without holding a channel, which is why the two are checked separately. The last
 * two tests do without the fixture, as they cover a library that cannot be found and the loader
 * itself.
 */
#include "engine/platform/SdlMixerBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/MixerLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

// The mixer on SDL's dummy device: it mixes like a real one, with no sound card needed.
class SdlMixerBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its audio driver when audio is initialised, so the variable has to be set before
    // Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A fatal failure here leaves SetUp before the mixer is queried, and gtest then skips the test
    // body.
    ASSERT_TRUE(backend.Open()) << "the dummy audio driver always opens";
    Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels);
  }

  // Bytes of `seconds` of sound in the device's format.
  double DeviceBytes(double seconds) const {
    // SDL_AUDIO_BITSIZE gives bits per sample, hence the division by 8. Half a second at 44100 Hz
    // in 16-bit stereo is 0.5 * 44100 * 2 * 2 = 88200 bytes.
    return seconds * deviceRate * deviceChannels * (SDL_AUDIO_BITSIZE(deviceFormat) / 8);
  }

  static std::shared_ptr<const AudioClip> Tone(double seconds, const char* name = "tone") {
    AudioSamples s;
    s.sampleRate = 22050;
    s.channels = 1;
    // One sample per frame, as the clip is mono: 3 seconds make 66150 samples.
    s.data.resize(static_cast<size_t>(seconds * s.sampleRate));
    for (size_t i = 0; i < s.data.size(); ++i)
      s.data[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / s.sampleRate));
    return AudioClip::FromSamples(name, std::move(s));
  }

  SdlMixerBackend backend;
  // Zero until SetUp has queried the mixer, so DeviceBytes means something only after a successful
  // open.
  int deviceRate = 0, deviceChannels = 0;
  Uint16 deviceFormat = 0;
};

TEST_F(SdlMixerBackendTest, AReplayRestartsTheVoiceOnItsOwnChannelInsteadOfLayering) {
  const auto clip = Tone(3);
  backend.Play(1, *clip, {});
  // The clip lasts 3 seconds, so voice 1 is still sounding when it is played again; layering would
  // show as a count of 2.
  backend.Play(1, *clip, {});
  EXPECT_TRUE(backend.IsPlaying(1));
  EXPECT_EQ(backend.PlayingChannelCount(), 1);
  backend.Play(2, *clip, {});
  EXPECT_EQ(backend.PlayingChannelCount(), 2) << "another source is another channel";
  backend.Stop(1);
  EXPECT_FALSE(backend.IsPlaying(1));
  EXPECT_TRUE(backend.IsPlaying(2));
  EXPECT_EQ(backend.PlayingChannelCount(), 1);
  // Voice 2 is released while it still plays, so Release has to end the sound itself, without a
  // Stop before it.
  backend.Release(2);
  EXPECT_FALSE(backend.IsPlaying(2));
  EXPECT_EQ(backend.PlayingChannelCount(), 0);
}

TEST_F(SdlMixerBackendTest, PausingHoldsEveryVoiceAndResumingPlaysThemOn) {
  const auto clip = Tone(3);
  backend.Play(1, *clip, {});
  backend.Play(2, *clip, {.loop = true});
  backend.SetPaused(true);
  // With -1 Mix_Paused counts the paused channels over the whole mixer, so 2 covers the one-shot
  // and the loop alike.
  EXPECT_EQ(Mix_Paused(-1), 2) << "both channels hold";
  EXPECT_TRUE(backend.IsPlaying(1) && backend.IsPlaying(2)) << "a held voice is not over";
  backend.SetPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(backend.PlayingChannelCount(), 2);
}

TEST_F(SdlMixerBackendTest, APitchResamplesTheClipOncePerPitch) {
  const auto clip = Tone(1);
  struct Case {
    VoiceId voice;
    float pitch;
    size_t cachedAfter;
  };
  // Voice 4 repeats the pitch of voice 2 and finds its chunk in the cache, so the count stays at
  // 3. Pitch -1 sounds as long as pitch 1 but needs a chunk of its own, which makes 4.
  for (const Case& c : {Case{1, 1.f, 1}, Case{2, 2.f, 2}, Case{3, 0.5f, 3}, Case{4, 2.f, 3}, Case{5, -1.f, 4}}) {
    backend.Play(c.voice, *clip, {1.f, c.pitch, false});
    EXPECT_TRUE(backend.IsPlaying(c.voice)) << c.pitch;
    // Twice the pitch is half as long: the resampled chunk holds 1/|pitch| seconds of device frames.
    EXPECT_NEAR(backend.VoiceChunkBytes(c.voice), DeviceBytes(1.0 / std::fabs(c.pitch)), DeviceBytes(0.002)) << c.pitch;
    EXPECT_EQ(backend.CachedChunkCount(), c.cachedAfter) << c.pitch;
  }
}

TEST_F(SdlMixerBackendTest, VolumeReachesTheChannelClampedAndIsKeptForTheNextPlay) {
  const auto clip = Tone(2);
  backend.Play(1, *clip, {0.5f, 1.f, false});
  // SDL_mixer keeps a channel's volume as a whole number from 0 to 128, so the value read back may
  // be off by up to one step of 1/128.
  EXPECT_NEAR(backend.VoiceChannelVolume(1), 0.5f, 1.f / 128);
  backend.SetVolume(1, 0.25f);
  EXPECT_NEAR(backend.VoiceChannelVolume(1), 0.25f, 1.f / 128);
  backend.SetVolume(1, 3.f);
  EXPECT_FLOAT_EQ(backend.VoiceChannelVolume(1), 1.f);
  backend.SetVolume(1, 0.f);
  backend.Stop(1);
  VoiceSettings quiet{0.f, 1.f, false};
  // A volume of 0 still starts the voice on a channel; otherwise the reading below would be -1,
  // the answer for a voice without one.
  backend.Play(1, *clip, quiet);
  EXPECT_FLOAT_EQ(backend.VoiceChannelVolume(1), 0.f);
  EXPECT_FLOAT_EQ(backend.VoiceChannelVolume(99), -1.f) << "an unknown voice has no channel";
}

TEST_F(SdlMixerBackendTest, APitchChangeGoesOnFromThePositionForOneShotsAndRestartsLoops) {
  const auto clip = Tone(2);
  backend.Play(1, *clip, {1.f, 1.f, false});
  // Changing the pitch of a one-shot swaps in a chunk made from the part not yet heard, so its
  // size tells how much of the clip was left.
  backend.SetPitch(1, 2.f);
  EXPECT_TRUE(backend.IsPlaying(1));
  // What is left of the clip, at twice the speed: at most one second of device sound.
  EXPECT_LE(backend.VoiceChunkBytes(1), DeviceBytes(1.0) + 8);
  // With t seconds already played the rest lasts (2 - t) / 2 seconds, so this lower bound holds as
  // long as less than one second passed between Play and SetPitch.
  EXPECT_GT(backend.VoiceChunkBytes(1), DeviceBytes(0.5));

  backend.Play(2, *clip, {1.f, 1.f, true});
  backend.SetPitch(2, 2.f);
  EXPECT_TRUE(backend.IsPlaying(2));
  // A loop starts over from its beginning, so the chunk holds the full 2 seconds at double speed,
  // which is 1 second, however much had already played.
  EXPECT_NEAR(backend.VoiceChunkBytes(2), DeviceBytes(1.0), DeviceBytes(0.002)) << "the whole loop at the new rate";

  backend.Stop(3);
  backend.SetPitch(3, 2.f);  // unknown voices are ignored
  EXPECT_FALSE(backend.IsPlaying(3));
}

TEST_F(SdlMixerBackendTest, ClipsWithoutSamplesAndHeldVoicesSoundSilently) {
  const auto silent = AudioClip::Silent("tick", 5);
  backend.Play(1, *silent, {});
  EXPECT_TRUE(backend.IsPlaying(1)) << "it lasts its length, like on the null backend";
  EXPECT_EQ(backend.VoiceChunkBytes(1), 0u);
  // The voice is only timed: it counts as playing but takes up no mixer channel.
  EXPECT_EQ(backend.PlayingChannelCount(), 0);

  const auto empty = AudioClip::Silent("nothing", 0);
  // A clip of length 0 is over as soon as it starts, so the voice is never seen playing.
  backend.Play(2, *empty, {});
  EXPECT_FALSE(backend.IsPlaying(2));

  const auto clip = Tone(0.2);
  // A clip sounds for its length divided by |pitch|, which has no end at pitch 0, so only Stop can
  // finish this voice.
  backend.Play(3, *clip, {1.f, 0.f, false});
  EXPECT_TRUE(backend.IsPlaying(3)) << "a pitch of 0 holds the clip: it never ends by itself";
  EXPECT_EQ(backend.PlayingChannelCount(), 0);
  backend.Stop(3);
  EXPECT_FALSE(backend.IsPlaying(3));
}

TEST_F(SdlMixerBackendTest, CloseStopsEverythingAndLaterPlaysStaySilentButTimed) {
  const auto clip = Tone(2);
  backend.Play(1, *clip, {});
  // Close ends the running voice and empties the chunk cache too, as cached chunks are in the
  // format of the device that is going away.
  backend.Close();
  EXPECT_FALSE(backend.isOpen());
  EXPECT_FALSE(backend.IsPlaying(1));
  EXPECT_EQ(backend.CachedChunkCount(), 0u);
  // Playing on a closed backend is allowed and falls back to timing the clip, with no chunk made
  // for it.
  backend.Play(1, *clip, {});
  EXPECT_TRUE(backend.IsPlaying(1)) << "without a device the clip still takes its time";
  EXPECT_EQ(backend.VoiceChunkBytes(1), 0u);
}

TEST_F(SdlMixerBackendTest, ASynthesizedClipIsMadeOnItsFirstPlayAndPlaysWhole) {
  SynthRecipe recipe;
  recipe.seconds = 0.5f;
  SynthTone tone;
  tone.hz = 330;
  recipe.tones = {tone};
  const auto clip = Synth::MakeClip("hum", recipe);
  // The clip must still be unmade here, or the check after Play would not show that Play made it.
  ASSERT_FALSE(clip->samples.made());
  backend.Play(1, *clip, {});
  EXPECT_TRUE(clip->samples.made());
  EXPECT_TRUE(backend.IsPlaying(1));
  EXPECT_NEAR(backend.VoiceChunkBytes(1), DeviceBytes(0.5), DeviceBytes(0.01));
  // Rendering the same recipe again has to give identical samples, so this comparison relies on
  // the synthesizer being repeatable.
  EXPECT_EQ(clip->samples->data, Synth::Render(recipe).data);
  backend.Play(2, *clip, {});
  EXPECT_EQ(backend.CachedChunkCount(), 1u) << "the second voice plays the same made clip";

  const auto unheard = Synth::MakeClip("unheard", recipe);
  // The backend has to be closed before the new clip is played, since an open device would make
  // its samples.
  backend.Close();
  backend.Play(3, *unheard, {});
  EXPECT_TRUE(backend.IsPlaying(3)) << "without a device it still takes its time";
  EXPECT_FALSE(unheard->samples.made()) << "and nothing is made that nobody can hear";
}

}  // namespace

// The mixer library is opened when the backend opens, not linked: a device without it plays on in silence.
TEST(SdlMixerLibraryTest, WithoutTheLibraryTheBackendStaysSilentButTimedAndSaysWhy) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The capture has to exist before Open, because the line about the missing library is logged
  // during that call.
  Log::Capture capture;
  SdlMixerBackend backend("libfistline-no-such-mixer.so");
  EXPECT_FALSE(backend.Open());
  EXPECT_FALSE(backend.isOpen());
  EXPECT_TRUE(capture.Contains("libfistline-no-such-mixer.so")) << "the log line names the missing library";
  AudioSamples s;
  s.sampleRate = 22050;
  s.channels = 1;
  // 22050 samples at 22050 Hz in mono make exactly one second of sound.
  s.data.assign(22050, 1000);
  const auto clip = AudioClip::FromSamples("tone", std::move(s));
  backend.Play(1, *clip, {});
  EXPECT_TRUE(backend.IsPlaying(1)) << "the clip still takes its time";
  EXPECT_EQ(backend.VoiceChunkBytes(1), 0u);
  // No mixer functions were loaded, so each of these calls has to manage without reaching into the
  // library.
  backend.SetVolume(1, 0.5f);
  backend.SetPaused(true);
  backend.Stop(1);
  EXPECT_FALSE(backend.IsPlaying(1));
  backend.Release(1);
}

TEST(SdlMixerLibraryTest, TheLibraryIsLoadedOnceAndGivesEveryFunction) {
  const auto first = MixerLibrary::Load();
  ASSERT_NE(first, nullptr) << "libsdl2-mixer is installed with the game's packages";
  EXPECT_EQ(MixerLibrary::Load(), first);
  // The test binary uses the mixer directly as well, so equal addresses show that the loader found
  // the same loaded library and not a second copy with a state of its own.
  EXPECT_EQ(first->PlayChannel, &Mix_PlayChannel) << "the same code the header names";
  // A failed load under another name gives null even though the default library is already loaded.
  EXPECT_EQ(MixerLibrary::Load("libfistline-no-such-mixer.so"), nullptr);
}
