/*
 * Tests sound sources against a backend that records calls instead of playing them, so voices,
 * volumes and the order of calls can be asserted. A source holds a clip and drives one backend
 * voice, and whether it is still playing follows from the clip's length, the pitch and the time
 * the world has advanced. The later tests cover the silent fallback backend and the clips
 * themselves: how length is derived from samples, and how samples made on demand are shared
 * between threads.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/ComponentApi.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using Kind = RecordingAudioBackend::CallKind;

namespace {

// Silent clips are enough here because only the length matters to the tests. Each call creates a
// new object, and the returned reference is good while that object lives in the scene.
AudioSource& AddSource(TestWorld& tw, double clipSeconds = 1.0, const char* clipName = "click") {
  auto& source = tw.scene().CreateObject("speaker").AddComponent<AudioSource>();
  source.SetClip(AudioClip::Silent(clipName, clipSeconds));
  return source;
}

TEST(AudioSource, PlayRestartsTheClipOnTheSameVoiceInsteadOfLayering) {
  TestWorld tw;
  tw.EmptyScene();
  auto& backend = tw.audio();
  auto& source = AddSource(tw);

  source.Play();
  tw.Seconds(0.4, 0.1);
  EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.f) << "a second Play starts over";
  EXPECT_EQ(backend.PlayingVoiceCount(), 1u);
  auto plays = backend.CallsOf(Kind::Play);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].voice, plays[1].voice);
  EXPECT_EQ(plays[1].clip, "click");

  // The restarted clip runs its full length again from the second Play.
  tw.Seconds(0.9, 0.1);
  // 0.9 s after the second Play the 1 s clip still runs, and at 1.1 s it is over. Had it carried
  // on from 0.4 it would have ended after 0.6 s.
  EXPECT_TRUE(source.isPlaying());
  tw.Seconds(0.2, 0.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, AClipPlaysForItsLengthOverPitchInRealTime) {
  struct Case {
    float pitch;
    bool loop;
    float timeScale;
    double elapsed;
    bool playing;
  };
  // A 1 s clip lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5, each probed 0.1 s
  // before and after its end. For pitch -1 the only demand is that nothing plays after 1.1 s.
  const Case cases[] = {
      {1.f, false, 1.f, 0.9, true},  {1.f, false, 1.f, 1.1, false}, {2.f, false, 1.f, 0.4, true},
      {2.f, false, 1.f, 0.6, false}, {0.5f, false, 1.f, 1.9, true}, {0.5f, false, 1.f, 2.1, false},
      {1.f, true, 1.f, 7.3, true},   // a loop plays until stopped
      {1.f, false, 0.f, 1.1, false}, // a paused game does not hold sound back
      {1.f, false, 3.f, 0.9, true},  // nor does fast-forward speed it up
      {-1.f, false, 1.f, 1.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " scale " << c.timeScale
                                    << " after " << c.elapsed);
    TestWorld tw;
    tw.EmptyScene();
    Time::SetTimeScale(c.timeScale);
    auto& source = AddSource(tw);
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    tw.Seconds(c.elapsed, 0.1);
    EXPECT_EQ(source.isPlaying(), c.playing);
    // The time scale is set through a static call and not on the world, so it is put back before
    // the next case or test.
    Time::SetTimeScale(1.f);
  }
}

TEST(AudioSource, TimeWrapsForLoopsAndFollowsPitchChanges) {
  TestWorld tw;
  tw.EmptyScene();
  auto& source = AddSource(tw, 1.0);
  source.SetLoop(true);
  source.Play();
  tw.Seconds(2.5, 0.1);
  // 2.5 s into a looping 1 s clip is two full rounds and a half, so the position reads 0.5.
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
  // A new pitch must count only from now on. Rescaling the whole 2.7 s by 2 would give 5.4, which
  // wraps to 0.4 instead of the expected 0.9.
  source.SetPitch(2.f);
  tw.Seconds(0.2, 0.1);
  EXPECT_NEAR(source.time(), 0.9f, 1e-4f) << "0.5 reached at pitch 1, then 0.2 s at pitch 2";
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.f);
}

TEST(AudioSource, VolumeIsClampedAndReachesThePlayingVoice) {
  TestWorld tw;
  tw.EmptyScene();
  auto& backend = tw.audio();
  auto& source = AddSource(tw);
  struct Case {
    float set;
    float kept;
  };
  for (Case c : {Case{0.3f, 0.3f}, Case{1.7f, 1.f}, Case{-0.05f, 0.f}, Case{0.f, 0.f}, Case{1.f, 1.f}}) {
    source.SetVolume(c.set);
    EXPECT_FLOAT_EQ(source.volume(), c.kept) << "set " << c.set;
  }
  // The volume has to arrive by three routes: set before Play, changed while the voice sounds, and
  // carried along by the next Play.
  source.SetVolume(0.6f);
  source.Play();
  EXPECT_FLOAT_EQ(backend.LastVolume(source.voice()), 0.6f);
  source.SetVolume(0.2f);
  EXPECT_FLOAT_EQ(backend.LastVolume(source.voice()), 0.2f);
  source.Play();
  EXPECT_FLOAT_EQ(backend.CallsOf(Kind::Play).back().volume, 0.2f);
}

TEST(AudioSource, PlayNeedsAClipAndAnActiveEnabledSource) {
  TestWorld tw;
  tw.EmptyScene();
  auto& backend = tw.audio();

  auto& noClip = tw.scene().CreateObject("a").AddComponent<AudioSource>();
  noClip.Play();
  EXPECT_FALSE(noClip.isPlaying());

  auto& disabled = AddSource(tw);
  disabled.SetEnabled(false);
  disabled.Play();
  EXPECT_FALSE(disabled.isPlaying());
  // Must come before the working source below plays, because the backend's record covers every
  // source in the world.
  EXPECT_TRUE(backend.CallsOf(Kind::Play).empty());

  auto& source = AddSource(tw);
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying()) << "deactivating the object stops the source";
  source.gameObject().SetActive(true);
  // Reactivating does not resume the sound, as playOnAwake was not set on this source.
  EXPECT_FALSE(source.isPlaying());

  // The voice id is copied first because the source is gone after the destroy, while the backend's
  // record of that voice can still be read.
  const VoiceId voice = source.voice();
  tw.scene().DestroyImmediate(source.gameObject());
  EXPECT_EQ(backend.CallsFor(voice).back().kind, Kind::Release);
}

TEST(AudioSource, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
  TestWorld tw;
  auto& backend = tw.audio();
  AudioSource* source = nullptr;
  // The callback sets the clip and playOnAwake after AddComponent, so the load must enable the
  // source only once the callback is done for it to start with them. The pointer is handed out so
  // the test can use the source afterwards.
  tw.LoadScene([&](Scene& s) {
    source = &s.CreateObject("music").AddComponent<AudioSource>();
    source->SetClip(AudioClip::Silent("theme", 30));
    source->playOnAwake = true;
  });
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  // One Play from the load and one from enabling the source again.
  EXPECT_EQ(backend.CallsOf(Kind::Play).size(), 2u);
}

TEST(AudioSource, ANewClipStopsTheOldOne) {
  TestWorld tw;
  tw.EmptyScene();
  auto& source = AddSource(tw, 5.0);
  source.Play();
  // No time passes after Play, so the clip cannot have run out: the swap itself stops it, and the
  // new clip does not start by itself.
  source.SetClip(AudioClip::Silent("other", 5.0));
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioBackend, ANullBackendIsInstalledWhenNoneIs) {
  Engine world;  // bare: no recording services
  world.scenes().Register(1, "bare", [](Scene&) {});
  world.scenes().LoadNow(1);
  // No backend exists before a source needs one; by the time Play has returned, the silent one is
  // registered as a service.
  EXPECT_EQ(world.services().Get<AudioBackend>(), nullptr);
  auto& source = SceneManager::GetActiveScene().CreateObject("speaker").AddComponent<AudioSource>();
  source.SetClip(AudioClip::Silent("click", 1.0));
  source.Play();
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(world.services().Get<AudioBackend>()), nullptr);
  EXPECT_TRUE(source.isPlaying());
  world.Frame(0.5);
  EXPECT_TRUE(source.isPlaying());
  // The silent backend still keeps time: 0.5 s + 0.6 s passes the end of the 1 s clip.
  world.Frame(0.6);
  EXPECT_FALSE(source.isPlaying());
  world.scenes().UnloadActive();
}

TEST(AudioClip, LengthComesFromTheSamples) {
  struct Case {
    int32_t rate;
    int32_t channels;
    size_t samples;
    double seconds;
    bool hasSamples;
  };
  // Length is whole frames over rate, a frame being one sample per channel: 22051 stereo samples
  // make 11025 frames, and 11025 / 22050 is 0.5 s, the odd sample being dropped. A rate of 0 or
  // six channels is refused: no samples, length 0 and one log line.
  const Case cases[] = {
      {44100, 1, 44100, 1.0, true}, {44100, 2, 44100, 0.5, true}, {22050, 2, 22051, 0.5, true},
      {0, 1, 100, 0.0, false},      {44100, 6, 600, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    Log::Capture capture;
    AudioSamples samples;
    samples.sampleRate = c.rate;
    samples.channels = c.channels;
    samples.data.assign(c.samples, 0);
    auto clip = AudioClip::FromSamples("tone", samples);
    EXPECT_DOUBLE_EQ(clip->durationSeconds, c.seconds);
    EXPECT_EQ(clip->samples != nullptr, c.hasSamples);
    EXPECT_EQ(capture.lines().size(), c.hasSamples ? 0u : 1u);
  }
}

TEST(AudioClip, SamplesMadeOnFirstUseAreMadeOnceWhoeverReadsThemFirst) {
  std::atomic<int> made{0};
  // Rate, channels and frame count are given up front, so the length (2205 / 22050 = 0.1 s) is
  // known without running the maker. The counter is atomic because the maker runs on whichever
  // reader thread comes first.
  const auto clip = AudioClip::MadeOnFirstUse("hum", 22050, 1, 2205, [&made] {
    ++made;
    AudioSamples s;
    s.sampleRate = 22050;
    s.data.assign(2205, 1000);
    return s;
  });
  EXPECT_DOUBLE_EQ(clip->durationSeconds, 0.1);
  EXPECT_TRUE(clip->samples);
  EXPECT_FALSE(clip->samples == nullptr);
  EXPECT_EQ(made.load(), 0) << "asking whether there are samples does not make them";

  std::vector<const AudioSamples*> seen(8, nullptr);
  std::vector<std::thread> readers;
  // Each thread writes only its own slot and all are joined before the slots are read, so the
  // vector needs no lock.
  for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = clip->samples.get().get(); });
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(made.load(), 1);
  for (const AudioSamples* s : seen) EXPECT_EQ(s, seen.front());
  EXPECT_EQ(clip->samples->frameCount(), 2205);

  Log::Capture capture;
  const auto bad = AudioClip::MadeOnFirstUse("hum", 0, 1, 10, [] { return AudioSamples(); });
  EXPECT_FALSE(bad->samples) << "a format no mixer can play gives no samples, as for FromSamples";
  EXPECT_EQ(bad->durationSeconds, 0);
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
