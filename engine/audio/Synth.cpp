/*
 * Renders recipes to 16-bit PCM by adding layers into one float buffer. Render sizes the buffer
 * with FrameCount, mixes the tones, then turns each track into tones with ExpandTrack and mixes
 * those through the same MixTone; only the finished sum is limited and converted to integers.
 * ParsePattern is the one reader of note patterns, so ExpandTrack and TrackSeconds accept the same
 * text. MakeClip puts the rendering off until the samples are first read.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#include <numbers>
#include <sstream>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

float EnvelopeLevel(const Envelope& e, double t, double length) {
  if (t < 0 || t >= length) return 0;
  auto beforeRelease = [&](double at) -> double {
    if (e.attackSeconds > 0 && at < e.attackSeconds) return at / e.attackSeconds;
    const double afterAttack = at - std::max(0.f, e.attackSeconds);
    if (e.decaySeconds > 0 && afterAttack < e.decaySeconds)
      return 1.0 + (e.sustainLevel - 1.0) * (afterAttack / e.decaySeconds);
    return e.sustainLevel;
  };
  const double releaseStart = length - std::max(0.f, e.releaseSeconds);
  if (t < releaseStart || e.releaseSeconds <= 0) return static_cast<float>(beforeRelease(t));
  // The release fades from the level actually reached, not from the sustain level, so a tone cut
  // short in its attack does not jump. With attack 0.2, length 0.2 and release 0.1, the release
  // starts at 0.1 from level 0.5, and at 0.15 the level is 0.25.
  const double from = beforeRelease(std::max(0.0, releaseStart));
  return static_cast<float>(from * (1.0 - (t - releaseStart) / e.releaseSeconds));
}

// A tiny xorshift: the same seed always gives the same noise, on every platform.
struct Noise {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Scales the 32-bit state to the range -1 to 1; a state of 2147483648 gives 0.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

void MixTone(const SynthTone& tone, std::vector<float>& mix, int32_t rate, uint32_t seed) {
  const int64_t total = static_cast<int64_t>(mix.size());
  const int64_t first = static_cast<int64_t>(std::llround(std::max(0.f, tone.startSeconds) * rate));
  if (first >= total) return;
  // An open-ended tone gets the time left as its length, so its release ends with the sound.
  const double length = tone.seconds > 0 ? tone.seconds : static_cast<double>(total - first) / rate;
  // Only the frame count is cut at the end of the buffer; length stays whole. A 1 s tone that
  // starts 0.5 s into a 1 s sound is cut halfway through its glide and envelope, not squeezed to
  // fit.
  const int64_t count = std::min<int64_t>(total - first, static_cast<int64_t>(std::ceil(length * rate)));
  const double fromHz = std::max(1.f, tone.hz);
  const double toHz = tone.toHz > 0 ? tone.toHz : fromHz;
  const double ratio = toHz / fromHz;
  // One-pole low-pass: y += a·(x − y), a from the cutoff.
  const double alpha = tone.cutoffHz > 0 ? 1.0 - std::exp(-kTwoPi * tone.cutoffHz / rate) : 1.0;
  Noise noise{seed * 2654435761u + 0x9E3779B9u};
  // Zero is a fixed point of xorshift: Next would return -1 forever.
  if (noise.state == 0) noise.state = 1;
  double phase = 0, filtered = 0;
  float held = noise.Next();
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The glide is even in pitch, not in hertz: from 220 to 880 Hz the ratio is 4, and halfway the
    // tone is at 440.
    const double hz = ratio == 1.0 ? fromHz : fromHz * std::pow(ratio, t / length);
    double x = 0;
    switch (tone.wave) {
      case Waveform::Sine: x = std::sin(kTwoPi * phase); break;
      case Waveform::Square: x = phase < 0.5 ? 1.0 : -1.0; break;
      case Waveform::Triangle: x = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
      case Waveform::Saw: x = 2.0 * phase - 1.0; break;
      case Waveform::Noise: x = held; break;
    }
    // Phase counts cycles and is accumulated step by step, so the wave stays continuous while hz
    // glides.
    phase += hz / rate;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      // Noise is sampled and held at the tone's frequency: a lower frequency makes a darker, grittier noise.
      held = noise.Next();
    }
    if (tone.wave == Waveform::Noise && hz >= rate) held = noise.Next();
    // Without a cutoff alpha is 1 and the input passes through. The envelope is applied after the
    // filter, so the filter's lag does not blur the fade.
    filtered += alpha * (x - filtered);
    mix[static_cast<size_t>(first + i)] += static_cast<float>(filtered) * tone.gain * EnvelopeLevel(tone.envelope, t, length);
  }
}

// Leaves quiet passages alone and bends only the peaks, so stacked layers never wrap around.
float SoftLimit(float x) {
  const float a = std::fabs(x);
  if (a <= 0.9f) return x;
  // The curve leaves 0.9 with slope 1, so there is no corner, and it does not pass 1: an input of
  // 1.2 becomes about 0.9995. Render relies on this bound when it scales by 32767 to fit int16_t.
  const float bent = 0.9f + 0.1f * std::tanh((a - 0.9f) / 0.1f);
  return x < 0 ? -bent : bent;
}

struct PatternToken {
  std::optional<float> hz;  // nullopt: a rest
  float beats = 1;
};

std::optional<std::vector<PatternToken>> ParsePattern(const std::string& notes, std::string* error) {
  std::vector<PatternToken> tokens;
  std::istringstream in(notes);
  std::string word;
  while (in >> word) {
    PatternToken token;
    std::string_view name(word);
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
      const std::string_view beats = name.substr(colon + 1);
      float value = 0;
      // fast_float: exact and locale-free like std::from_chars, which libc++ 14 has only for integers.
      const auto [end, ec] = fast_float::from_chars(beats.data(), beats.data() + beats.size(), value);
      // The end check refuses trailing text such as "C4:2x", and !(value > 0) also catches NaN,
      // which a plain value <= 0 would let through.
      if (ec != std::errc() || end != beats.data() + beats.size() || !(value > 0) || value > 64) {
        if (error) *error = fmt::format("'{}': expected a number of beats from above 0 to 64 after ':'", word);
        return std::nullopt;
      }
      token.beats = value;
      name = name.substr(0, colon);
    }
    if (name != "-") {
      token.hz = Synth::NoteFrequency(name);
      if (!token.hz) {
        if (error) *error = fmt::format("'{}': expected a note such as C4, F#3 or Bb2, or '-' for a rest", word);
        return std::nullopt;
      }
    }
    tokens.push_back(token);
  }
  return tokens;
}

}  // namespace

std::optional<Waveform> WaveformFromName(std::string_view name) {
  if (name == "sine") return Waveform::Sine;
  if (name == "square") return Waveform::Square;
  if (name == "triangle") return Waveform::Triangle;
  if (name == "saw") return Waveform::Saw;
  if (name == "noise") return Waveform::Noise;
  return std::nullopt;
}

std::optional<float> Synth::NoteFrequency(std::string_view note) {
  if (note.size() < 2 || note.size() > 4) return std::nullopt;
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = note[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  const std::string_view octaveText = note.substr(i);
  int octave = 0;
  const auto [end, ec] = std::from_chars(octaveText.data(), octaveText.data() + octaveText.size(), octave);
  if (octaveText.empty() || ec != std::errc() || end != octaveText.data() + octaveText.size() || octave < 0 ||
      octave > 8)
    return std::nullopt;
  // The semitone may be -1 or 12 after an accidental, and the sum carries it into the next octave:
  // Cb4 gives 59, the same as B3. C4 gives 60, about 261.6 Hz.
  const int midi = (octave + 1) * 12 + semitone;  // A4 = 69
  return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

std::optional<std::vector<SynthTone>> Synth::ExpandTrack(const SynthTrack& track, std::string* error) {
  const auto tokens = ParsePattern(track.notes, error);
  if (!tokens) return std::nullopt;
  std::vector<SynthTone> tones;
  double at = track.startSeconds;
  for (const PatternToken& token : *tokens) {
    const double seconds = token.beats * track.beatSeconds;
    if (token.hz) {
      SynthTone tone;
      tone.wave = track.wave;
      tone.hz = *token.hz;
      tone.startSeconds = static_cast<float>(at);
      tone.seconds = static_cast<float>(seconds);
      tone.gain = track.gain;
      tone.cutoffHz = track.cutoffHz;
      tone.envelope = track.envelope;
      tones.push_back(tone);
    }
    // Rests move the time on without making a tone. With 0.25 s beats from 0, "C4 - E4:2" gives
    // tones at 0 and 0.5, the second 0.5 s long.
    at += seconds;
  }
  return tones;
}

std::optional<float> Synth::TrackSeconds(const SynthTrack& track) {
  const auto tokens = ParsePattern(track.notes, nullptr);
  if (!tokens) return std::nullopt;
  float beats = 0;
  for (const PatternToken& token : *tokens) beats += token.beats;
  // The start offset is counted in, so this is when the track ends within the sound: start 1 with
  // "C4 G4:2" at 0.25 s a beat gives 1.75.
  return track.startSeconds + beats * track.beatSeconds;
}

AudioSamples Synth::Render(const SynthRecipe& recipe, int32_t sampleRate) {
  AudioSamples out;
  out.sampleRate = sampleRate > 0 ? sampleRate : kSampleRate;
  out.channels = 1;
  const int64_t frames = FrameCount(recipe, out.sampleRate);
  std::vector<float> mix(static_cast<size_t>(frames), 0.f);
  uint32_t layer = 0;
  // Each layer gets its own seed, so stacked noise layers differ. The numbering follows the mixing
  // order, so inserting a tone changes the noise of the layers after it.
  for (const SynthTone& tone : recipe.tones) MixTone(tone, mix, out.sampleRate, recipe.seed + layer++);
  for (const SynthTrack& track : recipe.tracks) {
    // A bad pattern plays nothing; loaders validate patterns with ExpandTrack and report them.
    const auto tones = ExpandTrack(track);
    if (!tones) continue;
    for (const SynthTone& tone : *tones) MixTone(tone, mix, out.sampleRate, recipe.seed + layer++);
  }
  out.data.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out.data[i] = static_cast<int16_t>(std::lround(SoftLimit(mix[i]) * 32767.f));
  return out;
}

int64_t Synth::FrameCount(const SynthRecipe& recipe, int32_t sampleRate) {
  // Render and MakeClip both use this count, which keeps the announced length equal to the
  // rendered one; 0.1 s at 22050 Hz is 2205 frames. The floor of 0 keeps a negative length from
  // becoming a huge buffer size in Render.
  return std::max<int64_t>(0, std::llround(static_cast<double>(recipe.seconds) * sampleRate));
}

std::shared_ptr<const AudioClip> Synth::MakeClip(std::string name, const SynthRecipe& recipe) {
  // The recipe is captured by value because the rendering may run long after the caller's recipe
  // is gone.
  return AudioClip::MadeOnFirstUse(std::move(name), kSampleRate, 1, FrameCount(recipe, kSampleRate),
                                   [recipe] { return Render(recipe, kSampleRate); });
}

}  // namespace engine
