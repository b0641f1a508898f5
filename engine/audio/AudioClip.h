#pragma once
// Sound data as the game sees it: a named clip of known length, optionally with its PCM samples so a real
// mixer can play it. Clips are immutable once built and shared (by shared_ptr) between the sources using them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

// A clip's samples: either there from the start, or made by a function the first time anything reads them
// (a tune nobody plays then never costs its memory, nor the start-up its making).
//
// Contract:
// - Testing it (`if (clip.samples)`, `== nullptr`) says whether the clip has samples, made or still to be made,
//   and never makes them.
// - get(), `*` and `->` make them on the first call and give the same samples from then on. Calls from several
//   threads at once are safe: the function runs once and the others wait for it.
class ClipSamples {
 public:
  ClipSamples() = default;
  ClipSamples(std::shared_ptr<const AudioSamples> samples) : ready_(std::move(samples)) {}
  ClipSamples(std::nullptr_t) {}
  // Samples made by `make` on first use.
  static ClipSamples MadeOnFirstUse(std::function<AudioSamples()> make);

  const std::shared_ptr<const AudioSamples>& get() const;
  const AudioSamples& operator*() const { return *get(); }
  const AudioSamples* operator->() const { return get().get(); }
  explicit operator bool() const { return ready_ || pending_; }
  bool operator==(std::nullptr_t) const { return !*this; }
  // True once the samples exist (from the start, or made by a read).
  bool made() const;

 private:
  struct Pending {
    std::once_flag once;
    std::function<AudioSamples()> make;
    std::shared_ptr<const AudioSamples> samples;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<const AudioSamples> ready_;
  std::shared_ptr<Pending> pending_;
};

struct AudioClip {
  std::string name;
  // Length of one pass at pitch 1. Clips without samples (headless runs, tests) still have a length.
  double durationSeconds = 0;
  // Shared so a clip can be copied cheaply; empty when only the length is known.
  ClipSamples samples;

  // A clip that knows only its length.
  static std::shared_ptr<const AudioClip> Silent(std::string name, double durationSeconds);
  // A clip over real samples; its length comes from them. Malformed samples give a clip of length 0
  // without samples, and one log line naming the clip.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, AudioSamples samples);
  // A clip whose samples `make` produces the first time they are read: `frames` frames of `channels` channels
  // at `sampleRate`, which give its length at once. `make` must produce exactly that format and length.
  // A malformed format gives a clip as FromSamples does.
  static std::shared_ptr<const AudioClip> MadeOnFirstUse(std::string name, int32_t sampleRate, int32_t channels,
                                                         int64_t frames, std::function<AudioSamples()> make);
};

}  // namespace engine
