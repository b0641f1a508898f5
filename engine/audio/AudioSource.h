#pragma once
// A sound emitter on a scene object: one clip, played on one voice of the audio backend.
//
// Contract:
// - Play() starts the clip from its beginning, also when it is already playing: a source never layers two
//   copies of its clip. Without a clip, or while the source is disabled or its object inactive, Play does
//   nothing.
// - volume is clamped to [0, 1]. Volume and pitch reach a playing voice at once. loop takes effect at the
//   next Play. A new clip stops the voice.
// - isPlaying() and time() follow the voice in real time (the game's time scale does not slow sound):
//   a non-looping clip ends by itself after its length divided by |pitch|.
// - playOnAwake: the clip starts each time the source becomes enabled and active.
// - Disabling the source or deactivating its object stops it; destroying it frees its voice.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Playhead.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip while it plays (wrapped for loops); 0 when stopped.
  float time() const;

  // The backend voice this source plays on (unique for the process).
  VoiceId voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  // Loop flag of the pass now playing (loop changes wait for the next Play).
  bool playingLoop_ = false;
  VoiceId voice_;
  Playhead playhead_;
};

}  // namespace engine
