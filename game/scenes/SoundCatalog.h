#pragma once
// The level's sound entries, from assets/data/sounds.json: name, volume, pitch, loop and length.
#include <filesystem>
#include <string>
#include <vector>

struct SoundEntry {
  std::string name;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double seconds = 0.1;
};

struct SoundCatalog {
  std::vector<SoundEntry> sounds;
  static SoundCatalog Load(const std::filesystem::path& file);  // throws AssetError
};
