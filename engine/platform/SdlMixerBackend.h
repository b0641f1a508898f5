#pragma once
// The audio backend of windowed runs: SDL2_mixer, one mixer channel per voice, so a replay restarts the sound
// on its channel instead of layering a second copy.
//
// Contract (on top of AudioBackend's):
// - Open() loads the mixer library (MixerLibrary: it is opened at run time, not linked), then starts SDL's audio
//   subsystem and the mixer device; it returns false, after one log line naming the reason, when the library
//   is missing or no device can be opened. The program then keeps the silent backend. Close() (also run by the
//   destructor) halts every channel, frees every chunk and closes the device.
// - A clip's samples are converted once to the device's format per (clip, pitch) pair and cached; a pitch
//   other than 1 is played by resampling (so it changes both speed and length), a negative pitch plays the
//   clip backwards, and a pitch near 0 holds the voice silent until it is stopped.
// - SetPitch on a playing one-shot goes on from where it was at the new rate; a playing loop starts over at
//   the new rate (the mixer cannot splice a partial pass into a loop).
// - A clip without samples plays silently for its length, with the timing of the null backend. A clip whose
//   samples are made on first use gets them made by its first Play while the device is open.
// - Main thread only; SDL_mixer mixes on its own audio thread and locks around its channel state.
#include "engine/audio/AudioBackend.h"
#include "engine/platform/MixerLibrary.h"

#include <memory>
#include <string>

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  explicit SdlMixerBackend(std::string libraryFile = MixerLibrary::kDefaultFile);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool Open();
  void Close();
  bool isOpen() const;

  void Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  bool IsPlaying(VoiceId voice) const override;
  void Release(VoiceId voice) override;
  void SetPaused(bool paused) override;

  // What the mixer holds, for tests and debug overlays.
  int PlayingChannelCount() const;
  size_t CachedChunkCount() const;
  // Bytes of the device-format chunk the voice plays now; 0 when it plays none.
  uint32_t VoiceChunkBytes(VoiceId voice) const;
  // The volume the voice's mixer channel has (0..1); -1 for a voice without a channel.
  float VoiceChannelVolume(VoiceId voice) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
