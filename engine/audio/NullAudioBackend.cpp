/*
 * Keeps a table of voices that run on the real-time clock without sound. Play creates or restarts
 * an entry, Stop only clears its started flag and Release removes it; the other calls leave an
 * unknown voice unknown. Whether a voice still plays is worked out from its Playhead at each
 * query, so nothing has to tick.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/core/Time.h"

namespace engine {

double NullAudioBackend::Now() { return Time::realtimeSinceStartupAsDouble(); }

void NullAudioBackend::Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
  Voice& v = voices_[voice];
  v.duration = clip.durationSeconds;
  v.loop = settings.loop;
  v.volume = settings.volume;
  v.pitch = settings.pitch;
  v.started = true;
  v.playhead.Start(Now(), settings.pitch);
}

void NullAudioBackend::Stop(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.started = false;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    it->second.pitch = pitch;
    // The position reached is kept: 1 s into a 3 s clip, a change from pitch 1 to 2 leaves 1 s of
    // real time.
    it->second.playhead.SetPitch(Now(), pitch);
  }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.started) return false;
  const Voice& v = it->second;
  return v.playhead.IsSounding(Now(), v.duration, v.loop);
}

void NullAudioBackend::Release(VoiceId voice) { voices_.erase(voice); }

size_t NullAudioBackend::PlayingVoiceCount() const {
  size_t n = 0;
  for (const auto& [id, v] : voices_)
    if (IsPlaying(id)) ++n;
  return n;
}

}  // namespace engine
