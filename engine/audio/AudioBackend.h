#pragma once
// The mixer behind every AudioSource. One voice per source: a voice plays at most one clip at a time, and a
// new Play on a voice replaces what it was playing (sounds of one source never layer).
//
// Contract for implementations:
// - Voice ids are chosen by the sources (unique for the process, never 0). A backend creates a voice's state on
//   its first Play and forgets it on Release; calls about an unknown voice do nothing (IsPlaying: false).
// - Play starts `clip` from its beginning with `settings`; `settings.volume` is already clamped to [0, 1].
//   A non-looping voice ends by itself after the clip's length divided by its pitch, in real time: sound is
//   not slowed by the game's time scale.
// - SetVolume and SetPitch change a voice while it plays and are kept for its next Play.
// - All calls come from the main thread, in the frame's order; a backend may mix on its own thread.
// The backend in use is the current world's service (see Current()); install another before building scenes,
// since voices started on one backend are not carried over to the next.
#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace engine {

using VoiceId = uint64_t;

struct VoiceSettings {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // The source is gone: stop the voice and free what it holds.
  virtual void Release(VoiceId voice) = 0;
  // The app went to the background (true) or came back: every voice holds where it is until then. Backends
  // with nothing audible may ignore it.
  virtual void SetPaused(bool paused) { static_cast<void>(paused); }

  // The current world's backend; installs a NullAudioBackend when none is installed yet.
  static AudioBackend& Current();
};

}  // namespace engine
