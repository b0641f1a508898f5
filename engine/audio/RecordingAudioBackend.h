#pragma once
// A silent backend for tests that also writes down every call it receives, in order, with the volume,
// pitch and clip involved. Timing (IsPlaying) is the NullAudioBackend's: clips end after their length.
#include "engine/audio/NullAudioBackend.h"

#include <string>
#include <vector>

namespace engine {

class RecordingAudioBackend : public NullAudioBackend {
 public:
  enum class CallKind { Play, Stop, SetVolume, SetPitch, Release };
  struct Call {
    CallKind kind;
    VoiceId voice = 0;
    std::string clip;  // Play only
    float volume = 0;  // Play and SetVolume
    float pitch = 0;   // Play and SetPitch
    bool loop = false; // Play only
  };

  // Installs a fresh recorder as the current world's audio backend and returns it.
  static RecordingAudioBackend& Install();

  void Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void Release(VoiceId voice) override;
  void SetPaused(bool paused) override { paused_ = paused; }

  bool paused() const { return paused_; }
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The calls of one kind, or about one voice.
  std::vector<Call> CallsOf(CallKind kind) const;
  std::vector<Call> CallsFor(VoiceId voice) const;
  // Last volume the voice was given (by Play or SetVolume); -1 when the voice never heard of one.
  float LastVolume(VoiceId voice) const;

 private:
  std::vector<Call> calls_;
  bool paused_ = false;
};

}  // namespace engine
