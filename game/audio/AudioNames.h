#pragma once
// Names of sounds the code refers to. Only backgroundMusic is used: the default background tracks are
// named after it ("backgroundMusic1", "backgroundMusic2").
class AudioNames {
 public:
  static constexpr const char* backgroundMusic = "backgroundMusic";
  static constexpr const char* growUp = "growUp";
  static constexpr const char* levelComplete = "levelComplete";
  static constexpr const char* pickup = "pickup";
  static constexpr const char* wrongDoor = "wrongDoor";
};
