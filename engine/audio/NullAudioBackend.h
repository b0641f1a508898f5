#pragma once
// The backend of headless runs: no sound at all, but every voice keeps the timing a real mixer would have.
// A non-looping voice plays for the clip's length divided by |pitch| seconds of real time (the world's
// realtimeSinceStartup), then counts as stopped; a looping voice plays until stopped. A pitch of 0 holds the
// clip where it is, so it never ends by itself.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Playhead.h"

#include <unordered_map>

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  void Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) const override;
  void Release(VoiceId voice) override;

  // Voices currently sounding (for tests and debug overlays).
  size_t PlayingVoiceCount() const;

 protected:
  static double Now();

 private:
  struct Voice {
    Playhead playhead;
    double duration = 0;
    bool loop = false;
    bool started = false;
    float volume = 1;
    float pitch = 1;
  };
  std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
