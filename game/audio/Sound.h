#pragma once
// One configured sound of the AudioManager: its clip and settings from the scene, and the audio source the
// manager made for it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

class Sound {
 public:
  engine::Ref<engine::AudioSource> source;  // made by the manager when it is created
  float volume = 1.f;                        // the sound's own volume, 0 to 1
  std::string name;                          // what Play, Stop, FadeIn and FadeOut look for
  bool isFadingOut = false;
  bool isFadingIn = false;
  std::shared_ptr<const engine::AudioClip> clip;
  bool loop = false;
  float pitch = 1.f;
};
