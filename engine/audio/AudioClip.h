#pragma once
// Sound data as the game sees it: a named clip of known length, optionally with its PCM samples so a real
// mixer can play it. Clips are immutable once built and shared (by shared_ptr) between the sources using them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Interleaved signed 16-bit PCM: `channels` samples per frame (1 = mono, 2 = stereo).
struct AudioSamples {
  int32_t sampleRate = 44100;
  int32_t channels = 1;
  std::vector<int16_t> data;

  // Whole frames held (a trailing partial frame is ignored).
  int64_t frameCount() const { return channels > 0 ? static_cast<int64_t>(data.size()) / channels : 0; }
  // Length in seconds at the sample rate; 0 for a malformed format (rate or channels out of range).
  double durationSeconds() const;
  // True for 1 or 2 channels at a positive sample rate.
  bool IsValid() const;
};

struct AudioClip {
  std::string name;
  // Length of one pass at pitch 1. Clips without samples (headless runs, tests) still have a length.
  double durationSeconds = 0;
  // Shared so a clip can be copied cheaply; empty when only the length is known.
  std::shared_ptr<const AudioSamples> samples;

  // A clip that knows only its length.
  static std::shared_ptr<const AudioClip> Silent(std::string name, double durationSeconds);
  // A clip over real samples; its length comes from them. Malformed samples give a clip of length 0
  // without samples, and one log line naming the clip.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, AudioSamples samples);
};

}  // namespace engine
