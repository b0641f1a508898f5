#pragma once
// The level's sound entries, from assets/data/sounds.json: name, volume, pitch, loop and length, and the
// synthesizer recipe its clip is made from. Each clip is made once and shared by every scene that uses it:
// Load gives every entry its clip, whose length is known at once and whose samples are synthesized the first
// time the clip is played (a tune nobody plays costs neither start-up time nor memory). A recipe is checked
// before Load returns.
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AssetNode;

struct SoundEntry {
  std::string name;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double seconds = 0.1;
  std::shared_ptr<const engine::AudioClip> clip;  // made from the entry's recipe, `seconds` long
};

struct SoundCatalog {
  std::vector<SoundEntry> sounds;
  // Throws AssetError naming the file, the field and what was expected.
  static SoundCatalog Load(const std::filesystem::path& file);
  static SoundCatalog Read(const AssetNode& root);  // the file already parsed
};
