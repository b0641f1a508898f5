/*
 * Tests the synthesizer that turns a recipe of tones and note tracks into mono samples. Sound is
 * judged by measurement: rising zero crossings give the frequency and the root mean square gives
 * the loudness over a window of time. Tracks are expanded into tones before they are rendered, and
 * a bad pattern is refused there. The remaining tests cover repeatable noise, clips that render on
 * their first read, and limiting when layers add up past full scale.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

constexpr int32_t kRate = 22050;

// Sign changes from negative to positive in [from, to) seconds: one per period of a clean tone.
int RisingCrossings(const AudioSamples& s, double from, double to) {
  // Seconds times the sample rate is used directly as an index, which holds only for mono data.
  // The loop starts at 1 at the earliest because each sample is compared with the one before it,
  // and it stops at the end of the data.
  int count = 0;
  const auto first = static_cast<size_t>(from * s.sampleRate), last = static_cast<size_t>(to * s.sampleRate);
  for (size_t i = std::max<size_t>(first, 1); i < last && i < s.data.size(); ++i)
    if (s.data[i - 1] < 0 && s.data[i] >= 0) ++count;
  return count;
}

// Samples are scaled so that full scale is 1: a full sine reads about 0.707. A window with no
// samples gives 0 instead of dividing by zero.
double Rms(const AudioSamples& s, double from, double to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = static_cast<size_t>(from * s.sampleRate); i < static_cast<size_t>(to * s.sampleRate) && i < s.data.size();
       ++i, ++n)
    sum += (s.data[i] / 32767.0) * (s.data[i] / 32767.0);
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

SynthTone Sine(float hz, float gain = 0.5f) {
  SynthTone t;
  t.wave = Waveform::Sine;
  t.hz = hz;
  t.gain = gain;
  // Attack, decay, sustain level, release: no ramps and a sustain of 1, so the tone keeps its full
  // gain throughout and the measurements see nothing but the tone.
  t.envelope = {0, 0, 1, 0};
  return t;
}

TEST(Synth, RendersExactlyTheRecipeLengthInMono) {
  for (float seconds : {0.08f, 0.5f, 2.0f}) {
    SynthRecipe r;
    r.seconds = seconds;
    r.tones = {Sine(440)};
    const AudioSamples s = Synth::Render(r, kRate);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.sampleRate, kRate);
    EXPECT_EQ(s.frameCount(), std::lround(seconds * kRate)) << seconds;
    // A clip holds whole samples, so its length may differ from the recipe's by up to one of them.
    EXPECT_NEAR(Synth::MakeClip("x", r)->durationSeconds, seconds, 1.0 / kRate);
  }
}

TEST(Synth, AToneSoundsAtItsFrequencyAndASweepGlidesToTheEnd) {
  SynthRecipe steady;
  steady.seconds = 1;
  steady.tones = {Sine(441)};
  const AudioSamples s = Synth::Render(steady, kRate);
  EXPECT_NEAR(RisingCrossings(s, 0, 1), 441, 2);

  SynthRecipe sweep;
  sweep.seconds = 1;
  SynthTone up = Sine(200);
  up.toHz = 800;
  sweep.tones = {up};
  const AudioSamples g = Synth::Render(sweep, kRate);
  // An exponential glide: about 200 Hz at the start and 800 Hz at the end.
  EXPECT_NEAR(RisingCrossings(g, 0, 0.1) / 0.1, 200 * std::pow(4.0, 0.05), 25);
  // Compared with the glide's pitch at the middle of the window, 200 x 4^0.95 = about 746 Hz. Over
  // 0.1 s one crossing more or less shifts the result by 10 Hz, hence the wide tolerance.
  EXPECT_NEAR(RisingCrossings(g, 0.9, 1.0) / 0.1, 200 * std::pow(4.0, 0.95), 40);
}

TEST(Synth, TheEnvelopeRisesHoldsTheSustainAndFadesOut) {
  SynthRecipe r;
  r.seconds = 1;
  SynthTone t = Sine(500, 1.0f);
  // Rises over 0.1 s, falls to half by 0.2 s, holds until 0.8 s and fades over the last 0.2 s. The
  // window from 0.3 to 0.7 therefore lies wholly in the sustain.
  t.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
  r.tones = {t};
  const AudioSamples s = Synth::Render(r, kRate);
  const double sineRms = 1 / std::sqrt(2.0);
  EXPECT_LT(Rms(s, 0, 0.01), 0.1 * sineRms) << "the attack starts from silence";
  EXPECT_GT(Rms(s, 0.08, 0.1), 3 * Rms(s, 0, 0.02)) << "and rises";
  EXPECT_NEAR(Rms(s, 0.3, 0.7), 0.5 * sineRms, 0.02) << "the sustain level holds";
  EXPECT_LT(Rms(s, 0.98, 1.0), 0.05 * sineRms) << "the release ends in silence";
  EXPECT_LT(std::abs(s.data.back()), 400);
}

TEST(Synth, ATrackPlaysItsNotesOnTheirBeatsAndRestsInBetween) {
  SynthTrack track;
  track.wave = Waveform::Sine;
  track.gain = 0.5f;
  track.beatSeconds = 0.1f;
  track.envelope = {0, 0, 1, 0};
  // One beat of A4, one of rest and two of A5 make four beats, 0.4 s at 0.1 s a beat. The rest
  // yields no tone but still takes its time, so A5 starts at 0.2 s.
  track.notes = "A4 - A5:2";
  ASSERT_TRUE(Synth::TrackSeconds(track));
  EXPECT_FLOAT_EQ(*Synth::TrackSeconds(track), 0.4f);

  const auto tones = Synth::ExpandTrack(track);
  ASSERT_TRUE(tones);
  ASSERT_EQ(tones->size(), 2u);
  EXPECT_FLOAT_EQ((*tones)[1].startSeconds, 0.2f);
  EXPECT_FLOAT_EQ((*tones)[1].seconds, 0.2f);

  SynthRecipe r;
  r.seconds = 0.4f;
  r.tracks = {track};
  const AudioSamples s = Synth::Render(r, kRate);
  // The windows stay 0.01 s clear of the note edges so that samples at a boundary do not count. A
  // sine of gain 0.5 reads about 0.35.
  EXPECT_GT(Rms(s, 0.01, 0.09), 0.3);
  EXPECT_LT(Rms(s, 0.11, 0.19), 0.001) << "the rest is silent";
  EXPECT_NEAR(RisingCrossings(s, 0.2, 0.4) / 0.2, 880, 15);
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* name;
    float hz;
  };
  // Each semitone is a factor of 2^(1/12) from A4: C4 lies nine below, 440 x 2^(-9/12) = 261.626.
  for (const Case& c : {Case{"A4", 440.f}, Case{"A3", 220.f}, Case{"C4", 261.626f}, Case{"C#5", 554.365f},
                        Case{"Bb3", 233.082f}, Case{"E2", 82.407f}}) {
    const auto hz = Synth::NoteFrequency(c.name);
    ASSERT_TRUE(hz) << c.name;
    EXPECT_NEAR(*hz, c.hz, 0.01f) << c.name;
  }
  // Refused are an empty name, a missing octave, a letter past G, lower case, octave 9, trailing
  // characters and the rest sign, which is no note.
  for (const char* bad : {"", "A", "H4", "a4", "A9", "A#", "C4x", "-"}) EXPECT_FALSE(Synth::NoteFrequency(bad)) << bad;
}

TEST(Synth, ABadPatternIsRefusedNamingTheToken) {
  // One unknown note spoils the whole track, and a length must be a number above zero.
  for (const char* notes : {"C4 X9 E4", "C4:0", "C4:abc", "C4:-1"}) {
    SynthTrack track;
    track.notes = notes;
    std::string error;
    EXPECT_FALSE(Synth::ExpandTrack(track, &error)) << notes;
    EXPECT_FALSE(error.empty()) << notes;
    EXPECT_FALSE(Synth::TrackSeconds(track)) << notes;
  }
}

TEST(Synth, NoiseFollowsItsSeedSoEveryRunMakesTheSameClip) {
  SynthRecipe r;
  r.seconds = 0.2f;
  SynthTone hiss;
  hiss.wave = Waveform::Noise;
  hiss.hz = 8000;
  hiss.gain = 0.5f;
  r.tones = {hiss};
  const AudioSamples a = Synth::Render(r, kRate), b = Synth::Render(r, kRate);
  EXPECT_EQ(a.data, b.data);
  EXPECT_GT(Rms(a, 0.05, 0.15), 0.1);
  // Only the seed differs from the renders above, so any change in the samples comes from it.
  r.seed = 99;
  EXPECT_NE(Synth::Render(r, kRate).data, a.data);
}

TEST(Synth, AClipIsRenderedOnTheFirstReadOfItsSamplesExactlyAsRenderMakesThem) {
  SynthRecipe r;
  r.seconds = 0.3f;
  r.seed = 7;
  SynthTone hiss;
  hiss.wave = Waveform::Noise;
  hiss.hz = 6000;
  hiss.gain = 0.4f;
  r.tones = {Sine(330), hiss};
  SynthTrack melody;
  melody.beatSeconds = 0.1f;
  melody.notes = "C5 - E5";
  r.tracks = {melody};

  const auto clip = Synth::MakeClip("jingle", r);
  EXPECT_EQ(clip->name, "jingle");
  EXPECT_DOUBLE_EQ(clip->durationSeconds, Synth::Render(r).durationSeconds()) << "the length is known at once";
  EXPECT_TRUE(clip->samples) << "it has samples to play";
  // Has to be checked before the samples are read below, since that first read renders them.
  EXPECT_FALSE(clip->samples.made()) << "nothing is rendered before a read";

  const AudioSamples expected = Synth::Render(r, Synth::kSampleRate);
  EXPECT_EQ(clip->samples->data, expected.data);
  EXPECT_EQ(clip->samples->sampleRate, Synth::kSampleRate);
  EXPECT_EQ(clip->samples->channels, 1);
  EXPECT_TRUE(clip->samples.made());
  EXPECT_EQ(clip->samples.get(), clip->samples.get()) << "later reads give the same samples";
}

// Four squares at full gain add up to 4 x 32767 = 131068, which would wrap to -4 in a 16-bit
// sample.
TEST(Synth, StackedLayersAreLimitedInsteadOfWrappingAround) {
  SynthRecipe r;
  r.seconds = 0.1f;
  for (int i = 0; i < 4; ++i) {
    SynthTone t;
    t.wave = Waveform::Square;
    // Half a period lasts 22050 / 200 = 110 samples, the stretch checked below.
    t.hz = 100;
    t.gain = 1;
    t.envelope = {0, 0, 1, 0};
    r.tones.push_back(t);
  }
  const AudioSamples s = Synth::Render(r, kRate);
  // The first half period is the square's high half: every sample there stays positive and near full scale.
  for (size_t i = 1; i < static_cast<size_t>(kRate / 200); ++i) EXPECT_GT(s.data[i], 29000) << i;
}

}  // namespace
