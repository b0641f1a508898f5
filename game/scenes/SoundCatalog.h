#pragma once
// The level's sound entries, from assets/data/sounds.json: name, volume, pitch, loop and length, and the
// synthesizer recipe its clip is made from. Each clip is made once and shared by every scene that uses it:
// Load gives every entry its clip, whose length is known at once and whose samples are synthesized the first
// time the clip is played (a tune nobody plays costs neither start-up time nor memory). A recipe is checked
// before Load returns.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

// A clip that may still be in the making: every read waits for it, then gives the same finished clip.
class SoundClip {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  using Batch = std::shared_future<std::vector<Clip>>;

  SoundClip() = default;
  SoundClip(Batch batch, size_t index) : batch_(std::move(batch)), index_(index) {}

  // Null for an entry without a clip.
  const Clip& get() const;
  operator const Clip&() const { return get(); }
  const engine::AudioClip* operator->() const { return get().get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when reading the clip would not wait.
  bool ready() const;

 private:
  Batch batch_;
  size_t index_ = 0;
};

struct SoundEntry {
  std::string name;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double seconds = 0.1;
  engine::SynthRecipe recipe;
  SoundClip clip;  // made from `recipe`, `seconds` long
};

struct SoundCatalog {
  std::vector<SoundEntry> sounds;
  // Throws AssetError naming the file, the field and what was expected.
  static SoundCatalog Load(const std::filesystem::path& file);
};
