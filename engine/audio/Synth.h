#pragma once
// A small synthesizer that turns a recipe into PCM, so the game has its sounds without shipping audio files.
//
// A recipe is a length plus tones and tracks, mixed together:
// - a tone is one waveform (sine, square, triangle, saw or noise) starting at `startSeconds`, gliding
//   exponentially from `hz` to `toHz` over its length, shaped by an attack/decay/sustain/release envelope and
//   optionally darkened by a one-pole low-pass filter;
// - a track is a melody: a note pattern ("C4 E4 G4:2 - A3") played one beat a token with one waveform and
//   envelope; each note becomes a tone.
// Rendering is deterministic (noise comes from a seed), so a recipe always makes the same clip. Everything past
// `seconds` is cut, and the mix is soft-limited so stacked layers never wrap around.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// "sine", "square", "triangle", "saw", "noise"; nullopt when unknown.
std::optional<Waveform> WaveformFromName(std::string_view name);

struct Envelope {
  float attackSeconds = 0.005f;
  float decaySeconds = 0;
  float sustainLevel = 1;  // 0..1, held after the decay until the release
  float releaseSeconds = 0.01f;
};

struct SynthTone {
  Waveform wave = Waveform::Sine;
  float hz = 440;
  float toHz = 0;  // <= 0: no sweep (stays at hz)
  float startSeconds = 0;
  float seconds = 0;  // <= 0: until the end of the sound
  float gain = 1;
  float cutoffHz = 0;  // <= 0: no filter
  Envelope envelope;
};

struct SynthTrack {
  Waveform wave = Waveform::Square;
  float gain = 0.3f;
  float startSeconds = 0;
  float beatSeconds = 0.25f;
  float cutoffHz = 0;
  Envelope envelope;
  // Tokens separated by spaces: a note name with octave ("C4", "F#3", "Bb2") or "-" for a rest, each
  // optionally followed by ":beats" ("G4:2"). One token lasts one beat unless it says otherwise.
  std::string notes;
};

struct SynthRecipe {
  float seconds = 0.1f;
  std::vector<SynthTone> tones;
  std::vector<SynthTrack> tracks;
  uint32_t seed = 1;  // noise
};

class Synth {
 public:
  static constexpr int32_t kSampleRate = 22050;

  // Mono 16-bit samples of exactly `recipe.seconds` (rounded to whole frames).
  static AudioSamples Render(const SynthRecipe& recipe, int32_t sampleRate = kSampleRate);
  // Frames Render makes of the recipe at that rate.
  static int64_t FrameCount(const SynthRecipe& recipe, int32_t sampleRate = kSampleRate);
  // A clip of the recipe at kSampleRate. Its length is known at once; its samples are rendered the first time
  // they are read (usually its first play on a real mixer), exactly as Render makes them. Cheap to call, so a
  // catalogue of sounds costs nothing until its sounds are heard.
  static std::shared_ptr<const AudioClip> MakeClip(std::string name, const SynthRecipe& recipe);

  // The tones a track plays, in order. Fails (nullopt, with `error` saying which token) on a bad pattern.
  static std::optional<std::vector<SynthTone>> ExpandTrack(const SynthTrack& track, std::string* error = nullptr);
  // Frequency of a note name such as "A4" (440 Hz), "C#5" or "Eb3"; nullopt when it is not a note.
  static std::optional<float> NoteFrequency(std::string_view note);
  // Seconds a track lasts (the sum of its tokens' beats); nullopt on a bad pattern.
  static std::optional<float> TrackSeconds(const SynthTrack& track);
};

}  // namespace engine
