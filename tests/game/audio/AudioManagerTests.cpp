/*
 * Runs the sound manager against a backend that records its calls, so the tests can check both the
 * state of the sources and what reached the audio output. A test builds a scene with its own list
 * of sounds, acts on them by name and steps the world's clock frame by frame. The master volume is
 * read from the saved settings, which therefore have to be written before the scene is built or
 * before the manager is told of a change. Fades run on game time, so their expected values depend
 * on how much time the frames have added up to.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/ComponentApi.h"
#include "game/audio/AudioNames.h"
#include "game/economy/SaveLoadManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::RecordingAudioBackend;
using Kind = RecordingAudioBackend::CallKind;
using testing_support::TestWorld;

namespace {

Sound MakeSound(std::string name, float volume, double seconds = 1.0, bool loop = false, float pitch = 1.f) {
  Sound s;
  // The name is copied here and moved into the clip two lines below; the other way round, the
  // sound would be left without a reliable name.
  s.name = name;
  s.volume = volume;
  s.clip = AudioClip::Silent(std::move(name), seconds);
  s.loop = loop;
  s.pitch = pitch;
  return s;
}

// A scene whose "Audio" object carries a manager with these sounds (designer data in place before Awake).
AudioManager& Build(TestWorld& tw, std::vector<Sound> sounds) {
  // Filled in by the scene callback, which has to run before LoadScene returns. The scene owns the
  // manager, so the returned reference is good only while that scene lives.
  AudioManager* manager = nullptr;
  tw.LoadScene([&](engine::Scene& s) {
    manager = &s.CreateObject("Audio").AddComponent<AudioManager>();
    manager->sounds = sounds;
  });
  return *manager;
}

// Returns the first match, as the manager itself does. An unknown name records a failure and
// yields the first sound's source so the test can go on, which means the list must not be empty.
AudioSource& SourceOf(AudioManager& m, const std::string& name) {
  for (Sound& s : m.sounds)
    if (s.name == name) return *s.source;
  ADD_FAILURE() << "no sound " << name;
  return *m.sounds.front().source;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // The qualified call is needed because this member hides the free function of the same name.
  AudioManager& Build(std::vector<Sound> sounds) { return ::Build(tw, std::move(sounds)); }
  // The volumes a source went through, frame by frame, without repeats.
  std::vector<float> VolumesOver(AudioSource& source, double seconds) {
    // The volume at the moment of the call comes first, so a step taken inside FadeIn or FadeOut
    // shows up as the first entry.
    std::vector<float> seen{source.volume()};
    const double end = tw.world().clock().realtime + seconds;
    // The small margin keeps rounding in the summed frame times from adding one frame too many.
    while (tw.world().clock().realtime < end - 1e-9) {
      tw.Frame();
      if (source.volume() != seen.back()) seen.push_back(source.volume());
    }
    return seen;
  }

  // Has to stay above backend: members are initialised in the order they are declared, and backend
  // is taken from this world.
  TestWorld tw;
  RecordingAudioBackend* backend = &tw.audio();
};

void ExpectVolumes(const std::vector<float>& actual, const std::vector<float>& expected) {
  // A failed assertion leaves only this helper, which is enough to keep the loop from reading past
  // the shorter list; the calling test continues.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "step " << i;
}

TEST_F(AudioManagerTest, EachSoundGetsItsOwnSourceInOrder) {
  auto& m = Build({MakeSound("buttonClick", 0.7f, 0.2), MakeSound("backgroundMusic1", 0.3f, 60, true, 1.1f)});
  auto sources = m.gameObject().GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  // Sources are paired with sounds by index, so they have to be created in list order.
  for (size_t i = 0; i < 2; ++i) {
    const Sound& s = m.sounds[i];
    EXPECT_EQ(s.source.get(), sources[i]);
    EXPECT_EQ(sources[i]->clip(), s.clip);
    EXPECT_EQ(sources[i]->loop(), s.loop);
    EXPECT_FLOAT_EQ(sources[i]->pitch(), s.pitch);
    EXPECT_FLOAT_EQ(sources[i]->volume(), s.volume);
    EXPECT_FALSE(sources[i]->isPlaying()) << "nothing plays until asked";
  }
  EXPECT_TRUE(m.currentBackground.empty());
}

TEST(AudioManager, TheSavedMasterVolumeScalesEverySoundAtStartAndOnChange) {
  struct Case {
    std::optional<float> saved;  // the setting when the scene opens
    float changedTo;             // the setting after the slider moved
    float atStart;
    float afterChange;
  };
  // Both expectations are the configured 0.8 times the setting, with an unsaved setting counting
  // as 1. The last row shows that the scaling starts from the configured volume and not from the
  // current one: a source at 0 could never be scaled back up to 0.2.
  const Case cases[] = {
      {std::nullopt, 0.5f, 0.8f, 0.4f},
      {0.5f, 1.f, 0.4f, 0.8f},
      {0.5f, 0.5f, 0.4f, 0.4f},
      {0.f, 0.25f, 0.f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << c.saved.value_or(-1) << " changed to " << c.changedTo);
    TestWorld tw;  // a fresh save file each time
    RecordingAudioBackend* backend = &tw.audio();
    if (c.saved) SaveLoadManager::SetSoundVolume(*c.saved);
    auto& m = Build(tw, {MakeSound("purchase", 0.8f), MakeSound("buttonClick", 1.f)});
    AudioSource& purchase = SourceOf(m, "purchase");
    EXPECT_NEAR(purchase.volume(), c.atStart, 1e-6f);
    m.Play("purchase");
    EXPECT_NEAR(backend->CallsOf(Kind::Play).back().volume, c.atStart, 1e-6f);

    SaveLoadManager::SetSoundVolume(c.changedTo);
    // Takes no value and reads the saved setting, so the setting has to be stored first.
    m.ChangeVolume();
    EXPECT_NEAR(purchase.volume(), c.afterChange, 1e-6f);
    EXPECT_NEAR(backend->LastVolume(purchase.voice()), c.afterChange, 1e-6f) << "the playing voice hears it";
    EXPECT_NEAR(SourceOf(m, "buttonClick").volume(), c.changedTo, 1e-6f);
  }
}

TEST_F(AudioManagerTest, PlayingTwiceRestartsTheSoundWithoutLayering) {
  auto& m = Build({MakeSound("buttonClick", 1.f, 0.5)});
  AudioSource& click = SourceOf(m, "buttonClick");
  m.Play("buttonClick");
  tw.Seconds(0.3, 0.1);
  m.Play("buttonClick");
  EXPECT_FLOAT_EQ(click.time(), 0.f);
  EXPECT_EQ(backend->PlayingVoiceCount(), 1u);
  EXPECT_EQ(backend->CallsOf(Kind::Play).size(), 2u);
  // 0.7 s have now passed since the first Play, more than the 0.5 s clip, but only 0.4 s since the
  // restart. A click that was not restarted would have ended.
  tw.Seconds(0.4, 0.1);
  EXPECT_TRUE(click.isPlaying()) << "the restart runs the whole click again";
}

TEST_F(AudioManagerTest, NamesThatAreNotConfiguredAreSilentlyIgnored) {
  engine::Log::Capture capture;
  auto& m = Build({MakeSound("buttonClick", 1.f)});
  // Drops what building the scene recorded, so the empty list below speaks only for the lookups.
  backend->ClearCalls();
  // Names are matched exactly: another case, a trailing space or an empty name finds nothing.
  for (const char* name : {"nope", "ButtonClick", "buttonClick ", ""}) {
    m.Play(name);
    m.Stop(name);
    m.FadeIn(name);
    m.FadeOut(name);
  }
  // Gives a fade started by mistake the time to show itself in the recorded calls.
  tw.Frames(5);
  EXPECT_TRUE(backend->calls().empty());
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(AudioManagerTest, TheFirstSoundOfANameIsTheOneUsed) {
  // Both entries get a source, but the lookup by name ends at entry 0, for Play and Stop alike.
  auto& m = Build({MakeSound("Punch3", 1.f), MakeSound("Punch3", 1.f)});
  m.Play("Punch3");
  EXPECT_TRUE(m.sounds[0].source->isPlaying());
  EXPECT_FALSE(m.sounds[1].source->isPlaying());
  m.Stop("Punch3");
  EXPECT_FALSE(m.sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, StopOnlyStopsAPlayingSound) {
  auto& m = Build({MakeSound("purchase", 1.f, 0.2)});
  m.Stop("purchase");
  EXPECT_TRUE(backend->CallsOf(Kind::Stop).empty());
  m.Play("purchase");
  m.Stop("purchase");
  EXPECT_FALSE(SourceOf(m, "purchase").isPlaying());
  EXPECT_EQ(backend->CallsOf(Kind::Stop).size(), 1u);
}

TEST_F(AudioManagerTest, SwitchingToTheCurrentBackgroundDoesNothing) {
  auto& m = Build({MakeSound("menu", 1.f, 60, true), MakeSound("race", 1.f, 60, true)});
  m.setBackgroundSound(false, "menu");
  EXPECT_EQ(m.currentBackground, "menu");
  EXPECT_TRUE(SourceOf(m, "menu").isPlaying());
  tw.Seconds(0.5, 0.1);
  // From here an empty call list proves that the repeated request neither stopped nor started
  // anything.
  backend->ClearCalls();
  m.setBackgroundSound(false, "menu");
  EXPECT_TRUE(backend->calls().empty());
  EXPECT_NEAR(SourceOf(m, "menu").time(), 0.5f, 1e-4f) << "not restarted";

  m.setBackgroundSound(false, "race");
  EXPECT_EQ(m.currentBackground, "race");
  EXPECT_FALSE(SourceOf(m, "menu").isPlaying());
  EXPECT_TRUE(SourceOf(m, "race").isPlaying());
}

TEST_F(AudioManagerTest, TheDefaultBackgroundIsOneOfTheTwoTracksAtRandom) {
  auto& m = Build({MakeSound("backgroundMusic1", 1.f, 60, true), MakeSound("backgroundMusic2", 1.f, 60, true),
                   MakeSound("menu", 1.f, 60, true)});
  EXPECT_STREQ(AudioNames::backgroundMusic, "backgroundMusic");
  std::set<std::string> drawn;
  // Were the two tracks equally likely, 40 draws would miss one of them with a chance of 2 in
  // 2^40, so the test does not fail by bad luck.
  for (int i = 0; i < 40; ++i) {
    m.setBackgroundSound(true, "");
    drawn.insert(m.currentBackground);
    EXPECT_TRUE(SourceOf(m, m.currentBackground).isPlaying());
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"backgroundMusic1", "backgroundMusic2"}));

  // The name given only decides whether the current track is stopped first.
  struct Case {
    const char* name;
    bool stopsCurrent;
  };
  // With "elsewhere" the menu track is stopped before the draw. With "menu", the name of the
  // current track, it plays on beside the drawn one.
  for (Case c : {Case{"elsewhere", true}, Case{"menu", false}}) {
    m.setBackgroundSound(false, "menu");
    backend->ClearCalls();
    // Read before the switch, so that the calls can be narrowed down to the menu track's own
    // voice.
    const auto menuVoice = SourceOf(m, "menu").voice();
    m.setBackgroundSound(true, c.name);
    const auto menuCalls = backend->CallsFor(menuVoice);
    EXPECT_EQ(!menuCalls.empty() && menuCalls.front().kind == Kind::Stop, c.stopsCurrent) << c.name;
    EXPECT_EQ(SourceOf(m, "menu").isPlaying(), !c.stopsCurrent) << c.name;
  }
}

TEST_F(AudioManagerTest, FadeOutReachesSilenceAndKeepsPlaying) {
  auto& m = Build({MakeSound("backgroundMusic1", 0.2f, 60, true)});
  AudioSource& music = SourceOf(m, "backgroundMusic1");
  m.Play("backgroundMusic1");
  m.FadeOut("backgroundMusic1");
  EXPECT_TRUE(m.sounds[0].isFadingOut);
  EXPECT_FALSE(m.sounds[0].isFadingIn);
  // The first step is taken inside FadeOut, so the list starts at 0.15 and not at the configured
  // 0.2.
  ExpectVolumes(VolumesOver(music, 1.0), {0.15f, 0.10f, 0.05f, 0.f});
  // Compared exactly: repeated subtraction of 0.05 in floats could leave a tiny rest, and the fade
  // has to end at true zero.
  EXPECT_EQ(music.volume(), 0.f);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(backend->CallsOf(Kind::Stop).empty());
  EXPECT_FALSE(m.sounds[0].isFadingOut) << "the fade is over";
}

TEST_F(AudioManagerTest, FadeInClimbsInStepsOfFiveHundredthsEveryTenthOfASecond) {
  auto& m = Build({MakeSound("backgroundMusic2", 0.12f, 60, true)});
  AudioSource& music = SourceOf(m, "backgroundMusic2");
  m.FadeIn("backgroundMusic2");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(backend->CallsOf(Kind::Play).back().volume, 0.05f, 1e-6f) << "starts at the first step";
  tw.Frame(0.05);
  EXPECT_NEAR(music.volume(), 0.05f, 1e-6f) << "a step lasts a tenth of a second";
  // The climb ends on the first step past the configured volume: 0.10 is still below 0.12, so 0.15
  // is the last value.
  ExpectVolumes(VolumesOver(music, 1.0), {0.05f, 0.10f, 0.15f});
  EXPECT_FALSE(m.sounds[0].isFadingIn);
}

TEST_F(AudioManagerTest, FadesHaltWhileTheGameIsPaused) {
  auto& m = Build({MakeSound("a", 1.f, 60, true), MakeSound("b", 1.f, 60, true)});
  m.FadeIn("a");
  m.FadeOut("b");
  engine::Time::SetTimeScale(0.f);
  // Frames go on running at time scale 0, but both fades stay at the step they took when they were
  // called.
  tw.Seconds(2.0);
  EXPECT_NEAR(SourceOf(m, "a").volume(), 0.05f, 1e-6f);
  EXPECT_NEAR(SourceOf(m, "b").volume(), 0.95f, 1e-6f);
  engine::Time::SetTimeScale(1.f);
  // Three whole tenths fit into 0.35 s, so each fade takes three more steps: 0.05 + 0.15 = 0.20
  // and 0.95 - 0.15 = 0.80.
  tw.Seconds(0.35);
  EXPECT_NEAR(SourceOf(m, "a").volume(), 0.20f, 1e-5f);
  EXPECT_NEAR(SourceOf(m, "b").volume(), 0.80f, 1e-5f);
}

TEST_F(AudioManagerTest, AFadeOutEndsARunningFadeInAndTheReverse) {
  auto& m = Build({MakeSound("a", 1.f, 60, true)});
  AudioSource& a = SourceOf(m, "a");
  m.FadeIn("a");
  tw.Seconds(0.25);  // 0.05, 0.10, 0.15
  m.FadeOut("a");
  EXPECT_FALSE(m.sounds[0].isFadingIn);
  // The fade out carries on from the 0.15 reached so far, not from the configured volume of 1.
  ExpectVolumes(VolumesOver(a, 2.0), {0.10f, 0.05f, 0.f});
  m.FadeIn("a");
  tw.Seconds(0.15);  // 0.05, 0.10
  m.FadeOut("a");
  ExpectVolumes(VolumesOver(a, 2.0), {0.05f, 0.f});
}

TEST_F(AudioManagerTest, ANewFadeOfASoundReplacesItsRunningFade) {
  auto& m = Build({MakeSound("a", 1.f, 60, true)});
  AudioSource& a = SourceOf(m, "a");
  m.FadeIn("a");
  tw.Seconds(0.45);  // up to 0.25
  m.FadeIn("a");     // starts over at 0.05; the first fade must not keep stepping the same source
  const auto steps = VolumesOver(a, 0.5);
  // Five steps fit into 0.5 s after the restart. A first fade still running would step the same
  // source as well and add or skip values.
  ExpectVolumes(steps, {0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f});
}

}  // namespace
