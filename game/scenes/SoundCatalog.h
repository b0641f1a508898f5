#pragma once
// The level's sound entries, from assets/data/sounds.json: name, volume, pitch, loop and length, and the
// synthesizer recipe its clip is made from. Clips are synthesized once, when the catalogue loads, and shared
// by every scene that uses them.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SoundEntry {
  std::string name;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double seconds = 0.1;
  engine::SynthRecipe recipe;
  std::shared_ptr<const engine::AudioClip> clip;  // made from `recipe`, `seconds` long
};

struct SoundCatalog {
  std::vector<SoundEntry> sounds;
  // Throws AssetError naming the file, the field and what was expected.
  static SoundCatalog Load(const std::filesystem::path& file);
};
